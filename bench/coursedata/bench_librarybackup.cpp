#include "benchrecording.h"
#include "coursedata/database.h"
#include "coursedata/librarybackups.h"
#include "coursedata/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include <benchmark/benchmark.h>

// The copy of the learner's library taken on the first start of a day: from the call to a
// checked copy complete on disk. A library of the given number of words, each with two 10 KB
// recordings as the background speaker stores them.
//
// Against BM_SqlcipherCliCopyLibrary, the sqlcipher command line making the same encrypted
// copy of the same file and checking it (process start and key derivation included); run
// both with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.

namespace {

const QByteArray kPassword = QByteArrayLiteral("bench-password");

struct Library
{
    explicit Library(int words)
    {
        QDir().mkpath(dir.path() + QStringLiteral("/data"));
        Databases maker;
        maker.bind(QStringLiteral("user"), file(), kPassword, Databases::Open::CreateIfMissing);
        Schema::create(maker, QStringLiteral("user"), Schema::Store::User);
        maker.exec(QStringLiteral("user"), QStringLiteral("BEGIN"));
        for (int i = 0; i < words; ++i) {
            Query insert(maker, QStringLiteral("user"),
                         QStringLiteral("insert into TB_Word(DanCi, CiYi, Sound_Zv, Sound_Chi, Lesson, Unit) "
                                        "values(:w, :m, :sz, :sc, :l, :u)"));
            insert.bind(":w", QStringLiteral("parola%1").arg(i))
                .bind(":m", QStringLiteral("词%1").arg(i))
                .bind(":sz", benchRecording(i))
                .bind(":sc", benchRecording(i + 1))
                .bind(":l", QStringLiteral("第%1组").arg(i / 20 + 1))
                .bind(":u", QStringLiteral("我的单词"));
            insert.exec();
        }
        maker.exec(QStringLiteral("user"), QStringLiteral("COMMIT"));
    }

    QString file() const { return dir.path() + QStringLiteral("/data/u_Data.dat"); }
    QString copies() const { return dir.path() + QStringLiteral("/Backup/自动备份"); }

    QTemporaryDir dir;
};

Library &library(int words)
{
    static std::map<int, std::unique_ptr<Library>> made;
    std::unique_ptr<Library> &l = made[words];
    if (!l)
        l = std::make_unique<Library>(words);
    return *l;
}

} // namespace

static void BM_DailyLibraryCopy(benchmark::State &state)
{
    Library &l = library(int(state.range(0)));
    QString file;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(l.copies()).removeRecursively();
        state.ResumeTiming();
        LibraryBackups backups(l.file(), kPassword, l.copies());
        bool taken = false;
        ok = ok && backups.takeDailyIfDue(&taken).ok() && taken;
    }
    const QList<LibraryBackups::Copy> made = LibraryBackups(l.file(), kPassword, l.copies()).copies();
    if (!ok || made.size() != 1 || QFileInfo(made.first().file).size() < QFileInfo(l.file()).size() / 2)
        state.SkipWithError("no daily copy was made");
    state.counters["MB"] = double(QFileInfo(l.file()).size()) / 1e6;
}
BENCHMARK(BM_DailyLibraryCopy)
    ->ArgName("words")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What the sqlcipher command line prints for `script` run on `file`, its output trimmed.
static QByteArray sqlcipherCli(const QString &file, const QByteArray &script)
{
    QProcess cli;
    cli.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), file});
    cli.write(script);
    cli.closeWriteChannel();
    cli.waitForFinished(120000);
    return cli.readAllStandardOutput().trimmed();
}

// A later start of the day: no copy is due, so the library is read through and checked
// instead, on the start-up worker, while the welcome window shows.
static void BM_LaterStartCheck(benchmark::State &state)
{
    Library &l = library(int(state.range(0)));
    LibraryBackups(l.file(), kPassword, l.copies()).takeDailyIfDue();
    bool ok = true;
    for (auto _ : state)
        ok =
            ok &&
            LibraryBackups::takeDailyInBackground(LibraryBackups(l.file(), kPassword, l.copies())).get().ok();
    if (!ok)
        state.SkipWithError("the check failed");
}
BENCHMARK(BM_LaterStartCheck)
    ->ArgName("words")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reference for it: the sqlcipher command line running the same check on the same file.
static void BM_SqlcipherCliQuickCheck(benchmark::State &state)
{
    Library &l = library(int(state.range(0)));
    const QByteArray script = "PRAGMA key = '" + kPassword + "';\nPRAGMA quick_check;\n";
    QByteArray answer;
    for (auto _ : state)
        answer = sqlcipherCli(l.file(), script);
    if (!answer.endsWith("ok"))
        state.SkipWithError(QByteArray("sqlcipher answered: " + answer).constData());
}
BENCHMARK(BM_SqlcipherCliQuickCheck)
    ->ArgName("words")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reference: sqlcipher's command line exporting the library into a new file under the
// same key, then the same check the program makes of its copy.
static void BM_SqlcipherCliCopyLibrary(benchmark::State &state)
{
    Library &l = library(int(state.range(0)));
    const QString target = l.dir.path() + QStringLiteral("/cli-copy.dat");
    const QByteArray script = "PRAGMA key = '" + kPassword + "';\nATTACH DATABASE '" + target.toUtf8() +
                              "' AS copy KEY '" + kPassword +
                              "';\nSELECT sqlcipher_export('copy');\nPRAGMA copy.quick_check;\n";
    QByteArray answer;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        answer = sqlcipherCli(l.file(), script);
    }
    if (!answer.endsWith("ok"))
        state.SkipWithError(QByteArray("sqlcipher answered: " + answer).constData());
}
BENCHMARK(BM_SqlcipherCliCopyLibrary)
    ->ArgName("words")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
