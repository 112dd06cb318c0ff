/*
 * Encodes mono PCM to MP3 with LAME and decodes MP3 bytes held in memory with libmpg123. Encoding
 * feeds the samples in chunks of 8192 and flushes. It then writes the finished Info tag over the
 * blank frame at the start of the stream. Every failure closes the encoder and returns an empty
 * array with the error text. Decoding reads the byte array through its own read and seek callbacks
 * and accepts only signed 16-bit output. It counts frames and the peak and can mix each frame down
 * to one mono sample.
 */
#include "mp3codec.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Mp3Format {
QString description()
{
    // The LAME version is part of the string, so a different encoder build gives a different
    // description and so a different cache key.
    return QStringLiteral("lame %1 cbr%2 %3Hz mono q3 infotag")
        .arg(QString::fromLatin1(get_lame_short_version()))
        .arg(kBitrate)
        .arg(kSampleRate);
}
} // namespace Mp3Format

QByteArray encodeMp3(const Pcm &pcm, QString *error)
{
    lame_global_flags *lame = lame_init();
    if (!lame) {
        if (error)
            *error = QStringLiteral("LAME could not be initialised");
        return {};
    }
    // Input and output rates are set apart, so LAME resamples whenever pcm.sampleRate is not
    // 22050, for example a 16000 Hz input.
    lame_set_in_samplerate(lame, pcm.sampleRate);
    lame_set_out_samplerate(lame, Mp3Format::kSampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, Mp3Format::kBitrate);
    lame_set_VBR(lame, vbr_off);
    // The lame command line's own default: q2 costs twice the time for no difference a
    // learner hears in speech at this rate.
    lame_set_quality(lame, 3);
    lame_set_bWriteVbrTag(lame, 1);
    // Without an ID3 tag the stream begins with the Info frame, which is what lets the finished
    // tag be copied over offset 0 later.
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        if (error)
            *error = QStringLiteral("LAME rejected the encoder settings");
        return {};
    }

    QByteArray out;
    constexpr int kChunk = 8192;
    // 1.25 × 8192 + 7200 = 17440 bytes, the worst-case output bound for one LAME call on a chunk
    // of 8192 samples.
    QByteArray buffer(int(1.25 * kChunk + 7200), '\0');
    const qint16 *data = pcm.samples.constData();
    qsizetype left = pcm.samples.size();
    bool failed = false;
    // An empty input skips the loop and goes straight to the flush; the first negative return
    // stops the encoding.
    while (left > 0 && !failed) {
        // The last chunk can be shorter: 20000 samples go in as 8192, 8192 and 3616.
        const int n = int(std::min<qsizetype>(left, kChunk));
        // The left channel is the only one in mono mode; LAME still wants both pointers.
        const int written =
            lame_encode_buffer(lame, const_cast<short *>(data), const_cast<short *>(data), n,
                               reinterpret_cast<unsigned char *>(buffer.data()), int(buffer.size()));
        if (written < 0)
            failed = true;
        else
            out.append(buffer.constData(), written);
        data += n;
        left -= n;
    }
    if (!failed) {
        // The flush emits what LAME still holds and pads the last frame; it reuses the same
        // buffer.
        const int written =
            lame_encode_flush(lame, reinterpret_cast<unsigned char *>(buffer.data()), int(buffer.size()));
        if (written < 0)
            failed = true;
        else
            out.append(buffer.constData(), written);
    }
    if (!failed) {
        // The stream starts with a blank tag frame; the real one is known only now.
        unsigned char tag[2880];
        // The tag is copied only when it fits inside what was written; a zero size leaves the
        // blank frame in place.
        const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
        if (tagSize > 0 && tagSize <= size_t(out.size()))
            std::memcpy(out.data(), tag, tagSize);
    }
    // Closed on every path after initialisation, whether or not encoding failed.
    lame_close(lame);
    if (failed) {
        if (error)
            *error = QStringLiteral("LAME failed while encoding");
        return {};
    }
    return out;
}

namespace {

// A read position into a byte array owned by the caller; decodeMp3 keeps that array alive until
// the handle is closed.
struct MemorySource
{
    const QByteArray *bytes;
    qint64 position = 0;
};

// Called by libmpg123 for more bytes: copies at most count bytes from the current position and
// advances it, returning 0 at the end of the data.
ssize_t readMemory(void *handle, void *buffer, size_t count)
{
    auto *source = static_cast<MemorySource *>(handle);
    const qint64 available = source->bytes->size() - source->position;
    const qint64 n = std::min<qint64>(available, qint64(count));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, source->bytes->constData() + source->position, size_t(n));
    source->position += n;
    return ssize_t(n);
}

// Seeks like lseek, counting from the start, the current position or the end. For example,
// SEEK_END with -10 on 1000 bytes moves to 990. A target before 0 or past the end gives -1 and
// leaves the position unchanged.
off_t seekMemory(void *handle, off_t offset, int whence)
{
    auto *source = static_cast<MemorySource *>(handle);
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target += source->position;
    else if (whence == SEEK_END)
        target += source->bytes->size();
    if (target < 0 || target > source->bytes->size())
        return -1;
    source->position = target;
    return off_t(target);
}

void initialiseMpg123()
{
    static std::once_flag once;
    // mpg123_init runs at most once per process, even when several threads start decoding at the
    // same moment.
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

DecodedMp3 decodeMp3(const QByteArray &mp3)
{
    // Decodes only to measure: no samples are kept.
    return decodeMp3(mp3, nullptr);
}

DecodedMp3 decodeMp3(const QByteArray &mp3, Pcm *pcm)
{
    DecodedMp3 result;
    // An empty array is rejected before any library call.
    if (mp3.isEmpty()) {
        result.error = QStringLiteral("empty");
        return result;
    }
    initialiseMpg123();
    int code = MPG123_OK;
    mpg123_handle *handle = mpg123_new(nullptr, &code);
    if (!handle) {
        result.error = QString::fromUtf8(mpg123_plain_strerror(code));
        return result;
    }
    // QUIET stops the library from printing. GAPLESS makes it use the Info tag to drop the encoder
    // delay and padding, so frames counts only the real samples.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Every output format is cleared first, and then every supported rate is allowed, mono or
    // stereo, in signed 16-bit only. The library therefore never hands back another encoding, and
    // the buffer can be read as qint16.
    mpg123_format_none(handle);
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    MemorySource source{&mp3};
    // The callbacks replace file access; the MemorySource passed to mpg123_open_handle is a local
    // that outlives mpg123_close.
    mpg123_replace_reader_handle(handle, readMemory, seekMemory, nullptr);
    if (mpg123_open_handle(handle, &source) != MPG123_OK) {
        result.error = QString::fromUtf8(mpg123_strerror(handle));
        mpg123_delete(handle);
        return result;
    }

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    QByteArray buffer(32768, '\0');
    bool failed = false;
    for (;;) {
        size_t done = 0;
        code = mpg123_read(handle, reinterpret_cast<unsigned char *>(buffer.data()), size_t(buffer.size()),
                           &done);
        // The format arrives before the first samples; until then channels is 0 and the test below
        // skips any data.
        if (code == MPG123_NEW_FORMAT) {
            mpg123_getformat(handle, &rate, &channels, &encoding);
            continue;
        }
        if (done > 0 && channels > 0) {
            const auto *samples = reinterpret_cast<const qint16 *>(buffer.constData());
            const size_t count = done / sizeof(qint16);
            // Samples come interleaved, one frame per step of channels samples: a stereo pair 1000
            // and -3000 raises the peak to 3000 and gives the mono sample -1000.
            for (size_t i = 0; i < count; i += size_t(channels)) {
                int mixed = 0;
                for (int c = 0; c < channels; ++c) {
                    const int value = samples[i + size_t(c)];
                    result.peak = std::max(result.peak, value < 0 ? -value : value);
                    mixed += value;
                }
                if (pcm)
                    pcm->samples.append(qint16(mixed / channels));
            }
            result.frames += qint64(count / size_t(channels));
        }
        // DONE can come together with the last bytes, so those are counted before the loop ends.
        if (code == MPG123_DONE)
            break;
        // Any other code is a failure: frames decoded so far stay counted, but ok ends up false.
        if (code != MPG123_OK) {
            failed = true;
            result.error = QString::fromUtf8(mpg123_strerror(handle));
            break;
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    result.sampleRate = int(rate);
    result.channels = channels;
    if (pcm)
        pcm->sampleRate = int(rate);
    // A stream that decodes without error yet yields no frames is reported with its own message.
    if (!failed && result.frames == 0)
        result.error = QStringLiteral("no audio frames");
    result.ok = !failed && result.frames > 0;
    return result;
}
