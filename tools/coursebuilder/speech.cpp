#include "speech.h"

#include "clipstore.h"

#include <cerrno>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

QByteArray levelAndEncode(Pcm pcm, QString *error)
{
    trimAndLevel(pcm);
    if (pcm.samples.isEmpty())
        pcm.samples.fill(0, pcm.sampleRate * 3 / 10);
    return encodeMp3(pcm, error);
}

QByteArray clipMp3(const QString &input, const QString &voice, QString *error)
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
    return levelAndEncode(pcm, error);
}

QString italianIpa(const QString &text, QString *error)
{
    const QString ipa = Synthesizer::phonemes(text, kItalianVoice, error, true).simplified();
    return ipa.isEmpty() ? QString() : u'/' + ipa + u'/';
}

namespace {

bool readAllFrom(int fd, QByteArray *into)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        into->append(buffer, n);
    }
}

bool writeAllTo(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The samples of one clip, spoken by a child forked from this process: it sends "S" and the
// samples, or "E" and the reason.
Synthesizer::Speech speakInChild(const QString &input, const QString &voice)
{
    Synthesizer::Speech speech;
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) {
        speech.error = QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return speech;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const Synthesizer::Speech said = Synthesizer::speak(input, voice);
        const QByteArray reply =
            said.error.isEmpty()
                ? QByteArray("S") + QByteArray(reinterpret_cast<const char *>(said.samples.constData()),
                                               said.samples.size() * qsizetype(sizeof(qint16)))
                : QByteArray("E") + said.error.toUtf8();
        ::_exit(writeAllTo(ends[1], reply.constData(), size_t(reply.size())) ? 0 : 1);
    }
    ::close(ends[1]);
    QByteArray reply;
    const bool read = child > 0 && readAllFrom(ends[0], &reply);
    ::close(ends[0]);
    int status = 0;
    if (child > 0) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (child < 0 || !read || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.isEmpty()) {
        speech.error = QStringLiteral("the synthesizer stopped (status %1)").arg(status);
    } else if (reply.startsWith('E')) {
        speech.error = QString::fromUtf8(reply.mid(1));
    } else {
        speech.sampleRate = Mp3Format::kSampleRate;
        speech.samples.resize((reply.size() - 1) / qsizetype(sizeof(qint16)));
        std::memcpy(speech.samples.data(), reply.constData() + 1,
                    size_t(speech.samples.size()) * sizeof(qint16));
    }
    return speech;
}

} // namespace

int serveWorker()
{
    // The library's pitch flutter and noise run on from clip to clip, so a clip would depend
    // on the ones before it. Each clip is therefore spoken by a child forked from this
    // process, which has loaded the library and the voice but never spoken: every clip starts
    // from the same state, and a parallel build gives the bytes of a serial one. Only the
    // speaking is forked; this process levels and encodes.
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
        if (error.isEmpty()) {
            std::cout.flush();
            const Synthesizer::Speech speech = speakInChild(fields[1], fields[0]);
            error = speech.error;
            if (error.isEmpty()) {
                Pcm pcm;
                pcm.sampleRate = speech.sampleRate;
                pcm.samples = speech.samples;
                const QByteArray mp3 = levelAndEncode(pcm, &error);
                if (!mp3.isEmpty())
                    writeCacheFile(fields[2], mp3, &error);
            }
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
