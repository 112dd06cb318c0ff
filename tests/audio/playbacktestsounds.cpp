/*
 * Test helpers. They make the spoken test files, read and write files, run command-line tools, and
 * build and measure PCM buffers and WAV bytes. The sound folder is a function-level static
 * temporary directory. It is filled on the first path call and reused by every later call in the
 * process. The other functions keep no state.
 */
#include "playbacktestsounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace TestSounds {

namespace {

const QString kWord = QStringLiteral("ciao");
const QString kSentence = QStringLiteral("Buongiorno, oggi studiamo insieme le parole nuove della lezione.");

QString makeFolder()
{
    // Being static, the folder lasts until the program exits; QTemporaryDir removes it when it is
    // destroyed.
    static std::unique_ptr<QTemporaryDir> dir;
    if (dir)
        return dir->path();
    dir = std::make_unique<QTemporaryDir>();
    const QString base = dir->path() + u'/';
    // EXPECT rather than ASSERT marks the test failed but still goes on. lame reads the WAV that
    // espeak-ng has just written, so the order of the two runs matters.
    const auto speak = [&](const QString &name, const QString &text) {
        EXPECT_TRUE(run(QStringLiteral("espeak-ng"),
                        {QStringLiteral("-v"), QStringLiteral("it"), QStringLiteral("-w"),
                         base + name + QStringLiteral(".wav"), text}))
            << "espeak-ng is needed for the audio tests";
        EXPECT_TRUE(run(QStringLiteral("lame"),
                        {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"),
                         base + name + QStringLiteral(".wav"), base + name + QStringLiteral(".mp3")}))
            << "lame is needed for the audio tests";
    };
    speak(QStringLiteral("word"), kWord);
    speak(QStringLiteral("sentence"), kSentence);
    // sox chooses each output format from the file extension, and both files are made from
    // sentence.wav.
    for (const char *suffix : {".ogg", ".flac"})
        EXPECT_TRUE(run(QStringLiteral("sox"), {base + QStringLiteral("sentence.wav"),
                                                base + QStringLiteral("sentence") + QLatin1String(suffix)}))
            << "sox is needed for the OGG and FLAC cases";
    return dir->path();
}

} // namespace

QString path(const QString &name)
{
    return makeFolder() + u'/' + name;
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

bool run(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err)
{
    QProcess process;
    process.start(program, args);
    // The tool gets 10 s to start and 60 s to finish; either timeout returns false without reading
    // output.
    if (!process.waitForStarted(10000))
        return false;
    // Closing stdin lets a tool that reads its input see end of file at once instead of waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    // A crash counts as failure even when the reported exit code is 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::int64_t wavFrames(const QString &path)
{
    const QByteArray bytes = read(path);
    // Walk the chunks: "fmt " gives the frame size, "data" the byte count.
    int frameBytes = 0;
    // Parsing starts at byte 12, after "RIFF", its size and "WAVE". Each chunk has a 4-byte id and
    // a 4-byte little-endian size.
    for (qsizetype pos = 12; pos + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
        if (id == "fmt ")
            frameBytes = qFromLittleEndian<quint16>(bytes.constData() + pos + 8 + 12);
        if (id == "data" && frameBytes > 0)
            return std::int64_t(std::min<qsizetype>(size, bytes.size() - pos - 8)) / frameBytes;
        // An odd-sized chunk is followed by one padding byte.
        pos += 8 + size + (size & 1);
    }
    // Returns −1 when no data chunk follows a fmt chunk.
    return -1;
}

PcmBuffer tone(int sampleRate, int channels, int ms, double hz, int amplitude)
{
    PcmBuffer pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = channels;
    // For example, 48000 Hz and 1200 ms give 57600 frames.
    const std::int64_t frames = std::int64_t(sampleRate) * ms / 1000;
    pcm.samples.resize(std::size_t(frames * channels));
    for (std::int64_t f = 0; f < frames; ++f) {
        const auto v =
            std::int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * double(f) / sampleRate)));
        for (int c = 0; c < channels; ++c)
            pcm.samples[std::size_t(f * channels + c)] = v;
    }
    return pcm;
}

PcmBuffer constant(int sampleRate, int channels, std::int64_t frames, std::int16_t value)
{
    PcmBuffer pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = channels;
    pcm.samples.assign(std::size_t(frames * channels), value);
    return pcm;
}

QByteArray wav(const PcmBuffer &pcm)
{
    const quint32 dataBytes = quint32(pcm.samples.size() * sizeof(std::int16_t));
    QByteArray out;
    const auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of fmt chunk, 8 of
    // data header, then the data.
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    // A 16-byte fmt body with format 1 means plain PCM.
    u32(16);
    u16(1);
    u16(quint16(pcm.channels));
    u32(quint32(pcm.sampleRate));
    // The byte rate is rate × channels × 2, then the block align of channels × 2, then 16 bits per
    // sample.
    u32(quint32(pcm.sampleRate * pcm.channels * 2));
    u16(quint16(pcm.channels * 2));
    u16(16);
    out.append("data");
    u32(dataBytes);
    out.append(reinterpret_cast<const char *>(pcm.samples.data()), qsizetype(dataBytes));
    return out;
}

double crossingsPerSecond(const PcmBuffer &pcm)
{
    if (pcm.frames() < 2)
        return 0;
    int crossings = 0;
    for (std::int64_t f = 1; f < pcm.frames(); ++f) {
        const int a = pcm.samples[std::size_t((f - 1) * pcm.channels)];
        const int b = pcm.samples[std::size_t(f * pcm.channels)];
        // Zero counts as non-negative, so both 0 → −1 and −1 → 0 are crossings. A 440 Hz sine
        // gives about 880 per second.
        if ((a < 0) != (b < 0))
            ++crossings;
    }
    // Dividing by the frame count turns the total into a per-second figure.
    return crossings * double(pcm.sampleRate) / double(pcm.frames());
}

int peak(const std::int16_t *samples, std::int64_t count)
{
    int result = 0;
    for (std::int64_t i = 0; i < count; ++i)
        result = std::max(result, std::abs(int(samples[i])));
    return result;
}

QStringList openFilesContaining(const QString &fragment)
{
    QStringList result;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System also lists entries whose targets are not regular files, such as sockets and
    // pipes.
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (target.contains(fragment, Qt::CaseInsensitive))
            result << target;
    }
    return result;
}

} // namespace TestSounds
