/*
 * Builds a program folder for MP3-making tests. It holds five silent MP3s of 1 to 5 seconds in
 * MuteData, a Temp folder, and word and sentence course databases whose word rows carry encoded
 * Italian words with short tone clips. These are wired into program.context. soundSegments and
 * segmentKinds analyse decoded output: they split it into loud stretches and mark each as foreign
 * or Chinese by its zero-crossing rate.
 */
#include "mp3makerfixture.h"

#include "audio/audiofile.h"
#include "playbacktestsounds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace {

// Made once per test program: 1 + 2 + … + 5 seconds of encoding.
QString silenceFolder()
{
    // Both statics live until the program ends, so the clips are encoded once and every fixture
    // copies them.
    static QTemporaryDir dir;
    static const bool made = [] {
        for (int seconds = 1; seconds <= 5; ++seconds) {
            // All-zero samples: 44100 Hz, two channels, 44100 × seconds frames.
            const PcmBuffer silence = TestSounds::constant(44100, 2, 44100LL * seconds, 0);
            AudioFileWriter writer;
            writer.SetEncoder(44100, 128, 2);
            if (!writer.CreateOutput(dir.filePath(QStringLiteral("%1.MP3").arg(seconds)), AudioFileKind::Mp3))
                qFatal("cannot make the silent clips");
            writer.SetInputFormat(44100, 4);
            // The int16 samples are passed to the writer as raw bytes.
            writer.WriteBlock(QByteArray(reinterpret_cast<const char *>(silence.samples.data()),
                                         qsizetype(silence.samples.size() * sizeof(std::int16_t))));
            writer.Close();
        }
        return true;
    }();
    Q_UNUSED(made)
    return dir.path();
}

QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

QString Mp3MakerFixture::wordLesson()
{
    return t("实用单词1000个第1组");
}

QByteArray Mp3MakerFixture::foreignClip()
{
    // Built once and reused: a 22050 Hz mono tone at amplitude 8000, wrapped as WAV bytes.
    static const QByteArray clip = TestSounds::wav(TestSounds::tone(22050, 1, kForeignMs, kForeignHz, 8000));
    return clip;
}

QByteArray Mp3MakerFixture::chineseClip()
{
    static const QByteArray clip = TestSounds::wav(TestSounds::tone(22050, 1, kChineseMs, kChineseHz, 8000));
    return clip;
}

Mp3MakerFixture::Mp3MakerFixture(int words)
    : course(program.folder())
{
    QDir(program.folder()).mkpath(QStringLiteral("Temp"));
    QDir(program.folder()).mkpath(QStringLiteral("MuteData"));
    for (int seconds = 1; seconds <= 5; ++seconds)
        QFile::copy(silenceFolder() + QStringLiteral("/%1.MP3").arg(seconds),
                    program.file(QStringLiteral("MuteData/%1.MP3").arg(seconds)));

    course.create(DbName::WordData, Schema::Store::WordBook);
    course.create(DbName::SentenceData, Schema::Store::SentenceBook);
    const QString insert = QStringLiteral("insert into TB_Word(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, "
                                          "Sound_Chi, Lesson) values(:1, :2, :3, :4, :5, :6, :7)");
    const char *danCi[] = {"casa", "perché", "città", "libro", "bello", "andare", "qui", "ciao"};
    const char *ciYi[] = {"房子", "为什么", "城市", "书", "美丽的", "去", "这里", "你好"};
    // Rows cycle through the eight pairs, so word 9 is "perché" (9 % 8 = 1). All rows share one
    // lesson and the same two clips.
    for (int i = 0; i < words; ++i)
        course.insert(DbName::WordData, insert,
                      {codec.encode(Field::DanCi, t(danCi[i % 8])), QStringLiteral("/x/"),
                       QStringLiteral("n."), codec.encode(Field::CiYi, t(ciYi[i % 8])), foreignClip(),
                       chineseClip(), wordLesson()});
    // The context points at the fixture's own members, so it is valid only while the fixture
    // exists.
    program.context.databases = &course.databases;
    program.context.codec = &codec;
    program.context.soundPlay = &play;
}

std::vector<Segment> soundSegments(const PcmBuffer &pcm)
{
    std::vector<Segment> segments;
    // Windows are 10 ms long: 220 frames at 22050 Hz.
    const std::int64_t window = pcm.sampleRate / 100;
    bool inSound = false;
    Segment current;
    std::int64_t crossings = 0;
    std::int16_t previous = 0;
    const auto finish = [&](std::int64_t endFrame) {
        current.endMs = endFrame * 1000 / pcm.sampleRate;
        // A minimum length of 1 ms avoids dividing by zero for a segment that ends where it
        // starts.
        const double seconds = std::max<qint64>(1, current.lengthMs()) / 1000.0;
        // 440 Hz crosses zero 880 times a second, 1000 Hz 2000 times.
        current.foreign = crossings / seconds < 1400.0;
        segments.push_back(current);
    };
    for (std::int64_t start = 0; start < pcm.frames(); start += window) {
        const std::int64_t end = std::min(pcm.frames(), start + window);
        int peak = 0;
        std::int64_t windowCrossings = 0;
        for (std::int64_t f = start; f < end; ++f) {
            // Only the first channel of each frame is read. previous carries across windows, so a
            // sign change at a window edge is still counted.
            const std::int16_t s = pcm.samples[size_t(f * pcm.channels)];
            peak = std::max(peak, std::abs(int(s)));
            if ((s >= 0) != (previous >= 0))
                ++windowCrossings;
            previous = s;
        }
        // A segment starts at the first window peaking above 2000 and ends at the next quiet one,
        // so its times fall on 10 ms window boundaries.
        const bool loud = peak > 2000;
        if (loud && !inSound) {
            current = Segment{start * 1000 / pcm.sampleRate, 0, false};
            crossings = 0;
        }
        if (!loud && inSound)
            finish(start);
        if (loud)
            crossings += windowCrossings;
        inSound = loud;
    }
    // A segment still open at the end is closed at the last frame.
    if (inSound)
        finish(pcm.frames());
    return segments;
}

QString segmentKinds(const std::vector<Segment> &segments)
{
    // One letter per segment in order, e.g. "FC" for a foreign clip followed by a Chinese one.
    QString kinds;
    for (const Segment &s : segments)
        kinds += s.foreign ? u'F' : u'C';
    return kinds;
}
