#include "capturegaps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 44100;

// A capture as the monitor hears a session: silence, then `clips` tone clips of `clipMs`
// with `pauseMs` of silence after each.
PcmBuffer session(int clips, int clipMs, int pauseMs)
{
    PcmBuffer pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 2;
    auto silence = [&](int ms) {
        pcm.samples.insert(pcm.samples.end(), std::size_t(kRate) * ms / 1000 * 2, 0);
    };
    silence(pauseMs);
    for (int c = 0; c < clips; ++c) {
        for (int f = 0; f < kRate * clipMs / 1000; ++f) {
            const auto v = std::int16_t(std::lrint(8000 * std::sin(M_PI / 4 + 2 * M_PI * 440 * f / kRate)));
            pcm.samples.push_back(v);
            pcm.samples.push_back(v);
        }
        silence(pauseMs);
    }
    return pcm;
}

void dropOut(PcmBuffer &pcm, std::int64_t frame, std::int64_t frames)
{
    std::fill_n(pcm.samples.begin() + std::ptrdiff_t(frame * 2), std::size_t(frames * 2), std::int16_t(0));
}

// Dropouts of any length inside a clip are found where they are; a clean session passes.
TEST(CaptureCheck, FindsDropoutsOfAnyLengthAndPassesACleanSession)
{
    struct Case
    {
        const char *name;
        std::int64_t at;     // frame of the dropout, -1 for none
        std::int64_t frames; // its length
        std::size_t gaps;
        std::size_t wrongLength;
    };
    // Clip 2 of 4 runs from frame 0.3 s + 1.3 s on.
    const std::int64_t inClip2 = kRate * 16 / 10 + 5000;
    const Case cases[] = {
        {"clean", -1, 0, 0, 0},           {"one zero frame is a sine crossing, not a gap", inClip2, 1, 0, 0},
        {"two frames", inClip2, 2, 1, 0}, {"a 10 ms period", inClip2, 441, 1, 0},
        {"40 ms", inClip2, 1764, 1, 0},   {"80 ms splits the clip", inClip2, 3528, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PcmBuffer pcm = session(4, 1000, 300);
        if (c.at >= 0)
            dropOut(pcm, c.at, c.frames);
        const CaptureCheck check = CaptureCheck::run(pcm, 1000);
        EXPECT_EQ(check.gaps.size(), c.gaps);
        EXPECT_EQ(check.wrongLength.size(), c.wrongLength);
        EXPECT_EQ(check.clean(), c.gaps == 0 && c.wrongLength == 0);
        if (c.gaps == 1) {
            EXPECT_EQ(check.gaps[0].startFrame, c.at);
            EXPECT_EQ(check.gaps[0].frames, c.frames);
        }
    }
}

// A clip that came out short (sound lost without zeros: the stream skipped ahead) is
// caught by its length; the first and last stretch, which the recording may cut, are not.
TEST(CaptureCheck, ShortClipsAreCaughtButTheRecordingsEdgesAreNot)
{
    PcmBuffer pcm = session(4, 1000, 300);
    const std::int64_t clip2 = kRate * 16 / 10;
    pcm.samples.erase(pcm.samples.begin() + std::ptrdiff_t((clip2 + 1000) * 2),
                      pcm.samples.begin() + std::ptrdiff_t((clip2 + 1000 + 882) * 2)); // 20 ms
    pcm.samples.erase(pcm.samples.begin(), pcm.samples.begin() + std::ptrdiff_t((kRate * 3 / 10 + 500) * 2));
    pcm.samples.resize(pcm.samples.size() - std::size_t(kRate * 6 / 10 * 2));
    const CaptureCheck check = CaptureCheck::run(pcm, 1000);
    ASSERT_EQ(check.stretches.size(), 4u);
    EXPECT_TRUE(check.gaps.empty());
    ASSERT_EQ(check.wrongLength.size(), 1u);
    EXPECT_EQ(check.wrongLength[0].frames, kRate - 882);
    EXPECT_EQ(CaptureCheck::run(session(0, 1000, 300), 1000).stretches.size(), 0u);
}

} // namespace
