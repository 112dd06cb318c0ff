#pragma once

#include "pcm.h"

#include <QImage>
#include <QRgb>

#include <vector>

// The outline of a whole sound, column by column: the lowest and highest sample of each
// stretch of the sound, −1 … 1.
struct WaveOutline
{
    std::vector<float> low;
    std::vector<float> high;
    // Width in pixels of the picture at the common scale (see Wave::kPixelsPerSecond);
    // 0: there is nothing to draw.
    int naturalWidth = 0;

    bool isEmpty() const { return naturalWidth == 0 || low.empty(); }
};

// A drawn waveform: `image` has the size asked for; the sound occupies its first `width`
// columns (0: nothing drawn), so a caller centres it at (panel width − width) / 2.
struct WavePicture
{
    QImage image;
    int width = 0;
};

// The pronunciation lessons' pictures of the reference sound and of the learner's
// recording. Plain computation; any thread.
namespace Wave {

// Both pictures are drawn at one scale, so the learner compares lengths by eye.
constexpr int kPixelsPerSecond = 200;
// A quiet recording is raised at most this much when it is drawn to its peak.
constexpr float kMaxRaise = 16.0f;

// Analysis modes: a reference sound is drawn at its true level, a recording (whose level
// depends on the microphone) is raised to its peak.
enum Mode
{
    Recording = 2,
    Reference = 4,
};

// `columns`: the outline's resolution across the whole sound; `maxWidth` caps the
// natural width.
WaveOutline analyse(const PcmBuffer &pcm, int columns, int maxWidth, bool raiseToPeak);

// Draws the whole outline into min(natural width, width) columns of a width × height
// picture: `background` everywhere else, `foreground` for the sound.
WavePicture render(const WaveOutline &outline, int width, int height, QRgb background, QRgb foreground);

} // namespace Wave
