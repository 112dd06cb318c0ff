#include "settings/inifile.h"
#include "wordmemorisingfixture.h"

#include <gtest/gtest.h>

namespace {

using Timeline = QList<std::pair<qint64, QByteArray>>;

// One hands-free run of the browse page: the section's settings, the lesson, and what
// player 3 plays (at ms since "播 放", each sound lasting 500 ms).
struct CycleCase
{
    const char *name;
    int foreign;
    int chinese; // -1: key absent
    bool speakChinese;
    int pause;
    int loop; // -1: key absent
    QList<TestWord> words;
    qint64 runMs;
    Timeline expected;
    bool stillRunning;
};

void PrintTo(const CycleCase &c, std::ostream *os)
{
    *os << c.name;
}

TestWord word(const char *w, QByteArray zv, QByteArray zh)
{
    return {QString::fromUtf8(w), {},           QStringLiteral("n."), QStringLiteral("义"),
            std::move(zv),        std::move(zh)};
}

const QList<TestWord> kTwoWords{word("a", "zv:a", "zh:a"), word("b", "zv:b", "zh:b")};
const QList<TestWord> kOneWord{word("a", "zv:a", "zh:a")};

class Cycle : public WordMemorisingFixture, public ::testing::WithParamInterface<CycleCase>
{};

TEST_P(Cycle, PlaysRepeatsPausesAndAdvances)
{
    const CycleCase &c = GetParam();
    set("ZvSpeakCiShu", c.foreign);
    if (c.chinese >= 0)
        set("ChiSpeakCiShu", c.chinese);
    set("SpeakChinese", c.speakChinese ? 1 : 0);
    set("JGTime", c.pause);
    if (c.loop >= 0)
        set("LoopSpeak", c.loop);
    set("Mute", 0);
    book.addLesson(QStringLiteral("L1"), c.words);
    auto screen = open();

    screen->pressPlay();
    EXPECT_TRUE(program.state.autoSpeak);
    EXPECT_FALSE(screen->view().playEnabled);
    EXPECT_FALSE(screen->view().settingsEnabled);

    EXPECT_EQ(run(c.runMs), c.expected);
    EXPECT_EQ(program.state.autoSpeak, c.stillRunning);
    if (!c.stillRunning) {
        // The end of the lesson pressed "停 止".
        EXPECT_TRUE(screen->view().playEnabled);
        EXPECT_FALSE(screen->view().stopEnabled);
        EXPECT_TRUE(screen->view().settingsEnabled);
        EXPECT_EQ(screen->view().playCaption, QStringLiteral("播 放"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Browse, Cycle,
    ::testing::Values(
        // foreign, 2 s, foreign, 2 s, Chinese, 2 s, next record 1 ms later … and the stop
        // after the last record's pause, "LoopSpeak" being absent at the end.
        CycleCase{
            "Foreign2Chinese1Pause2",
            2,
            1,
            true,
            2,
            -1,
            kTwoWords,
            20000,
            {{1, "zv:a"}, {2501, "zv:a"}, {5001, "zh:a"}, {7502, "zv:b"}, {10002, "zv:b"}, {12502, "zh:b"}},
            false},
        // Chinese off: the Chinese count is ignored and the advance follows the last foreign play.
        CycleCase{"ChineseOff", 1, 3, false, 1, 0, kTwoWords, 6000, {{1, "zv:a"}, {1502, "zv:b"}}, false},
        // A one-record lesson with looping repeats that record until stopped.
        CycleCase{"OneRecordLoops",
                  1,
                  1,
                  true,
                  1,
                  1,
                  kOneWord,
                  7000,
                  {{1, "zv:a"}, {1501, "zh:a"}, {3002, "zv:a"}, {4502, "zh:a"}, {6003, "zv:a"}},
                  true},
        // Two records with looping: the first follows the last.
        CycleCase{"LoopWraps",
                  1,
                  1,
                  false,
                  1,
                  1,
                  kTwoWords,
                  4000,
                  {{1, "zv:a"}, {1502, "zv:b"}, {3003, "zv:a"}},
                  true},
        // A count of 0 plays once instead of repeating that sound forever.
        CycleCase{"ChineseCountZeroPlaysOnce",
                  1,
                  0,
                  true,
                  1,
                  0,
                  kOneWord,
                  8000,
                  {{1, "zv:a"}, {1501, "zh:a"}},
                  false},
        CycleCase{"ForeignCountNegativePlaysOnce",
                  -3,
                  1,
                  false,
                  1,
                  0,
                  kTwoWords,
                  8000,
                  {{1, "zv:a"}, {1502, "zv:b"}},
                  false},
        // A record without a Chinese recording ends that step at once: the cycle goes on
        // after the pause instead of waiting for an end that never comes.
        CycleCase{"EmptyRecordingDoesNotStall",
                  1,
                  1,
                  true,
                  2,
                  0,
                  {word("a", "zv:a", {}), word("b", {}, "zh:b")},
                  12000,
                  {{1, "zv:a"}, {6502, "zh:b"}},
                  false}),
    [](const auto &info) { return std::string(info.param.name); });

class Playback : public WordMemorisingFixture
{};

class MutedCycle : public WordMemorisingFixture, public ::testing::WithParamInterface<bool>
{};

TEST_P(MutedCycle, KeepsTheTimingAtItsVolumeWithTheSlidersTempo)
{
    const bool mute = GetParam();
    set("Mute", mute ? 1 : 0);
    set("ZvSpeakCiShu", 2);
    set("ChiSpeakCiShu", 1);
    set("JGTime", 2);
    book.addLesson(QStringLiteral("L1"), kTwoWords);
    program.state.tempo = 20;
    auto screen = open();
    screen->pressPlay();
    EXPECT_EQ(run(8000), (Timeline{{1, "zv:a"}, {2501, "zv:a"}, {5001, "zh:a"}, {7502, "zv:b"}}));
    ASSERT_FALSE(sound.played.isEmpty());
    for (const TimedSoundPlay::Played &p : sound.played) {
        EXPECT_EQ(p.volume, mute ? 0 : 100);
        EXPECT_EQ(p.tempo, 20.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Browse, MutedCycle, ::testing::Bool());

// A new learner, nothing written: the counts, the pause and "汉语发音" the page shows are
// what the first run plays, and it is audible.
TEST_F(Playback, OnFirstUseThePageShowsWhatPlays)
{
    book.addLesson(QStringLiteral("L1"), kTwoWords);
    auto screen = open();
    const auto &v = screen->view();
    EXPECT_FALSE(v.mute);
    Timeline expected;
    qint64 at = 1;
    const qint64 step = 500 + qint64(v.interval) * 1000;
    for (int i = 0; i < v.foreignCount; ++i, at += step)
        expected.append({at, "zv:a"});
    for (int i = 0; v.speakChinese && i < v.chineseCount; ++i, at += step)
        expected.append({at, "zh:a"});
    expected.append({at + 1, "zv:b"});

    screen->pressPlay();
    EXPECT_EQ(run(at + 100), expected);
}

TEST_F(Playback, StopEndsTheCycleAndAPendingPauseStartsNothing)
{
    set("Mute", 0);
    set("JGTime", 2);
    book.addLesson(QStringLiteral("L1"), kTwoWords);
    auto screen = open();
    screen->pressPlay();
    run(600); // the first sound has ended; the next waits for its pause
    screen->pressStop();
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_TRUE(run(10000).isEmpty());
    EXPECT_FALSE(sound.playing[3]);
    EXPECT_TRUE(screen->view().playEnabled);
    // Still on the first record: "上一个" off, "下一个" on.
    EXPECT_FALSE(screen->view().previousEnabled);
    EXPECT_TRUE(screen->view().nextEnabled);
}

TEST_F(Playback, LeavingTheModuleClearsTheFlagAndTheCycleEnds)
{
    set("Mute", 0);
    set("JGTime", 1);
    book.addLesson(QStringLiteral("L1"), kTwoWords);
    auto screen = open();
    screen->pressPlay();
    run(100);
    ASSERT_TRUE(sound.playing[3]);
    screen->release();
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_TRUE(run(10000).isEmpty());
}

TEST_F(Playback, TheEndOfASoundCutShortByPlayDoesNotCountForTheNewCycle)
{
    set("Mute", 0);
    set("ZvSpeakCiShu", 2);
    set("JGTime", 2);
    book.addLesson(QStringLiteral("L1"), kTwoWords);
    auto screen = open();
    screen->pressNext(); // arms the single speak of "b"
    program.clock.advance(500);
    ASSERT_TRUE(sound.playing[3]);

    screen->pressPlay();
    // The cut sound reports its end right after the new one starts; the second foreign
    // play still waits for the new sound's own end and the pause.
    EXPECT_EQ(run(3000), (Timeline{{1, "zv:b"}, {2501, "zv:b"}}));
}

TEST_F(Playback, SequencerIgnoresOtherModulesAndOtherPlayers)
{
    set("Mute", 0);
    set("JGTime", 1);
    book.addLesson(QStringLiteral("L1"), kTwoWords);
    auto screen = open();
    screen->pressPlay();
    program.clock.advance(1);
    ASSERT_TRUE(sound.playing[3]);

    program.state.moduleKind = 7;
    sound.finish(3);
    EXPECT_TRUE(run(3000).isEmpty());

    program.state.moduleKind = 4;
    emit sound.SoundPlaybackDone(2);
    EXPECT_TRUE(run(3000).isEmpty());
}

TEST_F(Playback, BrowseMovesSpeakAfterHalfASecondAndTheLastClickedRowAtOnce)
{
    set("Mute", 0);
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    auto screen = open();
    EXPECT_TRUE(sound.played.isEmpty()) << "a fresh browse load speaks nothing";

    screen->gridMoved(2);
    program.clock.advance(499);
    EXPECT_TRUE(sound.played.isEmpty());
    program.clock.advance(1);
    EXPECT_EQ(sound.soundsOn(3), QList<QByteArray>{"zv:w2"});

    screen->gridClicked(2); // another row than the one clicked last: remembered only
    EXPECT_EQ(sound.played.size(), 1);
    screen->gridClicked(2); // the same row again: spoken now
    EXPECT_EQ(sound.soundsOn(3), (QList<QByteArray>{"zv:w2", "zv:w2"}));
}

TEST_F(Playback, SpeedSliderWritesTheTempoUnlessBusy)
{
    book.addLesson(QStringLiteral("L1"), kTwoWords);
    auto screen = open();
    screen->setSpeed(30);
    EXPECT_EQ(program.state.tempo, 30);
    EXPECT_EQ(program.settings.readInteger(QStringLiteral("SystemSet"), QStringLiteral("ZvTTSSpeed_A"), 0),
              30);
    screen->setSpeed(-70);
    EXPECT_EQ(program.state.tempo, -50);
}

} // namespace
