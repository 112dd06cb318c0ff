#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class AudioDecoder;
class PcmConverter;
struct lame_global_struct;

// File kinds as the exporters name them when they open or create a file.
namespace AudioFileKind {
constexpr int Auto = 0; // the reader recognises the file itself
constexpr int Wav = 1;
constexpr int Mp3 = 2;
constexpr int Ogg = 6;
constexpr int Wma = 11; // named by the exporters; no decoder for it here

// The kind the exporters give a file by its upper-cased extension; Auto when unknown.
int fromExtension(const QString &path);
} // namespace AudioFileKind

// Error codes of GetError(); 0 is no error.
namespace AudioFileError {
constexpr int None = 0;
constexpr int CannotOpen = 1;    // missing, unreadable or not creatable
constexpr int Unsupported = 2;   // a kind or a content this program does not handle
constexpr int EncoderFailed = 3; // the MP3 encoder refused the settings
constexpr int WriteFailed = 4;
constexpr int NotOpen = 5;
} // namespace AudioFileError

// The reader of the exporters ("FileR"): opens a compressed or WAV file and hands out its
// sound as blocks of 16-bit interleaved frames at the file's own rate and channel count.
//
// Format figures: GetFormatA() is the bytes of one frame, GetFormatB() the sample rate,
// so one block (their product) is one second of sound; SetInputFormat(B, A) tells the
// writer the same. Progress figures: GetUnitSize() is the bytes of one frame,
// GetUnitCount() the frames of the whole source.
//
// One thread at a time (the exporters use the user-interface thread).
class AudioFileReader
{
public:
    AudioFileReader();
    ~AudioFileReader();

    // `kind`: one of AudioFileKind; the content decides how it is decoded, the kind only
    // rules out what cannot be read (WMA). `mode` is accepted as the exporters pass it (1).
    bool OpenInput(const QString &path, int kind, int mode = 1);
    int GetError() const { return m_error; }
    QString errorText() const { return m_errorText; }
    // Length of the source in milliseconds (whole milliseconds, rounded down).
    std::int64_t GetDuration() const;
    int GetFormatA() const;
    int GetFormatB() const;
    // The next block of at most `size` bytes (whole frames); empty at the end.
    QByteArray ReadBlock(int size);
    int GetUnitSize() const { return GetFormatA(); }
    std::int64_t GetUnitCount() const;
    void Close();

    bool isOpen() const;
    int sampleRate() const;
    int channels() const;
    std::int64_t totalFrames() const;

private:
    void fail(int code, const QString &text);

    std::unique_ptr<AudioDecoder> m_decoder;
    std::vector<std::int16_t> m_block;
    int m_error = AudioFileError::None;
    QString m_errorText;
};

// The writer of the exporters ("FileW"): encodes the blocks it is given into an MP3 file
// with LAME, at the sample rate, bit rate and channel count set by SetEncoder (blocks of
// another rate or channel count are converted). Constant bit rate with a LAME tag that
// records the encoder's delay and padding, so decoders trim them and the file lasts
// exactly as long as what was written. The tag needs a frame of about 160 bytes: at the
// smallest frames (16 kHz stereo at 32 kbit/s and the like) LAME leaves it out and
// decoders play up to two frames of padding more.
//
// One thread at a time (the exporters use the user-interface thread).
class AudioFileWriter
{
public:
    AudioFileWriter();
    ~AudioFileWriter();

    // Sample rates other than MP3's (8000 … 48000 Hz) are taken to the nearest MP3 rate;
    // LAME picks the nearest bit rate the sample rate allows.
    void SetEncoder(int sampleRate, int bitRateKbps, int channels);
    // Creates or overwrites `path`; only kind 2 (MP3) is written.
    bool CreateOutput(const QString &path, int kind);
    int GetError() const { return m_error; }
    QString errorText() const { return m_errorText; }
    // Format of the blocks that follow: the sample rate and the bytes of one frame.
    void SetInputFormat(int formatB, int formatA);
    bool WriteBlock(const QByteArray &block);
    // Writes out the encoder's tail and the LAME tag and closes the file; false when any part
    // of the open file could not be written (a full disk), which the file then lacks.
    bool Close();

    bool isOpen() const { return m_lame != nullptr; }
    int sampleRate() const { return m_rate; }
    int bitRate() const { return m_bitRate; }
    int channels() const { return m_channels; }
    // Frames handed to the encoder so far, at the output rate.
    std::int64_t framesWritten() const { return m_framesWritten; }

private:
    void fail(int code, const QString &text);
    bool encode(const std::int16_t *frames, std::int64_t count);
    bool drainConverter();
    bool writeOut(const unsigned char *bytes, int size);

    int m_rate = 44100;
    int m_bitRate = 128;
    int m_channels = 2;
    int m_inRate = 44100;
    int m_inChannels = 2;
    lame_global_struct *m_lame = nullptr;
    QFile m_file;
    std::unique_ptr<PcmConverter> m_converter;
    std::vector<std::int16_t> m_converted;
    std::vector<unsigned char> m_mp3;
    std::int64_t m_framesWritten = 0;
    int m_error = AudioFileError::None;
    QString m_errorText;
};
