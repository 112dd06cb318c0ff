/*
 * Exercises MainFormLogic against a TestProgram that supplies its context, settings store, shared
 * state, a clock that moves only when a test advances it, and a messenger with a scripted answer.
 * Each test builds the logic and calls its lifecycle hooks in the order a window would (created,
 * shown, moduleCreated, closed). It then checks stored settings, shared state, emitted signals or
 * timer status. Because time never moves on its own, timer-driven signals can be counted exactly
 * at millisecond boundaries. Settings written through one logic object persist for later objects
 * built on the same fixture, which is how tests simulate consecutive program runs.
 */
#include "settings/settingskeys.h"
#include "shell/mainformlogic.h"

#include "testsupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace SS = Keys::SystemSet;
using WS = MainFormLogic::WindowState;

// gtest builds a new fixture for every test, so each test starts from whatever settings and state
// TestProgram creates.
class MainFormLogicTest : public ::testing::Test
{
protected:
    TestProgram program;
};

TEST_F(MainFormLogicTest, FirstRunWithoutConfigFile)
{
    MainFormLogic logic(program.context);
    logic.created();
    const auto shown = logic.shown();
    EXPECT_EQ(shown.skinColor, 0);
    EXPECT_TRUE(shown.setNormal);
    EXPECT_FALSE(shown.setMaximised);
    EXPECT_TRUE(shown.openHelp);
    EXPECT_EQ(program.state.tempo, 0);
    EXPECT_EQ(program.state.lessonHintCount, 0);
    // Showing the form clears the first-run flag, so the help opens only on the very first show.
    EXPECT_FALSE(program.settings.read(SS::FirstRun));
    EXPECT_FALSE(logic.firstPageAllowed());

    // A second show in the same run no longer opens the help.
    EXPECT_FALSE(logic.shown().openHelp);
}

TEST_F(MainFormLogicTest, FormStateValues)
{
    const struct
    {
        int stored;
        bool normal;
        bool maximised;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}, {-1, false, false}};
    for (const auto &c : cases) {
        program.settings.write(SS::MyFormState, c.stored);
        MainFormLogic logic(program.context);
        const auto shown = logic.shown();
        EXPECT_EQ(shown.setNormal, c.normal) << c.stored;
        EXPECT_EQ(shown.setMaximised, c.maximised) << c.stored;
    }
}

TEST_F(MainFormLogicTest, WindowStateIsStoredExceptWhenMinimised)
{
    MainFormLogic logic(program.context);
    logic.storeWindowState(WS::Maximised);
    EXPECT_EQ(program.settings.read(SS::MyFormState), 1);
    // Minimised is skipped, so the 1 written by the maximised call survives.
    logic.storeWindowState(WS::Minimised);
    EXPECT_EQ(program.settings.read(SS::MyFormState), 1);
    logic.storeWindowState(WS::Normal);
    EXPECT_EQ(program.settings.read(SS::MyFormState), 0);
}

// Three runs with FirstPageTS = 2: a balloon in each of the next two, then never.
TEST_F(MainFormLogicTest, HomePageBalloonCountsDownAcrossRuns)
{
    program.settings.write(SS::FirstPageTS, 2);
    // FirstPageTS drops by one per run and stays at zero (2→1→0→0). A balloon appears only in runs
    // where the value before the run was positive.
    const int expectedStored[] = {1, 0, 0};
    const int expectedBalloons[] = {1, 1, 0};
    for (int run = 0; run < 3; ++run) {
        MainFormLogic logic(program.context);
        QSignalSpy balloons(&logic, &MainFormLogic::showHomeBalloon);
        logic.created();
        logic.shown();
        EXPECT_EQ(program.settings.read(SS::FirstPageTS), expectedStored[run]) << run;
        // No balloon before a module is opened.
        program.clock.advance(5000);
        EXPECT_EQ(balloons.count(), 0);
        // First module: balloon 1000 ms later; further modules in the same show: none.
        logic.moduleCreated();
        program.clock.advance(999);
        EXPECT_EQ(balloons.count(), 0);
        program.clock.advance(1);
        EXPECT_EQ(balloons.count(), expectedBalloons[run]) << run;
        logic.moduleCreated();
        program.clock.advance(2000);
        EXPECT_EQ(balloons.count(), expectedBalloons[run]) << run;
        logic.closed();
    }
}

TEST_F(MainFormLogicTest, ComingBackFromMiniWindowCountsAsAnotherShow)
{
    program.settings.write(SS::FirstPageTS, 2);
    MainFormLogic logic(program.context);
    QSignalSpy balloons(&logic, &MainFormLogic::showHomeBalloon);
    logic.shown();
    logic.moduleCreated();
    program.clock.advance(1000);
    // Each shown() decrements FirstPageTS, so this second show takes it from 1 to 0 and still
    // grants a balloon for this show.
    logic.shown(); // hidden by the mini word window, back again
    EXPECT_EQ(program.settings.read(SS::FirstPageTS), 0);
    logic.moduleCreated();
    program.clock.advance(1000);
    // One balloon per show, each 1000 ms after that show's first moduleCreated.
    EXPECT_EQ(balloons.count(), 2);
}

TEST_F(MainFormLogicTest, LessonHintCountDecrementsOncePerRun)
{
    // created() copies Hint_TS into state.lessonHintCount and lowers the stored value by one; at
    // zero it stays zero.
    program.settings.write(SS::Hint_TS, 1);
    {
        MainFormLogic logic(program.context);
        logic.created();
        EXPECT_EQ(program.state.lessonHintCount, 1);
        EXPECT_EQ(program.settings.read(SS::Hint_TS), 0);
    }
    MainFormLogic next(program.context);
    next.created();
    EXPECT_EQ(program.state.lessonHintCount, 0);
    EXPECT_EQ(program.settings.read(SS::Hint_TS), 0);
}

TEST_F(MainFormLogicTest, StudyTimeTicksAndRestartsOnEveryShow)
{
    // The non-zero start shows that elapsed time is measured from the show, not from clock zero.
    program.clock.setNow(50'000);
    MainFormLogic logic(program.context);
    QSignalSpy times(&logic, &MainFormLogic::studyTimeChanged);
    logic.shown();
    program.clock.advance((3600 + 5 * 60 + 9) * 1000);
    ASSERT_FALSE(times.isEmpty());
    EXPECT_EQ(times.last().at(0).toString(), QStringLiteral("时间［01:05:09］"));
    // One emission every 100 ms gives 3909 s × 10 = 39090 signals, the last reading 01:05:09.
    EXPECT_EQ(times.count(), (3600 + 5 * 60 + 9) * 10);

    // A new show resets the start, so 100 ms later the display reads all zeros.
    logic.shown();
    program.clock.advance(100);
    EXPECT_EQ(times.last().at(0).toString(), QStringLiteral("时间［00:00:00］"));
}

TEST_F(MainFormLogicTest, CloseQuestionNoKeepsEverythingRunning)
{
    MainFormLogic logic(program.context);
    logic.shown();
    program.messenger.answer = false;
    EXPECT_FALSE(logic.closeRequested(WS::Maximised));
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_EQ(program.messenger.shown[0].title, QStringLiteral("提示"));
    EXPECT_EQ(program.messenger.shown[0].text, QStringLiteral("确认要退出『Zorvani意大利语』吗？"));
    EXPECT_TRUE(program.messenger.shown[0].question);
    // closeRequested stores the window state before asking, so a declined close still records
    // Maximised as 1.
    EXPECT_EQ(program.settings.read(SS::MyFormState), 1); // written before the question
    // Declining leaves timerJS running; only closed() stops it.
    EXPECT_TRUE(logic.timerJS().isActive());

    program.messenger.answer = true;
    EXPECT_TRUE(logic.closeRequested(WS::Normal));
    logic.closed();
    EXPECT_FALSE(logic.timerJS().isActive());
}

TEST_F(MainFormLogicTest, F12AsksForTheHomePage200msLater)
{
    MainFormLogic logic(program.context);
    QSignalSpy home(&logic, &MainFormLogic::homeRequested);
    logic.f12Pressed();
    // The home request fires once, exactly at 200 ms, and never repeats.
    program.clock.advance(199);
    EXPECT_EQ(home.count(), 0);
    program.clock.advance(1);
    EXPECT_EQ(home.count(), 1);
    program.clock.advance(1000);
    EXPECT_EQ(home.count(), 1);
}

TEST_F(MainFormLogicTest, TempoComesFromSettingsAtEveryShow)
{
    program.settings.write(SS::Tempo, 30);
    MainFormLogic logic(program.context);
    // Overwriting the state proves that shown() reloads tempo from settings rather than keeping
    // the old value.
    program.state.tempo = -10;
    logic.shown();
    EXPECT_EQ(program.state.tempo, 30);
}
