/*
 * Tests for VoiceRepeater against a small course of seven words, one single-word lesson and three
 * sentences, written into temporary database files. Each repeater gets a fake player that logs its
 * calls, a sound recorder fed by a fake microphone, and a fake clock. The repeater's load is
 * deferred by kLoadDelayMs, so tests advance the clock before checking what is shown or played.
 * The tests cover the shown texts, the prior/next button states, the play log, random order, which
 * settings are written back, discarding a recording, choosing a lesson, an empty lesson and the
 * one-time lesson hint.
 */
#include "audio/recorder.h"
#include "coursedata/fieldcodec.h"
#include "recording_fakeinput.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"
#include "testsupport.h"
#include "voice/voicerepeater.h"
#include "voicecourse.h"
#include "voicefakes.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Turns a UTF-8 literal into a QString, so the non-ASCII texts below compare equal to what the
// repeater returns.
QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

namespace VR = Keys::VoiceRepeat;

// kWordLesson holds the seven kWords rows, kSentenceLesson the three sentences, and kOneWordLesson
// only the "uno" row.
const QString kWordLesson = t("实用单词1000个第1组");
const QString kSentenceLesson = t("常用口语300句上第1组");
const QString kOneWordLesson = t("一个单词");

// One TB_Word row; the tests expect ciXing in brackets before ciYi in chineseText, and a null
// ciXing is stored as a null QVariant so only ciYi is shown.
struct Word
{
    const char *danCi;
    const char *yinBiao;
    const char *ciXing; // null: none
    const char *ciYi;
};

// Seven entries in insertion order; with random order off this is the order shown, which is why
// positions read "1/7" to "7/7" and every random draw bound is 7.
const Word kWords[] = {
    {"casa", "/ˈkaːza/", "n.", "房子"},
    {"libro", "/ˈliːbro/", "n.", "书"},
    {"bello", "/ˈbɛllo/", "adj.", "美丽的"},
    {"ciao", "/ˈtʃaːo/", nullptr, "你好"},
    {"andare", "/anˈdaːre/", "v.", "去"},
    {"qui", "/kwi/", "adv.", "这里"},
    {"perché", "/perˈke/", "conj.", "为什么；因为"},
};

class VoiceRepeaterTest : public ::testing::Test
{
protected:
    VoiceRepeaterTest()
        : course(program.folder())
        , recorder(input, program.clock)
    {
        // Playing an item writes Temp/Sound.mp3, which lastPlayed reads back, so the folder must
        // exist first.
        QDir(program.folder()).mkpath(QStringLiteral("Temp"));
        // A single default microphone, so recorder.Init finds an input device.
        input.list = {{"mic", QStringLiteral("麦克风"), {QStringLiteral("麦克风")}, true}};
        recorder.Init();
        // Each playback of the learner's recording bumps `listened`, which
        // MovingDiscardsTheRecording counts.
        recorder.SetPlayback({[this](const PcmBuffer &) { ++listened; }, [] {}, [] { return false; }});

        course.create(DbName::WordData, Schema::Store::WordBook);
        course.create(DbName::SentenceData, Schema::Store::SentenceBook);
        const QString word =
            QStringLiteral("insert into TB_Word(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, Sound_Chi, "
                           "Lesson) values(:1, :2, :3, :4, :5, :6, :7)");
        // DanCi and CiYi go through the codec while YinBiao and CiXing are stored plain; the sound
        // blobs come from VoiceCourse::sound, so each item's blob can be told apart in lastPlayed.
        for (const Word &w : kWords)
            course.insert(DbName::WordData, word,
                          {codec.encode(Field::DanCi, t(w.danCi)), t(w.yinBiao),
                           w.ciXing ? QVariant(t(w.ciXing)) : QVariant(),
                           codec.encode(Field::CiYi, t(w.ciYi)), VoiceCourse::sound(t(w.danCi)),
                           VoiceCourse::sound(t(w.ciYi)), kWordLesson});
        // "uno" is alone in its lesson and has no Sound_Chi.
        course.insert(DbName::WordData, word,
                      {codec.encode(Field::DanCi, t("uno")), t("/ˈuːno/"), t("num."),
                       codec.encode(Field::CiYi, t("一")), VoiceCourse::sound(t("uno")), QVariant(),
                       kOneWordLesson});
        const QString sentence = QStringLiteral(
            "insert into TB_Sentence(JuZi, JuYi, Sound_Zv, Sound_Chi, Lesson) values(:1, :2, :3, :4, :5)");
        // The sentence table has no YinBiao column, so sentences are expected to show an empty
        // romanText.
        for (const auto &[juZi, juYi] :
             {std::pair{"Buongiorno!", "早上好！"}, std::pair{"L’ho visto ieri.", "我昨天见过他。"},
              std::pair{"Come stai?", "你好吗？"}})
            course.insert(DbName::SentenceData, sentence,
                          {codec.encode(Field::JuZi, t(juZi)), codec.encode(Field::JuYi, t(juYi)),
                           VoiceCourse::sound(t(juZi)), QVariant(), kSentenceLesson});

        // The repeater reaches the course and codec through the context, so these must be set
        // before any repeater is built.
        program.context.databases = &course.databases;
        program.context.codec = &codec;
        // Random order off keeps the shown order equal to the insertion order.
        program.settings.write(VR::RandomOrder, false);
    }

    // Builds and starts a repeater, then advances the fake clock by the load delay so the deferred
    // load runs and the first item is shown and played before the repeater is returned.
    std::unique_ptr<VoiceRepeater> startRepeater()
    {
        auto repeater = std::make_unique<VoiceRepeater>(program.context, play, recorder);
        repeater->start();
        program.clock.advance(VoiceRepeater::kLoadDelayMs);
        return repeater;
    }

    QString soundFile() const { return program.file(QStringLiteral("Temp/Sound.mp3")); }
    QByteArray lastPlayed() const { return program.readFile(QStringLiteral("Temp/Sound.mp3")); }

    TestProgram program;
    VoiceCourse course;
    FieldCodec codec;
    FakeAudioInput input;
    SoundRecorder recorder;
    WaveSoundPlay play;
    // Times the recording has been played back.
    int listened = 0;
};

TEST_F(VoiceRepeaterTest, LoadingShowsAndPlaysTheFirstItemOfEitherContent)
{
    struct Case
    {
        int defLearn;
        QString foreign;
        QString roman;
        QString chinese;
        QString position;
    };
    // DefLearn 0 loads the word lesson and 1 loads the sentence lesson; the word case expects the
    // bracketed ciXing in its Chinese text.
    const Case cases[] = {
        {0, t("casa"), t("/ˈkaːza/"), t("[n.] 房子"), t("1/7")},
        {1, t("Buongiorno!"), QString(), t("早上好！"), t("1/3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.defLearn);
        program.settings.write(VR::DefLearn, c.defLearn);
        // Set before the start so the expected "SetTempo 3 -20" in the log shows the stored tempo
        // being used.
        program.state.tempo = -20;
        // Cleared per case so indexOf finds this case's LoadFile and not the previous one's.
        play.log.clear();
        auto repeater = startRepeater();
        EXPECT_EQ(repeater->lessonLabel(), c.defLearn == 0 ? kWordLesson : kSentenceLesson);
        EXPECT_EQ(repeater->foreignText(), c.foreign);
        EXPECT_EQ(repeater->romanText(), c.roman);
        EXPECT_EQ(repeater->chineseText(), c.chinese);
        EXPECT_EQ(repeater->position(), c.position);
        EXPECT_FALSE(repeater->priorEnabled());
        EXPECT_TRUE(repeater->nextEnabled());
        // From the load on, the log must hold exactly load, volume 100, tempo and play, in that
        // order.
        EXPECT_EQ(play.log.mid(play.log.indexOf(QStringLiteral("LoadFile 3 ") + soundFile())),
                  (QStringList{QStringLiteral("LoadFile 3 ") + soundFile(), QStringLiteral("SetVolume 3 100"),
                               QStringLiteral("SetTempo 3 -20"), QStringLiteral("Play 3")}));
        EXPECT_EQ(lastPlayed(), VoiceCourse::sound(c.foreign));
        // The live spectrum must be hidden while a study sound plays.
        EXPECT_FALSE(recorder.spectrum().isShown()) << "a study sound hides the live spectrum";

        // The item list is the in-memory table, in the order shown.
        Query rows(course.databases, DbName::Memory,
                   QStringLiteral("select * from WordTextTemp order by ID"));
        ASSERT_TRUE(rows.open().ok());
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.text(c.defLearn == 0 ? QStringLiteral("DanCi") : QStringLiteral("JuZi")), c.foreign);
        EXPECT_EQ(rows.blob(QStringLiteral("Sound_Zv")), VoiceCourse::sound(c.foreign));
        // YinBiao exists only in the word version of the in-memory table.
        EXPECT_EQ(rows.columns().contains(QStringLiteral("YinBiao")), c.defLearn == 0);
    }
    EXPECT_TRUE(program.messenger.shown.isEmpty());
}

TEST_F(VoiceRepeaterTest, MovingThroughALessonSetsTheButtonsAndPlaysEachItem)
{
    auto repeater = startRepeater();
    QStringList seen{repeater->foreignText()};
    // Walks forward until next is disabled; each step must play the new item and enable prior.
    while (repeater->nextEnabled()) {
        repeater->next();
        seen << repeater->foreignText();
        EXPECT_EQ(lastPlayed(), VoiceCourse::sound(repeater->foreignText()));
        EXPECT_TRUE(repeater->priorEnabled());
    }
    QStringList expected;
    for (const Word &w : kWords)
        expected << t(w.danCi);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(repeater->position(), QStringLiteral("7/7"));
    EXPECT_EQ(repeater->chineseText(), t("[conj.] 为什么；因为"));

    // One step back from 7/7 enables both buttons; five more reach 1/7, where prior is disabled
    // again.
    repeater->prior();
    EXPECT_TRUE(repeater->priorEnabled());
    EXPECT_TRUE(repeater->nextEnabled());
    for (int i = 0; i < 5; ++i)
        repeater->prior();
    EXPECT_EQ(repeater->position(), QStringLiteral("1/7"));
    EXPECT_FALSE(repeater->priorEnabled());
    EXPECT_TRUE(repeater->nextEnabled());

    // A word without a part of speech shows its meaning alone.
    for (int i = 0; i < 3; ++i)
        repeater->next();
    // Three steps from the first item reach "ciao", whose null ciXing leaves the Chinese text
    // without a bracket.
    EXPECT_EQ(repeater->foreignText(), QStringLiteral("ciao"));
    EXPECT_EQ(repeater->chineseText(), t("你好"));
}

TEST_F(VoiceRepeaterTest, OneItemLessonButtonStates)
{
    // Storing the lesson name under the word-lesson key makes the start load kOneWordLesson.
    program.settings.writeString(QString::fromLatin1(VR::kSection), VR::WordLesson.lesson(), kOneWordLesson);
    auto repeater = startRepeater();
    ASSERT_EQ(repeater->position(), QStringLiteral("1/1"));
    EXPECT_FALSE(repeater->priorEnabled());
    // Even with a single item, next starts enabled.
    EXPECT_TRUE(repeater->nextEnabled());
    // Play count after the load, compared later to show that moving within one item replays
    // nothing.
    const int plays = int(play.log.count(QStringLiteral("Play 3")));

    // Next keeps the same item and position but swaps the button states; prior swaps them back.
    repeater->next();
    EXPECT_EQ(repeater->foreignText(), QStringLiteral("uno"));
    EXPECT_EQ(repeater->position(), QStringLiteral("1/1"));
    EXPECT_TRUE(repeater->priorEnabled());
    EXPECT_FALSE(repeater->nextEnabled());

    repeater->prior();
    EXPECT_EQ(repeater->foreignText(), QStringLiteral("uno"));
    EXPECT_FALSE(repeater->priorEnabled());
    EXPECT_TRUE(repeater->nextEnabled());
    EXPECT_EQ(play.log.count(QStringLiteral("Play 3")), plays)
        << "the item did not change, nothing is replayed";
}

TEST_F(VoiceRepeaterTest, RandomOrderYieldsEveryItemOnceDrawingOverTheWholeCount)
{
    program.settings.write(VR::RandomOrder, true);
    QStringList expected;
    for (const Word &w : kWords)
        expected << t(w.danCi);
    std::sort(expected.begin(), expected.end());

    bool someOrderDiffers = false;
    // Four fixed seeds make the run repeatable while giving the shuffle several chances to move an
    // item.
    for (quint32 seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator generator(seed);
        QList<int> bounds;
        auto repeater = std::make_unique<VoiceRepeater>(program.context, play, recorder);
        // The injected draw records every bound it is asked for and answers from the seeded
        // generator.
        repeater->setDraw([&](int bound) {
            bounds << bound;
            return int(generator.bounded(bound));
        });
        repeater->start();
        program.clock.advance(VoiceRepeater::kLoadDelayMs);
        QStringList order{repeater->foreignText()};
        while (repeater->nextEnabled()) {
            repeater->next();
            order << repeater->foreignText();
        }
        // The order counts as changed if the first or last item moved; at least one seed must
        // change it.
        someOrderDiffers =
            someOrderDiffers || order.first() != t(kWords[0].danCi) || order.last() != t(kWords[6].danCi);
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, expected);
        ASSERT_FALSE(bounds.isEmpty());
        // Every draw is over the full count of 7 rather than a shrinking remainder, with at least
        // one draw per item.
        EXPECT_TRUE(std::all_of(bounds.begin(), bounds.end(), [](int b) { return b == 7; }));
        EXPECT_GE(bounds.size(), 7);
    }
    EXPECT_TRUE(someOrderDiffers);
}

TEST_F(VoiceRepeaterTest, SwitchingToWordsStopsTheSoundTheOtherWayDoesNot)
{
    struct Case
    {
        int from;
        bool stops;
    };
    // From sentences (1), choosing words stops the player; from words (0), choosing sentences
    // leaves it playing.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.from);
        program.settings.write(VR::DefLearn, c.from);
        auto repeater = startRepeater();
        ASSERT_EQ(play.GetState(VoiceRepeater::kPlayer), SoundPlay::Playing);
        play.log.clear();
        if (c.from == 1)
            repeater->wordsChosen();
        else
            repeater->sentencesChosen();
        EXPECT_EQ(play.GetState(VoiceRepeater::kPlayer) == SoundPlay::Idle, c.stops);
        EXPECT_EQ(play.log.contains(QStringLiteral("Stop 3")), c.stops);
        // DefLearn is flipped at once and the label changes at once, but the new items arrive only
        // after the load delay.
        EXPECT_EQ(program.settings.read(VR::DefLearn), 1 - c.from);
        EXPECT_EQ(repeater->lessonLabel(), c.from == 1 ? kWordLesson : kSentenceLesson);

        program.clock.advance(VoiceRepeater::kLoadDelayMs);
        EXPECT_EQ(repeater->position(), c.from == 1 ? QStringLiteral("1/7") : QStringLiteral("1/3"));
        EXPECT_EQ(play.GetState(VoiceRepeater::kPlayer), SoundPlay::Playing);
    }
}

TEST_F(VoiceRepeaterTest, MovingDiscardsTheRecording)
{
    auto repeater = startRepeater();
    // Records half a second of a 440 Hz sine; the second click stops, and the extra millisecond
    // lets the recording finish.
    repeater->recording().RecordClicked();
    input.deliver(sineSamples(440, 44100, 2, 0.5));
    program.clock.advance(500);
    repeater->recording().RecordClicked();
    program.clock.advance(1);
    ASSERT_TRUE(recorder.hasRecording());
    repeater->recording().ListenClicked();
    EXPECT_EQ(listened, 1);

    // Moving to another item must drop the recording, so a later listen plays nothing.
    repeater->next();
    EXPECT_FALSE(recorder.hasRecording());
    repeater->recording().ListenClicked();
    EXPECT_EQ(listened, 1);
}

TEST_F(VoiceRepeaterTest, ChangesDuringTheStartAreNotWrittenBack)
{
    program.settings.write(VR::DefLearn, 1);
    program.state.tempo = 10;
    auto repeater = std::make_unique<VoiceRepeater>(program.context, play, recorder);
    // The frame sets its controls from what the start shows; that must not count as the learner's.
    QObject::connect(repeater.get(), &VoiceRepeater::settingsChanged, [&] {
        repeater->wordsChosen();
        repeater->randomOrderClicked(true);
        repeater->speedChanged(-50);
    });
    repeater->start();
    EXPECT_EQ(program.settings.read(VR::DefLearn), 1);
    EXPECT_FALSE(program.settings.read(VR::RandomOrder));
    EXPECT_EQ(program.state.tempo, 10);
    EXPECT_FALSE(program.settings.hasKey(QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A")));
}

TEST_F(VoiceRepeaterTest, SpeedAppliesToTheNextPlayAndIsWritten)
{
    auto repeater = startRepeater();
    // A speed change sets the tempo and the stored speed key at once, and the next speak uses it.
    repeater->speedChanged(30);
    EXPECT_EQ(program.state.tempo, 30);
    EXPECT_EQ(program.settings.read(Keys::SystemSet::ZvTTSSpeed_A), 30);
    play.log.clear();
    repeater->speak();
    EXPECT_TRUE(play.log.contains(QStringLiteral("SetTempo 3 30")));
}

TEST_F(VoiceRepeaterTest, ALessonChosenInTheMenuIsStoredAndLoaded)
{
    auto repeater = startRepeater();
    LessonSelection selection;
    // Clicks down three menu levels; only the last click, on a lesson, returns true.
    selection.click(1, 0, t("基础词汇"));
    selection.click(2, 3, t("小组"));
    ASSERT_TRUE(selection.click(3, 2, kOneWordLesson));
    play.log.clear();
    // Applying a lesson first stops and closes the player, then stores the lesson name, unit name
    // and lesson index (2, from the third click).
    repeater->applyLesson(BookKind::Word, selection);
    EXPECT_EQ(play.log.mid(0, 2), (QStringList{QStringLiteral("Stop 3"), QStringLiteral("Close 3")}));
    EXPECT_EQ(repeater->lessonLabel(), kOneWordLesson);
    EXPECT_EQ(program.settings.readString(QString::fromLatin1(VR::kSection), VR::WordLesson.lesson(), {}),
              kOneWordLesson);
    EXPECT_EQ(program.settings.readString(QString::fromLatin1(VR::kSection), VR::WordLesson.unit(), {}),
              t("小组"));
    EXPECT_EQ(program.settings.readInteger(QString::fromLatin1(VR::kSection), VR::WordLesson.lessonIdx(), -1),
              2);
    // As with start, the chosen lesson loads only after the delay.
    program.clock.advance(VoiceRepeater::kLoadDelayMs);
    EXPECT_EQ(repeater->position(), QStringLiteral("1/1"));
    EXPECT_EQ(repeater->foreignText(), QStringLiteral("uno"));
}

TEST_F(VoiceRepeaterTest, AnEmptyLessonShowsNothingAndPlaysNothing)
{
    // A lesson name with no rows makes the load find nothing.
    program.settings.writeString(QString::fromLatin1(VR::kSection), VR::WordLesson.lesson(), t("没有这一课"));
    auto repeater = startRepeater();
    EXPECT_EQ(repeater->position(), QStringLiteral("0/0"));
    EXPECT_TRUE(repeater->foreignText().isEmpty());
    // With no items, speak and next must play nothing and show no message.
    repeater->speak();
    repeater->next();
    EXPECT_TRUE(play.log.filter(QStringLiteral("Play")).isEmpty());
    EXPECT_TRUE(program.messenger.shown.isEmpty());
}

TEST_F(VoiceRepeaterTest, TheLessonHintComesOnceWhenHintsAreLeft)
{
    // With one hint left the hint signal fires once; with none it never fires.
    for (int hints : {1, 0}) {
        SCOPED_TRACE(hints);
        program.state.lessonHintCount = hints;
        auto repeater = std::make_unique<VoiceRepeater>(program.context, play, recorder);
        QSignalSpy hint(repeater.get(), &VoiceRepeater::lessonHint);
        repeater->start();
        // Nothing fires before kHintDelayMs; the further 10 seconds check that it still fires only
        // once.
        program.clock.advance(VoiceRepeater::kHintDelayMs - 1);
        EXPECT_EQ(hint.size(), 0);
        program.clock.advance(10'000);
        EXPECT_EQ(hint.size(), hints);
    }
}

} // namespace
