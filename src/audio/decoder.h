#pragma once

#include "pcm.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A whole sound decoded at once, or why it could not be.
struct DecodedSound
{
    PcmBuffer pcm;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

// Decodes MP3 with libmpg123 (gapless: the encoder's padding is trimmed) and WAV, OGG and
// FLAC with libsndfile into interleaved 16-bit frames, from memory or from a file. The
// container is recognised from the bytes, not from a file name. Damaged or empty input
// gives an error, never a crash.
//
// A decoder is used by one thread at a time (players decode on the user-interface thread,
// the file reader on whatever thread runs the conversion).
class AudioDecoder
{
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    // Decodes from bytes in memory; the decoder keeps its own reference to them.
    bool openMemory(const QByteArray &bytes);
    // Decodes from a file, which stays open until close(): for long sources read in blocks.
    bool openFile(const QString &path);
    void close();

    bool isOpen() const;
    QString errorText() const { return m_error; }
    int sampleRate() const;
    int channels() const;
    // Frames the whole source decodes to.
    std::int64_t totalFrames() const;

    // Appends up to `frames` decoded frames to `out`; returns how many, 0 at the end.
    std::int64_t read(std::int64_t frames, std::vector<std::int16_t> &out);

    // Whole sounds. decodeFile reads the file into memory first and closes it at once, so
    // the file can be deleted or rewritten while the sound plays. A whole sound is at most
    // `maxSeconds` long and holds at most an hour of the mixer's samples: a few kilobytes of
    // FLAC can claim days of sound, and anything longer than this is refused, not decoded
    // until memory runs out.
    static constexpr int kMaxWholeSeconds = 3600;
    static DecodedSound decode(const QByteArray &bytes, int maxSeconds = kMaxWholeSeconds);
    static DecodedSound decodeFile(const QString &path);

    struct Source;
    struct Backend;

private:
    bool open(std::unique_ptr<Source> source);

    std::unique_ptr<Backend> m_backend;
    QString m_error;
};
