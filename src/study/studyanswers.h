#pragma once

#include "review/grading.h"

struct AppContext;
struct WordRecord;

// Gives a judged answer of a study screen to the review log, when the program keeps one
// (tests without a review store skip it). The item is the bound word book's file and the
// word's foreign text; the grade follows gradeFor(). A failed write does not disturb the
// lesson: the answer is only missing from the log.
void recordStudyAnswer(AppContext &context, const WordRecord &record, ReviewMode mode,
                       const StudyAnswer &answer);
