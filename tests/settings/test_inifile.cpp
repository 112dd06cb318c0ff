/*
 * Tests IniFile, the reader and writer of the learner's settings file, on a Config.ini in a fresh
 * temporary folder whose raw bytes the fixture writes and reads back. Reads return the default of
 * a typed key from Keys whenever the file, section, key or a parsable value is missing, and no
 * object caches the file. Writes keep every other line, match names without case and turn line
 * breaks in values into spaces. When the folder is missing, the disk is full or the file cannot be
 * read, a write reports failure, the old content stays and no temporary file is left beside it.
 */
#include "settings/inifile.h"
#include "settings/settingskeys.h"

#include "fulldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own temporary folder, so Config.ini starts out absent.
class IniFileTest : public ::testing::Test
{
protected:
    QString path() const { return dir.path() + QStringLiteral("/Config.ini"); }

    // Writes the bytes exactly as given, with no encoding or line-end conversion, so tests can
    // plant CRLF, NUL or code-page bytes; the QFile closes when it goes out of scope.
    void writeRaw(const QByteArray &bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Gives an empty array for a missing file, so comparing against expected bytes also catches a
    // file that was never written.
    QByteArray raw() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

const QString kSys = QStringLiteral("SystemSet");

// Reading a missing file returns each key's default and leaves the file uncreated; the first write
// creates it holding only that section and key, with false stored as 0 and LF line ends.
TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt)
{
    IniFile ini(path());
    EXPECT_EQ(ini.read(Keys::SystemSet::SkinColor), 0);
    EXPECT_TRUE(ini.read(Keys::SystemSet::FirstRun));
    EXPECT_EQ(ini.read(Keys::SystemSet::Lettter_ZvSpeed), -10);
    EXPECT_EQ(ini.read(Keys::VoiceOut::OutPath), QStringLiteral("C:\\Zorvani意大利语MP3"));
    EXPECT_FALSE(QFile::exists(path()));

    EXPECT_TRUE(ini.write(Keys::SystemSet::FirstRun, false));
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_FALSE(ini.read(Keys::SystemSet::FirstRun));
    EXPECT_EQ(raw(), QByteArray("[SystemSet]\nFirstRun=0\n"));
}

// One stored key is read as written while keys of this and other sections still give their
// defaults.
TEST_F(IniFileTest, OnlyOneSectionKeyPresentOthersDefault)
{
    writeRaw("[SystemSet]\nSkinColor=3\n");
    IniFile ini(path());
    EXPECT_EQ(ini.read(Keys::SystemSet::SkinColor), 3);
    EXPECT_EQ(ini.read(Keys::SystemSet::MyFormState), 0);
    EXPECT_EQ(ini.read(Keys::WordSteno::JGTime), 2);
    EXPECT_EQ(ini.read(Keys::Sentence::ZvSpeakCiShu), 3);
    EXPECT_FALSE(ini.read(Keys::MiniWord::Mute));
    EXPECT_EQ(ini.read(Keys::Game02.GameTime), 60);
}

// A stored text for JGTime and what readInteger must return for it, given a default of -7.
struct IntCase
{
    const char *stored;
    int expected; // default is -7
};

class IniIntegerParsing : public IniFileTest, public ::testing::WithParamInterface<IntCase>
{};

TEST_P(IniIntegerParsing, ValueOrDefault)
{
    writeRaw(QByteArray("[WordSteno]\nJGTime=") + GetParam().stored + "\n");
    EXPECT_EQ(IniFile(path()).readInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), -7),
              GetParam().expected)
        << GetParam().stored;
}

// Surrounding spaces and a leading sign are accepted; empty text, letters, trailing characters, a
// decimal point and a number beyond int range all fall back to -7, while "0" returns 0 and not the
// default.
INSTANTIATE_TEST_SUITE_P(Values, IniIntegerParsing,
                         ::testing::Values(IntCase{"5", 5}, IntCase{" 5 ", 5}, IntCase{"-12", -12},
                                           IntCase{"+4", 4}, IntCase{"", -7}, IntCase{"abc", -7},
                                           IntCase{"5x", -7}, IntCase{"2.5", -7}, IntCase{"99999999999", -7},
                                           IntCase{"0", 0}));

// Booleans are stored as integers, so 0 is false and 7 is true; "yes" fails to parse, which is why
// readBool with a false default returns false for the same line.
TEST_F(IniFileTest, BooleansAreIntegersNonZeroIsTrue)
{
    writeRaw("[WordSteno]\nRandomOrder=0\nMute=7\nSpeakChinese=yes\n");
    IniFile ini(path());
    EXPECT_FALSE(ini.read(Keys::WordSteno::RandomOrder));
    EXPECT_TRUE(ini.read(Keys::WordSteno::Mute));
    // Not an integer: the default (true) holds.
    EXPECT_TRUE(ini.read(Keys::WordSteno::SpeakChinese));
    EXPECT_FALSE(ini.readBool(QStringLiteral("WordSteno"), QStringLiteral("SpeakChinese"), false));
}

// Text written through writeString is parsed like any stored integer when read through the typed
// key.
TEST_F(IniFileTest, SpinBoxTextReadsBackAsInteger)
{
    IniFile ini(path());
    ini.writeString(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), QStringLiteral("5"));
    EXPECT_EQ(ini.read(Keys::WordSteno::JGTime), 5);
}

// A fresh IniFile reads what another wrote, and the raw file holds the lesson name as UTF-8 bytes;
// the typed key's lesson() name is the same "LessonName" read back explicitly.
TEST_F(IniFileTest, ChineseValuesRoundTripAsUtf8)
{
    IniFile ini(path());
    const QString lesson = QStringLiteral("实用单词1000个第1组");
    ini.write(Keys::VoiceOut::OutPath, QStringLiteral("D:\\我的MP3"));
    ini.writeString(QStringLiteral("WordSteno"), Keys::WordSteno::Lesson.lesson(), lesson);
    IniFile again(path());
    EXPECT_EQ(again.readString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"), {}), lesson);
    EXPECT_EQ(again.read(Keys::VoiceOut::OutPath), QStringLiteral("D:\\我的MP3"));
    EXPECT_TRUE(raw().contains(lesson.toUtf8()));
}

// A CRLF file whose value bytes are not valid UTF-8 is still decoded into the expected text.
TEST_F(IniFileTest, FileSavedInChineseCodePageIsStillRead)
{
    // "基础词汇" in GB18030/GBK.
    writeRaw("[WordSteno]\r\nBookName=\xBB\xF9\xB4\xA1\xB4\xCA\xBB\xE3\r\n");
    EXPECT_EQ(IniFile(path()).readString(QStringLiteral("WordSteno"), QStringLiteral("BookName"), {}),
              QStringLiteral("基础词汇"));
}

// A replaced key keeps its place and spelling ("skincolor=4"); a new key goes after the last line
// of its section, before the blank line; a new section is added at the end after a blank line;
// comments and lines without '=' stay.
TEST_F(IniFileTest, NamesMatchWithoutCaseAndWritesKeepOtherLines)
{
    writeRaw("; learner's notes\n[systemset]\nskincolor=2\ngarbage line without equals\n\n[Other]\nA=1\n");
    IniFile ini(path());
    EXPECT_EQ(ini.read(Keys::SystemSet::SkinColor), 2);
    ini.write(Keys::SystemSet::SkinColor, 4);
    ini.write(Keys::SystemSet::Tempo, 10);
    ini.writeInteger(QStringLiteral("New"), QStringLiteral("B"), 2);
    EXPECT_EQ(raw(), QByteArray("; learner's notes\n[systemset]\nskincolor=4\ngarbage line without equals\n"
                                "Tempo=10\n\n[Other]\nA=1\n\n[New]\nB=2\n"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Other"), QStringLiteral("A"), 0), 1);
}

// "[SystemSet" lacks its closing bracket and is no header, "=5" has no name, NUL and stray bytes
// are skipped; only the valid section's SkinColor=3 counts, and "Tempo" without '=' leaves the
// default 0.
TEST_F(IniFileTest, DamagedLinesAreSkipped)
{
    QByteArray data("[SystemSet\nSkinColor=1\n=5\n");
    data.append('\0');
    data.append("\xff\xfe\n[SystemSet]\nSkinColor=3\nTempo\n");
    writeRaw(data);
    IniFile ini(path());
    EXPECT_EQ(ini.read(Keys::SystemSet::SkinColor), 3);
    EXPECT_EQ(ini.read(Keys::SystemSet::Tempo), 0);
}

// Each read goes to the file, so a write by one object is seen at once by another on the same
// path.
TEST_F(IniFileTest, NoCacheWritesAreSeenByOtherObjects)
{
    IniFile a(path());
    IniFile b(path());
    a.write(Keys::SystemSet::Tempo, 30);
    EXPECT_EQ(b.read(Keys::SystemSet::Tempo), 30);
    b.write(Keys::SystemSet::Tempo, -20);
    EXPECT_EQ(a.read(Keys::SystemSet::Tempo), -20);
}

// CR and LF each become a space, so "\r\n" turns into two spaces and "[X]" stays inside the value
// instead of starting a section; X/Y then gets a section of its own.
TEST_F(IniFileTest, ValueWithLineBreakStaysOnOneLine)
{
    IniFile ini(path());
    ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\nb=c\r\n[X]"));
    ini.writeInteger(QStringLiteral("X"), QStringLiteral("Y"), 1);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K"), {}), QStringLiteral("a b=c  [X]"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("X"), QStringLiteral("Y"), 0), 1);
}

// A write into a missing folder returns false and the next read gives the default 0.
TEST_F(IniFileTest, UnwritableLocationFailsQuietlyAndLeavesFileIntact)
{
    writeRaw("[SystemSet]\nSkinColor=2\n");
    // A folder where the temporary file cannot be created.
    IniFile nowhere(dir.path() + QStringLiteral("/missing/folder/Config.ini"));
    EXPECT_FALSE(nowhere.write(Keys::SystemSet::SkinColor, 1));
    EXPECT_EQ(nowhere.read(Keys::SystemSet::SkinColor), 0);

    // Writing never goes through a truncated state: the old content stays until the rename.
    IniFile ini(path());
    ini.write(Keys::SystemSet::Tempo, 5);
    EXPECT_EQ(raw(), QByteArray("[SystemSet]\nSkinColor=2\nTempo=5\n"));
    // Only Config.ini remains, so the write left no temporary file behind after renaming it into
    // place.
    const QStringList leftovers = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(leftovers, QStringList{QStringLiteral("Config.ini")});
}

// On a disk with no room left, or too little for the whole file, a write fails and the
// settings stay as they were, without a half-written temporary file beside them.
TEST_F(IniFileTest, AFullDiskLeavesTheSettingsAsTheyWere)
{
    // Two hundred sections push the file past 8192 bytes, so 4096 free bytes cannot hold a full
    // rewrite.
    QByteArray content = "[SystemSet]\nSkinColor=2\n";
    for (int i = 0; i < 200; ++i)
        content += "[Lesson" + QByteArray::number(i) + "]\nBookName=实用单词1000个\nUnitName=第" +
                   QByteArray::number(i) + "组\n";
    writeRaw(content);
    ASSERT_GT(content.size(), 8192);
    // Both an empty disk and one with some room must refuse the write and leave the original bytes
    // and no hidden file.
    for (const qint64 free : {0, 4096}) {
        SCOPED_TRACE(free);
        const FullDiskRun run = onFullDisk(dir.path(), free, [this]() -> QByteArray {
            IniFile ini(path());
            const bool wrote = ini.write(Keys::SystemSet::SkinColor, 5);
            const bool read = ini.read(Keys::SystemSet::SkinColor) == 2;
            return QByteArray(wrote ? "wrote" : "refused") + (read ? " old" : " new");
        });
        ZV_RUN_ON_FULL_DISK(run);
        EXPECT_EQ(run.report, "refused old");
        EXPECT_EQ(raw(), content);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Config.ini")});
    }
    // With room again, the same write goes through.
    IniFile ini(path());
    // With the disk limit gone, the same write succeeds and is read back.
    EXPECT_TRUE(ini.write(Keys::SystemSet::SkinColor, 5));
    EXPECT_EQ(ini.read(Keys::SystemSet::SkinColor), 5);
}

// A settings file that is there but cannot be read (here: write-only for the program's
// user) is never replaced by the one key being written.
TEST_F(IniFileTest, UnreadableFileIsNeverOverwritten)
{
    const QByteArray content("[SystemSet]\nSkinColor=2\nTempo=7\n[WordSteno]\nFinishProgress=1\n");
    writeRaw(content);
    // The unprivileged user and group the child switches to when the test runs as root.
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        // Root reads any file: the program runs as an ordinary user in the child below.
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        ASSERT_EQ(chown(QFile::encodeName(path()).constData(), kNobody, kNobody), 0);
    }
    // Write-only for the owner: the file exists but cannot be read.
    ASSERT_EQ(chmod(QFile::encodeName(path()).constData(), 0200), 0);
    // The child exits with 2 if dropping root fails, 1 if either write reported success and 0 only
    // when both were refused.
    EXPECT_EXIT(
        {
            if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
                _exit(2);
            IniFile ini(path());
            const bool wrote = ini.write(Keys::SystemSet::SkinColor, 5);
            const bool wroteText =
                ini.writeString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v"));
            _exit(wrote || wroteText ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // Read permission comes back so raw() can check that the content was not replaced.
    ASSERT_EQ(chmod(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_EQ(raw(), content);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Config.ini")});
}

// Word, sentence and plain lesson keys give names with a "c" prefix, a "j" prefix and no prefix.
TEST_F(IniFileTest, LessonKeysUsePrefixes)
{
    EXPECT_EQ(Keys::VoiceRepeat::WordLesson.book(), QStringLiteral("cBookName"));
    EXPECT_EQ(Keys::VoiceOut::SentenceLesson.lessonIdx(), QStringLiteral("jLessonIdx"));
    EXPECT_EQ(Keys::WordSteno::Lesson.unit(), QStringLiteral("UnitName"));
}

} // namespace
