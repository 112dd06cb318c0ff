#pragma once

#include <QString>

// Masks a foreign text for dictation: every UTF-16 code unit becomes "*" except blanks,
// digits and the marks . , ? ! - and the typographic apostrophe ’ (U+2019), which stay.
// The result has exactly as many code units as the input.
QString ZvStrFormat(const QString &text);

// Removes parenthesised notes: "(" or "（" starts a note, ")" or "）" ends it, whichever
// opened it; the parentheses go too. Notes do not nest and the blanks around a note stay.
QString Str_Format(const QString &text);

// Whether a typed answer is the expected word or sentence. The answer is trimmed and letter
// case counts, as always. Two allowances a learner needs with this course's texts: a note in
// parentheses ("casa (f.)") need not be typed, and the keyboard's apostrophe ' stands for the
// typographic ’ the texts use (L’ho). An entry with nothing to type (a blank cell imported
// as a word) takes any answer, an empty one too: it must not hold a lesson up for good.
bool answerMatches(const QString &typed, const QString &expected);
bool nothingToType(const QString &expected);
