#pragma once

#include "study/wordmemorising.h"

#include <memory>

// A study screen made only for tests: two modes of its own over the word memorising book,
// standing for a new mode of any screen. It shows what a mode needs to write and what the
// base does for it.

// Writes down every call the base makes; its test answers right or wrong.
class LoggingMode : public StudyMode
{
public:
    LoggingMode(StudyModule &screen, const QString &caption, const IntKey *learned, QStringList &log)
        : StudyMode(screen, caption, learned)
        , m_log(log)
    {
    }

    void answer(bool right)
    {
        judged(right, false);
        moveOn(right);
    }
    void leaveWithWordsLeft() { keepWords(set().isEmpty(), set().rowCount(), std::nullopt); }
    // The record asked, "-" with none.
    QString word() const
    {
        const WordRecord *record = set().current();
        return record ? record->danCi.value_or(QString()) : QStringLiteral("-");
    }

    void clear() override { note("clear"); }
    void enter() override { note("enter"); }
    void loaded() override { note("loaded " + word()); }
    void scrolled() override
    {
        note("scrolled " + word());
        changed(); // the frame shows the new record
    }
    void leave() override { note("leave"); }
    void stop() override { note("stop"); }

private:
    void note(const QString &what) { m_log << caption() + u' ' + what; }

    QStringList &m_log;
};

class TwoModeScreen : public StudyModule
{
public:
    TwoModeScreen(AppContext &context, QStringList &log)
        : StudyModule(context, WordMemorising::spec(), nullptr)
    {
        // A new mode is its class and a line here.
        add(QStringLiteral("A"), &Keys::WordSteno::Learn_1, log);
        add(QStringLiteral("B"), &Keys::WordSteno::Learn_2, log);
    }

    LoggingMode &open() const { return static_cast<LoggingMode &>(currentMode()); }
    LoggingMode &modeNumber(int button) const { return *m_logging.at(button - 1); }

private:
    void add(const QString &caption, const IntKey *learned, QStringList &log)
    {
        auto mode = std::make_unique<LoggingMode>(*this, caption, learned, log);
        m_logging << mode.get();
        addMode(std::move(mode));
    }

    StudyView &panel() override { return m_view; }
    void startScreen() override
    {
        showStoredSettings();
        pressMode(1);
    }
    void loadTimerFired() override
    {
        loadLesson(randomSeed());
        m_set.first();
        currentMode().loaded();
    }
    void focusBrowse() override {}

    StudyView m_view;
    QList<LoggingMode *> m_logging;
};
