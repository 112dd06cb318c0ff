#include "coursedata/catalogue.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "review/reviewstore.h"
#include "review/todayreview.h"
#include "review/walltime.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kPassword = QByteArrayLiteral("today-test");
const QString kUser = QStringLiteral("User_Data");

qint64 at(int day, int hour)
{
    return QDateTime(QDate(2026, 3, 2).addDays(day), QTime(hour, 0)).toSecsSinceEpoch();
}

// Two word books and a library; words are enciphered as the course stores them.
class TodayReviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        databases.bind(kUser, dir.filePath(QStringLiteral("u_Data.dat")), kPassword,
                       Databases::Open::CreateIfMissing);
        ASSERT_TRUE(Schema::create(databases, kUser, Schema::Store::User).ok());
        addBook(QStringLiteral("c_A.dat"), {"uno", "due", "tre", "quattro", "cinque", "sei"});
        addBook(QStringLiteral("c_B.dat"), {"casa", "cane", "gatto", "uno"});
    }

    void addBook(const QString &file, std::initializer_list<const char *> words)
    {
        const QString path = dir.filePath(file);
        const QString name = QStringLiteral("Book_") + file;
        databases.bind(name, path, kPassword, Databases::Open::CreateIfMissing);
        ASSERT_TRUE(Schema::create(databases, name, Schema::Store::WordBook).ok());
        Query insert(databases, name,
                     QStringLiteral("insert into TB_Word(DanCi, YinBiao, CiYi, Sound_Zv, Lesson, Unit, Book) "
                                    "values(:w, :y, :m, :s, 'L1', 'U1', 'Libro')"));
        for (const char *w : words) {
            const QString word = QString::fromLatin1(w);
            insert.clearBindings();
            insert.bind(QStringLiteral(":w"), codec.encode(Field::DanCi, word))
                .bind(QStringLiteral(":y"), word.toUpper())
                .bind(QStringLiteral(":m"), codec.encode(Field::CiYi, QStringLiteral("义") + word))
                .bind(QStringLiteral(":s"), QByteArray("mp3:") + w);
            ASSERT_TRUE(insert.exec().ok());
        }
        insert.close();
        databases.disconnect(name);
        books.append({file, path});
    }

    struct Row
    {
        QString word, book, lesson;
        QByteArray sound;
    };
    QList<Row> rowsOf(const QString &file)
    {
        databases.bind(QStringLiteral("Out"), file, kPassword);
        Query q(databases, QStringLiteral("Out"), QStringLiteral("select * from TB_Word order by rowid"));
        QList<Row> rows;
        EXPECT_TRUE(q.open().ok());
        while (q.next())
            rows.append({codec.decode(Field::DanCi, q.text(QStringLiteral("DanCi"))),
                         q.text(QStringLiteral("Book")), q.text(QStringLiteral("Lesson")),
                         q.blob(QStringLiteral("Sound_Zv"))});
        q.close();
        databases.disconnect(QStringLiteral("Out"));
        return rows;
    }

    static ReviewItemKey key(const char *book, const char *word)
    {
        return ReviewItemKey::of(QString::fromLatin1(book), QString::fromLatin1(word));
    }

    QTemporaryDir dir;
    Databases databases;
    FieldCodec codec;
    ManualWallTime wall{at(0, 9)};
    QList<TodayReview::Book> books;
};

// The due words of every book come first, earliest due first, then words never studied in
// course order up to what is left of today's limit; each row keeps its recordings and names
// its own book, and a word in two books is two items.
TEST_F(TodayReviewTest, DueWordsOfEveryBookThenNewOnesUpToTheDailyLimit)
{
    ReviewStore store(databases, wall, kUser);
    // Monday: four words studied, "tre" forgotten (due again the same day).
    for (const auto &[book, word, grade] :
         {std::tuple{"c_A.dat", "uno", Fsrs::Grade::Good}, std::tuple{"c_B.dat", "gatto", Fsrs::Grade::Good},
          std::tuple{"c_A.dat", "due", Fsrs::Grade::Easy}, std::tuple{"c_A.dat", "tre", Fsrs::Grade::Again}})
        ASSERT_TRUE(store.record(key(book, word), grade, ReviewMode::WordByWord, 3000).ok());
    // Four days later: "uno" and "gatto" (good: due after a day or two) and "tre" are due,
    // "due" (easy: 8 days) is not.
    wall.set(at(4, 9));
    TodayReview today(store, databases, &codec, kPassword);
    today.setBooks(books);
    today.setNewPerDay(3);

    DbStatus status;
    const TodayReview::Summary counted = today.count(&status);
    ASSERT_TRUE(status.ok()) << status.text().toStdString();
    EXPECT_EQ(counted.due, 3);
    EXPECT_EQ(counted.fresh, 3);

    const QString file = dir.filePath(CourseCatalogue::todayReviewFileName());
    TodayReview::Summary built;
    ASSERT_TRUE(today.build(file, &built).ok());
    EXPECT_EQ(built.due, counted.due);
    EXPECT_EQ(built.fresh, counted.fresh);

    QList<QString> dueOrder;
    for (const ReviewItem &item : store.dueItems(WallTime::endOfDay(wall.today())))
        dueOrder << item.key.book + u'/' + item.key.item;
    const QList<Row> rows = rowsOf(file);
    ASSERT_EQ(rows.size(), 6);
    QList<QString> got;
    for (const Row &row : rows) {
        got << row.book + u'/' + row.word;
        EXPECT_EQ(row.lesson, CourseCatalogue::todayReviewName());
        EXPECT_EQ(row.sound, QByteArray("mp3:") + row.word.toLatin1());
    }
    EXPECT_EQ(got.mid(0, 3), dueOrder);
    EXPECT_EQ(got.mid(3), (QList<QString>{QStringLiteral("c_A.dat/quattro"), QStringLiteral("c_A.dat/cinque"),
                                          QStringLiteral("c_A.dat/sei")}));

    // Three new words studied today use the day's limit up; tomorrow brings three more, and
    // "uno" of the second book is an item of its own.
    for (const char *w : {"quattro", "cinque", "sei"})
        ASSERT_TRUE(store.record(key("c_A.dat", w), Fsrs::Grade::Good, ReviewMode::Recall, 3000).ok());
    EXPECT_EQ(today.count().fresh, 0);
    wall.set(at(5, 9));
    ASSERT_TRUE(today.build(file).ok());
    QList<QString> fresh;
    for (const Row &row : rowsOf(file))
        if (store.card(ReviewItemKey::of(row.book, row.word)).state == Fsrs::State::New)
            fresh << row.book + u'/' + row.word;
    EXPECT_EQ(fresh, (QList<QString>{QStringLiteral("c_B.dat/casa"), QStringLiteral("c_B.dat/cane"),
                                     QStringLiteral("c_B.dat/uno")}));
}

// A due word whose book is gone cannot be asked and is left out; nothing due and no limit
// left gives an empty session, not a failure.
TEST_F(TodayReviewTest, MissingBooksAndAnEmptyDayGiveWhatCanBeAsked)
{
    ReviewStore store(databases, wall, kUser);
    ASSERT_TRUE(store.record(key("c_Gone.dat", "parola"), Fsrs::Grade::Again, ReviewMode::Recall, 3000).ok());
    ASSERT_TRUE(store.record(key("c_A.dat", "uno"), Fsrs::Grade::Again, ReviewMode::Recall, 3000).ok());
    TodayReview today(store, databases, &codec, kPassword);
    today.setBooks(books);
    today.setNewPerDay(0);
    const QString file = dir.filePath(CourseCatalogue::todayReviewFileName());
    TodayReview::Summary summary;
    ASSERT_TRUE(today.build(file, &summary).ok());
    EXPECT_EQ(summary.due, 1);
    EXPECT_EQ(summary.fresh, 0);
    ASSERT_EQ(rowsOf(file).size(), 1);

    wall.set(at(30, 9));
    ASSERT_TRUE(store.record(key("c_A.dat", "uno"), Fsrs::Grade::Easy, ReviewMode::Recall, 1000).ok());
    wall.set(at(30, 10));
    ASSERT_TRUE(today.build(file, &summary).ok());
    EXPECT_EQ(summary.due, 0);
    EXPECT_TRUE(rowsOf(file).isEmpty());
}

// A book that cannot be read (damaged, or made with another password) is named and left out;
// the words of the other books are still asked.
TEST_F(TodayReviewTest, AnUnreadableBookLeavesOutOnlyItsOwnWords)
{
    ReviewStore store(databases, wall, kUser);
    ASSERT_TRUE(store.record(key("c_A.dat", "uno"), Fsrs::Grade::Again, ReviewMode::Recall, 3000).ok());
    ASSERT_TRUE(store.record(key("c_B.dat", "casa"), Fsrs::Grade::Again, ReviewMode::Recall, 3000).ok());
    QFile damaged(dir.filePath(QStringLiteral("c_B.dat")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray("not a word book").repeated(300));
    damaged.close();

    TodayReview today(store, databases, &codec, kPassword);
    today.setBooks(books);
    today.setNewPerDay(4); // two of them went on this morning's "uno" and "casa"
    const QString file = dir.filePath(CourseCatalogue::todayReviewFileName());
    TodayReview::Summary summary;
    ASSERT_TRUE(today.build(file, &summary).ok());
    EXPECT_EQ(summary.due, 1);
    EXPECT_EQ(summary.fresh, 2);
    EXPECT_EQ(summary.unreadable, QStringList{QStringLiteral("c_B.dat")});
    QStringList words;
    for (const Row &row : rowsOf(file))
        words << row.word + u'@' + row.book;
    EXPECT_EQ(words, (QStringList{QStringLiteral("uno@c_A.dat"), QStringLiteral("due@c_A.dat"),
                                  QStringLiteral("tre@c_A.dat")}));
    EXPECT_EQ(today.count().unreadable, QStringList{QStringLiteral("c_B.dat")});
}

// The sentence session: the due sentences of the course's sentence books and of the learner's
// library, keyed to their own books, and nothing new; words and sentences never cross.
TEST_F(TodayReviewTest, ItemsInBooksAreEveryEntryKeyedByItsOwnBook)
{
    ReviewStore store(databases, wall, kUser);
    TodayReview today(store, databases, &codec, kPassword);
    today.setBooks(books);
    const QSet<ReviewItemKey> items = today.itemsInBooks();
    EXPECT_EQ(items.size(), 10);
    EXPECT_TRUE(items.contains(key("c_A.dat", "uno")));
    EXPECT_TRUE(items.contains(key("c_B.dat", "uno")));
    EXPECT_TRUE(items.contains(key("c_B.dat", "gatto")));
    EXPECT_FALSE(items.contains(key("c_A.dat", "gatto")));
}

TEST_F(TodayReviewTest, SentencesDueComeBackInASessionOfTheirOwn)
{
    const QString sentenceBook = dir.filePath(QStringLiteral("j_A.dat"));
    databases.bind(QStringLiteral("j"), sentenceBook, kPassword, Databases::Open::CreateIfMissing);
    ASSERT_TRUE(Schema::create(databases, QStringLiteral("j"), Schema::Store::SentenceBook).ok());
    for (const char *text : {"Ciao a tutti!", "Come stai?", "uno"}) {
        Query insert(databases, QStringLiteral("j"),
                     QStringLiteral("insert into TB_Sentence values(:z, :y, :s, null, 'S1')"));
        insert.bind(QStringLiteral(":z"), codec.encode(Field::JuZi, QString::fromUtf8(text)))
            .bind(QStringLiteral(":y"), codec.encode(Field::JuYi, QStringLiteral("句")))
            .bind(QStringLiteral(":s"), QByteArray("mp3:") + text);
        ASSERT_TRUE(insert.exec().ok());
    }
    databases.disconnect(QStringLiteral("j"));
    Query mine(databases, kUser,
               QStringLiteral("insert into TB_Sentence(JuZi, JuYi, Lesson, Unit, Book) "
                              "values(:z, '句', '我的课', '我的单元', '用户句子')"));
    mine.bind(QStringLiteral(":z"), codec.encode(Field::JuZi, QStringLiteral("Il mio gatto dorme.")));
    ASSERT_TRUE(mine.exec().ok());
    mine.close();

    ReviewStore store(databases, wall, kUser);
    for (const auto &[book, text, mode] :
         {std::tuple{"j_A.dat", "Ciao a tutti!", ReviewMode::SentenceInput},
          std::tuple{"u_Data.dat", "Il mio gatto dorme.", ReviewMode::SentenceInput},
          std::tuple{"j_A.dat", "uno", ReviewMode::WordByWord}, // a word met as a sentence: not asked
          std::tuple{"c_A.dat", "due", ReviewMode::Recall}})
        ASSERT_TRUE(store.record(key(book, text), Fsrs::Grade::Again, mode, 3000).ok());
    wall.set(at(0, 12));

    TodayReview sentences(store, databases, &codec, kPassword, BookKind::Sentence);
    sentences.setBooks({{QStringLiteral("j_A.dat"), sentenceBook},
                        {QStringLiteral("u_Data.dat"), dir.filePath(QStringLiteral("u_Data.dat"))}});
    sentences.setNewPerDay(20); // no new sentences, whatever the limit of new words
    const QString file = dir.filePath(CourseCatalogue::todayReviewFileName(BookKind::Sentence));
    TodayReview::Summary summary;
    ASSERT_TRUE(sentences.build(file, &summary).ok());
    EXPECT_EQ(summary.due, 2);
    EXPECT_EQ(summary.fresh, 0);
    EXPECT_EQ(sentences.count().due, 2);
    databases.bind(QStringLiteral("Out"), file, kPassword);
    Query q(databases, QStringLiteral("Out"),
            QStringLiteral("select JuZi, Lesson, Book, Sound_Zv from TB_Sentence order by rowid"));
    ASSERT_TRUE(q.open().ok());
    QStringList rows;
    while (q.next())
        rows << codec.decode(Field::JuZi, q.text(QStringLiteral("JuZi"))) + u'@' +
                    q.text(QStringLiteral("Book")) + u'@' + q.text(QStringLiteral("Lesson"));
    q.close();
    databases.disconnect(QStringLiteral("Out"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Ciao a tutti!@j_A.dat@今日复习"),
                                 QStringLiteral("Il mio gatto dorme.@u_Data.dat@今日复习")}));

    // The word session has "due", not the sentences.
    TodayReview words(store, databases, &codec, kPassword);
    words.setBooks(books);
    words.setNewPerDay(0);
    ASSERT_TRUE(words.build(dir.filePath(CourseCatalogue::todayReviewFileName()), &summary).ok());
    EXPECT_EQ(summary.due, 1);
    EXPECT_EQ(rowsOf(dir.filePath(CourseCatalogue::todayReviewFileName())).value(0).word,
              QStringLiteral("due"));
}

} // namespace
