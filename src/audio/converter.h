#pragma once

#include "pcm.h"

#include <cstdint>
#include <memory>
#include <vector>

class RateDoubler;
struct SRC_STATE_tag;

// Converts interleaved 16-bit sound from one sample rate and channel count to another:
// channels are folded down or copied up, and the rate is changed with libsamplerate. It is
// a stream: feed blocks in order, then finish() once so the filter hands over its tail;
// the output then holds round(input frames × output rate / input rate) frames. Doubling the
// rate (the course's 22050 Hz clips to 44100 Hz) takes the half-band RateDoubler instead,
// at either quality: it is as good as the medium sinc below the top tenth of the band and
// costs a fraction of it.
//
// One thread at a time; it allocates, so never on the audio thread.
class PcmConverter
{
public:
    // Fast (libsamplerate's fastest sinc) for sounds loaded on the user-interface thread
    // just before they play; Fine (its medium sinc, about twice the cost, a wider pass
    // band) for files the learner keeps.
    enum class Quality
    {
        Fast,
        Fine,
    };

    PcmConverter(int inRate, int inChannels, int outRate, int outChannels, Quality quality = Quality::Fast);
    ~PcmConverter();
    PcmConverter(const PcmConverter &) = delete;
    PcmConverter &operator=(const PcmConverter &) = delete;

    bool isValid() const { return m_valid; }
    int inRate() const { return m_inRate; }
    int inChannels() const { return m_inChannels; }
    int outRate() const { return m_outRate; }
    int outChannels() const { return m_outChannels; }

    // Appends the converted form of `frames` input frames to `out`.
    void convert(const std::int16_t *in, std::int64_t frames, std::vector<std::int16_t> &out);
    // Appends what the rate filter still holds. The converter is spent afterwards.
    void finish(std::vector<std::int16_t> &out);

    // A whole buffer at once.
    static PcmBuffer convert(const PcmBuffer &in, int outRate, int outChannels,
                             Quality quality = Quality::Fast);

private:
    void mapChannels(const std::int16_t *in, std::int64_t frames, int toChannels,
                     std::vector<std::int16_t> &out) const;
    void resample(const float *in, std::int64_t frames, bool last, std::vector<std::int16_t> &out);
    void spread(const std::int16_t *in, std::int64_t frames, std::vector<std::int16_t> &out) const;

    int m_inRate;
    int m_inChannels;
    int m_outRate;
    int m_outChannels;
    int m_workChannels; // channels while resampling: the smaller count, so mono stays cheap
    bool m_valid = false;
    bool m_finished = false;
    SRC_STATE_tag *m_src = nullptr;
    std::unique_ptr<RateDoubler> m_doubler;
    std::vector<std::int16_t> m_mapped;
    std::vector<float> m_floatIn;
    std::vector<float> m_floatOut;
    std::vector<std::int16_t> m_narrow;
};
