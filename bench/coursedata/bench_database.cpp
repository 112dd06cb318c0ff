#include "benchrecording.h"
#include "coursedata/database.h"
#include "coursedata/derivedkeys.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "study/lessonworkingset.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Loading a lesson of a word book as a word screen does, and what a module switch and a
// test mode's leaving cost, on an encrypted book made here.

namespace {

const QByteArray kPassword = QByteArrayLiteral("bench-password");

QString lessonName(int rows)
{
    return QStringLiteral("实用单词%1个第1组").arg(rows);
}

QString word(int i)
{
    static const char *words[] = {"casa", "città", "perché", "lunedì", "bello", "L’ho", "scuola", "andare"};
    return QString::fromUtf8(words[i % 8]) + QString::number(i);
}

QString meaning(int i)
{
    static const char *meanings[] = {"房子", "城市", "为什么", "星期一", "美丽的", "我有它", "学校", "去"};
    return QString::fromUtf8(meanings[i % 8]) + QString::number(i);
}

// A word book with a lesson of 20 words and one of 1000, each word with its text fields
// enciphered as the course stores them and two 10 KB recordings, and a third lesson of
// 1000 words that the query has to skip.
struct Book
{
    Book()
    {
        Databases maker;
        maker.bind(QStringLiteral("book"), file(), kPassword, Databases::Open::CreateIfMissing);
        Schema::create(maker, QStringLiteral("book"), Schema::Store::WordBook);
        maker.exec(QStringLiteral("book"), QStringLiteral("BEGIN"));
        const std::pair<QString, int> lessons[] = {
            {lessonName(20), 20}, {lessonName(1000), 1000}, {QStringLiteral("其他"), 1000}};
        for (const auto &[lesson, rows] : lessons) {
            for (int i = 0; i < rows; ++i) {
                Query insert(
                    maker, QStringLiteral("book"),
                    QStringLiteral("insert into TB_Word values(:w, :y, :x, :m, :sz, :sc, :l, :u, :b)"));
                insert.bind(":w", codec.encode(Field::DanCi, word(i)))
                    .bind(":y", "[paˈrɔla]")
                    .bind(":x", "n.")
                    .bind(":m", codec.encode(Field::CiYi, meaning(i)))
                    .bind(":sz", benchRecording(i))
                    .bind(":sc", benchRecording(i + 1))
                    .bind(":l", lesson)
                    .bind(":u", "实用单词1000个")
                    .bind(":b", "基础词汇");
                insert.exec();
            }
        }
        maker.exec(QStringLiteral("book"), QStringLiteral("COMMIT"));
    }

    QString file() const { return dir.path() + QStringLiteral("/data/JCCH.dat"); }
    QString store() const { return dir.path() + QStringLiteral("/data/TempDB.dat"); }

    QTemporaryDir dir;
    FieldCodec codec;
};

Book &book()
{
    static Book b;
    return b;
}

} // namespace

// A word screen's lesson load on a fresh connection: a new set of bindings, so the first
// query opens the encrypted book; then LessonWorkingSet::load: the lesson query, the work
// table on "MEMORY", every word appended with its recordings, and "DanCi" and "CiYi"
// deciphered. "first:1" is the book's first open since the program started, which derives
// its key from the password; "first:0" every later one (a module switch, a lesson chosen
// again). The last load's texts are checked against what was enciphered. Against
// BM_SqlcipherCliSelectLesson, the same query by the sqlcipher command line on the same
// file (process start and key derivation included); run both with
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
static void BM_LoadLessonFreshConnection(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const bool first = state.range(1) != 0;
    Book &b = book();
    int loaded = 0;
    QString lastWord;
    QString lastMeaning;
    for (auto _ : state) {
        if (first)
            DerivedKeys::forgetAll();
        Databases databases;
        databases.bind(QStringLiteral("Word_Data"), b.file(), kPassword);
        LessonWorkingSet set(databases, &b.codec, QStringLiteral("WordTemp"), Schema::wordTempScript());
        set.load(QStringLiteral("Word_Data"), lessonName(rows), false, 0);
        loaded = set.rowCount();
        if (loaded > 0) {
            lastWord = set.at(loaded - 1).danCi.value_or(QString());
            lastMeaning = set.at(loaded - 1).ciYi.value_or(QString());
        }
    }
    if (loaded != rows || lastWord != word(rows - 1) || lastMeaning != meaning(rows - 1))
        state.SkipWithError("the lesson was not loaded and deciphered");
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_LoadLessonFreshConnection)
    ->ArgNames({"rows", "first"})
    ->ArgsProduct({{20, 1000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reference: sqlcipher's command line opening the same book with the same key and
// reading the same lesson (every column, recordings included) to /dev/null. It deciphers
// the pages as the program does but not the text fields, which are the program's own.
static void BM_SqlcipherCliSelectLesson(benchmark::State &state)
{
    const int rows = int(state.range(0));
    Book &b = book();
    const QByteArray script =
        "PRAGMA key = '" + kPassword + "';\n.output /dev/null\nselect * From TB_Word Where Lesson='" +
        lessonName(rows).toUtf8() + "';\n.output stdout\nselect count(*) From TB_Word Where Lesson='" +
        lessonName(rows).toUtf8() + "';\n";
    QByteArray answer;
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), b.file()});
        cli.write(script);
        cli.closeWriteChannel();
        cli.waitForFinished(60000);
        answer = cli.readAllStandardOutput().trimmed();
    }
    if (answer != QByteArray::number(rows))
        state.SkipWithError(QByteArray("sqlcipher answered: " + answer).constData());
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SqlcipherCliSelectLesson)
    ->ArgName("rows")
    ->Arg(20)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The cost of the first query after a module switch: opening the file and keying it, from
// the password at the book's first open since the start ("first:1"), from the key learnt
// then at every later one ("first:0").
static void BM_ConnectEncryptedBook(benchmark::State &state)
{
    const bool first = state.range(0) != 0;
    Databases databases;
    databases.bind(QStringLiteral("Word_Data"), book().file(), kPassword);
    DbStatus status;
    for (auto _ : state) {
        if (first)
            DerivedKeys::forgetAll();
        status = databases.connect(QStringLiteral("Word_Data"));
        databases.disconnect(QStringLiteral("Word_Data"));
    }
    if (!status.ok())
        state.SkipWithError(qPrintable(status.text()));
}
BENCHMARK(BM_ConnectEncryptedBook)->ArgName("first")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The reference: the sqlcipher command line opening the same book with the password and reading
// its first page, as a connect does (process start included). Run with BM_ConnectEncryptedBook,
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
static void BM_SqlcipherCliConnect(benchmark::State &state)
{
    const QByteArray script = "PRAGMA key = '" + kPassword + "';\nselect count(*) > 0 from sqlite_master;\n";
    QByteArray answer;
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), book().file()});
        cli.write(script);
        cli.closeWriteChannel();
        cli.waitForFinished(60000);
        answer = cli.readAllStandardOutput().trimmed();
    }
    if (answer != "1")
        state.SkipWithError(QByteArray("sqlcipher answered: " + answer).constData());
}
BENCHMARK(BM_SqlcipherCliConnect)->Unit(benchmark::kMillisecond)->UseRealTime();

// Leaving a word screen in a test mode with a lesson of 1000 words: the working set to the
// unfinished-word store, and back when the learner resumes.
static void BM_SaveAndRestoreWorkingSet(benchmark::State &state)
{
    Databases databases;
    databases.bind(QStringLiteral("Word_Data"), book().file(), kPassword);
    databases.bind(QStringLiteral("UnFinishedDB"), book().store(), {}, Databases::Open::CreateIfMissing);
    LessonWorkingSet set(databases, &book().codec, QStringLiteral("WordTemp"), Schema::wordTempScript());
    set.load(QStringLiteral("Word_Data"), lessonName(1000), false, 0);
    for (auto _ : state) {
        databases.copyTable(Databases::memoryName(), QStringLiteral("WordTemp"),
                            QStringLiteral("UnFinishedDB"), QStringLiteral("UnFinishedWord1"));
        databases.copyTable(QStringLiteral("UnFinishedDB"), QStringLiteral("UnFinishedWord1"),
                            Databases::memoryName(), QStringLiteral("WordTemp"));
    }
    Query count(databases, Databases::memoryName(), QStringLiteral("select count(*) n from WordTemp"));
    if (!count.open().ok() || !count.next() || count.integer(QStringLiteral("n")) != 1000)
        state.SkipWithError("working set lost");
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SaveAndRestoreWorkingSet)->Unit(benchmark::kMillisecond);
