#pragma once

#include "audio/pcm.h"

#include <cstdint>
#include <vector>

// Finds dropouts in a recording of the sink's monitor taken while the program played a
// sequence of tone clips with silence between them (see handsfree_session in bench/).
// The monitor hears exact zeros wherever no stream gave the sink anything, so:
// - a sounding stretch starts at a non-zero frame after at least `silenceMs` of zeros and
//   ends where such a silence begins;
// - inside a stretch, two or more zero frames in a row are a gap: a sine of the clips'
//   level never rounds to zero twice running;
// - a stretch that is not `clipMs` long (±`toleranceMs`) lost sound or was cut in two by
//   a dropout longer than `silenceMs`.
// The first and last stretch may be cut by the start and end of the recording and are
// not held to the length.
struct CaptureCheck
{
    struct Stretch
    {
        std::int64_t startFrame = 0;
        std::int64_t frames = 0;
    };
    struct Gap
    {
        std::int64_t startFrame = 0;
        std::int64_t frames = 0;
    };

    std::vector<Stretch> stretches;
    std::vector<Gap> gaps;
    std::vector<Stretch> wrongLength; // whole stretches (not the first or last) off length

    bool clean() const { return gaps.empty() && wrongLength.empty(); }

    static CaptureCheck run(const PcmBuffer &capture, int clipMs, int silenceMs = 50, int toleranceMs = 5);
};
