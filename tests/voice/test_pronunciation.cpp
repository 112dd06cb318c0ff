/*
 * Tests for the alphabet and phonetic pronunciation lessons, built on a fixture that fills a voice
 * course database, a fake microphone, a recorder on the program's clock and a fake wave player
 * that logs every call. Most tests loop over lessonCases, so one body runs against both lessons:
 * make, start, click, then drive analyses with play.finishAnalysis and check which panels hold a
 * picture. The fixture's player and recorder are shared across the loop, so each iteration ends
 * with leave and clearing the player log, so that counts in the next iteration start at zero. Time
 * moves only through program.clock.advance, which is what ends recordings.
 */
#include "audio/recorder.h"
#include "recording_fakeinput.h"
#include "settings/programfolder.h"
#include "testsupport.h"
#include "voice/alphabetlesson.h"
#include "voice/phoneticlesson.h"
#include "voicecourse.h"
#include "voicefakes.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 literal so that captions such as "ṡ" and the Chinese texts compare equal to
// what the lessons return.
QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

using Panel = PronunciationLesson::Panel;

class PronunciationTest : public ::testing::Test
{
protected:
    // The recorder reads from the fake input and runs on the program's clock, so recording time
    // passes only when a test advances that clock.
    PronunciationTest()
        : course(program.folder())
        , recorder(input, program.clock)
    {
        // The lessons write Temp/Sound.mp3 and Temp/Word.MP3 here; one test deletes this folder to
        // reach the in-memory path.
        QDir(program.folder()).mkpath(QStringLiteral("Temp"));
        // The device list is filled before Init is called on the recorder.
        input.list = {{"mic", QStringLiteral("麦克风"), {QStringLiteral("麦克风")}, true}};
        recorder.Init();
        // The first callback counts each buffer handed to playback in listened; the other two do
        // nothing and report false.
        recorder.SetPlayback({[this](const PcmBuffer &) { ++listened; }, [] {}, [] { return false; }});

        // Only the letters A and B get rows, so a click on "Z" finds nothing.
        course.create(DbName::ForeignVoice, Schema::Store::ForeignVoice);
        for (const char *letter : {"A", "B"})
            course.insert(DbName::ForeignVoice,
                          QStringLiteral("insert into ItalianLetter(Letter, Sound) values(:1, :2)"),
                          {QString::fromLatin1(letter), VoiceCourse::sound(QString::fromLatin1(letter))});
        // "c(h)" comes after "c(i)" and "c(e)", so a lookup by the bare letter would find the wrong one.
        for (const char *symbol : {"c(i)", "c(e)", "c(h)", "l", "gl(i)"})
            course.insert(
                DbName::ForeignVoice,
                QStringLiteral("insert into Phonetic(SelectName, Formula, Sound) values(:1, :2, :3)"),
                {t(symbol), QByteArray(QByteArray("<p>") + symbol + "</p>"), VoiceCourse::sound(t(symbol))});
        // Each sample ties a word to its symbol: c(h) and c(e) get two words, c(i) and gl(i) one,
        // and l none, which is what the symbol tests expect back, in this order. Every Sound blob
        // comes from VoiceCourse::sound of the same text, so tests can compare written files
        // against it.
        const struct
        {
            const char *symbol;
            const char *word;
            const char *chinese;
        } samples[] = {{"c(h)", "che", "什么"},  {"c(h)", "chiave", "钥匙"}, {"c(i)", "ciao", "你好"},
                       {"c(e)", "cena", "晚饭"}, {"c(e)", "dieci", "十"},    {"gl(i)", "figlio", "儿子"}};
        for (const auto &s : samples)
            course.insert(
                DbName::ForeignVoice,
                QStringLiteral(
                    "insert into WordSample(Phonetic, Word, Chinese, Sound) values(:1, :2, :3, :4)"),
                {t(s.symbol), t(s.word), t(s.chinese), VoiceCourse::sound(t(s.word))});
        // Lessons are built from program.context, so this link has to be set before any lesson is
        // made.
        program.context.databases = &course.databases;
    }

    // Records a short sound, stops it and lets the recording finalise.
    void record(PronunciationLesson &lesson)
    {
        lesson.recording().RecordClicked();
        input.deliver(sineSamples(440, 44100, 2, 0.4));
        // The clock advance lets the recording run before the second click stops it; without it
        // the recording would have no length.
        program.clock.advance(400);
        lesson.recording().RecordClicked();
        program.clock.advance(1);
    }

    // A panel counts as drawn only when its image is non-null and its width is positive; a cleared
    // panel fails either check.
    bool drawn(const PronunciationLesson &lesson, Panel panel) const
    {
        return !lesson.picture(panel).image.isNull() && lesson.picture(panel).width > 0;
    }

    // Counts exact matches of a whole line in the fake player's call log.
    int count(const QString &line) const { return int(play.log.count(line)); }

    TestProgram program;
    VoiceCourse course;
    FakeAudioInput input;
    SoundRecorder recorder;
    WaveSoundPlay play;
    // Incremented by the playback callback set in the constructor.
    int listened = 0;
};

// The two lessons alike: what a click on an item does, with `same` the item clicked first
// and `other` another item.
struct LessonCase
{
    const char *name;
    // Each lesson is built on the fixture's own context, player and recorder, so the checks can
    // read their state directly.
    std::function<std::unique_ptr<PronunciationLesson>(AppContext &, SoundPlay &, SoundRecorder &)> make;
    std::function<void(PronunciationLesson &, bool other)> click;
    std::function<void(PronunciationLesson &)> readAloud;
};

std::vector<LessonCase> lessonCases()
{
    return {
        {"alphabet",
         [](AppContext &c, SoundPlay &p, SoundRecorder &r) {
             return std::make_unique<AlphabetLesson>(c, p, r);
         },
         [](PronunciationLesson &l, bool other) {
             // The first click uses lowercase "a", which the lesson turns into its row "A"; "B" is
             // the other item.
             static_cast<AlphabetLesson &>(l).letterClicked(other ? QStringLiteral("B")
                                                                  : QStringLiteral("a"));
         },
         [](PronunciationLesson &l) { static_cast<AlphabetLesson &>(l).readAloud(); }},
        {"phonetic",
         [](AppContext &c, SoundPlay &p, SoundRecorder &r) {
             return std::make_unique<PhoneticLesson>(c, p, r);
         },
         [](PronunciationLesson &l, bool other) {
             // Both items share the letter c, so the lesson must tell them apart by caption rather
             // than by letter.
             auto &lesson = static_cast<PhoneticLesson &>(l);
             if (other)
                 lesson.symbolClicked(QStringLiteral("h29"), QStringLiteral("c(i)"));
             else
                 lesson.symbolClicked(QStringLiteral("h12"), QStringLiteral("c(h)"));
         },
         [](PronunciationLesson &l) { static_cast<PhoneticLesson &>(l).readAloud(); }},
    };
}

// The same item clicked again clears only the reference panel until player 1's analysis finishes,
// while the recording's panel stays; another item clears both.
TEST_F(PronunciationTest, SameItemKeepsTheRecordingsPictureAnotherClearsIt)
{
    for (const LessonCase &c : lessonCases()) {
        SCOPED_TRACE(c.name);
        auto lesson = c.make(program.context, play, recorder);
        lesson->start();

        c.click(*lesson, false);
        EXPECT_EQ(lesson->lastSound(), PronunciationLesson::LastSound::Reference);
        play.finishAnalysis(1);
        ASSERT_TRUE(drawn(*lesson, Panel::DrawPanel1));
        EXPECT_FALSE(drawn(*lesson, Panel::DrawPanel2));

        record(*lesson);
        EXPECT_EQ(lesson->lastSound(), PronunciationLesson::LastSound::Recording);
        // The recording goes to player 2 exactly once, with the recorder's own frame count.
        EXPECT_EQ(count(QStringLiteral("LoadRecording 2 %1").arg(recorder.recording().frames())), 1);
        play.finishAnalysis(2);
        ASSERT_TRUE(drawn(*lesson, Panel::DrawPanel2));
        EXPECT_TRUE(drawn(*lesson, Panel::DrawPanel1)) << "the recording is drawn under the reference";

        // The same item again: its reference is drawn afresh, the recording stays.
        c.click(*lesson, false);
        EXPECT_FALSE(drawn(*lesson, Panel::DrawPanel1));
        EXPECT_TRUE(drawn(*lesson, Panel::DrawPanel2));
        play.finishAnalysis(1);
        EXPECT_TRUE(drawn(*lesson, Panel::DrawPanel1));
        EXPECT_TRUE(drawn(*lesson, Panel::DrawPanel2));

        // "朗 读" repeats the item and keeps both pictures on show meanwhile.
        c.readAloud(*lesson);
        EXPECT_TRUE(drawn(*lesson, Panel::DrawPanel1));
        EXPECT_TRUE(drawn(*lesson, Panel::DrawPanel2));

        c.click(*lesson, true);
        EXPECT_FALSE(drawn(*lesson, Panel::DrawPanel1));
        EXPECT_FALSE(drawn(*lesson, Panel::DrawPanel2));
        lesson->leave();
        // Cleared so the next lesson's log counts start from zero.
        play.log.clear();
    }
}

// Samples worth well past the limit are delivered, so only the clock decides when recording ends.
TEST_F(PronunciationTest, ARecordingStopsByItselfPastTheLimitAndIsDrawn)
{
    for (const LessonCase &c : lessonCases()) {
        SCOPED_TRACE(c.name);
        auto lesson = c.make(program.context, play, recorder);
        lesson->start();
        c.click(*lesson, false);
        play.finishAnalysis(1);

        lesson->recording().RecordClicked();
        input.deliver(sineSamples(440, 44100, 2, 5.0));
        // 100 ms short of kLessonLimitMs the button still reads "停 止" and the gauge is above 3000;
        // 300 ms more passes the limit, after which the button reads "录 音" again, the gauge is 0
        // and the recorder is Holding.
        program.clock.advance(RecordingBlock::kLessonLimitMs - 100);
        EXPECT_EQ(lesson->recording().recordText(), QStringLiteral("停 止"));
        EXPECT_GT(lesson->recording().gauge(), 3000);
        program.clock.advance(300);
        EXPECT_EQ(lesson->recording().recordText(), QStringLiteral("录 音"));
        EXPECT_EQ(lesson->recording().gauge(), 0);
        EXPECT_EQ(recorder.GetState(), SoundRecorder::Holding);
        // Stopping by itself still asks player 2 for a Recording analysis, exactly once.
        EXPECT_EQ(count(QStringLiteral("PrepareWaveAnalysis 2 %1").arg(Wave::Recording)), 1);
        play.finishAnalysis(2);
        EXPECT_TRUE(drawn(*lesson, Panel::DrawPanel2));
        EXPECT_TRUE(drawn(*lesson, Panel::DrawPanel1));
        lesson->leave();
        play.log.clear();
    }
}

// Stale or misrouted analysis notices must not draw, and after leave no notice may draw or signal.
TEST_F(PronunciationTest, OnlyTheLastAnalysisOfAPanelIsDrawnAndNothingAfterLeaving)
{
    for (const LessonCase &c : lessonCases()) {
        SCOPED_TRACE(c.name);
        auto lesson = c.make(program.context, play, recorder);
        lesson->start();
        QSignalSpy changes(lesson.get(), &PronunciationLesson::panelChanged);

        c.click(*lesson, false);
        // lastGeneration holds the generation of player 1's latest analysis; the second click
        // starts a newer one, so a stop carrying `first` is out of date.
        const quint64 first = play.lastGeneration.value(1);
        c.click(*lesson, true);
        emit play.WaveAnalysisStop(1, 120, first);
        EXPECT_FALSE(drawn(*lesson, Panel::DrawPanel1)) << "an analysis of the item before";
        // A reference analysis does not draw into the recording's panel either.
        emit play.WaveAnalysisStop(2, 120, play.lastGeneration.value(1));
        EXPECT_FALSE(drawn(*lesson, Panel::DrawPanel2));
        play.finishAnalysis(1);
        EXPECT_TRUE(drawn(*lesson, Panel::DrawPanel1));
        // A notice that says there is nothing to draw leaves the panel clear.
        c.click(*lesson, false);
        // The 0 makes the notice report nothing to draw.
        play.finishAnalysis(1, 0);
        EXPECT_FALSE(drawn(*lesson, Panel::DrawPanel1));

        c.click(*lesson, true);
        // Leaving cancels player 1's pending analysis once; finishing it afterwards must emit no
        // panelChanged, add no render and leave no recording held.
        lesson->leave();
        EXPECT_EQ(count(QStringLiteral("CancelWaveAnalysis 1")), 1);
        changes.clear();
        const int renders = play.renders;
        play.finishAnalysis(1);
        EXPECT_TRUE(changes.isEmpty());
        EXPECT_EQ(play.renders, renders);
        EXPECT_FALSE(recorder.hasRecording());
        play.log.clear();
    }
}

// Colours set before start apply to the first pictures: background 0xeeeeee reads back as
// 0xffeeeeee, with the alpha byte set by QImage::pixel.
TEST_F(PronunciationTest, ANewSkinRedrawsThePicturesOnShow)
{
    for (const LessonCase &c : lessonCases()) {
        SCOPED_TRACE(c.name);
        auto lesson = c.make(program.context, play, recorder);
        lesson->setWaveColours(0xeeeeeeu, 0x3685fcu);
        lesson->start();
        c.click(*lesson, false);
        play.finishAnalysis(1);
        record(*lesson);
        play.finishAnalysis(2);
        ASSERT_EQ(lesson->picture(Panel::DrawPanel2).image.pixel(0, 0), 0xffeeeeeeu);

        // A new colour pair redraws both finished pictures at once, with no new analysis.
        lesson->setWaveColours(0xddffddu, 0x008000u);
        for (Panel panel : {Panel::DrawPanel1, Panel::DrawPanel2})
            EXPECT_EQ(lesson->picture(panel).image.pixel(0, 0), 0xffddffddu) << panel;

        // A panel waiting for its new picture is left alone.
        c.readAloud(*lesson);
        const QImage kept = lesson->picture(Panel::DrawPanel1).image;
        lesson->setWaveColours(0xffffffu, 0x000000u);
        EXPECT_EQ(lesson->picture(Panel::DrawPanel1).image, kept);
        lesson->leave();
    }
}

// Left offset is half the spare width, with halves rounded to even: 316−120 gives 98; 316−115=201
// gives 100.5, so 100; 316−113=203 gives 101.5, so 102; an empty picture sits at 158.
TEST_F(PronunciationTest, PictureSitsCentredWithHalvesToEven)
{
    struct Case
    {
        int panel;
        int picture;
        int left;
    };
    for (const Case c : {Case{316, 120, 98}, Case{316, 316, 0}, Case{316, 115, 100}, Case{316, 113, 102},
                         Case{316, 0, 158}}) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(PronunciationLesson::pictureLeft(c.panel, c.picture), c.left);
    }
}

TEST_F(PronunciationTest, LettersPlayTheirRecordingOnPlayerOne)
{
    AlphabetLesson lesson(program.context, play, recorder);
    lesson.start();
    lesson.readAloud();
    // With no current letter, readAloud plays nothing.
    EXPECT_TRUE(play.log.filter(QStringLiteral("Play")).isEmpty()) << "朗 读 before any letter";

    lesson.letterClicked(QStringLiteral("a"));
    EXPECT_EQ(lesson.currentLetter(), QStringLiteral("A"));
    // The expected path is built with a backslash, while readFile uses a forward slash for the
    // same file.
    const QString soundFile = ProgramFolder::file(QStringLiteral("Temp\\Sound.mp3"));
    // Only the log from the first "Stop 1" on is compared: player 1 is stopped and closed before
    // the file is loaded, played and analysed.
    EXPECT_EQ(play.log.mid(play.log.indexOf(QStringLiteral("Stop 1"))),
              (QStringList{QStringLiteral("Stop 1"), QStringLiteral("Close 1"),
                           QStringLiteral("LoadFile 1 ") + soundFile, QStringLiteral("Play 1"),
                           QStringLiteral("PrepareWaveAnalysis 1 4"), QStringLiteral("AnalyseWave 1")}));
    // The file holds A's blob, which shows the lowercase click found the "A" row.
    EXPECT_EQ(program.readFile(QStringLiteral("Temp/Sound.mp3")), VoiceCourse::sound(QStringLiteral("A")));

    // A letter without a row plays nothing and asks for no picture.
    play.log.clear();
    lesson.letterClicked(QStringLiteral("Z"));
    EXPECT_TRUE(play.log.filter(QStringLiteral("Play")).isEmpty());
    EXPECT_TRUE(play.log.filter(QStringLiteral("AnalyseWave")).isEmpty());

    // Without "真人女声" a letter only becomes current.
    lesson.setRealVoice(false);
    lesson.letterClicked(QStringLiteral("B"));
    EXPECT_EQ(lesson.currentLetter(), QStringLiteral("B"));
    EXPECT_TRUE(play.log.filter(QStringLiteral("Play")).isEmpty());
}

TEST_F(PronunciationTest, SymbolsThatShareALetterFindTheirOwnRows)
{
    PhoneticLesson lesson(program.context, play, recorder);
    lesson.start();
    struct Case
    {
        const char *code;
        const char *caption;
        QStringList samples;
    };
    const Case cases[] = {
        {"h12", "c(h)", {t("che"), t("chiave")}}, {"h29", "c(i)", {t("ciao")}},
        {"h30", "c(e)", {t("cena"), t("dieci")}}, {"h18", "l", {}},
        {"h19", "gl(i)", {t("figlio")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        lesson.symbolClicked(QString::fromLatin1(c.code), t(c.caption));
        EXPECT_EQ(lesson.currentCaption(), t(c.caption));
        EXPECT_EQ(lesson.explanation(), QStringLiteral("<p>") + t(c.caption) + QStringLiteral("</p>"));
        EXPECT_EQ(program.readFile(QStringLiteral("Temp/Sound.mp3")), VoiceCourse::sound(t(c.caption)));
        QStringList words;
        for (const PhoneticLesson::Sample &s : lesson.samples())
            words << s.word;
        EXPECT_EQ(words, c.samples);
    }
}

TEST_F(PronunciationTest, SampleWordsPlayOnPlayerThreeBesideTheSymbol)
{
    PhoneticLesson lesson(program.context, play, recorder);
    lesson.start();
    lesson.symbolClicked(QStringLiteral("h30"), QStringLiteral("c(e)"));
    ASSERT_EQ(lesson.samples().size(), 2);
    play.log.clear();
    // Index 1 is "dieci", the second c(e) sample; it plays on player 3 from Word.MP3, so player 1
    // keeps playing the symbol.
    lesson.sampleClicked(1);
    EXPECT_EQ(play.log, (QStringList{QStringLiteral("Stop 3"), QStringLiteral("Close 3"),
                                     QStringLiteral("LoadFile 3 ") + PhoneticLesson::sampleFile(),
                                     QStringLiteral("Play 3")}));
    EXPECT_EQ(program.readFile(QStringLiteral("Temp/Word.MP3")), VoiceCourse::sound(QStringLiteral("dieci")));
    EXPECT_EQ(play.GetState(1), SoundPlay::Playing) << "the symbol's sound goes on";

    // Without the Temp folder the word plays from memory.
    QDir(program.folder() + QStringLiteral("Temp")).removeRecursively();
    play.log.clear();
    lesson.sampleClicked(0);
    EXPECT_EQ(play.log.filter(QStringLiteral("Load")),
              QStringList{
                  QStringLiteral("LoadMemory 3 %1").arg(VoiceCourse::sound(QStringLiteral("cena")).size())});
    EXPECT_EQ(play.log.last(), QStringLiteral("Play 3"));
}

// A symbol with no Phonetic row replaces the previous explanation and samples with empty ones, but
// still becomes the current caption.
TEST_F(PronunciationTest, AnUnknownSymbolLeavesAnEmptyExplanationAndNoSamples)
{
    PhoneticLesson lesson(program.context, play, recorder);
    lesson.start();
    lesson.symbolClicked(QStringLiteral("h12"), QStringLiteral("c(h)"));
    lesson.symbolClicked(QStringLiteral("h33"), QStringLiteral("h"));
    EXPECT_TRUE(lesson.explanation().isEmpty());
    EXPECT_TRUE(lesson.samples().isEmpty());
    EXPECT_EQ(lesson.currentCaption(), QStringLiteral("h"));
}

// Ten rows, none wider than kChartColumns, carrying 33 symbols whose codes run h01 to h33 in row
// order.
TEST(PhoneticChart, ThirtyThreeSymbolsInTheirRows)
{
    const QList<PhoneticLesson::ChartRow> &chart = PhoneticLesson::chart();
    ASSERT_EQ(chart.size(), 10);
    QStringList codes;
    QHash<QString, QString> captionOf;
    for (const PhoneticLesson::ChartRow &row : chart) {
        EXPECT_LE(row.symbols.size(), PhoneticLesson::kChartColumns);
        for (const PhoneticLesson::Symbol &s : row.symbols) {
            codes << s.code;
            captionOf.insert(s.code, s.caption);
        }
    }
    ASSERT_EQ(codes.size(), 33);
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], QStringLiteral("h%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    struct Expect
    {
        const char *code;
        const char *caption;
    };
    for (const Expect e : {Expect{"h01", "i"}, Expect{"h04", "a"}, Expect{"h12", "c(h)"}, Expect{"h17", "gn"},
                           Expect{"h23", "ṡ"}, Expect{"h28", "ż"}, Expect{"h29", "c(i)"},
                           Expect{"h30", "c(e)"}, Expect{"h33", "h"}})
        EXPECT_EQ(captionOf.value(QString::fromLatin1(e.code)), t(e.caption)) << e.code;
    EXPECT_EQ(chart[3].label, t("爆 破 音"));
    EXPECT_EQ(chart[9].label, t("哑    音"));
}

// Empty cells have an empty capital and show as "_" in the order string, so the 30 cells read as
// the 21 Italian letters, then J K W X Y, then four blanks.
TEST(AlphabetGrid, ColumnsOfTenWithTheForeignLettersLast)
{
    const QList<AlphabetLesson::Letter> &grid = AlphabetLesson::grid();
    ASSERT_EQ(grid.size(), AlphabetLesson::kColumns * AlphabetLesson::kRows);
    QString order;
    for (const AlphabetLesson::Letter &l : grid)
        order += l.capital.isEmpty() ? QStringLiteral("_") : l.capital;
    EXPECT_EQ(order, QStringLiteral("ABCDEFGHILMNOPQRSTUVZJKWXY____"));
    // Indexes follow that order: 19 is V, 21 is J and 23 is W.
    EXPECT_EQ(grid[21].name, QStringLiteral("i lunga"));
    EXPECT_EQ(grid[23].name, QStringLiteral("vu doppia"));
    EXPECT_EQ(grid[19].name, QStringLiteral("vi/vu"));
}

} // namespace
