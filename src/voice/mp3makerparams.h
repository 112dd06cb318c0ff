#pragma once

#include <QString>

// The MP3 maker's encoder settings, as its audio-parameter text ("128kBPS, 44kHz, Stereo")
// names them.
struct EncoderSettings
{
    int sampleRate = 44100;
    int bitRate = 128; // kbit/s
    int channels = 2;

    bool operator==(const EncoderSettings &) const = default;
};

// Reads an audio-parameter text into `settings`: commas are skipped, a space ends a token,
// and the first three tokens are the bit rate, the sample rate and the channels in that
// order. A token that is not one of the known names leaves its setting as it was.
EncoderSettings parseAudioParameters(const QString &text, EncoderSettings settings = {});
