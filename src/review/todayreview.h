#pragma once

#include "coursedata/database.h"
#include "coursedata/schema.h"
#include "review/reviewstore.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class FieldCodec;

// "今日复习": every word due by the end of the learner's today, in every word book (the
// learner's own included), and the words never studied, in course order, up to what is left
// of the day's limit of new words. Of sentences, the session holds only those due: a sentence
// is new in its lesson, not here.
// The session is written as a book of its own (unit and lesson "今日复习"), so the study
// screens, the mini window and the MP3 maker open it as they open any lesson; its "Book"
// column names the file of the book each entry comes from, which keys the entry's answers to
// the same item as in its own book. Made afresh each time it is opened.
// UI thread.
class TodayReview
{
public:
    // A word book of the course: its file name (the review log's book) and its path.
    struct Book
    {
        QString file;
        QString path;
    };

    struct Summary
    {
        int due = 0;   // entries due by the end of today
        int fresh = 0; // words never studied, within today's limit
        // Books that could not be read (damaged, or another password): their words are left
        // out and the others are still asked.
        QStringList unreadable;
    };

    TodayReview(ReviewStore &store, Databases &databases, const FieldCodec *codec, QByteArray password,
                BookKind kind = BookKind::Word);

    BookKind kind() const { return m_kind; }
    // The books of `kind` in the menu catalogue ("Menu_Data"), in its order, the learner's own
    // among them; books whose file is missing are left out.
    static QList<Book> courseBooks(Databases &databases, BookKind kind = BookKind::Word);

    void setBooks(QList<Book> books) { m_books = std::move(books); }
    // The limit of words never studied brought in per day (0 … ).
    void setNewPerDay(int count) { m_newPerDay = std::max(0, count); }

    // What a session built now would hold, without writing it.
    Summary count(DbStatus *status = nullptr);
    // Every entry of the books, keyed as the log keys it: the items that can still be asked.
    // An unreadable book adds nothing.
    QSet<ReviewItemKey> itemsInBooks();
    // Writes the session to `file`, replacing it (the course password; a word book, or a
    // sentence book with the learner's library's "Book" column).
    DbStatus build(const QString &file, Summary *summary = nullptr);

private:
    struct Row
    {
        ReviewItemKey key;
        QList<QVariant> values; // the columns of kWordColumns or kSentenceColumns
    };
    // Scans the books for the due words and the new ones; rows only when `withRows`.
    DbStatus gather(bool withRows, QList<Row> *due, QList<Row> *fresh, Summary *summary);
    // Reads `columns` (the text column first) of every book in order: `entry` for each row,
    // keyed as the log keys it, `unreadable` for a book that could not be read.
    void forEachEntry(const QStringList &columns,
                      const std::function<void(const Book &, const DbStatus &)> &unreadable,
                      const std::function<void(const ReviewItemKey &, const Query &)> &entry);

    ReviewStore &m_store;
    Databases &m_databases;
    const FieldCodec *m_codec;
    QByteArray m_password;
    BookKind m_kind;
    QList<Book> m_books;
    int m_newPerDay = 20;
};
