#pragma once

#include <QString>

// Chinese spoken from its reviewed reading: pinyin with tone numbers, one syllable per Han
// character and per digit of what is read aloud ("银行" → "yin2 hang2", "112" →
// "yao1 yao1 er4"). The Mandarin voice reads such pinyin exactly, while its own reading of
// characters gets common polyphones wrong.
namespace PinyinReading {

// What is read aloud of a Chinese text: every note in brackets, full-width "（…）" or
// ASCII "(…)", left out.
QString spokenText(const QString &text);

struct Check
{
    QString error;  // empty when the reading fits the text
    QString speech; // the synthesizer input: the reading's tokens, blank-separated

    bool ok() const { return error.isEmpty(); }
};

// Checks a reading against its text: tokens separated by single blanks; a syllable is
// lower-case letters and a tone digit 1–5 (ü written v); the pause marks , . ? ! ; stand
// alone; a Latin word of the text appears as itself, without a tone. The syllables must
// number exactly the Han characters and digits of the spoken text.
Check check(const QString &text, const QString &reading);

} // namespace PinyinReading
