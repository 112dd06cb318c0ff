/*
 * Runs Qt Test cases that drive TFullScreenForm through a ListSource fake and check the form's
 * layout, keys, double-clicks, context menu and lesson submenu. Each test gets a fresh ShellState
 * set to the word-memorising module, a three-item source and a form built on that state. Most
 * tests call showForm first, then send input and compare the form's labels, geometry and menu
 * actions with the source's log. Tests change m_state.autoSpeak part way through and expect the
 * form's handling of Space and Stop to change.
 */
#include "base/appcontext.h"
#include "base/fonts.h"
#include "base/modulekind.h"
#include "study/fullscreenform.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

namespace {

// A module with `count` items that records which of its buttons were pressed.
class ListSource : public PresenterSource
{
public:
    // The count fixes the denominator of the position label: with 3 the form shows "1/3" to "3/3".
    explicit ListSource(int count)
        : m_count(count)
    {
    }
    // The padding spaces are deliberate: the layout test expects LessonLabel to read "第1组", so the
    // form must trim what the module gives it.
    QString lessonText() const override { return QStringLiteral(" 第1组 "); }
    // Both texts carry the current row, so a label shows which record is on screen, e.g. row 2
    // gives "parola 2" and "[n.] 单词2".
    QString foreignText() const override { return QStringLiteral("parola %1").arg(m_row); }
    QString chineseText() const override { return QStringLiteral("[n.] 单词%1").arg(m_row); }
    int recordNumber() const override { return m_row; }
    int recordCount() const override { return m_count; }
    void pressPlay() override { log << QStringLiteral("play"); }
    void pressStop() override { log << QStringLiteral("stop"); }
    // Previous and next clamp to 1 and m_count rather than wrapping, so any wrap from 3 back to 1
    // seen in the tests comes from the form's calls, not from this fake.
    void pressPrevious() override { move(qMax(1, m_row - 1)); }
    void pressNext() override { move(qMin(m_count, m_row + 1)); }
    void toFirstRecord() override { move(1); }
    void speakCurrent() override { log << QStringLiteral("speak %1").arg(m_row); }

    // Only play, stop and speak presses are logged, in call order; row moves show up through
    // recordNumber instead.
    QStringList log;

private:
    // Emits moved even when the row does not change, e.g. pressNext at row 3 of 3 or pressPrevious
    // at row 1.
    void move(int row)
    {
        m_row = row;
        emit moved();
    }
    int m_count;
    // Starts at 1, so a freshly shown form reads "1/3" and "parola 1".
    int m_row = 1;
};

// (5, 5) is in widget-local coordinates, so the double-click lands just inside the top-left corner
// of even small labels and buttons.
void doubleClick(QWidget *w)
{
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

} // namespace

class TestFullScreenForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void coversTheScreenInBlackWithTheAreasInProportion();
    void keysStepTheModule();
    void doubleClicksCloseOnTheBlackAreasOnly();
    void everyAreaOpensTheMenuAndItsItemsFollowPlayback();
    void theLessonMenuGoesToPositionThree();

private:
    void showForm();

    ShellState m_state;
    std::unique_ptr<ListSource> m_source;
    std::unique_ptr<TFullScreenForm> m_form;
};

// Runs before every test function, so no state, log or window carries over from an earlier test.
void TestFullScreenForm::init()
{
    m_state = ShellState();
    m_state.moduleKind = int(ModuleKind::WordMemorising);
    m_source = std::make_unique<ListSource>(3);
    m_form = std::make_unique<TFullScreenForm>(m_state);
}

// The form is destroyed before the source, which was handed to it as a raw pointer.
void TestFullScreenForm::cleanup()
{
    m_form.reset();
    m_source.reset();
}

// A failing QVERIFY here only returns from this helper; the calling test carries on.
void TestFullScreenForm::showForm()
{
    m_form->showFor(m_source.get());
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestFullScreenForm::coversTheScreenInBlackWithTheAreasInProportion()
{
    showForm();
    TFullScreenForm &f = *m_form;
    // The form covers the whole primary screen, frameless and kept above other windows.
    QCOMPARE(f.geometry(), QGuiApplication::primaryScreen()->geometry());
    QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(f.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(f.LessonLabel->text(), QStringLiteral("第1组"));
    QCOMPARE(f.LL_DispLabel->text(), QStringLiteral("parola 1"));
    QCOMPARE(f.LL_ChineseLabel->text(), QStringLiteral("[n.] 单词1"));
    QCOMPARE(f.LL_JLabel->text(), QStringLiteral("1/3"));
    QCOMPARE(f.LL_DispLabel->font().family(), Fonts::foreign(37).family());
    QCOMPARE(f.LL_DispLabel->font().pixelSize(), 37);
    QCOMPARE(f.LL_ChineseLabel->font().family(), Fonts::chinese(37).family());

    // Worked numbers: 1280x800 gives disp = round(764 * 0.5) = 382, a Chinese panel 800-36-382-85
    // = 297 high and a control panel at y = 715. 1001x667 gives disp = round(315.5) = 316 and a
    // button group at x = round(360.5) = 361.
    for (const QSize size : {QSize(1280, 800), QSize(1001, 667)}) {
        f.resize(size);
        const int disp = qRound((size.height() - 36) * 0.5);
        QCOMPARE(f.LessonPanel->geometry(), QRect(0, 0, size.width(), 36));
        QCOMPARE(f.DispPanel->geometry(), QRect(0, 36, size.width(), disp));
        QCOMPARE(f.ChinesePanel->geometry(),
                 QRect(0, 36 + disp, size.width(), size.height() - 36 - disp - 85));
        QCOMPARE(f.ControlPanel->geometry(), QRect(0, size.height() - 85, size.width(), 85));
        QCOMPARE(f.ButtonGroup->geometry().size(), QSize(280, 83));
        QCOMPARE(f.ButtonGroup->x(), qRound((size.width() - 280) / 2.0));
        // right() is x + width - 1, so this puts the lesson label's right edge 20 pixels inside
        // the window.
        QCOMPARE(f.LessonLabel->geometry().right(), size.width() - 20 - 1);
        QCOMPARE(f.LL_DispLabel->x(), 20);
    }
    // Black, with white text.
    const QImage shot = f.grab().toImage();
    // (3, 3) lies in the lesson panel's background, not in a label's text.
    QCOMPARE(shot.pixelColor(3, 3), QColor(Qt::black));
    QCOMPARE(f.LL_DispLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void TestFullScreenForm::keysStepTheModule()
{
    showForm();
    QTest::keyClick(m_form.get(), Qt::Key_Right);
    QCOMPARE(m_form->LL_JLabel->text(), QStringLiteral("2/3"));
    QTest::keyClick(m_form.get(), Qt::Key_Return);
    QTest::keyClick(m_form.get(), Qt::Key_Enter);
    // Right went to 2/3, Return went to 3/3, and Enter at the last record goes back to row 1.
    QCOMPARE(m_form->LL_JLabel->text(), QStringLiteral("1/3")); // round again after the last
    QCOMPARE(m_form->LL_DispLabel->text(), QStringLiteral("parola 1"));
    QTest::keyClick(m_form.get(), Qt::Key_Left);
    QCOMPARE(m_form->LL_JLabel->text(), QStringLiteral("1/3"));
    QTest::keyClick(m_form.get(), Qt::Key_Space);
    QCOMPARE(m_source->log, QStringList{QStringLiteral("speak 1")});
    m_state.autoSpeak = true;
    // With autoSpeak on, Space adds nothing to the log, so the form only speaks on request while
    // automatic speech is off.
    QTest::keyClick(m_form.get(), Qt::Key_Space);
    QCOMPARE(m_source->log.size(), 1);
    // The speed button both stops playback and steps on, from 1/3 to 2/3.
    QTest::mouseClick(m_form->sSpeedButton3, Qt::LeftButton);
    QCOMPARE(m_source->log.last(), QStringLiteral("stop"));
    QCOMPARE(m_form->LL_JLabel->text(), QStringLiteral("2/3"));
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
}

void TestFullScreenForm::doubleClicksCloseOnTheBlackAreasOnly()
{
    showForm();
    // Double-clicks on these widgets must not close the form.
    for (QWidget *w : {static_cast<QWidget *>(m_form->LessonLabel), static_cast<QWidget *>(m_form->LL_JLabel),
                       static_cast<QWidget *>(m_form->sSpeedButton3)}) {
        doubleClick(w);
        QVERIFY2(m_form->isVisible(), qPrintable(w->objectName()));
    }
    for (QWidget *w :
         {m_form->LessonPanel, static_cast<QWidget *>(m_form->LL_DispLabel),
          static_cast<QWidget *>(m_form->LL_ChineseLabel), m_form->ControlPanel, m_form->ButtonGroup}) {
        // Each double-click below hides the form, so it is shown again before each one.
        showForm();
        doubleClick(w);
        QVERIFY2(!m_form->isVisible(), qPrintable(w->objectName()));
    }
}

void TestFullScreenForm::everyAreaOpensTheMenuAndItsItemsFollowPlayback()
{
    showForm();
    QMenu *menu = m_form->PopupMenu_FullScreen;
    for (QWidget *w : {static_cast<QWidget *>(m_form->LL_ChineseLabel),
                       static_cast<QWidget *>(m_form->LessonLabel), m_form->ControlPanel}) {
        // A Mouse-reason context event at (4, 4) stands in for a right-click; each area must open
        // the same popup menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), w->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(w, &event);
        QVERIFY2(menu->isVisible(), qPrintable(w->objectName()));
        menu->hide();
    }
    // Before any playback AutoPlay is enabled and Stop is not; the two swap after each trigger.
    QVERIFY(m_form->FullScreen_Menu_AutoPlay->isEnabled());
    QVERIFY(!m_form->FullScreen_Menu_Stop->isEnabled());
    m_form->FullScreen_Menu_AutoPlay->trigger();
    QCOMPARE(m_source->log.last(), QStringLiteral("play"));
    QVERIFY(!m_form->FullScreen_Menu_AutoPlay->isEnabled());
    QVERIFY(m_form->FullScreen_Menu_Stop->isEnabled());
    m_state.autoSpeak = true;
    // Stop is triggered with autoSpeak set, and it still logs a stop to the module.
    m_form->FullScreen_Menu_Stop->trigger();
    QCOMPARE(m_source->log.last(), QStringLiteral("stop"));
    QVERIFY(m_form->FullScreen_Menu_AutoPlay->isEnabled());
    m_form->FullScreen_Menu_ESC->trigger();
    QVERIFY(!m_form->isVisible());
}

void TestFullScreenForm::theLessonMenuGoesToPositionThree()
{
    // No showForm here: the menu is built with the form and checked as it is.
    QMenu *menu = m_form->PopupMenu_FullScreen;
    QCOMPARE(menu->actions().size(), 5);
    QMenu words, sentences;
    m_form->setLessonMenu(&words);
    // A second call replaces the first submenu rather than adding another, so the count goes from
    // 5 to 6, not 7.
    m_form->setLessonMenu(&sentences);
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 6);
    QCOMPARE(actions[3]->menu(), &sentences);
    QCOMPARE(actions[3]->text(), QStringLiteral("选择课程"));
    QCOMPARE(actions[3]->objectName(), QStringLiteral("SelectLesson"));
    QStringList shape;
    for (QAction *a : actions)
        shape << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(shape,
             (QStringList{QStringLiteral("自动播放"), QStringLiteral("停止播放"), QStringLiteral("-"),
                          QStringLiteral("选择课程"), QStringLiteral("-"), QStringLiteral("返回(ESC)")}));
    // Passing nullptr removes the submenu item and returns the menu to its five actions.
    m_form->setLessonMenu(nullptr); // detach at shut-down
    QCOMPARE(menu->actions().size(), 5);
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(TestFullScreenForm)
#include "test_fullscreenform.moc"
