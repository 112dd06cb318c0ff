#pragma once

#include <QString>
#include <QVector>

#include <atomic>

// espeak-ng in this process, through its library: the course's voices and speeds, for the
// course builder and for anything the program speaks the same way at run time.
//
// Thread contract: any thread may call; calls are serialised, because the library keeps
// one state per process. Several synthesizers at once therefore need several processes.
// In the program every call goes through the speech thread of SpeechService.
namespace Synthesizer {

inline const QString kItalianVoice = QStringLiteral("it");
// The plain "cmn" and "zh" voices read tone digits aloud in English; this one reads pinyin
// with tone numbers exactly.
inline const QString kChineseVoice = QStringLiteral("cmn-latn-pinyin");

// Words per minute: a little slower than espeak-ng's 175, for learners.
int wordsPerMinute(const QString &voice);

// "eSpeak NG 1.51 (data …)": the library's version and its data folder, or empty when the
// library cannot start.
QString version();

struct Speech
{
    int sampleRate = 0;
    QVector<qint16> samples; // mono
    QString error;           // empty on success
};

// Loads a voice ahead of speaking, so that speak() with it starts at once.
bool load(const QString &voice, QString *error = nullptr);
// Reads the voice's files again even when it is the current voice.
bool reload(const QString &voice, QString *error = nullptr);

// Speaks input with the voice at its speed. Phonemes between "[[" and "]]" are spoken as
// they are written. The samples differ very slightly with what was spoken before (the
// library's pitch flutter and noise run on from clip to clip); a program that needs the same
// bytes for the same input speaks each clip from one saved starting state (see the course
// builder's worker).
Speech speak(const QString &input, const QString &voice);
// The same at another speed (words per minute; 0 for the voice's own). Setting cancel while
// speaking ends the work early with the error "cancelled".
Speech speak(const QString &input, const QString &voice, int wordsPerMinute, const std::atomic_bool *cancel);

// The phonemes the voice says for input, in espeak-ng's names, clauses separated by blanks
// (what "espeak-ng -q -x" prints); in IPA ("espeak-ng -q --ipa") when ipa is set.
QString phonemes(const QString &input, const QString &voice, QString *error = nullptr, bool ipa = false);

} // namespace Synthesizer
