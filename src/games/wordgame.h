#pragma once

#include "base/clock.h"
#include "base/modulekind.h"
#include "coursedata/lessonmenu.h"
#include "settings/settingskeys.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

struct AppContext;

// The top bar both word games share: the four boxes, the speed slider, the lesson label and
// the time gauge.
struct GameBar
{
    bool speakWord = true;    // sCheckBox1 "朗读发音"
    bool soundHints = true;   // sCheckBox2 "声音提示"
    bool showIcons = true;    // sCheckBox3 "图标提示"
    bool noTimeLimit = false; // sCheckBox4 "不限时间"
    bool soundHintsEnabled = true;
    bool showIconsEnabled = true;
    bool noTimeLimitEnabled = true;
    int speed = 0; // sTrackBar1, this game's own tempo of the word sounds
    QString lessonLabel;
    int gaugeMax = 60;
    int gaugeValue = 60;
};

// What the picture puzzle and the word matching game have in common: the current lesson of
// their section, the settings boxes, the countdown with its time-out, the pair icons of
// "Resource_Data", the word sounds on player 3 and the effect sounds.
//
// The timers' accessors keep the games' names (Timer1 …, Timer_Hint); the members say what
// each one does. User-interface thread only; every timer runs on the context's clock.
class WordGame : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIcons = 15;

    WordGame(AppContext &context, const Keys::GameKeys &keys, ModuleKind module, int dealMs, int endMs,
             QObject *parent = nullptr);
    ~WordGame() override;

    const GameBar &bar() const { return m_bar; }
    CurrentLesson currentLesson() const { return m_lesson; }
    int remainingSeconds() const { return m_remaining; }
    bool started() const { return m_started; }
    int gameTime() const { return m_gameTime; }
    // An icon of the table "ICO" by record number (1 …); empty when there is none.
    QByteArray icon(int record) const;

    Timer &Timer1() { return m_loadTimer; }
    Timer &Timer2() { return m_dealTimer; }
    Timer &Timer4() { return m_countdownTimer; }
    Timer &Timer5() { return m_gameOverTimer; }
    Timer &Timer_Hint() { return m_hintTimer; }

    // The game's screen is placed: read the settings and load the lesson.
    virtual void start() = 0;
    // The screen goes: stop the timers and let go of the lesson.
    virtual void release() = 0;
    // A lesson chosen in the word lesson menu; the shell binds its book afterwards.
    void applyLesson(const LessonSelection &selection);
    // The settings boxes and the slider.
    void setSpeakWord(bool on);
    void setSoundHints(bool on);
    void setShowIcons(bool on);
    void setNoTimeLimit(bool on);
    void setSpeed(int position);

signals:
    void changed();
    // Timer_Hint: point the learner at the lesson label.
    void lessonHintRequested();

protected:
    // Start steps both games share: lesson, book, settings, gauge, slider, icons.
    void startCommon();
    void stopTimers();
    // Reads "GameTime" again and fills the gauge.
    void refillGauge();
    // The first click of a round (or a page) starts the countdown.
    void firstClick();
    // "click.wav", "ok.wav", "fail.wav" …: only while "声音提示" is ticked; loaded without a
    // check that the file exists.
    void hintSound(const QString &name, bool stopFirst);
    // "WRONG.wav", "pass.wav", "Win.wav": whatever the box says, if the file is there.
    void endSound(int player, const QString &name);
    // A word's recording on player 3 at this game's tempo.
    void speak(const QByteArray &recording);
    virtual void showIcons(bool on) = 0;

    AppContext &m_ctx;
    const Keys::GameKeys &m_keys;
    GameBar m_bar;
    CurrentLesson m_lesson;
    int m_gameTime = 60;
    int m_remaining = 60;
    bool m_started = false;
    bool m_initialising = false;

    Timer m_loadTimer;      // Timer1: loads the lesson
    Timer m_dealTimer;      // Timer2: deals the tiles
    Timer m_countdownTimer; // Timer4: the game's countdown, once a second
    Timer m_gameOverTimer;  // Timer5: the end of a won or lost game
    Timer m_hintTimer;      // Timer_Hint: the balloon at the lesson label

private:
    void Timer4Timer();
    void Timer_HintTimer();
    void readIcons();

    ModuleKind m_module;
    QList<QByteArray> m_icons;
};
