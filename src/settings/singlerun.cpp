/*
 * Holds the lock file that keeps a learner's folder to one running program, and words the two
 * messages shown when it cannot be taken.
 */
#include "singlerun.h"

#include <QDir>

SingleRun::SingleRun(const QString &learnerFolder)
    : m_lock(QDir(learnerFolder).filePath(lockFileName()))
{
    // Only a dead owner makes the lock stale: a program may run for days.
    m_lock.setStaleLockTime(0);
    // One attempt without waiting; on failure the lock's error tells a held lock from one that
    // could not be written.
    m_acquired = m_lock.tryLock(0);
}

QString SingleRun::lockFileName()
{
    return QStringLiteral("Zorvani.lock");
}

QString SingleRun::cannotWriteText(const QString &learnerFolder)
{
    return QStringLiteral("无法在学习资料文件夹中写入文件（%1）：磁盘可能已满，或没有写入权限。\n"
                          "请腾出磁盘空间（或检查文件夹的权限）后再打开Zorvani意大利语。")
        .arg(QDir::toNativeSeparators(learnerFolder));
}

QString SingleRun::alreadyRunningText(const QString &learnerFolder)
{
    return QStringLiteral("Zorvani意大利语已经在运行，不能再打开一个（学习资料文件夹：%1）。\n"
                          "如果看不到它的主窗口，请看屏幕顶部的迷你单词窗口，关闭它即可回到主窗口。")
        .arg(QDir::toNativeSeparators(learnerFolder));
}
