/*
 * Tests LearnerFolder::settle, which picks where the learner's own files live, either the program
 * folder or a per-user folder under the given home, and copies what an earlier learner left in the
 * program folder there once; it also tests the program-wide resolver and
 * ProgramFolder::forExecutable. Places builds a program folder with course and learner files and
 * an empty home, and inputs passes the program path, whether the folder was named, whether it is
 * writable, and the home. Each settle result carries a mode, the chosen folder, a problem text and
 * the list of moved names. A copy function can be passed in to make copies fail or come out wrong.
 */
#include "settings/learnerfolder.h"
#include "settings/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using LearnerFolder::Mode;

// Builds a QString from UTF-8 so the Chinese file names in literals survive.
QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Makes the parent folders first; a failing ASSERT returns only from this helper.
void write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// "<missing>" stands for an absent file, so it never compares equal to an empty one.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A program folder as it comes with the program (course data, empty learner databases),
// optionally with what an earlier learner left in it, and an empty XDG data folder.
struct Places
{
    QTemporaryDir program;
    QTemporaryDir home;

    // m_Data.dat, u_Data.dat and TempDB.dat are always there; with learnerLeftFiles a Config.ini,
    // WZStrList.dat and backups, one in a subfolder, are added and u_Data.dat holds the learner's
    // words.
    explicit Places(bool learnerLeftFiles)
    {
        write(program.path() + t("/data/m_Data.dat"), "menu");
        write(program.path() + t("/data/u_Data.dat"), learnerLeftFiles ? "my words" : "empty library");
        write(program.path() + t("/data/TempDB.dat"), "unfinished");
        if (learnerLeftFiles) {
            write(program.path() + t("/Config.ini"), "[SystemSet]\r\nSkinColor=3\r\n");
            write(program.path() + t("/data/WZStrList.dat"), "4\r\n7\r\n");
            write(program.path() + t("/Backup/资料备份(20250101).dat"), "backup");
            write(program.path() + t("/Backup/old/恢复前的用户资料.dat"), "before restore");
        }
    }
    // Order of Inputs: program folder, whether it was named, whether it is writable, home folder.
    LearnerFolder::Inputs inputs(bool named, bool writable) const
    {
        return {program.path(), named, writable, home.path()};
    }
    // Ends in '/', the same form settle gives in folder.
    QString learner() const { return home.path() + t("/Zorvani意大利语/"); }
};

TEST(LearnerFolder, WhereTheLearnersFilesLive)
{
    struct Case
    {
        const char *name;
        bool learnerLeftFiles; // the program folder holds a Config.ini and the learner's data
        bool named;
        bool writable;
        Mode mode;
        bool inProgramFolder;
    };
    const Case cases[] = {
        {"portable: writable with a Config.ini", true, false, true, Mode::Portable, true},
        {"named folder keeps everything", false, true, false, Mode::Named, true},
        {"named folder, even with old data", true, true, true, Mode::Named, true},
        {"installed: no Config.ini", false, false, true, Mode::Installed, false},
        {"installed: read-only folder", false, false, false, Mode::Installed, false},
        {"read-only folder with an old learner's data", true, false, false, Mode::Installed, false},
    };
    for (const Case &c : cases) {
        const Places places(c.learnerLeftFiles);
        const auto out = LearnerFolder::settle(places.inputs(c.named, c.writable));
        EXPECT_EQ(out.mode, c.mode) << c.name;
        EXPECT_EQ(out.folder, c.inProgramFolder ? places.program.path() + u'/' : places.learner()) << c.name;
        EXPECT_TRUE(out.problem.isEmpty()) << c.name;
        // Nothing is made in the learner's data folder unless it is used.
        EXPECT_EQ(QFileInfo::exists(places.learner()), !c.inProgramFolder) << c.name;
        if (!c.inProgramFolder) {
            EXPECT_TRUE(QFileInfo(places.learner() + t("Temp")).isDir()) << c.name;
            EXPECT_EQ(read(places.learner() + t("data/u_Data.dat")),
                      read(places.program.path() + t("/data/u_Data.dat")))
                << c.name;
        }
    }
}

// The first settle copies all six learner files, not m_Data.dat, with identical content and no
// ".moving" marker left. A second settle moves nothing, keeps the learner's changes, ignores the
// stale program copy and leaves the program folder untouched.
TEST(LearnerFolder, OldProgramFolderDataIsMovedOnce)
{
    const Places places(true);
    const auto first = LearnerFolder::settle(places.inputs(false, false));
    ASSERT_EQ(first.mode, Mode::Installed);
    const QStringList expected{t("Config.ini"),
                               t("data/u_Data.dat"),
                               t("data/TempDB.dat"),
                               t("data/WZStrList.dat"),
                               t("Backup/资料备份(20250101).dat"),
                               t("Backup/old/恢复前的用户资料.dat")};
    EXPECT_EQ(QSet<QString>(first.moved.cbegin(), first.moved.cend()),
              QSet<QString>(expected.cbegin(), expected.cend()));
    for (const QString &name : expected)
        EXPECT_EQ(read(places.learner() + name), read(places.program.path() + u'/' + name))
            << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(places.learner() + t(".moving")));

    // The learner works on; the program folder's copy is never brought over again.
    write(places.learner() + t("data/u_Data.dat"), "my words and more");
    write(places.program.path() + t("/data/WZStrList.dat"), "stale");
    const auto second = LearnerFolder::settle(places.inputs(false, false));
    EXPECT_EQ(second.mode, Mode::Installed);
    EXPECT_TRUE(second.moved.isEmpty());
    EXPECT_EQ(read(places.learner() + t("data/u_Data.dat")), "my words and more");
    EXPECT_EQ(read(places.learner() + t("data/WZStrList.dat")), "4\r\n7\r\n");
    // The program folder is only read.
    EXPECT_EQ(read(places.program.path() + t("/data/u_Data.dat")), "my words");
}

// A Config.ini already in the learner's folder is kept and missing from moved, while the other
// files are still copied.
TEST(LearnerFolder, FilesTheLearnerAlreadyHasAreNotReplaced)
{
    const Places places(true);
    write(places.learner() + t("Config.ini"), "[SystemSet]\r\nSkinColor=1\r\n");
    const auto out = LearnerFolder::settle(places.inputs(false, false));
    ASSERT_EQ(out.mode, Mode::Installed);
    EXPECT_FALSE(out.moved.contains(t("Config.ini")));
    EXPECT_EQ(read(places.learner() + t("Config.ini")), "[SystemSet]\r\nSkinColor=1\r\n");
    EXPECT_EQ(read(places.learner() + t("data/u_Data.dat")), "my words");
}

// Both copy functions make the move fail: the first lets two copies succeed and fails the third,
// the second reports success but writes other content, which settle has to detect. In each case
// the program folder stays in use, a problem is reported and the learner's folder is left empty.
TEST(LearnerFolder, FailedMoveLeavesTheOldFilesInUse)
{
    struct Case
    {
        const char *name;
        LearnerFolder::CopyFile copy;
    };
    int calls = 0;
    const Case cases[] = {
        {"a copy fails part way",
         [&](const QString &from, const QString &to) { return ++calls < 3 && QFile::copy(from, to); }},
        {"a copy comes out damaged",
         [](const QString &from, const QString &to) {
             QFile out(to);
             return QFile::exists(from) && out.open(QIODevice::WriteOnly) && out.write("garbled") > 0;
         }},
    };
    for (const Case &c : cases) {
        // Reset per case, since the first copy function counts calls across the whole move.
        calls = 0;
        const Places places(true);
        const auto out = LearnerFolder::settle(places.inputs(false, false), c.copy);
        EXPECT_EQ(out.mode, Mode::OldFolderInUse) << c.name;
        EXPECT_EQ(out.folder, places.program.path() + u'/') << c.name;
        EXPECT_FALSE(out.problem.isEmpty()) << c.name;
        // Nothing half-moved: the learner's folder holds none of the files and no marker.
        const QStringList left =
            QDir(places.learner()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << c.name << " left " << left.join(u' ').toStdString();
        EXPECT_EQ(read(places.program.path() + t("/data/u_Data.dat")), "my words") << c.name;

        // The next start tries again and succeeds.
        const auto again = LearnerFolder::settle(places.inputs(false, false));
        EXPECT_EQ(again.mode, Mode::Installed) << c.name;
        EXPECT_EQ(read(places.learner() + t("data/u_Data.dat")), "my words") << c.name;
    }
}

// A file where the learner's folder should be, and an empty home path, both leave the program
// folder in use.
TEST(LearnerFolder, LearnersFolderThatCannotBeMade)
{
    const Places places(true);
    // A file where the folder should be: no permission trick, so it holds for root too.
    write(places.home.path() + t("/Zorvani意大利语"), "not a folder");
    const auto out = LearnerFolder::settle(places.inputs(false, false));
    EXPECT_EQ(out.mode, Mode::OldFolderInUse);
    EXPECT_EQ(out.folder, places.program.path() + u'/');
    EXPECT_FALSE(out.problem.isEmpty());

    const auto noHome = LearnerFolder::settle({places.program.path(), false, false, QString()});
    EXPECT_EQ(noHome.mode, Mode::OldFolderInUse);
}

// Even when the original is read-only, the learner's copy must be writable by its owner.
TEST(LearnerFolder, CopyOfAReadOnlyOriginalIsTheLearnersToChange)
{
    const Places places(false);
    const QString original = places.program.path() + t("/data/u_Data.dat");
    ASSERT_TRUE(QFile::setPermissions(original, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
    ASSERT_EQ(LearnerFolder::settle(places.inputs(false, false)).mode, Mode::Installed);
    EXPECT_TRUE(QFile::permissions(places.learner() + t("data/u_Data.dat")) & QFileDevice::WriteOwner);
}

// Names take '\\' or '/' and match without case; only Config.ini and the data, temp and Backup
// entries shown count, so a bare "u_Data.dat" outside data and an empty name do not.
TEST(LearnerFolder, WhichNamesBelongToTheLearner)
{
    const std::pair<const char *, bool> cases[] = {
        {"Config.ini", true},          {"config.INI", true},
        {"data\\u_Data.dat", true},    {"Data/U_DATA.dat", true},
        {"data\\TempDB.dat", true},    {"data\\WZStrList.dat", true},
        {"temp\\Temp_File.mp3", true}, {"Temp", true},
        {"Backup\\a.dat", true},       {"data\\m_Data.dat", false},
        {"data\\VoiceDB.dat", false},  {"MuteData\\1.MP3", false},
        {"Help\\index.htm", false},    {"ok.wav", false},
        {"u_Data.dat", false},         {"", false},
    };
    for (const auto &[name, learner] : cases)
        EXPECT_EQ(LearnerFolder::isLearnerFile(t(name)), learner) << name;
}

// Uses the process-wide resolver and the test runner's environment: with no override variable set,
// the learner's folder is under XDG_DATA_HOME. Course files still resolve to the program folder;
// naming a folder moves every learner place under it, and the path is reset at the end for later
// tests.
TEST(LearnerFolder, OneResolverForTheWholeProgram)
{
    // No program folder named: the test program's folder is an installed one without a
    // Config.ini, so the learner's files come from the XDG data folder the test runner set.
    ProgramFolder::setPath({});
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("ZORVANI_HOME"));
    const QString learner = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(t("Zorvani意大利语/"));
    EXPECT_EQ(LearnerFolder::mode(), Mode::Installed);
    EXPECT_EQ(LearnerFolder::path(), learner);
    EXPECT_EQ(LearnerFolder::locate(t("data\\u_Data.dat")), learner + t("data/u_Data.dat"));
    EXPECT_EQ(LearnerFolder::configFile(), learner + t("Config.ini"));
    EXPECT_EQ(LearnerFolder::backupFolder(), learner + t("Backup"));
    EXPECT_EQ(LearnerFolder::locate(t("data\\m_Data.dat")), ProgramFolder::path() + t("data/m_Data.dat"));

    // Naming a folder moves every place with it.
    QTemporaryDir named;
    ProgramFolder::setPath(named.path());
    EXPECT_EQ(LearnerFolder::mode(), Mode::Named);
    EXPECT_EQ(LearnerFolder::locate(t("data\\u_Data.dat")), named.path() + t("/data/u_Data.dat"));
    EXPECT_EQ(LearnerFolder::tempFolder(), named.path() + t("/Temp"));
    EXPECT_EQ(LearnerFolder::mp3OutputDefault(), named.path() + t("/Zorvani意大利语MP3/"));
    ProgramFolder::setPath({});
}

// A bin folder with no share data beside it is its own program folder; once
// prefix/share/zorvani/data exists, that share folder is chosen instead.
TEST(ProgramFolderOfAnExecutable, InstalledDataBesideTheExecutable)
{
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath(t("bin"));
    const QString bin = prefix.path() + t("/bin");
    EXPECT_EQ(ProgramFolder::forExecutable(bin), bin + u'/') << "a build folder";
    QDir(prefix.path()).mkpath(t("share/zorvani/data"));
    EXPECT_EQ(ProgramFolder::forExecutable(bin), prefix.path() + t("/share/zorvani/"));
}

} // namespace
