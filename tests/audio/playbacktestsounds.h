#pragma once

#include "audio/pcm.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Sounds for the audio tests, made at test time by the tools a learner's recordings come
// from: espeak-ng speaks Italian into WAV (22050 Hz mono) and lame encodes it. They are
// made once per test program in a temporary folder:
//   word.wav, word.mp3          "ciao", about 0.6 s
//   sentence.wav, sentence.mp3  a sentence of about 3.8 s
//   sentence.ogg, sentence.flac the sentence through sox
// The MP3s are made at 64 kbit/s, whose frames hold a LAME tag, so gapless decoders give
// back exactly the WAV's frames.
namespace TestSounds {

QString path(const QString &name);
QByteArray read(const QString &path);
void write(const QString &path, const QByteArray &bytes);

// Runs a command-line tool; true when it exits with 0.
bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr,
         QByteArray *err = nullptr);

// Frames of a WAV file as its header says (plain 16-bit PCM WAV).
std::int64_t wavFrames(const QString &path);

// A sine tone.
PcmBuffer tone(int sampleRate, int channels, int ms, double hz, int amplitude);
// Every sample the same value.
PcmBuffer constant(int sampleRate, int channels, std::int64_t frames, std::int16_t value);
// A PCM buffer as the bytes of a WAV file.
QByteArray wav(const PcmBuffer &pcm);

// The number of sign changes per second of the first channel: a pitch measure.
double crossingsPerSecond(const PcmBuffer &pcm);
// Largest absolute sample.
int peak(const std::int16_t *samples, std::int64_t count);

// Files the process holds open whose path contains `fragment` (from /proc/self/fd).
QStringList openFilesContaining(const QString &fragment);

} // namespace TestSounds
