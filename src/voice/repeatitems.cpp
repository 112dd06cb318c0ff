/*
 * Copies one lesson's words or sentences from a course book into the in-memory table WordTextTemp
 * and keeps a matching list of RepeatItem with decoded texts for repeating. load reads the
 * lesson's rows, runs the kind's WordTextTemp script, then inserts each row in study order under a
 * savepoint and keeps the new row's id on its item; any failure rolls back and empties the list.
 * foreignSound later fetches an item's Sound_Zv by that id, and the static helpers turn an item's
 * optional fields into display text.
 */
#include "repeatitems.h"

#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"
#include "study/lessonworkingset.h"

namespace {

// A null column gives nullopt, so a missing value stays apart from an empty text.
std::optional<QString> textOrNull(const RowSet &rows, int row, const QString &column)
{
    if (rows.isNull(row, column))
        return std::nullopt;
    return rows.text(row, column);
}

// A missing value binds as a null QVariant, so the temp table stores NULL and not an empty string.
QVariant bindable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

RepeatItems::RepeatItems(Databases &databases, const FieldCodec *codec)
    : m_databases(databases)
    , m_codec(codec)
{
}

DbStatus RepeatItems::load(BookKind kind, const QString &lesson, bool random,
                           const std::function<int(int)> &draw)
{
    m_kind = kind;
    // Cleared first, so a failed load leaves no items of the previous lesson.
    m_items.clear();
    const bool words = kind == BookKind::Word;

    RowSet source;
    {
        Query query(m_databases, CourseCatalogue::bookDatabaseName(kind),
                    words ? QStringLiteral("select *\nFrom TB_Word\nWhere Lesson=:dept1")
                          : QStringLiteral("select *\nFrom TB_Sentence\nWhere Lesson=:dept1"));
        query.bind(QStringLiteral(":dept1"), lesson);
        DbStatus status = query.open();
        if (status.ok())
            status = query.readAll(source);
        if (!status.ok())
            return status;
    }

    // Runs the kind's WordTextTemp script in the memory database before any insert.
    Query script(m_databases, DbName::Memory, Schema::wordTextTempScript(kind));
    DbStatus status = script.open();
    script.close();
    if (!status.ok())
        return status;

    // Without a codec the stored text is used unchanged.
    const auto decode = [this](Field field, const QString &stored) {
        return m_codec ? m_codec->decode(field, stored) : stored;
    };
    const QString insert =
        words ? QStringLiteral("insert into WordTextTemp(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, Sound_Chi, "
                               "Lesson) values(:1, :2, :3, :4, :5, :6, :7)")
              : QStringLiteral("insert into WordTextTemp(JuZi, JuYi, Sound_Zv, Sound_Chi, Lesson) "
                               "values(:1, :2, :3, :4, :5)");
    // The savepoint makes the inserts all-or-nothing; if it fails, the loop stops before its first
    // row.
    status = m_databases.exec(DbName::Memory, QStringLiteral("SAVEPOINT zv_repeat"));
    for (int entry : studyOrder(source.size(), random, draw)) {
        if (!status.ok())
            break;
        // studyOrder's entries are 1-based: entry 1 reads row 0.
        const int row = entry - 1;
        RepeatItem item;
        item.lesson = source.text(row, QStringLiteral("Lesson"));
        Query append(m_databases, DbName::Memory, insert);
        if (words) {
            // A null DanCi or CiYi stays nullopt and binds NULL instead of being decoded.
            if (!source.isNull(row, QStringLiteral("DanCi")))
                item.foreign = decode(Field::DanCi, source.text(row, QStringLiteral("DanCi")));
            item.yinBiao = textOrNull(source, row, QStringLiteral("YinBiao"));
            item.ciXing = textOrNull(source, row, QStringLiteral("CiXing"));
            if (!source.isNull(row, QStringLiteral("CiYi")))
                item.chinese = decode(Field::CiYi, source.text(row, QStringLiteral("CiYi")));
            append.bind(QStringLiteral(":1"), bindable(item.foreign))
                .bind(QStringLiteral(":2"), bindable(item.yinBiao))
                .bind(QStringLiteral(":3"), bindable(item.ciXing))
                .bind(QStringLiteral(":4"), bindable(item.chinese))
                .bind(QStringLiteral(":5"), source.value(row, QStringLiteral("Sound_Zv")))
                .bind(QStringLiteral(":6"), source.value(row, QStringLiteral("Sound_Chi")))
                .bind(QStringLiteral(":7"), item.lesson);
        } else {
            item.foreign = decode(Field::JuZi, source.text(row, QStringLiteral("JuZi")));
            item.chinese = decode(Field::JuYi, source.text(row, QStringLiteral("JuYi")));
            append.bind(QStringLiteral(":1"), bindable(item.foreign))
                .bind(QStringLiteral(":2"), bindable(item.chinese))
                .bind(QStringLiteral(":3"), source.value(row, QStringLiteral("Sound_Zv")))
                .bind(QStringLiteral(":4"), source.value(row, QStringLiteral("Sound_Chi")))
                .bind(QStringLiteral(":5"), item.lesson);
        }
        status = append.exec();
        // The id ties the item to its row for foreignSound; after a failed insert the loop stops
        // and the list is cleared below.
        item.id = append.lastInsertId();
        m_items.append(item);
    }
    if (status.ok())
        return m_databases.exec(DbName::Memory, QStringLiteral("RELEASE zv_repeat"));
    // Undoes every insert of this load and empties the list, so items and table stay in step.
    m_databases.exec(DbName::Memory, QStringLiteral("ROLLBACK TO zv_repeat; RELEASE zv_repeat"));
    m_items.clear();
    return status;
}

QByteArray RepeatItems::foreignSound(int index) const
{
    // An index out of range or a missing row gives an empty array.
    if (index < 0 || index >= m_items.size())
        return {};
    Query query(m_databases, DbName::Memory,
                QStringLiteral("select Sound_Zv from WordTextTemp where ID=:dept1"));
    query.bind(QStringLiteral(":dept1"), m_items.at(index).id);
    if (!query.open().ok() || !query.next())
        return {};
    return query.blob(QStringLiteral("Sound_Zv"));
}

QString RepeatItems::foreignText(const RepeatItem &item)
{
    return item.foreign.value_or(QString());
}

QString RepeatItems::romanText(const RepeatItem &item)
{
    return item.yinBiao.value_or(QString());
}

QString RepeatItems::chineseText(const RepeatItem &item)
{
    const QString meaning = item.chinese.value_or(QString());
    // A book may hold an empty part of speech where it means none: "[] 房子" helps nobody.
    if (!item.ciXing || item.ciXing->isEmpty())
        return meaning;
    // For example, ciXing "n." and meaning "房子" give "[n.] 房子".
    return QLatin1Char('[') + *item.ciXing + QStringLiteral("] ") + meaning;
}
