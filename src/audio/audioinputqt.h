#pragma once

#include "audioinput.h"

// The system's input devices through Qt Multimedia. Each capture runs its QAudioSource on
// a thread of its own, so a busy user-interface thread cannot make the device overflow;
// that thread hands the blocks straight to the consumer.
// With no audio server the device list is empty and nothing starts.
class QtAudioInput final : public AudioInput
{
public:
    QList<AudioInputDevice> devices() override;
    bool probe(const AudioInputDevice &device) override;
    std::unique_ptr<AudioCapture> start(const AudioInputDevice &device, int source, double volume,
                                        AudioInputConsumer &consumer) override;
};
