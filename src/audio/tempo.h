#pragma once

#include "pcm.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

// Reads a sound in memory from its start, faster or slower than recorded with the pitch
// kept (SoundTouch's time stretch). At tempo 0 the samples are copied unchanged. The
// played length is the recorded length ÷ (1 + percent / 100), to the frame.
//
// Built on the user-interface thread, which also primes the stretcher so that its
// buffers have their working size before the first read; read() then runs on the audio
// thread without allocating.
class TempoReader
{
public:
    static constexpr int kMinPercent = -50;
    static constexpr int kMaxPercent = 50;

    TempoReader(std::shared_ptr<const PcmBuffer> sound, double tempoPercent);
    ~TempoReader();
    TempoReader(const TempoReader &) = delete;
    TempoReader &operator=(const TempoReader &) = delete;

    // Writes up to `frames` frames of the sound's format to `out`; returns how many. Fewer
    // than asked means the sound has ended.
    int read(std::int16_t *out, int frames);
    bool atEnd() const { return m_ended; }

    double tempoPercent() const { return m_percent; }
    // Frames this reader hands out in all.
    std::int64_t outputFrames() const { return m_expected; }
    int channels() const { return m_sound->channels; }

private:
    int readDirect(std::int16_t *out, int frames);
    int readStretched(std::int16_t *out, int frames);
    void feed();

    std::shared_ptr<const PcmBuffer> m_sound;
    double m_percent;
    std::unique_ptr<soundtouch::SoundTouch> m_stretch;
    std::int64_t m_inputPos = 0; // frames of the sound given to the stretcher (or copied)
    std::int64_t m_produced = 0; // frames handed out
    std::int64_t m_expected = 0; // frames to hand out in all
    std::vector<float> m_floats; // conversion space, sized once
    bool m_ended = false;
};
