/*
 * Implements the exporters' audio reader and writer. The reader wraps an AudioDecoder, looks up a
 * missing path again through the program folder, and reports format figures with 44100 Hz stereo
 * fallbacks. The writer opens an unbuffered file and sets LAME to constant bit rate. It encodes
 * 16-bit blocks directly, or through a PcmConverter when their rate or channel count differ. Close
 * drains the converter, flushes LAME and writes the LAME tag over the first frame. SetEncoder must
 * come before CreateOutput, which takes its figures.
 */
#include "audiofile.h"

#include "converter.h"
#include "decoder.h"
#include "settings/programfolder.h"

#include <QFileInfo>

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Reader and writer both deal only in 16-bit samples, so one frame is channels times two bytes.
constexpr int kBytesPerSample = int(sizeof(std::int16_t));

// A path that does not exist as given is resolved again from its folder and file name; OpenInput
// then checks what comes back.
QString existingPath(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    return ProgramFolder::resolve(info.path(), info.fileName());
}

// min_element keeps the first of two equally close rates. For example, 14000 gives 12000, 44000
// gives 44100 and 96000 gives 48000.
int nearestMp3Rate(int rate)
{
    static constexpr std::array<int, 9> rates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    return *std::min_element(rates.begin(), rates.end(),
                             [rate](int a, int b) { return std::abs(a - rate) < std::abs(b - rate); });
}

} // namespace

// toUpper makes the match case-blind: "a.mp3" and "A.Mp3" both give Mp3, and a name without a
// suffix gives Auto.
int AudioFileKind::fromExtension(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == u"WAV")
        return Wav;
    if (suffix == u"MP3")
        return Mp3;
    if (suffix == u"WMA")
        return Wma;
    if (suffix == u"OGG")
        return Ogg;
    return Auto;
}

AudioFileReader::AudioFileReader() = default;
AudioFileReader::~AudioFileReader() = default;

// Dropping the decoder makes isOpen false, so after a failure the format getters return zero.
void AudioFileReader::fail(int code, const QString &text)
{
    m_decoder.reset();
    m_error = code;
    m_errorText = text;
}

// Close comes first so that a failed open never leaves the previous file's decoder behind.
bool AudioFileReader::OpenInput(const QString &path, int kind, int mode)
{
    Q_UNUSED(mode)
    Close();
    m_error = AudioFileError::None;
    m_errorText.clear();
    if (kind == AudioFileKind::Wma) {
        fail(AudioFileError::Unsupported, QStringLiteral("WMA is not read"));
        return false;
    }
    const QString actual = existingPath(path);
    const QFileInfo info(actual);
    if (!info.isFile()) {
        fail(AudioFileError::CannotOpen, QStringLiteral("no such file: ") + path);
        return false;
    }
    if (info.size() == 0) {
        // A source without a single byte is a source without sound: it adds nothing.
        m_decoder = std::make_unique<AudioDecoder>();
        // The decoder is created but never opened, so isOpen is true while the rate, channels and
        // frame count use their fallbacks. ReadBlock then returns empty at once, and the file
        // reads as zero frames.
        return true;
    }
    m_decoder = std::make_unique<AudioDecoder>();
    if (!m_decoder->openFile(actual)) {
        const QString why = m_decoder->errorText();
        QFile probe(actual);
        // A file that opens as bytes but cannot be decoded is Unsupported; one that cannot be
        // opened at all is CannotOpen. Both keep the decoder's text.
        fail(probe.open(QIODevice::ReadOnly) ? AudioFileError::Unsupported : AudioFileError::CannotOpen, why);
        return false;
    }
    return true;
}

bool AudioFileReader::isOpen() const
{
    return m_decoder != nullptr;
}

int AudioFileReader::sampleRate() const
{
    // Without an opened decoder this falls back to 44100 Hz, the same as the writer's default
    // rate.
    return m_decoder && m_decoder->isOpen() ? m_decoder->sampleRate() : 44100;
}

int AudioFileReader::channels() const
{
    return m_decoder && m_decoder->isOpen() ? m_decoder->channels() : 2;
}

std::int64_t AudioFileReader::totalFrames() const
{
    // A negative count from the decoder is clamped to zero.
    return m_decoder && m_decoder->isOpen() ? std::max<std::int64_t>(0, m_decoder->totalFrames()) : 0;
}

std::int64_t AudioFileReader::GetDuration() const
{
    // Multiplying before dividing keeps precision: 66150 frames at 44100 Hz give 1500 ms.
    return isOpen() ? totalFrames() * 1000 / sampleRate() : 0;
}

int AudioFileReader::GetFormatA() const
{
    // Stereo gives 4 bytes per frame, so at 44100 Hz one second is 176400 bytes.
    return isOpen() ? channels() * kBytesPerSample : 0;
}

int AudioFileReader::GetFormatB() const
{
    return isOpen() ? sampleRate() : 0;
}

std::int64_t AudioFileReader::GetUnitCount() const
{
    return totalFrames();
}

QByteArray AudioFileReader::ReadBlock(int size)
{
    if (!m_decoder || !m_decoder->isOpen() || size <= 0)
        return {};
    const int frameBytes = GetFormatA();
    // At least one frame is requested, so asking for 1 byte of stereo can return 4. Asking for
    // 10000 bytes requests 2500 frames.
    const std::int64_t frames = std::max(1, size / frameBytes);
    m_block.clear();
    const std::int64_t got = m_decoder->read(frames, m_block);
    // Only the frames the decoder reports are copied out of m_block, which is reused across calls.
    return QByteArray(reinterpret_cast<const char *>(m_block.data()), qsizetype(got * frameBytes));
}

void AudioFileReader::Close()
{
    m_decoder.reset();
}

AudioFileWriter::AudioFileWriter() = default;

// Closing here means a file dropped without Close still gets its encoder tail and tag.
AudioFileWriter::~AudioFileWriter()
{
    Close();
}

void AudioFileWriter::fail(int code, const QString &text)
{
    m_error = code;
    m_errorText = text;
}

// Bit rate is clamped to 8–320 kbit/s and channels to 1 or 2, so SetEncoder(44000, 500, 6) stores
// 44100, 320 and 2. It takes effect at the next CreateOutput.
void AudioFileWriter::SetEncoder(int sampleRate, int bitRateKbps, int channels)
{
    m_rate = nearestMp3Rate(sampleRate);
    m_bitRate = std::clamp(bitRateKbps, 8, 320);
    m_channels = std::clamp(channels, 1, 2);
}

// Resets the error and frame count. If LAME cannot be set up after the file is opened, the file is
// closed and removed again.
bool AudioFileWriter::CreateOutput(const QString &path, int kind)
{
    Close();
    m_error = AudioFileError::None;
    m_errorText.clear();
    m_framesWritten = 0;
    if (kind != AudioFileKind::Mp3) {
        fail(AudioFileError::Unsupported, QStringLiteral("only MP3 is written"));
        return false;
    }
    m_file.setFileName(path);
    // Unbuffered: a write the disk cannot take fails at once, not unseen in a last flush.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        fail(AudioFileError::CannotOpen, m_file.errorString());
        return false;
    }
    m_lame = lame_init();
    if (m_lame) {
        lame_set_num_channels(m_lame, m_channels);
        // Input and output rates are both m_rate, so LAME never resamples; any conversion happens
        // before encode.
        lame_set_in_samplerate(m_lame, m_rate);
        lame_set_out_samplerate(m_lame, m_rate);
        lame_set_VBR(m_lame, vbr_off);
        lame_set_brate(m_lame, m_bitRate);
        lame_set_mode(m_lame, m_channels == 1 ? MONO : JOINT_STEREO);
        lame_set_quality(m_lame, 3); // the lame command line's own default
        // The tag frame is enabled even at constant bit rate so that Close can record delay and
        // padding; LAME writes no ID3 tag of its own.
        lame_set_bWriteVbrTag(m_lame, 1);
        lame_set_write_id3tag_automatic(m_lame, 0);
    }
    if (!m_lame || lame_init_params(m_lame) < 0) {
        if (m_lame)
            lame_close(m_lame);
        m_lame = nullptr;
        m_file.close();
        m_file.remove();
        fail(AudioFileError::EncoderFailed, QStringLiteral("the MP3 encoder refused the settings"));
        return false;
    }
    // The bit rate LAME actually chose is read back for bitRate(). The input format starts equal
    // to the output format, so blocks go straight to the encoder until SetInputFormat changes it.
    m_bitRate = lame_get_brate(m_lame);
    m_inRate = m_rate;
    m_inChannels = m_channels;
    return true;
}

void AudioFileWriter::SetInputFormat(int formatB, int formatA)
{
    // A zero or negative figure keeps the output's value: (22050, 2) means 22050 Hz mono, and (0,
    // 0) means the encoder's own format.
    const int rate = formatB > 0 ? formatB : m_rate;
    const int channels = formatA >= kBytesPerSample ? formatA / kBytesPerSample : m_channels;
    if (rate == m_inRate && channels == m_inChannels)
        return;
    // The filter's tail belongs to the previous source.
    drainConverter();
    m_converter.reset();
    m_inRate = rate;
    m_inChannels = channels;
}

bool AudioFileWriter::writeOut(const unsigned char *bytes, int size)
{
    if (size <= 0)
        return true;
    // A short write is recorded as WriteFailed, which makes Close return false later.
    if (m_file.write(reinterpret_cast<const char *>(bytes), size) != size) {
        fail(AudioFileError::WriteFailed, m_file.errorString());
        return false;
    }
    return true;
}

bool AudioFileWriter::encode(const std::int16_t *frames, std::int64_t count)
{
    // LAME takes at most what fits an int; blocks are far smaller, but stay safe.
    constexpr std::int64_t kSlice = 1 << 16;
    for (std::int64_t done = 0; done < count;) {
        const int n = int(std::min(kSlice, count - done));
        const std::int16_t *pcm = frames + done * m_channels;
        // The output buffer is sized at 1.25 times the frames plus 7200 bytes: for 65536 frames,
        // 89120 bytes.
        m_mp3.resize(std::size_t(n) * 5 / 4 + 7200);
        auto *samples = const_cast<short *>(reinterpret_cast<const short *>(pcm));
        // Stereo uses the interleaved call; mono passes the same buffer as both the left and right
        // input.
        const int size =
            m_channels == 2
                ? lame_encode_buffer_interleaved(m_lame, samples, n, m_mp3.data(), int(m_mp3.size()))
                : lame_encode_buffer(m_lame, samples, samples, n, m_mp3.data(), int(m_mp3.size()));
        if (size < 0) {
            fail(AudioFileError::EncoderFailed, QStringLiteral("the MP3 encoder failed"));
            return false;
        }
        if (!writeOut(m_mp3.data(), size))
            return false;
        // Counts frames at the output rate, after any conversion.
        m_framesWritten += n;
        done += n;
    }
    return true;
}

bool AudioFileWriter::drainConverter()
{
    if (!m_lame || !m_converter)
        return true;
    m_converted.clear();
    m_converter->finish(m_converted);
    // The converter's output is interleaved at the output channel count, so dividing its sample
    // count by m_channels gives frames.
    return encode(m_converted.data(), std::int64_t(m_converted.size()) / m_channels);
}

bool AudioFileWriter::WriteBlock(const QByteArray &block)
{
    if (!m_lame) {
        fail(AudioFileError::NotOpen, QStringLiteral("no output"));
        return false;
    }
    // A trailing partial frame is dropped: 10 bytes of stereo input make 2 frames. The count uses
    // the input channels, not the output ones.
    const std::int64_t frames = block.size() / (m_inChannels * kBytesPerSample);
    if (frames <= 0)
        return true;
    const auto *pcm = reinterpret_cast<const std::int16_t *>(block.constData());
    // A converter is only built for differing formats and is kept across blocks, so its filter
    // state carries from one block to the next.
    if (m_inRate == m_rate && m_inChannels == m_channels)
        return encode(pcm, frames);
    if (!m_converter)
        m_converter = std::make_unique<PcmConverter>(m_inRate, m_inChannels, m_rate, m_channels,
                                                     PcmConverter::Quality::Fine);
    m_converted.clear();
    m_converter->convert(pcm, frames, m_converted);
    return encode(m_converted.data(), std::int64_t(m_converted.size()) / m_channels);
}

bool AudioFileWriter::Close()
{
    // Taken before anything closes, so Close on a writer that was never opened returns true.
    const bool wasOpen = m_lame || m_file.isOpen();
    if (m_lame) {
        drainConverter();
        m_converter.reset();
        // 7200 bytes holds LAME's final flush.
        m_mp3.resize(7200);
        const int tail = lame_encode_flush(m_lame, m_mp3.data(), int(m_mp3.size()));
        if (tail > 0)
            writeOut(m_mp3.data(), tail);
        // The first frame was kept free for the tag with the encoder's delay and padding.
        std::array<unsigned char, 2880> tag{};
        const std::size_t tagSize = lame_get_lametag_frame(m_lame, tag.data(), tag.size());
        // The tag replaces the first frame only when it fits the buffer and the seek to the start
        // succeeds; otherwise the file stays as encoded.
        if (tagSize > 0 && tagSize <= tag.size() && m_file.seek(0))
            writeOut(tag.data(), int(tagSize));
        lame_close(m_lame);
        m_lame = nullptr;
    }
    if (m_file.isOpen())
        m_file.close();
    // The input format returns to the output format, so the next file starts with direct encoding.
    m_inRate = m_rate;
    m_inChannels = m_channels;
    // Only a write failure makes this false; an earlier EncoderFailed does not.
    return !wasOpen || m_error != AudioFileError::WriteFailed;
}
