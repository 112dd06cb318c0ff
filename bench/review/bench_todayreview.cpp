#include "../coursedata/benchrecording.h"
#include "coursedata/database.h"
#include "coursedata/derivedkeys.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "review/reviewstore.h"
#include "review/todayreview.h"
#include "review/walltime.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// What the home page's "今日复习" button costs each time the page shows: the words and the
// sentences due today and the new words left, counted over the learner's books as the main
// window counts them. The books are made here: two course word books (1000 and 400 words), the
// learner's library and a sentence book of 300, every entry with two 10 KB recordings; the log
// holds 400 answers of ten days, sentences among them.

namespace {

const QByteArray kPassword = QByteArrayLiteral("bench-password");
const QString kUser = QStringLiteral("User_Data");

qint64 at(int day, int hour)
{
    return QDateTime(QDate(2026, 3, 2).addDays(day), QTime(hour, 0)).toSecsSinceEpoch();
}

QString word(int i)
{
    static const char *words[] = {"casa", "città", "perché", "lunedì", "bello", "L’ho", "scuola", "andare"};
    return QString::fromUtf8(words[i % 8]) + QString::number(i);
}

struct Learner
{
    Learner()
    {
        databases.bind(kUser, path(QStringLiteral("u_Data.dat")), kPassword,
                       Databases::Open::CreateIfMissing);
        Schema::create(databases, kUser, Schema::Store::User);
        addBook(QStringLiteral("c_JCCH.dat"), 1000, BookKind::Word);
        addBook(QStringLiteral("c_ZTCH.dat"), 400, BookKind::Word);
        words.append({QStringLiteral("u_Data.dat"), path(QStringLiteral("u_Data.dat"))});
        addBook(QStringLiteral("j_CYKY.dat"), 300, BookKind::Sentence);
        sentences.append({QStringLiteral("u_Data.dat"), path(QStringLiteral("u_Data.dat"))});

        for (int day = 0; day < 10; ++day) {
            wall.set(at(day, 20));
            for (int i = 0; i < 35; ++i) {
                const int n = day * 35 + i;
                const Fsrs::Grade grade = n % 5 == 0 ? Fsrs::Grade::Again : Fsrs::Grade::Good;
                store.record(ReviewItemKey::of(QStringLiteral("c_JCCH.dat"), word(n)), grade,
                             ReviewMode::WordByWord, 3000);
            }
            for (int i = 0; i < 5; ++i)
                store.record(ReviewItemKey::of(QStringLiteral("j_CYKY.dat"), sentence(day * 5 + i)),
                             Fsrs::Grade::Good, ReviewMode::SentenceInput, 9000);
        }
        wall.set(at(14, 9));
    }

    QString path(const QString &file) const { return dir.filePath(file); }

    static QString sentence(int i) { return QStringLiteral("Questa è la frase numero %1.").arg(i); }

    // A book of `count` words or sentences, each with its recordings, enciphered as the course
    // stores them.
    void addBook(const QString &file, int count, BookKind kind)
    {
        const bool isWords = kind == BookKind::Word;
        const QString name = QStringLiteral("Maker");
        databases.bind(name, path(file), kPassword, Databases::Open::CreateIfMissing);
        Schema::create(databases, name, isWords ? Schema::Store::WordBook : Schema::Store::SentenceBook);
        databases.exec(name, QStringLiteral("BEGIN"));
        Query insert(databases, name,
                     isWords
                         ? QStringLiteral("insert into TB_Word(DanCi, YinBiao, CiYi, Sound_Zv, Sound_Chi, "
                                          "Lesson, Unit, Book) values(:t, 'x', :m, :z, :c, 'L', 'U', 'B')")
                         : QStringLiteral("insert into TB_Sentence(JuZi, JuYi, Sound_Zv, Sound_Chi, Lesson) "
                                          "values(:t, :m, :z, :c, 'L')"));
        for (int i = 0; i < count; ++i) {
            insert.clearBindings();
            insert
                .bind(QStringLiteral(":t"),
                      isWords ? codec.encode(Field::DanCi, word(i)) : codec.encode(Field::JuZi, sentence(i)))
                .bind(QStringLiteral(":m"), isWords ? codec.encode(Field::CiYi, QStringLiteral("意思"))
                                                    : codec.encode(Field::JuYi, QStringLiteral("句意")))
                .bind(QStringLiteral(":z"), benchRecording(i))
                .bind(QStringLiteral(":c"), benchRecording(i + 1));
            insert.exec();
        }
        insert.close();
        databases.exec(name, QStringLiteral("COMMIT"));
        databases.disconnect(name);
        (isWords ? words : sentences).append({file, path(file)});
    }

    QTemporaryDir dir;
    Databases databases;
    FieldCodec codec;
    ManualWallTime wall{at(0, 9)};
    ReviewStore store{databases, wall, kUser};
    QList<TodayReview::Book> words;
    QList<TodayReview::Book> sentences;
};

Learner &learner()
{
    static Learner l;
    return l;
}

} // namespace

// Both counts, as the home page makes them. "first:1" is the page's first showing since the
// program started, when each book's key is derived from the password; "first:0" every later
// one. Against BM_SqlcipherCliSameReads; run both with --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true.
static void BM_HomePageCount(benchmark::State &state)
{
    const bool first = state.range(0) != 0;
    Learner &l = learner();
    TodayReview words(l.store, l.databases, &l.codec, kPassword, BookKind::Word);
    TodayReview sentences(l.store, l.databases, &l.codec, kPassword, BookKind::Sentence);
    words.setNewPerDay(20);
    TodayReview::Summary w;
    TodayReview::Summary s;
    for (auto _ : state) {
        if (first)
            DerivedKeys::forgetAll();
        words.setBooks(l.words);
        sentences.setBooks(l.sentences);
        w = words.count();
        s = sentences.count();
    }
    if (w.due == 0 || w.fresh != 20 || s.due == 0 || !w.unreadable.isEmpty())
        state.SkipWithError(
            qPrintable(QStringLiteral("the counts are wrong: %1 due, %2 new, %3 sentences; %4")
                           .arg(w.due)
                           .arg(w.fresh)
                           .arg(s.due)
                           .arg(w.unreadable.join(u' '))));
    state.counters["due"] = w.due;
    state.counters["sentences"] = s.due;
}
BENCHMARK(BM_HomePageCount)->ArgName("first")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the sqlcipher command line opening the same books with the same password
// and reading what the count reads (the log's items, each book's words or sentences) to
// /dev/null. It does not decipher the text fields, which are the program's own.
static void BM_SqlcipherCliSameReads(benchmark::State &state)
{
    Learner &l = learner();
    QByteArray script = "PRAGMA key = '" + kPassword + "';\n.output /dev/null\n" +
                        "select * from ReviewItem where Due <= strftime('%s', 'now');\n" +
                        "select * from ReviewItem;\n" +
                        "select Book, Item from ReviewLog group by Book, Item;\n";
    int n = 0;
    for (const auto *books : {&l.words, &l.sentences})
        for (const TodayReview::Book &book : *books) {
            const QByteArray as = "b" + QByteArray::number(n++);
            script += "attach '" + book.path.toUtf8() + "' as " + as + " key '" + kPassword + "';\n";
            if (books == &l.words)
                script += "select DanCi from " + as + ".TB_Word order by rowid;\n";
            else
                script += "select JuZi from " + as + ".TB_Sentence order by rowid;\n";
            script += "detach " + as + ";\n";
        }
    script += ".output stdout\nselect 'done';\n";
    QByteArray answer;
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral("sqlcipher"),
                  {QStringLiteral("-batch"), l.path(QStringLiteral("u_Data.dat"))});
        cli.write(script);
        cli.closeWriteChannel();
        cli.waitForFinished(60000);
        answer = cli.readAllStandardOutput().trimmed() + cli.readAllStandardError().trimmed();
    }
    if (answer != "done")
        state.SkipWithError(QByteArray("sqlcipher answered: " + answer).constData());
}
BENCHMARK(BM_SqlcipherCliSameReads)->Unit(benchmark::kMillisecond)->UseRealTime();
