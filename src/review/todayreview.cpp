#include "review/todayreview.h"

#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "review/walltime.h"
#include "settings/learnerfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

const QString kSource = QStringLiteral("TodayReview_Source");
const QString kTarget = QStringLiteral("TodayReview_Target");
const char *const kColumns[] = {"DanCi", "YinBiao", "CiXing", "CiYi", "Sound_Zv", "Sound_Chi"};

} // namespace

TodayReview::TodayReview(ReviewStore &store, Databases &databases, const FieldCodec *codec,
                         QByteArray password)
    : m_store(store)
    , m_databases(databases)
    , m_codec(codec)
    , m_password(std::move(password))
{
}

QList<TodayReview::Book> TodayReview::courseBooks(Databases &databases)
{
    QList<Book> books;
    Query query(databases, DbName::MenuData,
                QStringLiteral("select Book, DBFileName from TB_cBook order by ID"));
    if (!query.open().ok())
        return books;
    while (query.next()) {
        // The learner's own words ("用户词库", the library's file) are found where the lesson menu
        // opens them, as the course's are, and come due as theirs do.
        const QString file = query.text(QStringLiteral("DBFileName")).trimmed();
        if (file.isEmpty())
            continue;
        const QString path =
            LearnerFolder::locate(CourseCatalogue::bookFolder(BookKind::Word) + u'\\' + file);
        if (QFileInfo(path).isFile())
            books.append({file, path});
    }
    return books;
}

DbStatus TodayReview::gather(bool withRows, QList<Row> *due, QList<Row> *fresh, Summary *summary)
{
    const QDate today = m_store.wallTime().today();
    DbStatus status;
    QHash<ReviewItemKey, int> dueOrder;
    for (const ReviewItem &item : m_store.dueItems(WallTime::endOfDay(today), &status))
        dueOrder.insert(item.key, int(dueOrder.size()));
    if (!status.ok())
        return status;
    QSet<ReviewItemKey> studied;
    for (const ReviewItem &item : m_store.allItems(&status))
        studied.insert(item.key);
    if (!status.ok())
        return status;
    int newLeft = std::max(0, m_newPerDay - m_store.newWordsOn(today, &status));
    if (!status.ok())
        return status;

    QList<Row> dueRows(dueOrder.size());
    QList<bool> found(dueOrder.size(), false);
    QSet<ReviewItemKey> taken;
    for (const Book &book : std::as_const(m_books)) {
        m_databases.bind(kSource, book.path, m_password);
        Query query(m_databases, kSource,
                    withRows ? QStringLiteral("select * from TB_Word order by rowid")
                             : QStringLiteral("select DanCi from TB_Word order by rowid"));
        // One damaged book must not keep the learner from the words of all the others.
        const auto unreadable = [&](const DbStatus &why) {
            qWarning("today's review leaves out %s: %s", qPrintable(book.file), qPrintable(why.text()));
            if (summary)
                summary->unreadable << book.file;
        };
        if (const DbStatus opened = query.open(); !opened.ok()) {
            unreadable(opened);
            continue;
        }
        while (query.next()) {
            const QString stored = query.text(QStringLiteral("DanCi"));
            const QString text = m_codec ? m_codec->decode(Field::DanCi, stored) : stored;
            const ReviewItemKey key = ReviewItemKey::of(book.file, text);
            if (key.item.isEmpty() || taken.contains(key))
                continue;
            const auto d = dueOrder.constFind(key);
            const bool isDue = d != dueOrder.cend();
            if (!isDue && (newLeft == 0 || studied.contains(key)))
                continue;
            taken.insert(key);
            Row row{key, {}};
            if (withRows)
                for (const char *column : kColumns)
                    row.values << query.value(QString::fromLatin1(column));
            if (isDue) {
                dueRows[*d] = row;
                found[*d] = true;
            } else {
                --newLeft;
                if (fresh)
                    fresh->append(row);
                if (summary)
                    ++summary->fresh;
            }
        }
        if (const DbStatus read = query.status(); !read.ok())
            unreadable(read);
    }
    m_databases.disconnect(kSource);
    // A due word whose book has gone (or lost the word) cannot be asked.
    for (int i = 0; i < dueRows.size(); ++i) {
        if (!found[i])
            continue;
        if (due)
            due->append(dueRows[i]);
        if (summary)
            ++summary->due;
    }
    return status;
}

TodayReview::Summary TodayReview::count(DbStatus *status)
{
    Summary summary;
    const DbStatus s = gather(false, nullptr, nullptr, &summary);
    if (status)
        *status = s;
    return summary;
}

DbStatus TodayReview::build(const QString &file, Summary *summary)
{
    QList<Row> due;
    QList<Row> fresh;
    Summary counted;
    DbStatus status = gather(true, &due, &fresh, &counted);
    if (!status.ok())
        return status;

    m_databases.disconnect(kTarget);
    QFile::remove(file);
    m_databases.bind(kTarget, file, m_password, Databases::Open::CreateIfMissing);
    status = Schema::create(m_databases, kTarget, Schema::Store::WordBook);
    if (status.ok())
        status = m_databases.exec(kTarget, QStringLiteral("BEGIN"));
    const QString name = CourseCatalogue::todayReviewName();
    Query insert(m_databases, kTarget,
                 QStringLiteral("insert into TB_Word(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, Sound_Chi, "
                                "Lesson, Unit, Book) values(:0, :1, :2, :3, :4, :5, :l, :u, :b)"));
    for (const QList<Row> *rows : {&due, &fresh}) {
        for (const Row &row : *rows) {
            if (!status.ok())
                break;
            insert.clearBindings();
            for (int c = 0; c < row.values.size(); ++c)
                insert.bind(u':' + QString::number(c), row.values[c]);
            insert.bind(QStringLiteral(":l"), name).bind(QStringLiteral(":u"), name);
            insert.bind(QStringLiteral(":b"), row.key.book);
            status = insert.exec();
        }
    }
    insert.close();
    if (status.ok())
        status = m_databases.exec(kTarget, QStringLiteral("COMMIT"));
    m_databases.disconnect(kTarget);
    if (!status.ok()) {
        QFile::remove(file);
        return status;
    }
    if (summary)
        *summary = counted;
    return {};
}
