#include <QCoreApplication>

#include <gtest/gtest.h>

// Logic tests need an event-loop object for signals, timers and the application folder,
// but no window system.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
