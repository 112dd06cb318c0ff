#pragma once

#include "recordingformat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// One input device as the system lists it. A device without separate sources lists one
// source.
struct AudioInputDevice
{
    QByteArray id; // the system's name for it; stays the same while the device is present
    QString name;
    QStringList sources;
    bool hasVolume = true; // the input level can be set
};

// Receives what a capture records, in the device's own format.
// Called on the capture thread only: no locks, no logging, no signals.
class AudioInputConsumer
{
public:
    virtual ~AudioInputConsumer() = default;
    virtual void consume(const void *data, std::int64_t frames, const InputFormat &format) = 0;
};

// A running capture. Created and destroyed on the user-interface thread; destroying it
// stops the device, and once the destructor returns the consumer is called no more.
class AudioCapture
{
public:
    virtual ~AudioCapture() = default;

    virtual void suspend() = 0;
    virtual void resume() = 0;
    // 0 … 1, applied to what is captured from now on.
    virtual void setVolume(double volume) = 0;
    // The device stopped with an error (unplugged, server gone). Any thread.
    virtual bool failed() const = 0;
};

// The system's input devices. User-interface thread.
class AudioInput
{
public:
    virtual ~AudioInput() = default;

    // Asks the system for its input devices now.
    virtual QList<AudioInputDevice> devices() = 0;
    // Whether the device can be opened for recording at present.
    virtual bool probe(const AudioInputDevice &device) = 0;
    // Starts capturing `source` of `device` into `consumer`; null when it cannot start.
    virtual std::unique_ptr<AudioCapture> start(const AudioInputDevice &device, int source, double volume,
                                                AudioInputConsumer &consumer) = 0;
};
