#pragma once

#include "audiooutput.h"

#include <QString>
#include <QThread>

#include <atomic>

class DeviceOutputWorker;

// The system's default sound device through Qt Multimedia's QAudioSink, 44100 Hz stereo
// 16-bit. While a sound plays the device's buffer is kept full; while nothing plays only a
// couple of feeds' worth of silence stays queued (see DeviceFeed), so a sound starts soon
// after Play without a small buffer's risk of dropouts.
//
// The sink lives on its own audio thread with its own event loop, so a busy
// user-interface thread cannot starve the device; that thread tops the sink's buffer up
// every few milliseconds with PcmSource::pull.
// start() and stop() are called on the user-interface thread and wait for the audio
// thread; failed() arrives on the user-interface thread.
class DeviceOutput final : public AudioOutput
{
    Q_OBJECT

public:
    static constexpr int kDefaultBufferMs = 200;

    explicit DeviceOutput(int bufferMs = kDefaultBufferMs, QObject *parent = nullptr);
    ~DeviceOutput() override;

    // False when the system lists no output device or the device does not open.
    bool start(PcmSource *source) override;
    bool deviceListed() const override;
    bool deviceGone() const override;
    void stop() override;
    // User-interface thread: what PlaybackService says is playing.
    void setActive(bool active) override;
    std::int64_t framesTaken() const override;
    std::int64_t framesPlayed() const override;

    QString deviceName() const { return m_deviceName; }

private:
    int m_bufferMs;
    QThread m_thread;
    DeviceOutputWorker *m_worker = nullptr;
    QString m_deviceName;
    QByteArray m_deviceId;
    bool m_sounding = false;
};
