/*
 * Table test of gradeFor: a wrong answer gives Again, a right answer after help gives Hard, and
 * otherwise the answer time sets Easy, Good or Hard against limits that depend on the mode. A time
 * of 0 ms counts as not measured and gives Good.
 */
#include "review/grading.h"

#include <gtest/gtest.h>

using Fsrs::Grade;

namespace {

TEST(Grading, OutcomeAndAnswerTimeGiveTheGrade)
{
    // The typing limits grow with answer length: Dictation at 10 characters allows 4000 ms for
    // Easy and 14000 ms for Good, and SentenceInput at 30000 ms is Good for 40 characters but Hard
    // for 5.
    struct Case
    {
        ReviewMode mode;
        bool correct, helped;
        int ms, length;
        Grade grade;
    } cases[] = {
        {ReviewMode::WordByWord, false, false, 500, 0, Grade::Again},
        {ReviewMode::ListenChoose, false, true, 500, 0, Grade::Again},
        {ReviewMode::Recall, true, true, 500, 0, Grade::Hard}, // right only after help
        {ReviewMode::WordByWord, true, false, 2000, 0, Grade::Easy},
        {ReviewMode::WordByWord, true, false, 2001, 0, Grade::Good},
        {ReviewMode::ListenChoose, true, false, 8000, 0, Grade::Good},
        {ReviewMode::ListenChoose, true, false, 8001, 0, Grade::Hard},
        {ReviewMode::Recall, true, false, 0, 0, Grade::Good}, // not measured
        // typing: the allowance grows with the length of the answer
        {ReviewMode::Spelling, true, false, 2000, 2, Grade::Easy}, // 1.5 s + 2 × 0.25 s
        {ReviewMode::Spelling, true, false, 2001, 2, Grade::Good},
        {ReviewMode::Dictation, true, false, 4000, 10, Grade::Easy},
        {ReviewMode::Dictation, true, false, 4001, 10, Grade::Good},
        {ReviewMode::Dictation, true, false, 14000, 10, Grade::Good},
        {ReviewMode::Dictation, true, false, 14001, 10, Grade::Hard},
        {ReviewMode::SentenceInput, true, false, 30000, 40, Grade::Good},
        {ReviewMode::SentenceInput, true, false, 30000, 5, Grade::Hard},
    };
    for (const Case &c : cases) {
        const StudyAnswer answer{c.correct, c.helped, c.ms, c.length};
        EXPECT_EQ(gradeFor(c.mode, answer), c.grade) << reviewModeName(c.mode).toStdString() << " " << c.ms;
    }
}

} // namespace
