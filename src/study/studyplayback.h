#pragma once

#include "base/clock.h"
#include "base/modulekind.h"
#include "lessonworkingset.h"
#include "settings/settingskeys.h"

#include <QObject>

#include <algorithm>

struct AppContext;

// What the study playback scheme needs from the screen that uses it.
class StudyScreen
{
public:
    virtual ~StudyScreen() = default;

    // A recording of the record in front of the learner.
    virtual QByteArray recording(SoundKind kind) const = 0;
    // The screen's "关闭声音" box and speed slider.
    virtual bool speechMuted() const = 0;
    virtual int speechTempo() const = 0;
    // The page that plays hands-free is showing (the sequencer ignores sounds otherwise).
    virtual bool showingAutoPlayPage() const = 0;
    virtual bool atLastRecord() const = 0;
    virtual void toFirstRecord() = 0;
    virtual void toNextRecord() = 0;
    // Presses the screen's "停 止".
    virtual void pressStop() = 0;
};

// The keys a screen's hands-free cycle reads. The counts and the pause have the keys' own
// defaults, the ones the settings panel shows: what is shown is what plays.
struct StudySchemeKeys
{
    ModuleKind module;
    IntKey playForeign; // "ZvSpeakCiShu" at "播 放"
    IntKey playChinese; // "ChiSpeakCiShu" at "播 放"
    IntKey nextForeign; // … when the next record follows
    IntKey nextChinese;
    IntKey pause;         // "JGTime" in the sequencer, seconds
    BoolKey speakChinese; // "SpeakChinese" in the sequencer
    BoolKey loopAtEnd;    // "LoopSpeak" at the last record
};

// A screen's cycle from the keys of its section; "SpeakChinese" defaults to on in every
// cycle, and "LoopSpeak" (shown nowhere) to `loop`.
constexpr StudySchemeKeys studyScheme(ModuleKind module, IntKey foreign, IntKey chinese, IntKey pause,
                                      BoolKey speakChinese, BoolKey loop, bool loopDefault)
{
    return {module,
            foreign,
            chinese,
            foreign,
            chinese,
            pause,
            withDefault(speakChinese, true),
            withDefault(loop, loopDefault)};
}

// The study playback scheme of a screen: `PlayRecordSound`, the single speak timer
// `Speak_Timer`, and the hands-free cycle of `AutoSpeakTimer01` (foreign recording),
// `AutoSpeakTimer02` (Chinese recording) and `AutoSpeakTimer03` (next record), driven by
// the study sequencer on every end of a sound of player 3.
//
// Per record: the foreign recording F times, then the Chinese one C times when enabled,
// each followed by a pause of "JGTime" seconds, then the next record 1 ms later.
//
// User-interface thread only; the timers run on the context's clock.
class StudyPlayback : public QObject
{
    Q_OBJECT

public:
    StudyPlayback(AppContext &context, StudyScreen &screen, const StudySchemeKeys &keys,
                  QObject *parent = nullptr);

    // Plays a recording of the screen's current record on player 3 through the hand-over
    // file (or memory). Returns whether a sound started.
    bool PlayRecordSound(SoundKind kind, bool mute, int tempo);

    // Arms `Speak_Timer`: when it fires the foreign recording is spoken once.
    void speakAfter(int ms);
    void cancelSpeak();

    // "播 放": repeats from the section, the auto-speak flag set, the first sound 1 ms later.
    void startAutoPlay();
    // "停 止": the flag cleared, the cycle's timers stopped, player 3 stopped and closed.
    void stopAutoPlay();
    // The screen is going: the flag cleared and the cycle's timers stopped; a sound that
    // plays is left to end.
    void clearAutoSpeak();
    bool autoPlaying() const;

    int foreignLeft() const { return m_foreignLeft; }
    int chineseLeft() const { return m_chineseLeft; }
    void setForeignLeft(int count) { m_foreignLeft = count; }
    // The settings panel's ranges: a count outside 1 … 99, or a pause outside 1 … 9 s, is
    // shown, and so played, as its nearest bound.
    static int shownCount(int count) { return std::clamp(count, 1, 99); }
    static int shownPause(int seconds) { return std::clamp(seconds, 1, 9); }
    void setChineseLeft(int count) { m_chineseLeft = count; }
    SoundKind soundKind() const { return m_soundKind; }

    Timer &Speak_Timer() { return m_speakTimer; }
    Timer &AutoSpeakTimer01() { return m_autoForeignTimer; }
    Timer &AutoSpeakTimer02() { return m_autoChineseTimer; }
    Timer &AutoSpeakTimer03() { return m_autoNextTimer; }

    // The study sequencer: one sound of `player` has ended.
    void SoundPlaybackDone(int player);

private:
    void Speak_TimerTimer();
    void AutoSpeakTimer01Timer();
    void AutoSpeakTimer02Timer();
    void AutoSpeakTimer03Timer();
    void autoSpeak(SoundKind kind);

    AppContext &m_ctx;
    StudyScreen &m_screen;
    StudySchemeKeys m_keys;
    Timer m_speakTimer;
    Timer m_autoForeignTimer; // AutoSpeakTimer01: the foreign recording
    Timer m_autoChineseTimer; // AutoSpeakTimer02: the Chinese recording
    Timer m_autoNextTimer;    // AutoSpeakTimer03: the next record
    int m_foreignLeft = 1;
    int m_chineseLeft = 1;
    SoundKind m_soundKind = SoundKind::Foreign;
    // Ends of sounds that were cut short to start another: they end nothing of the cycle.
    int m_interruptedSounds = 0;
};
