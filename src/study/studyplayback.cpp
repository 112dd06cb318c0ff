/*
 * Speaks the study screen's recordings: the current record's foreign recording at once or after a
 * delay, and the browse page's hands-free cycle. The cycle runs through three timers: the foreign
 * and Chinese timers play a recording, and each end notification from the player decides, by the
 * counts left and the speak-Chinese setting, which timer runs next after the pause; the next timer
 * moves the screen's set, reloads the counts and starts over. The context's autoSpeak flag is the
 * cycle's on switch, shared with the screen. m_interruptedSounds counts sounds cut off, so their
 * end notifications are not taken as the end of a cycle sound. The screen supplies the recordings,
 * mute, tempo, position and moves.
 */
#include "studyplayback.h"

#include "audio/playback.h"
#include "audio/recorder.h"
#include "audio/soundfield.h"
#include "base/appcontext.h"
#include "settings/inifile.h"

namespace {
// The same player number as in studymodule.cpp.
constexpr int kStudyPlayer = 3;
}

StudyPlayback::StudyPlayback(AppContext &context, StudyScreen &screen, const StudySchemeKeys &keys,
                             QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_screen(screen)
    , m_keys(keys)
    , m_speakTimer(context.clock, 500)
    , m_autoForeignTimer(context.clock, 1)
    , m_autoChineseTimer(context.clock, 1)
    , m_autoNextTimer(context.clock, 1)
{
    connect(&m_speakTimer, &Timer::timeout, this, &StudyPlayback::Speak_TimerTimer);
    connect(&m_autoForeignTimer, &Timer::timeout, this, &StudyPlayback::AutoSpeakTimer01Timer);
    connect(&m_autoChineseTimer, &Timer::timeout, this, &StudyPlayback::AutoSpeakTimer02Timer);
    connect(&m_autoNextTimer, &Timer::timeout, this, &StudyPlayback::AutoSpeakTimer03Timer);
    // Without a player no end is ever reported; the cycle then goes on through autoSpeak's own -1
    // call.
    if (m_ctx.soundPlay)
        connect(m_ctx.soundPlay, &SoundPlay::SoundPlaybackDone, this, &StudyPlayback::SoundPlaybackDone);
}

bool StudyPlayback::PlayRecordSound(SoundKind kind, bool mute, int tempo)
{
    // False here makes autoSpeak count the sound as ended at once.
    if (!m_ctx.soundPlay)
        return false;
    // Stopping a sound still playing brings its end notification too.
    if (m_ctx.soundPlay->GetState(kStudyPlayer) != SoundPlay::Idle)
        ++m_interruptedSounds;
    if (m_ctx.recorder)
        m_ctx.recorder->spectrum().Show(false);
    // Volume 0 when muted, 100 otherwise; true only when a recording was routed to the player.
    const SoundFieldRoute route = PlaySoundField(*m_ctx.soundPlay, kStudyPlayer, m_screen.recording(kind),
                                                 mute ? 0 : 100, double(tempo));
    return route != SoundFieldRoute::Nothing;
}

void StudyPlayback::speakAfter(int ms)
{
    m_speakTimer.start(ms);
}

void StudyPlayback::cancelSpeak()
{
    m_speakTimer.stop();
}

void StudyPlayback::Speak_TimerTimer()
{
    m_speakTimer.stop();
    PlayRecordSound(SoundKind::Foreign, m_screen.speechMuted(), m_screen.speechTempo());
}

bool StudyPlayback::autoPlaying() const
{
    return m_ctx.state.autoSpeak;
}

void StudyPlayback::startAutoPlay()
{
    // The first record uses the play counts; every later record uses the next counts read when the
    // set moves on.
    m_foreignLeft = shownCount(m_ctx.settings.read(m_keys.playForeign));
    m_chineseLeft = shownCount(m_ctx.settings.read(m_keys.playChinese));
    m_ctx.state.autoSpeak = true;
    m_autoForeignTimer.start(1);
}

void StudyPlayback::clearAutoSpeak()
{
    m_ctx.state.autoSpeak = false;
    // A pause still running would otherwise start a sound into the next cycle.
    m_autoForeignTimer.stop();
    m_autoChineseTimer.stop();
    m_autoNextTimer.stop();
}

void StudyPlayback::stopAutoPlay()
{
    clearAutoSpeak();
    if (!m_ctx.soundPlay)
        return;
    // Counted before Stop, because stopping a sound still brings its end notification.
    if (m_ctx.soundPlay->GetState(kStudyPlayer) != SoundPlay::Idle)
        ++m_interruptedSounds;
    m_ctx.soundPlay->Stop(kStudyPlayer);
    m_ctx.soundPlay->Close(kStudyPlayer);
}

void StudyPlayback::autoSpeak(SoundKind kind)
{
    if (!m_ctx.state.autoSpeak)
        return;
    m_soundKind = kind;
    // A record without this recording plays nothing and so would never report an end:
    // it counts as a sound that ended at once, and the cycle goes on after the pause.
    if (!PlayRecordSound(kind, m_screen.speechMuted(), m_screen.speechTempo()))
        SoundPlaybackDone(-1);
}

void StudyPlayback::AutoSpeakTimer01Timer()
{
    m_autoForeignTimer.stop();
    autoSpeak(SoundKind::Foreign);
}

void StudyPlayback::AutoSpeakTimer02Timer()
{
    m_autoChineseTimer.stop();
    autoSpeak(SoundKind::Chinese);
}

void StudyPlayback::AutoSpeakTimer03Timer()
{
    m_autoNextTimer.stop();
    if (!m_ctx.state.autoSpeak)
        return;
    // At the last record the run stops unless loopAtEnd is set, in which case it returns to the
    // first record.
    if (m_screen.atLastRecord()) {
        if (!m_ctx.settings.read(m_keys.loopAtEnd)) {
            m_screen.pressStop();
            return;
        }
        m_screen.toFirstRecord();
    } else {
        m_screen.toNextRecord();
    }
    m_foreignLeft = shownCount(m_ctx.settings.read(m_keys.nextForeign));
    m_chineseLeft = shownCount(m_ctx.settings.read(m_keys.nextChinese));
    m_autoForeignTimer.start(1);
}

void StudyPlayback::SoundPlaybackDone(int player)
{
    // -1: a sound of the cycle that never started (see autoSpeak).
    if (player != kStudyPlayer && player != -1)
        return;
    // Each interrupted sound swallows exactly one end notification from the player.
    if (player == kStudyPlayer && m_interruptedSounds > 0) {
        --m_interruptedSounds;
        return;
    }
    // An end after the run stopped, or while the context is on another module, does nothing.
    if (!m_ctx.state.autoSpeak || m_ctx.state.moduleKind != int(m_keys.module))
        return;
    // The pause is stored in seconds: a pause of 2 waits 2000 ms before the next step.
    const int pauseMs = shownPause(m_ctx.settings.read(m_keys.pause)) * 1000;
    if (!m_screen.showingAutoPlayPage())
        return;
    Timer *next = nullptr;
    // A count read as 0 or less is taken as 1: as an exact test for 1 it would repeat
    // that sound until the learner stops.
    if (m_soundKind == SoundKind::Foreign) {
        // With a foreign count of 2, the first end lowers it to 1 and repeats the sound; the
        // second end moves on to Chinese or to the next record.
        if (m_foreignLeft <= 1) {
            next = m_ctx.settings.read(m_keys.speakChinese) ? &m_autoChineseTimer : &m_autoNextTimer;
        } else {
            --m_foreignLeft;
            next = &m_autoForeignTimer;
        }
    } else {
        if (m_chineseLeft <= 1) {
            next = &m_autoNextTimer;
        } else {
            --m_chineseLeft;
            next = &m_autoChineseTimer;
        }
    }
    // Whichever step comes next starts only after the pause.
    next->start(pauseMs);
}
