/*
 * Tests the mini word window as the main window opens and closes it. Before each test, init builds
 * a fake program whose lesson "L1" has three numbered words, a timed fake sound player on the
 * program's manual clock, and a main form whose only module is a stub word-memorising frame. Tests
 * then open the mini window through the second navigation group and drive the manual clock to fire
 * its timed speech and hint balloon; RecordingBalloons captures those balloons. The stub's
 * presenter source counts stop presses, so a test can show that opening the mini window halts a
 * hands-free cycle.
 */
#include "base/balloonhint.h"
#include "coursedata/schema.h"
#include "recordingballoons.h"
#include "settings/settingskeys.h"
#include "shell/mainform.h"
#include "shell/navbar.h"
#include "study/fullscreen.h"
#include "study/miniwordform.h"
#include "studyfakes.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>

namespace {

// A hosted word module whose hands-free cycle the shell can stop through its presenter side.
class StubSource : public PresenterSource
{
public:
    // Keeps a reference to the ShellState it is given, so that pressStop changes the same state
    // the shell reads.
    StubSource(ShellState &state, QObject *parent)
        : PresenterSource(parent)
        , m_state(state)
    {
    }
    QString lessonText() const override { return {}; }
    QString foreignText() const override { return {}; }
    QString chineseText() const override { return {}; }
    int recordNumber() const override { return 1; }
    int recordCount() const override { return 1; }
    void pressPlay() override {}
    // Clears the shared hands-free flag and counts the call; the first test expects exactly one
    // stop when the mini window opens over a playing module.
    void pressStop() override
    {
        m_state.autoSpeak = false;
        ++stops;
    }
    void pressPrevious() override {}
    void pressNext() override {}
    void toFirstRecord() override {}
    void speakCurrent() override {}

    int stops = 0;

private:
    ShellState &m_state;
};

class StubWordModule : public ModuleFrame
{
public:
    // The source is a child of the module, so it lives and dies with the frame the main form
    // hosts.
    StubWordModule(ModuleContext &context, QWidget *parent)
        : ModuleFrame(ModuleKind::WordMemorising, context, parent)
        , source(new StubSource(context.app.state, this))
    {
    }
    StubSource *source;
};

// Flattens a menu into its action texts, with "-" for each separator, so a whole menu layout is
// checked in one comparison; a submenu shows up as its menu action's text.
QStringList shape(QMenu *menu)
{
    QStringList items;
    for (QAction *a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
}

} // namespace

// The mini word window with the main window around it.
class TestMiniWordForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnTopPlaysAtOnceAndReturnsToTheMainWindow();
    void menuHasItsTwelveEntriesAndFollowsTheSettings();
    void clicksOpenTheMenuTheGripDragsAndTheHintPointsAtThePanel();

private:
    NavButton *navButton(const QString &caption) const;
    void openMiniFromTheNavigation();

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<TestWordBook> m_book;
    std::unique_ptr<TimedSoundPlay> m_sound;
    RecordingBalloons m_balloons;
    std::unique_ptr<TMainForm> m_form;
};

// Builds a fresh program, book, player and form for each test; the player is put into the context
// before the form exists, so the form and its mini window see it.
void TestMiniWordForm::init()
{
    m_program = std::make_unique<TestProgram>();
    m_program->settings.write(Keys::SystemSet::FirstRun, false);
    m_book = std::make_unique<TestWordBook>(*m_program);
    m_sound = std::make_unique<TimedSoundPlay>(m_program->clock);
    m_program->context.soundPlay = m_sound.get();
    // The mini window reads lesson L1 in fixed order, so its first word is w1 and the expected
    // sounds and labels can be fixed.
    m_program->settings.writeString(QStringLiteral("MiniWord"), QStringLiteral("LessonName"),
                                    QStringLiteral("L1"));
    m_program->settings.writeBool(QStringLiteral("MiniWord"), QStringLiteral("RandomOrder"), false);
    m_book->addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    // The balloon recorder is a plain member that is not rebuilt, so it is reset here to drop
    // balloons recorded by an earlier test.
    m_balloons = RecordingBalloons();
    // The factory list replaces the real word module with StubWordModule, so the test can reach
    // its source through currentFrame().
    QList<ModuleEntry> modules{{ModuleKind::WordMemorising, [](ModuleContext &c, QWidget *parent) {
                                    return new StubWordModule(c, parent);
                                }}};
    m_form = std::make_unique<TMainForm>(m_program->context, nullptr, &m_balloons, modules);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

// Destroys the objects in the reverse order of their dependencies: the form uses the context and
// player, and the player was built on the program's clock.
void TestMiniWordForm::cleanup()
{
    m_form.reset();
    m_sound.reset();
    m_book.reset();
    m_program.reset();
}

// Searches only the buttons of the currently open navigation group, so callers must call
// setOpenGroup first; it returns nullptr if no button has that caption.
NavButton *TestMiniWordForm::navButton(const QString &caption) const
{
    for (NavButton *b : m_form->navigationBar()->openFrame()->buttons())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TestMiniWordForm::openMiniFromTheNavigation()
{
    m_form->navigationBar()->setOpenGroup(1);
    NavButton *mini = navButton(QStringLiteral("迷你单词"));
    QVERIFY(mini && mini->isEnabled());
    mini->click();
    QVERIFY(QTest::qWaitForWindowExposed(m_form->miniForm()));
}

// Covers the whole round trip: open the mini window over a hands-free module, hear its first word
// and the Chinese recording, then return and find the main window and the module as they were.
void TestMiniWordForm::opensOnTopPlaysAtOnceAndReturnsToTheMainWindow()
{
    QVERIFY(m_form->Main_SpeedButton_03->isEnabled());
    // A known start value; the check after the return shows the main window's show steps ran once
    // more.
    m_program->settings.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("FirstPageTS"), 5);
    m_form->navigationBar()->setOpenGroup(1);
    navButton(QStringLiteral("单词初记"))->click();
    auto *module = static_cast<StubWordModule *>(m_form->currentFrame());
    QVERIFY(module);
    m_program->state.autoSpeak = true; // the module plays hands-free

    openMiniFromTheNavigation();
    TMiniForm *mini = m_form->miniForm();
    QCOMPARE(module->source->stops, 1);
    QVERIFY(mini->isVisible());
    QVERIFY(!m_form->isVisible());
    QVERIFY(mini->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(mini->windowFlags() & Qt::FramelessWindowHint);
    // The window sits at the top edge and is centred across the screen; for example, a 1920-pixel
    // screen and a 400-pixel window give x = left + 760.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(mini->y(), screen.top());
    QCOMPARE(mini->x(), screen.left() + qRound((screen.width() - mini->width()) / 2.0));
    QCOMPARE(m_program->state.moduleKind, int(ModuleKind::MiniWord));
    QCOMPARE(m_form->currentFrame(), module); // kept alive, hidden with the main window
    QVERIFY(navButton(QStringLiteral("迷你单词"))->isChecked());

    // Two milliseconds are enough for the window's first word to be spoken on player 3.
    m_program->clock.advance(2);
    QCOMPARE(m_sound->soundsOn(3), QList<QByteArray>{"zv:w1"});
    QCOMPARE(mini->WordLabel->text(), QStringLiteral("w1"));
    QCOMPARE(mini->MeaningLabel->text(), QStringLiteral("[n.] 词1"));
    // Ending the first sound and waiting out the pause brings the second recording on the same
    // player.
    m_sound->finish(3);
    m_program->clock.advance(2000);
    QCOMPARE(m_sound->soundsOn(3).size(), 2); // the Chinese recording after the pause

    // Returning ends hands-free playback, restores the word module's kind and navigation check
    // state, and shows the main window again.
    mini->ReturnItem->trigger();
    QVERIFY(!mini->isVisible());
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_program->state.autoSpeak);
    QCOMPARE(m_program->state.moduleKind, int(ModuleKind::WordMemorising));
    QCOMPARE(m_form->currentFrame(), module);
    QVERIFY(!navButton(QStringLiteral("迷你单词"))->isChecked());
    QVERIFY(navButton(QStringLiteral("单词初记"))->isChecked());
    // The main window's show steps ran again: the stored home-page balloon count went down once more.
    QCOMPARE(m_program->settings.readInteger(QStringLiteral("SystemSet"), QStringLiteral("FirstPageTS"), -1),
             4);
    // Ending the sound and running ten seconds adds nothing, so the mini window's playback stopped
    // with the return.
    m_sound->finish(3);
    m_program->clock.advance(10000);
    QCOMPARE(m_sound->soundsOn(3).size(), 2);
}

void TestMiniWordForm::menuHasItsTwelveEntriesAndFollowsTheSettings()
{
    openMiniFromTheNavigation();
    TMiniForm *mini = m_form->miniForm();
    // Waits for the lesson entry; the close at the end leaves 11 entries, which shows that this
    // entry belongs to the open window.
    mini->logic().waitForLessonMenu();
    QCOMPARE(shape(mini->PopupMenu),
             (QStringList{QStringLiteral("自动播放"), QStringLiteral("停止播放"), QStringLiteral("-"),
                          QStringLiteral("选择课程"), QStringLiteral("-"), QStringLiteral("随机顺序"),
                          QStringLiteral("汉语发音"), QStringLiteral("关闭发音"), QStringLiteral("发音次数"),
                          QStringLiteral("间隔时间"), QStringLiteral("-"), QStringLiteral("返    回")}));
    QCOMPARE(shape(mini->CountMenu), (QStringList{QStringLiteral("增加一次"), QStringLiteral("减少一次"),
                                                  QStringLiteral("-"), QStringLiteral("发音次数[1]")}));

    // Emitting aboutToShow makes the menu refresh its enabled and checked states, as a real popup
    // would.
    emit mini->PopupMenu->aboutToShow();
    QVERIFY(!mini->AutoPlayItem->isEnabled());
    QVERIFY(mini->StopItem->isEnabled());
    QVERIFY(!mini->RandomOrderItem->isChecked());
    QVERIFY(mini->SpeakChineseItem->isChecked());
    QVERIFY(!mini->MuteItem->isChecked());
    // At a count of one the decrease entry is disabled; one increase raises both displays to [2]
    // and enables it.
    QVERIFY(!mini->DecreaseCountItem->isEnabled());
    mini->IncreaseCountItem->trigger();
    mini->IncreaseIntervalItem->trigger();
    // Stopping swaps which of play and stop is enabled, and the next refresh shows that swap.
    mini->StopItem->trigger();
    emit mini->PopupMenu->aboutToShow();
    QCOMPARE(mini->CountDisplayItem->text(), QStringLiteral("发音次数[2]"));
    QCOMPARE(mini->IntervalDisplayItem->text(), QStringLiteral("间隔时间[2]"));
    QVERIFY(mini->DecreaseCountItem->isEnabled());
    QVERIFY(mini->AutoPlayItem->isEnabled());
    QVERIFY(!mini->StopItem->isEnabled());

    mini->close();
    QCOMPARE(shape(mini->PopupMenu).size(), 11); // the lesson menu goes with the window
}

void TestMiniWordForm::clicksOpenTheMenuTheGripDragsAndTheHintPointsAtThePanel()
{
    // One remaining lesson hint makes the window show its balloon after the load delay.
    m_program->state.lessonHintCount = 1;
    openMiniFromTheNavigation();
    TMiniForm *mini = m_form->miniForm();
    m_program->clock.advance(2000);
    const RecordingBalloons::Shown &hint = m_balloons.shown.last();
    QCOMPARE(hint.anchor->objectName(), QStringLiteral("MiniPanel"));
    // The balloon points five-sevenths across the panel at height 23; for example, a 350-pixel
    // panel gives x = 250.
    QCOMPARE(hint.spot, QPoint(qRound(mini->Panel->width() * 5 / 7.0), 23));
    QCOMPARE(hint.title, QStringLiteral("提示："));
    QCOMPARE(hint.text, QStringLiteral("点击这里，有选择菜单！"));

    const int hiddenBefore = m_balloons.hidden;
    // A click on the meaning label opens the popup menu and hides the hint balloon.
    QTest::mouseClick(mini->MeaningLabel, Qt::LeftButton);
    QVERIFY(mini->PopupMenu->isVisible());
    QVERIFY(m_balloons.hidden > hiddenBefore);
    mini->PopupMenu->hide();

    const QPoint before = mini->pos();
    // A press on the grip does not open the menu; the drag from (5,20) to (45,50) must move the
    // window by (40,30).
    QTest::mousePress(mini->GripLabel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 20));
    QVERIFY(!mini->PopupMenu->isVisible());
    // The move event is built by hand so that its buttons field holds the left button during the
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 50), mini->GripLabel->mapToGlobal(QPointF(45, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mini->GripLabel, &move);
    QTest::mouseRelease(mini->GripLabel, Qt::LeftButton, Qt::NoModifier, QPoint(45, 50));
    QCOMPARE(mini->pos(), before + QPoint(40, 30));
    mini->close();
}

QTEST_MAIN(TestMiniWordForm)
#include "test_miniwordform.moc"
