#pragma once

#include "mp3codec.h"

#include <QString>

// espeak-ng, run as a program: one process per clip keeps the library's global state out
// of this process, so clips can be spoken on several threads at once.
namespace Speech {

inline const QString kItalianVoice = QStringLiteral("it");
// The plain "cmn" and "zh" voices read tone digits aloud in English; this one reads Chinese
// characters as Mandarin.
inline const QString kChineseVoice = QStringLiteral("cmn-latn-pinyin");

// Words per minute: a little slower than espeak-ng's 175, for learners.
int speedFor(const QString &voice);

// "eSpeak NG text-to-speech: 1.51 …" or an empty text when the program cannot be run.
QString version();

// Speaks text with the voice; the clip is trimmed to a short lead-in and tail and its peak
// raised to a common level, so every recording starts promptly and sounds equally loud.
Pcm speak(const QString &text, const QString &voice, QString *error);

// The synthesizer's IPA for an Italian text, as "/…/".
QString italianIpa(const QString &text, QString *error);

// Part of every cache key of a spoken clip: change it whenever speak() changes what it makes
// of the synthesizer's output.
QString processingDescription();

} // namespace Speech
