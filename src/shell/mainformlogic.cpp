/*
 * Keeps the main window's rules that involve no drawing. It reads start-up values from the
 * settings and counts some of them down, and it runs three timers on the context clock whose
 * timeouts become signals the form acts on. created() runs at creation and shown() on each show.
 * moduleCreated() and f12Pressed() start the two single-use timers, and closed() stops all three.
 */
#include "mainformlogic.h"

#include "base/messenger.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"
#include "shelltext.h"

namespace SS = Keys::SystemSet;

// Every timer runs on the context's clock; the intervals are 100, 1000 and 200 ms in the order
// declared.
MainFormLogic::MainFormLogic(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_studyClockTimer(context.clock, 100, this)
    , m_firstPageTimer(context.clock, 1000, this)
    , m_homeKeyTimer(context.clock, 200, this)
{
    connect(&m_studyClockTimer, &Timer::timeout, this, &MainFormLogic::Timer_JSTimer);
    connect(&m_firstPageTimer, &Timer::timeout, this, &MainFormLogic::FirstPageTS_TimerTimer);
    connect(&m_homeKeyTimer, &Timer::timeout, this, &MainFormLogic::Timer1Timer);
}

void MainFormLogic::created()
{
    // Hint_TS drops by one per run and stops at zero. A stored 3 gives this run 3 hints and leaves
    // 2; a stored 0 gives 0 hints and nothing is written.
    const int hints = m_ctx.settings.read(SS::Hint_TS);
    m_ctx.state.lessonHintCount = hints;
    if (hints > 0)
        m_ctx.settings.write(SS::Hint_TS, hints - 1);
}

MainFormLogic::ShowResult MainFormLogic::shown()
{
    IniFile &ini = m_ctx.settings;
    ShowResult result;

    // The study time counts from this moment, so each show restarts it from zero.
    m_oldTime = m_ctx.clock.nowMs();
    m_studyClockTimer.start();

    result.skinColor = ini.read(SS::SkinColor);

    const int formState = ini.read(SS::MyFormState);
    result.setNormal = formState == 0;
    result.setMaximised = formState == 1;

    const int firstPage = ini.read(SS::FirstPageTS);
    // The balloon is re-armed on every show. It is allowed only while FirstPageTS is above 0, and
    // each allowed show spends one of that count.
    m_firstPageOnlyOne = true;
    m_firstPageBZ = firstPage > 0;
    if (firstPage > 0)
        ini.write(SS::FirstPageTS, firstPage - 1);

    m_ctx.state.tempo = ini.read(SS::Tempo);

    // FirstRun is cleared at once, so the help opens on the first show only.
    if (ini.read(SS::FirstRun)) {
        result.openHelp = true;
        ini.write(SS::FirstRun, false);
    }
    return result;
}

void MainFormLogic::storeWindowState(WindowState state)
{
    // A minimised window is not stored, so the last normal or maximised state is what the next
    // start sees.
    if (state == WindowState::Minimised)
        return;
    m_ctx.settings.write(SS::MyFormState, state == WindowState::Maximised ? 1 : 0);
}

bool MainFormLogic::closeRequested(WindowState state)
{
    // The state is written before the question, so it is kept even when the user answers no.
    storeWindowState(state);
    return m_ctx.messenger.ask(Product::hintTitle(), QStringLiteral("确认要退出『Zorvani意大利语』吗？"));
}

void MainFormLogic::closed()
{
    m_studyClockTimer.stop();
    m_firstPageTimer.stop();
    m_homeKeyTimer.stop();
}

void MainFormLogic::moduleCreated()
{
    m_firstPageTimer.start();
}

void MainFormLogic::f12Pressed()
{
    m_homeKeyTimer.start();
}

// Sent every 100 ms while the timer runs; the text is the time since shown(), in whatever form
// studyTimeText gives it.
void MainFormLogic::Timer_JSTimer()
{
    emit studyTimeChanged(studyTimeText(m_ctx.clock.nowMs() - m_oldTime));
}

void MainFormLogic::FirstPageTS_TimerTimer()
{
    // Stopping first makes the timer fire once. The balloon then shows at most once per show, and
    // only when shown() allowed it.
    m_firstPageTimer.stop();
    if (m_firstPageOnlyOne && m_firstPageBZ) {
        m_firstPageOnlyOne = false;
        emit showHomeBalloon();
    }
}

void MainFormLogic::Timer1Timer()
{
    // Fires once, 200 ms after f12Pressed started the timer, and hands the home page request to
    // the form.
    m_homeKeyTimer.stop();
    emit homeRequested();
}
