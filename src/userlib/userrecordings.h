#pragma once

#include "coursedata/database.h"
#include "coursedata/schema.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class FieldCodec;
class PhraseTable;
class SpeechService;

// The two recordings of one entry of the learner's libraries, made like the course's clips:
// the Italian text read by the Italian voice (notes in brackets left out), the Chinese
// meaning through the course's phrase table by the Mandarin voice.
struct EntryRecordings
{
    QByteArray italian; // Sound_Zv
    QByteArray chinese; // Sound_Chi
    QString error;      // empty when both were made

    bool ok() const { return error.isEmpty(); }
};

// What the Italian voice is given for a text of the learner.
QString italianSpeechInput(const QString &text);

// Makes both recordings. Speech thread only (see SpeechService).
EntryRecordings makeEntryRecordings(const QString &text, const QString &meaning, const PhraseTable &phrases);

// The course's reviewed readings ("TB_Reading" of "Menu_Data"); an older course without the
// table gives an empty one.
DbStatus loadPhraseTable(Databases &databases, PhraseTable *table);

// Fills in, in the background, the recordings of every entry of "用户词库" and "用户句子" that
// has none: entries typed, imported or edited, and those of libraries made before the program
// spoke them. The speaking runs on the speech thread one entry at a time, so reading aloud
// never waits behind a long import; each finished entry is written with one statement of its
// own, and only while its text is still what was spoken. A kill loses at most the entry being
// spoken; the next wake() finds it again.
//
// User-interface thread only; the object outlives the screens (the main program owns it).
class UserRecordings : public QObject
{
    Q_OBJECT

public:
    // Runs on the speech thread; tests put a fake in.
    using Maker = std::function<EntryRecordings(const QString &text, const QString &meaning)>;

    UserRecordings(Databases &databases, const FieldCodec &codec, SpeechService &service, Maker maker,
                   QObject *parent = nullptr);
    ~UserRecordings() override;

    // Off: nothing new is started (the entry being spoken still finishes).
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Looks for entries without recordings and starts on them; called at start, when a
    // library opens and after every save, import and edit.
    void wake();

    bool isBusy() const { return m_busy; }
    int done() const { return m_done; }
    int total() const { return m_total; }

    // "正在生成发音 120/10000"
    static QString progressText(int done, int total);

signals:
    void progressed(int done, int total);
    // Every entry found has been tried.
    void finished();
    // Some entry could not be given its recordings; said once per run of the program.
    void failed(const QString &message);

private:
    struct Item
    {
        BookKind kind;
        qint64 id;
    };
    struct Guard;

    DbStatus scan();
    void next();
    void store(Item item, const QString &encodedText, const QString &encodedMeaning,
               const EntryRecordings &made);
    void stop();

    Databases &m_databases;
    const FieldCodec &m_codec;
    SpeechService &m_service;
    Maker m_maker;
    std::shared_ptr<Guard> m_guard;

    bool m_enabled = true;
    bool m_busy = false;
    bool m_rescan = false;
    bool m_told = false;
    QList<Item> m_queue;
    QSet<QString> m_failed; // "kind:id" of entries that failed in this run
    int m_done = 0;
    int m_total = 0;
};
