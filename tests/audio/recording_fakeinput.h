/*
 * Test double for AudioInput. devices returns the list the test fills. probe and start refuse ids
 * put in inaccessible and refusesStart. A successful start records the device, source and start
 * count, and keeps the new Capture in active. The test then pushes interleaved 16-bit samples
 * through deliver, which reaches the consumer at once on the calling thread unless the capture is
 * suspended. sineSamples builds such sample vectors.
 */
#pragma once

#include "audio/audioinput.h"

#include <QSet>

#include <cmath>
#include <numbers>
#include <vector>

// An input device stand-in: lists the devices a test chooses, refuses the ones it is told
// to, and delivers the samples the test hands it, synchronously, as if from the capture
// thread.
class FakeAudioInput final : public AudioInput
{
public:
    class Capture final : public AudioCapture
    {
    public:
        Capture(FakeAudioInput &owner, AudioInputConsumer &consumer, double volume)
            : volume(volume)
            , m_owner(owner)
            , m_consumer(consumer)
        {
        }
        // Clearing active means later deliver calls reach no consumer. The owner must outlive the
        // capture.
        ~Capture() override { m_owner.active = nullptr; }

        void suspend() override { suspended = true; }
        void resume() override { suspended = false; }
        void setVolume(double v) override { volume = v; }
        // The test sets broken to make the capture report failure.
        bool failed() const override { return broken; }

        void deliver(const void *data, std::int64_t frames)
        {
            // Samples delivered while suspended are dropped, not queued.
            if (!suspended)
                m_consumer.consume(data, frames, m_owner.format);
        }

        // The volume is only stored; delivered samples are never scaled by it.
        double volume;
        bool suspended = false;
        bool broken = false;

    private:
        FakeAudioInput &m_owner;
        AudioInputConsumer &m_consumer;
    };

    QList<AudioInputDevice> devices() override { return list; }
    bool probe(const AudioInputDevice &device) override { return !inaccessible.contains(device.id); }
    std::unique_ptr<AudioCapture> start(const AudioInputDevice &device, int source, double volume,
                                        AudioInputConsumer &consumer) override
    {
        if (refusesStart.contains(device.id))
            return nullptr;
        startedId = device.id;
        startedSource = source;
        ++starts;
        auto capture = std::make_unique<Capture>(*this, consumer, volume);
        // active points at the latest capture; a second start replaces it without touching the
        // first.
        active = capture.get();
        return capture;
    }

    // Interleaved samples in `format` (16-bit formats only).
    void deliver(const std::vector<std::int16_t> &samples)
    {
        // The frame count is samples divided by channels: 960 stereo samples give 480 frames.
        // format.channels must not be zero.
        if (active)
            active->deliver(samples.data(), std::int64_t(samples.size()) / format.channels);
    }

    QList<AudioInputDevice> list;
    QSet<QByteArray> inaccessible;
    QSet<QByteArray> refusesStart;
    InputFormat format;
    Capture *active = nullptr;
    QByteArray startedId;
    int startedSource = -1;
    int starts = 0;
};

// `seconds` of a sine at `hz`, interleaved, every channel alike.
inline std::vector<std::int16_t> sineSamples(double hz, int rate, int channels, double seconds,
                                             double amplitude = 0.5)
{
    // For example, 0.1 s at 48000 Hz gives 4800 frames.
    const auto frames = std::size_t(std::lround(seconds * rate));
    std::vector<std::int16_t> out(frames * std::size_t(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const auto v = std::int16_t(
            std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * double(f) / rate)));
        for (int c = 0; c < channels; ++c)
            out[f * std::size_t(channels) + std::size_t(c)] = v;
    }
    return out;
}
