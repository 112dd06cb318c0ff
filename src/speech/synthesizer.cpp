/*
 * Drives the espeak-ng library inside this process: it starts the library lazily, selects a voice
 * and resets every speaking parameter, then either speaks text into 16-bit samples or traces its
 * phonemes. Each public call takes one process-wide mutex before it touches the library, because
 * the voice, the parameters, the callback and the trace stream are global to the library. Speaking
 * installs collect() as the synthesis callback and passes a Collected record as user data, so the
 * samples land in a buffer owned by that one call. Output mode is synchronous, so the callback
 * runs inside espeak_ng_Synthesize before it returns.
 */
#include "synthesizer.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Synthesizer {

namespace {

// A function-local static, so the mutex exists before any caller locks it, whatever order static
// initialisation runs in.
std::mutex &libraryLock()
{
    static std::mutex lock;
    return lock;
}

// The sink for one call's synthesis callback: samples grows as chunks arrive, and cancel is polled
// on each chunk.
struct Collected
{
    QVector<qint16> samples;
    const std::atomic_bool *cancel = nullptr;
};

// Appends each chunk to the Collected record found in the first event's user data. For example,
// with 100 samples held and count 50, the vector grows to 150 and the chunk is copied from index
// 100. A nonzero return asks the library to stop.
int collect(short *wav, int count, espeak_EVENT *events)
{
    auto *into = events ? static_cast<Collected *>(events->user_data) : nullptr;
    if (!into)
        return 0;
    if (into->cancel && into->cancel->load())
        return 1; // stops the synthesis
    if (wav && count > 0) {
        const qsizetype at = into->samples.size();
        into->samples.resize(at + count);
        std::memcpy(into->samples.data() + at, wav, size_t(count) * sizeof(qint16));
    }
    return 0;
}

struct Library
{
    int sampleRate = 0;
    QString version;
};

// Started once, under the lock, on the first thread that needs it.
const Library &library()
{
    // Runs once. On any failure sampleRate stays 0 and version stays empty, and selectVoice()
    // reads that as "cannot start".
    static const Library started = [] {
        Library lib;
        espeak_ng_InitializePath(nullptr);
        if (espeak_ng_Initialize(nullptr) != ENS_OK ||
            espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
            return lib;
        lib.sampleRate = espeak_ng_GetSampleRate();
        const char *data = nullptr;
        const char *number = espeak_Info(&data);
        lib.version = QStringLiteral("eSpeak NG %1 (data %2)")
                          .arg(QString::fromUtf8(number ? number : ""), QString::fromUtf8(data ? data : ""));
        return lib;
    }();
    return started;
}

// Every caller holds libraryLock(). A rate of 0 or less means the voice's own speed.
bool selectVoice(const QString &voice, QString *error, bool again = false, int rate = 0)
{
    if (library().sampleRate <= 0) {
        if (error)
            *error = QStringLiteral("the espeak-ng library cannot start (is espeak-ng-data installed?)");
        return false;
    }
    // Loading a voice reads its files again even when it is the current one.
    static QString current;
    // current is cleared before loading, so a failed load leaves no voice remembered and the next
    // call tries again.
    if (again || voice != current) {
        current.clear();
        if (espeak_ng_SetVoiceByName(voice.toUtf8().constData()) != ENS_OK) {
            if (error)
                *error = QStringLiteral("espeak-ng has no voice '%1'").arg(voice);
            return false;
        }
        current = voice;
    }
    // Every parameter a clip depends on is set for every clip, so that no clip depends on
    // the one spoken before it.
    espeak_SetParameter(espeakRATE, rate > 0 ? rate : wordsPerMinute(voice), 0);
    espeak_SetParameter(espeakVOLUME, 100, 0);
    espeak_SetParameter(espeakPITCH, 50, 0);
    espeak_SetParameter(espeakRANGE, 50, 0);
    espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);
    espeak_SetParameter(espeakCAPITALS, 0, 0);
    espeak_SetParameter(espeakWORDGAP, 0, 0);
    return true;
}

} // namespace

// For example, kChineseVoice gets 150, while "it" and any other voice get 140.
int wordsPerMinute(const QString &voice)
{
    return voice == kChineseVoice ? 150 : 140;
}

QString version()
{
    // Locking here also puts the library's first start under the lock.
    std::lock_guard lock(libraryLock());
    return library().version;
}

bool load(const QString &voice, QString *error)
{
    std::lock_guard lock(libraryLock());
    return selectVoice(voice, error);
}

bool reload(const QString &voice, QString *error)
{
    std::lock_guard lock(libraryLock());
    return selectVoice(voice, error, true);
}

Speech speak(const QString &input, const QString &voice)
{
    return speak(input, voice, 0, nullptr);
}

Speech speak(const QString &input, const QString &voice, int rate, const std::atomic_bool *cancel)
{
    Speech speech;
    std::lock_guard lock(libraryLock());
    if (!selectVoice(voice, &speech.error, false, rate))
        return speech;
    espeak_SetSynthCallback(collect);
    speech.sampleRate = library().sampleRate;
    Collected collected;
    collected.cancel = cancel;
    const QByteArray utf8 = input.toUtf8();
    // The length counts the terminating null of the UTF-8 bytes. espeakPHONEMES lets "[[...]]" be
    // read as phonemes, and espeakENDPAUSE adds a pause at the end.
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                             espeakCHARS_UTF8 | espeakPHONEMES | espeakENDPAUSE, nullptr, &collected);
    const espeak_ng_STATUS synchronized = espeak_ng_Synchronize();
    // Cancellation is checked first, so a cancelled call reports "cancelled" whatever status the
    // library returned. Samples are kept only when both calls succeed.
    if (cancel && cancel->load()) {
        speech.error = QStringLiteral("cancelled");
    } else if (status != ENS_OK || synchronized != ENS_OK) {
        speech.error =
            QStringLiteral("espeak-ng could not speak \"%1\" (status %2)").arg(input).arg(int(status));
    } else {
        speech.samples = std::move(collected.samples);
    }
    return speech;
}

QString phonemes(const QString &input, const QString &voice, QString *error, bool ipa)
{
    std::lock_guard lock(libraryLock());
    if (!selectVoice(voice, error))
        return {};
    // The phonemes are traced while the input is really spoken, so they are exactly what
    // a clip says (what "espeak-ng -q -x" prints).
    char *buffer = nullptr;
    size_t size = 0;
    // open_memstream gathers the trace in a growing buffer; buffer and size can be read only after
    // fclose.
    FILE *trace = open_memstream(&buffer, &size);
    if (!trace) {
        if (error)
            *error = QStringLiteral("no memory for the phoneme trace");
        return {};
    }
    // These samples are collected and dropped. With no cancel flag, the callback never stops the
    // synthesis.
    Collected discarded;
    espeak_SetSynthCallback(collect);
    espeak_SetPhonemeTrace(ipa ? espeakPHONEMES_IPA : espeakPHONEMES_SHOW, trace);
    const QByteArray utf8 = input.toUtf8();
    espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8 | espeakPHONEMES | espeakENDPAUSE, nullptr, &discarded);
    espeak_ng_Synchronize();
    // The trace is detached before the stream is closed, so the library holds no closed FILE.
    espeak_SetPhonemeTrace(0, nullptr);
    std::fclose(trace);
    // simplified() turns the newlines between traced clauses into single blanks and trims both
    // ends.
    const QString text = QString::fromUtf8(buffer, qsizetype(size)).simplified();
    std::free(buffer);
    return text;
}

} // namespace Synthesizer
