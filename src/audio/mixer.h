#pragma once

#include "mixerqueue.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TempoReader;

// What an output device pulls the program's sound from.
class PcmSource
{
public:
    virtual ~PcmSource() = default;
    // Fills `frames` frames of 44100 Hz stereo 16-bit sound (silence when nothing plays).
    // Called by one output at a time, on its audio thread; never blocks. A call with 0
    // frames only takes up what the players asked for.
    virtual void pull(std::int16_t *out, int frames) = 0;
};

// Sees the sound of one player as it is handed to the device (the live spectrum of a
// recording being listened to).
class MixerTap
{
public:
    virtual ~MixerTap() = default;
    // Audio thread: no locks, no logging, no allocation.
    virtual void mixed(const std::int16_t *interleaved, std::int64_t frames, int channels,
                       int sampleRate) = 0;
};

// Mixes the four players into one output stream. Each player has at most one voice (a
// sound being played, with its tempo); the voices are summed with their player's volume
// and clipped to 16 bits.
//
// The user-interface thread starts and stops voices and sets volumes; the audio thread
// pulls. They meet through atomics and a lock-free queue: the audio thread never locks,
// logs or frees memory. A voice that has finished (reached its end, was stopped or was
// replaced) goes back to the user-interface thread, which frees it in collect().
class Mixer final : public PcmSource
{
public:
    static constexpr int kPlayers = 4;
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    struct Finished
    {
        int player;
        quint64 id;
        bool reachedEnd; // false: stopped or replaced before its end
    };

    Mixer();
    ~Mixer() override;
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    // User-interface thread. Starts `reader` (44100 Hz stereo) on `player`, replacing what
    // plays there; returns the voice's id (ids grow). 0 when the reader does not fit.
    quint64 start(int player, std::unique_ptr<TempoReader> reader);
    // User-interface thread. Stops every voice started on `player` so far.
    void stop(int player);
    // User-interface thread. 0 … 100, applied from the next pull on.
    void setVolume(int player, int volume);
    // User-interface thread. Returns once the audio thread is no longer inside the tap it
    // replaces, so the caller may destroy that tap afterwards (setTap(player, nullptr)).
    void setTap(int player, MixerTap *tap);
    // User-interface thread. Frees the voices the audio thread has finished with and says
    // which they were, in the order they finished.
    std::vector<Finished> collect();
    // Voices started and not yet collected.
    int voicesInFlight() const { return m_inFlight; }

    void pull(std::int16_t *out, int frames) override;

private:
    struct Voice;
    static constexpr int kChunk = 1024;
    static constexpr int kLimbo = 32;

    void retire(Voice *voice);
    void takeRequests();

    // Shared between the threads.
    std::array<std::atomic<Voice *>, kPlayers> m_pending{};
    std::array<std::atomic<quint64>, kPlayers> m_stopUpTo{};
    std::array<std::atomic<int>, kPlayers> m_gain{};
    std::array<std::atomic<MixerTap *>, kPlayers> m_tap{};
    std::atomic<bool> m_tapping{false}; // the audio thread is inside a tap
    SpscQueue<Voice *, 64> m_finished;

    // Audio thread only.
    std::array<Voice *, kPlayers> m_current{};
    std::array<Voice *, kLimbo> m_limbo{}; // finished while the queue was full
    int m_limboCount = 0;
    std::array<std::int32_t, kChunk * kChannels> m_sum{};
    std::array<std::int16_t, kChunk * kChannels> m_voiceBuffer{};

    // User-interface thread only.
    quint64 m_lastId = 0;
    int m_inFlight = 0;
};
