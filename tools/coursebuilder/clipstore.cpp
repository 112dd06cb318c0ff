#include "clipstore.h"

#include "base/atomicfile.h"
#include "speech.h"
#include "speech/mp3codec.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSet>

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Bump when a clip made from the same inputs would come out differently.
constexpr int kClipFormat = 2;

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray readAll(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return {};
    }
    return file.readAll();
}

// A real recording that is not MP3 yet, read by libsndfile and mixed down to mono.
bool readAudioFile(const QString &path, Pcm *pcm, QString *error)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr)));
        return false;
    }
    std::vector<short> frames(size_t(info.frames) * size_t(info.channels));
    const sf_count_t read = sf_readf_short(file, frames.data(), info.frames);
    sf_close(file);
    pcm->sampleRate = info.samplerate;
    pcm->samples.resize(qsizetype(read));
    for (sf_count_t i = 0; i < read; ++i) {
        int sum = 0;
        for (int c = 0; c < info.channels; ++c)
            sum += frames[size_t(i * info.channels + c)];
        pcm->samples[qsizetype(i)] = qint16(sum / info.channels);
    }
    if (read == 0) {
        *error = path + QStringLiteral(": no audio");
        return false;
    }
    return true;
}

constexpr int kWorkerTimeoutMs = 60000;

// One worker process of a parallel build, owned by the thread that talks to it.
class WorkerClient
{
public:
    explicit WorkerClient(const QString &program)
        : m_program(program)
    {
    }
    ~WorkerClient()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(kWorkerTimeoutMs))
                m_process.kill();
        }
    }

    // Empty on success, else why the clip was not made.
    QString request(const ClipSource &source, const QString &path)
    {
        if (m_process.state() == QProcess::NotRunning) {
            m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_process.start(m_program, {QStringLiteral("synth-worker")});
            if (!m_process.waitForStarted(kWorkerTimeoutMs))
                return QStringLiteral("cannot start %1: %2").arg(m_program, m_process.errorString());
        }
        // Inputs are single lines: spoken texts have their blanks simplified.
        const QString input = QString(source.text).replace(u'\t', u' ').replace(u'\n', u' ');
        m_process.write((source.voice + u'\t' + input + u'\t' + path + u'\n').toUtf8());
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kWorkerTimeoutMs))
                return QStringLiteral("%1: the synthesizer worker stopped (%2)")
                    .arg(source.describe(), m_process.errorString());
        }
        const QString reply = QString::fromUtf8(m_process.readLine()).trimmed();
        if (reply == u"ok")
            return {};
        return QStringLiteral("%1: %2").arg(source.describe(), reply.mid(6));
    }

private:
    QString m_program;
    QProcess m_process;
};

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !AtomicFile::commit(file)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool writeCacheFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    static std::atomic<int> serial{0};
    const QString temporary =
        QStringLiteral("%1.%2-%3.part").arg(path).arg(QCoreApplication::applicationPid()).arg(serial++);
    QFile file(temporary);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    file.close();
    if (!written ||
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        QFile::remove(temporary);
        return false;
    }
    return true;
}

QString ClipSource::describe() const
{
    if (kind == Kind::File)
        return QStringLiteral("recording %1").arg(file);
    return QStringLiteral("\"%1\" (%2)").arg(text, voice);
}

ClipStore::ClipStore(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
{
    m_speechSalt = QStringLiteral("clip %1\n%2\n%3\n%4\n")
                       .arg(kClipFormat)
                       .arg(Speech::version(), Speech::processingDescription(), Mp3Format::description());
    m_fileSalt = QStringLiteral("clip %1\n%2\n").arg(kClipFormat).arg(Mp3Format::description());
}

QString ClipStore::key(const ClipSource &source) const
{
    if (source.kind == ClipSource::Kind::File) {
        const QByteArray content = readAll(source.file, nullptr);
        return sha256((m_fileSalt + QFileInfo(source.file).suffix().toLower() + u'\n').toUtf8() + content);
    }
    return sha256((m_speechSalt + source.voice + u'\n' + QString::number(Speech::speedFor(source.voice)) +
                   u'\n' + source.text)
                      .toUtf8());
}

QString ClipStore::ipaKey(const QString &text) const
{
    return sha256(
        (QStringLiteral("ipa 1\n") + Speech::version() + u'\n' + Speech::kItalianVoice + u'\n' + text)
            .toUtf8());
}

QString ClipStore::clipPath(const QString &key) const
{
    return m_folder + u'/' + key.left(2) + u'/' + key + QStringLiteral(".mp3");
}

QString ClipStore::ipaPath(const QString &key) const
{
    return m_folder + u'/' + key.left(2) + u'/' + key + QStringLiteral(".ipa");
}

bool ClipStore::runParallel(const QString &step, int count, int jobs, const std::function<Task()> &makeTask,
                            const ProgressFn &progress, QStringList *errors)
{
    if (count == 0)
        return true;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex failuresMutex;
    QStringList failures;
    auto worker = [&] {
        const Task task = makeTask();
        for (int i = next++; i < count; i = next++) {
            const QString failure = task(i);
            if (!failure.isEmpty()) {
                std::lock_guard lock(failuresMutex);
                failures << failure;
            }
            ++done;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < std::max(1, jobs); ++t)
        threads.emplace_back(worker);
    // One line per 5 %: enough to see it move, little enough for a build log.
    int reported = 0;
    while (done < count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int now = done;
        const int bucket = int(qint64(now) * 20 / count);
        if (progress && bucket > reported && now < count) {
            progress(step, now, count);
            reported = bucket;
        }
    }
    for (std::thread &thread : threads)
        thread.join();
    if (progress)
        progress(step, count, count);
    if (errors)
        *errors << failures;
    return failures.isEmpty();
}

bool ClipStore::prepareClips(const QList<ClipSource> &sources, int jobs, const ProgressFn &progress,
                             QStringList *errors)
{
    QList<ClipSource> missing;
    QStringList missingKeys;
    QSet<QString> seen;
    for (const ClipSource &source : sources) {
        const QString k = key(source);
        if (!seen.contains(k) && !QFileInfo::exists(clipPath(k))) {
            missing << source;
            missingKeys << k;
        }
        seen.insert(k);
    }
    const bool workers = !m_workerProgram.isEmpty();
    return runParallel(
        QStringLiteral("recordings"), int(missing.size()), jobs,
        [&]() -> Task {
            if (!workers)
                return [&](int i) { return makeClip(missing[i], clipPath(missingKeys[i])); };
            auto worker = std::make_shared<WorkerClient>(m_workerProgram);
            return [&, worker](int i) -> QString {
                const ClipSource &source = missing[i];
                if (source.kind == ClipSource::Kind::File)
                    return makeClip(source, clipPath(missingKeys[i]));
                const QString failure = worker->request(source, clipPath(missingKeys[i]));
                if (failure.isEmpty())
                    ++m_clipsMade;
                return failure;
            };
        },
        progress, errors);
}

QString ClipStore::makeClip(const ClipSource &source, const QString &path)
{
    QString error;
    Pcm pcm;
    if (source.kind == ClipSource::Kind::File) {
        if (QFileInfo(source.file).suffix().compare(QStringLiteral("mp3"), Qt::CaseInsensitive) == 0) {
            const QByteArray mp3 = readAll(source.file, &error);
            const DecodedMp3 decoded = decodeMp3(mp3);
            if (!decoded.ok)
                return QStringLiteral("%1 cannot be decoded: %2").arg(source.file, decoded.error);
            if (!writeCacheFile(path, mp3, &error))
                return error;
            ++m_clipsMade;
            return {};
        }
        if (!readAudioFile(source.file, &pcm, &error))
            return error;
        const QByteArray mp3 = encodeMp3(pcm, &error);
        if (mp3.isEmpty())
            return QStringLiteral("%1: %2").arg(source.describe(), error);
        if (!writeCacheFile(path, mp3, &error))
            return error;
        ++m_clipsMade;
        return {};
    }
    const QByteArray mp3 = Speech::clipMp3(source.text, source.voice, &error);
    if (mp3.isEmpty())
        return QStringLiteral("%1: %2").arg(source.describe(), error);
    if (!writeCacheFile(path, mp3, &error))
        return error;
    ++m_clipsMade;
    return {};
}

bool ClipStore::prepareIpa(const QStringList &texts, int jobs, const ProgressFn &progress,
                           QStringList *errors)
{
    QStringList missing;
    QSet<QString> seen;
    for (const QString &text : texts) {
        if (!seen.contains(text) && !QFileInfo::exists(ipaPath(ipaKey(text))))
            missing << text;
        seen.insert(text);
    }
    return runParallel(
        QStringLiteral("phonetics"), int(missing.size()), jobs,
        [&]() -> Task {
            return [&](int i) -> QString {
                QString error;
                const QString ipa = Speech::italianIpa(missing[i], &error);
                if (!error.isEmpty())
                    return QStringLiteral("IPA of \"%1\": %2").arg(missing[i], error);
                if (!writeCacheFile(ipaPath(ipaKey(missing[i])), ipa.toUtf8(), &error))
                    return error;
                ++m_ipaMade;
                return {};
            };
        },
        progress, errors);
}

QByteArray ClipStore::clip(const ClipSource &source) const
{
    return readAll(clipPath(key(source)), nullptr);
}

QString ClipStore::ipa(const QString &text) const
{
    return QString::fromUtf8(readAll(ipaPath(ipaKey(text)), nullptr));
}
