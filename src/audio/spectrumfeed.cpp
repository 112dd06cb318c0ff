/*
 * Moves sound from one producer thread to the display without locks: push() averages each frame's
 * channels and stores the results with relaxed atomics at positions masked by kCapacity − 1, then
 * publishes the new total with a release store; latest() reads that total with acquire and copies
 * backwards from it.
 */
#include "spectrumfeed.h"

#include <algorithm>

void SpectrumFeed::push(const std::int16_t *interleaved, std::int64_t frames, int channels, int sampleRate)
{
    if (!interleaved || frames <= 0 || channels <= 0)
        return;
    if (sampleRate > 0)
        m_sampleRate.store(sampleRate, std::memory_order_relaxed);
    std::uint64_t pos = m_written.load(std::memory_order_relaxed);
    // Only the newest ring-full can ever be read.
    const std::int64_t skip = std::max<std::int64_t>(0, frames - kCapacity);
    // One factor both normalises and averages: a stereo frame of 16384 and 16384 sums to 32768,
    // times 1/65536 gives 0.5.
    const float scale = 1.0f / (32768.0f * float(channels));
    for (std::int64_t f = skip; f < frames; ++f) {
        const std::int16_t *frame = interleaved + f * channels;
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += frame[c];
        m_ring[std::size_t((pos + std::uint64_t(f)) & (kCapacity - 1))].store(float(sum) * scale,
                                                                              std::memory_order_relaxed);
    }
    pos += std::uint64_t(frames);
    m_written.store(pos, std::memory_order_release);
}

int SpectrumFeed::latest(float *dst, int count) const
{
    const std::uint64_t end = written();
    const int n = int(std::min<std::uint64_t>({std::uint64_t(std::max(count, 0)), end, kCapacity / 2}));
    const std::uint64_t begin = end - std::uint64_t(n);
    for (int i = 0; i < n; ++i)
        dst[i] =
            m_ring[std::size_t((begin + std::uint64_t(i)) & (kCapacity - 1))].load(std::memory_order_relaxed);
    return n;
}
