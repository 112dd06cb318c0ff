/*
 * Decoding runs in two layers: a Source hands out bytes from memory or from an open file, and a
 * Backend (mpg123 for MP3, libsndfile for the containers it knows) reads them through callbacks
 * that receive the Source as their handle. open() sniffs the first 16 bytes to choose the backend
 * and keeps it only when it opens without an error text; from then on the backend owns the Source.
 * read() appends whole interleaved 16-bit frames, and decode() drives read() block by block to
 * build a whole PcmBuffer under a length limit.
 */
#include "decoder.h"

#include "mixer.h"

#include <QFile>

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

// The bytes a backend reads: memory or an open file, both seekable.
struct AudioDecoder::Source
{
    virtual ~Source() = default;
    virtual std::int64_t read(void *buffer, std::int64_t bytes) = 0;
    // Returns the new position, or -1.
    virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
    virtual std::int64_t size() const = 0;
    virtual std::int64_t tell() const = 0;
    virtual QByteArray head(int bytes) = 0;
};

namespace {

// Turns a C-style seek into an absolute position: at size 100, SEEK_END with -4 gives 96, and
// SEEK_CUR from 10 with -20 gives -1, which the sources report as failure. A target past the end
// is accepted.
std::int64_t resolveSeek(std::int64_t offset, int whence, std::int64_t pos, std::int64_t size)
{
    std::int64_t target = offset;
    if (whence == SEEK_CUR)
        target = pos + offset;
    else if (whence == SEEK_END)
        target = size + offset;
    return target < 0 ? -1 : target;
}

class MemorySource final : public AudioDecoder::Source
{
public:
    explicit MemorySource(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    std::int64_t read(void *buffer, std::int64_t bytes) override
    {
        // Clamps to the bytes left, which is 0 once a seek has put the position at or past the
        // end.
        const std::int64_t n = std::clamp<std::int64_t>(m_bytes.size() - m_pos, 0, bytes);
        if (n > 0)
            std::memcpy(buffer, m_bytes.constData() + m_pos, std::size_t(n));
        m_pos += n;
        return n;
    }
    std::int64_t seek(std::int64_t offset, int whence) override
    {
        // A failed seek leaves the position where it was.
        const std::int64_t target = resolveSeek(offset, whence, m_pos, m_bytes.size());
        if (target >= 0)
            m_pos = target;
        return target;
    }
    std::int64_t size() const override { return m_bytes.size(); }
    std::int64_t tell() const override { return m_pos; }
    QByteArray head(int bytes) override { return m_bytes.left(bytes); }

private:
    QByteArray m_bytes;
    std::int64_t m_pos = 0;
};

class FileSource final : public AudioDecoder::Source
{
public:
    explicit FileSource(const QString &path)
        : m_file(path)
    {
    }
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    std::int64_t read(void *buffer, std::int64_t bytes) override
    {
        const qint64 n = m_file.read(static_cast<char *>(buffer), bytes);
        return n < 0 ? -1 : n;
    }
    std::int64_t seek(std::int64_t offset, int whence) override
    {
        const std::int64_t target = resolveSeek(offset, whence, m_file.pos(), m_file.size());
        // A negative target and a seek that QFile refuses both return -1.
        if (target < 0 || !m_file.seek(target))
            return -1;
        return target;
    }
    std::int64_t size() const override { return m_file.size(); }
    std::int64_t tell() const override { return m_file.pos(); }
    QByteArray head(int bytes) override
    {
        // Reads the first bytes and then restores the position, so sniffing leaves the read
        // position where it was.
        const qint64 pos = m_file.pos();
        m_file.seek(0);
        QByteArray result = m_file.read(bytes);
        m_file.seek(pos);
        return result;
    }

private:
    QFile m_file;
};

bool looksLikeMp3(const QByteArray &head)
{
    // A file that begins with an ID3 tag counts as MP3 whatever follows.
    if (head.startsWith("ID3"))
        return true;
    // An MPEG audio frame header: 11 sync bits, a layer, a bit rate and a sample rate index
    // that are not the reserved values.
    if (head.size() < 4)
        return false;
    const auto b = [&](int i) { return quint8(head.at(i)); };
    return b(0) == 0xFF && (b(1) & 0xE0) == 0xE0 && (b(1) & 0x06) != 0 && (b(2) & 0xF0) != 0xF0 &&
           (b(2) & 0x0C) != 0x0C;
}

bool looksLikeSndfile(const QByteArray &head)
{
    // Only a prefix test on the sniffed bytes; open() also requires that the bytes do not look
    // like MP3 before libsndfile gets them.
    static const char *const magics[] = {"RIFF", "RIFX", "RF64", "FORM", "OggS",
                                         "fLaC", ".snd", "caff", "wvpk"};
    return std::any_of(std::begin(magics), std::end(magics),
                       [&](const char *m) { return head.startsWith(m); });
}

} // namespace

// One decoding library behind a common interface; both backends report -1 from totalFrames() while
// the length is unknown.
struct AudioDecoder::Backend
{
    virtual ~Backend() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual std::int64_t totalFrames() const = 0;
    virtual std::int64_t read(std::int64_t frames, std::vector<std::int16_t> &out) = 0;
};

namespace {

class Mp3Backend final : public AudioDecoder::Backend
{
public:
    explicit Mp3Backend(std::unique_ptr<AudioDecoder::Source> source)
        : m_source(std::move(source))
    {
    }
    ~Mp3Backend() override
    {
        if (m_handle) {
            mpg123_close(m_handle);
            mpg123_delete(m_handle);
        }
    }

    QString open()
    {
        // mpg123_init runs once per process, even when several threads open MP3s.
        static std::once_flag initialised;
        std::call_once(initialised, [] { mpg123_init(); });
        int error = MPG123_OK;
        m_handle = mpg123_new(nullptr, &error);
        if (!m_handle)
            return QStringLiteral("mpg123 could not start");
        mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.);
        // Clears every output format, then allows each rate mpg123 lists in mono or stereo, always
        // as signed 16-bit, so any stream decodes at its own rate into the int16 layout read()
        // expects.
        mpg123_format_none(m_handle);
        const long *rates = nullptr;
        std::size_t count = 0;
        mpg123_rates(&rates, &count);
        for (std::size_t i = 0; i < count; ++i)
            mpg123_format(m_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // The callbacks get m_source as their handle, so the Source has to outlive m_handle; the
        // destructor closes the handle in its body, before members such as m_source are destroyed.
        if (mpg123_replace_reader_handle(m_handle, &Mp3Backend::readCallback, &Mp3Backend::seekCallback,
                                         nullptr) != MPG123_OK ||
            mpg123_open_handle(m_handle, m_source.get()) != MPG123_OK)
            return QStringLiteral("not an MP3 stream");
        long rate = 0;
        int encoding = 0;
        if (mpg123_getformat(m_handle, &rate, &m_channels, &encoding) != MPG123_OK || rate <= 0 ||
            m_channels <= 0)
            return QStringLiteral("no MPEG audio frame found");
        m_rate = int(rate);
        // A full scan makes the length exact, with the encoder's delay and padding removed.
        if (mpg123_scan(m_handle) == MPG123_OK)
            m_total = mpg123_length(m_handle);
        return {};
    }

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    std::int64_t totalFrames() const override { return m_total; }

    std::int64_t read(std::int64_t frames, std::vector<std::int16_t> &out) override
    {
        // After the end or damage mpg123 cannot pass, later reads return 0 without calling mpg123.
        if (m_done)
            return 0;
        const std::size_t start = out.size();
        // Grows out by the full request, lets mpg123 write into it as bytes, then trims back to
        // what arrived.
        out.resize(start + std::size_t(frames * m_channels));
        unsigned char *buffer = reinterpret_cast<unsigned char *>(out.data() + start);
        const std::size_t wanted = std::size_t(frames * m_channels) * sizeof(std::int16_t);
        std::size_t got = 0;
        while (got < wanted) {
            std::size_t done = 0;
            const int rc = mpg123_read(m_handle, buffer + got, wanted - got, &done);
            got += done;
            // A format change yields no frames but decoding goes on; a read that produced data
            // loops for the rest.
            if (rc == MPG123_NEW_FORMAT || (rc == MPG123_OK && done > 0))
                continue;
            if (rc != MPG123_OK || done == 0) {
                // The end, or damage that mpg123 cannot get past: what came so far stands.
                m_done = true;
                break;
            }
        }
        // Only whole frames are kept: 10 bytes of stereo are 5 samples, so 2 frames, and the odd
        // sample is trimmed off.
        const std::int64_t gotFrames = std::int64_t(got / sizeof(std::int16_t)) / m_channels;
        out.resize(start + std::size_t(gotFrames * m_channels));
        return gotFrames;
    }

private:
    static mpg123_ssize_t readCallback(void *handle, void *buffer, size_t bytes)
    {
        return mpg123_ssize_t(static_cast<AudioDecoder::Source *>(handle)->read(buffer, std::int64_t(bytes)));
    }
    static off_t seekCallback(void *handle, off_t offset, int whence)
    {
        return off_t(static_cast<AudioDecoder::Source *>(handle)->seek(offset, whence));
    }

    std::unique_ptr<AudioDecoder::Source> m_source;
    mpg123_handle *m_handle = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    std::int64_t m_total = -1;
    bool m_done = false;
};

class SndfileBackend final : public AudioDecoder::Backend
{
public:
    explicit SndfileBackend(std::unique_ptr<AudioDecoder::Source> source)
        : m_source(std::move(source))
    {
    }
    ~SndfileBackend() override
    {
        if (m_file)
            sf_close(m_file);
    }

    QString open()
    {
        // One static table serves every instance: the lambdas capture nothing and reach the Source
        // through the handle libsndfile passes back. The write callback always reports 0 bytes, as
        // files are opened only for reading.
        static SF_VIRTUAL_IO io{
            [](void *h) -> sf_count_t { return static_cast<AudioDecoder::Source *>(h)->size(); },
            [](sf_count_t offset, int whence, void *h) -> sf_count_t {
                return static_cast<AudioDecoder::Source *>(h)->seek(offset, whence);
            },
            [](void *buffer, sf_count_t bytes, void *h) -> sf_count_t {
                return std::max<sf_count_t>(0, static_cast<AudioDecoder::Source *>(h)->read(buffer, bytes));
            },
            [](const void *, sf_count_t, void *) -> sf_count_t { return 0; },
            [](void *h) -> sf_count_t { return static_cast<AudioDecoder::Source *>(h)->tell(); },
        };
        // Rewinds so libsndfile starts from the first byte, whatever position the source was left
        // at.
        m_source->seek(0, SEEK_SET);
        SF_INFO info{};
        m_file = sf_open_virtual(&io, SFM_READ, &info, m_source.get());
        if (!m_file)
            return QString::fromUtf8(sf_strerror(nullptr));
        if (info.samplerate <= 0 || info.channels <= 0)
            return QStringLiteral("no sound in the file");
        m_rate = info.samplerate;
        m_channels = info.channels;
        // libsndfile gives an unknown length (a FLAC that says 0) as its largest count.
        m_total = info.frames == SF_COUNT_MAX ? -1 : info.frames;
        return {};
    }

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    std::int64_t totalFrames() const override { return m_total; }

    std::int64_t read(std::int64_t frames, std::vector<std::int16_t> &out) override
    {
        const std::size_t start = out.size();
        out.resize(start + std::size_t(frames * m_channels));
        // A negative count from libsndfile counts as no frames, and out is trimmed to the frames
        // actually read.
        const sf_count_t got = std::max<sf_count_t>(0, sf_readf_short(m_file, out.data() + start, frames));
        out.resize(start + std::size_t(got * m_channels));
        return got;
    }

private:
    std::unique_ptr<AudioDecoder::Source> m_source;
    SNDFILE *m_file = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    std::int64_t m_total = -1;
};

} // namespace

AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::open(std::unique_ptr<Source> source)
{
    // Drops any earlier backend and error first, so a failed open leaves the decoder closed rather
    // than on its old sound.
    close();
    const QByteArray head = source->head(16);
    // An empty source fails before any backend is made.
    if (source->size() <= 0) {
        m_error = QStringLiteral("empty");
        return false;
    }
    // Containers libsndfile knows go there; everything else is tried as MP3, which may
    // begin with junk that mpg123 skips.
    if (looksLikeSndfile(head) && !looksLikeMp3(head)) {
        auto backend = std::make_unique<SndfileBackend>(std::move(source));
        // On failure the backend, and the source with it, is destroyed at the end of this block,
        // while m_error keeps the reason.
        m_error = backend->open();
        if (m_error.isEmpty())
            m_backend = std::move(backend);
    } else {
        auto backend = std::make_unique<Mp3Backend>(std::move(source));
        m_error = backend->open();
        if (m_error.isEmpty())
            m_backend = std::move(backend);
    }
    return m_backend != nullptr;
}

bool AudioDecoder::openMemory(const QByteArray &bytes)
{
    return open(std::make_unique<MemorySource>(bytes));
}

bool AudioDecoder::openFile(const QString &path)
{
    auto source = std::make_unique<FileSource>(path);
    if (!source->open()) {
        // Closes even on failure, so a decoder that held a sound does not stay on it when the new
        // file cannot open.
        close();
        m_error = QStringLiteral("cannot open ") + path;
        return false;
    }
    return open(std::move(source));
}

void AudioDecoder::close()
{
    m_backend.reset();
    m_error.clear();
}

bool AudioDecoder::isOpen() const
{
    return m_backend != nullptr;
}

int AudioDecoder::sampleRate() const
{
    return m_backend ? m_backend->sampleRate() : 0;
}

int AudioDecoder::channels() const
{
    return m_backend ? m_backend->channels() : 0;
}

std::int64_t AudioDecoder::totalFrames() const
{
    return m_backend ? m_backend->totalFrames() : 0;
}

std::int64_t AudioDecoder::read(std::int64_t frames, std::vector<std::int16_t> &out)
{
    // A closed decoder or a request of zero or fewer frames reads nothing.
    return m_backend && frames > 0 ? m_backend->read(frames, out) : 0;
}

DecodedSound AudioDecoder::decode(const QByteArray &bytes, int maxSeconds)
{
    DecodedSound result;
    AudioDecoder decoder;
    if (!decoder.openMemory(bytes)) {
        result.error = decoder.errorText();
        return result;
    }
    result.pcm.sampleRate = decoder.sampleRate();
    result.pcm.channels = decoder.channels();
    // A header's length is a claim: a FLAC may say 0 (unknown, which libsndfile gives as
    // the largest count) or 2^36 samples. Room is made from it only up to a few minutes'
    // worth; beyond that the samples grow as they are decoded.
    constexpr std::int64_t kMaxReservedSamples = 16 * 1024 * 1024;
    // An MP3 whose scan failed reports -1 and gets no reservation.
    const std::int64_t frames = decoder.totalFrames();
    if (frames > 0 && frames <= kMaxReservedSamples)
        result.pcm.samples.reserve(
            std::size_t(std::min<std::int64_t>(frames * decoder.channels(), kMaxReservedSamples)));
    // An hour of the mixer's samples, whatever rate the source claims.
    constexpr std::int64_t kMaxSamples =
        std::int64_t(kMaxWholeSeconds) * Mixer::kSampleRate * Mixer::kChannels;
    // The limit counts source frames: at 3600 seconds and 22050 Hz that is 79,380,000 frames,
    // unless the hour-of-mixer-samples bound divided by the channel count is smaller.
    const std::int64_t maxFrames = std::min<std::int64_t>(std::int64_t(maxSeconds) * decoder.sampleRate(),
                                                          kMaxSamples / std::max(1, decoder.channels()));
    // The length is checked after each 16384-frame block, so up to one block past the limit is
    // decoded before the sound is refused; exactly maxFrames frames pass.
    while (decoder.read(16384, result.pcm.samples) > 0) {
        if (result.pcm.frames() > maxFrames) {
            // The partial sound is dropped, so a refused sound carries only its error.
            result.pcm = PcmBuffer();
            result.error = QStringLiteral("longer than %1 s").arg(maxSeconds);
            return result;
        }
    }
    // Opening succeeded but no frame came out, which also counts as an error.
    if (result.pcm.isEmpty())
        result.error = QStringLiteral("no sound decoded");
    return result;
}

DecodedSound AudioDecoder::decodeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DecodedSound result;
        result.error = QStringLiteral("cannot open ") + path;
        return result;
    }
    // The whole file is in memory before decoding starts, so the decoder never holds the file
    // open.
    const QByteArray bytes = file.readAll();
    file.close();
    return decode(bytes);
}
