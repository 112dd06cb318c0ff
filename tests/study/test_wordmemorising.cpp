/*
 * Drives the word-memorising screen through its four mode buttons on lessons built in a test word
 * book: browse (1), follow reading (2), word by word (3) and spelling (4). It uses a test clock, a
 * sound recorder and a recording messenger. Each test reads the screen's view structs, which stay
 * live and change as buttons are pressed or the clock advances, and checks the study settings the
 * screen reads and writes. Timed behaviour, such as the 15-second countdown, the answer display
 * delays and the delayed lesson load, is stepped with program.clock. Later sections cover the
 * follow-reading keys and neighbours, choosing a lesson from the menu, and random order.
 */
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "settings/inifile.h"
#include "wordmemorisingfixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Word-by-word prompt, followed by the seconds left in the countdown, from 15 down to 0.
const QString kCountdown = QStringLiteral(" 您是否记得这个单词？判断时间(秒)：");
// Prompt shown once a word is revealed and only Next is offered.
const QString kReadAloud = QStringLiteral(" 请大声朗读三遍，并认真记忆！");

// The OK/Cancel box of a finished test mode: records what it was asked and answers.
struct OkCancel
{
    QStringList texts;
    QStringList countersShown; // "完成:" of both test pages while the box shows
    // What the box returns: true for OK.
    bool answer = true;

    // Replaces the messenger's confirmBox handler; the lambda holds this box and the screen by
    // reference, so both must outlive any press that can finish a mode.
    void attach(RecordingMessenger &messenger, WordMemorising &screen)
    {
        messenger.confirmBox = [this, &screen](const QString &title, const QString &text) {
            texts << title + u'|' + text;
            // Both counters are taken while the box is up, before the answer makes the screen
            // reload.
            countersShown << screen.wordByWord().view().done + u' ' + screen.spelling().view().done;
            return answer;
        };
    }
};

class WordMemorisingTest : public WordMemorisingFixture
{
protected:
    // Adds lesson L1 with words w1 … wN, opens the screen and presses the given mode button.
    std::unique_ptr<WordMemorising> openIn(int button, int words)
    {
        book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(words));
        auto screen = open();
        enter(*screen, button);
        return screen;
    }
};

// ---------------------------------------------------------------------------------------
// Browse

TEST_F(WordMemorisingTest, BrowseShowsTheMeaningWithItsPartOfSpeechFromTheFirstWordOn)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    auto screen = open();
    // v refers to the live view, so later presses are checked through the same variable.
    const WordMemorising::View &v = screen->view();
    EXPECT_EQ(v.positionLabel, QStringLiteral("浏览记忆"));
    EXPECT_EQ(v.word, QStringLiteral("w1"));
    EXPECT_EQ(v.meaning, QStringLiteral("[n.] 词1")) << "the first word is shown as every later one";
    EXPECT_EQ(v.position, QStringLiteral("1/3"));
    EXPECT_FALSE(v.previousEnabled);
    EXPECT_TRUE(v.nextEnabled);
    EXPECT_TRUE(v.gridBound);

    screen->pressNext();
    EXPECT_EQ(v.meaning, QStringLiteral("[n.] 词2"));
    EXPECT_EQ(v.position, QStringLiteral("2/3"));
    EXPECT_TRUE(v.previousEnabled);
    screen->pressNext();
    // At the last of the three words, Next is disabled.
    EXPECT_FALSE(v.nextEnabled);
    screen->pressPrevious();
    screen->pressPrevious();
    EXPECT_EQ(v.word, QStringLiteral("w1"));
    EXPECT_EQ(v.meaning, QStringLiteral("[n.] 词1"));
    EXPECT_FALSE(v.previousEnabled);
}

TEST_F(WordMemorisingTest, BrowseShowsNoTextAsNoneAndAnEmptyLessonAsNothing)
{
    // The first word has neither a word nor a meaning (nullopt); the second is an ordinary
    // numbered word.
    book.addLesson(QStringLiteral("L1"),
                   {{std::nullopt, {}, {}, std::nullopt, {}, {}}, TestWordBook::numbered(1)[0]});
    auto screen = open();
    EXPECT_EQ(screen->view().word, QStringLiteral("无"));
    EXPECT_EQ(screen->view().meaning, QStringLiteral("无"));

    set("LessonName", QStringLiteral("没有这一课"));
    // A lesson name found nowhere gives an empty working set: blank texts and position 0/0.
    auto empty = open();
    EXPECT_TRUE(empty->view().word.isEmpty());
    EXPECT_TRUE(empty->view().meaning.isEmpty());
    EXPECT_EQ(empty->view().position, QStringLiteral("0/0"));
    empty->pressPlay();
    EXPECT_FALSE(program.state.autoSpeak) << "nothing to play";
}

// ---------------------------------------------------------------------------------------
// Modes and the study settings they leave behind

class TestModeEntry : public WordMemorisingTest, public ::testing::WithParamInterface<int>
{};

TEST_P(TestModeEntry, ShowsOneOneOneWithoutWritingAndBrowseRestoresTheLearnersChoices)
{
    set("ZvSpeakCiShu", 3);
    set("ChiSpeakCiShu", 2);
    set("JGTime", 5);
    set("SpeakChinese", 1);
    set("Mute", 1);
    // The learner's own counts 3 and 2, interval 5, Chinese on and mute were stored first; any
    // test mode shows 1, 1, 1 with sound on and those controls disabled.
    auto screen = openIn(GetParam(), 4);
    const WordMemorising::View &v = screen->view();
    EXPECT_EQ(v.foreignCount, 1);
    EXPECT_EQ(v.chineseCount, 1);
    EXPECT_EQ(v.interval, 1);
    EXPECT_FALSE(v.speakChinese);
    EXPECT_FALSE(v.mute) << "a test plays audibly";
    EXPECT_FALSE(v.countsEnabled);
    EXPECT_FALSE(v.speakChineseEnabled);
    EXPECT_FALSE(v.muteEnabled);
    EXPECT_TRUE(v.randomOrderEnabled);
    EXPECT_EQ(v.positionLabel, screen->modeCaptions().at(GetParam() - 1));
    EXPECT_FALSE(v.gridBound);
    // What the test shows is not written over the learner's settings.
    EXPECT_EQ(read("ZvSpeakCiShu"), 3);
    EXPECT_EQ(read("ChiSpeakCiShu"), 2);
    EXPECT_EQ(read("JGTime"), 5);
    EXPECT_EQ(read("SpeakChinese"), 1);
    EXPECT_EQ(read("Mute"), 1);

    // Entering browse reads the stored values back into the view and stores 1 as UnfinishedWZ.
    enter(*screen, 1);
    EXPECT_EQ(v.foreignCount, 3);
    EXPECT_EQ(v.chineseCount, 2);
    EXPECT_EQ(v.interval, 5);
    EXPECT_TRUE(v.countsEnabled);
    EXPECT_TRUE(v.speakChinese);
    EXPECT_TRUE(v.speakChineseEnabled) << "browse gives the learner's choice back";
    EXPECT_TRUE(v.mute);
    EXPECT_TRUE(v.muteEnabled);
    EXPECT_EQ(read("UnfinishedWZ"), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, TestModeEntry, ::testing::Values(2, 3, 4));

TEST_F(WordMemorisingTest, ModeButtonPicturesShowActiveAndCompletedModes)
{
    set("Learn_2", 1);
    set("Learn_4", 7);
    auto screen = openIn(3, 2);
    // Picture per button: 1 for the active mode, 2 where Learn_N is nonzero (7 counts as well as
    // 1), 0 otherwise. Entering browse moves the 1 from button 3 to button 1.
    EXPECT_EQ(screen->view().modePictures, (QList<int>{0, 2, 1, 2}));
    enter(*screen, 1);
    EXPECT_EQ(screen->view().modePictures, (QList<int>{1, 2, 0, 2}));
}

TEST_F(WordMemorisingTest, StartOfAFinishedLessonMarksEveryModeAndSaysSo)
{
    set("FinishProgress", 2);
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(2));
    // FinishProgress 2 marks the lesson finished: the screen stays on browse, all four buttons and
    // the full-screen picture show 2, and one warning box that is not a question says so.
    auto screen = open();
    EXPECT_EQ(screen->view().page, WordMemorising::Browse);
    EXPECT_EQ(screen->view().modePictures, (QList<int>{2, 2, 2, 2}));
    EXPECT_EQ(screen->view().fullScreenPicture, 2);
    ASSERT_EQ(program.messenger.shown.size(), 1);
    const RecordingMessenger::Shown &box = program.messenger.shown.first();
    EXPECT_EQ(box.title, Product::caption() + QStringLiteral("提示"));
    EXPECT_EQ(box.text, QStringLiteral("L1 在智能记忆中已学习完！可选择新内容进行学习。"));
    EXPECT_EQ(box.icon, Messenger::Icon::Warning);
    EXPECT_FALSE(box.question);
}

TEST_F(WordMemorisingTest, StartReadsTheSettingsWithoutWritingThemAndShowsTheLessonHintLater)
{
    // lessonHintCount 1 makes the lesson hint due; it is requested 2000 ms after start, not at
    // 1999.
    program.state.lessonHintCount = 1;
    program.state.tempo = -15;
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(2));
    auto screen = std::make_unique<WordMemorising>(program.context);
    QSignalSpy hint(screen.get(), &WordMemorising::lessonHintRequested);
    screen->start();
    EXPECT_EQ(screen->view().foreignCountCaption, QStringLiteral("意语发音次数:"));
    EXPECT_EQ(screen->view().lessonLabel, QStringLiteral("L1"));
    EXPECT_EQ(screen->view().speed, -15);
    EXPECT_FALSE(screen->view().mute) << "sound is on when \"Mute\" is absent";
    // Reading a missing ZvSpeakCiShu must not create the key.
    EXPECT_FALSE(program.settings.hasKey(QStringLiteral("WordSteno"), QStringLiteral("ZvSpeakCiShu")));
    program.clock.advance(1999);
    EXPECT_EQ(hint.count(), 0);
    program.clock.advance(1);
    EXPECT_EQ(hint.count(), 1);
}

TEST_F(WordMemorisingTest, AStoredMuteIsKept)
{
    set("Mute", 1);
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(2));
    auto screen = open();
    // A stored 1 keeps mute on, with its box enabled on the default browse page.
    EXPECT_TRUE(screen->view().mute);
    EXPECT_TRUE(screen->view().muteEnabled);
}

// ---------------------------------------------------------------------------------------
// Word by word

TEST_F(WordMemorisingTest, WordByWordWithoutAnAnswerRevealsAfterFifteenSecondsAndOffersOnlyNext)
{
    set("ZC_Learn_Mode", 2);
    auto screen = openIn(3, 3);
    const WordByWordMode::View &v = screen->wordByWord().view();
    EXPECT_EQ(v.done, QStringLiteral("完成:0"));
    EXPECT_EQ(v.total, QStringLiteral("总共:3"));
    EXPECT_EQ(v.word, QStringLiteral("w1"));
    EXPECT_FALSE(v.showWord) << "词义认知 hides the word";
    EXPECT_TRUE(v.showMeaning);
    // 10 ms lets the first pronunciation play on channel 3.
    program.clock.advance(10);
    EXPECT_EQ(sound.soundsOn(3), QList<QByteArray>{"zv:w1"});

    // Worked timing: 10 + 14990 ms is 15 s, where the countdown reads 0; one more second reveals
    // the word, plays it again and leaves only Next.
    program.clock.advance(14990);
    EXPECT_EQ(v.prompt, kCountdown + QStringLiteral("0"));
    EXPECT_EQ(v.buttonPage, WordByWordMode::AskRemember);
    program.clock.advance(1000);
    EXPECT_EQ(v.prompt, kReadAloud);
    EXPECT_EQ(v.buttonPage, WordByWordMode::OnlyNext);
    EXPECT_TRUE(v.showWord && v.showPhonetic && v.showMeaning);
    EXPECT_EQ(sound.soundsOn(3), (QList<QByteArray>{"zv:w1", "zv:w1"}));
    // The countdown is over: no more prompts.
    program.clock.advance(20000);
    EXPECT_EQ(v.prompt, kReadAloud);

    // Next after a reveal sends the unanswered word to the end (w2, w3, w1) and counts nothing as
    // done.
    screen->wordByWord().pressNext();
    EXPECT_EQ(wordsOf(screen->workingSet()), (QStringList{"w2", "w3", "w1"}));
    EXPECT_EQ(v.buttonPage, WordByWordMode::AskRemember);
    EXPECT_EQ(v.word, QStringLiteral("w2"));
    EXPECT_EQ(v.done, QStringLiteral("完成:0"));
    program.clock.advance(3000);
    // The countdown restarts at 15 for the new word, so 3 s later it reads 12.
    EXPECT_EQ(v.prompt, kCountdown + QStringLiteral("12"));
}

TEST_F(WordMemorisingTest, RememberedAndCorrectRemovesTheWord)
{
    auto screen = openIn(3, 3);
    const WordByWordMode::View &v = screen->wordByWord().view();
    // Remember stops the countdown and asks for confirmation of the answer.
    screen->wordByWord().pressRemember();
    EXPECT_EQ(v.buttonPage, WordByWordMode::AskCorrect);
    EXPECT_EQ(v.prompt, QStringLiteral(" 您确认正确记住了吗？"));
    program.clock.advance(20000);
    EXPECT_EQ(v.buttonPage, WordByWordMode::AskCorrect) << "the countdown stopped";

    // Correct removes the word and counts it: done rises to 1 while total stays 3.
    screen->wordByWord().pressCorrect();
    EXPECT_EQ(wordsOf(screen->workingSet()), (QStringList{"w2", "w3"}));
    EXPECT_EQ(v.done, QStringLiteral("完成:1"));
    EXPECT_EQ(v.total, QStringLiteral("总共:3"));
    EXPECT_EQ(v.buttonPage, WordByWordMode::AskRemember);
    EXPECT_EQ(v.prompt, kCountdown + QStringLiteral("15"));
    EXPECT_EQ(v.word, QStringLiteral("w2"));
}

TEST_F(WordMemorisingTest, RememberedButWrongOrForgottenRequeuesTheWord)
{
    // Both paths end on the read-aloud page and put w1 behind w2 and w3 without counting it.
    for (bool remembered : {true, false}) {
        SCOPED_TRACE(remembered ? "记 得 → 错 误" : "不记得");
        auto screen = openIn(3, 3);
        if (remembered) {
            screen->wordByWord().pressRemember();
            screen->wordByWord().pressWrong();
        } else {
            screen->wordByWord().pressForgot();
        }
        EXPECT_EQ(screen->wordByWord().view().buttonPage, WordByWordMode::OnlyNext);
        EXPECT_EQ(screen->wordByWord().view().prompt, kReadAloud);
        screen->wordByWord().pressNext();
        EXPECT_EQ(wordsOf(screen->workingSet()), (QStringList{"w2", "w3", "w1"}));
        EXPECT_EQ(screen->wordByWord().view().done, QStringLiteral("完成:0"));
        // The lesson is emptied so that the next round's addLesson does not append to the three
        // words already there.
        book.databases.exec(DbName::WordData, QStringLiteral("delete from TB_Word"));
    }
}

TEST_F(WordMemorisingTest, OnlyCorrectOnTheLastWordFinishesWordByWord)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // A fresh box for each round, attached after the screen exists because it holds a
        // reference to it.
        OkCancel box;
        box.answer = ok;
        auto screen = openIn(3, 2);
        box.attach(program.messenger, *screen);
        screen->wordByWord().pressRemember();
        screen->wordByWord().pressCorrect();
        // A wrong answer on the last word only sends it behind itself.
        screen->wordByWord().pressRemember();
        screen->wordByWord().pressWrong();
        screen->wordByWord().pressNext();
        EXPECT_TRUE(box.texts.isEmpty());
        EXPECT_EQ(wordsOf(screen->workingSet()), QStringList{"w2"});

        screen->wordByWord().pressRemember();
        // Correct on the only word left finishes the mode and shows the OK/Cancel box at once.
        screen->wordByWord().pressCorrect();
        EXPECT_EQ(box.texts, QStringList{QStringLiteral(
                                 "提示|L1\n在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，"
                                 "点击“取消”则重新开始逐词记忆学习。")});
        // While the box shows, word by word reads done 2 and the spelling counter has no number
        // yet.
        EXPECT_EQ(box.countersShown, QStringList{QStringLiteral("完成:2 完成:")});
        // 200 ms later the answer is acted on: OK moves to spelling and Cancel restarts word by
        // word, and both reload the two-word lesson.
        program.clock.advance(200);
        EXPECT_EQ(screen->view().page, ok ? WordMemorising::Spelling : WordMemorising::WordByWord);
        EXPECT_EQ(screen->workingSet().rowCount(), 2) << "the lesson is loaded again";
        if (!ok) {
            // Started again at the question: 正 确 cannot count a word nobody answered.
            EXPECT_EQ(screen->wordByWord().view().buttonPage, WordByWordMode::AskRemember);
            // Correct pressed on the question page is ignored, so the row count stays 2.
            screen->wordByWord().pressCorrect();
            EXPECT_EQ(screen->workingSet().rowCount(), 2);
        }
        book.databases.exec(DbName::WordData, QStringLiteral("delete from TB_Word"));
    }
}

TEST_F(WordMemorisingTest, TheFinishAsksThroughTheMessengersOkCancelBox)
{
    // With no OkCancel handler attached, the finish box is recorded in messenger.shown and
    // answered with messenger.answer; false keeps word by word.
    program.messenger.answer = false;
    auto screen = openIn(3, 1);
    screen->wordByWord().pressRemember();
    screen->wordByWord().pressCorrect();
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_EQ(program.messenger.shown[0].title, QStringLiteral("提示"));
    EXPECT_EQ(program.messenger.shown[0].icon, Messenger::Icon::Information);
    program.clock.advance(200);
    EXPECT_EQ(screen->view().page, WordMemorising::WordByWord);
}

// ---------------------------------------------------------------------------------------
// Spelling

struct SpellingCase
{
    const char *name;
    // Text typed before Enter, blanks included.
    QString input;
    StudyMode::Result result; // NoResult: nothing happens
};

class SpellingAnswers : public WordMemorisingTest, public ::testing::WithParamInterface<SpellingCase>
{};

TEST_P(SpellingAnswers, ComparesTheTrimmedInputExactly)
{
    const SpellingCase &c = GetParam();
    // Both answer sounds exist as files, so channel 2 shows which one was played.
    program.writeFile(QStringLiteral("ok.wav"), "RIFF-ok");
    program.writeFile(QStringLiteral("no.wav"), "RIFF-no");
    // The word to spell first is Città, which has an accented letter, followed by casa.
    book.addLesson(QStringLiteral("L1"),
                   {{QStringLiteral("Città"), {}, {}, QStringLiteral("城市"), "zv:1", {}},
                    {QStringLiteral("casa"), {}, {}, QStringLiteral("家"), "zv:2", {}}});
    auto screen = open();
    enter(*screen, 4);
    screen->spelling().setInput(c.input);
    screen->spelling().enterAnswer();
    const SpellingMode::View &v = screen->spelling().view();
    EXPECT_EQ(v.result, c.result);
    // No result means Enter was ignored: no answer timer was started and nothing was played.
    if (c.result == StudyMode::NoResult) {
        EXPECT_FALSE(screen->spelling().PX_Timer().isActive());
        EXPECT_TRUE(sound.soundsOn(2).isEmpty());
        return;
    }
    const bool right = c.result == StudyMode::Tick;
    EXPECT_EQ(sound.soundsOn(2), QList<QByteArray>{right ? "RIFF-ok" : "RIFF-no"});
    EXPECT_TRUE(v.showWord && v.showPhonetic && v.showMeaning);

    // The word stays for 1.5 s after a right answer, 3.5 s after a wrong one.
    program.clock.advance(right ? 1499 : 3499);
    EXPECT_EQ(screen->workingSet().rowCount(), 2);
    EXPECT_EQ(screen->workingSet().current()->danCi, QStringLiteral("Città"));
    // At the end of the delay a right word is removed and a wrong one goes behind casa; one
    // millisecond earlier, Città was still current.
    program.clock.advance(1);
    EXPECT_EQ(wordsOf(screen->workingSet()),
              right ? QStringList{QStringLiteral("casa")}
                    : (QStringList{QStringLiteral("casa"), QStringLiteral("Città")}));
    EXPECT_EQ(v.done, right ? QStringLiteral("完成:1") : QStringLiteral("完成:0"));
    // The result mark and the input box are cleared for the next word.
    EXPECT_EQ(v.result, StudyMode::NoResult);
    EXPECT_TRUE(v.input.isEmpty());
}

// Only leading and trailing blanks are trimmed; case, accents and inner blanks must match, and
// blank input gives no result. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SpellingAnswers,
    ::testing::Values(SpellingCase{"exact", QStringLiteral("Città"), StudyMode::Tick},
                      SpellingCase{"blanksAround", QStringLiteral("  Città \t"), StudyMode::Tick},
                      SpellingCase{"otherCase", QStringLiteral("città"), StudyMode::Cross},
                      SpellingCase{"withoutAccent", QStringLiteral("Citta"), StudyMode::Cross},
                      SpellingCase{"blankInside", QStringLiteral("Cit tà"), StudyMode::Cross},
                      SpellingCase{"empty", QString(), StudyMode::NoResult},
                      SpellingCase{"onlyBlanks", QStringLiteral("   "), StudyMode::NoResult}),
    [](const auto &info) { return std::string(info.param.name); });

// A blank cell imported as a word leaves nothing to spell: Enter passes it, so the lesson can
// still be finished.
TEST_F(WordMemorisingTest, AWordWithNothingToSpellIsPassedByEnter)
{
    // Both an empty word and an all-blank word count as right on Enter with no input, unlike empty
    // input on a normal word, which is ignored.
    for (const QString &blank : {QStringLiteral(""), QStringLiteral("   ")}) {
        book.addLesson(QStringLiteral("L1"),
                       {{blank, {}, {}, QStringLiteral("空"), "zv:1", {}},
                        {QStringLiteral("casa"), {}, {}, QStringLiteral("家"), "zv:2", {}}});
        auto screen = open();
        enter(*screen, 4);
        screen->spelling().enterAnswer();
        EXPECT_EQ(screen->spelling().view().result, StudyMode::Tick);
        // After the 1.5 s of a right answer, only casa is left.
        program.clock.advance(1500);
        EXPECT_EQ(wordsOf(screen->workingSet()), QStringList{QStringLiteral("casa")});
        book.databases.exec(DbName::WordData, QStringLiteral("delete from TB_Word"));
    }
}

// The learner's own lesson deleted since it was chosen: the screen points at the lesson choice.
TEST_F(WordMemorisingTest, AnEmptyLessonPointsAtTheLessonChoice)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "with words");
        book.databases.exec(DbName::WordData, QStringLiteral("delete from TB_Word"));
        if (!empty)
            book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
        auto screen = std::make_unique<WordMemorising>(program.context);
        QSignalSpy hint(screen.get(), &WordMemorising::lessonHintRequested);
        screen->start();
        // 1000 ms covers the delayed load, and the lesson hint is requested only when that load
        // found no words.
        program.clock.advance(1000);
        EXPECT_EQ(screen->workingSet().rowCount(), empty ? 0 : 3);
        EXPECT_EQ(hint.count(), empty ? 1 : 0);
    }
}

TEST_F(WordMemorisingTest, AnswerSoundsFollowSoundTSAndTheFiles)
{
    struct Case
    {
        bool soundTS;
        bool files;
        bool heard;
    };
    // The answer sound plays only with Sound_TS on and ok.wav present; if either is missing it is
    // silent, while the answer is still marked right.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(QStringLiteral("Sound_TS %1, files %2").arg(c.soundTS).arg(c.files).toStdString());
        // ok.wav is removed first, so whether it exists is decided by this round alone.
        QFile::remove(program.file(QStringLiteral("ok.wav")));
        if (c.files)
            program.writeFile(QStringLiteral("ok.wav"), "RIFF-ok");
        program.settings.writeBool(QStringLiteral("SystemSet"), QStringLiteral("Sound_TS"), c.soundTS);
        // Earlier rounds' sounds are cleared so that each round's count stands alone.
        sound.played.clear();
        auto screen = openIn(4, 2);
        screen->spelling().setInput(QStringLiteral("w1"));
        screen->spelling().enterAnswer();
        EXPECT_EQ(screen->spelling().view().result, StudyMode::Tick);
        EXPECT_EQ(sound.soundsOn(2).size(), c.heard ? 1 : 0);
        book.databases.exec(DbName::WordData, QStringLiteral("delete from TB_Word"));
    }
}

TEST_F(WordMemorisingTest, OnlyARightAnswerToTheLastWordFinishesSpelling)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        OkCancel box;
        box.answer = ok;
        auto screen = openIn(4, 1);
        box.attach(program.messenger, *screen);
        QSignalSpy hint(screen.get(), &WordMemorising::lessonHintRequested);
        const SpellingMode::View &s = screen->spelling().view();
        screen->spelling().setInput(QStringLiteral("wrong"));
        screen->spelling().enterAnswer();
        EXPECT_EQ(s.result, StudyMode::Cross);
        EXPECT_TRUE(box.texts.isEmpty()) << "a wrong last word is asked again";
        // After the 3.5 s of a wrong answer the single word is back and still not done.
        program.clock.advance(3500);
        EXPECT_EQ(s.result, StudyMode::NoResult);
        EXPECT_EQ(s.done, QStringLiteral("完成:0"));
        screen->spelling().setInput(QStringLiteral("w1"));
        screen->spelling().enterAnswer();
        // A right answer to the last word shows the box, with the spelling counter already at 1.
        EXPECT_EQ(box.texts, QStringList{QStringLiteral(
                                 "提示|L1\n在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                 "点击“取消”则重新开始拼写记忆学习。")});
        EXPECT_EQ(box.countersShown, QStringList{QStringLiteral("完成: 完成:1")});
        // The answer timer is not left running once the box has been answered.
        EXPECT_FALSE(screen->spelling().PX_Timer().isActive());
        program.clock.advance(500);
        // 500 ms later, OK requests the lesson hint to choose a new lesson; Cancel does not.
        EXPECT_EQ(hint.count(), ok ? 1 : 0);
        // OK leaves the finished lesson as it is; Cancel loads it again.
        EXPECT_EQ(screen->spelling().view().done, ok ? QStringLiteral("完成:1") : QStringLiteral("完成:0"));
        EXPECT_EQ(screen->view().page, WordMemorising::Spelling);
        book.databases.exec(DbName::WordData, QStringLiteral("delete from TB_Word"));
    }
}

TEST_F(WordMemorisingTest, SpellingStartsFromTheMeaningUnlessTheLearnerChoseOtherwise)
{
    auto screen = openIn(4, 2);
    // With no PX_Learn_Mode stored, spelling opens in variant 2.
    EXPECT_EQ(screen->spelling().view().variant, 2);
    EXPECT_FALSE(screen->spelling().view().showWord) << "the word to spell is not shown";
    EXPECT_TRUE(screen->spelling().view().showMeaning);

    set("PX_Learn_Mode", 1);
    auto chosen = open();
    enter(*chosen, 4);
    EXPECT_EQ(chosen->spelling().view().variant, 1) << "a stored choice is kept";
    EXPECT_TRUE(chosen->spelling().view().showWord);
}

TEST_F(WordMemorisingTest, DisplayVariantsShowTheirLabelsAndAreRemembered)
{
    auto screen = openIn(4, 2);
    struct Case
    {
        int variant;
        bool word, phonetic, meaning;
    };
    // Variant 1 shows only the word, 2 the phonetic and meaning, 3 nothing; each choice is written
    // to PX_Learn_Mode at once.
    for (const Case c :
         {Case{1, true, false, false}, Case{2, false, true, true}, Case{3, false, false, false}}) {
        screen->spelling().chooseVariant(c.variant);
        const TestLabels &l = screen->spelling().view();
        EXPECT_EQ(l.showWord, c.word) << c.variant;
        EXPECT_EQ(l.showPhonetic, c.phonetic) << c.variant;
        EXPECT_EQ(l.showMeaning, c.meaning) << c.variant;
        EXPECT_EQ(read("PX_Learn_Mode"), c.variant);
    }
    // Word by word keeps its own variant in ZC_Learn_Mode, which entering mode 3 reads back.
    screen->wordByWord().chooseVariant(2);
    EXPECT_EQ(read("ZC_Learn_Mode"), 2);
    enter(*screen, 3);
    EXPECT_EQ(screen->wordByWord().view().variant, 2);
    EXPECT_FALSE(screen->wordByWord().view().showWord);
}

// ---------------------------------------------------------------------------------------
// Follow-reading

TEST_F(WordMemorisingTest, FollowReadingShowsNeighboursMarksAndTakesTheMainWindowKeys)
{
    auto screen = openIn(2, 3);
    const FollowReadingMode::View &f = screen->follow().view();
    EXPECT_EQ(f.word, QStringLiteral("w1"));
    EXPECT_EQ(f.phonetic, QStringLiteral("/w1/"));
    EXPECT_EQ(f.meaning, QStringLiteral("[n.] 词1"));
    EXPECT_EQ(f.previous, QString());
    EXPECT_EQ(f.next, QStringLiteral("w2"));
    EXPECT_EQ(f.counter, QStringLiteral("1/3"));
    EXPECT_FALSE(f.previousEnabled);
    EXPECT_EQ(sound.soundsOn(3), QList<QByteArray>{"zv:w1"}) << "the load presses 发 音";

    // mainWindowKey returns whether the key was taken: Left at the first row is refused, and Right
    // moves on.
    EXPECT_FALSE(screen->mainWindowKey(WordMemorising::Key::Left));
    EXPECT_TRUE(screen->mainWindowKey(WordMemorising::Key::Right));
    EXPECT_EQ(f.previous, QStringLiteral("w1"));
    EXPECT_EQ(f.word, QStringLiteral("w2"));
    EXPECT_EQ(f.next, QStringLiteral("w3"));
    program.clock.advance(10);
    // Moving also plays the new word after 10 ms.
    EXPECT_EQ(sound.soundsOn(3).size(), 2);

    screen->follow().pressMark();
    EXPECT_TRUE(f.marked);
    EXPECT_TRUE(screen->mainWindowKey(WordMemorising::Key::Right));
    // The mark belongs to its row, so moving on to w3 shows it unmarked.
    EXPECT_FALSE(f.marked);
    // At w3, the last row, Next is disabled and Right is refused.
    EXPECT_FALSE(f.nextEnabled);
    EXPECT_FALSE(screen->mainWindowKey(WordMemorising::Key::Right));
    EXPECT_TRUE(screen->mainWindowKey(WordMemorising::Key::Left));
    EXPECT_TRUE(f.marked) << "the mark is kept in the working set";

    const qsizetype before = sound.soundsOn(3).size();
    EXPECT_TRUE(screen->mainWindowKey(WordMemorising::Key::Space));
    EXPECT_TRUE(screen->mainWindowKey(WordMemorising::Key::Enter));
    // Space and Enter each replay the current word.
    EXPECT_EQ(sound.soundsOn(3).size(), before + 2);

    enter(*screen, 1);
    EXPECT_FALSE(screen->mainWindowKey(WordMemorising::Key::Right)) << "only follow-reading takes the keys";
}

TEST_F(WordMemorisingTest, FollowReadingNeighboursOfAOneWordLessonStayEmptyAndCanBeSwitchedOff)
{
    auto screen = openIn(2, 1);
    EXPECT_TRUE(screen->follow().view().previous.isEmpty());
    EXPECT_TRUE(screen->follow().view().next.isEmpty());

    set("GD_YX_WX_Disp", 0);
    // L1 now holds w1 from the first lesson plus w1 and w2, so the second row is again w1.
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(2));
    // Entering mode 2 again reloads the lesson; with GD_YX_WX_Disp 0 the neighbour labels stay
    // empty.
    enter(*screen, 2);
    screen->follow().pressNext();
    EXPECT_EQ(screen->follow().view().word, QStringLiteral("w1"));
    EXPECT_TRUE(screen->follow().view().previous.isEmpty());
}

// A row without a word keeps its place: the words after it are not shifted onto the wrong rows.
TEST_F(WordMemorisingTest, FollowReadingNeighboursSkipNoRowWithoutAWord)
{
    const QList<TestWord> words = TestWordBook::numbered(3);
    // The rows are w1, a row with no word or meaning, and w3.
    book.addLesson(QStringLiteral("L1"), {words[0], {std::nullopt, {}, {}, std::nullopt, {}, {}}, words[2]});
    auto screen = open();
    enter(*screen, 2);
    FollowReadingMode &follow = screen->follow();
    // At row 1 the next label is row 2's empty word, not w3.
    EXPECT_EQ(follow.view().next, QString());
    follow.pressNext();
    EXPECT_EQ(follow.view().previous, QStringLiteral("w1"));
    EXPECT_EQ(follow.view().next, QStringLiteral("w3"));
    follow.pressNext();
    EXPECT_EQ(follow.view().word, QStringLiteral("w3"));
    // At w3 the previous label is row 2's empty word.
    EXPECT_EQ(follow.view().previous, QString());
}

// ---------------------------------------------------------------------------------------
// Lessons from the menu

TEST_F(WordMemorisingTest, ChoosingALessonStopsPlaybackStoresItAndLoadsIt)
{
    set("Mute", 0);
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(2));
    book.addLesson(QStringLiteral("L2"),
                   {{QStringLiteral("nuovo"), {}, {}, QStringLiteral("新"), "zv:n", {}}});
    auto screen = open();
    // With Mute 0, pressPlay starts speaking, so applyLesson can be seen to stop it.
    screen->pressPlay();
    program.clock.advance(1);

    // One click at each of levels 1 to 3 picks the lesson; index 1 at level 3 is stored as
    // LessonIdx.
    LessonSelection selection;
    selection.click(1, 0, QStringLiteral("测试词汇"));
    selection.click(2, 0, QStringLiteral("测试单元"));
    selection.click(3, 1, QStringLiteral("L2"));
    screen->applyLesson(selection);
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_EQ(screen->view().lessonLabel, QStringLiteral("L2"));
    EXPECT_EQ(screen->currentLesson(),
              (CurrentLesson{QStringLiteral("测试词汇"), QStringLiteral("测试单元"), QStringLiteral("L2")}));
    EXPECT_EQ(program.settings.readInteger(QStringLiteral("WordSteno"), QStringLiteral("LessonIdx"), -1), 1);
    // The new lesson is loaded 200 ms after it is applied.
    program.clock.advance(200);
    EXPECT_EQ(screen->view().word, QStringLiteral("nuovo"));
    EXPECT_EQ(screen->currentWord()->ciYi, QStringLiteral("新"));
}

TEST_F(WordMemorisingTest, RandomOrderBoxReloadsTheLessonInTheNewOrder)
{
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(30));
    auto screen = open();
    const QStringList sequential = wordsOf(screen->workingSet());
    // Turning random order on writes RandomOrder 1 and reloads the lesson after 200 ms.
    screen->setRandomOrder(true);
    EXPECT_EQ(read("RandomOrder"), 1);
    program.clock.advance(200);
    const QStringList shuffled = wordsOf(screen->workingSet());
    // The shuffled order differs from w1 … w30 but holds the same words once sorted.
    EXPECT_NE(shuffled, sequential);
    QStringList sorted = shuffled;
    QStringList expected = sequential;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
}

} // namespace
