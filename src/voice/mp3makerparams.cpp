/*
 * Reads the MP3 maker's audio-parameter text into encoder settings. The text is cut into tokens,
 * and each of the first three is looked up in its own table of display names.
 */
#include "mp3makerparams.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace {

using Names = std::initializer_list<std::pair<const char16_t *, int>>;

constexpr Names kBitRates{{u"320kBPS", 320}, {u"256kBPS", 256}, {u"224kBPS", 224}, {u"192kBPS", 192},
                          {u"160kBPS", 160}, {u"128kBPS", 128}, {u"112kBPS", 112}, {u"96kBPS", 96},
                          {u"80kBPS", 80},   {u"64kBPS", 64},   {u"56kBPS", 56},   {u"48kBPS", 48},
                          {u"40kBPS", 40},   {u"32kBPS", 32},   {u"24kBPS", 24},   {u"16kBPS", 16}};
constexpr Names kSampleRates{{u"96kHz", 96000}, {u"88kHz", 88200}, {u"48kHz", 48000}, {u"44kHz", 44100},
                             {u"32kHz", 32000}, {u"24kHz", 24000}, {u"22kHz", 22050}, {u"16kHz", 16000},
                             {u"12kHz", 12000}, {u"11kHz", 11025}, {u"8kHz", 8000},   {u"6kHz", 6000}};
constexpr Names kChannels{{u"Stereo", 2}, {u"Mono", 1}};

// Each name is checked for an exact, case-sensitive match; a token that matches none leaves
// setting as it was.
void lookUp(const QString &token, Names names, int &setting)
{
    for (const auto &[name, value] : names)
        if (token == QStringView(name)) {
            setting = value;
            return;
        }
}

} // namespace

EncoderSettings parseAudioParameters(const QString &text, EncoderSettings settings)
{
    // Starts with one empty token, so the first characters have somewhere to go.
    QStringList tokens{QString()};
    for (const QChar c : text) {
        if (c == u',')
            continue;
        if (c == u' ') {
            // A space after the third token has begun ends the scan, and the rest is ignored.
            // "128kBPS, 44kHz, Stereo" gives 128, 44100 and 2.
            if (tokens.size() == 3)
                break;
            tokens.append(QString());
            continue;
        }
        tokens.last().append(c);
    }
    lookUp(tokens.value(0), kBitRates, settings.bitRate);
    lookUp(tokens.value(1), kSampleRates, settings.sampleRate);
    lookUp(tokens.value(2), kChannels, settings.channels);
    return settings;
}
