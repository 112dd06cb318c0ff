/*
 * Measures turning a thirty-second WAV into MP3 through AudioFileReader, AudioFileWriter and
 * AppendAudioFile, from a 44100 Hz stereo and a 22050 Hz mono input, and runs the lame tool on the
 * stereo file for comparison. inputs() builds both WAV files once, in one temporary folder that
 * every benchmark also writes its output into. Each benchmark reports x_realtime, the seconds of
 * sound converted per second of wall time.
 */
#include "audio/audiofile.h"
#include "audio/audiofilecopy.h"
#include "audio/converter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <chrono>

// MP3 conversion as the exporters run it (decode, convert, encode with LAME through the
// copy loop), beside the lame command-line tool on the same input.

namespace {

constexpr int kSeconds = 30;

// Writes a 44-byte RIFF header (format 1, 16 bits per sample, little-endian fields) followed by
// the samples as stored.
QByteArray wavBytes(const PcmBuffer &pcm)
{
    // Two bytes per sample: 30 s of 44100 Hz stereo is 2646000 samples, so 5292000 bytes.
    const quint32 data = quint32(pcm.samples.size() * 2);
    QByteArray out("RIFF");
    char b[4];
    const auto u32 = [&](quint32 v) {
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&](quint16 v) {
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    // The RIFF size counts every byte after this field: the 36 remaining header bytes plus the
    // data.
    u32(36 + data);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(pcm.channels));
    u32(quint32(pcm.sampleRate));
    // Byte rate, e.g. 44100 * 2 * 2 = 176400 for stereo.
    u32(quint32(pcm.sampleRate * pcm.channels * 2));
    u16(quint16(pcm.channels * 2));
    u16(16);
    out.append("data");
    u32(data);
    out.append(reinterpret_cast<const char *>(pcm.samples.data()), qsizetype(data));
    return out;
}

// Thirty seconds of spoken Italian: espeak-ng's 22050 Hz mono as it comes, and taken to
// 44100 Hz stereo (the recorder's format).
struct Inputs
{
    QTemporaryDir dir;
    QString mono22;
    QString stereo44;
};

const Inputs &inputs()
{
    // Built on the first call; a set mono22 means the files already exist, so later calls return
    // at once.
    static Inputs in;
    if (!in.mono22.isEmpty())
        return in;
    const QString spoken = in.dir.filePath(QStringLiteral("spoken.wav"));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"),
                 {QStringLiteral("-v"), QStringLiteral("it"), QStringLiteral("-w"), spoken,
                  QStringLiteral("Buongiorno, oggi studiamo insieme le parole nuove della lezione. "
                                 "Ascolta, ripeti e poi registra la tua voce.")});
    espeak.waitForFinished(30000);
    QFile file(spoken);
    PcmBuffer one;
    one.sampleRate = 22050;
    one.channels = 1;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Skips a 44-byte header; the max with 0 keeps a file shorter than that from giving a
        // negative count.
        const auto *s = reinterpret_cast<const std::int16_t *>(bytes.constData() + 44);
        one.samples.assign(s, s + std::max<qsizetype>(0, (bytes.size() - 44) / 2));
    }
    // One second of silence when espeak-ng gave nothing, so the repeat loop below still ends.
    if (one.samples.empty())
        one.samples.assign(22050, 0);
    PcmBuffer mono;
    mono.sampleRate = 22050;
    mono.channels = 1;
    // Repeats the clip until it covers thirty seconds; the resize then cuts the last copy to
    // exactly 661500 frames.
    while (mono.frames() < kSeconds * 22050)
        mono.samples.insert(mono.samples.end(), one.samples.begin(), one.samples.end());
    mono.samples.resize(std::size_t(kSeconds) * 22050);
    const PcmBuffer stereo = PcmConverter::convert(mono, 44100, 2);
    in.mono22 = in.dir.filePath(QStringLiteral("mono22.wav"));
    in.stereo44 = in.dir.filePath(QStringLiteral("stereo44.wav"));
    for (const auto &[path, pcm] : {std::pair<QString, const PcmBuffer *>{in.mono22, &mono},
                                    std::pair<QString, const PcmBuffer *>{in.stereo44, &stereo}}) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(wavBytes(*pcm));
    }
    return in;
}

void convert(benchmark::State &state, const QString &source)
{
    const QString output = inputs().dir.filePath(QStringLiteral("out.mp3"));
    // Reader and writer are made inside the loop, so output creation and closing are timed along
    // with the conversion.
    for (auto _ : state) {
        AudioFileReader reader;
        AudioFileWriter writer;
        writer.SetEncoder(44100, 128, 2);
        writer.CreateOutput(output, AudioFileKind::Mp3);
        AppendAudioFile(reader, writer, source, AudioFileKind::Wav, {});
        writer.Close();
    }
    // kIsRate divides by the measured time; with UseRealTime that is wall time, so 30 s per
    // iteration in 0.3 s gives 100.
    state.counters["x_realtime"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

static void BM_ConvertToMp3(benchmark::State &state)
{
    convert(state, inputs().stereo44);
}
BENCHMARK(BM_ConvertToMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

// With resampling and up-mixing: espeak-ng's 22050 Hz mono into 44100 Hz stereo.
static void BM_ConvertToMp3FromMono22k(benchmark::State &state)
{
    convert(state, inputs().mono22);
}
BENCHMARK(BM_ConvertToMp3FromMono22k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lame command-line tool on the same 44100 Hz stereo input, same bit rate and its
// default quality (which the writer also uses); the process start is included.
static void BM_LameCommandLine(benchmark::State &state)
{
    const QString output = inputs().dir.filePath(QStringLiteral("cli.mp3"));
    for (auto _ : state) {
        QProcess lame;
        lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                            QStringLiteral("128"), inputs().stereo44, output});
        // A missing tool, a run over 60 s or a non-zero exit stops the loop with an error rather
        // than timing nothing.
        if (!lame.waitForFinished(60000) || lame.exitCode() != 0) {
            state.SkipWithError("lame did not run");
            break;
        }
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LameCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();
