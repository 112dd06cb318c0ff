/*
 * Tests the picture-puzzle game logic without widgets, through its view and bar state, the fake
 * clock, the recorded sounds and the messenger. Each test gets a GameProgram marked as showing the
 * puzzle module, with a book and lesson L1 stored under Game01. open adds L1 with a given number
 * of numbered words, then start and clock advances of 1 ms and 1000 ms bring the game to a dealt
 * board. Tiles are numbered from 1, and wordTiles and meaningTiles map a pair index to the tile of
 * its word or of its meaning. Player 1 carries the effect sounds and player 3 the spoken word; the
 * countdown waits for the first click.
 */
#include "base/messenger.h"
#include "gamefixture.h"
#include "games/picturepuzzle.h"
#include "settings/inifile.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using Colour = PicturePuzzle::Colour;

// The messages the tests expect word for word: too few words, time up, and round passed.
const QString kTooFew = QStringLiteral("当前单词数量少于15个，请重新选择词库");
const QString kTimeOut = QStringLiteral("到时间了，要加油哦！确定后将会重新开始。");
const QString kPassed = QStringLiteral("恭喜顺利过关，继续努力哦！\n\n请选择单词内容，继续进行游戏。");

class PicturePuzzleTest : public ::testing::Test
{
protected:
    PicturePuzzleTest()
    {
        // Marks the puzzle as the shown module; switching the kind away stops the countdown, as a
        // test below shows.
        game.program.state.moduleKind = int(ModuleKind::PicturePuzzle);
        game.set("Game01", "BookName", QStringLiteral("测试词汇"));
        game.set("Game01", "LessonName", QStringLiteral("L1"));
    }

    // Creates the game as the host does; the load runs 1 ms later and deals 1000 ms after.
    std::unique_ptr<PicturePuzzle> open(int words)
    {
        // Lesson L1 gets words numbered from 1, so 15 words read "w1" to "w15".
        game.book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(words));
        return openLesson();
    }
    std::unique_ptr<PicturePuzzle> openLesson()
    {
        auto puzzle = std::make_unique<PicturePuzzle>(game.program.context);
        puzzle->start();
        // The first advance runs the load and the second the deal; the clock is fake, so nothing
        // else moves in between.
        game.program.clock.advance(1);
        game.program.clock.advance(1000);
        return puzzle;
    }

    // view().tiles is 0-based while tile numbers run from 1 to 30, hence n - 1.
    static const PicturePuzzle::Tile &tile(const PicturePuzzle &p, int n)
    {
        return p.view().tiles[std::size_t(n - 1)];
    }
    static int wordTile(const PicturePuzzle &p, int pair) { return p.wordTiles()[pair]; }
    static int meaningTile(const PicturePuzzle &p, int pair) { return p.meaningTiles()[pair]; }

    // Clicks each pair word first; 15 right pairs clear the board.
    void matchAll(PicturePuzzle &p)
    {
        for (int i = 0; i < PicturePuzzle::kPairs; ++i) {
            p.clickTile(wordTile(p, i));
            p.clickTile(meaningTile(p, i));
        }
    }

    GameProgram game;
};

// ---------------------------------------------------------------------------------------

struct LessonSize
{
    int words;
    bool dealt;
};

class PuzzleLessonSizes : public PicturePuzzleTest, public ::testing::WithParamInterface<LessonSize>
{};

// Lessons of 14 and 0 words fall short of 15 pairs and bring the message with no round; 15 and 40
// words are dealt.
TEST_P(PuzzleLessonSizes, FifteenWordsAreAllOnTheBoardFewerBringTheMessageAndNoRound)
{
    const LessonSize c = GetParam();
    auto puzzle = open(c.words);
    EXPECT_EQ(puzzle->dealt(), c.dealt);
    if (!c.dealt) {
        ASSERT_EQ(game.program.messenger.shown.size(), 1);
        EXPECT_EQ(game.program.messenger.shown[0].title, QStringLiteral("提示"));
        EXPECT_EQ(game.program.messenger.shown[0].text, kTooFew);
        EXPECT_EQ(game.program.messenger.shown[0].icon, Messenger::Icon::Information);
        // With too few words Timer2 isn't running, and 5 s later every tile is still blank.
        EXPECT_FALSE(puzzle->Timer2().isActive());
        game.program.clock.advance(5000);
        for (const PicturePuzzle::Tile &t : puzzle->view().tiles)
            EXPECT_TRUE(t.text.isEmpty());
        // Nothing to click on an empty board.
        puzzle->clickTile(1);
        EXPECT_FALSE(puzzle->started());
        return;
    }
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());

    // Every tile once; 15 red words and 15 blue meanings, each word beside its own meaning.
    std::set<int> tiles(puzzle->wordTiles().begin(), puzzle->wordTiles().end());
    tiles.insert(puzzle->meaningTiles().begin(), puzzle->meaningTiles().end());
    // 15 word tiles and 15 meaning tiles, with no tile used twice.
    EXPECT_EQ(tiles.size(), 30u);
    std::set<QString> shown;
    std::set<int> icons;
    for (int i = 0; i < PicturePuzzle::kPairs; ++i) {
        const PicturePuzzle::Tile &w = tile(*puzzle, wordTile(*puzzle, i));
        const PicturePuzzle::Tile &m = tile(*puzzle, meaningTile(*puzzle, i));
        EXPECT_EQ(w.colour, Colour::Red);
        EXPECT_TRUE(w.word);
        EXPECT_EQ(m.colour, Colour::Blue);
        EXPECT_FALSE(m.word);
        // Word "w7" must sit with meaning "词7": its first character is replaced, so each meaning
        // is checked against its own word.
        EXPECT_EQ(m.text, QStringLiteral("词") + w.text.mid(1)) << w.text.toStdString();
        EXPECT_EQ(w.icon, m.icon);
        icons.insert(w.icon);
        shown.insert(w.text);
    }
    // 15 distinct icons: each pair has its own, shared by its word and its meaning.
    EXPECT_EQ(icons.size(), 15u);
    // With 40 words only 15 are dealt, so the exact word set is checked only for 15.
    if (c.words == 15) {
        std::set<QString> all;
        for (int i = 1; i <= 15; ++i)
            all.insert(QStringLiteral("w") + QString::number(i));
        EXPECT_EQ(shown, all);
    }
    EXPECT_TRUE(puzzle->view().iconsVisible);
    EXPECT_GE(puzzle->view().picture, 1);
    EXPECT_LE(puzzle->view().picture, 3);
    // The picture bytes are the fixture's "pic:N" blob for the chosen row, where N is 1 to 3.
    EXPECT_EQ(puzzle->picture(), "pic:" + QByteArray::number(puzzle->view().picture));
}

INSTANTIATE_TEST_SUITE_P(Game01, PuzzleLessonSizes,
                         ::testing::Values(LessonSize{14, false}, LessonSize{15, true}, LessonSize{0, false},
                                           LessonSize{40, true}));

// ---------------------------------------------------------------------------------------

TEST_F(PicturePuzzleTest, WithoutStoredKeysTheGamesPlayTheFirstWordLessonAndStoredKeysAreReadAsTheyAre)
{
    // A fresh program has no Game01 keys, so the game falls back to its default book, unit and
    // lesson.
    GameProgram fresh;
    PicturePuzzle puzzle(fresh.program.context);
    puzzle.start();
    EXPECT_EQ(puzzle.currentLesson(),
              (CurrentLesson{QStringLiteral("基础词汇"), QStringLiteral("实用单词1000个"),
                             QStringLiteral("实用单词1000个第1组")}));
    EXPECT_EQ(puzzle.bar().lessonLabel, QStringLiteral("实用单词1000个第1组"));

    // Stored keys are used just as they are read.
    fresh.set("Game01", "BookName", QStringLiteral("常用口语300句"));
    fresh.set("Game01", "UnitName", QStringLiteral("常用口语300句上"));
    fresh.set("Game01", "LessonName", QStringLiteral("常用口语300句上第1组"));
    PicturePuzzle stored(fresh.program.context);
    stored.start();
    EXPECT_EQ(stored.currentLesson().book, QStringLiteral("常用口语300句"));
    EXPECT_EQ(stored.currentLesson().lesson, QStringLiteral("常用口语300句上第1组"));
}

// ---------------------------------------------------------------------------------------

enum class SecondClick
{
    SameTile,
    AnotherWord,
    AnotherMeaning,
};

class PuzzleFailures : public PicturePuzzleTest, public ::testing::WithParamInterface<SecondClick>
{};

TEST_P(PuzzleFailures, FailWithTheFailureSoundAndTheFirstTileIsNoLongerBold)
{
    auto puzzle = open(15);
    // Only AnotherMeaning starts on a meaning; the other cases start on a word.
    const bool meaningFirst = GetParam() == SecondClick::AnotherMeaning;
    const int first = meaningFirst ? meaningTile(*puzzle, 0) : wordTile(*puzzle, 0);
    // The same tile twice, two words, or two meanings: none of these is a pair.
    const int second = GetParam() == SecondClick::SameTile      ? first
                       : GetParam() == SecondClick::AnotherWord ? wordTile(*puzzle, 1)
                                                                : meaningTile(*puzzle, 1);
    puzzle->clickTile(first);
    EXPECT_TRUE(tile(*puzzle, first).bold);
    EXPECT_EQ(puzzle->selectedTile(), first);
    // Counting the sounds here lets playedOn read only what the second click played, leaving out
    // the first click's click.wav.
    const qsizetype before = game.sound.played.size();
    puzzle->clickTile(second);

    EXPECT_FALSE(tile(*puzzle, first).bold);
    EXPECT_FALSE(tile(*puzzle, second).bold);
    EXPECT_EQ(puzzle->selectedTile(), 0);
    EXPECT_EQ(game.playedOn(1, before), QStringList{QStringLiteral("fail.wav")});
    EXPECT_EQ(puzzle->view().matched, 0);
    for (const PicturePuzzle::Tile &t : puzzle->view().tiles)
        EXPECT_TRUE(t.visible);
    // The colours stay: a word is still red, a meaning still blue.
    EXPECT_EQ(tile(*puzzle, first).colour, meaningFirst ? Colour::Blue : Colour::Red);

    // The next click selects afresh.
    puzzle->clickTile(second);
    EXPECT_EQ(puzzle->selectedTile(), second);
}

INSTANTIATE_TEST_SUITE_P(Game01, PuzzleFailures,
                         ::testing::Values(SecondClick::SameTile, SecondClick::AnotherWord,
                                           SecondClick::AnotherMeaning));

TEST_F(PicturePuzzleTest, ARightPairInEitherOrderVanishesSpeaksTheWordAtTheSliderTempoAndSoundsRight)
{
    auto puzzle = open(15);
    // The slider value is passed on as the tempo of the spoken word, at volume 100.
    puzzle->setSpeed(-30);
    const int word0 = wordTile(*puzzle, 0);
    const int meaning0 = meaningTile(*puzzle, 0);
    // The test book stores a word's recording as "zv:" followed by the word's text.
    const QByteArray sound0 = "zv:" + tile(*puzzle, word0).text.toUtf8();

    puzzle->clickTile(word0);
    // Selecting a word plays click.wav on player 1 and its recording on player 3.
    EXPECT_EQ(game.playedOn(1), QStringList{QStringLiteral("click.wav")});
    ASSERT_EQ(game.sound.soundsOn(3), QList<QByteArray>{sound0});
    EXPECT_EQ(game.sound.played.last().tempo, -30);
    EXPECT_EQ(game.sound.played.last().volume, 100);
    puzzle->clickTile(meaning0);
    EXPECT_FALSE(tile(*puzzle, word0).visible);
    EXPECT_FALSE(tile(*puzzle, meaning0).visible);
    EXPECT_EQ(puzzle->view().matched, 1);
    EXPECT_EQ(game.playedOn(1).last(), QStringLiteral("ok.wav"));
    // The match speaks the word a second time.
    EXPECT_EQ(game.sound.soundsOn(3).size(), 2);

    // Meaning first: selecting it says nothing, the right word then speaks.
    const int word1 = wordTile(*puzzle, 1);
    const int meaning1 = meaningTile(*puzzle, 1);
    puzzle->clickTile(meaning1);
    EXPECT_EQ(game.sound.soundsOn(3).size(), 2);
    puzzle->clickTile(word1);
    EXPECT_EQ(game.sound.soundsOn(3).last(), "zv:" + tile(*puzzle, word1).text.toUtf8());
    EXPECT_FALSE(tile(*puzzle, word1).visible);
    EXPECT_EQ(puzzle->view().matched, 2);

    // A hidden tile cannot be clicked.
    const qsizetype before = game.sound.played.size();
    // A hidden tile plays nothing and selects nothing.
    puzzle->clickTile(word0);
    EXPECT_EQ(game.sound.played.size(), before);
    EXPECT_EQ(puzzle->selectedTile(), 0);
}

TEST_F(PicturePuzzleTest, ATileWhoseNoteWasTakenOffSpeaksTheRecordingOfItsOwnWord)
{
    QList<TestWord> words = TestWordBook::numbered(15);
    // Str_Format strips the note and leaves "casa " with a trailing blank; the tile is found under
    // that text but still speaks the recording stored for the word.
    words[0].danCi = QStringLiteral("casa (f.)");
    words[0].soundZv = "zv:casa";
    game.book.addLesson(QStringLiteral("L1"), words);
    auto puzzle = openLesson();
    const int pair = int(puzzle->words().indexOf(QStringLiteral("casa ")));
    ASSERT_GE(pair, 0) << puzzle->words().join(u',').toStdString();
    puzzle->clickTile(wordTile(*puzzle, pair));
    EXPECT_EQ(game.sound.soundsOn(3), QList<QByteArray>{QByteArray("zv:casa")});
}

TEST_F(PicturePuzzleTest, TwoWordsWithOneMeaningStandInForEachOther)
{
    QList<TestWord> words = TestWordBook::numbered(15);
    // w2 takes w1's meaning, so w1 with w2's meaning tile counts as a right pair.
    words[1].ciYi = words[0].ciYi;
    game.book.addLesson(QStringLiteral("L1"), words);
    auto puzzle = openLesson();
    const int a = int(puzzle->words().indexOf(QStringLiteral("w1")));
    const int b = int(puzzle->words().indexOf(QStringLiteral("w2")));
    puzzle->clickTile(wordTile(*puzzle, a));
    puzzle->clickTile(meaningTile(*puzzle, b));
    EXPECT_EQ(puzzle->view().matched, 1);
    EXPECT_FALSE(tile(*puzzle, meaningTile(*puzzle, b)).visible);
}

class PuzzleRounds : public PicturePuzzleTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(PuzzleRounds, FifteenPairsStopTheClockAndPassASecondLaterWithThePassSoundWhateverTheHintBox)
{
    const bool hints = GetParam();
    // The parameter turns the hint sounds on or off.
    game.set("Game01", "SoundTS", hints ? 1 : 0);
    // 20 words, of which 15 pairs are dealt.
    auto puzzle = open(20);
    matchAll(*puzzle);
    EXPECT_EQ(puzzle->view().matched, 15);
    // Timer4 is the countdown, stopped by the last pair; Timer5 is running, waiting to pass the
    // round.
    EXPECT_FALSE(puzzle->Timer4().isActive());
    EXPECT_TRUE(puzzle->Timer5().isActive());
    for (const PicturePuzzle::Tile &t : puzzle->view().tiles)
        EXPECT_FALSE(t.visible);
    // With hints off neither click.wav nor ok.wav plays, yet the word is still spoken 30 times,
    // once at each selection and once at each match.
    EXPECT_EQ(game.playedOn(1).count(QStringLiteral("ok.wav")), hints ? 15 : 0);
    EXPECT_EQ(game.playedOn(1).count(QStringLiteral("click.wav")), hints ? 15 : 0);
    EXPECT_EQ(game.sound.soundsOn(3).size(), 30); // every word at its selection and at its match
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());

    // Nothing at 999 ms; at 1000 ms the pass message comes and pass.wav plays, even with hints
    // off.
    game.program.clock.advance(999);
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());
    game.program.clock.advance(1);
    ASSERT_EQ(game.program.messenger.shown.size(), 1);
    EXPECT_EQ(game.program.messenger.shown[0].title, QStringLiteral("Zorvani意大利语"));
    EXPECT_EQ(game.program.messenger.shown[0].text, kPassed);
    EXPECT_EQ(game.program.messenger.shown[0].icon, Messenger::Icon::Information);
    EXPECT_EQ(game.playedOn(1).last(), QStringLiteral("pass.wav"));
    EXPECT_EQ(puzzle->bar().gaugeValue, 60);
    // The board stays empty until a lesson is chosen.
    game.program.clock.advance(120000);
    EXPECT_EQ(game.program.messenger.shown.size(), 1);
    EXPECT_EQ(puzzle->view().matched, 15);
}

INSTANTIATE_TEST_SUITE_P(Game01, PuzzleRounds, ::testing::Bool());

TEST_F(PicturePuzzleTest, TheCountdownStartsAtTheFirstClickAndTimesOutOnTheSixtyFirstTickWithANewRound)
{
    auto puzzle = open(15);
    // 10 s before the first click leave the gauge at 60.
    game.program.clock.advance(10000);
    EXPECT_EQ(puzzle->bar().gaugeValue, 60); // nothing counts before the first click
    puzzle->clickTile(wordTile(*puzzle, 0));
    puzzle->clickTile(meaningTile(*puzzle, 0));
    // One tick per second: 59 after 1 s and 0 after 60 s, still with no message.
    game.program.clock.advance(1000);
    EXPECT_EQ(puzzle->bar().gaugeValue, 59);
    game.program.clock.advance(59000);
    EXPECT_EQ(puzzle->bar().gaugeValue, 0);
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());

    game.program.clock.advance(1000); // the 61st tick
    // At the 61st tick the timeout message comes with WRONG.wav; the gauge is refilled to 60 and
    // the countdown stops.
    ASSERT_EQ(game.program.messenger.shown.size(), 1);
    EXPECT_EQ(game.program.messenger.shown[0].title, QStringLiteral("Zorvani意大利语"));
    EXPECT_EQ(game.program.messenger.shown[0].text, kTimeOut);
    EXPECT_EQ(game.program.messenger.shown[0].icon, Messenger::Icon::Warning);
    EXPECT_EQ(game.playedOn(1).last(), QStringLiteral("WRONG.wav"));
    EXPECT_EQ(puzzle->bar().gaugeValue, 60);
    EXPECT_FALSE(puzzle->Timer4().isActive());

    // A 1 ms load and a 1000 ms deal bring a new round that isn't started yet.
    game.program.clock.advance(1 + 1000);
    EXPECT_TRUE(puzzle->dealt());
    EXPECT_FALSE(puzzle->started());
    EXPECT_EQ(puzzle->view().matched, 0);
    for (const PicturePuzzle::Tile &t : puzzle->view().tiles) {
        EXPECT_TRUE(t.visible);
        EXPECT_FALSE(t.text.isEmpty());
    }
    // The new round waits for its own first click.
    game.program.clock.advance(100000);
    EXPECT_EQ(game.program.messenger.shown.size(), 1);
}

TEST_F(PicturePuzzleTest, NoTimeLimitKeepsTheGaugeFullUntilTheNextLoadEnablesTheBoxAgain)
{
    // A 30 s limit; 5 s after the first click 25 remain.
    game.set("Game01", "GameTime", 30);
    auto puzzle = open(15);
    puzzle->clickTile(wordTile(*puzzle, 0));
    game.program.clock.advance(5000);
    EXPECT_EQ(puzzle->bar().gaugeValue, 25);
    // Ticking no time limit locks the box and refills the gauge to 30; ten minutes later it hasn't
    // moved.
    puzzle->setNoTimeLimit(true);
    EXPECT_TRUE(puzzle->bar().noTimeLimit);
    EXPECT_FALSE(puzzle->bar().noTimeLimitEnabled);
    EXPECT_EQ(puzzle->bar().gaugeMax, 30);
    EXPECT_EQ(puzzle->bar().gaugeValue, 30);
    game.program.clock.advance(600000);
    EXPECT_EQ(puzzle->bar().gaugeValue, 30);
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());

    // A lesson chosen: the load enables the box, which stays ticked.
    LessonSelection selection;
    selection.click(1, 0, QStringLiteral("测试词汇"));
    selection.click(2, 0, QStringLiteral("测试单元"));
    selection.click(3, 0, QStringLiteral("L1"));
    puzzle->applyLesson(selection);
    // Applying a lesson empties the gauge at once; the load 1 ms later refills it to 30 and
    // enables the box again, still ticked.
    EXPECT_EQ(puzzle->bar().gaugeValue, 0);
    game.program.clock.advance(1);
    EXPECT_TRUE(puzzle->bar().noTimeLimitEnabled);
    EXPECT_TRUE(puzzle->bar().noTimeLimit);
    EXPECT_EQ(puzzle->bar().gaugeValue, 30);
    game.program.clock.advance(1000);
    // After the new deal the first click starts no countdown: ten minutes on, the gauge still
    // reads 30 and no message has come.
    puzzle->clickTile(wordTile(*puzzle, 0));
    game.program.clock.advance(600000);
    EXPECT_EQ(puzzle->bar().gaugeValue, 30);
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());
}

TEST_F(PicturePuzzleTest, TheCountdownStopsWhenAnotherModuleIsShown)
{
    auto puzzle = open(15);
    puzzle->clickTile(wordTile(*puzzle, 0));
    game.program.clock.advance(3000);
    game.program.state.moduleKind = int(ModuleKind::WordMemorising);
    // 3 s after the first click the gauge reads 57; the next tick, once another module is shown,
    // stops the countdown without counting, so it stays at 57.
    game.program.clock.advance(1000);
    EXPECT_FALSE(puzzle->Timer4().isActive());
    EXPECT_EQ(puzzle->bar().gaugeValue, 57);
}

TEST_F(PicturePuzzleTest, SettingsBoxesAreStoredAtOnceButNotWhileStarting)
{
    // A stored ICOTS of 0 hides the icons at open and unticks the bar's box.
    game.set("Game01", "ICOTS", 0);
    auto puzzle = open(15);
    EXPECT_FALSE(puzzle->view().iconsVisible);
    EXPECT_FALSE(puzzle->bar().showIcons);
    puzzle->setShowIcons(true);
    EXPECT_TRUE(puzzle->view().iconsVisible);
    EXPECT_TRUE(game.program.settings.readBool(QStringLiteral("Game01"), QStringLiteral("ICOTS"), false));
    puzzle->setSpeakWord(false);
    EXPECT_FALSE(game.program.settings.readBool(QStringLiteral("Game01"),
                                                QStringLiteral("SpeakForeignlanguage"), true));
    // With speaking off, selecting a word plays nothing on player 3.
    puzzle->clickTile(wordTile(*puzzle, 0));
    EXPECT_TRUE(game.sound.soundsOn(3).isEmpty());
    puzzle->setSoundHints(false);
    EXPECT_FALSE(game.program.settings.readBool(QStringLiteral("Game01"), QStringLiteral("SoundTS"), true));
    // The slider belongs to the game alone.
    puzzle->setSpeed(20);
    // The speed changes neither the program's tempo nor the SystemSet Tempo key.
    EXPECT_EQ(game.program.state.tempo, 0);
    EXPECT_FALSE(game.program.settings.hasKey(QStringLiteral("SystemSet"), QStringLiteral("Tempo")));
}

TEST_F(PicturePuzzleTest, ALessonChoiceStoresTheRecordStopsTheWordSoundAndDealsThatLesson)
{
    game.book.addLesson(QStringLiteral("L2"), TestWordBook::numbered(16));
    auto puzzle = open(15);
    puzzle->clickTile(wordTile(*puzzle, 0));
    // Player 3 is still busy with the word when the lesson is chosen, and the choice stops it.
    EXPECT_TRUE(game.sound.playing[3]);
    LessonSelection selection;
    selection.click(1, 2, QStringLiteral("测试词汇"));
    selection.click(2, 1, QStringLiteral("测试单元"));
    // The third click's row, 4, is stored as LessonIdx beside LessonName L2.
    selection.click(3, 4, QStringLiteral("L2"));
    puzzle->applyLesson(selection);
    EXPECT_FALSE(game.sound.playing[3]);
    EXPECT_EQ(game.program.settings.readString(QStringLiteral("Game01"), QStringLiteral("LessonName"), {}),
              QStringLiteral("L2"));
    EXPECT_EQ(game.program.settings.readInteger(QStringLiteral("Game01"), QStringLiteral("LessonIdx"), -1),
              4);
    EXPECT_EQ(puzzle->bar().lessonLabel, QStringLiteral("L2"));
    // 1 ms load plus 1000 ms deal; the working set holds all 16 words of L2.
    game.program.clock.advance(1001);
    EXPECT_TRUE(puzzle->dealt());
    EXPECT_EQ(puzzle->workingSet().rowCount(), 16);
}

TEST_F(PicturePuzzleTest, ALessonChosenRightAfterTheLastPairDealsWithoutThePassMessage)
{
    auto puzzle = open(15);
    matchAll(*puzzle);
    LessonSelection selection;
    selection.click(1, 0, QStringLiteral("测试词汇"));
    selection.click(2, 0, QStringLiteral("测试单元"));
    selection.click(3, 0, QStringLiteral("L1"));
    // 500 ms after the last pair, before the 1000 ms pass, the choice cancels the pending pass, so
    // the new deal brings no message.
    game.program.clock.advance(500);
    puzzle->applyLesson(selection);
    game.program.clock.advance(1 + 1000);
    EXPECT_TRUE(game.program.messenger.shown.isEmpty());
    EXPECT_EQ(puzzle->view().matched, 0);
    puzzle->clickTile(wordTile(*puzzle, 0));
    EXPECT_EQ(puzzle->selectedTile(), wordTile(*puzzle, 0));
}

TEST_F(PicturePuzzleTest, TheLessonBalloonComesTwoSecondsAfterStartOnlyWhileHintsAreLeft)
{
    // With 0 hints left no balloon comes; with 2 left, one comes 2 s after start.
    for (int hints : {0, 2}) {
        game.program.state.lessonHintCount = hints;
        PicturePuzzle puzzle(game.program.context);
        int balloons = 0;
        QObject::connect(&puzzle, &WordGame::lessonHintRequested, [&balloons] { ++balloons; });
        puzzle.start();
        game.program.clock.advance(2000);
        EXPECT_EQ(balloons, hints > 0 ? 1 : 0) << hints;
        // Each game is released before the next one is built on the same program.
        puzzle.release();
    }
}

} // namespace
