/*
 * Drives the word review screen through the fake program, the test book and the timed sound
 * player. Each test loads a numbered lesson, opens a screen with a fixed random seed and enters a
 * mode by button number. Button 1 is recall, 2 is listen-and-choose and 3 is dictation. It then
 * answers questions and moves the manual clock across the delays the screen schedules. The screen
 * reads the "WordReview" settings section on start and writes it on release, so the resume tests
 * open a second screen on the same program to see what the first one left behind.
 */
#include "coursedata/catalogue.h"
#include "settings/inifile.h"
#include "study/wordreview.h"
#include "studyfakes.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Expected recall prompt while the judge buttons are hidden. The leading space is part of the
// compared text.
const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
// Expected prompt once both the word and the meaning have been revealed and the judge buttons
// show.
const QString kJudgePrompt = QStringLiteral(" 听到的与所想的是否正确吗？");

// A word review screen on a test book, with the fake player and the manual clock. Lessons
// load in source order unless a test says otherwise, so row n holds "wn" with "词n".
class WordReviewTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so program exists before book and sound take parts
    // of it. Every test starts on lesson "L1" in source order, because RandomOrder is 0.
    WordReviewTest()
        : book(program)
        , sound(program.clock)
    {
        // Routes the screen's speech to the fake player, so tests can read what was played and
        // when.
        program.context.soundPlay = &sound;
        program.state.moduleKind = 5;
        set("LessonName", QStringLiteral("L1"));
        set("RandomOrder", 0);
    }

    // Both set overloads write into the "WordReview" section, which the screen reads on start.
    // Tests call them before open() to choose the stored state.
    void set(const char *key, int value)
    {
        program.settings.writeInteger(QStringLiteral("WordReview"), QString::fromLatin1(key), value);
    }
    void set(const char *key, const QString &value)
    {
        program.settings.writeString(QStringLiteral("WordReview"), QString::fromLatin1(key), value);
    }
    // Returns -999 for a key that was never written. A missing key then fails any comparison with
    // a real value such as 0, 1 or 6.
    int read(const char *key) const
    {
        return program.settings.readInteger(QStringLiteral("WordReview"), QString::fromLatin1(key), -999);
    }

    // The seed is set before start so the question draws repeat on every run. The 200 ms advance
    // lets timers that start() sets up fire before the test inspects the screen.
    std::unique_ptr<WordReview> open(quint32 seed = 7)
    {
        auto screen = std::make_unique<WordReview>(program.context);
        screen->setRandomSeed(seed);
        screen->start();
        program.clock.advance(200);
        return screen;
    }
    // Adds a lesson of `words` numbered words, opens the screen and enters the mode of `button`.
    // With words = 3, rows 1 to 3 hold w1 to w3.
    std::unique_ptr<WordReview> openIn(int button, int words, quint32 seed = 7)
    {
        book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(words));
        auto screen = open(seed);
        enter(*screen, button);
        return screen;
    }
    // 200 ms covers the lesson load after the mode button, and the extra millisecond builds the
    // first listen-and-choose question.
    void enter(WordReview &screen, int button)
    {
        screen.pressMode(button);
        program.clock.advance(200);
        // Listen-and-choose builds its first question 1 ms after the load.
        program.clock.advance(1);
    }

    // The meaning TestWordBook::numbered gives row n. Row 3, for example, gives "[n.] 词3".
    static QString meaningOf(int row) { return QStringLiteral("[n.] 词") + QString::number(row); }
    // Returns an empty string both when there is no current record and when the current word is
    // null. workingSet() is reached through a non-const reference.
    static QString wordOf(const WordReview &screen)
    {
        const WordRecord *r = const_cast<WordReview &>(screen).workingSet().current();
        return r ? r->danCi.value_or(QString()) : QString();
    }

    // Checks the open question: the asked row sits at the correct letter, the distractors
    // are distinct rows of the pool other than it, and every option shows its row's meaning.
    static void expectSoundQuestion(const WordReview &screen, const QSet<int> &allowed)
    {
        // optionRows holds one row per letter A to D, where 0 marks an empty letter.
        const auto &rows = screen.choose().optionRows();
        const int asked = screen.choose().questionRow();
        EXPECT_EQ(rows[std::size_t(screen.choose().correctOption())], asked);
        QSet<int> seen;
        for (std::size_t i = 0; i < 4; ++i) {
            const int row = rows[i];
            // ASSERT_NE returns only from this helper, so the caller's later checks still run
            // after an empty letter.
            ASSERT_NE(row, 0) << "letter " << i << " left empty";
            EXPECT_TRUE(allowed.contains(row)) << "row " << row << " is not in the pool";
            EXPECT_FALSE(seen.contains(row)) << "row " << row << " offered twice";
            seen.insert(row);
            EXPECT_EQ(screen.choose().view().options[i], meaningOf(row));
            // The correct letter is exempt from the check because it must hold the asked row.
            if (int(i) != screen.choose().correctOption()) {
                EXPECT_NE(row, asked);
            }
        }
    }

    // Holds the manual clock, the settings, the message boxes and the file area that every screen
    // and fake here share.
    TestProgram program;
    // Writes lessons into program's word database, which the screen loads from.
    TestWordBook book;
    // Timestamps each play by program.clock, so sounds appear only once the test advances the
    // clock.
    TimedSoundPlay sound;
};

// The review speaks each word once: the counts show the stored choice in recall (greyed),
// and 1 in the two tests, where they cannot be changed either.
TEST_F(WordReviewTest, TheCountsShowOnceInTheTestsAndCannotBeChangedInAnyMode)
{
    // A stored count of 3 should appear in recall (mode 1) but be replaced by 1 in modes 2 and 3.
    program.settings.write(Keys::WordReview::ZvSpeakCiShu, 3);
    auto screen = openIn(1, 4);
    // Each pair is a mode button and the count its view must show. In every mode the control stays
    // disabled.
    for (const auto &[button, count] : {std::pair{1, 3}, std::pair{2, 1}, std::pair{3, 1}}) {
        SCOPED_TRACE(button);
        enter(*screen, button);
        EXPECT_EQ(screen->view().foreignCount, count);
        EXPECT_FALSE(screen->view().countsEnabled);
    }
}

// ---------------------------------------------------------------------------------------
// Listen and choose

TEST_F(WordReviewTest, ListenAndChooseAsksEveryWordUntilRightAndAWrongOneComesBackAfterTheRest)
{
    // Distinct marker bytes let the last entry of soundsOn(2) tell which feedback file played.
    program.writeFile(QStringLiteral("ok.wav"), "RIFF-ok");
    program.writeFile(QStringLiteral("no.wav"), "RIFF-no");
    auto screen = openIn(2, 10);
    const ChooseMode::View &c = screen->choose().view();
    EXPECT_EQ(screen->view().positionLabel, QStringLiteral("听选记忆"));
    EXPECT_EQ(c.total, QStringLiteral("总共:10"));
    QSet<int> all;
    for (int i = 1; i <= 10; ++i)
        all.insert(i);

    // Records the question rows in order, so the final check can see that row 3 is asked twice.
    QList<int> asked;
    int rightAnswers = 0;
    bool missedOnce = false;
    // answerOpen is false once the last right answer empties the queue, which ends the loop
    // without a clock advance.
    while (screen->choose().answerOpen()) {
        SCOPED_TRACE(asked.size());
        const int row = screen->choose().questionRow();
        asked << row;
        expectSoundQuestion(*screen, all);
        EXPECT_EQ(c.prompt, QStringLiteral("w") + QString::number(row));
        EXPECT_EQ(c.promptCaption, QStringLiteral("单词:"));
        // The word is spoken 200 ms after the question, audibly.
        program.clock.advance(200);
        ASSERT_FALSE(sound.played.isEmpty());
        // The spoken id is the word prefixed with "zv:". For row 4 that is "zv:w4".
        EXPECT_EQ(sound.played.last().sound, "zv:w" + QByteArray::number(row));

        // Only row 3 is missed, and only once, so the expected order is 1 to 10 followed by 3.
        if (row == 3 && !missedOnce) {
            missedOnce = true;
            // Adding one modulo 4 always names a different letter. With ten words all four letters
            // are filled.
            const int wrong = (screen->choose().correctOption() + 1) % 4;
            screen->choose().chooseOption(wrong);
            EXPECT_EQ(c.results[std::size_t(wrong)], StudyMode::Cross);
            EXPECT_EQ(c.wrong, QStringLiteral("1"));
            EXPECT_EQ(sound.soundsOn(2).last(), QByteArray("RIFF-no"));
            EXPECT_EQ(screen->choose().queue().last(), 3) << "the missed word goes to the end";
            // The right letter is shown 500 ms after the answer, the cross stays.
            program.clock.advance(499);
            EXPECT_EQ(c.results[std::size_t(screen->choose().correctOption())], StudyMode::NoResult);
            program.clock.advance(1);
            EXPECT_EQ(c.results[std::size_t(screen->choose().correctOption())], StudyMode::Tick);
            EXPECT_EQ(c.results[std::size_t(wrong)], StudyMode::Cross);
            // The next question 2500 ms after a wrong answer.
            program.clock.advance(2499 - 500);
            EXPECT_FALSE(screen->choose().Timer_ABCD().isActive());
            EXPECT_EQ(c.options[0].isEmpty(), false);
            program.clock.advance(1);
            EXPECT_TRUE(c.options[0].isEmpty()) << "the question is cleared";
            program.clock.advance(1);
        } else {
            // A right answer closes the question and adds one to the correct and done counters.
            screen->choose().chooseOption(screen->choose().correctOption());
            ++rightAnswers;
            // After the last answer the pictures are cleared until the right one shows again.
            EXPECT_EQ(c.results[std::size_t(screen->choose().correctOption())],
                      screen->choose().queue().isEmpty() ? StudyMode::NoResult : StudyMode::Tick);
            EXPECT_EQ(sound.soundsOn(2).last(), QByteArray("RIFF-ok"));
            EXPECT_EQ(c.correct, QString::number(rightAnswers));
            // Skipped after the last word, when no next question is scheduled.
            if (!screen->choose().queue().isEmpty()) {
                // The question is still closed at 1499 ms and open by 1501 ms, which brackets the
                // 1500 ms delay.
                program.clock.advance(1499);
                EXPECT_FALSE(screen->choose().answerOpen());
                program.clock.advance(2);
                EXPECT_TRUE(screen->choose().answerOpen())
                    << "the next question 1500 ms after a right answer";
            }
        }
        EXPECT_EQ(c.done, QStringLiteral("完成:") + QString::number(rightAnswers))
            << "only right answers count";
        // Stops the loop if the queue never empties. Eleven questions are expected, well under 20.
        ASSERT_LT(asked.size(), 20);
    }
    EXPECT_EQ(asked, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3}));
    EXPECT_EQ(c.done, QStringLiteral("完成:10"));

    // The end: a box after 1000 ms, then the lesson again.
    EXPECT_TRUE(program.messenger.shown.isEmpty());
    // The end box appears 1000 ms after the last right answer and not before.
    program.clock.advance(1000);
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_EQ(program.messenger.shown[0].title, QStringLiteral("提示"));
    EXPECT_EQ(program.messenger.shown[0].text,
              QStringLiteral("「L1」 在听选练习中已学习完，可以继续选择新的内容进行听选练习。"));
    // 201 more ms reloads the whole lesson: the queue is back to 10 and both counters return to 0.
    program.clock.advance(201);
    EXPECT_EQ(screen->choose().queue().size(), 10);
    EXPECT_EQ(c.correct, QStringLiteral("0"));
    EXPECT_EQ(c.done, QStringLiteral("完成:0"));
    EXPECT_TRUE(screen->choose().answerOpen());
}

// Checks that over many draws the correct letter falls on each of A to D about equally.
TEST_F(WordReviewTest, TheCorrectLetterIsSpreadOverAllFourAndTheDistractorsFillTheOthers)
{
    auto screen = openIn(2, 10, 12345);
    std::array<int, 4> letters{};
    constexpr int kDraws = 800;
    QSet<int> all;
    for (int i = 1; i <= 10; ++i)
        all.insert(i);
    for (int n = 0; n < kDraws; ++n) {
        ASSERT_TRUE(screen->choose().answerOpen());
        expectSoundQuestion(*screen, all);
        ++letters[std::size_t(screen->choose().correctOption())];
        // Always wrong: the quiz never ends and every question is drawn afresh.
        screen->choose().chooseOption((screen->choose().correctOption() + 1) % 4);
        program.clock.advance(2501);
    }
    // 200 expected each; a uniform draw stays well inside ±60 (about 4.9 standard deviations).
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(letters[std::size_t(i)], kDraws / 4, 60) << "letter " << char('A' + i);
}

TEST_F(WordReviewTest, ChooseWordAsksWithTheMeaningAndOffersWordsAndTheVariantRestartsTheQuiz)
{
    // One right answer sets the correct counter to 1, so the variant switch can be seen resetting
    // it.
    auto screen = openIn(2, 6);
    screen->choose().chooseOption(screen->choose().correctOption());
    EXPECT_EQ(screen->choose().view().correct, QStringLiteral("1"));
    program.clock.advance(1500 + 1);

    // Switching the variant resets the counters and closes the answer until the lesson reloads 200
    // ms later.
    screen->choose().chooseVariant(ChooseMode::ChooseWord);
    EXPECT_EQ(screen->choose().view().correct, QStringLiteral("0"));
    EXPECT_FALSE(screen->choose().answerOpen());
    program.clock.advance(200 + 1);
    const ChooseMode::View &c = screen->choose().view();
    EXPECT_EQ(screen->choose().queue().size(), 6) << "the lesson is loaded again";
    EXPECT_EQ(c.promptCaption, QStringLiteral("词意:"));
    EXPECT_EQ(c.prompt, meaningOf(screen->choose().questionRow()));
    // In this variant the letters show words and the prompt shows the meaning, the reverse of
    // listening.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(c.options[i], QStringLiteral("w") + QString::number(screen->choose().optionRows()[i]));
    // Hiding the prompt only clears showPrompt. The prompt text stays.
    screen->choose().setShowPrompt(false);
    EXPECT_FALSE(c.showPrompt);
    EXPECT_FALSE(c.prompt.isEmpty()) << "hidden, not cleared";

    // The end box speaks of dictation when the words are chosen (the course's own text).
    for (;;) {
        screen->choose().chooseOption(screen->choose().correctOption());
        if (screen->choose().queue().isEmpty())
            break;
        program.clock.advance(1501);
    }
    program.clock.advance(1000);
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_EQ(program.messenger.shown[0].text,
              QStringLiteral("「L1」 在听写练习中已学习完，可以继续选择新的内容进行听选练习。"));
}

// Checks that a null meaning leaves its option blank and that a second answer to the same question
// is ignored.
TEST_F(WordReviewTest, AnswersAreTakenOnceAndANullMeaningGivesAnEmptyOption)
{
    QList<TestWord> words = TestWordBook::numbered(4);
    // Index 1 of the list is row 2, so row 2 has no meaning.
    words[1].ciYi = std::nullopt;
    book.addLesson(QStringLiteral("L1"), words);
    auto screen = open();
    enter(*screen, 2);
    const auto &rows = screen->choose().optionRows();
    // With four words and four distinct letters, row 2 is always among the options, so this branch
    // is always reached once.
    for (std::size_t i = 0; i < 4; ++i)
        if (rows[i] == 2) {
            EXPECT_TRUE(screen->choose().view().options[i].isEmpty());
        }
    screen->choose().chooseOption(screen->choose().correctOption());
    // Clicking a different letter after the right answer changes neither counter.
    screen->choose().chooseOption((screen->choose().correctOption() + 1) % 4);
    EXPECT_EQ(screen->choose().view().correct, QStringLiteral("1"));
    EXPECT_EQ(screen->choose().view().wrong, QStringLiteral("0")) << "the second click is ignored";
}

// A lesson of fewer than four words cannot fill three distractors: the quiz offers as many
// letters as the lesson has words, the others stay empty and cannot be chosen.
class ShortLessons : public WordReviewTest, public ::testing::WithParamInterface<int>
{};

// Only the first `words` letters may be filled and enabled. Letter 3 stays empty for every
// parameter here.
TEST_P(ShortLessons, OfferOneLetterPerWordAndCloseTheRest)
{
    const int words = GetParam();
    auto screen = openIn(2, words, 99);
    std::array<int, 4> letters{};
    for (int n = 0; n < 200; ++n) {
        ASSERT_TRUE(screen->choose().answerOpen());
        const auto &v = screen->choose().view();
        QSet<int> offered;
        for (int i = 0; i < 4; ++i) {
            const int row = screen->choose().optionRows()[std::size_t(i)];
            EXPECT_EQ(v.optionEnabled[std::size_t(i)], i < words) << "letter " << i;
            EXPECT_EQ(row != 0, i < words);
            EXPECT_EQ(v.options[std::size_t(i)].isEmpty(), i >= words);
            if (row)
                offered.insert(row);
        }
        EXPECT_EQ(offered.size(), words) << "every word of the lesson, once";
        ++letters[std::size_t(screen->choose().correctOption())];
        // An empty letter cannot be chosen.
        if (words < 4) {
            // Letter 3 is empty whenever the lesson has fewer than four words, so choosing it must
            // leave the question open.
            screen->choose().chooseOption(3);
            EXPECT_TRUE(screen->choose().answerOpen());
        }
        // Picks a wrong filled letter. With one word the only letter, 0, is the right one, so each
        // round finishes the lesson.
        screen->choose().chooseOption(words > 1 ? (screen->choose().correctOption() + 1) % words : 0);
        program.clock.advance(2501);
        // After a finishing round, 1201 more ms covers the 1000 ms end box and the reload.
        // Clearing the shown boxes keeps them from piling up.
        if (words == 1) {
            program.clock.advance(1000 + 201);
            program.messenger.shown.clear();
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (i < words) {
            // Each filled letter must be correct in more than half its fair share. With two words
            // that means more than 50 of the 200 draws.
            EXPECT_GT(letters[std::size_t(i)], 200 / words / 2) << "letter " << i;
        } else {
            // An empty letter can never hold the correct answer.
            EXPECT_EQ(letters[std::size_t(i)], 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Words, ShortLessons, ::testing::Values(1, 2, 3));

// Checks that leaving listen-and-choose with six words left saves them, and that accepting the
// resume question asks only those six.
TEST_F(WordReviewTest, ListenAndChooseResumesAQueueOfSixWithDistractorsFromThoseRowsOnly)
{
    auto first = openIn(2, 10);
    // Four right answers remove rows 1 to 4 from the front of the queue.
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(first->choose().answerOpen());
        first->choose().chooseOption(first->choose().correctOption());
        program.clock.advance(1501);
    }
    ASSERT_EQ(first->choose().queue(), (QList<int>{5, 6, 7, 8, 9, 10}));
    // release() writes the progress settings and the queue file that the second screen reads.
    first->release();
    first.reset();
    EXPECT_EQ(read("FinishProgress"), 1);
    // UnfinishedWZ records the mode button left, which is 2 here. The dictation and recall test
    // shows the same for modes 1 and 3.
    EXPECT_EQ(read("UnfinishedWZ"), 2);
    EXPECT_EQ(read("ResidualRecordCount"), 6);
    // Each remaining row number is written on its own line, ended by CRLF.
    EXPECT_EQ(program.readFile(QStringLiteral("data/WZStrList.dat")),
              QByteArray("5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"));

    // A true answer accepts the resume question.
    program.messenger.answer = true;
    // A different seed from the first screen's 7, so the draws are not a replay.
    auto screen = open(4242);
    program.clock.advance(1);
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_EQ(program.messenger.shown[0].text, QStringLiteral("上次有 6 个单词未学完，是否要继续学完吗？"));
    EXPECT_EQ(screen->view().page, WordReview::Choose);
    // Accepting the resume clears FinishProgress, so a later start does not ask again.
    EXPECT_EQ(read("FinishProgress"), 0);
    EXPECT_EQ(screen->choose().view().done, QStringLiteral("完成:0"));
    EXPECT_EQ(screen->choose().view().total, QStringLiteral("总共:6"));

    // The distractors must also come from the six resumed rows, not the full ten.
    const QSet<int> six{5, 6, 7, 8, 9, 10};
    QList<int> asked;
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(screen->choose().answerOpen());
        expectSoundQuestion(*screen, six);
        asked << screen->choose().questionRow();
        // Wrong answers first, so that many questions are drawn.
        if (n < 20)
            screen->choose().chooseOption((screen->choose().correctOption() + 1) % 4);
        else
            screen->choose().chooseOption(screen->choose().correctOption());
        if (screen->choose().queue().isEmpty())
            break;
        program.clock.advance(2501);
    }
    // Every resumed row is asked at least once, and nothing else is asked.
    EXPECT_EQ(QSet<int>(asked.begin(), asked.end()), six);
    EXPECT_EQ(screen->choose().view().done, QStringLiteral("完成:6"));
}

// Six right answers leave four words. The new screen asks nothing and loads all ten.
TEST_F(WordReviewTest, AShortListenAndChooseQueueIsNotOfferedAgain)
{
    auto first = openIn(2, 10);
    for (int n = 0; n < 6; ++n) {
        first->choose().chooseOption(first->choose().correctOption());
        program.clock.advance(1501);
    }
    first->release();
    EXPECT_EQ(read("ResidualRecordCount"), 4);
    auto screen = open();
    program.clock.advance(1);
    EXPECT_TRUE(program.messenger.shown.isEmpty()) << "four words left: no question";
    EXPECT_EQ(screen->choose().queue().size(), 10);
    EXPECT_EQ(read("FinishProgress"), 0);
}

// The resume question is still shown, since the settings remain. Without the queue file the screen
// loads all ten words.
TEST_F(WordReviewTest, ResumeWithoutTheQueueFileStartsTheLessonAfresh)
{
    auto first = openIn(2, 10);
    first->choose().chooseOption(first->choose().correctOption());
    first->release();
    QFile::remove(program.file(QStringLiteral("data/WZStrList.dat")));
    auto screen = open();
    program.clock.advance(1);
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_EQ(screen->choose().queue().size(), 10);
    EXPECT_EQ(screen->choose().view().total, QStringLiteral("总共:10"));
}

// ---------------------------------------------------------------------------------------
// Recall

struct RevealCase
{
    // Becomes the instance name through the suite's name generator.
    const char *name;
    QList<char> clicks; // w word, p phonetic, m meaning
    // Expected revealCount after all clicks.
    int reveals;
    // Whether the judge buttons should show after the clicks.
    bool judge;
};

class RecallReveals : public WordReviewTest, public ::testing::WithParamInterface<RevealCase>
{};

TEST_P(RecallReveals, CountTheWordAndTheMeaningOnceEach)
{
    auto screen = openIn(1, 3);
    // Each character maps to one click, in order, on the first word of a three-word recall.
    for (char c : GetParam().clicks) {
        if (c == 'w')
            screen->recall().clickWord();
        else if (c == 'p')
            screen->recall().clickPhonetic();
        else
            screen->recall().clickMeaning();
    }
    EXPECT_EQ(screen->recall().revealCount(), GetParam().reveals);
    EXPECT_EQ(screen->recall().view().buttons, GetParam().judge ? RecallMode::Judge : RecallMode::NoButtons);
    EXPECT_EQ(screen->recall().view().prompt, GetParam().judge ? kJudgePrompt : kRecallPrompt);
}

// Together the cases show that a repeated click counts once, that the phonetic never counts, and
// that the judge buttons need both the word and the meaning.
INSTANTIATE_TEST_SUITE_P(Clicks, RecallReveals,
                         ::testing::Values(RevealCase{"wordTwice", {'w', 'w'}, 1, false},
                                           RevealCase{"wordAndMeaning", {'w', 'm'}, 2, true},
                                           RevealCase{"meaningAndWord", {'m', 'w'}, 2, true},
                                           RevealCase{"phoneticOnly", {'p', 'p', 'p'}, 0, false},
                                           RevealCase{"phoneticAndWord", {'p', 'w'}, 1, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Checks that a known word leaves the working set, that an unknown word is moved to the back, and
// that the last known word raises the finish box.
TEST_F(WordReviewTest, RecallRemovesAKnownWordRequeuesAnUnknownOneAndFinishesOnTheLast)
{
    auto screen = openIn(1, 3);
    const RecallMode::View &r = screen->recall().view();
    EXPECT_EQ(r.done, QStringLiteral("完成:0"));
    EXPECT_EQ(r.total, QStringLiteral("总共:3"));
    EXPECT_EQ(r.prompt, kRecallPrompt);
    // The first word is spoken on entering recall, before any click.
    EXPECT_EQ(sound.soundsOn(3).last(), QByteArray("zv:w1"));
    screen->recall().clickWord();
    EXPECT_EQ(r.word, QStringLiteral("w1"));
    screen->recall().clickMeaning();
    EXPECT_EQ(r.meaning, meaningOf(1));
    // Marking w1 known removes it, moves on to w2, hides the word, resets the reveal count and
    // speaks w2.
    screen->recall().pressCorrect();
    EXPECT_EQ(wordOf(*screen), QStringLiteral("w2"));
    EXPECT_EQ(r.done, QStringLiteral("完成:1"));
    EXPECT_TRUE(r.word.isEmpty());
    EXPECT_EQ(screen->recall().revealCount(), 0);
    EXPECT_EQ(sound.soundsOn(3).last(), QByteArray("zv:w2"));

    screen->recall().clickWord();
    screen->recall().clickMeaning();
    // A wrong judgement shows only the Next button. Next moves on without adding to done.
    screen->recall().pressWrong();
    EXPECT_EQ(r.buttons, RecallMode::OnlyNext);
    EXPECT_EQ(r.prompt, QStringLiteral("  请大声朗读三遍，并认真记忆！"));
    screen->recall().pressNext();
    EXPECT_EQ(wordOf(*screen), QStringLiteral("w3"));
    EXPECT_EQ(r.done, QStringLiteral("完成:1"));
    EXPECT_EQ(r.buttons, RecallMode::NoButtons);

    screen->recall().clickWord();
    screen->recall().clickMeaning();
    screen->recall().pressCorrect();
    // w2 comes back after w3 because the wrong judgement put it at the end.
    EXPECT_EQ(wordOf(*screen), QStringLiteral("w2"));

    QStringList boxes;
    // Records each box as "title|text" and returns true for OK.
    program.messenger.confirmBox = [&](const QString &title, const QString &text) {
        boxes << title + u'|' + text;
        return true;
    };
    screen->recall().clickWord();
    screen->recall().clickMeaning();
    screen->recall().pressCorrect();
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("提示|L1\n在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，"
                                         "点击“取消”则重新开始回想记忆学习。")});
    EXPECT_EQ(screen->view().page, WordReview::Choose) << "OK goes on to listen and choose";
}

// Checks that mode 1 plays at full volume, even with Mute stored as 1, and at the tempo from the
// slider and program state.
TEST_F(WordReviewTest, TheReviewSpeaksAudiblyAtTheSliderTempoWhateverTheMuteBox)
{
    set("Mute", 1);
    // Program state supplies the tempo used for the first spoken word.
    program.state.tempo = -20;
    auto screen = openIn(1, 2);
    // The box has no effect here: it shows the sound that plays, and cannot be changed.
    for (int page : {1, 2, 3}) {
        enter(*screen, page);
        EXPECT_FALSE(screen->view().mute) << page;
        EXPECT_FALSE(screen->view().muteEnabled) << page;
    }
    EXPECT_EQ(read("Mute"), 1) << "the stored choice stays for the screens where it counts";
    enter(*screen, 1);
    ASSERT_FALSE(sound.played.isEmpty());
    // Volume stays 100 although Mute is stored as 1.
    EXPECT_EQ(sound.played.last().volume, 100);
    EXPECT_EQ(sound.played.last().tempo, -20.0);
    // setSpeed changes the tempo for later speech. pressSpeak schedules a play 200 ms later,
    // bracketed by 199 ms and 1 ms.
    screen->setSpeed(15);
    screen->pressSpeak();
    program.clock.advance(199);
    const qsizetype before = sound.played.size();
    program.clock.advance(1);
    ASSERT_EQ(sound.played.size(), before + 1) << "\"发 音\" speaks 200 ms later";
    EXPECT_EQ(sound.played.last().volume, 100);
    EXPECT_EQ(sound.played.last().tempo, 15.0);
    // The new speed is stored under SystemSet, not WordReview.
    EXPECT_EQ(program.settings.readInteger(QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A"), 0),
              15);
}

// ---------------------------------------------------------------------------------------
// Dictation

TEST_F(WordReviewTest, DictationEmptyEnterIsWrongAndRequeuesTheWordAfter3500Ms)
{
    // The marker lets soundsOn(2) show that the wrong-answer file played.
    program.writeFile(QStringLiteral("no.wav"), "RIFF-no");
    auto screen = openIn(3, 3);
    const DictationMode::View &d = screen->dictation().view();
    EXPECT_EQ(wordOf(*screen), QStringLiteral("w1"));
    // The default dictation variant hides the word until an answer is given.
    EXPECT_FALSE(d.showWord);
    // Input of only blanks counts as empty, which is wrong.
    screen->dictation().setInput(QStringLiteral("   "));
    screen->dictation().enterAnswer();
    EXPECT_EQ(d.result, StudyMode::Cross);
    // A wrong answer reveals the word, the phonetic and the meaning together.
    EXPECT_TRUE(d.showWord && d.showPhonetic && d.showMeaning);
    EXPECT_EQ(sound.soundsOn(2).last(), QByteArray("RIFF-no"));
    // The move to the next word is bracketed at 3500 ms after the wrong answer.
    program.clock.advance(3499);
    EXPECT_EQ(wordOf(*screen), QStringLiteral("w1"));
    program.clock.advance(1);
    EXPECT_EQ(wordOf(*screen), QStringLiteral("w2"));
    // The working set's row order shows that w1 moved behind w2 and w3.
    QStringList order;
    for (const WordRecord &r : screen->workingSet().rows())
        order << r.danCi.value_or(QString());
    EXPECT_EQ(order, (QStringList{QStringLiteral("w2"), QStringLiteral("w3"), QStringLiteral("w1")}));
    EXPECT_EQ(d.done, QStringLiteral("完成:0"));
    EXPECT_EQ(d.result, StudyMode::NoResult);
    EXPECT_TRUE(d.input.isEmpty());
}

// One dictation input: the stored word, what is typed and the expected mark.
struct DictationCase
{
    const char *name;
    QString word;
    QString typed;
    StudyMode::Result result;
};

class DictationAnswers : public WordReviewTest, public ::testing::WithParamInterface<DictationCase>
{};

TEST_P(DictationAnswers, CompareThroughTheAnswerRules)
{
    QList<TestWord> words = TestWordBook::numbered(2);
    // Replaces row 1's word, so only the first question uses the case's text.
    words[0].danCi = GetParam().word;
    book.addLesson(QStringLiteral("L1"), words);
    auto screen = open();
    enter(*screen, 3);
    screen->dictation().setInput(GetParam().typed);
    screen->dictation().enterAnswer();
    EXPECT_EQ(screen->dictation().view().result, GetParam().result);
    const bool right = GetParam().result == StudyMode::Tick;
    // A right answer removes the word at 1500 ms and a wrong one requeues it at 3500 ms. The row
    // count is checked one millisecond before and at the delay.
    program.clock.advance(right ? 1499 : 3499);
    EXPECT_EQ(screen->workingSet().rowCount(), 2);
    program.clock.advance(1);
    EXPECT_EQ(screen->workingSet().rowCount(), right ? 1 : 2);
    EXPECT_EQ(screen->dictation().view().done, right ? QStringLiteral("完成:1") : QStringLiteral("完成:0"));
}

// The cases show that blanks around the input are ignored and that case matters. A parenthesised
// note may be left out, a typographic apostrophe matches the keyboard one, and a blank word
// accepts any answer.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DictationAnswers,
    ::testing::Values(
        DictationCase{"exact", QStringLiteral("Città"), QStringLiteral("Città"), StudyMode::Tick},
        DictationCase{"blanks", QStringLiteral("Città"), QStringLiteral(" Città  "), StudyMode::Tick},
        DictationCase{"otherCase", QStringLiteral("Città"), QStringLiteral("città"), StudyMode::Cross},
        DictationCase{"noteLeftOut", QStringLiteral("casa (f.)"), QStringLiteral("casa"), StudyMode::Tick},
        DictationCase{"keyboardApostrophe", QStringLiteral("l’amico"), QStringLiteral("l'amico"),
                      StudyMode::Tick},
        DictationCase{"empty", QStringLiteral("Città"), QString(), StudyMode::Cross},
        // A blank cell imported as a word: nothing to type must not hold the lesson up.
        DictationCase{"blankWord", QStringLiteral(""), QString(), StudyMode::Tick},
        DictationCase{"blankWordAnyAnswer", QStringLiteral("  "), QStringLiteral("casa"), StudyMode::Tick}),
    [](const auto &info) { return std::string(info.param.name); });

// Checks that the dictation variant comes from TXie_Learn_Mode and that a change is written back
// to it.
TEST_F(WordReviewTest, DictationVariantsHideTheWordAndAreRemembered)
{
    set("TXie_Learn_Mode", 2);
    auto screen = openIn(3, 2);
    const DictationMode::View &d = screen->dictation().view();
    EXPECT_EQ(d.variant, 2);
    EXPECT_TRUE(d.variantOneEnabled);
    // Variant 2 shows only the meaning, variant 3 shows nothing and variant 1 shows the phonetic
    // and the meaning.
    EXPECT_EQ(std::tuple(d.showWord, d.showPhonetic, d.showMeaning), std::tuple(false, false, true));
    screen->dictation().chooseVariant(3);
    EXPECT_EQ(std::tuple(d.showWord, d.showPhonetic, d.showMeaning), std::tuple(false, false, false));
    EXPECT_EQ(read("TXie_Learn_Mode"), 3);
    screen->dictation().chooseVariant(1);
    EXPECT_EQ(std::tuple(d.showWord, d.showPhonetic, d.showMeaning), std::tuple(false, true, true));
    // Every variant can be chosen again after another one, also on a new entry.
    enter(*screen, 1);
    enter(*screen, 3);
    EXPECT_EQ(d.variant, 1);
    EXPECT_TRUE(d.variantOneEnabled);
}

// Runs the same one-word lesson twice, answering the finish box with OK and then with Cancel.
TEST_F(WordReviewTest, DictationFinishesOnlyOnARightAnswerToTheLastWord)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto screen = openIn(3, 1);
        QStringList boxes;
        program.messenger.confirmBox = [&](const QString &, const QString &text) {
            boxes << text;
            return ok;
        };
        // Counts lessonHintRequested, which should fire only after OK.
        QSignalSpy hint(screen.get(), &WordReview::lessonHintRequested);
        screen->dictation().setInput(QStringLiteral("nope"));
        screen->dictation().enterAnswer();
        EXPECT_EQ(screen->dictation().view().result, StudyMode::Cross);
        EXPECT_TRUE(boxes.isEmpty()) << "a wrong last word is asked again";
        // After 3500 ms the wrong last word is asked again, with done still 0.
        program.clock.advance(3500);
        EXPECT_EQ(screen->dictation().view().result, StudyMode::NoResult);
        EXPECT_EQ(screen->dictation().view().done, QStringLiteral("完成:0"));
        screen->dictation().setInput(QStringLiteral("w1"));
        screen->dictation().enterAnswer();
        EXPECT_EQ(boxes,
                  QStringList{QStringLiteral("L1\n在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                             "点击“取消”则重新开始听写记忆学习。")});
        EXPECT_EQ(screen->dictation().view().done, QStringLiteral("完成:1"));
        // 500 ms after the finish box, OK requests the lesson hint and keeps done at 1, while
        // Cancel restarts the lesson with done 0.
        program.clock.advance(500);
        EXPECT_EQ(hint.count(), ok ? 1 : 0);
        EXPECT_EQ(screen->dictation().view().done, ok ? QStringLiteral("完成:1") : QStringLiteral("完成:0"));
        // A finished lesson is not offered again; a restarted one is.
        screen->release();
        // After OK, FinishProgress is 0 and UnfinishedWZ is 1. After Cancel they are 1 and 3, so
        // the restarted lesson is offered again.
        EXPECT_EQ(read("FinishProgress"), ok ? 0 : 1);
        EXPECT_EQ(read("UnfinishedWZ"), ok ? 1 : 3);
        set("FinishProgress", 0);
        book.databases.exec(DbName::WordData, QStringLiteral("delete from TB_Word"));
    }
}

// ---------------------------------------------------------------------------------------
// Leaving and coming back

TEST_F(WordReviewTest, LeavingRecallOrDictationSavesTheWordsLeftAndOffersThemAgain)
{
    // Runs for recall (1) and dictation (3). Each round removes w1 and leaves with four words
    // unfinished.
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        set("FinishProgress", 0);
        program.messenger.shown.clear();
        auto first = openIn(mode, 5);
        if (mode == 1) {
            first->recall().clickWord();
            first->recall().clickMeaning();
            first->recall().pressCorrect();
        } else {
            first->dictation().setInput(QStringLiteral("w1"));
            first->dictation().enterAnswer();
            // 1500 ms after a right answer the word leaves the working set.
            program.clock.advance(1500);
        }
        first->release();
        EXPECT_EQ(read("UnfinishedWZ"), mode);
        EXPECT_EQ(read("ResidualRecordCount"), 4);
        auto screen = open();
        ASSERT_EQ(program.messenger.shown.size(), 1);
        EXPECT_EQ(program.messenger.shown[0].text,
                  QStringLiteral("上次有 4 个单词未学完，是否要继续学完吗？"));
        // The page index is the mode button minus one, so mode 1 reopens page 0 and mode 3 reopens
        // page 2.
        EXPECT_EQ(screen->view().page, WordReview::Page(mode - 1));
        // Only the four saved words are loaded, with w2 first.
        EXPECT_EQ(screen->workingSet().rowCount(), 4);
        EXPECT_EQ(wordOf(*screen), QStringLiteral("w2"));
        book.databases.exec(DbName::WordData, QStringLiteral("delete from TB_Word"));
    }
}

// Checks that stored progress marks all three mode pictures, raises a warning box naming the
// lesson, and that entering mode 2 changes the pictures.
TEST_F(WordReviewTest, AFinishedReviewMarksEveryModeAndSaysSo)
{
    set("FinishProgress", 2);
    set("Learn_3", 1);
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(2));
    auto screen = open();
    EXPECT_EQ(screen->view().modePictures, (QList<int>{2, 2, 2}));
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_EQ(program.messenger.shown[0].title, QStringLiteral("Zorvani意大利语 v3.0提示"));
    EXPECT_EQ(program.messenger.shown[0].text,
              QStringLiteral("L1 在单词复习中已学习完！可选择新内容进行学习。"));
    EXPECT_EQ(program.messenger.shown[0].icon, Messenger::Icon::Warning);
    enter(*screen, 2);
    EXPECT_EQ(screen->view().modePictures, (QList<int>{0, 1, 2}));
}

} // namespace
