/*
 * Drives a WordMatching game through the GameProgram fixture, whose fake clock, sound recorder and
 * messenger let each test move time forward, read the sounds played and catch the message boxes
 * shown. The fixture writes Game02 settings, adds a lesson of numbered words, starts the game and
 * steps the clock until the first page is dealt. The helpers read the 14 labels from view(): rows
 * 1…7 hold words, labels 8…14 hold meanings, and a word and its meaning share a tag. Tests click
 * labels, step across the pass delay and the time limit, and check pages, lines, label colours,
 * sounds and messages.
 */
#include "base/messenger.h"
#include "gamefixture.h"
#include "games/wordmatching.h"
#include "settings/inifile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Line = WordMatching::Line;

// Compared with the message text shown when the page's time runs out; kWon is compared with the
// one shown after the last page is cleared.
const QString kTimeOut = QStringLiteral("到时间了，要加油哦！确定后将会重新开始。");
const QString kWon = QStringLiteral("恭喜顺利过关，继续努力哦！\n\n请选择单词内容，继续进行游戏。");

class WordMatchingTest : public ::testing::Test
{
protected:
    WordMatchingTest()
    {
        // Written before open() builds the game, so start() reads them; RandomOrder 0 keeps pages
        // in book order, which the first test compares with w1…w16.
        game.program.state.moduleKind = int(ModuleKind::WordMatching);
        game.set("Game02", "BookName", QStringLiteral("测试词汇"));
        game.set("Game02", "LessonName", QStringLiteral("L1"));
        game.set("Game02", "RandomOrder", 0);
    }

    // Creates the game as the host does; load and deal run 1 ms apart.
    std::unique_ptr<WordMatching> open(int words)
    {
        // The words come out as w1…wN, and each meaning's text is the word with its first
        // character replaced by a fixed prefix, as the first test checks.
        game.book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(words));
        auto matching = std::make_unique<WordMatching>(game.program.context);
        matching->start();
        // Load and deal each get their own 1 ms step; once both have run, view() already shows
        // page 1.
        game.program.clock.advance(1);
        game.program.clock.advance(1);
        return matching;
    }

    // Label numbers are 1-based, so n = 1 reads labels[0] and n = 14 reads labels[13]; n is not
    // range-checked.
    static const WordMatching::Label &label(const WordMatching &m, int n)
    {
        return m.view().labels[std::size_t(n - 1)];
    }
    // The meaning label (8 … 14) of the pair on word row `row`.
    static int meaningOf(const WordMatching &m, int row)
    {
        // Rows without a pair carry tag 0 and return 0 at once; otherwise the scan finds the
        // meaning label with the same tag, e.g. row 3 with tag 3 maps to whichever of 8…14 holds
        // tag 3.
        const int tag = label(m, row).tag;
        if (tag <= 0)
            return 0;
        for (int n = 8; n <= 14; ++n)
            if (label(m, n).tag == tag)
                return n;
        return 0;
    }
    // Empty rows add empty strings, so callers drop them with removeAll(QString()) before
    // comparing.
    static QStringList words(const WordMatching &m)
    {
        QStringList list;
        for (int n = 1; n <= WordMatching::kRows; ++n)
            list << label(m, n).text;
        return list;
    }
    // Clicks only as many rows as view().pairs reports for the current page, so a two-pair last
    // page clicks rows 1 and 2 only; each word is paired with its own meaning, so every pair
    // matches.
    void matchPage(WordMatching &m)
    {
        for (int row = 1; row <= m.view().pairs; ++row) {
            m.clickLabel(row);
            m.clickLabel(meaningOf(m, row));
        }
    }

    // Every game timer runs on this fixture's clock, so time passes only through advance().
    GameProgram game;
};

// 16 words at 7 rows per page give 7, 7 and 16 − 14 = 2 pairs; used rows carry their row number as
// tag and share their icon with their meaning.
TEST_F(WordMatchingTest, SixteenWordsGivePagesOfSevenSevenAndTwoThenTheGameIsWon)
{
    auto m = open(16);
    EXPECT_EQ(m->lessonWords(), 16);
    const QList<int> expected{7, 7, 2};
    QStringList played;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(m->view().page, page);
        EXPECT_EQ(m->view().pairs, expected[page - 1]);
        played << words(*m);
        for (int row = 1; row <= 7; ++row) {
            const bool used = row <= expected[page - 1];
            EXPECT_EQ(label(*m, row).tag, used ? row : 0);
            EXPECT_EQ(meaningOf(*m, row) != 0, used);
            EXPECT_EQ(label(*m, row).icon != 0, used);
            if (used) {
                EXPECT_EQ(label(*m, meaningOf(*m, row)).text,
                          QStringLiteral("词") + label(*m, row).text.mid(1));
                EXPECT_EQ(label(*m, meaningOf(*m, row)).icon, label(*m, row).icon);
            }
        }
        if (page == 3) {
            // The five empty rows of the last page ignore clicks, without starting the clock.
            for (int n : {3, 7, 8 + 6})
                if (label(*m, n).text.isEmpty())
                    m->clickLabel(n);
            EXPECT_FALSE(m->started());
            EXPECT_EQ(m->selectedLabel(), 0);
        }
        // Marks the sound count so that playedOn(2, before) sees only sounds from this page's
        // matches.
        const qsizetype before = game.sound.played.size();
        matchPage(*m);
        EXPECT_EQ(m->view().lines.size(), expected[page - 1]);
        if (page < 3) {
            EXPECT_EQ(game.playedOn(2, before), QStringList{QStringLiteral("pass.wav")});
            EXPECT_TRUE(m->Timer3().isActive());
            // The next page is dealt 1500 ms after the last match: at 1499 ms the page is
            // unchanged; the first extra 1 ms reaches 1500 and the second lets the deal run.
            game.program.clock.advance(1499);
            EXPECT_EQ(m->view().page, page);
            game.program.clock.advance(1 + 1);
        } else {
            // The last page plays no pass sound; Timer5 carries the win instead.
            EXPECT_TRUE(game.playedOn(2, before).isEmpty());
            EXPECT_TRUE(m->Timer5().isActive());
        }
    }
    // RandomOrder off: the order of the book.
    QStringList book;
    for (int i = 1; i <= 16; ++i)
        book << QStringLiteral("w") + QString::number(i);
    // Drops the empty rows of page 3, leaving 7 + 7 + 2 = 16 words.
    played.removeAll(QString());
    EXPECT_EQ(played, book);

    EXPECT_TRUE(game.program.messenger.shown.isEmpty());
    // The win message waits a further 1500 ms after the last match, then the board is cleared and
    // Timer4 is stopped.
    game.program.clock.advance(1500);
    ASSERT_EQ(game.program.messenger.shown.size(), 1);
    EXPECT_EQ(game.program.messenger.shown[0].title, QStringLiteral("Zorvani意大利语"));
    EXPECT_EQ(game.program.messenger.shown[0].text, kWon);
    EXPECT_EQ(game.program.messenger.shown[0].icon, Messenger::Icon::Information);
    EXPECT_EQ(game.playedOn(2).last(), QStringLiteral("Win.wav"));
    EXPECT_TRUE(m->view().lines.isEmpty());
    for (const WordMatching::Label &l : m->view().labels)
        EXPECT_TRUE(l.text.isEmpty());
    EXPECT_FALSE(m->Timer4().isActive());
}

TEST_F(WordMatchingTest, AWrongPairResetsEveryUnmatchedLabelAndKeepsMatchedOnesBlueWithTheirLines)
{
    auto m = open(7);
    const int m1 = meaningOf(*m, 1);
    const int m2 = meaningOf(*m, 2);
    const int m5 = meaningOf(*m, 5);
    m->clickLabel(1);
    m->clickLabel(m1);
    m->clickLabel(m2); // meaning first
    m->clickLabel(2);
    // A Line pairs a word row with the meaning's index counted from 1: label 8 is 1, so m1 = 10
    // gives {1, 3}.
    EXPECT_EQ(m->view().lines, (QList<Line>{{1, m1 - 7}, {2, m2 - 7}}));
    EXPECT_EQ(game.playedOn(1), (QStringList{QStringLiteral("OK.wav"), QStringLiteral("OK.wav")}));

    m->clickLabel(4);
    EXPECT_TRUE(label(*m, 4).blue);
    EXPECT_TRUE(label(*m, 4).bold);
    m->clickLabel(m5);
    EXPECT_EQ(game.playedOn(1).last(), QStringLiteral("Fail.wav"));
    EXPECT_EQ(m->selectedLabel(), 0);
    for (int n = 1; n <= 14; ++n) {
        const WordMatching::Label &l = label(*m, n);
        const bool matched = n == 1 || n == 2 || n == m1 || n == m2;
        SCOPED_TRACE(n);
        // Only the two matched pairs keep kMatched and stay blue and bold; the failed pick on row
        // 4 is reset along with every other unmatched label.
        EXPECT_EQ(l.tag == WordMatching::kMatched, matched);
        EXPECT_EQ(l.blue, matched);
        EXPECT_EQ(l.bold, matched);
    }
    EXPECT_EQ(m->view().lines.size(), 2);

    // The same label twice fails too, and so do two words: their tags differ.
    m->clickLabel(m5);
    m->clickLabel(m5);
    EXPECT_EQ(game.playedOn(1).last(), QStringLiteral("Fail.wav"));
    EXPECT_EQ(m->selectedLabel(), 0);
    EXPECT_FALSE(label(*m, m5).blue);
    m->clickLabel(5);
    m->clickLabel(6);
    // Two OK sounds, then three Fail sounds: 4 with m5, m5 with itself, and 5 with 6.
    EXPECT_EQ(game.playedOn(1).size(), 5);
    EXPECT_FALSE(label(*m, 5).blue);
    EXPECT_EQ(m->view().lines.size(), 2);
    EXPECT_TRUE(label(*m, m2).blue);
}

TEST_F(WordMatchingTest, AMatchedLabelIgnoresClicks)
{
    auto m = open(7);
    m->clickLabel(1);
    const int meaning = meaningOf(*m, 1);
    m->clickLabel(meaning);
    const qsizetype sounds = game.sound.played.size();
    for (int n : {1, meaning}) {
        m->clickLabel(n);
        EXPECT_EQ(m->selectedLabel(), 0);
    }
    EXPECT_EQ(game.sound.played.size(), sounds);
    // A matched label does not break a selection either.
    m->clickLabel(2);
    m->clickLabel(1);
    // Clicking matched row 1 leaves row 2 selected, so the next meaning click completes the second
    // line.
    EXPECT_EQ(m->selectedLabel(), 2);
    m->clickLabel(meaningOf(*m, 2));
    EXPECT_EQ(m->view().lines.size(), 2);
}

TEST_F(WordMatchingTest, WordLabelsSpeakTheirRecordingMeaningsDoNotAndEffectSoundsFollowTheBox)
{
    // SoundTS 0 turns the effect sounds off, so OK and Fail stay silent while word recordings
    // still play.
    game.set("Game02", "SoundTS", 0);
    auto m = open(7);
    m->setSpeed(15);
    m->clickLabel(3);
    // A word click plays that word's recording at the tempo set by setSpeed.
    EXPECT_EQ(game.sound.soundsOn(3), QList<QByteArray>{QByteArray("zv:w3")});
    EXPECT_EQ(game.sound.played.last().tempo, 15);
    m->clickLabel(3); // fails, silently with the box off
    EXPECT_TRUE(game.playedOn(1).isEmpty());
    // A meaning click plays no recording, so the count of recordings stays at 1.
    m->clickLabel(meaningOf(*m, 4));
    EXPECT_EQ(game.sound.soundsOn(3).size(), 1);
    m->clickLabel(4);
    EXPECT_EQ(game.sound.soundsOn(3).last(), QByteArray("zv:w4"));
    EXPECT_TRUE(game.playedOn(1).isEmpty());
}

TEST_F(WordMatchingTest, ATimeOutOnPageThreeRestartsTheLessonAtPageOne)
{
    // 20 words give pages of 7, 7 and 6, so no words are left once page 3 is dealt.
    auto m = open(20);
    for (int page = 1; page <= 2; ++page) {
        matchPage(*m);
        game.program.clock.advance(1500 + 1);
    }
    EXPECT_EQ(m->view().page, 3);
    EXPECT_EQ(m->wordsLeft(), 0);
    EXPECT_EQ(m->view().pairs, 6);
    // The first click starts the countdown.
    m->clickLabel(1);
    // After 60000 ms the gauge reads 0 but no message is shown yet; the time-out message comes
    // after one more second, at 61000 ms.
    game.program.clock.advance(60000);
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());
    EXPECT_EQ(m->bar().gaugeValue, 0);
    game.program.clock.advance(1000);
    ASSERT_EQ(game.program.messenger.shown.size(), 1);
    EXPECT_EQ(game.program.messenger.shown[0].text, kTimeOut);
    EXPECT_EQ(game.program.messenger.shown[0].icon, Messenger::Icon::Warning);
    EXPECT_EQ(game.playedOn(1).last(), QStringLiteral("WRONG.wav"));
    // 2 ms after the message, the lesson restarts at page 1: 7 pairs, 20 − 7 = 13 words left, and
    // a full gauge of 60 with the clock stopped.
    game.program.clock.advance(2);
    EXPECT_EQ(m->view().page, 1);
    EXPECT_EQ(m->view().pairs, 7);
    EXPECT_EQ(m->wordsLeft(), 13);
    EXPECT_EQ(label(*m, 1).text, QStringLiteral("w1"));
    EXPECT_FALSE(m->started());
    EXPECT_EQ(m->bar().gaugeValue, 60);
}

TEST_F(WordMatchingTest, RandomOrderPlaysEveryWordOnceAndEachPageHasItsOwnFullTime)
{
    game.set("Game02", "RandomOrder", 1);
    auto m = open(12);
    QStringList seen;
    seen << words(*m);
    // A failed click still starts the clock, so 20000 ms takes the gauge from 60 to 40.
    m->clickLabel(1);
    m->clickLabel(1);
    game.program.clock.advance(20000);
    EXPECT_EQ(m->bar().gaugeValue, 40);
    matchPage(*m);
    // The next page comes back with a full gauge, and Timer4 is stopped until that page's first
    // click.
    game.program.clock.advance(1501);
    EXPECT_EQ(m->bar().gaugeValue, 60);
    EXPECT_FALSE(m->Timer4().isActive());
    seen << words(*m);
    // Pages of 7 and 5 together must hold each of the 12 words exactly once.
    seen.removeAll(QString());
    seen.sort();
    QStringList all;
    for (int i = 1; i <= 12; ++i)
        all << QStringLiteral("w") + QString::number(i);
    all.sort();
    EXPECT_EQ(seen, all);
}

TEST_F(WordMatchingTest, ALessonWithoutWordsDealsAnEmptyPageSilently)
{
    // An empty lesson deals no pairs; clicks never start the clock, so even 100000 ms brings no
    // time-out message.
    auto m = open(0);
    EXPECT_EQ(m->view().pairs, 0);
    for (int n = 1; n <= 14; ++n)
        m->clickLabel(n);
    EXPECT_FALSE(m->started());
    game.program.clock.advance(100000);
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());
}

TEST_F(WordMatchingTest, WithoutStoredKeysTheFirstWordLessonIsCurrent)
{
    // A fresh GameProgram has no Game02 keys, so start() falls back to the lesson named by the
    // expected CurrentLesson.
    GameProgram fresh;
    WordMatching m(fresh.program.context);
    m.start();
    EXPECT_EQ(m.currentLesson(), (CurrentLesson{QStringLiteral("基础词汇"), QStringLiteral("实用单词1000个"),
                                                QStringLiteral("实用单词1000个第1组")}));
}

TEST_F(WordMatchingTest, ALessonChosenBetweenPagesStartsOnItsFirstPageOnce)
{
    game.book.addLesson(QStringLiteral("L2"), TestWordBook::numbered(9));
    auto m = open(14);
    // Matching the whole page leaves the pass timer, Timer3, pending when the new lesson is
    // applied.
    matchPage(*m);
    EXPECT_TRUE(m->Timer3().isActive());
    LessonSelection selection;
    selection.click(1, 0, QStringLiteral("测试词汇"));
    selection.click(2, 0, QStringLiteral("测试单元"));
    selection.click(3, 1, QStringLiteral("L2"));
    m->applyLesson(selection);
    game.program.clock.advance(2);
    EXPECT_EQ(m->lessonWords(), 9);
    EXPECT_EQ(m->view().page, 1);
    // The pass timer that was pending does not deal a page 2 later on; L2 stays on page 1 with 9 −
    // 7 = 2 words left.
    game.program.clock.advance(3000);
    EXPECT_EQ(m->view().page, 1);
    EXPECT_EQ(m->wordsLeft(), 2);
}

TEST_F(WordMatchingTest, ShowsTheLessonBalloonAsThePuzzleDoes)
{
    // With one hint requested, lessonHintRequested fires 2000 ms after start() and not at 1999 ms.
    game.program.state.lessonHintCount = 1;
    WordMatching m(game.program.context);
    int balloons = 0;
    QObject::connect(&m, &WordGame::lessonHintRequested, [&balloons] { ++balloons; });
    m.start();
    game.program.clock.advance(1999);
    EXPECT_EQ(balloons, 0);
    game.program.clock.advance(1);
    EXPECT_EQ(balloons, 1);
}

TEST_F(WordMatchingTest, NoTimeLimitKeepsTheGaugeFull)
{
    auto m = open(7);
    m->clickLabel(1);
    game.program.clock.advance(3000);
    // Switched on after 3000 ms of a running page, it brings the gauge back to 60 and no time-out
    // message comes even after 300000 ms.
    m->setNoTimeLimit(true);
    EXPECT_FALSE(m->bar().noTimeLimitEnabled);
    game.program.clock.advance(300000);
    EXPECT_EQ(m->bar().gaugeValue, 60);
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());
}

} // namespace
