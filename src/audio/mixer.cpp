/*
 * Hands sound requests between the user-interface thread and the audio thread. start and stop
 * publish through per-player atomics, and every pull first takes those requests up. It then reads
 * each current voice in chunks of at most kChunk frames, scales it by its gain, shows it to the
 * player's tap and sums it into a clipped output. Voices leave the audio thread only through
 * retire, which pushes them onto the finished queue or, when that is full, into a limbo array
 * drained at the next pull. collect frees them on the user-interface thread.
 */
#include "mixer.h"

#include "tempo.h"

#include <algorithm>
#include <thread>

namespace {

// Gains are fixed-point with 16 fractional bits, so this value leaves a sample unchanged.
constexpr int kUnityGain = 1 << 16;

int gainFor(int volume)
{
    // For example, volume 50 gives 50 * 65536 / 100 = 32768, which is half amplitude.
    return std::clamp(volume, 0, 100) * kUnityGain / 100;
}

} // namespace

struct Mixer::Voice
{
    int player;
    quint64 id;
    std::unique_ptr<TempoReader> reader;
    bool reachedEnd = false;
};

Mixer::Mixer()
{
    // Every player starts at full volume until setVolume says otherwise.
    for (auto &gain : m_gain)
        gain.store(kUnityGain);
}

Mixer::~Mixer()
{
    // No output pulls any more: everything left belongs to this thread.
    for (auto &pending : m_pending)
        delete pending.exchange(nullptr);
    for (Voice *voice : m_current)
        delete voice;
    for (int i = 0; i < m_limboCount; ++i)
        delete m_limbo[std::size_t(i)];
    Voice *voice = nullptr;
    while (m_finished.pop(voice))
        delete voice;
}

quint64 Mixer::start(int player, std::unique_ptr<TempoReader> reader)
{
    if (player < 0 || player >= kPlayers || !reader || reader->channels() != kChannels)
        return 0;
    // Ids come from a pre-increment, so the first is 1 and 0 stays free to mean a refused reader.
    auto *voice = new Voice{player, ++m_lastId, std::move(reader)};
    ++m_inFlight;
    // A voice the audio thread has not taken up yet never sounded: drop it here.
    if (Voice *unheard = m_pending[std::size_t(player)].exchange(voice, std::memory_order_acq_rel)) {
        delete unheard;
        --m_inFlight;
    }
    return voice->id;
}

void Mixer::stop(int player)
{
    if (player < 0 || player >= kPlayers)
        return;
    // Every id handed out so far is marked stopped, including a voice the audio thread already
    // plays. A voice started later gets a larger id and survives.
    m_stopUpTo[std::size_t(player)].store(m_lastId, std::memory_order_release);
    if (Voice *unheard = m_pending[std::size_t(player)].exchange(nullptr, std::memory_order_acq_rel)) {
        delete unheard;
        --m_inFlight;
    }
}

void Mixer::setVolume(int player, int volume)
{
    if (player >= 0 && player < kPlayers)
        m_gain[std::size_t(player)].store(gainFor(volume), std::memory_order_relaxed);
}

void Mixer::setTap(int player, MixerTap *tap)
{
    if (player < 0 || player >= kPlayers)
        return;
    // Sequentially consistent on both sides: once the new pointer is stored and the audio
    // thread is seen outside a tap, it can only pick up the new one. The wait is a tap call
    // long at most.
    m_tap[std::size_t(player)].store(tap);
    while (m_tapping.load())
        std::this_thread::yield();
}

std::vector<Mixer::Finished> Mixer::collect()
{
    std::vector<Finished> result;
    Voice *voice = nullptr;
    while (m_finished.pop(voice)) {
        result.push_back({voice->player, voice->id, voice->reachedEnd});
        delete voice;
        --m_inFlight;
    }
    return result;
}

void Mixer::retire(Voice *voice)
{
    // While limbo holds voices, a new one goes behind them, so voices reach the queue in the order
    // they finished.
    if (m_limboCount == 0 && m_finished.push(voice))
        return;
    if (m_limboCount < kLimbo)
        m_limbo[std::size_t(m_limboCount++)] = voice;
    // Beyond that the voice is lost: it would take a user-interface thread that has not
    // collected for seconds while starting dozens of sounds.
}

void Mixer::takeRequests()
{
    int kept = 0;
    // Retries the voices parked in limbo, keeping the ones that still do not fit packed at the
    // front, in order.
    for (int i = 0; i < m_limboCount; ++i) {
        Voice *voice = m_limbo[std::size_t(i)];
        if (!m_finished.push(voice))
            m_limbo[std::size_t(kept++)] = voice;
    }
    m_limboCount = kept;

    for (int p = 0; p < kPlayers; ++p) {
        Voice *&current = m_current[std::size_t(p)];
        if (Voice *next = m_pending[std::size_t(p)].exchange(nullptr, std::memory_order_acq_rel)) {
            // A replaced voice goes back with reachedEnd still false.
            if (current)
                retire(current);
            current = next;
        }
        // This also catches a voice taken from pending just before stop's exchange could remove
        // it, so it is retired without sounding.
        if (current && current->id <= m_stopUpTo[std::size_t(p)].load(std::memory_order_acquire)) {
            retire(current);
            current = nullptr;
        }
    }
}

void Mixer::pull(std::int16_t *out, int frames)
{
    takeRequests();
    int done = 0;
    while (done < frames) {
        const int n = std::min(kChunk, frames - done);
        // The sum is 32-bit, so four full-scale voices cannot overflow before the clip below.
        std::fill_n(m_sum.begin(), n * kChannels, 0);
        for (int p = 0; p < kPlayers; ++p) {
            Voice *&voice = m_current[std::size_t(p)];
            if (!voice)
                continue;
            // Near its end a reader may return fewer frames than asked. Only those frames are
            // scaled and summed, so the rest of the chunk gets nothing from this voice.
            const int got = voice->reader->read(m_voiceBuffer.data(), n);
            const int gain = m_gain[std::size_t(p)].load(std::memory_order_relaxed);
            std::int16_t *samples = m_voiceBuffer.data();
            // For example, gain 32768 turns sample 1000 into (1000 * 32768) >> 16 = 500.
            if (gain != kUnityGain) {
                for (int i = 0; i < got * kChannels; ++i)
                    samples[i] = std::int16_t((std::int32_t(samples[i]) * gain) >> 16);
            }
            for (int i = 0; i < got * kChannels; ++i)
                m_sum[std::size_t(i)] += samples[i];
            if (got > 0) {
                // The flag brackets both the load and the call, so setTap can wait out a tap that
                // may still be running.
                m_tapping.store(true);
                if (MixerTap *tap = m_tap[std::size_t(p)].load())
                    tap->mixed(samples, got, kChannels, kSampleRate);
                m_tapping.store(false, std::memory_order_release);
            }
            // Retired at once, so the next chunk skips this player.
            if (voice->reader->atEnd()) {
                voice->reachedEnd = true;
                retire(voice);
                voice = nullptr;
            }
        }
        // Each chunk is written after the frames already done. Clipping to −32768 … 32767 happens
        // only on the sum.
        std::int16_t *dst = out + std::size_t(done) * kChannels;
        for (int i = 0; i < n * kChannels; ++i)
            dst[i] = std::int16_t(std::clamp<std::int32_t>(m_sum[std::size_t(i)], -32768, 32767));
        done += n;
    }
}
