/*
 * Turns text into a WAV file with the speech synthesizer. toWav runs the synthesizer on the shared
 * speech service and waits for it, then writes a 16-bit mono PCM file. SpeechJob posts the same
 * work ahead of other tasks. Its shared Pending holds a cancel flag and a job pointer guarded by a
 * mutex, so cancel on the owning thread can cut off a task already running. The result returns to
 * the job through a queued call.
 */
#include "speechsynth.h"

#include <QByteArray>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include "speech/speechservice.h"
#include "speech/synthesizer.h"

#include <algorithm>
#include <mutex>

namespace Speech {

namespace {

// The file is a 44-byte RIFF header followed by the samples. For example, 1000 samples at 22050 Hz
// give 2000 data bytes, a RIFF size of 2036 and a byte rate of 44100.
QByteArray wavBytes(const QVector<qint16> &samples, int rate)
{
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    const auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    // Format 1 is PCM, followed by one channel.
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate * 2));
    // The block align is 2 bytes per frame (one 16-bit channel), followed by 16 bits per sample.
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (qint16 s : samples)
        u16(quint16(s));
    return out;
}

} // namespace

QString voiceFor(const QString &languageCode)
{
    // Any code starting with "zh" gets the pinyin voice; every other code gets Italian.
    return languageCode.startsWith(QStringLiteral("zh")) ? QStringLiteral("cmn-latn-pinyin")
                                                         : QStringLiteral("it");
}

int rateFor(int tempo)
{
    // The tempo is clamped before scaling. For example, −20 gives 175·80/100 = 140, and 50 or more
    // gives 26250/100 = 262.
    return 175 * (100 + std::clamp(tempo, -50, 50)) / 100;
}

bool toWav(const QString &text, const QString &voice, int tempo, const QString &wavPath,
           const std::atomic_bool *cancel, QString *error)
{
    Synthesizer::Speech speech;
    SpeechService::instance().run([&] { speech = Synthesizer::speak(text, voice, rateFor(tempo), cancel); });
    // Silence without an error is still reported as a failure.
    if (speech.error.isEmpty() && speech.samples.isEmpty())
        speech.error = QStringLiteral("no sound");
    if (!speech.error.isEmpty()) {
        *error = speech.error;
        return false;
    }
    QFile file(wavPath);
    const QByteArray wav = wavBytes(speech.samples, speech.sampleRate);
    // Flushed here: a write the disk cannot take would otherwise go unseen at close.
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Speech

// What a job's task on the speech thread reaches back through; cancel() cuts it off.
struct SpeechJob::Pending
{
    // The mutex guards `job` between cancel on the job's thread and the task on the speech thread.
    std::mutex mutex;
    SpeechJob *job = nullptr;
    std::atomic_bool cancel{false};
};

SpeechJob::SpeechJob(QObject *parent)
    : QObject(parent)
{
}

SpeechJob::~SpeechJob()
{
    cancel();
}

void SpeechJob::cancel()
{
    if (!m_pending)
        return;
    // The flag is set before the lock is taken, so a running toWav can stop early without waiting
    // for the mutex.
    m_pending->cancel.store(true);
    std::lock_guard lock(m_pending->mutex);
    m_pending->job = nullptr;
    m_pending.reset();
}

void SpeechJob::start(const QString &text, const QString &voice, int tempo, const QString &wavPath)
{
    cancel();
    auto pending = std::make_shared<Pending>();
    pending->job = this;
    m_pending = pending;
    // Reading aloud is something the learner waits for: it goes before background work.
    SpeechService::instance().post(
        [pending, text, voice, tempo, wavPath] {
            if (pending->cancel.load())
                return;
            QString error;
            const bool ok = Speech::toWav(text, voice, tempo, wavPath, &pending->cancel, &error);
            // The lock is held through invokeMethod, so the job cannot be destroyed between the
            // check and the queued call, since its destructor's cancel waits here.
            std::lock_guard lock(pending->mutex);
            if (!pending->job)
                return;
            QMetaObject::invokeMethod(
                pending->job,
                [job = pending->job, pending, ok, wavPath, error] {
                    // Only the Pending that is still current may report; a stale result is
                    // dropped.
                    if (job->m_pending != pending)
                        return; // cancelled or replaced meanwhile
                    job->m_pending.reset();
                    emit job->done(ok, wavPath, error);
                },
                Qt::QueuedConnection);
        },
        true);
}
