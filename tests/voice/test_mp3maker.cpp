#include "audio/decoder.h"
#include "coursedata/catalogue.h"
#include "fulldisk.h"
#include "mp3makerfixture.h"
#include "review/reviewstore.h"
#include "review/todayreview.h"
#include "review/walltime.h"
#include "settings/programfolder.h"
#include "settings/settingskeys.h"
#include "speech/phrasetable.h"
#include "speech/speechservice.h"
#include "userlib/userrecordings.h"
#include "voice/lrcfile.h"
#include "voice/mp3maker.h"
#include "voice/mp3makerparams.h"
#include "voice/outdirpath.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace VO = Keys::VoiceOut;

QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(Mp3MakerParameters, TextParserTable)
{
    const EncoderSettings start{44100, 128, 2};
    struct Case
    {
        const char *text;
        EncoderSettings expected;
    };
    const Case cases[] = {
        {"128kBPS, 44kHz, Stereo", {44100, 128, 2}},
        {"320kBPS, 48kHz, Mono", {48000, 320, 1}},
        {"16kBPS, 6kHz, Mono", {6000, 16, 1}},
        {"64kBPS,22kHz,Stereo", {44100, 128, 2}},      // no spaces: one token that names nothing
        {"96kBPS 11kHz Mono", {11025, 96, 1}},         // commas are only skipped
        {"56kBPS, 88kHz", {88200, 56, 2}},             // two tokens: the channels stay
        {"44kHz, 128kBPS, Stereo", {44100, 128, 2}},   // out of place: unknown in its position
        {"100kBPS, 45kHz, Quad", {44100, 128, 2}},     // unknown names leave everything
        {"192kbps, 44khz, stereo", {44100, 128, 2}},   // letter case counts
        {"24kBPS,  12kHz, Mono", {44100, 24, 2}},      // a second space ends an empty token
        {"32kBPS, 8kHz, Mono, 64kBPS", {8000, 32, 1}}, // a fourth token is not read
        {"", {44100, 128, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const EncoderSettings got = parseAudioParameters(t(c.text), start);
        EXPECT_EQ(got.bitRate, c.expected.bitRate);
        EXPECT_EQ(got.sampleRate, c.expected.sampleRate);
        EXPECT_EQ(got.channels, c.expected.channels);
    }
    EXPECT_EQ(parseAudioParameters(t("8kHz"), {22050, 64, 1}), (EncoderSettings{22050, 64, 1}))
        << "a lone sample rate is read as the bit rate token";
}

TEST(Mp3MakerLyrics, StampsWrapAtTheHourAndBothEncodingsKeepTheText)
{
    const std::pair<qint64, const char *> stamps[] = {
        {0, "00:00"},      {999, "00:00"},     {1000, "00:01"},    {59999, "00:59"},   {60000, "01:00"},
        {754321, "12:34"}, {3599999, "59:59"}, {3600000, "00:00"}, {3661000, "01:01"}, {36000000, "00:00"},
    };
    for (const auto &[ms, text] : stamps)
        EXPECT_EQ(Lrc::stamp(ms), t(text)) << ms;

    const QStringList lines{t("[00:00]perché"), t("[00:02]città è già"), t("[00:05]为什么")};
    const QByteArray unicode = Lrc::encode(lines, Lrc::Encoding::Unicode);
    EXPECT_TRUE(unicode.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(unicode.mid(3)), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    const QByteArray ansi = Lrc::encode(lines, Lrc::Encoding::Ansi);
    EXPECT_FALSE(ansi.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(ansi.contains('?')) << "every letter has a place in the code page";
    EXPECT_TRUE(ansi.contains("\xce\xaa\xca\xb2\xc3\xb4")) << "为什么 in its two-byte form";
    QStringDecoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    EXPECT_EQ(QString(gb.decode(ansi)), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// "打开文件夹": a file manager that takes the folder needs no box; where none is registered the
// learner learns where the folder is and may copy the path.
TEST(Mp3MakerFiles, OpeningTheFolderWithoutAFileManagerSaysWhereItIs)
{
    struct Case
    {
        bool opens;
        bool learnerCopies;
        int boxes;
        bool copied;
    };
    const Case cases[] = {{true, true, 0, false}, {false, true, 1, true}, {false, false, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.opens << c.learnerCopies);
        QTemporaryDir parent;
        const QString folder = parent.path() + QStringLiteral("/新建文件夹1");
        RecordingMessenger messenger;
        messenger.answer = c.learnerCopies;
        QString opened;
        QString clipboard;
        OutputFolder::open(
            folder,
            [&](const QString &f) {
                opened = f;
                return c.opens;
            },
            messenger, [&](const QString &path) { clipboard = path; });
        EXPECT_EQ(opened, folder);
        EXPECT_TRUE(QFileInfo(folder).isDir()) << "a missing folder is made before it is shown";
        ASSERT_EQ(messenger.shown.size(), c.boxes);
        if (c.boxes) {
            EXPECT_TRUE(messenger.shown[0].text.contains(QDir::toNativeSeparators(folder)));
        }
        EXPECT_EQ(clipboard, c.copied ? QDir::toNativeSeparators(folder) : QString());
    }
}

// The desktop side of "打开文件夹", with stand-ins for xdg-utils first (and alone) on the path: a
// machine without them, one where no file manager is registered for folders, and one where
// one is. Where nothing would show, the learner gets the box with the folder's path.
TEST(Mp3MakerFiles, TheDesktopOpensTheFolderOnlyWhereAFileManagerIsRegistered)
{
    struct Case
    {
        const char *name;
        const char *mimeAnswer; // nullptr: no xdg-mime
        bool hasOpener;
        bool opened;
    };
    const Case cases[] = {
        {"no xdg-utils", nullptr, false, false},
        {"nothing registered", "", true, false},
        {"registered", "org.gnome.Nautilus.desktop", true, true},
        {"xdg-mime alone", "org.gnome.Nautilus.desktop", false, false},
        {"xdg-open alone", nullptr, true, true},
    };
    const QByteArray savedPath = qgetenv("PATH");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir bin;
        QTemporaryDir parent;
        const QString folder = parent.path() + QStringLiteral("/Zorvani意大利语MP3 一");
        const QString log = parent.path() + QStringLiteral("/opened.txt");
        auto script = [&](const QString &name, const QString &body) {
            QFile file(bin.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
            file.close();
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        };
        if (c.mimeAnswer)
            script(QStringLiteral("xdg-mime"),
                   QStringLiteral("[ \"$*\" = \"query default inode/directory\" ] || exit 1\necho '%1'")
                       .arg(QString::fromUtf8(c.mimeAnswer)));
        if (c.hasOpener)
            script(QStringLiteral("xdg-open"),
                   QStringLiteral("printf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'").arg(log));
        qputenv("PATH", QFile::encodeName(bin.path()) + ":/bin");

        RecordingMessenger messenger;
        messenger.answer = true;
        QString clipboard;
        bool opened = false;
        OutputFolder::open(
            folder,
            [&](const QString &f) {
                opened = OutputFolder::openWithDesktop(f);
                return opened;
            },
            messenger, [&](const QString &path) { clipboard = path; });
        qputenv("PATH", savedPath);

        EXPECT_EQ(opened, c.opened);
        if (c.opened) {
            EXPECT_TRUE(messenger.shown.empty());
            // xdg-open runs on its own; give it a moment to leave its note.
            QDeadlineTimer deadline(10000);
            while (!QFileInfo::exists(log) && !deadline.hasExpired())
                QThread::msleep(10);
            QFile note(log);
            ASSERT_TRUE(note.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(note.readAll()), folder);
        } else {
            ASSERT_EQ(messenger.shown.size(), 1);
            EXPECT_TRUE(messenger.shown[0].text.contains(folder));
            EXPECT_EQ(clipboard, folder);
            EXPECT_FALSE(QFileInfo::exists(log)) << "xdg-open is not started to show nothing";
        }
    }
}

TEST(Mp3MakerFiles, NamesFromTheCourseStayInsideTheOutputFolder)
{
    const std::pair<const char *, const char *> cases[] = {
        {"基础词汇", "基础词汇"}, {"a/b", "a_b"}, {"..", "_.."},      {"../..", ".._.."},
        {"C:\\x", "C__x"},        {" ", "_"},     {"课?1*", "课_1_"},
    };
    for (const auto &[name, part] : cases)
        EXPECT_EQ(Mp3Maker::fileNamePart(t(name)), t(part)) << name;

    // The default lies in the learner's folder, here the named program folder.
    QTemporaryDir program;
    ProgramFolder::setPath(program.path());
    EXPECT_EQ(OutputFolder::fromSetting(t("C:\\Zorvani意大利语MP3")),
              program.path() + t("/Zorvani意大利语MP3/"));
    EXPECT_EQ(OutputFolder::fromSetting(t("C:\\Zorvani意大利语MP3\\")), OutputFolder::defaultPath());
    EXPECT_EQ(OutputFolder::fromSetting(QString()), OutputFolder::defaultPath());
    EXPECT_EQ(OutputFolder::fromSetting(t("/tmp/out")), t("/tmp/out/"));
    EXPECT_EQ(OutputFolder::folderOfBox(t("/tmp/out/")), t("/tmp/out"));
    EXPECT_EQ(OutputFolder::folderOfBox(t("/tmp")), t("/"));
    ProgramFolder::setPath({});
}

class Mp3MakerTest : public ::testing::Test
{
protected:
    Mp3MakerTest()
    {
        program().settings.write(VO::RandomOrder, false);
        program().settings.write(VO::JGTime, 1);
        program().settings.write(VO::OutPath, outPath());
    }

    TestProgram &program() { return fixture.program; }
    QString outPath() { return program().folder() + QStringLiteral("out/"); }
    QString outFile() { return outPath() + t("基础词汇-单词/实用单词1000个第1组.mp3"); }
    QString lrcFile() { return outPath() + t("基础词汇-单词/实用单词1000个第1组.lrc"); }

    std::unique_ptr<Mp3Maker> loaded()
    {
        auto maker = std::make_unique<Mp3Maker>(program().context);
        maker->start();
        program().clock.advance(Mp3Maker::kLoadDelayMs);
        return maker;
    }

    void runToEnd(Mp3Maker &maker)
    {
        for (int i = 0; i < 100000 && maker.isRunning(); ++i)
            program().clock.advance(10);
        ASSERT_FALSE(maker.isRunning());
    }

    static PcmBuffer decode(const QString &path)
    {
        const DecodedSound sound = AudioDecoder::decodeFile(path);
        EXPECT_TRUE(sound.ok()) << qPrintable(sound.error);
        return sound.pcm;
    }

    static QStringList lyricLines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    Mp3MakerFixture fixture{3};
};

// The clips of one item, in order, for each setting; every clip is followed by a
// one-second gap, the file starts with one second of silence and, as the lyrics are on,
// ends with the silent tail the closing credits show in.
TEST_F(Mp3MakerTest, OrderAndCountsDecideTheClipsOfEveryItem)
{
    struct Case
    {
        int firstSpeak;
        int foreign;
        int chinese;
        bool speakChinese;
        const char *perItem;
    };
    const Case cases[] = {
        {0, 2, 1, false, "FF"}, // foreign, gap, foreign, gap
        {0, 1, 1, true, "FC"},    {0, 2, 3, true, "FFCCC"}, {1, 1, 1, true, "CF"},
        {1, 3, 2, true, "CCFFF"}, {1, 1, 1, false, "CF"}, // Chinese first always speaks Chinese
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perItem);
        program().settings.write(VO::FirstSpeak, c.firstSpeak);
        program().settings.write(VO::ZvSpeakCiShu, c.foreign);
        program().settings.write(VO::ChiSpeakCiShu, c.chinese);
        program().settings.write(VO::SpeakChinese, c.speakChinese);
        auto maker = loaded();
        maker->startStopClicked();
        ASSERT_TRUE(maker->isRunning());
        EXPECT_TRUE(program().state.autoSpeak);
        runToEnd(*maker);
        EXPECT_FALSE(program().state.autoSpeak);
        EXPECT_EQ(maker->gauge(), 3);

        const QString perItem = t(c.perItem);
        const QString kinds = perItem + perItem + perItem;
        const std::vector<Segment> segments = soundSegments(decode(outFile()));
        ASSERT_EQ(segmentKinds(segments), kinds);
        qint64 at = 1000;
        for (int i = 0; i < kinds.size(); ++i) {
            const qint64 length =
                kinds[i] == u'F' ? Mp3MakerFixture::kForeignMs : Mp3MakerFixture::kChineseMs;
            EXPECT_NEAR(segments[size_t(i)].startMs, at, 20) << "clip " << i;
            EXPECT_NEAR(segments[size_t(i)].lengthMs(), length, 30) << "clip " << i;
            at += length + 1000;
        }
        EXPECT_EQ(maker->outputPosition(), at + Lrc::creditsMs());
        EXPECT_NEAR(decode(outFile()).durationMs(), at + Lrc::creditsMs(), 50);
        EXPECT_FALSE(QFileInfo::exists(Mp3Maker::handOverFile())) << "the hand-over file is gone";
    }
}

// "今日复习" is a lesson like any other for the maker: the words due today, gathered when the
// lesson opens, are made into an MP3 of their own. Its file and its lyrics' title carry the
// day, so the next day's file stands beside it.
TEST_F(Mp3MakerTest, TodaysReviewIsMadeIntoAnMp3OfTheWordsDue)
{
    Databases &databases = fixture.course.databases;
    fixture.course.create(DbName::UserData, Schema::Store::User);
    ManualWallTime wall(QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toSecsSinceEpoch());
    ReviewStore reviews(databases, wall, DbName::UserData);
    const QString bookPath = databases.file(DbName::WordData);
    const QString bookFile = QFileInfo(bookPath).fileName();
    // Two of the lesson's three words were forgotten this morning.
    for (const char *word : {"casa", "città"})
        ASSERT_TRUE(
            reviews.record(ReviewItemKey::of(bookFile, t(word)), Fsrs::Grade::Again, ReviewMode::Recall, 3000)
                .ok());
    TodayReview today(reviews, databases, &fixture.codec, QByteArray());
    today.setBooks({{bookFile, bookPath}});
    today.setNewPerDay(0);
    CourseCatalogue catalogue(databases, program().messenger, QByteArray());
    catalogue.setTodayReviewMaker([&](BookKind) {
        const QString file =
            program().folder() + QStringLiteral("Temp/") + CourseCatalogue::todayReviewFileName();
        return today.build(file).ok() ? file : QString();
    });
    program().context.catalogue = &catalogue;
    program().settings.write(VO::ZvSpeakCiShu, 1);
    program().settings.write(VO::ChiSpeakCiShu, 1);
    program().settings.write(VO::SpeakChinese, true);

    QDate day(2026, 3, 2);
    program().context.today = [&day] { return day; };

    auto maker = loaded();
    LessonSelection selection;
    selection.Scene_Menu_Str01 = selection.Scene_Menu_Str02 = selection.Scene_Menu_Str03 =
        CourseCatalogue::todayReviewName();
    maker->applyLesson(BookKind::Word, selection);
    program().clock.advance(Mp3Maker::kLoadDelayMs);
    maker->startStopClicked();
    runToEnd(*maker);

    const QString file = outPath() + t("今日复习-单词/今日复习 2026-03-02.mp3");
    EXPECT_EQ(maker->madeText(), t("MP3文件已生成：") + QDir::toNativeSeparators(file));
    EXPECT_EQ(maker->gauge(), 2);
    EXPECT_EQ(segmentKinds(soundSegments(decode(file))), t("FCFC"));
    EXPECT_EQ(lyricLines(outPath() + t("今日复习-单词/今日复习 2026-03-02.lrc")).value(0),
              t("[ti:今日复习 2026-03-02]"));

    day = day.addDays(1);
    maker->startStopClicked();
    runToEnd(*maker);
    program().context.catalogue = nullptr;
    EXPECT_EQ(QDir(outPath() + t("今日复习-单词")).entryList({QStringLiteral("*.mp3")}),
              (QStringList{t("今日复习 2026-03-02.mp3"), t("今日复习 2026-03-03.mp3")}));
}

TEST_F(Mp3MakerTest, LyricsHaveOneLinePerForeignClipStampedBeforeItsStep)
{
    program().settings.write(VO::ZvSpeakCiShu, 2);
    program().settings.write(VO::JGTime, 3);
    auto maker = loaded();
    maker->startStopClicked();
    runToEnd(*maker);

    // Per item: foreign, gap, foreign, gap, Chinese, gap (3 s gaps).
    const qint64 item = 2 * (400 + 3000) + 600 + 3000;
    const QStringList lines = lyricLines(lrcFile());
    const QStringList expected{
        t("[ti:实用单词1000个第1组]"),
        t("[ar:]"),
        t("[al:基础词汇]"),
        t("[by:Zorvani意大利语]"),
        t("[by:") + Lrc::makerName() + u']',
        t("[by:") + Lrc::webAddress() + u']',
        QString(),
        Lrc::timedLine(0, t("casa")), // the first clip follows the lead-in, yet is stamped 00:00
        Lrc::timedLine(1000 + 3400, t("casa")),
        Lrc::timedLine(1000 + item, t("perché")),
        Lrc::timedLine(1000 + item + 3400, t("perché")),
        Lrc::timedLine(1000 + 2 * item, t("città")),
        Lrc::timedLine(1000 + 2 * item + 3400, t("città")),
        // The credits, a second apart, in the silent tail after the last gap.
        Lrc::timedLine(1000 + 3 * item, t("Zorvani意大利语")),
        Lrc::timedLine(1000 + 3 * item + 1000, Lrc::makerName()),
        Lrc::timedLine(1000 + 3 * item + 2000, Lrc::webAddress()),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(expected[9], t("[00:11]perché"));
    EXPECT_EQ(maker->outputPosition(), 1000 + 3 * item + Lrc::creditsMs());
    // A player reaches every line: the last stamp lies before the end of the sound.
    const qint64 length = decode(outFile()).durationMs();
    EXPECT_NEAR(length, 1000 + 3 * item + Lrc::creditsMs(), 50);
    const QString last = lines.constLast();
    const qint64 lastMs = (last.mid(1, 2).toInt() * 60 + last.mid(4, 2).toInt()) * 1000;
    EXPECT_LT(lastMs + 1000, length) << qPrintable(last) << " shows for a whole second";
}

// The clock under "开 始" follows the file as it grows and keeps its length after the run,
// rather than the seconds the run took (a fraction of one).
TEST_F(Mp3MakerTest, TheClockShowsTheLengthOfTheFileMade)
{
    program().settings.write(VO::JGTime, 4);
    auto maker = loaded();
    EXPECT_EQ(maker->lengthText(), t("00:00:00"));
    maker->startStopClicked();
    const qint64 from = program().clock.nowMs();
    while (maker->isRunning() && maker->gauge() < 2)
        program().clock.advance(1);
    program().clock.advance(Mp3Maker::kLengthTickMs);
    const qint64 sofar = maker->outputPosition() / 1000;
    EXPECT_GE(sofar, 10);
    EXPECT_EQ(maker->lengthText(), t("00:00:%1").arg(sofar, 2, 10, QLatin1Char('0')));
    runToEnd(*maker);
    EXPECT_LT(program().clock.nowMs() - from, 1000) << "the whole run took less than a second";

    // 1 s lead-in, 3 × (foreign, 4 s, Chinese, 4 s), the credits' 3 s: 31 s.
    const qint64 length = decode(outFile()).durationMs();
    EXPECT_NEAR(length, 1000 + 3 * (400 + 4000 + 600 + 4000) + 3000, 50);
    EXPECT_EQ(maker->lengthText(), t("00:00:31"));
    program().clock.advance(60000);
    EXPECT_EQ(maker->lengthText(), t("00:00:31")) << "kept after the run";
}

TEST_F(Mp3MakerTest, AnsiLyricsAreReadableInTheChineseCodePage)
{
    program().settings.write(VO::LrcOutputFormat, 1);
    auto maker = loaded();
    EXPECT_EQ(maker->settings().lrcFormat, 1);
    maker->startStopClicked();
    runToEnd(*maker);
    QFile file(lrcFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringDecoder gb("GB18030");
    const QString text = gb.decode(bytes);
    EXPECT_TRUE(text.contains(t("]perché\r\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(t("]città\r\n")));
    EXPECT_TRUE(text.contains(t("[al:基础词汇]")));
}

TEST_F(Mp3MakerTest, StoppingInTheMiddleLeavesAShorterValidFileWithCredits)
{
    auto maker = loaded();
    maker->startStopClicked();
    while (maker->isRunning() && maker->gauge() < 2)
        program().clock.advance(1);
    ASSERT_TRUE(maker->isRunning());
    // On to the second item's foreign clip; its Chinese clip would follow.
    while (maker->isRunning() && maker->outputPosition() <= 1000 + 3000)
        program().clock.advance(1);
    ASSERT_TRUE(maker->isRunning());
    maker->startStopClicked(); // "停 止"
    EXPECT_FALSE(maker->isRunning());
    EXPECT_FALSE(program().state.autoSpeak);
    const qint64 stoppedAt = maker->outputPosition() - Lrc::creditsMs(); // before the credits' tail
    const qint64 whole = 1000 + 3 * (400 + 1000 + 600 + 1000);
    EXPECT_GT(stoppedAt, 1000);
    EXPECT_LT(stoppedAt, whole);

    const qint64 size = QFileInfo(outFile()).size();
    program().clock.advance(60000);
    EXPECT_EQ(QFileInfo(outFile()).size(), size) << "nothing is appended after the stop";

    const PcmBuffer pcm = decode(outFile());
    EXPECT_NEAR(pcm.durationMs(), stoppedAt + Lrc::creditsMs(), 50);
    const std::vector<Segment> segments = soundSegments(pcm);
    ASSERT_FALSE(segments.empty());
    EXPECT_TRUE(segmentKinds(segments).startsWith(QStringLiteral("FCF")));

    const QStringList lines = lyricLines(lrcFile());
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3), Lrc::closingCredits(stoppedAt));
    EXPECT_EQ(lines.at(lines.size() - 4), Lrc::timedLine(1000 + 3000, t("perché")));
    EXPECT_TRUE(maker->madeText().contains(QDir::toNativeSeparators(outFile())))
        << "a stopped run still made a file";
}

TEST_F(Mp3MakerTest, LeavingDuringARunEndsItWithAValidFile)
{
    auto maker = loaded();
    maker->startStopClicked();
    while (maker->isRunning() && maker->gauge() < 2)
        program().clock.advance(1);
    program().clock.advance(3);
    ASSERT_TRUE(maker->isRunning());

    maker->leave();
    EXPECT_FALSE(maker->isRunning());
    EXPECT_FALSE(program().state.autoSpeak);
    const qint64 position = maker->outputPosition() - Lrc::creditsMs(); // before the credits' tail
    maker.reset(); // the frame is freed; its timers must not fire into it
    program().clock.advance(60000);

    const PcmBuffer pcm = decode(outFile());
    EXPECT_NEAR(pcm.durationMs(), position + Lrc::creditsMs(), 50);
    const QStringList lines = lyricLines(lrcFile());
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3), Lrc::closingCredits(position));
    EXPECT_FALSE(QFileInfo::exists(Mp3Maker::handOverFile()));
}

// The recordings are in the course, so no clip waits for the conversion delay: the run
// takes a step of the event loop per clip. A clip that is not there (an empty recording)
// gets the whole delay before the run goes on.
TEST_F(Mp3MakerTest, ReadyClipsGoInAtOnceAndAMissingOneWaitsTheConversionDelay)
{
    program().settings.write(VO::ActTTS_YS_Convert, 5000);
    {
        auto maker = loaded();
        const qint64 from = program().clock.nowMs();
        maker->startStopClicked();
        runToEnd(*maker);
        EXPECT_LT(program().clock.nowMs() - from, 100) << "a ready clip waited for the delay";
        EXPECT_EQ(maker->outputPosition(), 1000 + 3 * (400 + 1000 + 600 + 1000) + Lrc::creditsMs());
        EXPECT_TRUE(program().messenger.shown.isEmpty());
    }

    auto maker = loaded();
    ASSERT_TRUE(fixture.course.databases
                    .exec(DbName::Memory, QStringLiteral("update WordTextTemp set Sound_Zv=NULL where ID=%1")
                                              .arg(maker->items().at(1).id))
                    .ok());
    maker->startStopClicked();
    while (maker->isRunning() && maker->gauge() < 2)
        program().clock.advance(1);
    program().clock.advance(1 + 4998); // speak timer 1, then all but the last ms of the delay
    ASSERT_TRUE(maker->isRunning());
    EXPECT_EQ(maker->outputPosition(), 1000 + 3000);
    program().clock.advance(2);
    // An empty clip adds nothing but its gap, as before.
    EXPECT_EQ(maker->outputPosition(), 1000 + 3000 + 1000);
    runToEnd(*maker);
    EXPECT_TRUE(program().messenger.shown.isEmpty());
    EXPECT_EQ(segmentKinds(soundSegments(decode(outFile()))), QStringLiteral("FCCFC"));
}

// Entries whose recordings the program made itself (the learner's own words): one stretch of
// speech per clip, so 2 × N in the file for N entries, each clip followed by its pause.
TEST_F(Mp3MakerTest, EntriesWithMadeRecordingsGiveTwoStretchesOfSpeechEach)
{
    const char *entries[][2] = {
        {"la casa (f.)", "房子"}, {"il libro", "书"}, {"Dov'è la banca?", "银行在哪里？"}};
    auto maker = loaded();
    ASSERT_EQ(maker->items().count(), 3);
    PhraseTable phrases;
    phrases.add(QStringLiteral("银行"), QStringLiteral("yin2 hang2"));
    for (int i = 0; i < 3; ++i) {
        EntryRecordings made;
        SpeechService::instance().run([&] {
            made = makeEntryRecordings(QString::fromUtf8(entries[i][0]), QString::fromUtf8(entries[i][1]),
                                       phrases);
        });
        ASSERT_TRUE(made.ok()) << qPrintable(made.error);
        Query q(fixture.course.databases, DbName::Memory,
                QStringLiteral("update WordTextTemp set Sound_Zv=:zv, Sound_Chi=:chi where ID=:id"));
        q.bind(QStringLiteral(":zv"), made.italian)
            .bind(QStringLiteral(":chi"), made.chinese)
            .bind(QStringLiteral(":id"), maker->items().at(i).id);
        ASSERT_TRUE(q.exec().ok());
    }
    maker->startStopClicked();
    runToEnd(*maker);
    EXPECT_TRUE(program().messenger.shown.isEmpty());
    // Speech pauses inside a clip are short; the maker's pause between clips is a second.
    std::vector<Segment> stretches;
    for (const Segment &s : soundSegments(decode(outFile()))) {
        if (!stretches.empty() && s.startMs - stretches.back().endMs < 500)
            stretches.back().endMs = s.endMs;
        else
            stretches.push_back(s);
    }
    EXPECT_EQ(stretches.size(), 2u * 3u);
}

// Entries without recordings (the learner's own, before they are made) give no file of
// pauses: nothing is written, and the learner is told why.
TEST_F(Mp3MakerTest, AnAllSilentLessonIsRefusedAndLeavesNoFileBehind)
{
    const struct
    {
        const char *what;
        const char *update;
        bool speakChinese;
    } cases[] = {
        {"no recordings at all", "update WordTextTemp set Sound_Zv=NULL, Sound_Chi=x''", true},
        {"only Chinese ones, and Chinese is not spoken", "update WordTextTemp set Sound_Zv=NULL", false},
    };
    for (const auto &c : cases) {
        program().messenger.shown.clear();
        program().settings.write(VO::SpeakChinese, c.speakChinese);
        auto maker = loaded();
        ASSERT_TRUE(fixture.course.databases.exec(DbName::Memory, QString::fromUtf8(c.update)).ok());
        maker->startStopClicked();
        runToEnd(*maker);
        EXPECT_FALSE(QFileInfo::exists(outFile())) << c.what;
        EXPECT_FALSE(QFileInfo::exists(lrcFile())) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(outFile()).absolutePath())) << c.what;
        ASSERT_EQ(program().messenger.shown.size(), 1) << c.what;
        EXPECT_EQ(program().messenger.shown[0].text, t("本课的单词还没有发音，没有生成MP3文件。")) << c.what;
        EXPECT_TRUE(maker->madeText().isEmpty()) << c.what;
        EXPECT_FALSE(program().state.autoSpeak) << c.what;
    }
}

TEST_F(Mp3MakerTest, ALessonWithNothingInItSaysSoAndMakesNoFile)
{
    auto maker = loaded();
    LessonSelection selection;
    selection.Scene_Menu_Str01 = t("基础词汇");
    selection.Scene_Menu_Str02 = t("实用单词1000个");
    selection.Scene_Menu_Str03 = t("已删除的组");
    maker->applyLesson(BookKind::Word, selection);
    program().clock.advance(Mp3Maker::kLoadDelayMs);
    program().messenger.shown.clear();
    maker->startStopClicked();
    EXPECT_FALSE(maker->isRunning());
    ASSERT_EQ(program().messenger.shown.size(), 1);
    EXPECT_EQ(program().messenger.shown[0].text,
              t("这一课没有内容（可能已被删除），请点击课程名重新选择课程。"));
    EXPECT_FALSE(QFileInfo::exists(outPath() + t("基础词汇-单词/已删除的组.mp3")));
}

TEST_F(Mp3MakerTest, AnEarlierFileOfTheSameNameIsReplaced)
{
    QDir().mkpath(QFileInfo(outFile()).absolutePath());
    {
        QFile old(outFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(400000, 'x'));
    }
    program().settings.write(VO::SpeakChinese, false);
    auto maker = loaded();
    maker->startStopClicked();
    runToEnd(*maker);
    const PcmBuffer pcm = decode(outFile());
    EXPECT_NEAR(pcm.durationMs(), 1000 + 3 * 1400 + Lrc::creditsMs(), 50);
    EXPECT_LT(QFileInfo(outFile()).size(), 400000);
    EXPECT_EQ(segmentKinds(soundSegments(pcm)), QStringLiteral("FFF"));
    EXPECT_EQ(maker->madeText(), t("MP3文件已生成：") + QDir::toNativeSeparators(outFile()));
}

TEST_F(Mp3MakerTest, AnOutputThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    // A folder where the file should go: it can neither be removed nor overwritten.
    QDir().mkpath(outFile());
    auto maker = loaded();
    maker->startStopClicked();
    runToEnd(*maker);
    ASSERT_EQ(program().messenger.shown.size(), 1);
    EXPECT_EQ(program().messenger.shown[0].text, outFile() + t(" 文件建立失败！"));
    EXPECT_EQ(program().messenger.shown[0].title, t("提示"));
    EXPECT_EQ(program().messenger.shown[0].icon, Messenger::Icon::Question);
    EXPECT_EQ(maker->gauge(), 0);
    EXPECT_FALSE(QFileInfo::exists(lrcFile()));
    EXPECT_FALSE(program().state.autoSpeak);
    EXPECT_TRUE(maker->madeText().isEmpty()) << "no line claims a file that was not made";
}

// The disk fills up while the file is being made: the learner is told, no line claims the
// file, and no half file is left to be mistaken for a whole one. A run stopped before it
// wrote anything afterwards says nothing of the failed one.
TEST_F(Mp3MakerTest, AFullDiskIsReportedAndLeavesNoHalfFile)
{
    QDir().mkpath(outPath());
    const FullDiskRun run = onFullDisk(outPath(), 16384, [&]() -> QByteArray {
        auto maker = loaded();
        maker->startStopClicked();
        runToEnd(*maker);
        QByteArray report = maker->madeText().toUtf8();
        for (const auto &shown : program().messenger.shown)
            report += '\n' + shown.text.toUtf8();
        program().messenger.shown.clear();
        maker->startStopClicked();
        maker->startStopClicked();
        report += "\nthen " + QByteArray::number(program().messenger.shown.size());
        return report;
    });
    ZV_RUN_ON_FULL_DISK(run);
    const QStringList report = QString::fromUtf8(run.report).split(u'\n');
    ASSERT_EQ(report.size(), 3) << qPrintable(report.join(u'\n'));
    EXPECT_TRUE(report[0].isEmpty()) << qPrintable(report[0]);
    EXPECT_TRUE(report[1].contains(QStringLiteral("磁盘空间不足"))) << qPrintable(report[1]);
    EXPECT_EQ(report[2], QStringLiteral("then 0"));
    EXPECT_FALSE(QFileInfo::exists(outFile()));
    EXPECT_FALSE(QFileInfo::exists(lrcFile()));
}

TEST_F(Mp3MakerTest, MissingSilenceFilesGiveNoGapsAndNoMessage)
{
    for (int seconds = 1; seconds <= 5; ++seconds)
        QFile::remove(program().file(QStringLiteral("MuteData/%1.MP3").arg(seconds)));
    auto maker = loaded();
    maker->startStopClicked();
    runToEnd(*maker);
    EXPECT_TRUE(program().messenger.shown.isEmpty());
    EXPECT_EQ(maker->outputPosition(), 3 * (400 + 600));
    EXPECT_NEAR(decode(outFile()).durationMs(), 3000, 50);
}

TEST_F(Mp3MakerTest, SettingsAreWrittenAsTheyChangeButNotWhileLoading)
{
    auto maker = loaded();
    maker->foreignCountChanged(4);
    maker->gapChanged(5);
    maker->speakChineseClicked(false);
    maker->orderChosen(1);
    EXPECT_EQ(program().settings.read(VO::ZvSpeakCiShu), 4);
    EXPECT_EQ(program().settings.read(VO::JGTime), 5);
    EXPECT_EQ(program().settings.read(VO::FirstSpeak), 1);
    EXPECT_TRUE(program().settings.read(VO::SpeakChinese)) << "Chinese first ticks 汉语发音";
    EXPECT_TRUE(maker->settings().speakChinese);
    maker->lrcFormatChosen(1);
    EXPECT_EQ(program().settings.read(VO::LrcOutputFormat), 0) << "the encoding is not written back";
}

} // namespace
