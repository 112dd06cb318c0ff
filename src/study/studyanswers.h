#pragma once

#include "review/grading.h"
#include "studymodule.h"

#include <optional>

class ReviewStore;

// Which review mode a study screen's test mode is; none for a screen or mode that does not
// judge answers.
std::optional<ReviewMode> reviewModeOf(ModuleKind module, int mode);

// Gives a judged answer to the review log. The item is the book's file and the foreign text;
// the grade follows gradeFor(), with the item's length as what a typing mode asks for. A failed
// write does not disturb the lesson: the answer is only missing from the log, and the status
// says why.
DbStatus recordJudgedAnswer(ReviewStore &store, const JudgedAnswer &answer);
