#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

// Reading aloud with espeak-ng: Italian with the voice "it", Chinese with
// "cmn-latn-pinyin" (the voices "cmn" and "zh" read tone digits aloud in English).
namespace Speech {

// The espeak-ng voice of a language code of the translation lists ("it", "zh-CHS", "zh-CHT").
QString voiceFor(const QString &languageCode);
// Words per minute for a tempo change of −50 … 50 percent (175 at 0).
int rateFor(int tempo);

// Speaks `text` into a 16-bit mono WAV file at espeak-ng's rate. Returns false with
// `error` set when the library or the voice is missing or nothing could be written;
// `cancel`, when set while speaking, ends the work early (false, no file). Any thread: the
// speaking itself runs on the program's speech thread (SpeechService), this call waits.
bool toWav(const QString &text, const QString &voice, int tempo, const QString &wavPath,
           const std::atomic_bool *cancel, QString *error);

} // namespace Speech

// One reading made on the speech thread so that a long text does not hold up the window.
// `done` comes on the thread that made the job. Destroying the job cancels the work; a
// reading cancelled or replaced never reports.
class SpeechJob : public QObject
{
    Q_OBJECT

public:
    explicit SpeechJob(QObject *parent = nullptr);
    ~SpeechJob() override;

    // Starts speaking; an unfinished earlier reading is cancelled first.
    void start(const QString &text, const QString &voice, int tempo, const QString &wavPath);
    void cancel();
    bool isBusy() const { return m_pending != nullptr; }

signals:
    void done(bool ok, const QString &wavPath, const QString &error);

private:
    struct Pending;
    std::shared_ptr<Pending> m_pending;
};
