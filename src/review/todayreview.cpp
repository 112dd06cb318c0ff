/*
 * Builds the day's review session for one kind of book, words or sentences. It asks the review
 * store which items are due by the end of today, and for words, how many new ones today's limit
 * still allows. It then reads each course book from its source connection to collect the matching
 * rows. count() runs that gathering without the rows' contents to get the numbers. build() runs it
 * with the rows and writes them, due ones first and then new ones, into a freshly created book
 * file in one transaction.
 */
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

// Connection names: each book in turn is bound under kSource, and the session file under kTarget.
const QString kSource = QStringLiteral("TodayReview_Source");
const QString kTarget = QStringLiteral("TodayReview_Target");
// The first column must be the foreign text: forEachEntry makes the item key from it, and a gather
// without rows reads that column alone.
const QStringList kWordColumns{QStringLiteral("DanCi"),    QStringLiteral("YinBiao"),
                               QStringLiteral("CiXing"),   QStringLiteral("CiYi"),
                               QStringLiteral("Sound_Zv"), QStringLiteral("Sound_Chi")};
const QStringList kSentenceColumns{QStringLiteral("JuZi"), QStringLiteral("JuYi"), QStringLiteral("Sound_Zv"),
                                   QStringLiteral("Sound_Chi")};

} // namespace

TodayReview::TodayReview(ReviewStore &store, Databases &databases, const FieldCodec *codec,
                         QByteArray password, BookKind kind)
    : m_store(store)
    , m_databases(databases)
    , m_codec(codec)
    , m_password(std::move(password))
    , m_kind(kind)
{
}

// Books come in the menu's ID order. A row with an empty file name, or whose file is not found on
// disk, is left out, and a menu that cannot be read gives an empty list.
QList<TodayReview::Book> TodayReview::courseBooks(Databases &databases, BookKind kind)
{
    QList<Book> books;
    Query query(databases, DbName::MenuData,
                kind == BookKind::Word ? QStringLiteral("select Book, DBFileName from TB_cBook order by ID")
                                       : QStringLiteral("select Book, DBFileName from TB_jBook order by ID"));
    if (!query.open().ok())
        return books;
    while (query.next()) {
        // The learner's own entries ("用户词库", "用户句子": the library's file) are found where
        // the lesson menu opens them, as the course's are, and come due as theirs do.
        const QString file = query.text(QStringLiteral("DBFileName")).trimmed();
        if (file.isEmpty())
            continue;
        const QString path = LearnerFolder::locate(CourseCatalogue::bookFolder(kind) + u'\\' + file);
        if (QFileInfo(path).isFile())
            books.append({file, path});
    }
    return books;
}

// Due rows come out in the store's earliest-first order whatever book they sit in; new rows come
// out in book and row order.
DbStatus TodayReview::gather(bool withRows, QList<Row> *due, QList<Row> *fresh, Summary *summary)
{
    const bool words = m_kind == BookKind::Word;
    const QDate today = m_store.wallTime().today();
    DbStatus status;
    // Sentences are items answered only by typing sentences; the rest are words.
    const QSet<ReviewItemKey> sentences = m_store.sentenceItems(&status);
    if (!status.ok())
        return status;
    QHash<ReviewItemKey, int> dueOrder;
    // Keeps the items of this kind: for words, those not in `sentences`; for sentences, those in
    // it. Each kept item's value is its rank among the kept ones, 0, 1, 2 and so on.
    for (const ReviewItem &item : m_store.dueItems(WallTime::endOfDay(today), &status))
        if (sentences.contains(item.key) != words)
            dueOrder.insert(item.key, int(dueOrder.size()));
    if (!status.ok())
        return status;
    QSet<ReviewItemKey> studied;
    int newLeft = 0;
    if (words) {
        for (const ReviewItem &item : m_store.allItems(&status))
            studied.insert(item.key);
        if (!status.ok())
            return status;
        // With a limit of 20 and 5 words first graded today, 15 new words may come; past the limit
        // this clamps at 0. Sentences keep 0, so only due sentences are gathered.
        newLeft = std::max(0, m_newPerDay - m_store.newWordsOn(today, &status));
        if (!status.ok())
            return status;
    }
    // Nothing to look for: the books need not be opened at all.
    if (dueOrder.isEmpty() && newLeft == 0)
        return status;
    const QStringList &columns = words ? kWordColumns : kSentenceColumns;

    // Indexed by due rank, so the rows land in due order while the books are read in their own
    // order.
    QList<Row> dueRows(dueOrder.size());
    QList<bool> found(dueOrder.size(), false);
    QSet<ReviewItemKey> taken;
    forEachEntry(
        withRows ? columns : columns.mid(0, 1),
        [&](const Book &book, const DbStatus &why) {
            // One damaged book must not keep the learner from the words of all the others.
            qWarning("today's review leaves out %s: %s", qPrintable(book.file), qPrintable(why.text()));
            if (summary)
                summary->unreadable << book.file;
        },
        [&](const ReviewItemKey &key, const Query &query) {
            // The key holds the book file, so the same text in two books gives two items; within a
            // book, only the first row of a repeated text is taken.
            if (key.item.isEmpty() || taken.contains(key))
                return;
            const auto d = dueOrder.constFind(key);
            const bool isDue = d != dueOrder.cend();
            // A row that is not due is taken only as a new word: some of the limit must be left
            // and the word never studied.
            if (!isDue && (newLeft == 0 || studied.contains(key)))
                return;
            taken.insert(key);
            Row row{key, {}};
            if (withRows)
                for (const QString &column : columns)
                    row.values << query.value(column);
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
        });
    // A due word whose book has gone (or lost the word) cannot be asked.
    for (int i = 0; i < dueRows.size(); ++i) {
        // A due item never met in any readable book has no row and is not counted.
        if (!found[i])
            continue;
        if (due)
            due->append(dueRows[i]);
        if (summary)
            ++summary->due;
    }
    return status;
}

// Books are read in m_books order, rows in rowid order, with the stored text decoded when a codec
// is set. A book that fails to open is reported and skipped. A read that fails partway is reported
// after its earlier rows have already reached `entry`.
void TodayReview::forEachEntry(const QStringList &columns,
                               const std::function<void(const Book &, const DbStatus &)> &unreadable,
                               const std::function<void(const ReviewItemKey &, const Query &)> &entry)
{
    const bool words = m_kind == BookKind::Word;
    const QString &textColumn = columns.first();
    for (const Book &book : std::as_const(m_books)) {
        m_databases.bind(kSource, book.path, m_password);
        Query query(m_databases, kSource,
                    QStringLiteral("select %1 from %2 order by rowid")
                        .arg(columns.join(QStringLiteral(", ")),
                             words ? QStringLiteral("TB_Word") : QStringLiteral("TB_Sentence")));
        if (const DbStatus opened = query.open(); !opened.ok()) {
            unreadable(book, opened);
            continue;
        }
        while (query.next()) {
            const QString stored = query.text(textColumn);
            const QString text =
                m_codec ? m_codec->decode(words ? Field::DanCi : Field::JuZi, stored) : stored;
            entry(ReviewItemKey::of(book.file, text), query);
        }
        if (const DbStatus read = query.status(); !read.ok())
            unreadable(book, read);
    }
    m_databases.disconnect(kSource);
}

// Every item key in the books; unreadable books are silently left out.
QSet<ReviewItemKey> TodayReview::itemsInBooks()
{
    QSet<ReviewItemKey> items;
    forEachEntry((m_kind == BookKind::Word ? kWordColumns : kSentenceColumns).mid(0, 1),
                 [](const Book &, const DbStatus &) {},
                 [&items](const ReviewItemKey &key, const Query &) { items.insert(key); });
    return items;
}

// The numbers only: gather without rows, so only the text column is read.
TodayReview::Summary TodayReview::count(DbStatus *status)
{
    Summary summary;
    const DbStatus s = gather(false, nullptr, nullptr, &summary);
    if (status)
        *status = s;
    return summary;
}

// Any existing file is removed and the book is created anew. Rows go in due first, then new. On
// failure the file is removed again and `summary` is left untouched.
DbStatus TodayReview::build(const QString &file, Summary *summary)
{
    QList<Row> due;
    QList<Row> fresh;
    Summary counted;
    DbStatus status = gather(true, &due, &fresh, &counted);
    if (!status.ok())
        return status;

    // The connection is dropped before the file is removed, so it no longer refers to the old file
    // when the new one is created.
    m_databases.disconnect(kTarget);
    QFile::remove(file);
    m_databases.bind(kTarget, file, m_password, Databases::Open::CreateIfMissing);
    const bool words = m_kind == BookKind::Word;
    status =
        Schema::create(m_databases, kTarget, words ? Schema::Store::WordBook : Schema::Store::SentenceBook);
    // A course sentence book has no "Book" column; the session's rows need one, as the
    // learner's library has.
    if (status.ok() && !words)
        status = m_databases.exec(kTarget, QStringLiteral("alter table TB_Sentence add Unit WideString(50);"
                                                          "alter table TB_Sentence add Book WideString(50)"));
    // All inserts run in one transaction; a failed insert stops the rest, and without a COMMIT the
    // file is removed below.
    if (status.ok())
        status = m_databases.exec(kTarget, QStringLiteral("BEGIN"));
    const QString name = CourseCatalogue::todayReviewName();
    const QStringList &columns = words ? kWordColumns : kSentenceColumns;
    QStringList values;
    // Numbered placeholders, ":0" to ":5" for words and ":0" to ":3" for sentences, in the
    // columns' order.
    for (int c = 0; c < columns.size(); ++c)
        values << u':' + QString::number(c);
    Query insert(m_databases, kTarget,
                 QStringLiteral("insert into %1(%2, Lesson, Unit, Book) values(%3, :l, :u, :b)")
                     .arg(words ? QStringLiteral("TB_Word") : QStringLiteral("TB_Sentence"),
                          columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    for (const QList<Row> *rows : {&due, &fresh}) {
        for (const Row &row : *rows) {
            if (!status.ok())
                break;
            insert.clearBindings();
            for (int c = 0; c < row.values.size(); ++c)
                insert.bind(values[c], row.values[c]);
            // Lesson and unit are both the session's name; Book keeps the source book's file, the
            // first part of the item key.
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
