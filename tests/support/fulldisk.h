#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A real full disk for one operation. `work` runs in a child process, on a small file system
// of its own (a tmpfs mounted at `folder` in the child's own mount namespace) that holds a
// copy of what `folder` held and has `freeBytes` free (rounded up to whole pages). Writes then
// fail the way they fail on a full disk (ENOSPC), through every layer of the program. When
// `work` is done, what the folder holds is copied back, so the test sees what the full disk
// left of the learner's files.
//
// `work` returns its report for the test: a child cannot fail the test itself.
struct FullDiskRun
{
    bool ran = false;     // false: this machine allows no such mount, see `why`
    bool crashed = false; // the child died instead of returning
    QByteArray report;
    QString why;
};

FullDiskRun onFullDisk(const QString &folder, qint64 freeBytes, const std::function<QByteArray()> &work);

// GoogleTest: skips the test where the mount is not allowed, fails it when the child crashed.
#define ZV_RUN_ON_FULL_DISK(run)                                                                             \
    do {                                                                                                     \
        if (!(run).ran)                                                                                      \
            GTEST_SKIP() << qPrintable((run).why);                                                           \
        ASSERT_FALSE((run).crashed) << "the program died on the full disk: " << qPrintable((run).why);       \
    } while (false)
