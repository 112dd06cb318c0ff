#pragma once

#include "review/fsrs.h"

#include <QString>

// Which study mode judged an answer. Stored in the review log by number: never renumber.
enum class ReviewMode
{
    WordByWord = 1,    // word memorising: "记得" / "不记得", confirmed or not
    Spelling = 2,      // typing the word from its meaning and sound
    Recall = 3,        // word review: hear it, think of it, say whether it was right
    ListenChoose = 4,  // word review: hear it, pick the meaning
    Dictation = 5,     // word review: hear it, type it
    SentenceInput = 6, // sentence practices: type the sentence
};

// What a mode knows about one answer.
struct StudyAnswer
{
    bool correct = false;
    // Right only after a hint, a second try, or a correction shown to the learner, or with
    // the answer itself on show (spelling a word that is displayed).
    bool helped = false;
    int answerMs = 0;     // from the question being shown to the answer
    int answerLength = 0; // characters the learner had to type (typing modes)
};

// The grade a judged answer gives the memory model.
//
//   wrong, "不记得", gave up                           → again
//   right only after help (hint, second try, on show)  → hard
//   right, but slow                                    → hard
//   right at an ordinary pace                          → good
//   right at once                                      → easy
//
// "At once" and "slow" depend on the mode. Choosing or judging (word by word, recall,
// listen-and-choose): at once ≤ 2 s, slow > 8 s. Typing (spelling, dictation, sentences):
// at once ≤ 1.5 s + 0.25 s per character, slow > 6 s + 0.8 s per character, so a long
// word is not punished for its length. An answer time of 0 (not measured) counts as ordinary.
Fsrs::Grade gradeFor(ReviewMode mode, const StudyAnswer &answer);

bool isTypingMode(ReviewMode mode);
QString reviewModeName(ReviewMode mode);
