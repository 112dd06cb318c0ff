#pragma once

#include <cstdint>
#include <vector>

// Doubles the sample rate of interleaved 16-bit sound with a half-band filter: every input
// sample is kept as it is and one sample is interpolated between each pair, by a
// Kaiser-windowed sinc of kTaps taps. The course's clips are 22050 Hz and the mixer and the
// MP3 writer run at 44100 Hz, so this is the conversion nearly every sound goes through;
// it costs a fraction of a general sinc resampler. Up to 8 kHz (of 22050 Hz) it gives
// libsamplerate's best sinc to within 2 in 16 bits, with about 90 dB of stop band.
//
// A stream like PcmConverter: feed blocks in order, then finish() once; the output then
// holds exactly twice the input's frames. Output frame 2n is input frame n; frame 2n+1
// lies half-way to frame n+1, with silence assumed before the first and after the last
// input frame. One thread at a time; it allocates, so never on the audio thread.
class RateDoubler
{
public:
    static constexpr int kTaps = 64;

    explicit RateDoubler(int channels);

    int channels() const { return m_channels; }
    // Appends the output that `frames` more input frames make complete.
    void process(const std::int16_t *in, std::int64_t frames, std::vector<std::int16_t> &out);
    // Appends the rest of the output. The doubler is spent afterwards.
    void finish(std::vector<std::int16_t> &out);

private:
    void produce(std::int64_t count, std::vector<std::int16_t> &out);

    int m_channels;
    // Per channel: input from (next frame to emit − kTaps/2 + 1) on.
    std::vector<std::vector<float>> m_history;
    std::vector<float> m_odd;
    bool m_finished = false;
};
