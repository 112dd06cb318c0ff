/*
 * Turns synthesizer output into a finished MP3 clip. speakMp3 calls the synthesizer, and while the
 * result is silent for input with letters or digits it reloads the voice and tries again.
 * levelAndEncode then trims the silence around the sound, scales it toward about -1 dBFS and
 * encodes it. These constants, with kSilenceThreshold, make up processingDescription.
 */
#include "spokenclip.h"

#include "speech/synthesizer.h"

#include <algorithm>
#include <cmath>

namespace SpokenClip {

namespace {

constexpr double kLeadSeconds = 0.05;
constexpr double kTailSeconds = 0.15;
constexpr double kTargetPeak = 0.89 * 32767; // -1 dBFS
// A quiet clip is raised by at most about 12 dB, even when that leaves it below the target.
constexpr double kMaxGain = 4.0;

bool saysSomething(const QString &input)
{
    return std::any_of(input.cbegin(), input.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

bool isAudible(const QVector<qint16> &samples)
{
    return std::any_of(samples.cbegin(), samples.cend(),
                       [](qint16 v) { return std::abs(int(v)) >= kSilenceThreshold; });
}

void trimAndLevel(Pcm &pcm)
{
    auto &s = pcm.samples;
    qsizetype first = 0;
    while (first < s.size() && std::abs(int(s[first])) < kSilenceThreshold)
        ++first;
    if (first == s.size()) {
        s.clear();
        return;
    }
    qsizetype last = s.size() - 1;
    while (last > first && std::abs(int(s[last])) < kSilenceThreshold)
        --last;
    // At 22050 Hz the lead is 1102 samples and the tail 3307, both rounded down.
    const qsizetype lead = qsizetype(kLeadSeconds * pcm.sampleRate);
    const qsizetype tail = qsizetype(kTailSeconds * pcm.sampleRate);
    // Margins are clamped to the buffer: sound starting at sample 100 keeps everything from sample
    // 0.
    const qsizetype from = std::max<qsizetype>(0, first - lead);
    const qsizetype to = std::min<qsizetype>(s.size(), last + 1 + tail);
    QVector<qint16> kept(s.constBegin() + from, s.constBegin() + to);

    // Starting at 1 rules out division by zero; after the trim the peak is at least
    // kSilenceThreshold anyway.
    int peak = 1;
    for (qint16 v : kept)
        peak = std::max(peak, std::abs(int(v)));
    // A peak of 16000 gives about 29163 / 16000 ≈ 1.82; a peak of 3000 would give 9.7, capped at
    // 4.
    const double gain = std::min(kMaxGain, kTargetPeak / peak);
    for (qint16 &v : kept)
        v = qint16(std::clamp(std::lround(v * gain), -32768L, 32767L));
    s = std::move(kept);
}

QByteArray levelAndEncode(Pcm pcm, QString *error)
{
    trimAndLevel(pcm);
    if (pcm.samples.isEmpty())
        pcm.samples.fill(0, pcm.sampleRate * 3 / 10);
    return encodeMp3(pcm, error);
}

QString processingDescription()
{
    return QStringLiteral("trim %1/%2/%3 peak %4 gain<=%5")
        .arg(kSilenceThreshold)
        .arg(kLeadSeconds)
        .arg(kTailSeconds)
        .arg(kTargetPeak)
        .arg(kMaxGain);
}

QByteArray speakMp3(const QString &input, const QString &voice, QString *error)
{
    Synthesizer::Speech speech;
    for (int attempt = 0; attempt < kSpeakAttempts; ++attempt) {
        // Each retry reloads the voice first; a failed reload ends the loop, and its error is
        // returned.
        if (attempt > 0 && !Synthesizer::reload(voice, &speech.error))
            break;
        speech = Synthesizer::speak(input, voice);
        // The loop ends on a synthesizer error, on audible sound, or when the input has no letter
        // or digit and silence is expected.
        if (!speech.error.isEmpty() || isAudible(speech.samples) || !saysSomething(input))
            break;
    }
    if (speech.error.isEmpty() && !isAudible(speech.samples) && saysSomething(input))
        speech.error = QStringLiteral("the synthesizer said nothing for \"%1\"").arg(input);
    if (!speech.error.isEmpty()) {
        if (error)
            *error = speech.error;
        return {};
    }
    Pcm pcm;
    pcm.sampleRate = speech.sampleRate;
    pcm.samples = speech.samples;
    return levelAndEncode(pcm, error);
}

} // namespace SpokenClip
