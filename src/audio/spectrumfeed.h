#pragma once

#include "pcm.h"

#include <array>
#include <atomic>
#include <cstdint>

// Hands the latest sound from an audio thread to the spectrum display without locks: the
// producer writes mono samples into a ring and publishes a running count; the display
// copies the newest window whenever it refreshes. The ring is far longer than a window,
// so the producer never overwrites what the display is reading.
//
// push(): one producer thread at a time (the recorder's capture thread, or the playback
// engine's audio thread). written(), sampleRate(), latest(): the user-interface thread.
class SpectrumFeed
{
public:
    static constexpr int kCapacity = 1 << 15; // samples, a power of two

    // Interleaved 16-bit frames; the channels are averaged to mono.
    void push(const std::int16_t *interleaved, std::int64_t frames, int channels, int sampleRate);
    void push(const PcmBuffer &block)
    {
        push(block.samples.data(), block.frames(), block.channels, block.sampleRate);
    }

    // Mono samples pushed so far: the display tells new sound from none by this count.
    std::uint64_t written() const { return m_written.load(std::memory_order_acquire); }
    int sampleRate() const { return m_sampleRate.load(std::memory_order_relaxed); }

    // Copies the newest min(count, written, kCapacity / 2) samples, oldest first, to `dst`
    // and returns how many it copied.
    int latest(float *dst, int count) const;

private:
    std::array<std::atomic<float>, kCapacity> m_ring{};
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<int> m_sampleRate{44100};
};
