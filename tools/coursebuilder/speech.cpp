#include "speech.h"

#include "clipstore.h"

#include <cerrno>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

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

QString version()
{
    return Synthesizer::version();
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

Pcm speak(const QString &input, const QString &voice, QString *error)
{
    const Synthesizer::Speech speech = Synthesizer::speak(input, voice);
    if (!speech.error.isEmpty()) {
        if (error)
            *error = speech.error;
        return {};
    }
    Pcm pcm;
    pcm.sampleRate = speech.sampleRate;
    pcm.samples = speech.samples;
    trimAndLevel(pcm);
    return pcm;
}

QByteArray clipMp3(const QString &input, const QString &voice, QString *error)
{
    QString failure;
    Pcm pcm = speak(input, voice, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return {};
    }
    if (pcm.samples.isEmpty())
        pcm.samples.fill(0, pcm.sampleRate * 3 / 10);
    return encodeMp3(pcm, error);
}

QString italianIpa(const QString &text, QString *error)
{
    const QString ipa = Synthesizer::phonemes(text, kItalianVoice, error, true).simplified();
    return ipa.isEmpty() ? QString() : u'/' + ipa + u'/';
}

int serveWorker()
{
    // The library's pitch flutter and noise run on from clip to clip, so a clip would depend
    // on the ones before it. Each clip is therefore spoken by a child forked from this
    // process, which has loaded the library and the voice but never spoken: every clip starts
    // from the same state, and a parallel build gives the bytes of a serial one.
    Synthesizer::version();
    QString loaded;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        QString error;
        if (fields.size() != 3)
            error = QStringLiteral("malformed request");
        else if (fields[0] != loaded && Synthesizer::load(fields[0], &error))
            loaded = fields[0];
        int pipeEnds[2] = {-1, -1};
        if (error.isEmpty() && ::pipe(pipeEnds) != 0)
            error = QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (error.isEmpty()) {
            std::cout.flush();
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(pipeEnds[0]);
                QString childError;
                const QByteArray mp3 = clipMp3(fields[1], fields[0], &childError);
                if (!mp3.isEmpty())
                    writeFileAtomically(fields[2], mp3, &childError);
                const QByteArray message = childError.toUtf8();
                if (!message.isEmpty() && ::write(pipeEnds[1], message.constData(), size_t(message.size())) < 0)
                    ::_exit(2);
                ::_exit(message.isEmpty() ? 0 : 1);
            }
            ::close(pipeEnds[1]);
            if (child < 0) {
                error = QStringLiteral("cannot fork: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            } else {
                QByteArray message;
                char buffer[512];
                for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n < 0)
                        break;
                    message.append(buffer, n);
                }
                int status = 0;
                while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
                }
                if (!message.isEmpty())
                    error = QString::fromUtf8(message);
                else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    error = QStringLiteral("the synthesizer stopped (status %1)").arg(status);
            }
            ::close(pipeEnds[0]);
        }
        if (error.isEmpty())
            std::cout << "ok\n";
        else
            std::cout << "error " << error.simplified().toStdString() << "\n";
        std::cout.flush();
    }
    return 0;
}

} // namespace Speech
