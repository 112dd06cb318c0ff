#pragma once

#include "study/wordmemorising.h"
#include "studyfakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

// A word memorising screen on a test book, with the fake player, the manual clock and
// the module kind of word memorising. Lessons load in source order unless a test says
// otherwise.
class WordMemorisingFixture : public ::testing::Test
{
protected:
    using Timeline = QList<std::pair<qint64, QByteArray>>;

    WordMemorisingFixture()
        : book(program)
        , sound(program.clock)
    {
        program.context.soundPlay = &sound;
        program.state.moduleKind = 4;
        set("LessonName", QStringLiteral("L1"));
        set("RandomOrder", 0);
    }

    void set(const char *key, int value)
    {
        program.settings.writeInteger(QStringLiteral("WordSteno"), QString::fromLatin1(key), value);
    }
    void set(const char *key, const QString &value)
    {
        program.settings.writeString(QStringLiteral("WordSteno"), QString::fromLatin1(key), value);
    }
    int read(const char *key, int defaultValue = -999) const
    {
        return program.settings.readInteger(QStringLiteral("WordSteno"), QString::fromLatin1(key),
                                            defaultValue);
    }

    // Creates the screen as the host does and lets its first load run.
    std::unique_ptr<WordMemorising> open()
    {
        auto screen = std::make_unique<WordMemorising>(program.context);
        screen->start();
        program.clock.advance(200);
        return screen;
    }
    // A mode button and its load.
    void enter(WordMemorising &screen, int button)
    {
        screen.pressMode(button);
        program.clock.advance(200);
    }

    // Runs the clock for `ms` in 1 ms steps; every sound of player 3 ends `soundMs` after
    // it started. Returns what player 3 played meanwhile, at times since the call.
    Timeline run(qint64 ms, int soundMs = 500)
    {
        const qsizetype from = sound.played.size();
        const qint64 t0 = program.clock.nowMs();
        sound.deliverPending();
        for (qint64 i = 0; i < ms; ++i) {
            program.clock.advance(1);
            if (sound.playing[3] && program.clock.nowMs() - sound.startedAt[3] >= soundMs)
                sound.finish(3);
            sound.deliverPending();
        }
        Timeline timeline;
        for (qsizetype i = from; i < sound.played.size(); ++i)
            if (sound.played[i].player == 3)
                timeline.append({sound.played[i].at - t0, sound.played[i].sound});
        return timeline;
    }

    static QStringList wordsOf(const LessonWorkingSet &set)
    {
        QStringList words;
        for (const WordRecord &r : set.rows())
            words << r.danCi.value_or(QString());
        return words;
    }

    TestProgram program;
    TestWordBook book;
    TimedSoundPlay sound;
};
