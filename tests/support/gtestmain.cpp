#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

// Logic tests need an event-loop object for signals, timers and the application folder,
// but no window system.
int main(int argc, char **argv)
{
    int result = 0;
    {
        // A learner's folder of its own, so that no test writes into the tester's home.
        QTemporaryDir dataHome;
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // As the program does: Qt Multimedia's exit handler can abort in libpulse when a device
    // event arrives while it closes its connection, after every test has passed.
    std::fflush(nullptr);
    std::_Exit(result);
}
