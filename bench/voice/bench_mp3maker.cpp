// Seconds of MP3 written per second of wall time, for a whole lesson of 50 words spoken
// by espeak-ng (foreign and Chinese, 2-second gaps), beside the lame command-line tool
// encoding the same sound from raw PCM.

#include "audio/audiofile.h"
#include "audio/decoder.h"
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

Lesson &lesson()
{
    static Lesson made;
    return made;
}

QString lastOutput;

void BM_Mp3MakerWholeLesson(benchmark::State &state)
{
    Lesson &l = lesson();
    double outputSeconds = 0;
    for (auto _ : state) {
        Mp3Maker maker(l.program.context);
        maker.start();
        l.program.clock.advance(Mp3Maker::kLoadDelayMs);
        maker.startStopClicked();
        while (maker.isRunning())
            l.program.clock.advance(10);
        outputSeconds += maker.outputPosition() / 1000.0;
        lastOutput = maker.outputFile();
    }
    state.counters["mp3_s_per_wall_s"] = benchmark::Counter(outputSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mp3MakerWholeLesson)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The lame tool on the same sound: the maker's output decoded to raw PCM.
void BM_LameCommandLineSamePcm(benchmark::State &state)
{
    if (lastOutput.isEmpty()) {
        state.SkipWithError("run BM_Mp3MakerWholeLesson first");
        return;
    }
    const DecodedSound sound = AudioDecoder::decodeFile(lastOutput);
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("lesson.raw"));
    QFile file(raw);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char *>(sound.pcm.samples.data()),
               qint64(sound.pcm.samples.size() * 2));
    file.close();
    double outputSeconds = 0;
    for (auto _ : state) {
        QProcess lame;
        lame.start(QStringLiteral("lame"),
                   {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"),
                    QStringLiteral("44.1"), QStringLiteral("--bitwidth"), QStringLiteral("16"),
                    QStringLiteral("--signed"), QStringLiteral("--little-endian"), QStringLiteral("-m"),
                    QStringLiteral("j"), QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("--cbr"),
                    raw, dir.filePath(QStringLiteral("lesson.mp3"))});
        if (!lame.waitForFinished(600000) || lame.exitCode() != 0) {
            state.SkipWithError("lame failed");
            return;
        }
        outputSeconds += sound.pcm.durationMs() / 1000.0;
    }
    state.counters["mp3_s_per_wall_s"] = benchmark::Counter(outputSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LameCommandLineSamePcm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
