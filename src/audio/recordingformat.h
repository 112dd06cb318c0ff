#pragma once

#include <cstdint>
#include <vector>

// How a capture device hands out its samples.
enum class InputSampleFormat
{
    UInt8,
    Int16,
    Int32,
    Float
};

struct InputFormat
{
    int sampleRate = 44100;
    int channels = 2;
    InputSampleFormat sampleFormat = InputSampleFormat::Int16;

    int bytesPerSample() const;
    int bytesPerFrame() const { return bytesPerSample() * channels; }
    bool isValid() const { return sampleRate > 0 && channels > 0; }
};

// Turns whatever a device delivers into the recording format: 16-bit interleaved at the
// target rate and channel count. Streaming: blocks may be of any size and the result is
// the same as for one long block. Rate changes interpolate linearly, which is plenty for
// a voice heard back and drawn as a waveform; equal rates copy samples unchanged.
// One thread at a time (the capture thread while recording).
class RecordingConverter
{
public:
    static constexpr int kMaxChannels = 8; // of the output
    RecordingConverter(const InputFormat &in, int outRate, int outChannels);

    const InputFormat &inputFormat() const { return m_in; }

    // Appends the converted frames of `frames` input frames at `data` to `out`.
    void convert(const void *data, std::int64_t frames, std::vector<std::int16_t> &out);
    // At the end of the stream: appends what was held back waiting for the next block.
    void flush(std::vector<std::int16_t> &out);

    // Frames `inFrames` input frames turn into (after flush), give or take one.
    std::int64_t expectedFrames(std::int64_t inFrames) const;

private:
    float sampleAt(const unsigned char *frame, int channel) const;
    void mapChannels(const unsigned char *frame, float *dst) const;

    InputFormat m_in;
    int m_outRate;
    int m_outChannels;
    std::int64_t m_nextOut = 0;   // output frames made so far
    std::int64_t m_workStart = 0; // input frame number of m_work's first frame
    bool m_havePrevious = false;
    std::vector<float> m_work; // the previous block's last frame, then the current block
};
