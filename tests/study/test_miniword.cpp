/*
 * Tests MiniWord's sound cycle, settings and lesson menu with GoogleTest, on a test word book and
 * a fake player driven by a manual clock. The fixture points the program context at a
 * TimedSoundPlay and seeds the MiniWord settings with lesson L1 in sequential order. It creates a
 * menu database with one book, one unit and lessons L1 and L2, and openWith builds and shows the
 * window. run advances the clock 1 ms at a time, ends player 3's sound after soundMs, and returns
 * that player's sounds with start times relative to the call. read returns "-" for a missing key,
 * which the tests use to mean "never written".
 */
#include "coursedata/catalogue.h"
#include "coursedata/schema.h"
#include "study/miniword.h"
#include "studyfakes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <utility>

// The mini word window's logic on a test book with its own lesson menu catalogue, the fake
// player and the manual clock.
class MiniWordTest : public ::testing::Test
{
protected:
    using Timeline = QList<std::pair<qint64, QByteArray>>;

    MiniWordTest()
        : book(program)
        , sound(program.clock)
    {
        // Set before any MiniWord is built, so the window picks up the fake player when it opens.
        program.context.soundPlay = &sound;
        write("LessonName", QStringLiteral("L1"));
        write("RandomOrder", 0);
        // CreateIfMissing lets the menu store be created fresh here; Schema::create then adds the
        // tables the inserts below fill.
        book.databases.bind(DbName::MenuData, program.folder() + QStringLiteral("data/m_Data.dat"),
                            QByteArrayLiteral("test-password"), Databases::Open::CreateIfMissing);
        Schema::create(book.databases, DbName::MenuData, Schema::Store::Menu);
        book.databases.exec(DbName::MenuData,
                            QStringLiteral("insert into TB_cBook (ID, Book, DBFileName) values"
                                           " (1, '基础词汇', 'c_TEST.dat');"
                                           "insert into TB_cUnit (ID, Book, Unit) values"
                                           " (1, '基础词汇', '实用单词1000个');"
                                           "insert into TB_cLesson (ID, Book, Unit, Lesson) values"
                                           " (1, '基础词汇', '实用单词1000个', 'L1'),"
                                           " (2, '基础词汇', '实用单词1000个', 'L2');"));
    }

    // Runs before the members are destroyed, so MiniWord finishes its lesson-menu work while the
    // book and databases still exist.
    ~MiniWordTest() override
    {
        if (mini)
            mini->waitForLessonMenu();
    }

    void write(const char *key, int value)
    {
        program.settings.writeInteger(QStringLiteral("MiniWord"), QString::fromLatin1(key), value);
    }
    void write(const char *key, const QString &value)
    {
        program.settings.writeString(QStringLiteral("MiniWord"), QString::fromLatin1(key), value);
    }
    QString read(const char *key) const
    {
        return program.settings.readString(QStringLiteral("MiniWord"), QString::fromLatin1(key),
                                           QStringLiteral("-"));
    }

    // The lesson goes into the book before the window is built, because opening loads L1 and
    // starts playing straight away.
    void openWith(int words)
    {
        book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(words));
        mini = std::make_unique<MiniWord>(program.context);
        mini->show();
    }

    // Runs the clock in 1 ms steps; every sound of player 3 ends `soundMs` after it started.
    Timeline run(qint64 ms, int soundMs = 500)
    {
        // Only sounds started during this call are returned, timed from t0.
        const qsizetype from = sound.played.size();
        const qint64 t0 = program.clock.nowMs();
        // Delivers anything queued at t0 before the first tick, which is why the first sound shows
        // up at 2 ms rather than later.
        sound.deliverPending();
        for (qint64 i = 0; i < ms; ++i) {
            program.clock.advance(1);
            // Only player 3 is timed out; other players keep playing until finished some other
            // way.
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

    // Keeps the order of sounds and drops their times, for tests where timing is not the point.
    static QList<QByteArray> soundsOf(const Timeline &timeline)
    {
        QList<QByteArray> sounds;
        for (const auto &[at, s] : timeline)
            sounds << s;
        return sounds;
    }

    TestProgram program;
    TestWordBook book;
    TimedSoundPlay sound;
    std::unique_ptr<MiniWord> mini;
};

// The pause is the one the menu shows, "间隔时间[1]", on first use.
TEST_F(MiniWordTest, OpeningPlaysEachWordForeignThenChineseWithTheMenusPauseAndWrapsAround)
{
    openWith(2);
    EXPECT_EQ(program.state.moduleKind, int(ModuleKind::MiniWord));
    EXPECT_TRUE(program.state.autoSpeak);
    // Worked timing: zv:w1 starts at 2 and ends at 502, a 1000 ms pause gives zh:w1 at 1502, and
    // zh:w1 ends at 2002, giving zv:w2 at 3003. The extra millisecond per step comes from delivery
    // on the next tick, so the cycle wraps to w1 at 6004.
    const Timeline t = run(6100);
    const Timeline expected{{2, "zv:w1"}, {1502, "zh:w1"}, {3003, "zv:w2"}, {4503, "zh:w2"}, {6004, "zv:w1"}};
    EXPECT_EQ(t, expected);
    EXPECT_EQ(mini->view().word, QStringLiteral("w1"));
    EXPECT_EQ(mini->view().meaning, QStringLiteral("[n.] 词1"));
    EXPECT_EQ(sound.volume[3], 100);
}

TEST_F(MiniWordTest, TheSequencerActsOnlyWhileTheMiniWindowIsTheModule)
{
    openWith(2);
    run(10);
    // Changing the module kind while a sound plays is enough to stop the cycle: nothing new starts
    // in five seconds.
    program.state.moduleKind = int(ModuleKind::WordMemorising);
    EXPECT_TRUE(run(5000).isEmpty());
}

TEST_F(MiniWordTest, CountAndIntervalItemsKeepTheirLimits)
{
    struct Case
    {
        const char *key;
        int stored; // -1: no key
        // Pointer to the MiniWord menu handler the case calls.
        void (MiniWord::*item)();
        int expected; // -1: still no key
        QString caption;
        bool decreaseEnabled;
    };
    // A key missing from the settings is missing before its first case only.
    const Case cases[] = {
        {"ZvSpeakCiShu", -1, &MiniWord::decreaseCount, -1, QStringLiteral("发音次数[1]"), false},
        {"ZvSpeakCiShu", -1, &MiniWord::increaseCount, 2, QStringLiteral("发音次数[2]"), true},
        {"ZvSpeakCiShu", 1, &MiniWord::decreaseCount, 1, QStringLiteral("发音次数[1]"), false},
        {"ZvSpeakCiShu", 2, &MiniWord::decreaseCount, 1, QStringLiteral("发音次数[1]"), false},
        {"ZvSpeakCiShu", 98, &MiniWord::increaseCount, 99, QStringLiteral("发音次数[99]"), true},
        // A missing interval reads 1 in the menu, the pause the cycle makes.
        {"JGTime", -1, &MiniWord::decreaseInterval, -1, QStringLiteral("间隔时间[1]"), false},
        {"JGTime", -1, &MiniWord::increaseInterval, 2, QStringLiteral("间隔时间[2]"), true},
        {"JGTime", 2, &MiniWord::decreaseInterval, 1, QStringLiteral("间隔时间[1]"), false},
        {"JGTime", 1, &MiniWord::decreaseInterval, 1, QStringLiteral("间隔时间[1]"), false},
        {"JGTime", 30, &MiniWord::increaseInterval, 31, QStringLiteral("间隔时间[31]"), true},
    };
    openWith(1);
    // The cases run in order on one window, so a case with stored -1 sees whatever key the
    // previous case left.
    for (const Case &c : cases) {
        if (c.stored >= 0)
            write(c.key, c.stored);
        (mini.get()->*c.item)();
        // Identifies the failing case in messages as key plus stored value.
        const QString label = QString::fromLatin1(c.key) + u' ' + QString::number(c.stored);
        EXPECT_EQ(read(c.key), c.expected < 0 ? QStringLiteral("-") : QString::number(c.expected))
            << label.toStdString();
        const MiniWord::MenuState s = mini->menuState();
        // Picks the count or the interval caption and flag by key name.
        const bool count = QString::fromLatin1(c.key) == QStringLiteral("ZvSpeakCiShu");
        EXPECT_EQ(count ? s.countCaption : s.intervalCaption, c.caption) << label.toStdString();
        EXPECT_EQ(count ? s.decreaseCountEnabled : s.decreaseIntervalEnabled, c.decreaseEnabled)
            << label.toStdString();
    }
}

TEST_F(MiniWordTest, ACountTakesEffectFromTheNextWordAndAnIntervalAtTheNextPause)
{
    openWith(3);
    // zv:w1 started at 2 ms and ends at 502 ms, so the changes below arrive while it plays.
    run(100); // w1 foreign playing
    mini->increaseCount();
    mini->increaseInterval(); // the menu's missing interval reads 1: now 2 s, as before
    mini->increaseInterval(); // 3 s
    const Timeline t = run(12000);
    // w1 keeps the count it was read with; the next pause is already 3 s.
    const Timeline expected{{3402, "zh:w1"}, {6903, "zv:w2"}, {10403, "zv:w2"}};
    EXPECT_EQ(t, expected);
}

TEST_F(MiniWordTest, MuteSilencesTheCycleWithoutStoppingItAndIsNotKept)
{
    openWith(2);
    run(10);
    mini->menuMute();
    EXPECT_TRUE(mini->menuState().mute);
    const Timeline t = run(3100);
    // Both sounds still start on time while muted; only player 3's volume drops to 0.
    EXPECT_EQ(soundsOf(t), (QList<QByteArray>{"zh:w1", "zv:w2"}));
    EXPECT_EQ(sound.volume[3], 0);
    EXPECT_EQ(read("Mute"), QStringLiteral("-"));
    mini->close();
    mini->show();
    // Mute is not written to settings, so a close and reopen starts unmuted.
    EXPECT_FALSE(mini->mute());
}

TEST_F(MiniWordTest, RandomOrderStopsTheCycleAndLeavesTheLabelsEmptyUntilAutoPlay)
{
    openWith(3);
    run(10);
    ASSERT_EQ(mini->view().word, QStringLiteral("w1"));
    // Turning random order on is stored at once and stops auto speech; both labels go blank until
    // play is started again.
    mini->menuRandomOrder();
    EXPECT_TRUE(mini->randomOrder());
    EXPECT_EQ(read("RandomOrder"), QStringLiteral("1"));
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_TRUE(mini->view().word.isEmpty());
    EXPECT_TRUE(mini->view().meaning.isEmpty());
    EXPECT_TRUE(mini->menuState().autoPlayEnabled);
    EXPECT_FALSE(mini->menuState().stopEnabled);
    // The sound that was playing finishes; nothing follows it.
    EXPECT_TRUE(run(6000).isEmpty());
    EXPECT_TRUE(mini->view().word.isEmpty());

    mini->menuAutoPlay();
    EXPECT_FALSE(mini->menuState().autoPlayEnabled);
    const Timeline t = run(10);
    ASSERT_EQ(t.size(), 1);
    // After AutoPlay, the first sound matches whatever word the random order put first, at row 1.
    EXPECT_EQ(t[0].second, "zv:" + mini->view().word.toUtf8());
    EXPECT_EQ(mini->workingSet().currentRow(), 1);
}

TEST_F(MiniWordTest, StopEndsTheCycleButTheSoundThatPlaysFinishes)
{
    openWith(2);
    run(10);
    mini->menuStop();
    EXPECT_FALSE(program.state.autoSpeak);
    // menuStop leaves the current sound playing; it only prevents the next one.
    EXPECT_TRUE(sound.playing[3]);
    EXPECT_TRUE(run(6000).isEmpty());
}

TEST_F(MiniWordTest, ChoosingALessonPlaysItAtOnceStoresItAndMovesTheCheckMarks)
{
    book.addLesson(QStringLiteral("L2"),
                   {{QStringLiteral("uno"), {}, {}, QStringLiteral("一"), "zv:uno", "zh:uno"}});
    openWith(2);
    // The spy records each lessonMenuBuilt signal; its first argument is the book tree as
    // QList<LessonMenuNode>.
    QSignalSpy built(mini.get(), &MiniWord::lessonMenuBuilt);
    mini->waitForLessonMenu();
    ASSERT_EQ(built.size(), 1);
    // Walks books, then units, then lessons, and returns the first checked lesson name, or an
    // empty string if none is checked.
    const auto checkedLesson = [](const QList<LessonMenuNode> &books) {
        for (const LessonMenuNode &b : books)
            for (const LessonMenuNode &u : b.children)
                for (const LessonMenuNode &l : u.children)
                    if (l.checked)
                        return l.name;
        return QString();
    };
    EXPECT_EQ(checkedLesson(built[0][0].value<QList<LessonMenuNode>>()), QStringLiteral("L1"));
    run(10);

    // Menu levels 1 to 3 are book, unit and lesson; the second argument is the item's index,
    // stored as LessonIdx.
    mini->lessonMenuChoice(1, 0, QStringLiteral("基础词汇"));
    mini->lessonMenuChoice(2, 0, QStringLiteral("实用单词1000个"));
    // The window is stopped first to show that picking a lesson turns auto speech back on by
    // itself.
    mini->menuStop(); // choosing plays again even when stopped
    mini->lessonMenuChoice(3, 1, QStringLiteral("L2"));
    EXPECT_TRUE(program.state.autoSpeak);
    const Timeline t = run(10);
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t[0].second, QByteArray("zv:uno"));
    EXPECT_EQ(mini->view().meaning, QStringLiteral("一"));
    EXPECT_EQ(read("BookName"), QStringLiteral("基础词汇"));
    EXPECT_EQ(read("UnitName"), QStringLiteral("实用单词1000个"));
    EXPECT_EQ(read("LessonName"), QStringLiteral("L2"));
    EXPECT_EQ(read("LessonIdx"), QStringLiteral("1"));
    mini->waitForLessonMenu();
    ASSERT_EQ(built.size(), 2);
    // Choosing a lesson makes the menu build again, with the check mark moved to L2.
    EXPECT_EQ(checkedLesson(built[1][0].value<QList<LessonMenuNode>>()), QStringLiteral("L2"));
}

TEST_F(MiniWordTest, ALessonItemWithoutANameChangesNothing)
{
    openWith(2);
    run(10);
    mini->lessonMenuChoice(1, 0, QStringLiteral("基础词汇"));
    // A nameless lesson item is ignored, and the book chosen just before is not stored either:
    // BookName is only written along with a lesson.
    mini->lessonMenuChoice(3, 0, QString());
    EXPECT_EQ(read("BookName"), QStringLiteral("-"));
    EXPECT_EQ(mini->currentLesson().lesson, QStringLiteral("L1"));
}

TEST_F(MiniWordTest, ClosingEndsTheCycleAndTheHintOnlyShowsWhileOpen)
{
    program.state.lessonHintCount = 1;
    openWith(2);
    QSignalSpy hint(mini.get(), &MiniWord::hintRequested);
    // With lessonHintCount at 1, the hint signal fires exactly 2000 ms after opening, not at 1999.
    run(1999);
    EXPECT_EQ(hint.size(), 0);
    run(1);
    EXPECT_EQ(hint.size(), 1);

    mini->close();
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_TRUE(run(8000).isEmpty());
    mini->show();
    mini->close();
    run(3000);
    // A window shown and closed at once never reaches its 2000 ms mark, so no second hint follows.
    EXPECT_EQ(hint.size(), 1);
}
