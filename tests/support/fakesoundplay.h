/*
 * Stands in for the playback service by keeping a text log of every call and a playing or stopped
 * flag for each player. Load calls answer with loadSucceeds, except LoadRecording, which always
 * succeeds. Play marks a player as playing, and the end of a sound is signalled only when a
 * playing player is stopped or finished. AnalyseWave hands out increasing generation numbers,
 * while the wave picture and colour calls do nothing.
 */
#pragma once

#include "audio/playback.h"

#include <QStringList>

// A playback service that only records what it is asked to do. Every call appends a line
// such as "LoadFile 0 /…/Ita.mp3" or "SetTempo 0 -50"; a test ends a sound with finish().
class FakeSoundPlay : public SoundPlay
{
public:
    bool LoadFile(int player, const QString &path) override
    {
        log << QStringLiteral("LoadFile %1 %2").arg(player).arg(path);
        // Loading a file resets the player to stopped without signalling. LoadMemory leaves the
        // state as it was.
        m_state[player] = 0;
        return loadSucceeds;
    }
    bool LoadMemory(int player, QByteArray bytes) override
    {
        log << QStringLiteral("LoadMemory %1 %2").arg(player).arg(bytes.size());
        return loadSucceeds;
    }
    bool LoadRecording(int player, const PcmBuffer &recording) override
    {
        log << QStringLiteral("LoadRecording %1 %2").arg(player).arg(recording.frames());
        return true;
    }
    void Play(int player) override
    {
        log << QStringLiteral("Play %1").arg(player);
        m_state[player] = 1;
    }
    void Stop(int player) override
    {
        log << QStringLiteral("Stop %1").arg(player);
        // Stopping a player that is not playing logs the call but emits no done signal.
        if (m_state[player] == 1) {
            m_state[player] = 0;
            emit SoundPlaybackDone(player);
        }
    }
    void Close(int player) override
    {
        log << QStringLiteral("Close %1").arg(player);
        m_state[player] = 0;
    }
    int GetState(int player) const override { return m_state[player]; }
    void SetVolume(int player, int volume) override
    {
        log << QStringLiteral("SetVolume %1 %2").arg(player).arg(volume);
    }
    void SetTempo(int player, double percent) override
    {
        log << QStringLiteral("SetTempo %1 %2").arg(player).arg(percent);
    }
    void PrepareWaveAnalysis(int player, int mode) override
    {
        log << QStringLiteral("PrepareWaveAnalysis %1 %2").arg(player).arg(mode);
    }
    quint64 AnalyseWave(int player, int, int) override
    {
        log << QStringLiteral("AnalyseWave %1").arg(player);
        // The generations start at 1 and grow by one with each call.
        return ++m_generation;
    }
    void CancelWaveAnalysis(int player) override
    {
        log << QStringLiteral("CancelWaveAnalysis %1").arg(player);
    }
    WavePicture RenderWave(int, int, int) const override { return {}; }
    void SetWaveColours(int, QRgb, QRgb) override {}
    bool hasSoundDevice() const override { return true; }

    // The sound on `player` played to its end.
    void finish(int player)
    {
        // This works like Stop but adds no log line, so a test can end a sound without adding a
        // line to the log.
        if (m_state[player] == 1) {
            m_state[player] = 0;
            emit SoundPlaybackDone(player);
        }
    }

    QStringList log;
    bool loadSucceeds = true;

private:
    // Indexed by player number, which must be below kPlayers. The value is 0 when stopped and 1
    // when playing.
    int m_state[kPlayers] = {};
    quint64 m_generation = 0;
};
