/*
 * Drives a full-screen presenter against a real word memorising screen from the fixture.
 * openLesson writes the settings, adds a numbered lesson, opens the screen and connects its
 * PresenterSource's request to presenter.show, so fullScreen works only after openLesson. The
 * presenter copies the current word, Chinese text and position into its View. It passes its
 * buttons, keys and menu on to the screen, while the shared program state, autoSpeak above all,
 * decides which actions are enabled.
 */
#include "study/fullscreensources.h"
#include "wordmemorisingfixture.h"

#include <memory>

// The presenter on a real word memorising screen: what it copies, and what its buttons,
// keys and menu do to the screen.
class FullScreenTest : public WordMemorisingFixture
{
protected:
    // The presenter is built on the same program state the screen uses.
    FullScreenTest()
        : presenter(program.state)
    {
    }

    // The settings are written before the screen opens, so it starts on this lesson.
    void openLesson(int words, const QString &lesson = QStringLiteral("L1"))
    {
        set("LessonName", lesson);
        set("Mute", 0);
        book.addLesson(lesson, TestWordBook::numbered(words));
        screen = open();
        source = presenterSourceFor(screen.get());
        ASSERT_NE(source, nullptr);
        // The lambda reads source when the signal fires, so source must still be set by then.
        QObject::connect(source, &PresenterSource::fullScreenRequested, &presenter,
                         [this] { presenter.show(source); });
    }

    // The module's "全屏" button, as the shell connects it.
    void fullScreen() { screen->pressFullScreen(); }

    // Joins the three copied fields with '|', so an empty view reads "||".
    QString shown() const
    {
        const FullScreenPresenter::View &v = presenter.view();
        return v.foreign + u'|' + v.chinese + u'|' + v.position;
    }

    FullScreenPresenter presenter;
    std::unique_ptr<WordMemorising> screen;
    PresenterSource *source = nullptr;
};

TEST_F(FullScreenTest, ShowsTheCurrentWordWithTheLessonNameTrimmed)
{
    // The name with blanks is stored as given and then chosen again through the menu below.
    openLesson(3, QStringLiteral("  L1 "));
    // The settings file trims what it reads: a lesson name with blanks comes from the menu.
    LessonSelection choice;
    choice.click(1, 0, QStringLiteral("B"));
    choice.click(2, 0, QStringLiteral("U"));
    choice.click(3, 0, QStringLiteral("  L1 "));
    screen->applyLesson(choice);
    // Advancing the clock lets the lesson change take effect, as the lesson-choice test below also
    // shows.
    program.clock.advance(200);
    screen->pressNext();
    fullScreen();
    const FullScreenPresenter::View &v = presenter.view();
    EXPECT_TRUE(v.showing);
    EXPECT_EQ(v.lesson, QStringLiteral("L1"));
    // Shows the second of three words, because pressNext moved one row.
    EXPECT_EQ(shown(), QStringLiteral("w2|[n.] 词2|2/3"));
    EXPECT_TRUE(v.autoPlayEnabled);
    EXPECT_FALSE(v.stopEnabled);
}

TEST_F(FullScreenTest, NextWrapsAtTheLastItemAndPreviousStaysAtTheFirst)
{
    openLesson(4);
    fullScreen();
    presenter.pressPrevious();
    EXPECT_EQ(presenter.view().position, QStringLiteral("1/4"));
    // Previous at 1/4 stays put; next runs up to 4/4 and wraps to 1/4.
    for (const char *expected : {"2/4", "3/4", "4/4", "1/4", "2/4"}) {
        presenter.pressNext();
        EXPECT_EQ(presenter.view().position, QString::fromLatin1(expected));
    }
    // The module itself is back at its first word, not only the presenter.
    EXPECT_EQ(screen->workingSet().currentRow(), 2);
    // The screen's own view shows the same position as the presenter.
    EXPECT_EQ(screen->view().position, QStringLiteral("2/4"));
}

TEST_F(FullScreenTest, KeysStepPlayAndClose)
{
    struct Case
    {
        FullScreenPresenter::Key key;
        int startRow;
        int rowAfter;
        int soundsPlayed;
        bool stillShowing;
    };
    using K = FullScreenPresenter::Key;
    // Each case starts from its own row. Enter and Right step forward, and Right wraps from row 4
    // to row 1. Left steps back, Space plays one sound without moving, and Escape closes the
    // presenter.
    const Case cases[] = {
        {K::Enter, 2, 3, 0, true}, {K::Right, 4, 1, 0, true},   {K::Left, 3, 2, 0, true},
        {K::Space, 2, 2, 1, true}, {K::Escape, 2, 2, 0, false},
    };
    openLesson(4);
    for (const Case &c : cases) {
        screen->gridMoved(c.startRow);
        program.clock.advance(600); // the move's own speech
        // The presenter is shown again each round because the Escape case closes it.
        fullScreen();
        const qsizetype before = sound.played.size();
        EXPECT_TRUE(presenter.key(c.key));
        EXPECT_EQ(screen->workingSet().currentRow(), c.rowAfter) << int(c.key);
        EXPECT_EQ(sound.played.size() - before, c.soundsPlayed) << int(c.key);
        EXPECT_EQ(presenter.view().showing, c.stillShowing) << int(c.key);
    }
    // Hidden, the presenter's keys are not its own.
    EXPECT_FALSE(presenter.key(K::Enter));
}

// Play goes through the screen: its mute becomes volume 0 and its slider value becomes the tempo.
TEST_F(FullScreenTest, PlaySpeaksTheForeignRecordingWithTheScreensMuteAndSlider)
{
    openLesson(2);
    screen->setMute(true);
    screen->setSpeed(20);
    fullScreen();
    presenter.pressPlay();
    ASSERT_FALSE(sound.played.isEmpty());
    const TimedSoundPlay::Played &p = sound.played.last();
    EXPECT_EQ(p.player, 3);
    EXPECT_EQ(p.sound, QByteArray("zv:w1"));
    EXPECT_EQ(p.volume, 0);
    EXPECT_EQ(p.tempo, 20.0);
}

TEST_F(FullScreenTest, SpaceDuringPlaybackDoesNothingEnterStopsAndSteps)
{
    openLesson(4);
    fullScreen();
    // Auto play sets autoSpeak and swaps which of auto play and stop is enabled.
    presenter.menuAutoPlay();
    EXPECT_TRUE(program.state.autoSpeak);
    EXPECT_FALSE(presenter.view().autoPlayEnabled);
    EXPECT_TRUE(presenter.view().stopEnabled);
    run(10);
    const qsizetype before = sound.played.size();
    // Space is still taken as the presenter's key but plays nothing while autoSpeak runs.
    EXPECT_TRUE(presenter.key(FullScreenPresenter::Key::Space));
    EXPECT_EQ(sound.played.size(), before);
    EXPECT_TRUE(program.state.autoSpeak);

    // Enter first stops playback and then steps to the next word.
    presenter.key(FullScreenPresenter::Key::Enter);
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_EQ(presenter.view().position, QStringLiteral("2/4"));
    EXPECT_TRUE(presenter.view().autoPlayEnabled);
    EXPECT_FALSE(presenter.view().stopEnabled);
    EXPECT_TRUE(screen->view().playEnabled); // the screen's own stop ran
}

TEST_F(FullScreenTest, ShownDuringPlaybackOnlyStopIsOfferedAndStopReenablesAutoPlay)
{
    openLesson(3);
    // Playback started on the screen is picked up when the presenter copies its state.
    screen->pressPlay();
    fullScreen();
    EXPECT_FALSE(presenter.view().autoPlayEnabled);
    EXPECT_TRUE(presenter.view().stopEnabled);
    presenter.menuStop();
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_TRUE(presenter.view().autoPlayEnabled);
    EXPECT_FALSE(presenter.view().stopEnabled);
}

TEST_F(FullScreenTest, TheModuleKeepsTheLabelsCurrentWhileShowingOnly)
{
    openLesson(5);
    fullScreen();
    presenter.menuAutoPlay();
    // Six seconds cover one word's full cycle and the step to the next word.
    run(6000); // foreign, pause, Chinese, pause, next word
    EXPECT_EQ(shown(), QStringLiteral("w2|[n.] 词2|2/5"));
    // After close the screen keeps advancing, but the presenter's copy stays at the last word
    // shown.
    presenter.close();
    EXPECT_TRUE(program.state.autoSpeak); // hiding does not stop playback
    run(5000);
    EXPECT_EQ(screen->workingSet().currentRow(), 3);
    EXPECT_EQ(shown(), QStringLiteral("w2|[n.] 词2|2/5"));
}

TEST_F(FullScreenTest, ALessonChoiceWhileShowingStopsPlaybackAndReenablesAutoPlay)
{
    openLesson(3);
    book.addLesson(QStringLiteral("L2"), TestWordBook::numbered(2));
    fullScreen();
    presenter.menuAutoPlay();
    LessonSelection choice;
    choice.click(1, 0, QStringLiteral("B"));
    choice.click(2, 0, QStringLiteral("U"));
    choice.click(3, 1, QStringLiteral("L2"));
    // Applying a lesson while playing stops auto play at once, before the clock moves.
    screen->applyLesson(choice);
    EXPECT_FALSE(program.state.autoSpeak);
    EXPECT_TRUE(presenter.view().autoPlayEnabled);
    program.clock.advance(200);
    EXPECT_EQ(presenter.view().lesson, QStringLiteral("L2"));
    EXPECT_EQ(presenter.view().position, QStringLiteral("1/2"));
}

TEST_F(FullScreenTest, WithAnotherModuleKindNothingIsCopiedAndNothingActs)
{
    openLesson(3);
    // With another module kind, the presenter copies nothing and its buttons and menu do nothing.
    program.state.moduleKind = int(ModuleKind::WordReview);
    fullScreen();
    EXPECT_EQ(shown(), QStringLiteral("||"));
    presenter.pressNext();
    presenter.menuAutoPlay();
    EXPECT_EQ(screen->workingSet().currentRow(), 1);
    EXPECT_FALSE(program.state.autoSpeak);
    presenter.menuEsc(); // "返回(ESC)" only closes over the two study screens
    EXPECT_TRUE(presenter.view().showing);
    // Escape closes the presenter over any module.
    presenter.key(FullScreenPresenter::Key::Escape);
    EXPECT_FALSE(presenter.view().showing);
}

TEST_F(FullScreenTest, AModuleThatGoesClosesThePresenter)
{
    openLesson(2);
    fullScreen();
    // Destroying the screen hides the presenter and clears its source.
    screen.reset();
    EXPECT_FALSE(presenter.view().showing);
    EXPECT_EQ(presenter.source(), nullptr);
}
