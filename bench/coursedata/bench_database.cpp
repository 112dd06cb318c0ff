#include "coursedata/database.h"
#include "coursedata/schema.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWords = 1000;
constexpr int kRecordingBytes = 10 * 1024;

const QByteArray kPassword = QByteArrayLiteral("bench-password");
const QString kLesson = QStringLiteral("实用单词1000个第1组");

QByteArray recording(int seed)
{
    QByteArray bytes(kRecordingBytes, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + seed * 7) & 0xff);
    return bytes;
}

// A word book with one lesson of kWords words, each with two recordings, and a second
// lesson of the same size that the query has to skip.
struct Book
{
    Book()
    {
        Databases maker;
        maker.bind(QStringLiteral("book"), file(), kPassword, Databases::Open::CreateIfMissing);
        Schema::create(maker, QStringLiteral("book"), Schema::Store::WordBook);
        maker.exec(QStringLiteral("book"), QStringLiteral("BEGIN"));
        for (int lesson = 0; lesson < 2; ++lesson) {
            for (int i = 0; i < kWords; ++i) {
                Query insert(
                    maker, QStringLiteral("book"),
                    QStringLiteral("insert into TB_Word values(:w, :y, :x, :m, :sz, :sc, :l, :u, :b)"));
                insert.bind(":w", QStringLiteral("%1").arg(i * 977, 16, 16, QChar(u'0')))
                    .bind(":y", "[paˈrɔla]")
                    .bind(":x", "n.")
                    .bind(":m", QStringLiteral("%1").arg(i * 131, 16, 16, QChar(u'0')))
                    .bind(":sz", recording(i))
                    .bind(":sc", recording(i + 1))
                    .bind(":l", lesson == 0 ? kLesson : QStringLiteral("其他"))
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
};

Book &book()
{
    static Book b;
    return b;
}

// What a word screen's load does: the lesson query on the book, the work table script on
// "MEMORY", and one row appended per word (the text fields would be deciphered on the way).
void loadLesson(Databases &databases)
{
    Query source(databases, QStringLiteral("Word_Data"),
                 QStringLiteral("select *\nFrom TB_Word\nWhere Lesson=:dept1"));
    source.bind(QStringLiteral(":dept1"), kLesson);
    Query(databases, Databases::memoryName(), Schema::wordTempScript()).exec();
    source.open();
    Query append(databases, Databases::memoryName(),
                 QStringLiteral(
                     "insert into WordTemp(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, Sound_Chi, Lesson, Unit, "
                     "Book, GD_Flag) values(:w, :y, :x, :m, :sz, :sc, :l, :u, :b, '0')"));
    while (source.next()) {
        append.bind(":w", source.text(QStringLiteral("DanCi")))
            .bind(":y", source.text(QStringLiteral("YinBiao")))
            .bind(":x", source.text(QStringLiteral("CiXing")))
            .bind(":m", source.text(QStringLiteral("CiYi")))
            .bind(":sz", source.blob(QStringLiteral("Sound_Zv")))
            .bind(":sc", source.blob(QStringLiteral("Sound_Chi")))
            .bind(":l", source.text(QStringLiteral("Lesson")))
            .bind(":u", source.text(QStringLiteral("Unit")))
            .bind(":b", source.text(QStringLiteral("Book")));
        append.exec();
    }
}

int memoryRows(Databases &databases)
{
    Query count(databases, Databases::memoryName(), QStringLiteral("select count(*) n from WordTemp"));
    return count.open().ok() && count.next() ? int(count.integer(QStringLiteral("n"))) : -1;
}

} // namespace

// A lesson of 1000 words with 10 KB recordings from the encrypted book into "MEMORY", on a
// connection that is already open (the module switch reconnects once, see below).
static void BM_LoadLessonIntoMemory(benchmark::State &state)
{
    Databases databases;
    databases.bind(QStringLiteral("Word_Data"), book().file(), kPassword);
    databases.connect(QStringLiteral("Word_Data"));
    for (auto _ : state)
        loadLesson(databases);
    if (memoryRows(databases) != kWords)
        state.SkipWithError("lesson not loaded");
    state.SetItemsProcessed(state.iterations() * kWords);
    state.SetBytesProcessed(state.iterations() * kWords * 2 * kRecordingBytes);
}
BENCHMARK(BM_LoadLessonIntoMemory)->Unit(benchmark::kMillisecond);

// The cost of the first query after a module switch: opening the file and deriving the key.
static void BM_ConnectEncryptedBook(benchmark::State &state)
{
    Databases databases;
    databases.bind(QStringLiteral("Word_Data"), book().file(), kPassword);
    for (auto _ : state) {
        databases.connect(QStringLiteral("Word_Data"));
        databases.disconnect(QStringLiteral("Word_Data"));
    }
}
BENCHMARK(BM_ConnectEncryptedBook)->Unit(benchmark::kMillisecond);

// Leaving a word screen in a test mode: the working set to the unfinished-word store, and
// back when the learner resumes.
static void BM_SaveAndRestoreWorkingSet(benchmark::State &state)
{
    Databases databases;
    databases.bind(QStringLiteral("Word_Data"), book().file(), kPassword);
    databases.bind(QStringLiteral("UnFinishedDB"), book().store(), {}, Databases::Open::CreateIfMissing);
    loadLesson(databases);
    for (auto _ : state) {
        databases.copyTable(Databases::memoryName(), QStringLiteral("WordTemp"),
                            QStringLiteral("UnFinishedDB"), QStringLiteral("UnFinishedWord1"));
        databases.copyTable(QStringLiteral("UnFinishedDB"), QStringLiteral("UnFinishedWord1"),
                            Databases::memoryName(), QStringLiteral("WordTemp"));
    }
    if (memoryRows(databases) != kWords)
        state.SkipWithError("working set lost");
    state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_SaveAndRestoreWorkingSet)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
