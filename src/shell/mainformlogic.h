#pragma once

#include "base/appcontext.h"
#include "base/clock.h"

#include <QObject>

// What TMainForm does apart from drawing: the start-up counters of "Config.ini", the
// study-time display, the home-page balloon rule, F12 and the close question. The form
// forwards its events here and acts on the signals.
class MainFormLogic : public QObject
{
    Q_OBJECT

public:
    enum class WindowState
    {
        Normal,
        Maximised,
        Minimised
    };

    explicit MainFormLogic(AppContext &context, QObject *parent = nullptr);

    // Main window creation: the lesson hint count ("Hint_TS") for this run.
    void created();

    struct ShowResult
    {
        int skinColor = 0;
        // "MyFormState": 0 normal, 1 maximised; other values leave the window as it is.
        bool setNormal = false;
        bool setMaximised = false;
        bool openHelp = false; // first run
    };
    // Every time the main window becomes visible.
    ShowResult shown();

    // The window was hidden (by the mini word window) or is closing: remember its state.
    void storeWindowState(WindowState state);

    // The user closes the window. Returns true when the close goes ahead.
    bool closeRequested(WindowState state);
    // The close went ahead: the study-time display stops.
    void closed();

    // A module frame was created: arm the home-page balloon.
    void moduleCreated();
    // The home-page balloon was hidden without being shown (resize, home page, …): nothing to do.

    // F12: the home page 200 ms later.
    void f12Pressed();

    bool firstPageAllowed() const { return m_firstPageBZ; }
    bool firstPageOnlyOne() const { return m_firstPageOnlyOne; }
    qint64 oldTime() const { return m_oldTime; }

    Timer &timerJS() { return m_studyClockTimer; }
    Timer &firstPageTimer() { return m_firstPageTimer; }
    Timer &timer1() { return m_homeKeyTimer; }

signals:
    void studyTimeChanged(const QString &text);
    void showHomeBalloon();
    void homeRequested();

private:
    void Timer_JSTimer();
    void FirstPageTS_TimerTimer();
    void Timer1Timer();

    AppContext &m_ctx;
    Timer m_studyClockTimer; // "Timer_JS": the study time in the status bar, 100 ms
    Timer m_firstPageTimer;  // "FirstPageTS_Timer", 1000 ms, one shot
    Timer m_homeKeyTimer;    // Timer1: F12 opens the home page, 200 ms, one shot
    qint64 m_oldTime = 0;
    bool m_firstPageBZ = false;
    bool m_firstPageOnlyOne = false;
};
