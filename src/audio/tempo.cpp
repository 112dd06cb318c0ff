/*
 * Turns an in-memory 16-bit sound into a stream of frames at a changed tempo. The constructor
 * clamps the percent, computes the output length, and for a real tempo change sets up a SoundTouch
 * stretcher and primes it by feeding it blocks. A tempo near zero skips the stretcher, and read()
 * then copies samples straight from the buffer. read() sends each call to the copy path or the
 * stretch path, and ends the reader after a short read or once the expected count is reached.
 * feed() converts the next input block to floats, or pushes silence once the sound is used up.
 */
#include "tempo.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace {

// Frames converted and pushed per feed(); also the largest block drawn from the stretcher in one
// call.
constexpr int kFeedFrames = 1024;
// The constructor keeps feeding until the stretcher holds this many output frames or the input
// runs out.
constexpr int kPrimeFrames = 4096;

} // namespace

TempoReader::TempoReader(std::shared_ptr<const PcmBuffer> sound, double tempoPercent)
    : m_sound(std::move(sound))
    , m_percent(std::clamp(tempoPercent, double(kMinPercent), double(kMaxPercent)))
{
    // A null or empty sound ends the reader at once; m_expected stays 0 and read() returns 0.
    const std::int64_t total = m_sound ? m_sound->frames() : 0;
    if (!m_sound || total == 0) {
        m_ended = true;
        return;
    }
    // Below 0.01 percent m_stretch stays null, and read() uses that to choose readDirect().
    if (std::abs(m_percent) < 0.01) {
        m_expected = total;
        return;
    }
    const double ratio = 1.0 + m_percent / 100.0;
    // Example: 44100 frames at +25 percent give 44100 / 1.25 = 35280 output frames.
    m_expected = std::llround(double(total) / ratio);
    m_stretch = std::make_unique<soundtouch::SoundTouch>();
    m_stretch->setSampleRate(uint(m_sound->sampleRate));
    m_stretch->setChannels(uint(m_sound->channels));
    m_stretch->setTempoChange(m_percent);
    // The size is set once here so that reads on the audio thread do not allocate; it holds at
    // least one feed block of interleaved samples.
    m_floats.resize(std::size_t(kFeedFrames * m_sound->channels) * 4);
    // Priming: the stretcher allocates as its pipeline fills, so fill it here.
    while (int(m_stretch->numSamples()) < kPrimeFrames && m_inputPos < total)
        feed();
}

TempoReader::~TempoReader() = default;

void TempoReader::feed()
{
    const int channels = m_sound->channels;
    const std::int64_t total = m_sound->frames();
    const int n = int(std::min<std::int64_t>(kFeedFrames, total - m_inputPos));
    float *dst = m_floats.data();
    if (n > 0) {
        const std::int16_t *src = m_sound->samples.data() + m_inputPos * channels;
        for (int i = 0; i < n * channels; ++i)
            dst[i] = float(src[i]) * (1.0f / 32768.0f);
        m_inputPos += n;
        m_stretch->putSamples(dst, uint(n));
    } else {
        // Past the sound's end: silence pushes the last samples out of the pipeline.
        std::fill_n(dst, kFeedFrames * channels, 0.0f);
        m_stretch->putSamples(dst, kFeedFrames);
    }
}

int TempoReader::readDirect(std::int16_t *out, int frames)
{
    const int channels = m_sound->channels;
    // On this path m_expected equals the sound's length, so the copy stays inside the buffer; at
    // the end n is 0.
    const int n = int(std::min<std::int64_t>(frames, m_expected - m_produced));
    std::copy_n(m_sound->samples.data() + m_produced * channels, std::size_t(n * channels), out);
    m_produced += n;
    return n;
}

int TempoReader::readStretched(std::int16_t *out, int frames)
{
    const int channels = m_sound->channels;
    int written = 0;
    int idleFeeds = 0;
    while (written < frames && m_produced < m_expected) {
        // Bounded by the room left in `out`, the frames still owed, and one block of the float
        // buffer.
        const int want =
            int(std::min<std::int64_t>({frames - written, m_expected - m_produced, kFeedFrames}));
        const int got = int(m_stretch->receiveSamples(m_floats.data(), uint(want)));
        if (got == 0) {
            // The pipeline holds a few thousand frames at most; a stretcher that gives
            // nothing after that much silence has nothing more to give.
            if (m_inputPos >= m_sound->frames() && ++idleFeeds > 64)
                break;
            feed();
            continue;
        }
        for (int i = 0; i < got * channels; ++i) {
            // Scales back to 16 bits and clamps, so a value a little beyond ±1 saturates instead
            // of wrapping.
            const float v = std::clamp(m_floats[std::size_t(i)] * 32768.0f, -32768.0f, 32767.0f);
            out[(written * channels) + i] = std::int16_t(std::lrint(v));
        }
        written += got;
        // Output stops at m_expected even if the stretcher still holds frames, so the total
        // matches outputFrames().
        m_produced += got;
    }
    return written;
}

int TempoReader::read(std::int16_t *out, int frames)
{
    if (m_ended || frames <= 0)
        return 0;
    const int n = m_stretch ? readStretched(out, frames) : readDirect(out, frames);
    // A short read comes from the idle-feed cutoff or from running out of owed frames; either one
    // ends the reader.
    if (n < frames || m_produced >= m_expected)
        m_ended = true;
    return n;
}
