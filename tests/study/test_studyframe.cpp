/*
 * Checks what a new study mode's page gets from the `StudyFrame` base class when the subclass
 * writes nothing but its pages. `LoggingPage` shows the current word of a `LoggingMode` in
 * `render` and answers it as right from a button. `TwoModeFrame` builds a `TwoModeScreen` on the
 * context and makes one page per mode number. It hands both pages to `buildFrame` and renders
 * once. The test then switches from the first page to the second with the generated mode buttons
 * and answers there.
 */
#include "settings/inifile.h"
#include "study/studyframe.h"
#include "studyfakes.h"
#include "twomodescreen.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The page of a new mode: what the mode asks, and a button that answers right.
class LoggingPage : public StudyPage
{
public:
    // The mode is held by reference and belongs to the screen, so the page must not outlive the
    // frame that owns that screen.
    LoggingPage(LoggingMode &mode, const char *iconName, QWidget *parent)
        : StudyPage(iconName, parent)
        , m_mode(mode)
        , Word(new QLabel(this))
        , Right(new QPushButton(QStringLiteral("正 确"), this))
    {
        // This button always answers right, which moves the mode to its next word.
        connect(Right, &QPushButton::clicked, this, [this] { m_mode.answer(true); });
    }

    // `render` reads the word afresh from the mode on every call, so the label follows the mode
    // after each answer.
    void render() override { Word->setText(m_mode.word()); }

private:
    LoggingMode &m_mode;

public:
    QLabel *Word;
    QPushButton *Right;
};

class TwoModeFrame : public StudyFrame
{
public:
    TwoModeFrame(ModuleContext &context, QStringList &log)
        : StudyFrame(ModuleKind::WordMemorising, context, new TwoModeScreen(context.app, log), BookKind::Word)
    {
        // This cast is sound because the constructor above handed the base class a
        // `TwoModeScreen`.
        auto &screen = static_cast<TwoModeScreen &>(*studyModule());
        // A new mode's page is one more entry here.
        First = new LoggingPage(screen.modeNumber(1), "mode_browse", this);
        Second = new LoggingPage(screen.modeNumber(2), "mode_follow", this);
        buildFrame({First, Second}, true);
        // Rendering once after `buildFrame` fills the first page before the frame is shown.
        render();
    }

    LoggingPage *First;
    LoggingPage *Second;
};

} // namespace

// What a new mode's page gets from the frame without writing it.
class TestStudyFrame : public QObject
{
    Q_OBJECT

private slots:
    void aNewModesPageIsOpenedByItsButtonAndShowsItsMode();
};

void TestStudyFrame::aNewModesPageIsOpenedByItsButtonAndShowsItsMode()
{
    TestProgram program;
    TestWordBook book(program);
    program.settings.writeString(QStringLiteral("WordSteno"), QStringLiteral("LessonName"),
                                 QStringLiteral("L1"));
    // Lesson "L1" in fixed order makes "w1" the first word the second mode asks.
    program.settings.writeBool(QStringLiteral("WordSteno"), QStringLiteral("RandomOrder"), false);
    book.addLesson(QStringLiteral("L1"), TestWordBook::numbered(3));
    ModuleContext context{program.context, nullptr, nullptr};
    QStringList log;

    TwoModeFrame frame(context, log);
    frame.resize(804, 626);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.start();
    program.clock.advance(200);

    QCOMPARE(frame.ModeButtons.size(), 2);
    // The button captions come from the screen's mode captions, not from the page.
    QCOMPARE(frame.ModeButtons[1]->text(), QStringLiteral("B"));
    QCOMPARE(frame.PageControl->currentWidget(), frame.First);
    QVERIFY(frame.ModeButtons[0]->isChecked());

    frame.ModeButtons[1]->click();
    program.clock.advance(200);
    QCOMPARE(frame.PageControl->currentWidget(), frame.Second);
    QVERIFY(frame.ModeButtons[1]->isChecked());
    QVERIFY(!frame.ModeButtons[0]->isChecked());
    QCOMPARE(frame.Second->Word->text(), QStringLiteral("w1"));

    frame.Second->Right->click();
    // One right answer on the second page moves its label from "w1" to "w2".
    QCOMPARE(frame.Second->Word->text(), QStringLiteral("w2"));
}

QTEST_MAIN(TestStudyFrame)
#include "test_studyframe.moc"
