#include "speech.h"

#include "clipstore.h"
#include "speech/spokenclip.h"

#include <cerrno>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Speech {

QString version()
{
    return Synthesizer::version();
}

QString processingDescription()
{
    return SpokenClip::processingDescription();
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
    SpokenClip::trimAndLevel(pcm);
    return pcm;
}

QByteArray levelAndEncode(Pcm pcm, QString *error)
{
    return SpokenClip::levelAndEncode(std::move(pcm), error);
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
            // Now and then a child hands back no sound at all, a different clip each build.
            // A silent clip must never reach the course: speak it again, and fail the build
            // if it stays silent.
            Synthesizer::Speech speech;
            for (int attempt = 0; attempt < SpokenClip::kSpeakAttempts; ++attempt) {
                speech = speakInChild(fields[1], fields[0]);
                if (!speech.error.isEmpty() || SpokenClip::isAudible(speech.samples))
                    break;
                // The state the children start from is what went wrong: read the voice again.
                std::cerr << "zvcourse: silent clip, speaking it again: " << fields[1].toStdString() << '\n';
                Synthesizer::reload(fields[0], &speech.error);
                if (!speech.error.isEmpty())
                    break;
            }
            if (speech.error.isEmpty() && !SpokenClip::isAudible(speech.samples))
                speech.error = QStringLiteral("the synthesizer said nothing for \"%1\"").arg(fields[1]);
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
