/*
 * Builds and draws the waveform pictures. analyse() splits a sound into at most `columns`
 * stretches and records the lowest and highest channel-mean sample of each, in −1 … 1. It can
 * raise the whole outline towards full scale, and it derives a pixel width from the sound's
 * duration. render() maps the outline's columns onto that width, capped by the picture's width. It
 * draws each pixel column as a vertical line from the high value to the low value.
 */
#include "wave.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Wave {

WaveOutline analyse(const PcmBuffer &pcm, int columns, int maxWidth, bool raiseToPeak)
{
    WaveOutline outline;
    const std::int64_t frames = pcm.frames();
    // Any empty input gives an outline with naturalWidth 0, which isEmpty() reports.
    if (frames <= 0 || columns <= 0 || maxWidth <= 0 || pcm.channels <= 0)
        return outline;
    // A sound shorter than `columns` gets one column per frame.
    const int count = int(std::min<std::int64_t>(columns, frames));
    outline.low.assign(std::size_t(count), 0.f);
    outline.high.assign(std::size_t(count), 0.f);
    const int channels = pcm.channels;
    const std::int16_t *samples = pcm.samples.data();
    float peak = 0.f;
    for (int c = 0; c < count; ++c) {
        // Column c covers frames [c·frames/count, (c+1)·frames/count), and at least one frame. For
        // example, 10 frames in 4 columns give the ranges 0–2, 2–5, 5–7 and 7–10.
        const std::int64_t from = std::int64_t(c) * frames / count;
        const std::int64_t to = std::max(from + 1, std::int64_t(c + 1) * frames / count);
        // The channels are summed, so the starting values are the extremes of the sum; dividing by
        // the channel count below gives the mean.
        int lo = 32767 * channels;
        int hi = -32768 * channels;
        for (std::int64_t f = from; f < to; ++f) {
            int sum = 0;
            for (int ch = 0; ch < channels; ++ch)
                sum += samples[f * channels + ch];
            lo = std::min(lo, sum);
            hi = std::max(hi, sum);
        }
        outline.low[std::size_t(c)] = float(lo) / (32768.f * float(channels));
        outline.high[std::size_t(c)] = float(hi) / (32768.f * float(channels));
        peak =
            std::max({peak, std::abs(outline.low[std::size_t(c)]), std::abs(outline.high[std::size_t(c)])});
    }
    if (raiseToPeak && peak > 0.f) {
        // Capped at kMaxRaise: a recording that peaks at 0.02 is raised 16×, not 50×, and so
        // reaches 0.32.
        const float gain = std::min(1.f / peak, kMaxRaise);
        for (int c = 0; c < count; ++c) {
            outline.low[std::size_t(c)] = std::max(-1.f, outline.low[std::size_t(c)] * gain);
            outline.high[std::size_t(c)] = std::min(1.f, outline.high[std::size_t(c)] * gain);
        }
    }
    const double ms = double(frames) * 1000.0 / std::max(1, pcm.sampleRate);
    // At 200 px/s a 1.5 s sound is 300 px wide; the result is clamped to 1 … maxWidth.
    outline.naturalWidth = std::clamp(int(std::lround(ms * kPixelsPerSecond / 1000.0)), 1, maxWidth);
    return outline;
}

WavePicture render(const WaveOutline &outline, int width, int height, QRgb background, QRgb foreground)
{
    WavePicture picture;
    if (width <= 0 || height <= 0)
        return picture;
    picture.image = QImage(width, height, QImage::Format_RGB32);
    picture.image.fill(QColor::fromRgb(background));
    if (outline.isEmpty())
        return picture;

    // Forces full alpha on the foreground colour.
    const QRgb ink = foreground | 0xff000000u;
    const int drawn = std::min(outline.naturalWidth, width);
    const int count = int(outline.low.size());
    // Amplitude 1 maps to row 0 and −1 to row height−1. For example, a height of 101 gives half =
    // 50, so 0.5 lands on row 25.
    const double half = (height - 1) / 2.0;
    for (int x = 0; x < drawn; ++x) {
        // Pixel column x takes outline columns [x·count/drawn, (x+1)·count/drawn), and at least
        // one, whether the outline is wider or narrower than the drawing.
        const int from = int(std::int64_t(x) * count / drawn);
        const int to = std::max(from + 1, int(std::int64_t(x + 1) * count / drawn));
        float lo = 1.f;
        float hi = -1.f;
        for (int c = from; c < to; ++c) {
            lo = std::min(lo, outline.low[std::size_t(c)]);
            hi = std::max(hi, outline.high[std::size_t(c)]);
        }
        // Silence still shows as the centre line.
        const int top = std::clamp(int(std::lround(half - double(hi) * half)), 0, height - 1);
        // bottom is clamped to no less than top, so every column gets at least one pixel.
        const int bottom = std::clamp(int(std::lround(half - double(lo) * half)), top, height - 1);
        for (int y = top; y <= bottom; ++y)
            reinterpret_cast<QRgb *>(picture.image.scanLine(y))[x] = ink;
    }
    picture.width = drawn;
    return picture;
}

} // namespace Wave
