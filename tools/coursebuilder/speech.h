#pragma once

#include "speech/mp3codec.h"

#include "speech/synthesizer.h"

#include <QString>

// The builder's recordings: espeak-ng in this process through the core's synthesizer, each
// clip trimmed and levelled, then encoded.
namespace Speech {

inline const QString kItalianVoice = Synthesizer::kItalianVoice;
inline const QString kChineseVoice = Synthesizer::kChineseVoice;

inline int speedFor(const QString &voice)
{
    return Synthesizer::wordsPerMinute(voice);
}

// The library's version and data folder, or an empty text when it cannot start.
QString version();

// Speaks the synthesizer input (text, or phonemes between "[[" and "]]") with the voice;
// the clip is trimmed to a short lead-in and tail and its peak raised to a common level, so
// every recording starts promptly and sounds equally loud.
Pcm speak(const QString &input, const QString &voice, QString *error);

// The synthesizer's samples trimmed, levelled and encoded: what one recording of the cache is
// made of. An input that says nothing (punctuation only) gives a short pause, so the item
// stays playable.
QByteArray levelAndEncode(Pcm pcm, QString *error);
QByteArray clipMp3(const QString &input, const QString &voice, QString *error);

// The synthesizer's IPA for an Italian text, as "/…/".
QString italianIpa(const QString &text, QString *error);

// Part of every cache key of a spoken clip: change it whenever speak() changes what it makes
// of the synthesizer's output.
QString processingDescription();

// Serves clipMp3() to a parent build over standard input and output, one request a line:
// "voice<TAB>input<TAB>path" → the MP3 is written to path through a temporary file, and the
// reply is "ok" or "error <reason>". Returns when the input ends.
int serveWorker();

} // namespace Speech
