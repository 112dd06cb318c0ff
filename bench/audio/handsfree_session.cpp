// A hands-free session on the default device, and the check of its recording.
//
//   handsfree_session play SECONDS   plays tone clips of 1 s through the program's output,
//                                    on players 0 and 1 by turns, 300 ms apart, the way a
//                                    word screen's hands-free cycle does (Play, its end,
//                                    the interval timer, the next Play)
//   handsfree_session check FILE     finds dropouts in a recording of the sink's monitor
//                                    made meanwhile; exit status 1 when there are any
//
// The recording comes from parecord on the monitor, stopped with SIGINT:
//   timeout -s INT 66 parecord -d @DEFAULT_MONITOR@ --file-format=wav capture.wav &
//   handsfree_session play 60; wait; handsfree_session check capture.wav

#include "audio/decoder.h"
#include "audio/playback.h"
#include "capturegaps.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kClipMs = 1000;
constexpr int kIntervalMs = 300;

PcmBuffer toneClip()
{
    PcmBuffer pcm;
    pcm.sampleRate = 44100;
    pcm.channels = 2;
    for (int f = 0; f < 44100 * kClipMs / 1000; ++f) {
        // Starts at 45°, so the first sample already sounds.
        const auto v = std::int16_t(std::lrint(8000 * std::sin(M_PI / 4 + 2 * M_PI * 440.0 * f / 44100)));
        pcm.samples.push_back(v);
        pcm.samples.push_back(v);
    }
    return pcm;
}

int play(int seconds)
{
    PlaybackService service(Clock::system());
    service.start();
    if (!service.hasSoundDevice()) {
        std::fprintf(stderr, "no sound device\n");
        return 2;
    }
    const PcmBuffer clip = toneClip();
    service.LoadRecording(0, clip);
    service.LoadRecording(1, clip);
    Timer interval(Clock::system(), kIntervalMs);
    QElapsedTimer elapsed;
    int player = 0;
    int played = 0;
    QObject::connect(&service, &SoundPlay::SoundPlaybackDone, &interval, [&] { interval.start(); });
    QObject::connect(&interval, &Timer::timeout, &service, [&] {
        interval.stop();
        if (elapsed.elapsed() >= qint64(seconds) * 1000) {
            QCoreApplication::quit();
            return;
        }
        player = 1 - player;
        service.Play(player);
        ++played;
    });
    elapsed.start();
    service.Play(player);
    ++played;
    QCoreApplication::exec();
    std::printf("played %d clips of %d ms, %d ms apart, in %lld ms\n", played, kClipMs, kIntervalMs,
                static_cast<long long>(elapsed.elapsed()));
    return 0;
}

int check(const QString &file)
{
    const DecodedSound sound = AudioDecoder::decodeFile(file);
    if (!sound.ok()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 2;
    }
    const CaptureCheck result = CaptureCheck::run(sound.pcm, kClipMs);
    const double rate = sound.pcm.sampleRate;
    std::printf("%.1f s recorded, %zu sounding stretches\n", double(sound.pcm.frames()) / rate,
                result.stretches.size());
    for (const CaptureCheck::Gap &gap : result.gaps)
        std::printf("gap of %.2f ms at %.3f s\n", double(gap.frames) * 1000 / rate,
                    double(gap.startFrame) / rate);
    for (const CaptureCheck::Stretch &s : result.wrongLength)
        std::printf("clip of %.2f ms at %.3f s\n", double(s.frames) * 1000 / rate,
                    double(s.startFrame) / rate);
    std::printf(result.clean() ? "no gaps\n" : "GAPS FOUND\n");
    return result.clean() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"play")
        return play(args[2].toInt());
    if (args.size() == 3 && args[1] == u"check")
        return check(args[2]);
    std::fprintf(stderr, "usage: handsfree_session play SECONDS | check FILE\n");
    return 2;
}
