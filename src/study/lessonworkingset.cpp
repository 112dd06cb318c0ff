/*
 * Builds and keeps a screen's in-memory copy of one lesson. load() reads the lesson's rows from
 * the chosen book database, orders them by studyOrder(), decodes the text fields through the codec
 * and appends each row to the in-memory table inside one transaction, keeping the decoded fields
 * in m_rows beside it. reload() instead reads back a table that is already filled. The cursor
 * m_current is 0-based into m_rows and -1 when empty, and each row's ID ties it to its table row,
 * which requeueCurrent(), removeCurrent(), markCurrent() and recording() address. In those cursor
 * operations the table changes first, so a failing statement leaves m_rows as it was.
 */
#include "lessonworkingset.h"

#include "coursedata/catalogue.h"
#include "coursedata/enginesql.h"
#include "coursedata/fieldcodec.h"

#include <QRandomGenerator>

namespace {

// A missing optional binds as a null QVariant, so a NULL in the book stays NULL in the in-memory
// table instead of turning into an empty string.
QVariant nullable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// These are the text columns of a word table, without ID and recordings, that readRows() and
// requeueCurrent() name; kSentenceColumns is the sentence table's counterpart.
const QString kTextColumns = QStringLiteral("DanCi, YinBiao, CiXing, CiYi, Lesson, Unit, Book, GD_Flag");
const QString kSentenceColumns = QStringLiteral("JuZi, JuYi, Lesson, Book");

} // namespace

// Example: ciXing "n." with ciYi "房子" gives "[n.] 房子"; an empty ciXing gives "房子" alone.
QString meaningText(const WordRecord &record)
{
    if (!record.ciYi)
        return QStringLiteral("无");
    if (record.ciXing.isEmpty())
        return *record.ciYi;
    return u'[' + record.ciXing + QStringLiteral("] ") + *record.ciYi;
}

QList<int> studyOrder(int total, bool random, const std::function<int(int)> &draw)
{
    QList<int> list;
    list.reserve(total);
    for (int i = 1; i <= total; ++i)
        list << i;
    if (!random)
        return list;
    QList<int> result;
    result.reserve(total);
    // Example with total 3: the list is [1, 2, 3], a draw of 2 takes 3 and leaves [1, 2]; a second
    // draw of 2 now misses and is drawn again; a draw of 0 takes 1, and the last hit takes 2,
    // giving [3, 1, 2]. With total 0 the loop never runs and draw is never called.
    while (!list.isEmpty()) {
        const int r = draw(total);
        if (r < 0 || r >= list.size())
            continue;
        result << list.takeAt(r);
    }
    return result;
}

QList<int> studyOrder(int total, bool random, quint64 seed)
{
    // The 64-bit seed is folded into 32 bits by xoring its halves: seed 0x100000002 gives
    // 0x00000003. The same seed gives the same order.
    QRandomGenerator generator(quint32(seed ^ (seed >> 32)));
    return studyOrder(total, random, [&generator](int bound) { return int(generator.bounded(bound)); });
}

LessonWorkingSet::LessonWorkingSet(Databases &databases, const FieldCodec *codec, QString table,
                                   QString script, BookKind kind)
    : m_databases(databases)
    , m_codec(codec)
    , m_table(std::move(table))
    , m_script(std::move(script))
    , m_kind(kind)
{
}

QString LessonWorkingSet::textColumns() const
{
    return m_kind == BookKind::Word ? kTextColumns : kSentenceColumns;
}

const WordRecord *LessonWorkingSet::current() const
{
    return m_current >= 0 && m_current < m_rows.size() ? &m_rows[m_current] : nullptr;
}

DbStatus LessonWorkingSet::load(const QString &sourceName, const QString &lesson, bool random, quint64 seed)
{
    // Reset up front, so every early return below leaves an empty set with no current row.
    m_rows.clear();
    m_current = -1;
    m_total = 0;

    RowSet source;
    const bool words = m_kind == BookKind::Word;
    Query query(m_databases, sourceName,
                words ? QStringLiteral("select *\nFrom TB_Word\nWhere Lesson=:dept1")
                      : QStringLiteral("select *\nFrom TB_Sentence\nWhere Lesson=:dept1"));
    query.bind(QStringLiteral(":dept1"), lesson);
    DbStatus sourceStatus = query.open();
    if (sourceStatus.ok())
        sourceStatus = query.readAll(source);
    query.close();
    // A failed source read is not returned yet. The set goes on with no rows, so the in-memory
    // table is still made, and this status comes back at the end only if the table work succeeded.
    if (!sourceStatus.ok())
        source = RowSet();

    // The table is made even for an empty lesson, so that the grid and the store see one.
    DbStatus status = Query(m_databases, DbName::Memory, m_script).exec();
    if (!status.ok())
        return status;

    const int total = source.size();
    const QList<int> order = studyOrder(total, random, seed);
    // Without a codec the stored text is used as it is.
    const auto decode = [this](Field field, const QString &stored) {
        return m_codec ? m_codec->decode(field, stored) : stored;
    };

    // All appends run in one transaction, committed only if every insert succeeded; a failure
    // rolls the inserted rows back and leaves m_rows empty.
    m_databases.exec(DbName::Memory, QStringLiteral("BEGIN"));
    Query append(
        m_databases, DbName::Memory,
        QStringLiteral("insert into ") + EngineSql::quoteIdentifier(m_table) +
            (words ? QStringLiteral("(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, Sound_Chi, Lesson, Unit, "
                                    "Book, GD_Flag) values(:w, :y, :x, :m, :sz, :sc, :l, :u, :b, '0')")
                   : QStringLiteral("(JuZi, JuYi, Sound_Zv, Sound_Chi, Lesson, SoundCode, Book) "
                                    "values(:w, :m, :sz, :sc, :l, '', :b)")));
    m_rows.reserve(total);
    // order holds 1-based row numbers, hence r = k - 1 into the source; m_rows receives the
    // records in study order.
    for (int k : order) {
        const int r = k - 1;
        WordRecord record;
        if (!words) {
            // Sentences are decoded without a test for null: a missing text reads as empty.
            record.danCi = decode(Field::JuZi, source.text(r, QStringLiteral("JuZi")));
            record.ciYi = decode(Field::JuYi, source.text(r, QStringLiteral("JuYi")));
            record.lesson = source.text(r, QStringLiteral("Lesson"));
            // Only the learner's library and "今日复习" name a book.
            record.book = source.text(r, QStringLiteral("Book"));
            append.bind(QStringLiteral(":w"), *record.danCi)
                .bind(QStringLiteral(":m"), *record.ciYi)
                .bind(QStringLiteral(":sz"), source.blob(r, QStringLiteral("Sound_Zv")))
                .bind(QStringLiteral(":sc"), source.blob(r, QStringLiteral("Sound_Chi")))
                .bind(QStringLiteral(":l"), record.lesson)
                .bind(QStringLiteral(":b"), record.book);
            status = append.exec();
            if (!status.ok())
                break;
            // The ID the insert gave this row is what the cursor operations later use to find it
            // in the table.
            record.id = append.lastInsertId();
            m_rows << record;
            continue;
        }
        if (!source.isNull(r, QStringLiteral("DanCi")))
            record.danCi = decode(Field::DanCi, source.text(r, QStringLiteral("DanCi")));
        record.yinBiao = source.text(r, QStringLiteral("YinBiao"));
        record.ciXing = source.text(r, QStringLiteral("CiXing"));
        if (!source.isNull(r, QStringLiteral("CiYi")))
            record.ciYi = decode(Field::CiYi, source.text(r, QStringLiteral("CiYi")));
        record.lesson = source.text(r, QStringLiteral("Lesson"));
        record.unit = source.text(r, QStringLiteral("Unit"));
        record.book = source.text(r, QStringLiteral("Book"));
        // Only DanCi and CiYi pass through the codec and keep NULL. The other fields are stored as
        // read, and GD_Flag starts at '0', as WordRecord's default does.
        append.bind(QStringLiteral(":w"), nullable(record.danCi))
            .bind(QStringLiteral(":y"), record.yinBiao)
            .bind(QStringLiteral(":x"), record.ciXing)
            .bind(QStringLiteral(":m"), nullable(record.ciYi))
            .bind(QStringLiteral(":sz"), source.blob(r, QStringLiteral("Sound_Zv")))
            .bind(QStringLiteral(":sc"), source.blob(r, QStringLiteral("Sound_Chi")))
            .bind(QStringLiteral(":l"), record.lesson)
            .bind(QStringLiteral(":u"), record.unit)
            .bind(QStringLiteral(":b"), record.book);
        status = append.exec();
        if (!status.ok())
            break;
        record.id = append.lastInsertId();
        m_rows << record;
    }
    m_databases.exec(DbName::Memory, status.ok() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    if (!status.ok()) {
        m_rows.clear();
        return status;
    }
    m_total = int(m_rows.size());
    m_current = m_rows.isEmpty() ? -1 : 0;
    // On success the source read's status is returned, so a missing book reports its error while
    // the screen still has an existing, empty table.
    return sourceStatus;
}

DbStatus LessonWorkingSet::readRows()
{
    m_rows.clear();
    // The text is read back as stored, already decoded by load(); no codec is applied here.
    Query query(m_databases, DbName::Memory,
                QStringLiteral("select ID, ") + textColumns() + QStringLiteral(" from ") +
                    EngineSql::quoteIdentifier(m_table) + QStringLiteral(" order by ID"));
    DbStatus status = query.open();
    if (!status.ok())
        return status;
    while (query.next()) {
        WordRecord record;
        record.id = query.integer(QStringLiteral("ID"));
        // Sentence rows have no GD_Flag column, so gdFlag keeps its default "0".
        if (m_kind == BookKind::Sentence) {
            record.danCi = query.text(QStringLiteral("JuZi"));
            record.ciYi = query.text(QStringLiteral("JuYi"));
            record.lesson = query.text(QStringLiteral("Lesson"));
            record.book = query.text(QStringLiteral("Book"));
            m_rows << record;
            continue;
        }
        if (!query.isNull(QStringLiteral("DanCi")))
            record.danCi = query.text(QStringLiteral("DanCi"));
        record.yinBiao = query.text(QStringLiteral("YinBiao"));
        record.ciXing = query.text(QStringLiteral("CiXing"));
        if (!query.isNull(QStringLiteral("CiYi")))
            record.ciYi = query.text(QStringLiteral("CiYi"));
        record.lesson = query.text(QStringLiteral("Lesson"));
        record.unit = query.text(QStringLiteral("Unit"));
        record.book = query.text(QStringLiteral("Book"));
        record.gdFlag = query.text(QStringLiteral("GD_Flag"));
        m_rows << record;
    }
    // Rows read before a failing step stay in m_rows; the status tells the caller.
    return query.status();
}

DbStatus LessonWorkingSet::reload()
{
    const DbStatus status = readRows();
    m_total = int(m_rows.size());
    // Unlike load(), this takes total from the restored rows, which may be fewer than the lesson
    // had.
    m_current = m_rows.isEmpty() ? -1 : 0;
    return status;
}

void LessonWorkingSet::clear()
{
    m_rows.clear();
    m_current = -1;
}

bool LessonWorkingSet::first()
{
    return moveTo(1);
}

bool LessonWorkingSet::next()
{
    return moveTo(currentRow() + 1);
}

bool LessonWorkingSet::prior()
{
    return moveTo(currentRow() - 1);
}

bool LessonWorkingSet::moveTo(int row)
{
    // Example: with 3 rows, moveTo(4) or moveTo(0) returns false and keeps the cursor; on an empty
    // set every move fails. next() at the last row and prior() at the first fail the same way.
    if (row < 1 || row > rowCount())
        return false;
    m_current = row - 1;
    return true;
}

DbStatus LessonWorkingSet::requeueCurrent()
{
    const WordRecord *record = current();
    if (!record)
        return {};
    const QString table = EngineSql::quoteIdentifier(m_table);
    // The row is copied inside the table, recordings included, so the copy gets a new ID without
    // the recordings being read into memory; only then is the old row deleted.
    Query copy(m_databases, DbName::Memory,
               QStringLiteral("insert into ") + table + QStringLiteral("(") + textColumns() +
                   QStringLiteral(", Sound_Zv, Sound_Chi) select ") + textColumns() +
                   QStringLiteral(", Sound_Zv, Sound_Chi from ") + table + QStringLiteral(" where ID=:id"));
    copy.bind(QStringLiteral(":id"), record->id);
    DbStatus status = copy.exec();
    if (!status.ok())
        return status;
    const qint64 newId = copy.lastInsertId();
    Query drop(m_databases, DbName::Memory,
               QStringLiteral("delete from ") + table + QStringLiteral(" where ID=:id"));
    drop.bind(QStringLiteral(":id"), record->id);
    status = drop.exec();
    if (!status.ok())
        return status;
    // Example: rows [A, B, C] with B current become [A, C, B] with A current.
    WordRecord moved = m_rows.takeAt(m_current);
    moved.id = newId;
    m_rows << moved;
    m_current = 0;
    return {};
}

DbStatus LessonWorkingSet::removeCurrent()
{
    const WordRecord *record = current();
    if (!record)
        return {};
    Query drop(m_databases, DbName::Memory,
               QStringLiteral("delete from ") + EngineSql::quoteIdentifier(m_table) +
                   QStringLiteral(" where ID=:id"));
    drop.bind(QStringLiteral(":id"), record->id);
    const DbStatus status = drop.exec();
    if (!status.ok())
        return status;
    // Example: rows [A, B, C] with C current become [A, B] with B current; removing the only row
    // leaves m_current at -1.
    m_rows.removeAt(m_current);
    if (m_current >= m_rows.size())
        m_current = int(m_rows.size()) - 1;
    return {};
}

DbStatus LessonWorkingSet::markCurrent()
{
    const WordRecord *record = current();
    if (!record)
        return {};
    Query update(m_databases, DbName::Memory,
                 QStringLiteral("update ") + EngineSql::quoteIdentifier(m_table) +
                     QStringLiteral(" set GD_Flag='1' where ID=:id"));
    update.bind(QStringLiteral(":id"), record->id);
    const DbStatus status = update.exec();
    // The in-memory copy changes only after the table accepted the update, so both keep the same
    // flag.
    if (status.ok())
        m_rows[m_current].gdFlag = QStringLiteral("1");
    return status;
}

QByteArray LessonWorkingSet::recording(SoundKind kind) const
{
    const WordRecord *record = current();
    if (!record)
        return {};
    const QString column =
        kind == SoundKind::Foreign ? QStringLiteral("Sound_Zv") : QStringLiteral("Sound_Chi");
    // Recordings are not kept in WordRecord. Each call reads the blob of the current row by its
    // ID, and the empty array covers three cases: no current row, a failing query, and a row that
    // is gone.
    Query query(m_databases, DbName::Memory,
                QStringLiteral("select ") + column + QStringLiteral(" from ") +
                    EngineSql::quoteIdentifier(m_table) + QStringLiteral(" where ID=:id"));
    query.bind(QStringLiteral(":id"), record->id);
    if (!query.open().ok() || !query.next())
        return {};
    return query.blob(column);
}

bool LessonWorkingSet::tableExists() const
{
    return m_databases.tableExists(DbName::Memory, m_table);
}
