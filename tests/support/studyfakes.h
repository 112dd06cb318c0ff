#pragma once

#include "audio/playback.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "testsupport.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// A player stand-in that keeps the service's promise on end notifications: every Play
// that starts a sound is answered by one SoundPlaybackDone, when the test ends the sound
// (finish) or when a Stop, Close, load or Play cuts it short (delivered by
// deliverPending(), as the event loop would). It records what each Play played, read
// back from the hand-over file or the memory block.
class TimedSoundPlay final : public SoundPlay
{
public:
    struct Played
    {
        int player;
        QByteArray sound;
        int volume;
        double tempo;
        qint64 at;
    };

    explicit TimedSoundPlay(const Clock &clock)
        : m_clock(clock)
    {
    }

    bool LoadFile(int player, const QString &path) override;
    bool LoadMemory(int player, QByteArray bytes) override;
    bool LoadRecording(int, const PcmBuffer &) override { return false; }
    void Play(int player) override;
    void Stop(int player) override { cut(player); }
    void Close(int player) override
    {
        cut(player);
        loaded[std::size_t(player)].clear();
    }
    int GetState(int player) const override { return playing[std::size_t(player)] ? Playing : Idle; }
    void SetVolume(int player, int v) override { volume[std::size_t(player)] = v; }
    void SetTempo(int player, double t) override { tempo[std::size_t(player)] = t; }
    void PrepareWaveAnalysis(int, int) override {}
    quint64 AnalyseWave(int, int, int) override { return 0; }
    void CancelWaveAnalysis(int) override {}
    WavePicture RenderWave(int, int, int) const override { return {}; }
    void SetWaveColours(int, QRgb, QRgb) override {}
    bool hasSoundDevice() const override { return true; }

    // The sound of `player` reached its end.
    void finish(int player);
    void deliverPending();

    // What played on `player`, in order.
    QList<QByteArray> soundsOn(int player) const;

    std::array<QByteArray, kPlayers> loaded;
    std::array<QString, kPlayers> loadedFile;
    std::array<bool, kPlayers> playing{};
    std::array<qint64, kPlayers> startedAt{};
    std::array<int, kPlayers> volume{100, 100, 100, 100};
    std::array<double, kPlayers> tempo{};
    QList<Played> played;

private:
    void cut(int player);

    const Clock &m_clock;
    std::vector<int> m_pending;
};

// One word of a test lesson; null text where the book has NULL.
struct TestWord
{
    std::optional<QString> danCi;
    QString yinBiao;
    QString ciXing;
    std::optional<QString> ciYi;
    QByteArray soundZv;
    QByteArray soundChi;
};

// A word book in the test program folder ("Word_Data"), with FieldCodec-enciphered text,
// and the unfinished-word store ("UnFinishedDB", "data\TempDB.dat").
class TestWordBook
{
public:
    explicit TestWordBook(TestProgram &program);

    void addLesson(const QString &lesson, const QList<TestWord> &words);
    // `count` words "w1" … with recordings "zv:w1" / "zh:w1".
    static QList<TestWord> numbered(int count);

    Databases databases;
    FieldCodec codec;

private:
    TestProgram &m_program;
};
