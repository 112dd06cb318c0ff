#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The effect sounds of the program folder, synthesized here so that the course carries no
// sound files of unknown origin.
//
// Two pairs of names differ only in letter case. The study screens and the picture puzzle
// play "ok.wav" and "fail.wav"; the word matching game plays "OK.wav" and "Fail.wav". On a
// file system that tells case apart both spellings are written, each as its own sound that
// suits its use: the lower-case ones are answer feedback (a bright two-note chime, a soft
// low knock), the capitalised ones belong to the matching game (a quick rising sparkle for a
// pair, a short dissonant blip for a miss). The program looks a name up by its exact
// spelling first, so each caller gets its own sound.
namespace EffectSounds {

struct Sound
{
    QString name; // file name in the program folder
    QString use;
    QByteArray wav; // 16-bit mono PCM WAV
};

inline constexpr int kSampleRate = 44100;

// Bump when any sound changes, so the builder writes them again.
inline constexpr int kVersion = 1;

QList<Sound> all();

} // namespace EffectSounds
