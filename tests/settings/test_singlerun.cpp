#include "settings/singlerun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SingleRun, ASecondProgramOnTheSameFolderIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir folder, other;
    ASSERT_TRUE(folder.isValid() && other.isValid());

    auto first = std::make_unique<SingleRun>(folder.path());
    EXPECT_TRUE(first->acquired());
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(SingleRun::lockFileName())));

    // Held for as long as the first one runs, however long that is.
    EXPECT_FALSE(SingleRun(folder.path()).acquired());
    EXPECT_FALSE(SingleRun(folder.path()).cannotWrite());
    EXPECT_FALSE(SingleRun(folder.path() + QLatin1Char('/')).acquired());

    // A program with a folder of its own is not held up.
    EXPECT_TRUE(SingleRun(other.path()).acquired());

    first.reset();
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(SingleRun::lockFileName())));
    EXPECT_TRUE(SingleRun(folder.path()).acquired());
}

TEST(SingleRun, ALockLeftByAProgramThatEndedIsTakenOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The pid of a process that has certainly ended.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 pid = gone.processId() ? gone.processId() : 999999;
    QFile lock(QDir(folder.path()).filePath(SingleRun::lockFileName()));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nZorvani\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    EXPECT_TRUE(SingleRun(folder.path()).acquired());
}

// A lock that cannot be written (here its folder is a file; a full disk does the same) is not
// another program running, and the learner is told so.
TEST(SingleRun, ALockThatCannotBeWrittenIsNotTakenForAnotherProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAFolder = folder.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const SingleRun run(notAFolder);
    EXPECT_FALSE(run.acquired());
    EXPECT_TRUE(run.cannotWrite());
}

TEST(SingleRun, TheLearnerIsToldWhichFolderIsInUseOrCannotBeWritten)
{
    const QString text = SingleRun::alreadyRunningText(QStringLiteral("/home/li/学习"));
    EXPECT_TRUE(text.contains(QStringLiteral("已经在运行")));
    EXPECT_TRUE(text.contains(QStringLiteral("/home/li/学习")));
    const QString full = SingleRun::cannotWriteText(QStringLiteral("/home/li/学习"));
    EXPECT_TRUE(full.contains(QStringLiteral("磁盘可能已满")));
    EXPECT_TRUE(full.contains(QStringLiteral("/home/li/学习")));
}

} // namespace
