#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// What a recording is made from: a text spoken by a synthesizer voice, or a real recording
// from the course's recordings/ folder.
struct ClipSource
{
    enum class Kind
    {
        Speech,
        File
    };

    Kind kind = Kind::Speech;
    QString text;  // Speech: what is spoken
    QString voice; // Speech: Speech::kItalianVoice or Speech::kChineseVoice
    QString file;  // File: absolute path

    static ClipSource speech(const QString &text, const QString &voice)
    {
        return {Kind::Speech, text, voice, {}};
    }
    static ClipSource recording(const QString &file) { return {Kind::File, {}, {}, file}; }

    QString describe() const;
};

// Progress of a long step: called on the calling thread of ClipStore's methods.
using ProgressFn = std::function<void(const QString &step, int done, int total)>;

// The cache of finished recordings and transcriptions, one file per item named by a hash
// of everything that goes into it: the text, the voice and its speed, the synthesizer's
// version, the clean-up of its output, the encoder and its settings. A changed text or a
// new synthesizer version gives a new name, so nothing stale is ever read, and a rebuild
// only makes what it has not made before. Files are written under a temporary name and
// renamed, so a build that is stopped leaves no half-written entry.
class ClipStore
{
public:
    explicit ClipStore(const QString &folder);

    QString folder() const { return m_folder; }

    // A program that serves clips with "synth-worker" (this builder's own executable). With
    // it, clips are made by `jobs` worker processes, one synthesizer each (the library speaks
    // one clip at a time per process), each clip from the same starting state, so the bytes
    // do not depend on the order or the number of jobs. Without it, clips are spoken in this
    // process one at a time and may differ from another build's in their last bits.
    void setWorkerProgram(const QString &program) { m_workerProgram = program; }

    // The cache key of a clip; a real recording's key covers its content.
    QString key(const ClipSource &source) const;
    QString ipaKey(const QString &text) const;

    // Makes every clip that is not in the cache yet, on `jobs` threads. False when any
    // failed; errors then names them.
    bool prepareClips(const QList<ClipSource> &sources, int jobs, const ProgressFn &progress,
                      QStringList *errors);
    // Asks the synthesizer for the IPA of Italian texts not transcribed yet.
    bool prepareIpa(const QStringList &texts, int jobs, const ProgressFn &progress, QStringList *errors);

    // After prepare…(): the MP3 of a clip and the IPA of a text.
    QByteArray clip(const ClipSource &source) const;
    QString ipa(const QString &text) const;

    // How many clips and transcriptions this object made (not found in the cache).
    int clipsMade() const { return m_clipsMade; }
    int ipaMade() const { return m_ipaMade; }

private:
    QString clipPath(const QString &key) const;
    QString ipaPath(const QString &key) const;
    // makeTask runs once on each of the `jobs` threads and gives that thread's task, so a
    // task can keep state of its own thread (a worker process).
    using Task = std::function<QString(int)>;
    bool runParallel(const QString &step, int count, int jobs, const std::function<Task()> &makeTask,
                     const ProgressFn &progress, QStringList *errors);
    QString makeClip(const ClipSource &source, const QString &path);

    QString m_folder;
    QString m_speechSalt;
    QString m_fileSalt;
    QString m_workerProgram;
    std::atomic<int> m_clipsMade{0};
    std::atomic<int> m_ipaMade{0};
};

// Writes bytes to path through a temporary file in the same folder and a rename.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// The same without waiting for the disk: for cache entries, which a crash may lose but never
// leave half-written under their name.
bool writeCacheFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
