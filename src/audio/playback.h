#pragma once

#include "audiooutput.h"
#include "base/clock.h"
#include "mixer.h"
#include "pcm.h"
#include "wave.h"

#include <QByteArray>
#include <QObject>
#include <QRgb>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

struct DecodedSound;

// The program-wide playback service: four independent players, 0 … 3, each holding at
// most one open sound with its own volume and tempo, all mixed into one output. Modules
// receive it as this interface; tests of modules give them a fake.
//
// Every call and every signal is on the user-interface thread.
//
// End of sound: every Play that starts a sound is answered by exactly one
// SoundPlaybackDone(player), delivered later through the event loop (never inside the
// call): when the sound has played to its end, or when it is ended early by Stop, Close,
// a new load or another Play on that player. A player that is not playing emits nothing.
class SoundPlay : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPlayers = 4;
    enum State
    {
        Idle = 0,
        Playing = 1,
    };

    using QObject::QObject;

    // Opens an MP3 or WAV (OGG and FLAC too) file. What the player held is closed first.
    // The sound is decoded whole, so the file is not held open afterwards. A file name
    // is matched without regard to letter case. False: nothing is open and Play plays
    // nothing.
    virtual bool LoadFile(int player, const QString &path) = 0;
    // The same from a sound held in memory; the service keeps what it needs.
    virtual bool LoadMemory(int player, QByteArray bytes) = 0;
    // The recorder's last recording.
    virtual bool LoadRecording(int player, const PcmBuffer &recording) = 0;

    // Plays the open sound from its start, at the player's volume and tempo.
    virtual void Play(int player) = 0;
    virtual void Stop(int player) = 0;
    // Stops and releases the open sound.
    virtual void Close(int player) = 0;
    // Idle (0) or Playing (1); callers treat any non-zero value as busy.
    virtual int GetState(int player) const = 0;

    // 0 … 100, at once, also on a sound that is playing; holds until changed.
    virtual void SetVolume(int player, int volume) = 0;
    // Tempo change in percent, −50 … 50: speed changes, pitch stays. Holds for every
    // sound the player plays from the next Play on.
    virtual void SetTempo(int player, double percent) = 0;

    // Waveform pictures. `mode`: Wave::Reference or Wave::Recording. Preparing drops the
    // player's last analysis and any notification of it still to come.
    virtual void PrepareWaveAnalysis(int player, int mode) = 0;
    // Analyses the open sound; WaveAnalysisStop follows with the returned generation.
    // `columns`: resolution of the outline; `maxWidth`: the widest natural width.
    virtual quint64 AnalyseWave(int player, int columns = 1000, int maxWidth = 1000) = 0;
    // Drops a WaveAnalysisStop of `player` that has not been delivered yet.
    virtual void CancelWaveAnalysis(int player) = 0;
    // The last analysis drawn into a width × height picture: see WavePicture.
    virtual WavePicture RenderWave(int player, int width, int height) const = 0;
    // Colour A (background: the main window's colour) and colour B (the sound: the
    // skin's shadow colour).
    virtual void SetWaveColours(int player, QRgb background, QRgb foreground) = 0;

    // False while the service plays into the silent output because no device was found
    // or the device failed.
    virtual bool hasSoundDevice() const = 0;

signals:
    void SoundPlaybackDone(int player);
    // An analysis has ended. `width`: the picture's natural width, 0 when there is
    // nothing to draw. A handler compares `generation` with the one AnalyseWave returned
    // to drop the results of analyses it no longer wants.
    void WaveAnalysisStop(int player, int width, quint64 generation);
    // The service has switched to the silent output.
    void noSoundDevice();
    // A device has been found again after noSoundDevice(): sound is back.
    void soundDeviceFound();
};

// The real service. Sounds are decoded and converted to 44100 Hz stereo when they are
// loaded; Play hands the mixer a reader that applies the tempo. A pump Timer on the
// clock collects what the audio thread has finished and delivers the notifications, every
// kPumpMs while anything plays.
class PlaybackService final : public SoundPlay
{
    Q_OBJECT

public:
    static constexpr int kPumpMs = 10;

    // How often the service looks for a device that has gone or come back.
    static constexpr int kDeviceWatchMs = 1000;
    // Makes an output on the system's default device.
    using OutputMaker = std::function<std::unique_ptr<AudioOutput>()>;

    // Without an output the system's default device is used (DeviceOutput), and followed
    // when it goes, comes back or another becomes the default.
    explicit PlaybackService(Clock &clock, std::unique_ptr<AudioOutput> output = {},
                             QObject *parent = nullptr);
    ~PlaybackService() override;

    // Opens the output. When it cannot be opened, the silent output on the clock takes
    // over and noSoundDevice() is emitted. Called once at start-up, after the window has
    // connected to noSoundDevice(); Play calls it if nobody has.
    void start();

    bool LoadFile(int player, const QString &path) override;
    bool LoadMemory(int player, QByteArray bytes) override;
    bool LoadRecording(int player, const PcmBuffer &recording) override;
    void Play(int player) override;
    void Stop(int player) override;
    void Close(int player) override;
    int GetState(int player) const override;
    void SetVolume(int player, int volume) override;
    void SetTempo(int player, double percent) override;
    void PrepareWaveAnalysis(int player, int mode) override;
    quint64 AnalyseWave(int player, int columns = 1000, int maxWidth = 1000) override;
    void CancelWaveAnalysis(int player) override;
    WavePicture RenderWave(int player, int width, int height) const override;
    void SetWaveColours(int player, QRgb background, QRgb foreground) override;
    bool hasSoundDevice() const override { return m_hasDevice; }

    // Lets `tap` see what `player` hands to the device; see MixerTap. Returns once the
    // previous tap is no longer called: setTap(player, nullptr) before the tap goes.
    void setTap(int player, MixerTap *tap) { m_mixer.setTap(player, tap); }
    const AudioOutput *output() const { return m_output.get(); }
    // Where a new device output comes from when the one in use has gone; without a maker
    // the service keeps the output it was given.
    void setOutputMaker(OutputMaker maker) { m_makeOutput = std::move(maker); }
    // The open sound of a player in the mixer's format; null when none.
    std::shared_ptr<const PcmBuffer> sound(int player) const;
    int volume(int player) const;
    double tempo(int player) const;

private:
    struct Player
    {
        std::shared_ptr<const PcmBuffer> sound;
        int volume = 100;
        double tempo = 0.0;
        bool playing = false;
        quint64 voiceId = 0;
        int waveMode = Wave::Reference;
        WaveOutline outline;
        QRgb waveBackground = 0xffffffu;
        QRgb waveForeground = 0x000000u;
    };
    struct WaveNotice
    {
        int player;
        int width;
        quint64 generation;
    };

    static bool valid(int player) { return player >= 0 && player < kPlayers; }
    bool open(int player, const DecodedSound &decoded);
    void endPlaying(int player);
    void switchToSilent();
    void replaceOutput(std::unique_ptr<AudioOutput> next);
    bool tryDevice();
    void watchDevice();
    void poll();
    void updateActivity();

    Clock &m_clock;
    Mixer m_mixer;
    std::unique_ptr<AudioOutput> m_output; // after the mixer: it stops pulling before the mixer goes
    Timer m_pump;
    Timer m_deviceWatch;
    OutputMaker m_makeOutput;
    std::array<Player, kPlayers> m_players;
    std::vector<int> m_pendingDone;
    // Sounds the mixer has finished but the device still holds: a player and the frame
    // count the output must have played for the end to have been heard.
    struct Ending
    {
        int player;
        std::int64_t heardAt;
    };
    std::vector<Ending> m_endings;
    std::vector<WaveNotice> m_pendingWave;
    quint64 m_waveGeneration = 0;
    bool m_started = false;
    bool m_hasDevice = true;
};
