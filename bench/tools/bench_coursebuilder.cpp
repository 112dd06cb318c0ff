/*
 * Times the course builder and two ways of loading a large word lesson, using Google Benchmark run
 * through runBenchmarks. Every build case goes through buildCourse, which gives
 * CourseBuilder::build the course sources, a program folder, a clip cache, the count 2 and the
 * worker program. The warm-cache and unchanged-rebuild cases first make one untimed build so the
 * shared ZV_COURSE_CACHE, or the program folder, is already filled. The two load cases share one
 * BigLesson, an enciphered 1000-row word book written once into a temporary folder and later
 * opened with the same kPassword. One case times recordings made by worker processes against
 * espeak-ng and lame shell pipelines.
 */
#include "benchmain.h"
#include "clipstore.h"
#include "coursebuilder.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "coursesource.h"
#include "speech/mp3codec.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Rows written into the big lesson; both load cases must end with exactly this many rows and use
// it to scale items processed.
constexpr int kLessonWords = 1000;
// Stored in every row's Lesson column and bound to :dept1, so the lesson query returns all 1000
// rows.
const QString kLesson = QStringLiteral("大课");
// The same key is given when BigLesson writes the book and when the load cases open it.
const QByteArray kPassword = QByteArrayLiteral("bench-password");

// The cases read only the report's ok, clipsMade and written fields.
BuildReport buildCourse(const QString &program, const QString &cache)
{
    return CourseBuilder::build(
        {QStringLiteral(ZV_COURSE_SOURCES), program, cache, 2, QStringLiteral(ZVCOURSE_PROGRAM)}, {});
}

// Makes int(seconds × sample rate) samples of a fast sine (0.07 radians per sample) shaped by a
// slow one (0.0009, about 6981 samples per period). The peak of 9000 stays inside the qint16
// range.
QByteArray spokenLikeClip(double seconds)
{
    Pcm pcm;
    pcm.sampleRate = Mp3Format::kSampleRate;
    for (int i = 0; i < int(seconds * pcm.sampleRate); ++i)
        pcm.samples.append(qint16(9000 * std::sin(i * 0.07) * std::sin(i * 0.0009)));
    return encodeMp3(pcm);
}

// A word book with one lesson of 1000 words: the real course's words and meanings, repeated,
// enciphered as the builder stores them, with recordings the size of real clips.
struct BigLesson
{
    // Collects the words of every lesson of every unit of every word book, in source order.
    BigLesson()
    {
        QList<SourceError> errors;
        const Course course = CourseSource::read(QStringLiteral(ZV_COURSE_SOURCES), errors);
        QList<WordItem> words;
        for (const CourseBook &book : course.wordBooks)
            for (const CourseUnit &unit : book.units)
                for (const CourseLesson &lesson : unit.lessons)
                    words << lesson.words;
        // A single fallback word keeps the modulo below from dividing by zero.
        if (words.isEmpty())
            words << WordItem{QStringLiteral("casa (f.)"),
                              QStringLiteral("/ˈkaːza/"),
                              QStringLiteral("n."),
                              QStringLiteral("房子；家"),
                              {},
                              {},
                              {}};

        const FieldCodec codec;
        // Encoded once and bound unchanged to every row, so each row carries blobs of the same
        // size.
        const QByteArray italian = spokenLikeClip(0.8);
        const QByteArray chinese = spokenLikeClip(1.5);
        Databases maker;
        maker.bind(QStringLiteral("book"), file(), kPassword, Databases::Open::CreateIfMissing);
        Schema::create(maker, QStringLiteral("book"), Schema::Store::WordBook);
        // One transaction around all 1000 inserts.
        maker.exec(QStringLiteral("book"), QStringLiteral("BEGIN"));
        for (int i = 0; i < kLessonWords; ++i) {
            // Cycles through the source words: with 300 of them, row 300 reuses word 0.
            const WordItem &word = words[i % words.size()];
            Query insert(maker, QStringLiteral("book"),
                         QStringLiteral("insert into TB_Word values(:w, :y, :x, :m, :sz, :sc, :l, :u, :b)"));
            // Only the word and the meaning are enciphered, each with its own Field; both load
            // cases decode exactly these two columns.
            insert.bind(QStringLiteral(":w"), codec.encode(Field::DanCi, word.word))
                .bind(QStringLiteral(":y"), word.phonetic)
                .bind(QStringLiteral(":x"), word.partOfSpeech)
                .bind(QStringLiteral(":m"), codec.encode(Field::CiYi, word.meaning))
                .bind(QStringLiteral(":sz"), italian)
                .bind(QStringLiteral(":sc"), chinese)
                .bind(QStringLiteral(":l"), kLesson)
                .bind(QStringLiteral(":u"), QStringLiteral("单元"))
                .bind(QStringLiteral(":b"), QStringLiteral("基础词汇"));
            insert.exec();
        }
        maker.exec(QStringLiteral("book"), QStringLiteral("COMMIT"));
    }
    QString file() const { return dir.path() + QStringLiteral("/c_BIG.dat"); }

    // Holds the book file until BigLesson is destroyed, which for the static instance happens at
    // program exit.
    QTemporaryDir dir;
};

// A function-local static, so the book is written once, on the first load case's call, which comes
// before that case's timed loop.
BigLesson &bigLesson()
{
    static BigLesson lesson;
    return lesson;
}

} // namespace

// The whole course into an empty program folder, every recording taken from the clip cache
// of the normal build: databases, pictures, effect sounds. The cache is filled first, untimed.
static void BM_BuildCourseWarmCache(benchmark::State &state)
{
    const QString cache = QStringLiteral(ZV_COURSE_CACHE);
    {
        // The scoped folder is removed before timing starts; only the cache keeps what this build
        // made.
        QTemporaryDir fill;
        if (!buildCourse(fill.path(), cache).ok) {
            state.SkipWithError("the course does not build");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration builds into a new empty folder; making it is left out of the timing.
        QTemporaryDir program;
        state.ResumeTiming();
        const BuildReport report = buildCourse(program.path(), cache);
        // Any clip made means a recording was missing from the cache.
        if (!report.ok || report.clipsMade != 0)
            state.SkipWithError("not a warm build");
    }
}
BENCHMARK(BM_BuildCourseWarmCache)->Unit(benchmark::kSecond)->Iterations(2);

// The same with an empty cache: every recording synthesized and encoded, on two threads.
static void BM_BuildCourseColdCache(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        state.ResumeTiming();
        // Both folders sit inside a new temporary folder, so every iteration starts with an empty
        // cache.
        const BuildReport report =
            buildCourse(folder.path() + QStringLiteral("/bin"), folder.path() + QStringLiteral("/cache"));
        if (!report.ok)
            state.SkipWithError("the course does not build");
        // Overwritten on each iteration; with a single iteration it is that build's count.
        state.counters["recordings"] = report.clipsMade;
    }
}
BENCHMARK(BM_BuildCourseColdCache)->Unit(benchmark::kSecond)->Iterations(1);

// Recordings made the way the builder makes them (two worker processes, the library in each,
// encoded by LAME into MP3 files in an empty cache), against the same clips made by the
// command-line tools run one process each (espeak-ng --stdout | lame, the way recordings were
// made before), on two parallel shells. Medians of interleaved trials, milliseconds per clip.
static void BM_RecordingsWorkersAgainstCommandLine(benchmark::State &state)
{
    QStringList inputs;
    // Sixty inputs, each different through its number, so no clip can be found already made; both
    // paths are given the same text.
    for (int i = 0; i < 60; ++i)
        inputs << QStringLiteral("[[k'a:za]] numero %1, [[p'Osto]] e [[stats2:j'o:ne]]").arg(i);
    std::vector<double> workers;
    std::vector<double> commandLine;
    for (auto _ : state) {
        // A new folder per trial, so the workers' cache always starts empty.
        QTemporaryDir dir;
        QList<ClipSource> sources;
        for (const QString &input : inputs)
            sources << ClipSource::speech(input, QStringLiteral("it"));
        ClipStore store(dir.path() + QStringLiteral("/cache"));
        store.setWorkerProgram(QStringLiteral(ZVCOURSE_PROGRAM));
        QElapsedTimer clock;
        clock.start();
        QStringList errors;
        if (!store.prepareClips(sources, 2, {}, &errors)) {
            state.SkipWithError("the workers failed");
            return;
        }
        // Milliseconds per clip: 60 clips in 3 s gives 3e9 ns / 1e6 / 60 = 50.
        workers.push_back(double(clock.nsecsElapsed()) / 1e6 / inputs.size());

        clock.restart();
        QList<QProcess *> shells;
        // Shell 0 gets inputs 0, 2, …, 58 and shell 1 gets 1, 3, …, 59; both are started before
        // either is waited on, so they run together.
        for (int half = 0; half < 2; ++half) {
            QString script;
            for (int i = half; i < inputs.size(); i += 2)
                script += QStringLiteral("espeak-ng -v it -s 140 --stdout \"%1\" | lame --quiet -b 56 -m m - "
                                         "%2/cli%3.mp3\n")
                              .arg(inputs[i], dir.path())
                              .arg(i);
            auto *shell = new QProcess;
            shell->start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
            shells << shell;
        }
        for (QProcess *shell : shells) {
            // Waits up to 600000 ms, ten minutes, per shell.
            shell->waitForFinished(600000);
            delete shell;
        }
        commandLine.push_back(double(clock.nsecsElapsed()) / 1e6 / inputs.size());
        // The reported time is the workers' trial only: 50 ms per clip / 1e3 × 60 = 3 s. The
        // command-line figure appears only as a counter.
        state.SetIterationTime(workers.back() / 1e3 * inputs.size());
    }
    // Sorts a copy and takes the element at size / 2; with seven trials that is index 3.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["workers_ms_per_clip"] = median(workers);
    state.counters["cli_ms_per_clip"] = median(commandLine);
}
BENCHMARK(BM_RecordingsWorkersAgainstCommandLine)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

// Rebuilding with nothing changed: read and check the sources, compare the manifest.
static void BM_RebuildUnchanged(benchmark::State &state)
{
    QTemporaryDir program;
    // The untimed first build leaves the folder up to date, so each timed build should find
    // nothing to write.
    if (!buildCourse(program.path(), QStringLiteral(ZV_COURSE_CACHE)).ok) {
        state.SkipWithError("the course does not build");
        return;
    }
    for (auto _ : state) {
        if (!buildCourse(program.path(), QStringLiteral(ZV_COURSE_CACHE)).written.isEmpty())
            state.SkipWithError("an unchanged rebuild wrote files");
    }
}
BENCHMARK(BM_RebuildUnchanged)->Unit(benchmark::kMillisecond);

// A word screen's load of a 1000-word lesson: the lesson query on the enciphered book, the
// work table on "MEMORY" and every row appended with its word and meaning deciphered.
static void BM_LoadAndDecodeLesson1000(benchmark::State &state)
{
    const FieldCodec codec;
    Databases databases;
    // Opened without CreateIfMissing, using the key the book was written with.
    databases.bind(QStringLiteral("Word_Data"), bigLesson().file(), kPassword);
    databases.connect(QStringLiteral("Word_Data"));
    int rows = 0;
    for (auto _ : state) {
        // Runs the work-table script on the in-memory database at the start of every iteration.
        Query(databases, Databases::memoryName(), Schema::wordTempScript()).exec();
        Query source(databases, QStringLiteral("Word_Data"),
                     QStringLiteral("select *\nFrom TB_Word\nWhere Lesson=:dept1"));
        source.bind(QStringLiteral(":dept1"), kLesson);
        source.open();
        databases.exec(Databases::memoryName(), QStringLiteral("BEGIN"));
        // Reset each iteration, so the check after the loop counts only the last one.
        rows = 0;
        while (source.next()) {
            Query append(
                databases, Databases::memoryName(),
                QStringLiteral(
                    "insert into WordTemp(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, Sound_Chi, Lesson, "
                    "Unit, Book, GD_Flag) values(:w, :y, :x, :m, :sz, :sc, :l, :u, :b, '0')"));
            // Every column is copied except DanCi and CiYi, which are deciphered on the way;
            // GD_Flag is always the literal '0'.
            append
                .bind(QStringLiteral(":w"), codec.decode(Field::DanCi, source.text(QStringLiteral("DanCi"))))
                .bind(QStringLiteral(":y"), source.text(QStringLiteral("YinBiao")))
                .bind(QStringLiteral(":x"), source.text(QStringLiteral("CiXing")))
                .bind(QStringLiteral(":m"), codec.decode(Field::CiYi, source.text(QStringLiteral("CiYi"))))
                .bind(QStringLiteral(":sz"), source.blob(QStringLiteral("Sound_Zv")))
                .bind(QStringLiteral(":sc"), source.blob(QStringLiteral("Sound_Chi")))
                .bind(QStringLiteral(":l"), source.text(QStringLiteral("Lesson")))
                .bind(QStringLiteral(":u"), source.text(QStringLiteral("Unit")))
                .bind(QStringLiteral(":b"), source.text(QStringLiteral("Book")));
            // Adds one for each insert that succeeds.
            rows += append.exec().ok();
        }
        databases.exec(Databases::memoryName(), QStringLiteral("COMMIT"));
    }
    if (rows != kLessonWords)
        state.SkipWithError("lesson not loaded");
    // Reports words per second: iterations × 1000 items over the timed time.
    state.SetItemsProcessed(state.iterations() * kLessonWords);
}
BENCHMARK(BM_LoadAndDecodeLesson1000)->Unit(benchmark::kMillisecond);

// The other way to the same table: copy the book's table into "MEMORY" whole, then decipher
// the two text columns in place.
static void BM_CopyTableAndDecode1000(benchmark::State &state)
{
    const FieldCodec codec;
    Databases databases;
    databases.bind(QStringLiteral("Word_Data"), bigLesson().file(), kPassword);
    databases.connect(QStringLiteral("Word_Data"));
    int rows = 0;
    for (auto _ : state) {
        // Copies the whole table, already filtered to the lesson, into the in-memory database in
        // one call.
        databases.copyTable(QStringLiteral("Word_Data"), QStringLiteral("TB_Word"), Databases::memoryName(),
                            QStringLiteral("WordTemp"));
        RowSet stored;
        // Selects rowid as R so that each update can address its row.
        Query read(databases, Databases::memoryName(),
                   QStringLiteral("select rowid as R, DanCi, CiYi from WordTemp"));
        // If the read fails, stored stays empty, rows stays 0 and the case is skipped below.
        if (read.open().ok())
            read.readAll(stored);
        databases.exec(Databases::memoryName(), QStringLiteral("BEGIN"));
        rows = 0;
        // One update per row, all inside one transaction.
        for (int i = 0; i < stored.size(); ++i) {
            Query update(databases, Databases::memoryName(),
                         QStringLiteral("update WordTemp set DanCi=:w, CiYi=:m where rowid=:r"));
            update
                .bind(QStringLiteral(":w"),
                      codec.decode(Field::DanCi, stored.text(i, QStringLiteral("DanCi"))))
                .bind(QStringLiteral(":m"), codec.decode(Field::CiYi, stored.text(i, QStringLiteral("CiYi"))))
                .bind(QStringLiteral(":r"), stored.integer(i, QStringLiteral("R")));
            rows += update.exec().ok();
        }
        databases.exec(Databases::memoryName(), QStringLiteral("COMMIT"));
    }
    if (rows != kLessonWords)
        state.SkipWithError("lesson not decoded");
    state.SetItemsProcessed(state.iterations() * kLessonWords);
}
BENCHMARK(BM_CopyTableAndDecode1000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The builder renders the course's SVG pictures.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before runBenchmarks so that the builder runs under a GUI application object.
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
