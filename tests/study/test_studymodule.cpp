/*
 * GoogleTest checks of the study module base class through `TwoModeScreen`, which appends every
 * call it makes to its two modes into a shared string list. The fixture fixes lesson "L1" of three
 * numbered words in stored order. `openInSecondMode` starts the screen and waits 200 ms for the
 * load. It then clears the log and presses mode 2, so the log holds only that switch and its
 * delayed load. The tests check the order of stop/clear/enter/load calls, how answers move the
 * working set, and what leaving records for the next visit.
 */
#include "settings/inifile.h"
#include "studyfakes.h"
#include "twomodescreen.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class StudyModuleTest : public ::testing::Test
{
protected:
    StudyModuleTest()
        : book(program)
    {
        program.settings.writeString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"),
                                     QStringLiteral("L1"));
        program.settings.writeBool(QStringLiteral("WordSteno"), QStringLiteral("RandomOrder"), false);
        book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    }

    // Each 200 ms advance lets the timer-driven load run before the next step.
    std::unique_ptr<TwoModeScreen> openInSecondMode()
    {
        auto screen = std::make_unique<TwoModeScreen>(program.context, log);
        screen->start();
        program.clock.advance(200);
        log.clear();
        screen->pressMode(2);
        program.clock.advance(200);
        return screen;
    }

    TestProgram program;
    TestWordBook book;
    QStringList log;
};

TEST_F(StudyModuleTest, ANewModeIsClearedEnteredAndLoadedWithEveryTimerStoppedFirst)
{
    program.settings.write(Keys::WordSteno::Learn_1, 1);
    auto screen = openInSecondMode();

    // Every mode's timers are stopped and cleared before B enters, and the load 200 ms later stops
    // them all again before B is loaded.
    EXPECT_EQ(log, QStringList({"A stop", "A clear", "B stop", "B clear", "B enter", // the button
                                "A stop", "B stop", "B loaded w1"}))                 // its load, 200 ms on
        << log.join(u',').toStdString();
    const StudyView &v = screen->studyView();
    EXPECT_EQ(v.page, 1);
    EXPECT_EQ(v.modePictures, QList<int>({2, 1})) << "the other mode was finished once";
    EXPECT_EQ(screen->modeCaptions(), QStringList({"A", "B"}));
}

TEST_F(StudyModuleTest, AJudgedAnswerMovesTheSetOnAndTheModeShowsTheNextRecord)
{
    auto screen = openInSecondMode();
    log.clear();

    // A wrong answer on w1 keeps it in the set and moves to w2; a right answer on w2 removes it
    // and moves to w3, so 2 of 3 rows remain.
    screen->open().answer(false); // to the end of the set
    screen->open().answer(true);  // out of it
    EXPECT_EQ(log, QStringList({"B scrolled w2", "B scrolled w3"})) << log.join(u',').toStdString();
    EXPECT_EQ(screen->workingSet().rowCount(), 2);
    EXPECT_EQ(screen->workingSet().total(), 3);
}

TEST_F(StudyModuleTest, LeavingTellsTheOpenModeOnlyAndTheStoreWhatComesNext)
{
    auto screen = openInSecondMode();
    log.clear();
    screen->release();
    // Leaving tells only the open mode, B, and then stops both modes' timers.
    EXPECT_EQ(log, QStringList({"B leave", "A stop", "B stop"})) << log.join(u',').toStdString();

    // Words left keep this mode for the next visit; none left offer the next mode, the first
    // after the last.
    const struct
    {
        int rightAnswers;
        int finishProgress;
        int modeOffered;
        int residual;
    } cases[] = {{1, 1, 2, 2}, {3, 0, 1, 0}};
    for (const auto &c : cases) {
        auto again = openInSecondMode();
        for (int i = 0; i < c.rightAnswers; ++i)
            again->open().answer(true);
        again->open().leaveWithWordsLeft();
        EXPECT_EQ(again->store().finishProgress(), c.finishProgress) << c.rightAnswers;
        EXPECT_EQ(again->store().unfinishedMode(), c.modeOffered) << c.rightAnswers;
        EXPECT_EQ(program.settings.read(Keys::WordSteno::ResidualRecordCount), c.residual) << c.rightAnswers;
    }
}

} // namespace
