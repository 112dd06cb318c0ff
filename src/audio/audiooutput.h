#pragma once

#include "base/clock.h"

#include <QObject>

#include <cstdint>
#include <vector>

class PcmSource;

// Where the mixed sound goes: a device, or the silent stand-in when there is none.
// User-interface thread.
class AudioOutput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts taking sound from `source`; false when there is no device to play on.
    virtual bool start(PcmSource *source) = 0;
    // Whether start() can be tried: a device is listed. Asked before a working output is
    // stopped for this one.
    virtual bool deviceListed() const { return true; }
    // The device it plays on has gone from the system, or another has become the default,
    // without the sound library saying so (PulseAudio kills the stream and Qt only logs it).
    // Qt 6.4 sees a device come and go, not the default move between two that stay.
    virtual bool deviceGone() const { return false; }
    // Returns once `source` is no longer pulled.
    virtual void stop() = 0;
    // Whether anything is playing or waiting to be taken up. An output may stop pulling
    // while nothing is; it pulls once more (0 frames) when told, to take up stop requests.
    virtual void setActive(bool active) { Q_UNUSED(active) }
    // Frames of sound the output has taken from its source since start().
    virtual std::int64_t framesTaken() const = 0;
    // Of those, the frames the device has taken off its queue: what has been heard, give or
    // take the device's own latency. An output without a queue has played what it took.
    virtual std::int64_t framesPlayed() const { return framesTaken(); }

signals:
    // The device stopped working while in use.
    void failed();
};

// Takes the sound at the pace of real time from the clock and drops it, so that sounds
// last as long as on a device and their end notifications keep the sequences' timing.
// Serves machines without a sound device and the tests, where a ManualClock plays a
// 3-second sound in one advance().
//
// Runs on the user-interface thread: its Timer pulls every `tickMs` what the clock says
// has become due since the output was made active.
class SilentOutput final : public AudioOutput
{
    Q_OBJECT

public:
    explicit SilentOutput(Clock &clock, int tickMs = 10, QObject *parent = nullptr);

    bool start(PcmSource *source) override;
    void stop() override;
    void setActive(bool active) override;
    std::int64_t framesTaken() const override { return m_taken; }

private:
    void tick();

    Timer m_timer;
    PcmSource *m_source = nullptr;
    bool m_active = false;
    qint64 m_origin = 0;            // clock time when the output last became active
    std::int64_t m_sinceOrigin = 0; // frames pulled since then
    std::int64_t m_taken = 0;
    std::vector<std::int16_t> m_buffer;
};
