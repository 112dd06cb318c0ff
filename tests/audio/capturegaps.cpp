/*
 * Walks a captured buffer frame by frame. It skips silence to find each sounding stretch and
 * records each run of zeros inside a stretch as a gap. Afterwards it checks every stretch except
 * the first and last against the expected clip length.
 */
#include "capturegaps.h"

#include <cstdlib>

namespace {

bool silentFrame(const PcmBuffer &pcm, std::int64_t frame)
{
    // A frame is silent only when every channel's sample is exactly zero.
    for (int c = 0; c < pcm.channels; ++c)
        if (pcm.samples[std::size_t(frame * pcm.channels + c)] != 0)
            return false;
    return true;
}

} // namespace

CaptureCheck CaptureCheck::run(const PcmBuffer &capture, int clipMs, int silenceMs, int toleranceMs)
{
    CaptureCheck check;
    const std::int64_t frames = capture.frames();
    // The silence length in frames: 48000 Hz and 50 ms give 2400.
    const std::int64_t silence = std::int64_t(capture.sampleRate) * silenceMs / 1000;
    std::int64_t f = 0;
    while (f < frames) {
        while (f < frames && silentFrame(capture, f))
            ++f;
        if (f >= frames)
            break;
        Stretch stretch{f, 0};
        std::int64_t lastSound = f;
        std::int64_t zeros = 0;
        for (; f < frames; ++f) {
            if (!silentFrame(capture, f)) {
                // A single zero frame is an ordinary sine zero crossing, so only runs of two or
                // more count as gaps.
                if (zeros >= 2)
                    check.gaps.push_back({f - zeros, zeros});
                zeros = 0;
                lastSound = f;
                continue;
            }
            // The zeros that end a stretch are never reported as a gap, because the loop breaks
            // before reaching a sounding frame.
            if (++zeros >= silence)
                break;
        }
        // The stretch ends at its last sounding frame, so the trailing silence is not counted.
        stretch.frames = lastSound + 1 - stretch.startFrame;
        check.stretches.push_back(stretch);
    }
    const std::int64_t expected = std::int64_t(capture.sampleRate) * clipMs / 1000;
    const std::int64_t tolerance = std::int64_t(capture.sampleRate) * toleranceMs / 1000;
    // With fewer than three stretches, no length is checked.
    for (std::size_t i = 1; i + 1 < check.stretches.size(); ++i)
        if (std::llabs(check.stretches[i].frames - expected) > tolerance)
            check.wrongLength.push_back(check.stretches[i]);
    return check;
}
