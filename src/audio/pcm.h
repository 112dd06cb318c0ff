#pragma once

#include <cstdint>
#include <vector>

// Decoded sound: interleaved 16-bit samples. What the decoders produce, the recorder
// captures, the players mix and the converter encodes.
struct PcmBuffer
{
    int sampleRate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples; // frames × channels, interleaved

    std::int64_t frames() const { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
    std::int64_t durationMs() const { return sampleRate > 0 ? frames() * 1000 / sampleRate : 0; }
    bool isEmpty() const { return samples.empty(); }
};
