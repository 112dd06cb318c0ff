#include "speech.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QString kProgram = QStringLiteral("espeak-ng");
constexpr int kTimeoutMs = 60000;

bool run(const QStringList &arguments, const QString &text, QByteArray *output, QString *error)
{
    QProcess process;
    process.start(kProgram, arguments);
    if (!process.waitForStarted(kTimeoutMs)) {
        if (error)
            *error = QStringLiteral("cannot run %1: %2").arg(kProgram, process.errorString());
        return false;
    }
    // The text goes through standard input, so that a text starting with "-" is not taken
    // for an option.
    process.write(text.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 failed: %2")
                         .arg(kProgram, QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    *output = process.readAllStandardOutput();
    return true;
}

quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}

quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

// espeak-ng writes its WAV header before it knows the length (sizes 0x7fffffff), so the
// data chunk is taken to run to the end of the output.
bool parseWav(const QByteArray &wav, Pcm *pcm, QString *error)
{
    if (wav.size() < 12 || std::memcmp(wav.constData(), "RIFF", 4) != 0 ||
        std::memcmp(wav.constData() + 8, "WAVE", 4) != 0) {
        *error = QStringLiteral("the synthesizer gave no WAV data");
        return false;
    }
    qsizetype at = 12;
    int channels = 0;
    int bits = 0;
    while (at + 8 <= wav.size()) {
        const char *chunk = wav.constData() + at;
        const quint32 size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && at + 24 <= wav.size()) {
            channels = le16(chunk + 10);
            pcm->sampleRate = int(le32(chunk + 12));
            bits = le16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (channels != 1 || bits != 16) {
                *error = QStringLiteral("unexpected synthesizer format (%1 channels, %2 bits)")
                             .arg(channels)
                             .arg(bits);
                return false;
            }
            const qsizetype bytes = (wav.size() - at - 8) & ~qsizetype(1);
            pcm->samples.resize(bytes / 2);
            std::memcpy(pcm->samples.data(), chunk + 8, size_t(bytes));
            return true;
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    *error = QStringLiteral("the synthesizer's WAV data has no data chunk");
    return false;
}

constexpr int kSilenceThreshold = 300; // about -40 dBFS
constexpr double kLeadSeconds = 0.05;
constexpr double kTailSeconds = 0.15;
constexpr double kTargetPeak = 0.89 * 32767; // -1 dBFS
constexpr double kMaxGain = 4.0;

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
    const qsizetype lead = qsizetype(kLeadSeconds * pcm.sampleRate);
    const qsizetype tail = qsizetype(kTailSeconds * pcm.sampleRate);
    const qsizetype from = std::max<qsizetype>(0, first - lead);
    const qsizetype to = std::min<qsizetype>(s.size(), last + 1 + tail);
    QVector<qint16> kept(s.constBegin() + from, s.constBegin() + to);

    int peak = 1;
    for (qint16 v : kept)
        peak = std::max(peak, std::abs(int(v)));
    const double gain = std::min(kMaxGain, kTargetPeak / peak);
    for (qint16 &v : kept)
        v = qint16(std::clamp(std::lround(v * gain), -32768L, 32767L));
    s = std::move(kept);
}

} // namespace

namespace Speech {

int speedFor(const QString &voice)
{
    return voice == kChineseVoice ? 150 : 140;
}

QString version()
{
    static const QString cached = [] {
        QProcess process;
        process.start(kProgram, {QStringLiteral("--version")});
        if (!process.waitForFinished(kTimeoutMs) || process.exitCode() != 0)
            return QString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }();
    return cached;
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

Pcm speak(const QString &text, const QString &voice, QString *error)
{
    Pcm pcm;
    QByteArray wav;
    QString failure;
    if (!run({QStringLiteral("-v"), voice, QStringLiteral("-s"), QString::number(speedFor(voice)),
              QStringLiteral("--stdout")},
             text, &wav, &failure) ||
        !parseWav(wav, &pcm, &failure)) {
        if (error)
            *error = failure;
        return {};
    }
    trimAndLevel(pcm);
    return pcm;
}

QString italianIpa(const QString &text, QString *error)
{
    QByteArray output;
    if (!run({QStringLiteral("-v"), kItalianVoice, QStringLiteral("-q"), QStringLiteral("--ipa")}, text,
             &output, error))
        return {};
    // One line per clause; a phrase is one transcription with blanks between its words.
    const QString ipa = QString::fromUtf8(output).simplified();
    return ipa.isEmpty() ? QString() : u'/' + ipa + u'/';
}

} // namespace Speech
