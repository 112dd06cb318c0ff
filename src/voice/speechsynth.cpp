#include "speechsynth.h"

#include <QByteArray>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace Speech {

namespace {

std::mutex &libraryLock()
{
    static std::mutex lock;
    return lock;
}

struct Collected
{
    std::vector<short> samples;
    const std::atomic_bool *cancel = nullptr;
};

int collect(short *wav, int count, espeak_EVENT *events)
{
    auto *into = events ? static_cast<Collected *>(events->user_data) : nullptr;
    if (!into)
        return 0;
    if (into->cancel && into->cancel->load())
        return 1;
    if (wav && count > 0)
        into->samples.insert(into->samples.end(), wav, wav + count);
    return 0;
}

// Initialised once for the process, on whichever thread speaks first.
int sampleRate(QString *error)
{
    static int rate = [] {
        espeak_ng_InitializePath(nullptr);
        if (espeak_ng_Initialize(nullptr) != ENS_OK)
            return 0;
        if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
            return 0;
        espeak_SetSynthCallback(collect);
        return espeak_ng_GetSampleRate();
    }();
    if (rate <= 0)
        *error = QStringLiteral("espeak-ng");
    return rate;
}

QByteArray wavBytes(const std::vector<short> &samples, int rate)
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
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate * 2));
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (short s : samples)
        u16(quint16(s));
    return out;
}

} // namespace

QString voiceFor(const QString &languageCode)
{
    return languageCode.startsWith(QStringLiteral("zh")) ? QStringLiteral("cmn-latn-pinyin")
                                                         : QStringLiteral("it");
}

int rateFor(int tempo)
{
    return 175 * (100 + std::clamp(tempo, -50, 50)) / 100;
}

bool toWav(const QString &text, const QString &voice, int tempo, const QString &wavPath,
           const std::atomic_bool *cancel, QString *error)
{
    std::lock_guard<std::mutex> guard(libraryLock());
    const int rate = sampleRate(error);
    if (rate <= 0)
        return false;
    if (espeak_ng_SetVoiceByName(voice.toUtf8().constData()) != ENS_OK) {
        *error = QStringLiteral("voice ") + voice;
        return false;
    }
    espeak_SetParameter(espeakRATE, rateFor(tempo), 0);
    Collected collected;
    collected.cancel = cancel;
    const QByteArray utf8 = text.toUtf8();
    espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                         nullptr, &collected);
    espeak_ng_Synchronize();
    if (cancel && cancel->load()) {
        *error = QStringLiteral("cancelled");
        return false;
    }
    if (collected.samples.empty()) {
        *error = QStringLiteral("no sound");
        return false;
    }
    QFile file(wavPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(wavBytes(collected.samples, rate)) < 0) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Speech

SpeechJob::SpeechJob(QObject *parent)
    : QObject(parent)
{
}

SpeechJob::~SpeechJob()
{
    cancel();
}

void SpeechJob::join()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void SpeechJob::cancel()
{
    ++m_generation;
    if (m_cancel)
        m_cancel->store(true);
    join();
}

void SpeechJob::start(const QString &text, const QString &voice, int tempo, const QString &wavPath)
{
    cancel();
    auto flag = std::make_shared<std::atomic_bool>(false);
    m_cancel = flag;
    const quint64 generation = m_generation;
    m_thread = QThread::create([this, flag, generation, text, voice, tempo, wavPath] {
        QString error;
        const bool ok = Speech::toWav(text, voice, tempo, wavPath, flag.get(), &error);
        QMetaObject::invokeMethod(
            this,
            [this, generation, ok, wavPath, error] {
                if (generation != m_generation)
                    return; // cancelled or replaced meanwhile
                join();
                emit done(ok, wavPath, error);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
}
