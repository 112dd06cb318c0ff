#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Mono 16-bit PCM at a given rate: what the synthesizer gives and the encoder takes.
struct Pcm
{
    int sampleRate = 22050;
    QVector<qint16> samples;

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// The one MP3 format of every recording the builder writes. The 56 kbit/s frame is the
// smallest at 22050 Hz mono that still has room for LAME's Info tag; without that tag a
// decoder cannot cut the encoder delay and padding, and the silent clips would not last
// exactly their length.
namespace Mp3Format {
inline constexpr int kSampleRate = 22050;
inline constexpr int kBitrate = 56;
// Part of every cache key: change it whenever the encoder settings change.
QString description();
} // namespace Mp3Format

// Encodes mono PCM at Mp3Format's rate and bitrate (resampling when the input rate
// differs), with the gapless Info tag and no ID3 tag.
QByteArray encodeMp3(const Pcm &pcm, QString *error = nullptr);

// What libmpg123 makes of an MP3 held in memory, with gapless trimming.
struct DecodedMp3
{
    bool ok = false;
    QString error;
    int sampleRate = 0;
    int channels = 0;
    qint64 frames = 0; // samples per channel
    int peak = 0;      // largest absolute sample value, 0 … 32768

    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
};

// Thread-safe: every call has its own decoder handle.
DecodedMp3 decodeMp3(const QByteArray &mp3);
// Same, keeping the samples (mixed down to mono).
DecodedMp3 decodeMp3(const QByteArray &mp3, Pcm *pcm);
