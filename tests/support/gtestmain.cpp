#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Logic tests need an event-loop object for signals, timers and the application folder,
// but no window system.
int main(int argc, char **argv)
{
    // A learner's folder of its own, so that no test writes into the tester's home.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
