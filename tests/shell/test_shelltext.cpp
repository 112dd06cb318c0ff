/*
 * Tests two text helpers and the temp-folder cleaner. spacedTitle puts a blank between characters,
 * and studyTimeText formats milliseconds as hours, minutes and seconds. The TempWalk fixture
 * builds a throwaway tree under a "Temp" folder inside a QTemporaryDir and runs emptyTempFolder,
 * sometimes with a custom remover callback. It then lists the files left. The cases cover dot
 * folders, read-only files, the first failed deletion, symbolic links and a missing folder.
 */
#include "shell/shelltext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ShellText, SpacedTitle)
{
    EXPECT_EQ(spacedTitle(QStringLiteral("Zorvani意大利语")), QStringLiteral("Z o r v a n i 意 大 利 语"));
    // An empty string stays empty and gains no blank.
    EXPECT_EQ(spacedTitle(QString()), QString());
}

TEST(ShellText, StudyTimeText)
{
    // Milliseconds are truncated, not rounded, so 999 ms still reads 00:00:00. Hours are not
    // capped at two digits, so 100 h prints as 100:00:00.
    const struct
    {
        qint64 ms;
        const char *text;
    } cases[] = {
        {0, "时间［00:00:00］"},
        {999, "时间［00:00:00］"},
        {(3600 + 5 * 60 + 9) * 1000LL, "时间［01:05:09］"},
        {(59 * 60 + 59) * 1000LL + 999, "时间［00:59:59］"},
        {99 * 3600 * 1000LL + 3599 * 1000LL, "时间［99:59:59］"},
        {100 * 3600 * 1000LL, "时间［100:00:00］"},
        {1234 * 3600 * 1000LL + 61 * 1000LL, "时间［1234:01:01］"},
    };
    // For example, (3600+5*60+9)*1000 = 3,909,000 ms splits into 1 h, 5 min and 9 s.
    for (const auto &c : cases)
        EXPECT_EQ(studyTimeText(c.ms), QString::fromUtf8(c.text)) << c.ms;
}

class TempWalk : public ::testing::Test
{
protected:
    // Creates an empty file at the relative path after making its parent folders. An ASSERT in a
    // void helper returns only from the helper, so the calling test goes on after a failed open.
    void make(const QString &relative)
    {
        const QString path = root() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The cleaned folder is a subfolder, so the temporary directory can hold things outside it,
    // such as the link targets in NeverFollowsLinks.
    QString root() const { return dir.path() + QStringLiteral("/Temp"); }
    // Lists every file left, hidden ones included, as sorted paths relative to root, so
    // comparisons do not depend on iteration order.
    QStringList remaining() const
    {
        QStringList files;
        QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // Removed with everything under it when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(TempWalk, EmptiesSubfoldersKeepsFoldersSkipsDotFolders)
{
    make(QStringLiteral("Sound.mp3"));
    make(QStringLiteral("a/b/deep.dat"));
    make(QStringLiteral(".keep/private.txt"));
    make(QStringLiteral(".hiddenfile"));
    // A read-only file must still be deleted, so the cleaner has to clear that flag first.
    QFile::setPermissions(root() + QStringLiteral("/Sound.mp3"), QFile::ReadOwner); // read-only is cleared

    EXPECT_TRUE(emptyTempFolder(root()));
    // The file inside the dot folder is the one left over: the top-level dot file is deleted and
    // the folders themselves remain.
    EXPECT_EQ(remaining(), QStringList{QStringLiteral(".keep/private.txt")});
    EXPECT_TRUE(QDir(root() + QStringLiteral("/a/b")).exists());
}

TEST_F(TempWalk, StopsAtTheFirstFileThatCannotBeDeleted)
{
    make(QStringLiteral("1.mp3"));
    make(QStringLiteral("2/locked.mp3"));
    make(QStringLiteral("2/z.mp3"));
    make(QStringLiteral("3.mp3"));
    QStringList tried;
    // The callback replaces the real removal. It records each path tried, refuses the locked one
    // and deletes the rest.
    const bool ok = emptyTempFolder(root(), [&](const QString &path) {
        tried << QDir(root()).relativeFilePath(path);
        return !path.endsWith(QStringLiteral("locked.mp3")) && QFile::remove(path);
    });
    // One refused file makes the whole call return false, and z.mp3 and 3.mp3 are never tried.
    EXPECT_FALSE(ok);
    // Name order; the failure inside "2" stops the whole walk.
    EXPECT_EQ(tried, (QStringList{QStringLiteral("1.mp3"), QStringLiteral("2/locked.mp3")}));
    EXPECT_EQ(remaining(), (QStringList{QStringLiteral("2/locked.mp3"), QStringLiteral("2/z.mp3"),
                                        QStringLiteral("3.mp3")}));
}

// Links in the work folder are removed as links; what they point at keeps its mode and
// content, and a work folder that is itself a link is not walked.
TEST_F(TempWalk, NeverFollowsLinks)
{
    // The link targets sit beside Temp, not inside it, so anything done to them through a link
    // shows as a changed mode or size.
    const QString outside = dir.path() + QStringLiteral("/outside");
    QDir().mkpath(outside + QStringLiteral("/folder"));
    const auto makeOutside = [&](const QString &name, QFile::Permissions mode) {
        QFile f(outside + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
        f.close();
        ASSERT_TRUE(QFile::setPermissions(f.fileName(), mode));
    };
    makeOutside(QStringLiteral("secret.txt"), QFile::ReadOwner);
    makeOutside(QStringLiteral("folder/inner.txt"), QFile::ReadOwner | QFile::ReadGroup);
    ASSERT_TRUE(QFile::setPermissions(outside + QStringLiteral("/folder"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Records each target's permission bits in hex and its size. Comparing these before and after
    // catches a chmod or truncation made through a link.
    const auto modes = [&] {
        QStringList list;
        for (const char *name : {"secret.txt", "folder", "folder/inner.txt"}) {
            const QString path = outside + u'/' + QLatin1String(name);
            list << QLatin1String(name) + u':' + QString::number(int(QFile::permissions(path)), 16) + u':' +
                        QString::number(QFileInfo(path).size());
        }
        return list;
    };
    const QStringList before = modes();

    make(QStringLiteral("Sound.mp3"));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.txt"), root() + QStringLiteral("/file-link")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/folder"), root() + QStringLiteral("/folder-link")));
    // A link to a path that does not exist must be removed like any other link.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/gone"), root() + QStringLiteral("/dangling")));

    EXPECT_TRUE(emptyTempFolder(root()));
    // No entry at all, links included, may remain in the work folder.
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(modes(), before);

    // The whole work folder is a link to another folder.
    const QString linkedTemp = dir.path() + QStringLiteral("/LinkedTemp");
    ASSERT_TRUE(QFile::link(outside, linkedTemp));
    // When the work folder is itself a link, the cleaner reports success yet leaves the target's
    // files in place.
    EXPECT_TRUE(emptyTempFolder(linkedTemp));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/secret.txt")));
    EXPECT_EQ(modes(), before);
}

TEST_F(TempWalk, MissingFolderStaysMissing)
{
    // A folder that does not exist counts as already empty and is not created.
    EXPECT_TRUE(emptyTempFolder(root()));
    EXPECT_FALSE(QFileInfo::exists(root()));
}
