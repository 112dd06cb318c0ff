// The recordings of a learner's library made in the background: N word entries without
// recordings in an enciphered user database, from wake() until the last entry's recordings
// are in the file, against the espeak-ng and lame command lines making the same two clips
// of every entry (same voices and speeds, WAV then MP3 at the course's rate and bit rate).
// The trials of the two alternate, so both see the same load on the machine. The entry count
// is ZV_BENCH_ENTRIES (300 unless set; 10000 for a whole library).

#include "benchmain.h"
#include "coursedata/catalogue.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "speech/mp3codec.h"
#include "speech/phrasetable.h"
#include "speech/speechservice.h"
#include "speech/synthesizer.h"
#include "userlib/librarystore.h"
#include "userlib/userrecordings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>

namespace {

int entryCount()
{
    const int n = qEnvironmentVariableIntValue("ZV_BENCH_ENTRIES");
    return n > 0 ? n : 300;
}

struct Texts
{
    QString text;
    QString meaning;
};

Texts entryTexts(int i)
{
    static const char *words[] = {
        "la casa",  "il libro",  "la città",           "perché",       "andare", "bello",
        "mangiare", "la scuola", "Dov'è la stazione?", "il treno (m.)"};
    static const char *meanings[] = {"房子",   "书", "城市", "为什么",         "去",
                                     "美丽的", "吃", "学校", "火车站在哪里？", "火车（名词）"};
    return {QString::fromUtf8(words[i % 10]) + u' ' + QString::number(i / 10),
            QString::fromUtf8(meanings[i % 10])};
}

// A fresh library of n entries without recordings.
struct Library
{
    explicit Library(int n)
    {
        databases.bind(DbName::UserData, dir.filePath(QStringLiteral("u_Data.dat")), "bench",
                       Databases::Open::CreateIfMissing);
        Schema::create(databases, DbName::UserData, Schema::Store::User);
        LibraryStore store(databases, codec, BookKind::Word);
        store.addUnit(QStringLiteral("U"));
        LibraryTransaction tx(databases);
        tx.begin();
        for (int i = 0; i < n; ++i) {
            const Texts t = entryTexts(i);
            store.insertEntry(QStringLiteral("U"), QStringLiteral("U第1组"),
                              {0, t.text, QString(), t.meaning});
        }
        tx.commit();
    }

    int recorded()
    {
        Query q(databases, DbName::UserData,
                QStringLiteral(
                    "select count(*) as n from TB_Word where length(Sound_Zv)>0 and length(Sound_Chi)>0"));
        return q.open().ok() && q.next() ? int(q.integer(QStringLiteral("n"))) : -1;
    }

    QTemporaryDir dir;
    Databases databases;
    FieldCodec codec;
};

void BM_BackgroundRecordings(benchmark::State &state)
{
    const int n = entryCount();
    PhraseTable phrases;
    double maxGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Library library(n);
        UserRecordings recordings(library.databases, library.codec, SpeechService::instance(),
                                  [&phrases](const QString &text, const QString &meaning) {
                                      return makeEntryRecordings(text, meaning, phrases);
                                  });
        state.ResumeTiming();
        QElapsedTimer wall;
        wall.start();
        // The interface's share: a 10 ms timer on this thread, as the window's own would
        // run; the longest gap between its ticks is how long the window could not answer.
        QTimer tick;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QObject::connect(&tick, &QTimer::timeout, [&] {
            maxGapMs = std::max(maxGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        tick.start(10);
        recordings.wake();
        while (recordings.isBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        tick.stop();
        if (library.recorded() != n)
            state.SkipWithError("not every entry got its recordings");
    }
    state.counters["entries"] = n;
    state.counters["s_per_10000"] =
        benchmark::Counter(n / 10000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["max_ui_gap_ms"] = maxGapMs;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The reference: per entry, the espeak-ng command line speaks each clip into a WAV file with
// the same voice and speed, and the lame command line encodes it as the course's clips are
// encoded (22050 Hz mono CBR 56 kbit/s). The Chinese is given as the program gives it.
void BM_EspeakAndLameCommandLines(benchmark::State &state)
{
    const int n = entryCount();
    PhraseTable phrases;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("clip.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("clip.mp3"));
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            const Texts t = entryTexts(i);
            for (const auto &[input, voice] :
                 {std::pair{italianSpeechInput(t.text), Synthesizer::kItalianVoice},
                  std::pair{phrases.speechInput(t.meaning), Synthesizer::kChineseVoice}}) {
                ok = ok &&
                     run(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voice, QStringLiteral("-s"),
                                                       QString::number(Synthesizer::wordsPerMinute(voice)),
                                                       QStringLiteral("-w"), wav, input}) &&
                     run(QStringLiteral("lame"),
                         {QStringLiteral("--quiet"), QStringLiteral("--resample"), QStringLiteral("22.05"),
                          QStringLiteral("-m"), QStringLiteral("m"), QStringLiteral("--cbr"),
                          QStringLiteral("-b"), QStringLiteral("56"), wav, mp3});
            }
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        if (!ok)
            state.SkipWithError("espeak-ng or lame failed");
    }
    state.counters["entries"] = n;
    state.counters["s_per_10000"] =
        benchmark::Counter(n / 10000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Three trials of each, alternating.
    for (int trial = 1; trial <= 3; ++trial) {
        benchmark::RegisterBenchmark(
            QStringLiteral("BM_BackgroundRecordings/trial:%1").arg(trial).toStdString().c_str(),
            BM_BackgroundRecordings)
            ->Unit(benchmark::kSecond)
            ->UseManualTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(
            QStringLiteral("BM_EspeakAndLameCommandLines/trial:%1").arg(trial).toStdString().c_str(),
            BM_EspeakAndLameCommandLines)
            ->Unit(benchmark::kSecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    return runBenchmarks(argc, argv);
}
