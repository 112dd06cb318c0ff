#pragma once

#include "audioinput.h"
#include "pcm.h"
#include "recordingformat.h"

#include <atomic>
#include <cstdint>
#include <optional>

class SpectrumFeed;

// Where one recording goes while it runs: each block from the device is converted to the
// recording format, appended in memory and passed on to the live spectrum.
// consume() runs on the capture thread; the rest on the user-interface thread, and take()
// only after the capture has been destroyed.
class RecordingCapture final : public AudioInputConsumer
{
public:
    // Room for this much sound is made before recording starts, so the capture thread
    // seldom has to grow the buffer.
    static constexpr int kReserveSeconds = 20;

    RecordingCapture(int sampleRate, int channels, SpectrumFeed *feed);

    void consume(const void *data, std::int64_t frames, const InputFormat &format) override;

    // Frames recorded so far. Any thread.
    std::int64_t frames() const { return m_frames.load(std::memory_order_acquire); }

    PcmBuffer take();

private:
    PcmBuffer m_pcm;
    std::optional<RecordingConverter> m_converter;
    SpectrumFeed *m_feed;
    std::atomic<std::int64_t> m_frames{0};
};
