/*
 * Tests the sentence reading screen in browse, auto-play and input practice modes, and its links
 * to the review log. Each test gets a fresh program, a sentence database created with the sentence
 * book schema, and a timed fake player on the program's manual clock; the "Sentence" settings
 * choose lesson S1 in fixed order. open() inserts the three test sentences, starts the screen and
 * advances the clock so the deferred load runs, then can switch to another mode button. run()
 * steps time one millisecond at a time, ends player 3's sounds after a fixed length and returns
 * what that player played, with offsets, so auto-play timings are compared exactly.
 * SentenceReviewTest adds a user database and a ReviewStore on a manual wall clock, so judged
 * input answers can be read back from the log.
 */
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "review/reviewstore.h"
#include "review/todayreview.h"
#include "review/walltime.h"
#include "settings/inifile.h"
#include "study/sentencereading.h"
#include "studyfakes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// juZi holds the foreign sentence and juYi its translation, as the browse view checks show.
struct TestSentence
{
    QString juZi;
    QString juYi;
};

// The first sentence ends with a question mark that a wrong-answer test leaves out; the third uses
// a typographic apostrophe, to check that a typed keyboard apostrophe matches it.
const QList<TestSentence> kSentences{
    {QStringLiteral("Ciao, come stai?"), QStringLiteral("你好，你好吗？")},
    {QStringLiteral("Buongiorno!"), QStringLiteral("早上好！")},
    {QStringLiteral("L’ho visto 2 volte!"), QStringLiteral("我见过他两次！")},
};

// A sentence reading screen on a test sentence book ("Sentence_Data"), with the fake player
// and the manual clock. Sentence n has the recordings "zv:sn" and "zh:sn".
class SentenceReadingTest : public ::testing::Test
{
protected:
    using Timeline = QList<std::pair<qint64, QByteArray>>;

    // Binds the sentence database to a file in the program folder, created on first use, and gives
    // it the sentence book schema before any screen opens it.
    SentenceReadingTest()
        : book(program)
        , sound(program.clock)
    {
        book.databases.bind(DbName::SentenceData, program.folder() + QStringLiteral("data/j_TEST.dat"),
                            QByteArrayLiteral("test-password"), Databases::Open::CreateIfMissing);
        Schema::create(book.databases, DbName::SentenceData, Schema::Store::SentenceBook);
        program.context.soundPlay = &sound;
        program.state.moduleKind = 7;
        set("LessonName", QStringLiteral("S1"));
        set("RandomOrder", 0);
    }

    // Rows are tagged s1, s2, … by their place in this call and stored with the codec the book
    // uses; each row's two recording fields are "zv:" and "zh:" plus the tag, so played sounds can
    // be matched to sentences.
    void addSentences(const QList<TestSentence> &sentences)
    {
        int n = 0;
        for (const TestSentence &s : sentences) {
            const QByteArray tag = "s" + QByteArray::number(++n);
            Query insert(book.databases, DbName::SentenceData,
                         QStringLiteral("insert into TB_Sentence values(:z, :y, :sz, :sc, :l)"));
            insert.bind(QStringLiteral(":z"), book.codec.encode(Field::JuZi, s.juZi))
                .bind(QStringLiteral(":y"), book.codec.encode(Field::JuYi, s.juYi))
                .bind(QStringLiteral(":sz"), QByteArray("zv:" + tag))
                .bind(QStringLiteral(":sc"), QByteArray("zh:" + tag))
                .bind(QStringLiteral(":l"), QStringLiteral("S1"));
            insert.exec();
        }
    }

    // All three helpers work under the "Sentence" group; read returns -999 for a missing key, so
    // an unwritten key cannot pass for a stored one.
    void set(const char *key, int value)
    {
        program.settings.writeInteger(QStringLiteral("Sentence"), QString::fromLatin1(key), value);
    }
    void set(const char *key, const QString &value)
    {
        program.settings.writeString(QStringLiteral("Sentence"), QString::fromLatin1(key), value);
    }
    int read(const char *key) const
    {
        return program.settings.readInteger(QStringLiteral("Sentence"), QString::fromLatin1(key), -999);
    }

    // Each call inserts the sentences again; the 200 ms waits let the deferred lesson load, and a
    // mode switch's reload, complete.
    std::unique_ptr<SentenceReading> open(int button = 1)
    {
        addSentences(kSentences);
        auto screen = std::make_unique<SentenceReading>(program.context);
        screen->start();
        program.clock.advance(200);
        if (button != 1) {
            screen->pressMode(button);
            program.clock.advance(200);
        }
        return screen;
    }

    // Gives the current working-set record's danCi text, or an empty string when there is no
    // current record or the field has no value.
    static QString sentenceOf(SentenceReading &screen)
    {
        const WordRecord *r = screen.workingSet().current();
        return r ? r->danCi.value_or(QString()) : QString();
    }

    // Runs the clock for `ms` in 1 ms steps; every sound of player 3 ends `soundMs` after it
    // started. What player 3 played meanwhile, at times since the call.
    Timeline run(qint64 ms, int soundMs = 500)
    {
        // Plays that happened before this call are left out of the returned timeline.
        const qsizetype from = sound.played.size();
        const qint64 t0 = program.clock.nowMs();
        for (qint64 i = 0; i < ms; ++i) {
            program.clock.advance(1);
            if (sound.playing[3] && program.clock.nowMs() - sound.startedAt[3] >= soundMs)
                sound.finish(3);
            sound.deliverPending();
        }
        Timeline timeline;
        for (qsizetype i = from; i < sound.played.size(); ++i)
            if (sound.played[i].player == 3)
                timeline.append({sound.played[i].at - t0, sound.played[i].sound});
        return timeline;
    }

    TestProgram program;
    TestWordBook book;
    TimedSoundPlay sound;
};

// ---------------------------------------------------------------------------------------
// Browse

TEST_F(SentenceReadingTest, BrowseShowsTheSentenceItsTranslationAndThePosition)
{
    auto screen = open();
    const SentenceReading::View &v = screen->view();
    EXPECT_EQ(v.positionLabel, QStringLiteral("朗读句子"));
    EXPECT_EQ(v.lessonLabel, QStringLiteral("S1"));
    EXPECT_EQ(v.sentence, QStringLiteral("Ciao, come stai?"));
    EXPECT_EQ(v.translation, QStringLiteral("你好，你好吗？"));
    EXPECT_EQ(v.position, QStringLiteral("1/3"));
    EXPECT_FALSE(v.previousEnabled);
    EXPECT_TRUE(v.nextEnabled);
    EXPECT_FALSE(v.stopEnabled);
    EXPECT_TRUE(v.speakChineseEnabled) << "browse plays the translation when asked";
    EXPECT_EQ(screen->gridModel()->rowCount(), 3);
    EXPECT_EQ(screen->gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("句子"));

    screen->pressNext();
    screen->pressNext();
    EXPECT_EQ(v.sentence, QStringLiteral("L’ho visto 2 volte!"));
    EXPECT_EQ(v.position, QStringLiteral("3/3"));
    EXPECT_TRUE(v.previousEnabled);
    EXPECT_FALSE(v.nextEnabled);
    // A move speaks the sentence 500 ms later, muted as the box says.
    set("Mute", 0);
    // A move speaks the new sentence after 500 ms, so the 499 ms and 500 ms checks pin that delay;
    // with mute off it plays at volume 100.
    screen->setMute(false);
    program.clock.advance(499);
    EXPECT_TRUE(sound.played.isEmpty());
    program.clock.advance(1);
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_EQ(sound.played[0].sound, QByteArray("zv:s3"));
    EXPECT_EQ(sound.played[0].volume, 100);
}

TEST_F(SentenceReadingTest, AutoPlayPlaysTheForeignCountThenTheChineseAndStopsAtTheEndWithoutLooping)
{
    set("ZvSpeakCiShu", 3);
    set("ChiSpeakCiShu", 1);
    set("JGTime", 1);
    set("LoopSpeak", 0);
    auto screen = open();
    screen->pressNext();
    screen->pressPlay();
    EXPECT_TRUE(program.state.autoSpeak);
    EXPECT_FALSE(screen->view().settingsEnabled);
    EXPECT_FALSE(screen->view().previousEnabled);
    // With 500 ms sounds, each later sound starts 1000 ms after the one before ends: zv:s2 at 1
    // ends at 501, so the next starts at 1501. The step to the next sentence takes one more
    // millisecond: zh:s2 ends at 5001 and zv:s3 starts at 6002.
    const Timeline timeline = run(10000);
    const Timeline expected{{1, "zv:s2"},    {1501, "zv:s2"}, {3001, "zv:s2"}, {4501, "zh:s2"},
                            {6002, "zv:s3"}, {7502, "zv:s3"}, {9002, "zv:s3"}};
    EXPECT_EQ(timeline, expected);
    // Sentence 3's last foreign sound ends at 9502, so its Chinese recording falls in this extra
    // run; the cycle then stops rather than going back to the first sentence.
    run(3000);
    EXPECT_FALSE(program.state.autoSpeak) << "the last sentence ends the cycle";
    EXPECT_EQ(screen->view().playCaption, QStringLiteral("播 放"));
    EXPECT_TRUE(screen->view().playEnabled);
    EXPECT_TRUE(screen->view().settingsEnabled);
}

// Pressing "播 放" while a sentence is spoken stops it at once, and the end that stop
// brings does not advance the new cycle, whenever it is delivered.
class PlayWhilePlaying : public SentenceReadingTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(PlayWhilePlaying, StopsTheSoundWithoutTheCycleSkippingAStep)
{
    // True delivers the end notification of the stopped sound before the cycle's first sound;
    // false delivers it after that sound has started. Both must give the same timeline.
    const bool deliverBeforeFirstSound = GetParam();
    set("ZvSpeakCiShu", 2);
    set("ChiSpeakCiShu", 1);
    set("JGTime", 1);
    auto screen = open();
    set("Mute", 0);
    screen->setMute(false);
    screen->pressNext();
    // The move made by pressNext is spoken 500 ms later, so a sound is playing when play is
    // pressed.
    program.clock.advance(500);
    ASSERT_TRUE(sound.playing[3]) << "sentence 2 is being spoken";

    const qsizetype from = sound.played.size();
    const qint64 pressedAt = program.clock.nowMs();
    screen->pressPlay();
    EXPECT_FALSE(sound.playing[3]) << "stopped by the press";
    if (deliverBeforeFirstSound) {
        sound.deliverPending();
        run(6000);
    } else {
        program.clock.advance(1);
        ASSERT_TRUE(sound.playing[3]) << "the cycle's first sound";
        sound.deliverPending();
        // 5999 plus the extra millisecond above gives both branches 6000 ms after the press.
        run(5999);
    }
    Timeline timeline;
    for (qsizetype i = from; i < sound.played.size(); ++i)
        timeline.append({sound.played[i].at - pressedAt, sound.played[i].sound});
    // Offsets count from the press; the two foreign plays of sentence 2 are 1500 ms apart, so the
    // stopped sound's end skips no step of the new cycle.
    const Timeline expected{{1, "zv:s2"}, {1501, "zv:s2"}, {3001, "zh:s2"}, {4502, "zv:s3"}};
    EXPECT_EQ(timeline, expected);
}

INSTANTIATE_TEST_SUITE_P(Delivery, PlayWhilePlaying, ::testing::Bool(), [](const auto &info) {
    return info.param ? "EndBeforeFirstSound" : "EndAfterFirstSound";
});

TEST_F(SentenceReadingTest, ChoosingALessonStopsPlaybackStoresItAndLoadsIt)
{
    auto screen = open();
    screen->pressPlay();
    ASSERT_TRUE(program.state.autoSpeak);
    // The three clicks choose levels 1 to 3 of the lesson menu; the level-2 name is stored as
    // UnitName.
    LessonSelection selection;
    selection.click(1, 0, QStringLiteral("常用口语300句"));
    selection.click(2, 0, QStringLiteral("常用口语300句上"));
    selection.click(3, 0, QStringLiteral("S1"));
    screen->applyLesson(selection);
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_EQ(program.settings.readString(QStringLiteral("Sentence"), QStringLiteral("UnitName"), {}),
              QStringLiteral("常用口语300句上"));
    // The chosen lesson loads after a deferred step, so the position is checked after 200 ms.
    program.clock.advance(200);
    EXPECT_EQ(screen->view().position, QStringLiteral("1/3"));
}

// ---------------------------------------------------------------------------------------
// Input practice

TEST_F(SentenceReadingTest, InputPracticeShowsChineseAndMuteOffWithoutWritingAndBrowseGivesThemBack)
{
    set("SpeakChinese", 1);
    set("Mute", 1);
    // Button 2 opens input practice; the stored "SpeakChinese" and "Mute" values stay 1 while the
    // view shows both off and disables them.
    auto screen = open(2);
    const SentenceReading::View &v = screen->view();
    EXPECT_FALSE(v.speakChinese);
    EXPECT_FALSE(v.mute);
    EXPECT_EQ(read("SpeakChinese"), 1) << "the learner's choices are not overwritten";
    EXPECT_EQ(read("Mute"), 1);
    EXPECT_FALSE(v.speakChineseEnabled);
    EXPECT_FALSE(v.muteEnabled);
    EXPECT_TRUE(v.countsEnabled);
    EXPECT_EQ(v.modePictures, (QList<int>{0, 1}));
    EXPECT_EQ(screen->input().view().total, QStringLiteral("总共:3"));
    EXPECT_EQ(screen->input().view().done, QStringLiteral("完成:0"));
    // The first sentence is spoken 100 ms after the load, audibly.
    EXPECT_EQ(sound.soundsOn(3).size(), 0);
    // The first sentence is spoken 100 ms after the load, and it is heard, not muted.
    program.clock.advance(100);
    EXPECT_EQ(sound.soundsOn(3), QList<QByteArray>{"zv:s1"});

    // Going back to browse restores the stored choices and enables their controls again.
    screen->pressMode(1);
    program.clock.advance(200);
    EXPECT_TRUE(v.speakChinese);
    EXPECT_TRUE(v.speakChineseEnabled);
    EXPECT_TRUE(v.mute);
    EXPECT_TRUE(v.muteEnabled);
}

struct VariantCase
{
    int variant;
    QString sentence;
    bool showSentence;
    bool showTranslation;
};

class InputVariants : public SentenceReadingTest, public ::testing::WithParamInterface<VariantCase>
{};

TEST_P(InputVariants, ShowMaskOrHideTheTexts)
{
    auto screen = open(2);
    screen->input().chooseVariant(GetParam().variant);
    const SentenceInputMode::View &in = screen->input().view();
    EXPECT_EQ(in.sentence, GetParam().sentence);
    EXPECT_EQ(in.translation, QStringLiteral("你好，你好吗？"));
    EXPECT_EQ(in.showSentence, GetParam().showSentence);
    EXPECT_EQ(in.showTranslation, GetParam().showTranslation);
    // The chosen variant is written to settings under "TXie_Learn_Mode".
    EXPECT_EQ(read("TXie_Learn_Mode"), GetParam().variant);
    // A wrong answer shows both texts, the sentence whole: the masked one teaches nothing.
    screen->input().setInput(QStringLiteral("x"));
    screen->input().enterAnswer();
    EXPECT_EQ(in.result, StudyMode::Cross);
    EXPECT_TRUE(in.showSentence && in.showTranslation);
    EXPECT_EQ(in.sentence, QStringLiteral("Ciao, come stai?"));
}

// Variant 2 masks letters with '*' and keeps spaces and punctuation; variant 3 hides both texts.
INSTANTIATE_TEST_SUITE_P(Variants, InputVariants,
                         ::testing::Values(VariantCase{1, QStringLiteral("Ciao, come stai?"), true, true},
                                           VariantCase{2, QStringLiteral("****, **** ****?"), true, true},
                                           VariantCase{3, QStringLiteral("Ciao, come stai?"), false, false}));

// Sentence reading with the learner's review log.
class SentenceReviewTest : public SentenceReadingTest
{
protected:
    // An ASSERT here stops the test before its body runs if the user database cannot be created.
    void SetUp() override
    {
        book.databases.bind(DbName::UserData, program.folder() + QStringLiteral("data/u_Data.dat"),
                            QByteArrayLiteral("test-password"), Databases::Open::CreateIfMissing);
        ASSERT_TRUE(Schema::create(book.databases, DbName::UserData, Schema::Store::User).ok());
        store = std::make_unique<ReviewStore>(book.databases, wall, DbName::UserData);
        program.context.reviews = store.get();
    }
    // Clears the context's pointer before the store member is destroyed, because the program lives
    // in the base fixture and outlives the store.
    void TearDown() override { program.context.reviews = nullptr; }

    ManualWallTime wall{QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toSecsSinceEpoch()};
    std::unique_ptr<ReviewStore> store;
};

// The input practice's judged answers go to the review log under the sentence book's file,
// graded by right or wrong and the typing time for the sentence's length ("听写练习": nothing
// of the sentence on show).
TEST_F(SentenceReviewTest, InputPracticeAnswersAreLoggedForReview)
{
    set("TXie_Learn_Mode", 3);
    auto screen = open(2);
    // Answer times count from when each sentence is asked: 5 s for the first; then a 3500 ms
    // wrong-answer delay and 2 s for the second; then a 1500 ms right-answer delay and 30 s for
    // the third.
    program.clock.advance(5000);
    screen->input().setInput(QStringLiteral("Ciao come stai"));
    screen->input().enterAnswer(); // wrong
    program.clock.advance(3500);
    program.clock.advance(2000);
    screen->input().setInput(QStringLiteral("Buongiorno!"));
    // "Buongiorno!" has 11 characters, so the easy limit is 1.5 + 0.25 × 11 = 4.25 s, and 2 s is
    // within it.
    screen->input().enterAnswer(); // right in 2 s: within 1.5 s + 0.25 s a character → easy
    program.clock.advance(1500);
    program.clock.advance(30000);
    screen->input().setInput(QStringLiteral("L'ho visto 2 volte!"));
    // The stored sentence has 19 characters, so the hard limit is 6 + 0.8 × 19 = 21.2 s, and 30 s
    // is slower; the log key uses the stored text with its typographic apostrophe, not the typed
    // one.
    screen->input().enterAnswer(); // right after 30 s: slower than 6 s + 0.8 s a character → hard

    const auto log = store->log();
    ASSERT_EQ(log.size(), 3);
    const struct
    {
        QString sentence;
        Fsrs::Grade grade;
    } expected[] = {{QStringLiteral("Ciao, come stai?"), Fsrs::Grade::Again},
                    {QStringLiteral("Buongiorno!"), Fsrs::Grade::Easy},
                    {QStringLiteral("L’ho visto 2 volte!"), Fsrs::Grade::Hard}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].key, ReviewItemKey::of(QStringLiteral("j_TEST.dat"), expected[i].sentence)) << i;
        EXPECT_EQ(log[i].mode, ReviewMode::SentenceInput);
        EXPECT_EQ(log[i].grade, expected[i].grade) << i;
    }
}

// "对照练习" shows the sentence while it is typed: a right answer there is copied, and counts
// as hard however quick; the masked and the hidden sentence are recalled.
TEST_F(SentenceReviewTest, ASentenceTypedWhileItIsOnShowCountsAsHard)
{
    // Each variant's answer is typed after one second, so only the variant decides between hard
    // and easy.
    const std::pair<int, Fsrs::Grade> cases[] = {
        {1, Fsrs::Grade::Hard}, {2, Fsrs::Grade::Easy}, {3, Fsrs::Grade::Easy}};
    auto screen = open(2);
    for (const auto &[variant, grade] : cases) {
        screen->input().chooseVariant(variant);
        program.clock.advance(1000);
        // Types the current sentence exactly, so every answer in the loop is right.
        screen->input().setInput(screen->workingSet().current()->danCi.value());
        screen->input().enterAnswer();
        ASSERT_FALSE(store->log().isEmpty());
        EXPECT_EQ(store->log().last().grade, grade) << "variant " << variant;
        program.clock.advance(1500); // the right sentence leaves; the next one is asked
    }
}

// A sentence answered wrong comes back in the sentence menu's "今日复习", and an answer there
// goes to the sentence's own book, not to the session's file.
TEST_F(SentenceReviewTest, TodaysReviewBringsBackADueSentenceUnderItsOwnBook)
{
    set("TXie_Learn_Mode", 3);
    {
        // The screen is released and destroyed inside this scope before the review session is
        // built from the log.
        auto screen = open(2);
        program.clock.advance(3000);
        screen->input().setInput(QStringLiteral("Ciao"));
        screen->input().enterAnswer(); // wrong: due again today
        program.clock.advance(4000);
        screen->release();
    }
    ASSERT_EQ(store->log().size(), 1);

    const QString session =
        program.folder() + QStringLiteral("Temp/") + CourseCatalogue::todayReviewFileName(BookKind::Sentence);
    TodayReview today(*store, book.databases, &book.codec, QByteArrayLiteral("test-password"),
                      BookKind::Sentence);
    today.setBooks({{QStringLiteral("j_TEST.dat"), program.folder() + QStringLiteral("data/j_TEST.dat")}});
    // An hour later, the sentence answered wrong is due, and build puts it into the session file.
    wall.advance(3600);
    TodayReview::Summary summary;
    ASSERT_TRUE(today.build(session, &summary).ok());
    EXPECT_EQ(summary.due, 1);
    // The sentence database is rebound to the session file, and the lesson name is set to the
    // today-review name, so the next screen reads the review.
    book.databases.bind(DbName::SentenceData, session, QByteArrayLiteral("test-password"));
    set("LessonName", CourseCatalogue::todayReviewName());

    // A review: the screen opens on input practice.
    auto screen = std::make_unique<SentenceReading>(program.context);
    screen->start();
    program.clock.advance(200);
    EXPECT_EQ(screen->view().page, SentenceReading::Input);
    ASSERT_EQ(screen->workingSet().rowCount(), 1);
    EXPECT_EQ(sentenceOf(*screen), QStringLiteral("Ciao, come stai?"));
    // A right answer after 7 s grades Good; its key still names j_TEST.dat, not the session file.
    program.clock.advance(7000);
    screen->input().setInput(QStringLiteral("Ciao, come stai?"));
    screen->input().enterAnswer();
    ASSERT_EQ(store->log().size(), 2);
    EXPECT_EQ(store->log().last().key,
              ReviewItemKey::of(QStringLiteral("j_TEST.dat"), QStringLiteral("Ciao, come stai?")));
    EXPECT_EQ(store->log().last().grade, Fsrs::Grade::Good);

    // Chosen from the lesson menu while browsing, it opens input practice too.
    screen->pressMode(1);
    program.clock.advance(200);
    LessonSelection selection;
    // Choosing the today-review name at all three levels opens input practice, even from browse.
    selection.Scene_Menu_Str01 = selection.Scene_Menu_Str02 = selection.Scene_Menu_Str03 =
        CourseCatalogue::todayReviewName();
    screen->applyLesson(selection);
    program.clock.advance(200);
    EXPECT_EQ(screen->view().page, SentenceReading::Input);
}

TEST_F(SentenceReadingTest, InputPracticeRemovesARightSentenceAndRequeuesAWrongOne)
{
    // With ok.wav in place, a right answer plays that file on player 2.
    program.writeFile(QStringLiteral("ok.wav"), "RIFF-ok");
    auto screen = open(2);
    const SentenceInputMode::View &in = screen->input().view();

    // A blank answer is ignored: no result, and the timer that moves to the next sentence is not
    // started.
    screen->input().setInput(QStringLiteral("   "));
    screen->input().enterAnswer();
    EXPECT_EQ(in.result, StudyMode::NoResult) << "an empty answer does nothing here";
    EXPECT_FALSE(screen->input().TXie_Timer().isActive());

    screen->input().setInput(QStringLiteral("Ciao, come stai"));
    screen->input().enterAnswer();
    EXPECT_EQ(in.result, StudyMode::Cross) << "the final mark is missing";
    // After a wrong answer the next sentence comes at 3500 ms; the row count stays 3 because the
    // wrong sentence is queued again.
    program.clock.advance(3499);
    EXPECT_EQ(sentenceOf(*screen), QStringLiteral("Ciao, come stai?"));
    program.clock.advance(1);
    EXPECT_EQ(sentenceOf(*screen), QStringLiteral("Buongiorno!"));
    EXPECT_EQ(screen->workingSet().rowCount(), 3);
    EXPECT_EQ(in.result, StudyMode::NoResult);

    // Leading and trailing spaces are ignored; 1500 ms after a right answer its row leaves the set
    // and the done count rises.
    screen->input().setInput(QStringLiteral(" Buongiorno! "));
    screen->input().enterAnswer();
    EXPECT_EQ(in.result, StudyMode::Tick);
    EXPECT_EQ(sound.soundsOn(2), QList<QByteArray>{"RIFF-ok"});
    program.clock.advance(1500);
    EXPECT_EQ(screen->workingSet().rowCount(), 2);
    EXPECT_EQ(in.done, QStringLiteral("完成:1"));
    EXPECT_EQ(sentenceOf(*screen), QStringLiteral("L’ho visto 2 volte!"));

    // The keyboard apostrophe stands for the typographic one.
    screen->input().setInput(QStringLiteral("L'ho visto 2 volte!"));
    screen->input().enterAnswer();
    EXPECT_EQ(in.result, StudyMode::Tick);
    program.clock.advance(1500);

    QStringList boxes;
    // The confirm box returns false (cancel), so the finished lesson is loaded again and the done
    // count returns to 0.
    program.messenger.confirmBox = [&](const QString &title, const QString &text) {
        boxes << title + u'|' + text;
        return false;
    };
    screen->input().setInput(QStringLiteral("Ciao, come stai?"));
    screen->input().enterAnswer();
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("提示|S1\n在输入练习中已经学习完，点击“确定”选择新的课程进行学习，"
                                         "点击“取消”则重新开始输入练习。")});
    EXPECT_EQ(in.done, QStringLiteral("完成:3"));
    program.clock.advance(200);
    EXPECT_EQ(screen->workingSet().rowCount(), 3) << "Cancel loads the lesson again";
    EXPECT_EQ(in.done, QStringLiteral("完成:0"));
}

// A blank row of an imported sheet is a sentence with nothing to type: Enter passes it, or the
// lesson could never be finished.
TEST_F(SentenceReadingTest, ASentenceWithNothingToTypeIsPassedByEnter)
{
    // The blank row is first, so the first sentence asked has an empty text.
    addSentences({{QString(), QStringLiteral("空行")}, kSentences[1]});
    SentenceReading screen(program.context);
    screen.start();
    program.clock.advance(200);
    screen.pressMode(2);
    program.clock.advance(200);
    const SentenceInputMode::View &in = screen.input().view();
    ASSERT_EQ(sentenceOf(screen), QString());

    // Whitespace counts as a right answer for an empty sentence, and the lesson moves on after the
    // usual 1500 ms.
    screen.input().setInput(QStringLiteral("  "));
    screen.input().enterAnswer();
    EXPECT_EQ(in.result, StudyMode::Tick);
    program.clock.advance(1500);
    EXPECT_EQ(in.done, QStringLiteral("完成:1"));
    EXPECT_EQ(sentenceOf(screen), QStringLiteral("Buongiorno!"));
}

TEST_F(SentenceReadingTest, TheFullScreenHookTakesTheFocusAndSilencesTheHint)
{
    // A hint would normally be shown; with the presenter showing, no hint is emitted and the focus
    // request names the presenter.
    program.state.lessonHintCount = 1;
    addSentences(kSentences);
    SentenceReading screen(program.context);
    QSignalSpy hint(&screen, &SentenceReading::lessonHintRequested);
    QSignalSpy focus(&screen, &SentenceReading::focusRequested);
    QSignalSpy full(&screen, &SentenceReading::fullScreenRequested);
    screen.start();
    screen.setPresenterShowing(true);
    program.clock.advance(2000);
    EXPECT_EQ(hint.count(), 0);
    ASSERT_FALSE(focus.isEmpty());
    EXPECT_EQ(focus.last().at(0).value<SentenceReading::Focus>(), SentenceReading::Focus::Presenter);
    screen.pressFullScreen();
    EXPECT_EQ(full.count(), 1);
}

} // namespace
