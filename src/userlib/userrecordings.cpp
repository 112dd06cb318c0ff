/*
 * Fills in missing Italian and Chinese recordings for user word and sentence entries, one entry at
 * a time. wake() scans both item tables into m_queue. next() reads one entry, decodes it and posts
 * the maker to the speech service. The result comes back through a queued call to store(), which
 * writes it and calls next() again. m_busy, m_rescan and the done/total counters are shared by
 * these steps. The Guard lets a task that finishes after the object is destroyed find no owner and
 * do nothing.
 */
#include "userrecordings.h"

#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/textformat.h"
#include "speech/phrasetable.h"
#include "speech/speechservice.h"
#include "speech/spokenclip.h"
#include "speech/synthesizer.h"
#include "userlib/librarykind.h"

#include <QMetaObject>

#include <mutex>

QString italianSpeechInput(const QString &text)
{
    // When formatting leaves nothing, the voice gets the raw text, whitespace-simplified, instead
    // of an empty input.
    const QString withoutNotes = Str_Format(text).simplified();
    return withoutNotes.isEmpty() ? text.simplified() : withoutNotes;
}

EntryRecordings makeEntryRecordings(const QString &text, const QString &meaning, const PhraseTable &phrases)
{
    EntryRecordings made;
    // The Chinese clip is only attempted once the Italian one has succeeded, because both calls
    // report through the same error string.
    made.italian = SpokenClip::speakMp3(italianSpeechInput(text), Synthesizer::kItalianVoice, &made.error);
    if (made.ok())
        made.chinese =
            SpokenClip::speakMp3(phrases.speechInput(meaning), Synthesizer::kChineseVoice, &made.error);
    // On any failure both buffers are cleared, so a caller never gets one recording without the
    // other.
    if (!made.ok()) {
        made.italian.clear();
        made.chinese.clear();
    }
    return made;
}

DbStatus loadPhraseTable(Databases &databases, PhraseTable *table)
{
    DbStatus status;
    // An absent table returns with whatever status tableExists left, without touching `table`. A
    // failed lookup returns its error.
    if (!databases.tableExists(DbName::MenuData, QStringLiteral("TB_Reading"), &status))
        return status;
    Query q(databases, DbName::MenuData, QStringLiteral("select Phrase, Reading from TB_Reading"));
    status = q.open();
    if (!status.ok())
        return status;
    while (q.next())
        table->add(q.text(QStringLiteral("Phrase")), q.text(QStringLiteral("Reading")));
    // The query's final status tells a clean end of rows apart from a read error partway through.
    return q.status();
}

// What a task on the speech thread reaches back through: cleared when the object goes, so a
// task that ends later finds nobody.
struct UserRecordings::Guard
{
    // Held while a task checks `owner` and posts back, and by the destructor while clearing it. A
    // task therefore either posts before destruction completes or sees null.
    std::mutex mutex;
    UserRecordings *owner = nullptr;
};

UserRecordings::UserRecordings(Databases &databases, const FieldCodec &codec, SpeechService &service,
                               Maker maker, QObject *parent)
    : QObject(parent)
    , m_databases(databases)
    , m_codec(codec)
    , m_service(service)
    , m_maker(std::move(maker))
    , m_guard(std::make_shared<Guard>())
{
    // The guard is shared with every posted task, so it outlives this object for as long as any
    // task holds it.
    m_guard->owner = this;
}

UserRecordings::~UserRecordings()
{
    std::lock_guard lock(m_guard->mutex);
    m_guard->owner = nullptr;
}

QString UserRecordings::progressText(int done, int total)
{
    return QStringLiteral("正在生成发音 %1/%2").arg(done).arg(total);
}

void UserRecordings::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Only the pending items are dropped. A task already posted still reaches store(), whose
    // next() call then sees m_enabled false and stops.
    if (!enabled)
        m_queue.clear();
}

void UserRecordings::wake()
{
    if (!m_enabled)
        return;
    if (m_busy) {
        // A running pass is not restarted. The flag makes next() scan again once the current queue
        // is empty.
        m_rescan = true;
        return;
    }
    m_done = 0;
    m_total = 0;
    const DbStatus status = scan();
    if (!status.ok()) {
        qWarning("looking for entries without recordings failed: %s", qPrintable(status.text()));
        return;
    }
    // Nothing to do leaves m_busy false and emits neither progressed nor finished.
    if (m_queue.isEmpty())
        return;
    m_busy = true;
    emit progressed(m_done, m_total);
    next();
}

DbStatus UserRecordings::scan()
{
    m_queue.clear();
    for (const BookKind kind : {BookKind::Word, BookKind::Sentence}) {
        const LibraryKind &library = LibraryKind::of(kind);
        DbStatus status;
        // A library whose table does not exist yet is skipped. Only a failed lookup ends the scan
        // with an error.
        if (!m_databases.tableExists(DbName::UserData, library.itemTable, &status)) {
            if (!status.ok())
                return status;
            continue;
        }
        Query q(m_databases, DbName::UserData,
                QStringLiteral("select ID from ") + library.itemTable +
                    QStringLiteral(" where Sound_Zv is null or length(Sound_Zv)=0 or Sound_Chi is null or "
                                   "length(Sound_Chi)=0 order by ID"));
        status = q.open();
        if (!status.ok())
            return status;
        while (q.next()) {
            const Item item{kind, q.integer(QStringLiteral("ID"))};
            // Entries that already failed in this run are left out, so a text the voice cannot
            // speak is not retried on every wake().
            if (!m_failed.contains(QStringLiteral("%1:%2").arg(int(kind)).arg(item.id)))
                m_queue.append(item);
        }
        if (!q.status().ok())
            return q.status();
    }
    // m_done is kept across rescans, so the total grows. For example, 3 done plus 5 newly queued
    // gives 3/8.
    m_total = m_done + int(m_queue.size());
    return {};
}

void UserRecordings::next()
{
    while (m_enabled && !m_queue.isEmpty()) {
        const Item item = m_queue.takeFirst();
        const LibraryKind &library = LibraryKind::of(item.kind);
        Query q(m_databases, DbName::UserData,
                QStringLiteral("select ") + library.textColumn + QStringLiteral(", ") +
                    library.meaningColumn + QStringLiteral(" from ") + library.itemTable +
                    QStringLiteral(" where ID=:id"));
        q.bind(QStringLiteral(":id"), item.id);
        // A row that can no longer be read still counts as done, so the progress reaches the
        // total.
        if (!q.open().ok() || !q.next()) {
            // Deleted meanwhile.
            ++m_done;
            continue;
        }
        const QString encodedText = q.text(library.textColumn);
        const QString encodedMeaning = q.text(library.meaningColumn);
        // The encoded values are kept for store(), which matches the row against them. Only the
        // decoded copies go to the voice.
        q.close();
        const QString text = m_codec.decode(library.textField, encodedText);
        const QString meaning = m_codec.decode(library.meaningField, encodedMeaning);
        // The task copies the maker, the guard pointer and the values it needs. Nothing in it
        // refers to this object until the guard is checked.
        m_service.post([guard = m_guard, maker = m_maker, item, text, meaning, encodedText, encodedMeaning] {
            const EntryRecordings made = maker(text, meaning);
            std::lock_guard lock(guard->mutex);
            if (!guard->owner)
                return;
            // The owner is the context of the queued call, so Qt delivers it on the owner's
            // thread. The call is dropped if the owner is gone by then.
            QMetaObject::invokeMethod(
                guard->owner,
                [owner = guard->owner, item, encodedText, encodedMeaning, made] {
                    owner->store(item, encodedText, encodedMeaning, made);
                },
                Qt::QueuedConnection);
        });
        // Only one entry is in flight at a time. store() continues the chain.
        return;
    }
    if (m_enabled && m_rescan) {
        m_rescan = false;
        // A failed or empty rescan falls through to stop(), so finished is still emitted.
        if (scan().ok() && !m_queue.isEmpty()) {
            emit progressed(m_done, m_total);
            next();
            return;
        }
    }
    stop();
}

void UserRecordings::stop()
{
    // Runs only after the queue is exhausted or the object is disabled. It resets the state wake()
    // checks, so the next wake() starts a fresh pass.
    m_busy = false;
    m_rescan = false;
    m_queue.clear();
    emit finished();
}

void UserRecordings::store(Item item, const QString &encodedText, const QString &encodedMeaning,
                           const EntryRecordings &made)
{
    const LibraryKind &library = LibraryKind::of(item.kind);
    if (made.ok()) {
        // One statement, so one transaction of its own; an entry edited while it was being
        // spoken keeps no recording of its old text and is found again.
        Query q(m_databases, DbName::UserData,
                QStringLiteral("update ") + library.itemTable +
                    QStringLiteral(" set Sound_Zv=:zv, Sound_Chi=:chi where ID=:id and ") +
                    library.textColumn + QStringLiteral(" is :text and ") + library.meaningColumn +
                    QStringLiteral(" is :meaning"));
        // The text and meaning conditions compare against the encoded values read in next(). They
        // make the update match nothing if the entry changed meanwhile.
        q.bind(QStringLiteral(":zv"), made.italian)
            .bind(QStringLiteral(":chi"), made.chinese)
            .bind(QStringLiteral(":id"), item.id)
            .bind(QStringLiteral(":text"), encodedText)
            .bind(QStringLiteral(":meaning"), encodedMeaning);
        const DbStatus status = q.exec();
        if (!status.ok())
            qWarning("writing the recordings of an entry failed: %s", qPrintable(status.text()));
        else if (q.changes() == 0)
            m_rescan = true;
    } else {
        // The key has the same "kind:id" form that scan() checks.
        m_failed.insert(QStringLiteral("%1:%2").arg(int(item.kind)).arg(item.id));
        // m_told is never reset, so the message is emitted once per object lifetime.
        if (!m_told) {
            m_told = true;
            emit failed(QStringLiteral("有些%1没能生成发音（%2），它们播放时没有声音。")
                            .arg(library.itemNoun, made.error));
        }
    }
    ++m_done;
    emit progressed(m_done, m_total);
    // A store arriving after stop(), or while disabled, still updates the counters but starts
    // nothing new.
    if (m_busy)
        next();
}
