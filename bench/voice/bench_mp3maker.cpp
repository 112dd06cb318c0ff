// The MP3 maker's whole run as the learner starts it, on the program's real clock: from
// "开 始" on a loaded lesson of 50 words spoken by espeak-ng (Italian and Chinese
// recordings as the course keeps them, MP3 at 22050 Hz mono; 2-second gaps) until the MP3
// and lyrics files are closed. Its figure, seconds of MP3 written per second of wall time,
// is compared with the lame command-line tool encoding the same sound (the maker's output
// decoded to raw PCM) into the same format, process start included. Run both interleaved:
//   bench_mp3maker --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// and compare the medians of mp3_s_per_wall_s.

#include "audio/audiofile.h"
#include "audio/decoder.h"
#include "base/appcontext.h"
#include "benchmain.h"
#include "coursedata/fieldcodec.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"
#include "testsupport.h"
#include "voice/mp3maker.h"
#include "voice/speechsynth.h"
#include "voicecourse.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWords = 50;

QByteArray mp3Of(const QString &wavPath)
{
    const DecodedSound sound = AudioDecoder::decodeFile(wavPath);
    const QString out = wavPath + QStringLiteral(".mp3");
    AudioFileWriter writer;
    writer.SetEncoder(sound.pcm.sampleRate, 64, 1);
    writer.CreateOutput(out, AudioFileKind::Mp3);
    writer.SetInputFormat(sound.pcm.sampleRate, 2 * sound.pcm.channels);
    writer.WriteBlock(QByteArray(reinterpret_cast<const char *>(sound.pcm.samples.data()),
                                 qsizetype(sound.pcm.samples.size() * 2)));
    writer.Close();
    QFile file(out);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeSilence(const QString &path, int seconds)
{
    AudioFileWriter writer;
    writer.SetEncoder(44100, 128, 2);
    writer.CreateOutput(path, AudioFileKind::Mp3);
    writer.SetInputFormat(44100, 4);
    writer.WriteBlock(QByteArray(44100 * 4 * seconds, '\0'));
    writer.Close();
}

// A program folder with the silent clips and one lesson of spoken words, made once.
struct Lesson
{
    Lesson()
        : course(program.folder())
    {
        QDir(program.folder()).mkpath(QStringLiteral("Temp"));
        QDir(program.folder()).mkpath(QStringLiteral("MuteData"));
        for (int s = 1; s <= 5; ++s)
            writeSilence(program.file(QStringLiteral("MuteData/%1.MP3").arg(s)), s);
        course.create(DbName::WordData, Schema::Store::WordBook);
        const QString insert = QStringLiteral("insert into TB_Word(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, "
                                              "Sound_Chi, Lesson) values(:1, :2, :3, :4, :5, :6, :7)");
        const char *words[] = {"casa", "libro", "città", "perché", "andare", "bello", "mangiare", "scuola"};
        const char *meanings[] = {"房子", "书", "城市", "为什么", "去", "美丽的", "吃", "学校"};
        for (int i = 0; i < kWords; ++i) {
            const QString word = QString::fromUtf8(words[i % 8]) + QString::number(i);
            const QString meaning = QString::fromUtf8(meanings[i % 8]);
            QString error;
            const QString it = program.file(QStringLiteral("Temp/it.wav"));
            const QString zh = program.file(QStringLiteral("Temp/zh.wav"));
            Speech::toWav(word, QStringLiteral("it"), 0, it, nullptr, &error);
            Speech::toWav(meaning, QStringLiteral("cmn-latn-pinyin"), 0, zh, nullptr, &error);
            course.insert(DbName::WordData, insert,
                          {codec.encode(Field::DanCi, word), QString(), QString(),
                           codec.encode(Field::CiYi, meaning), mp3Of(it), mp3Of(zh),
                           Mp3MakerFixtureLesson()});
        }
        program.context.databases = &course.databases;
        program.context.codec = &codec;
        program.settings.write(Keys::VoiceOut::RandomOrder, false);
        program.settings.write(Keys::VoiceOut::OutPath, program.folder() + QStringLiteral("out"));
    }

    static QString Mp3MakerFixtureLesson() { return QStringLiteral("实用单词1000个第1组"); }

    TestProgram program;
    VoiceCourse course;
    FieldCodec codec;
};

// Runs the maker on the system clock: loads the lesson, presses start and runs the event
// loop until the run has closed its files. Returns the wall seconds from the press.
double realRun(Lesson &l, qint64 *outputMs, QString *outputFile)
{
    AppContext context{l.program.settings,
                       Clock::system(),
                       l.program.messenger,
                       l.program.state,
                       &l.course.databases,
                       nullptr,
                       &l.codec};
    Mp3Maker maker(context);
    maker.start();
    QEventLoop loop;
    QObject::connect(&maker, &Mp3Maker::runChanged, &loop, [&] {
        if (!maker.isRunning())
            loop.quit();
    });
    while (maker.itemCount() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QElapsedTimer wall;
    wall.start();
    maker.startStopClicked();
    if (maker.isRunning())
        loop.exec();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    *outputMs = maker.outputPosition();
    *outputFile = maker.outputFile();
    return seconds;
}

// The lesson and, from one run of the maker, its output as raw PCM for lame.
struct Prepared
{
    Prepared()
    {
        Lesson &l = lesson;
        qint64 ms = 0;
        QString output;
        realRun(l, &ms, &output);
        const DecodedSound sound = AudioDecoder::decodeFile(output);
        raw = dir.filePath(QStringLiteral("lesson.raw"));
        QFile file(raw);
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char *>(sound.pcm.samples.data()),
                   qint64(sound.pcm.samples.size() * 2));
        seconds = double(sound.pcm.durationMs()) / 1000.0;
        ok = sound.ok() && sound.pcm.sampleRate == 44100 && sound.pcm.channels == 2;
    }

    Lesson lesson;
    QTemporaryDir dir;
    QString raw;
    double seconds = 0;
    bool ok = false;
};

Prepared &prepared()
{
    static Prepared made;
    return made;
}

void BM_Mp3MakerWholeRunRealClock(benchmark::State &state)
{
    Prepared &p = prepared();
    double outputSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        qint64 ms = 0;
        QString output;
        const double wall = realRun(p.lesson, &ms, &output);
        state.SetIterationTime(wall);
        wallSeconds += wall;
        outputSeconds += double(ms) / 1000.0;
    }
    state.counters["mp3_s_per_wall_s"] = outputSeconds / wallSeconds;
    state.counters["audio_s"] = benchmark::Counter(outputSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Mp3MakerWholeRunRealClock)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The reference: the lame command line on the same sound, 44100 Hz stereo at 128 kbit/s
// constant bit rate, joint stereo, as the maker writes it; from its start to its exit.
void BM_LameCommandLineSamePcm(benchmark::State &state)
{
    Prepared &p = prepared();
    if (!p.ok) {
        state.SkipWithError("the maker's output could not be decoded");
        return;
    }
    double outputSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        QProcess lame;
        lame.start(QStringLiteral("lame"),
                   {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"),
                    QStringLiteral("44.1"), QStringLiteral("--bitwidth"), QStringLiteral("16"),
                    QStringLiteral("--signed"), QStringLiteral("--little-endian"), QStringLiteral("-m"),
                    QStringLiteral("j"), QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("--cbr"),
                    p.raw, p.dir.filePath(QStringLiteral("lesson.mp3"))});
        if (!lame.waitForFinished(600000) || lame.exitCode() != 0) {
            state.SkipWithError("lame failed");
            return;
        }
        wallSeconds += double(wall.nsecsElapsed()) / 1e9;
        outputSeconds += p.seconds;
    }
    state.counters["mp3_s_per_wall_s"] = outputSeconds / wallSeconds;
    state.counters["audio_s"] = benchmark::Counter(outputSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LameCommandLineSamePcm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    prepared();
    return runBenchmarks(argc, argv);
}
