#include "recordingformat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int InputFormat::bytesPerSample() const
{
    switch (sampleFormat) {
    case InputSampleFormat::UInt8:
        return 1;
    case InputSampleFormat::Int16:
        return 2;
    case InputSampleFormat::Int32:
    case InputSampleFormat::Float:
        return 4;
    }
    return 2;
}

RecordingConverter::RecordingConverter(const InputFormat &in, int outRate, int outChannels)
    : m_in(in)
    , m_outRate(outRate)
    , m_outChannels(std::clamp(outChannels, 1, kMaxChannels))
{
}

std::int64_t RecordingConverter::expectedFrames(std::int64_t inFrames) const
{
    return std::int64_t(std::llround(double(inFrames) * m_outRate / m_in.sampleRate));
}

float RecordingConverter::sampleAt(const unsigned char *frame, int channel) const
{
    const unsigned char *p = frame + channel * m_in.bytesPerSample();
    switch (m_in.sampleFormat) {
    case InputSampleFormat::UInt8:
        return (float(*p) - 128.0f) / 128.0f;
    case InputSampleFormat::Int16: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        return float(v) / 32768.0f;
    }
    case InputSampleFormat::Int32: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return float(double(v) / 2147483648.0);
    }
    case InputSampleFormat::Float: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    }
    return 0.0f;
}

// Mono is spread to both sides; more channels than wanted keep the front pair (or are
// averaged into mono), which is how a headset or a surround card reads as a microphone.
void RecordingConverter::mapChannels(const unsigned char *frame, float *dst) const
{
    const int in = m_in.channels;
    if (m_outChannels == 1) {
        float sum = 0.0f;
        for (int c = 0; c < in; ++c)
            sum += sampleAt(frame, c);
        dst[0] = sum / float(in);
        return;
    }
    for (int c = 0; c < m_outChannels; ++c)
        dst[c] = sampleAt(frame, in == 1 ? 0 : std::min(c, in - 1));
}

static std::int16_t toInt16(float v)
{
    const float scaled = std::nearbyint(v * 32768.0f);
    return std::int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
}

void RecordingConverter::convert(const void *data, std::int64_t frames, std::vector<std::int16_t> &out)
{
    if (frames <= 0 || !m_in.isValid())
        return;
    const auto *bytes = static_cast<const unsigned char *>(data);
    const int stride = m_in.bytesPerFrame();
    const int oc = m_outChannels;

    if (m_in.sampleRate == m_outRate) {
        const std::size_t base = out.size();
        out.resize(base + std::size_t(frames) * oc);
        float frame[kMaxChannels];
        for (std::int64_t f = 0; f < frames; ++f) {
            mapChannels(bytes + f * stride, frame);
            for (int c = 0; c < oc; ++c)
                out[base + std::size_t(f) * oc + c] = toInt16(frame[c]);
        }
        return;
    }

    // m_work holds the last frame of the previous block at index 0 (once there is one),
    // so interpolation runs seamlessly across block boundaries. Positions are kept as
    // whole numbers: the output is the same however the input is cut into blocks.
    const std::int64_t keep = m_havePrevious ? 1 : 0;
    m_work.resize(std::size_t(keep + frames) * oc);
    for (std::int64_t f = 0; f < frames; ++f)
        mapChannels(bytes + f * stride, &m_work[std::size_t(keep + f) * oc]);
    const std::int64_t lastLocal = keep + frames - 1;
    const std::int64_t last = m_workStart + lastLocal;

    for (;;) {
        const std::int64_t num = m_nextOut * m_in.sampleRate;
        const std::int64_t i = num / m_outRate;
        const std::int64_t rem = num % m_outRate;
        if (i > last || (i == last && rem != 0))
            break; // needs the next block's first frame
        const std::int64_t local = i - m_workStart;
        const std::int64_t next = std::min(local + 1, lastLocal);
        const float frac = float(rem) / float(m_outRate);
        for (int c = 0; c < oc; ++c) {
            const float a = m_work[std::size_t(local) * oc + c];
            const float b = m_work[std::size_t(next) * oc + c];
            out.push_back(toInt16(a + (b - a) * frac));
        }
        ++m_nextOut;
    }
    std::copy_n(m_work.begin() + std::ptrdiff_t(lastLocal * oc), oc, m_work.begin());
    m_work.resize(std::size_t(oc));
    m_workStart = last;
    m_havePrevious = true;
}

void RecordingConverter::flush(std::vector<std::int16_t> &out)
{
    if (!m_havePrevious)
        return;
    // The last frame is held until the time the next one would have come.
    while (m_nextOut * m_in.sampleRate / m_outRate == m_workStart) {
        for (int c = 0; c < m_outChannels; ++c)
            out.push_back(toInt16(m_work[std::size_t(c)]));
        ++m_nextOut;
    }
    m_nextOut = 0;
    m_workStart = 0;
    m_havePrevious = false;
    m_work.clear();
}
