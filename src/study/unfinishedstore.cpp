/*
 * Keeps a word screen's unfinished lesson between runs. Keys of the screen's section hold the
 * progress, the mode, the words left and the follow-reading row, while the working table is copied
 * between the MEMORY database and the UnFinishedDB store; word review's queue goes to a file of
 * its own. leaveUnfinished() and leaveEmpty() write on the way out. At the next start,
 * questionFor() and ask() decide whether to offer the lesson, reset() clears the keys, and
 * restore() and fitsLesson() bring the table back and check it against the lesson. Every key is
 * picked through keysOf().
 */
#include "unfinishedstore.h"

#include "base/atomicfile.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "settings/inifile.h"
#include "settings/learnerfolder.h"
#include "settings/settingskeys.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace {

// The keys of one screen's section.
struct StoreKeys
{
    IntKey finishProgress;
    IntKey unfinishedMode;
    IntKey residual;
    IntKey recordRow;
};

StoreKeys keysOf(UnfinishedStore::Screen screen)
{
    // Only WordMemorising selects the WordSteno keys; any other screen value gets the WordReview
    // set.
    if (screen == UnfinishedStore::Screen::WordMemorising)
        return {Keys::WordSteno::FinishProgress, Keys::WordSteno::UnfinishedWZ,
                Keys::WordSteno::ResidualRecordCount, Keys::WordSteno::RecordWZ};
    return {Keys::WordReview::FinishProgress, Keys::WordReview::UnfinishedWZ,
            Keys::WordReview::ResidualRecordCount, Keys::WordReview::RecordWZ};
}

} // namespace

UnfinishedStore::UnfinishedStore(Databases *databases, IniFile &settings, Screen screen)
    : m_databases(databases)
    , m_settings(settings)
    , m_screen(screen)
{
}

QString UnfinishedStore::section() const
{
    return QString::fromLatin1(keysOf(m_screen).finishProgress.section);
}

QString UnfinishedStore::diskTable() const
{
    return Schema::unfinishedWordTable(m_screen == Screen::WordReview);
}

int UnfinishedStore::finishProgress() const
{
    return m_settings.read(keysOf(m_screen).finishProgress);
}

int UnfinishedStore::unfinishedMode() const
{
    return m_settings.read(keysOf(m_screen).unfinishedMode);
}

int UnfinishedStore::residualCount() const
{
    return m_settings.read(keysOf(m_screen).residual);
}

int UnfinishedStore::recordRow() const
{
    return m_settings.read(keysOf(m_screen).recordRow);
}

void UnfinishedStore::leaveEmpty(int nextMode)
{
    // The follow-reading row keeps its value; only the mode, the progress and the residual change.
    m_settings.write(keysOf(m_screen).unfinishedMode, nextMode);
    m_settings.write(keysOf(m_screen).finishProgress, 0);
    m_settings.write(keysOf(m_screen).residual, 0);
}

bool UnfinishedStore::leaveUnfinished(int mode, std::optional<int> residual, std::optional<int> row,
                                      const QString &memoryTable, const std::optional<QList<int>> &queue)
{
    // Nothing is offered while the words are being saved, and the keys say that something is
    // stored only once the table (and the queue) are: a failed save never offers old words.
    bool ok = m_settings.write(keysOf(m_screen).finishProgress, 0);
    // The mode is written ahead of the save, so it stands even when the save fails.
    m_settings.write(keysOf(m_screen).unfinishedMode, mode);
    ok = ok && saveTable(memoryTable) && (!queue || writeQueue(*queue));
    // Worked case: mode 3, residual 7, no row and no queue. The progress becomes 0, the mode 3,
    // the table is copied, the residual becomes 7 and the progress 1. On word memorising,
    // questionFor(3) then asks B, since 7 > 4.
    if (ok && residual)
        ok = m_settings.write(keysOf(m_screen).residual, *residual);
    if (ok && row)
        ok = m_settings.write(keysOf(m_screen).recordRow, *row);
    if (ok)
        ok = m_settings.write(keysOf(m_screen).finishProgress, 1);
    // On any failure the residual is zeroed; the progress was last written as 0.
    if (!ok)
        m_settings.write(keysOf(m_screen).residual, 0);
    return ok;
}

bool UnfinishedStore::ensureDiskFile()
{
    // False when there is no database object or the store's name is not bound. A file that already
    // exists is used as it is.
    if (!m_databases || !m_databases->isBound(DbName::UnFinishedDB))
        return false;
    const QString file = m_databases->file(DbName::UnFinishedDB);
    if (QFileInfo(file).isFile())
        return true;
    // A program folder without the store (first run, data folder copied by hand): make it.
    m_databases->bind(DbName::UnFinishedDB, file, {}, Databases::Open::CreateIfMissing);
    return Schema::create(*m_databases, DbName::UnFinishedDB, Schema::Store::UnFinished).ok();
}

bool UnfinishedStore::saveTable(const QString &memoryTable)
{
    // The source table must exist in MEMORY; otherwise nothing is copied and leaveUnfinished()
    // fails.
    if (!m_databases || !m_databases->tableExists(DbName::Memory, memoryTable))
        return false;
    if (!ensureDiskFile())
        return false;
    return m_databases->copyTable(DbName::Memory, memoryTable, DbName::UnFinishedDB, diskTable()).ok();
}

UnfinishedStore::Question UnfinishedStore::questionFor(int mode) const
{
    // Only a stored lesson is offered: a progress of 0 (nothing) or 2 (finished) gives None.
    if (finishProgress() != 1)
        return Question::None;
    const int residual = residualCount();
    if (m_screen == Screen::WordMemorising) {
        switch (mode) {
        case 2:
            return Question::A;
        case 3:
            // A residual of 4 gives None, and 5 gives B.
            return residual > 4 ? Question::B : Question::None;
        case 4:
            return Question::B;
        default:
            return Question::None;
        }
    }
    switch (mode) {
    case 1:
    case 3:
        return Question::B;
    case 2:
        return residual > 4 ? Question::B : Question::None;
    default:
        return Question::None;
    }
}

QString UnfinishedStore::questionText(Question question, int residual)
{
    switch (question) {
    case Question::A:
        return QStringLiteral("上次未学完，是否要接着继续学完吗？");
    case Question::B:
        return QStringLiteral("上次有 ") + QString::number(residual) +
               QStringLiteral(" 个单词未学完，是否要继续学完吗？");
    case Question::None:
        break;
    }
    return {};
}

bool UnfinishedStore::ask(Messenger &messenger, Question question) const
{
    // None shows no box and counts as No.
    if (question == Question::None)
        return false;
    // The residual is read when the box is shown, so it is what leaveUnfinished() last wrote, or 0
    // after a failed save.
    return messenger.ask(Product::hintTitle(), questionText(question, residualCount()),
                         Messenger::Icon::Question);
}

void UnfinishedStore::reset(bool clearRow)
{
    // After a reset the screen starts at mode 1. The row keeps its value unless `clearRow` is set.
    m_settings.write(keysOf(m_screen).unfinishedMode, 1);
    m_settings.write(keysOf(m_screen).finishProgress, 0);
    m_settings.write(keysOf(m_screen).residual, 0);
    if (clearRow)
        m_settings.write(keysOf(m_screen).recordRow, 0);
}

bool UnfinishedStore::restore(const QString &memoryTable)
{
    // Restoring never creates the store: a missing binding, file or table each give false.
    if (!m_databases || !m_databases->isBound(DbName::UnFinishedDB) ||
        !QFileInfo(m_databases->file(DbName::UnFinishedDB)).isFile())
        return false;
    if (!m_databases->tableExists(DbName::UnFinishedDB, diskTable()))
        return false;
    return m_databases->copyTable(DbName::UnFinishedDB, diskTable(), DbName::Memory, memoryTable).ok();
}

bool UnfinishedStore::fitsLesson(const QString &source, const QString &lesson, const FieldCodec *codec) const
{
    // Without databases nothing can be compared, so the saved words are accepted.
    if (!m_databases)
        return true;
    const auto text = [codec](Field field, const QString &stored) {
        return codec ? codec->decode(field, stored) : stored;
    };
    // Each current word becomes a decoded (DanCi, CiYi) pair, and duplicates collapse into one.
    // The saved rows are compared as stored, already decoded.
    QSet<std::pair<QString, QString>> now;
    Query current(*m_databases, source,
                  QStringLiteral("select DanCi, CiYi from TB_Word where Lesson=:dept1"));
    current.bind(QStringLiteral(":dept1"), lesson);
    // Only a word seen to be gone says no: what cannot be read is left to the restore, which
    // falls back on the fresh lesson.
    if (!current.open().ok())
        return true;
    while (current.next())
        now.insert({text(Field::DanCi, current.text(QStringLiteral("DanCi"))),
                    text(Field::CiYi, current.text(QStringLiteral("CiYi")))});
    if (!current.status().ok())
        return true;
    Query saved(*m_databases, DbName::UnFinishedDB, QStringLiteral("select DanCi, CiYi from ") + diskTable());
    if (!saved.open().ok())
        return true;
    // A single saved pair missing from the lesson rejects the whole copy; an empty saved table
    // passes.
    while (saved.next()) {
        if (!now.contains({saved.text(QStringLiteral("DanCi")), saved.text(QStringLiteral("CiYi"))}))
            return false;
    }
    return true;
}

QString UnfinishedStore::notSavedText()
{
    return QStringLiteral("没能保存未学完的单词，下次将从头开始学习本课。");
}

QString UnfinishedStore::queueFile()
{
    return LearnerFolder::locate(QStringLiteral("data\\WZStrList.dat"));
}

bool UnfinishedStore::writeQueue(const QList<int> &rows) const
{
    // A new file renamed over the old one: a failed write leaves the old queue whole.
    QByteArray text;
    // Each row goes on its own line ending in CR LF; an empty list writes an empty file.
    for (int row : rows)
        text += QByteArray::number(row) + "\r\n";
    return AtomicFile::write(queueFile(), text);
}

std::optional<QList<int>> UnfinishedStore::readQueue() const
{
    QFile file(queueFile());
    // A missing or unreadable file gives no queue, which differs from an empty queue.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<int> rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Splitting on LF and trimming drops each line's CR, so "12\r\n7\r\n" reads back as 12, 7.
        // Blank lines and lines that are not a number are skipped.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        bool ok = false;
        const int row = trimmed.toInt(&ok);
        if (ok)
            rows << row;
    }
    return rows;
}
