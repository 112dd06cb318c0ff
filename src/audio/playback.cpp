/*
 * Drives the four players on the user-interface thread. A load decodes a sound and converts it
 * into a shared buffer, and Play hands the mixer a tempo reader over that buffer. A pump timer
 * polls the mixer for finished voices and holds each natural end until the output has played its
 * last frame. It then emits the queued done and wave notices. A second timer watches the device
 * and swaps the output when it goes or comes back, falling back to a silent output on the clock.
 * After each change, updateActivity decides whether the output is active and whether the pump
 * keeps running.
 */
#include "playback.h"

#include "audiosink.h"
#include "converter.h"
#include "decoder.h"
#include "settings/programfolder.h"
#include "tempo.h"

#include <QFileInfo>

#include <algorithm>

PlaybackService::PlaybackService(Clock &clock, std::unique_ptr<AudioOutput> output, QObject *parent)
    : SoundPlay(parent)
    , m_clock(clock)
    , m_output(output ? std::move(output) : std::make_unique<DeviceOutput>())
    , m_pump(clock, kPumpMs)
    , m_deviceWatch(clock, kDeviceWatchMs)
{
    if (!output)
        m_makeOutput = [] { return std::make_unique<DeviceOutput>(); };
    connect(&m_pump, &Timer::timeout, this, &PlaybackService::poll);
    connect(&m_deviceWatch, &Timer::timeout, this, &PlaybackService::watchDevice);
}

PlaybackService::~PlaybackService()
{
    // The pump stops before the output. Because the mixer is declared before the output, it is
    // destroyed after it, so it outlives the last pull.
    m_pump.stop();
    m_output->stop();
}

void PlaybackService::start()
{
    // Guarded so the output is opened only once, however many calls to Play reach here.
    if (m_started)
        return;
    m_started = true;
    // The device watch runs even when the silent output takes over, so a device that appears later
    // is picked up.
    m_deviceWatch.start();
    if (!m_output->start(&m_mixer)) {
        switchToSilent();
        return;
    }
    connect(m_output.get(), &AudioOutput::failed, this, &PlaybackService::switchToSilent);
}

void PlaybackService::replaceOutput(std::unique_ptr<AudioOutput> next)
{
    // The old output may be the sender of the signal that brought us here.
    // The new output counts its frames afresh: sounds the old one still held have ended.
    for (const Ending &e : std::exchange(m_endings, {}))
        m_pendingDone.push_back(e.player);
    // The old output is released rather than reset, and deleteLater frees it only once control is
    // back in the event loop. It is disconnected first, so a late failed signal from it cannot
    // reach switchToSilent.
    AudioOutput *old = m_output.release();
    old->disconnect(this);
    old->stop();
    old->deleteLater();
    m_output = std::move(next);
}

void PlaybackService::switchToSilent()
{
    // Already silent: a repeated failure does not emit noSoundDevice again.
    if (!m_hasDevice)
        return;
    replaceOutput(std::make_unique<SilentOutput>(m_clock));
    m_output->start(&m_mixer);
    m_hasDevice = false;
    updateActivity();
    emit noSoundDevice();
}

bool PlaybackService::tryDevice()
{
    std::unique_ptr<AudioOutput> next = m_makeOutput();
    // A device that is not listed is not tried: the current output stays and false is returned.
    if (!next->deviceListed())
        return false;
    // Only one output may pull from the mixer: the old one stops before the new one starts.
    AudioOutput *raw = next.get();
    replaceOutput(std::move(next));
    // raw stays valid after the move because m_output now owns that same object.
    const bool opened = raw->start(&m_mixer);
    if (opened) {
        connect(raw, &AudioOutput::failed, this, &PlaybackService::switchToSilent);
    } else {
        // Listed but not opened: time is kept again at once.
        replaceOutput(std::make_unique<SilentOutput>(m_clock));
        m_output->start(&m_mixer);
    }
    updateActivity();
    return opened;
}

void PlaybackService::watchDevice()
{
    // Without a maker there is nothing to switch to, so the output in use is kept.
    if (!m_makeOutput)
        return;
    if (!m_hasDevice) {
        if (tryDevice()) {
            m_hasDevice = true;
            emit soundDeviceFound();
        }
        return;
    }
    // The one in use went away, or another device became the default: follow it.
    if (m_output->deviceGone() && !tryDevice())
        switchToSilent();
}

bool PlaybackService::open(int player, const DecodedSound &decoded)
{
    if (!decoded.ok())
        return false;
    // Conversion happens once at load time, so each Play only wraps the same buffer in a new
    // reader. An empty result counts as a failed load.
    auto sound =
        std::make_shared<PcmBuffer>(PcmConverter::convert(decoded.pcm, Mixer::kSampleRate, Mixer::kChannels));
    if (sound->isEmpty())
        return false;
    m_players[std::size_t(player)].sound = std::move(sound);
    return true;
}

bool PlaybackService::LoadFile(int player, const QString &path)
{
    if (!valid(player))
        return false;
    // Closed before decoding, so a failed load leaves the player empty instead of holding its
    // earlier sound.
    Close(player);
    QString actual = path;
    // A path that does not exist as given is looked up within its folder by
    // ProgramFolder::resolve.
    if (!QFileInfo::exists(actual)) {
        const QFileInfo info(path);
        actual = ProgramFolder::resolve(info.path(), info.fileName());
    }
    return open(player, AudioDecoder::decodeFile(actual));
}

bool PlaybackService::LoadMemory(int player, QByteArray bytes)
{
    if (!valid(player))
        return false;
    Close(player);
    return open(player, AudioDecoder::decode(bytes));
}

bool PlaybackService::LoadRecording(int player, const PcmBuffer &recording)
{
    if (!valid(player))
        return false;
    Close(player);
    // Wrapped as a decoded sound so that it takes the same conversion to the mixer's format as a
    // file does.
    return open(player, DecodedSound{recording, {}});
}

void PlaybackService::endPlaying(int player)
{
    // A sound whose end is still on its way to the ear counts as ended now.
    const auto ending = std::find_if(m_endings.begin(), m_endings.end(),
                                     [player](const Ending &e) { return e.player == player; });
    if (ending != m_endings.end()) {
        m_endings.erase(ending);
        m_pendingDone.push_back(player);
    }
    Player &p = m_players[std::size_t(player)];
    if (!p.playing)
        return;
    p.playing = false;
    m_pendingDone.push_back(player);
    m_mixer.stop(player);
}

void PlaybackService::Play(int player)
{
    if (!valid(player))
        return;
    // A player without a sound returns after this, having queued nothing.
    start();
    Player &p = m_players[std::size_t(player)];
    if (!p.sound)
        return;
    // The earlier sound is ended first, so its done notice is queued before the new one starts.
    endPlaying(player);
    // The volume is sent again before starting, because the mixer's gain for this player may never
    // have been set.
    m_mixer.setVolume(player, p.volume);
    p.voiceId = m_mixer.start(player, std::make_unique<TempoReader>(p.sound, p.tempo));
    // A refused reader gives id 0. The player then stays idle and owes no done notice.
    p.playing = p.voiceId != 0;
    updateActivity();
}

void PlaybackService::Stop(int player)
{
    if (!valid(player))
        return;
    endPlaying(player);
    // Sent even when nothing plays, so any voice the mixer still holds for this player is dropped
    // too.
    m_mixer.stop(player);
    updateActivity();
}

void PlaybackService::Close(int player)
{
    if (!valid(player))
        return;
    Stop(player);
    m_players[std::size_t(player)].sound.reset();
}

int PlaybackService::GetState(int player) const
{
    return valid(player) && m_players[std::size_t(player)].playing ? Playing : Idle;
}

void PlaybackService::SetVolume(int player, int volume)
{
    if (!valid(player))
        return;
    // Stored clamped, so volume() reports exactly what the mixer applies.
    m_players[std::size_t(player)].volume = std::clamp(volume, 0, 100);
    m_mixer.setVolume(player, m_players[std::size_t(player)].volume);
}

void PlaybackService::SetTempo(int player, double percent)
{
    // Only stored: the next Play builds its reader with it, and a sound already playing keeps its
    // tempo.
    if (valid(player))
        m_players[std::size_t(player)].tempo =
            std::clamp(percent, double(TempoReader::kMinPercent), double(TempoReader::kMaxPercent));
}

void PlaybackService::PrepareWaveAnalysis(int player, int mode)
{
    if (!valid(player))
        return;
    m_players[std::size_t(player)].waveMode = mode;
    // Clearing the outline makes RenderWave draw nothing until the next analysis.
    m_players[std::size_t(player)].outline = {};
    CancelWaveAnalysis(player);
}

quint64 PlaybackService::AnalyseWave(int player, int columns, int maxWidth)
{
    if (!valid(player))
        return 0;
    Player &p = m_players[std::size_t(player)];
    // One pass over the sound: fast enough for the user-interface thread (a few
    // milliseconds for a minute); the result still arrives as a notification.
    p.outline =
        p.sound ? Wave::analyse(*p.sound, columns, maxWidth, p.waveMode == Wave::Recording) : WaveOutline{};
    // One counter serves all players, so generations keep growing and a newer analysis always has
    // a larger number.
    const quint64 generation = ++m_waveGeneration;
    m_pendingWave.push_back({player, p.outline.isEmpty() ? 0 : p.outline.naturalWidth, generation});
    // Starting the pump here means the notice arrives later through poll, never inside this call.
    updateActivity();
    return generation;
}

void PlaybackService::CancelWaveAnalysis(int player)
{
    std::erase_if(m_pendingWave, [player](const WaveNotice &n) { return n.player == player; });
}

WavePicture PlaybackService::RenderWave(int player, int width, int height) const
{
    if (!valid(player))
        return {};
    const Player &p = m_players[std::size_t(player)];
    return Wave::render(p.outline, width, height, p.waveBackground, p.waveForeground);
}

void PlaybackService::SetWaveColours(int player, QRgb background, QRgb foreground)
{
    if (!valid(player))
        return;
    m_players[std::size_t(player)].waveBackground = background;
    m_players[std::size_t(player)].waveForeground = foreground;
}

std::shared_ptr<const PcmBuffer> PlaybackService::sound(int player) const
{
    return valid(player) ? m_players[std::size_t(player)].sound : nullptr;
}

int PlaybackService::volume(int player) const
{
    return valid(player) ? m_players[std::size_t(player)].volume : 0;
}

double PlaybackService::tempo(int player) const
{
    return valid(player) ? m_players[std::size_t(player)].tempo : 0.0;
}

void PlaybackService::poll()
{
    for (const Mixer::Finished &f : m_mixer.collect()) {
        Player &p = m_players[std::size_t(f.player)];
        // Only the natural end of the voice the player plays now counts. A stopped or replaced
        // voice had its notice from endPlaying, and an older id is ignored.
        if (f.reachedEnd && p.playing && p.voiceId == f.id) {
            p.playing = false;
            // The end notice waits until the device has played the sound's last frame, so
            // that a pause after it starts when the learner stops hearing it.
            m_endings.push_back({f.player, m_output->framesTaken()});
        }
    }
    // For example, if the output had taken 50000 frames when the end was collected and has played
    // 45000, the notice waits about 5000 more frames, roughly 113 ms at 44100 Hz.
    const std::int64_t played = m_output->framesPlayed();
    for (auto it = m_endings.begin(); it != m_endings.end();) {
        if (played >= it->heardAt) {
            m_pendingDone.push_back(it->player);
            it = m_endings.erase(it);
        } else {
            ++it;
        }
    }
    // Handlers may play, stop and analyse again: deliver from copies.
    const std::vector<int> done = std::exchange(m_pendingDone, {});
    const std::vector<WaveNotice> waves = std::exchange(m_pendingWave, {});
    for (int player : done)
        emit SoundPlaybackDone(player);
    for (const WaveNotice &n : waves)
        emit WaveAnalysisStop(n.player, n.width, n.generation);
    // Handlers may have started or stopped sounds, so activity is decided again. The pump stops
    // once nothing is left.
    updateActivity();
}

void PlaybackService::updateActivity()
{
    const bool playing =
        std::any_of(m_players.begin(), m_players.end(), [](const Player &p) { return p.playing; });
    // Voices not yet collected keep the output active and the pump running, so collect eventually
    // frees them.
    const bool sounding = playing || m_mixer.voicesInFlight() > 0;
    // Before start the output has not been opened, so it is left alone.
    if (m_started)
        m_output->setActive(sounding);
    // The pump keeps running while any notice or unheard ending still waits, even after every
    // sound has stopped.
    if (sounding || !m_pendingDone.empty() || !m_pendingWave.empty() || !m_endings.empty()) {
        if (!m_pump.isActive())
            m_pump.start();
    } else {
        m_pump.stop();
    }
}
