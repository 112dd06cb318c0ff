// Every screen without the mouse: Tab reaches every control of a module screen and of every
// dialog, in reading order, and never gets stuck; Esc closes a dialog and keeps the data; the
// study keys reach the module whatever control has the focus.
#include "app/moduletable.h"
#include "audio/recorder.h"
#include "base/focusorder.h"
#include "base/widgetmessenger.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "recording_fakeinput.h"
#include "recordingballoons.h"
#include "review/studystatisticsform.h"
#include "settings/settingskeys.h"
#include "shell/aboutform.h"
#include "shell/helpwindow.h"
#include "shell/mainform.h"
#include "shell/restoreform.h"
#include "shell/systemsetform.h"
#include "testsupport.h"
#include "userlib/importform.h"
#include "voice/outdirform.h"
#include "voicefakes.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>

namespace {

QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    const QPoint p = w->mapTo(w->window(), QPoint(0, 0));
    return QStringLiteral("%1 %2 '%3' at %4,%5")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             w->property("text").toString().simplified())
        .arg(p.x())
        .arg(p.y());
}

// What a learner works with in `root`: shown and enabled buttons, fields, lists, sliders…,
// whatever their focus policy says, and not a part of another such control (a spin box's
// line). A control that does not take Tab is unreachable without a mouse.
bool isInput(const QWidget *w)
{
    if (const auto *area = qobject_cast<const QScrollArea *>(w); area && area->widget())
        return false; // a scrolled panel: what it holds counts
    if (qobject_cast<const QScrollBar *>(w))
        return false; // scrolled with the keys of what it scrolls
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractScrollArea *>(w) ||
           (w->focusPolicy() & Qt::TabFocus) ||
           // a label that reacts to a click (the lesson name that opens the lesson menu)
           (qobject_cast<const QLabel *>(w) && w->cursor().shape() == Qt::PointingHandCursor);
}

QList<QWidget *> inputControls(QWidget *root)
{
    QList<QWidget *> found;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!isInput(w) || !w->isVisible() || !w->isEnabled() || w->isWindow() ||
            (w->focusProxy() && w->focusProxy() != w))
            continue;
        bool part = false;
        for (QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget())
            part |= isInput(p) && !p->focusProxy();
        if (!part)
            found.append(w);
    }
    return found;
}

QRect placeOf(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Reading order between two stops in a row: further right on the same line, or down to a
// later line, or up only into a column to the right of the one just read.
bool readsOn(const QWidget *from, const QWidget *to)
{
    const QRect a = placeOf(from);
    const QRect b = placeOf(to);
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    const bool sameLine = overlap * 2 >= std::min(a.height(), b.height());
    if (sameLine)
        return b.left() > a.left();
    if (b.top() > a.top())
        return true;
    return b.left() >= a.right() - 4;
}

// Presses Tab (or Shift+Tab) on whatever has the focus, `steps` times; the focus after each.
QList<QWidget *> walk(int steps, bool forward = true)
{
    QList<QWidget *> stops;
    for (int i = 0; i < steps; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        if (forward)
            QTest::keyClick(focus, Qt::Key_Tab);
        else
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        stops.append(QApplication::focusWidget());
    }
    return stops;
}

// Checks one window region's Tab cycle: `controls` all reached, in reading order, no stop
// that keeps the focus. Returns an empty text when it holds.
QString checkCycle(QWidget *region, const QList<QWidget *> &controls, QWidget *start,
                   const QList<QWidget *> &stops)
{
    QWidget *previous = start;
    QList<QWidget *> inside;
    for (QWidget *stop : stops) {
        if (stop == nullptr)
            return QStringLiteral("the focus was lost");
        if (stop == previous)
            return QStringLiteral("Tab stays on ") + describe(stop);
        previous = stop;
        if (region->isAncestorOf(stop) || stop == region)
            inside.append(stop);
    }
    QStringList missed;
    for (QWidget *c : controls) {
        bool reached = inside.contains(c);
        // A group of radio buttons is one stop, at its chosen button.
        if (auto *radio = qobject_cast<QRadioButton *>(c); radio && radio->autoExclusive())
            for (QRadioButton *other :
                 c->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
                reached |= other->autoExclusive() && inside.contains(other);
        if (!reached)
            missed << describe(c);
    }
    if (!missed.isEmpty())
        return QStringLiteral("never reached: ") + missed.join(QStringLiteral("; "));
    // One round in the region, closed on itself: it goes back (to the start of the page)
    // only once; every other step reads on.
    const qsizetype again = inside.indexOf(inside.value(0), 1);
    const QList<QWidget *> round = inside.mid(0, again > 0 ? again : inside.size());
    int wraps = 0;
    for (qsizetype i = 0; i < round.size(); ++i) {
        QWidget *from = round[i];
        QWidget *to = round[(i + 1) % round.size()];
        if (!readsOn(from, to) && ++wraps > 1)
            return QStringLiteral("out of reading order: %1 → %2").arg(describe(from), describe(to));
    }
    return {};
}

// The main window at a size every screen fits, shown and active: Tab goes to the active window.
bool showActive(QWidget &window)
{
    window.resize(1024, 700);
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

struct Services
{
    explicit Services(TestProgram &program)
        : recorder(input, program.clock)
    {
        input.list = {{"mic", QStringLiteral("麦克风"), {QStringLiteral("麦克风")}, true}};
        recorder.Init();
        program.settings.write(Keys::SystemSet::FirstRun, false);
        program.context.databases = &databases;
        // The learner's library screens keep a reference to it, as in the program.
        program.context.codec = &codec;
        program.context.soundPlay = &play;
        program.context.recorder = &recorder;
    }
    Databases databases;
    FieldCodec codec;
    FakeAudioInput input;
    SoundRecorder recorder;
    WaveSoundPlay play;
};

// A module screen with a button and a grid, recording the keys the main window hands it.
class KeyModule : public ModuleFrame
{
public:
    KeyModule(ModuleContext &context, QWidget *parent)
        : ModuleFrame(ModuleKind::WordMemorising, context, parent)
    {
        button = new QPushButton(QStringLiteral("播 放"), this);
        button->setGeometry(10, 10, 80, 30);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        grid = new QTableWidget(3, 2, this);
        grid->setGeometry(10, 50, 300, 200);
    }
    bool mainWindowKey(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
            return false;
        keys.append(event->key());
        return true;
    }
    QPushButton *button = nullptr;
    QTableWidget *grid = nullptr;
    QList<int> keys;
    int clicks = 0;
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void theMainWindowTabsThroughHomeNavigationAndStatusBar();
    void everyModuleScreenTabsThroughItsControlsInReadingOrder_data();
    void everyModuleScreenTabsThroughItsControlsInReadingOrder();
    void everyDialogTabsThroughItsControlsAndEscapeKeepsTheData_data();
    void everyDialogTabsThroughItsControlsAndEscapeKeepsTheData();
    void studyKeysReachTheModuleFromAButtonOrAGrid();
    void theLessonNameOpensItsMenuFromTheKeyboard();
    void messageBoxesTabBetweenTheirButtonsAndEscapeSaysNo();
};

// The home page, the navigation bar with each of its groups open, the status bar.
void TestKeyboard::theMainWindowTabsThroughHomeNavigationAndStatusBar()
{
    TestProgram program;
    Services services(program);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    QVERIFY(showActive(form));
    QList<QToolButton *> headers = form.findChildren<QToolButton *>(QStringLiteral("NavGroupHeader"));
    QVERIFY(!headers.isEmpty());
    for (qsizetype g = -1; g < headers.size(); ++g) {
        if (g >= 0) {
            headers[g]->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(headers[g], Qt::Key_Space); // opens the group
            QCoreApplication::processEvents();
        }
        const QString where = g < 0 ? QStringLiteral("home") : headers[g]->text();
        if (form.currentFrame())
            continue; // a group that opens a module: its screen is checked below
        const QList<QWidget *> controls = inputControls(&form);
        controls.constFirst()->setFocus(Qt::OtherFocusReason);
        walk(1);
        QWidget *start = QApplication::focusWidget();
        const QString cycle = checkCycle(&form, controls, start, walk(int(controls.size()) + 1));
        QVERIFY2(cycle.isEmpty(), qPrintable(where + QStringLiteral(": ") + cycle));
    }
}

void TestKeyboard::everyModuleScreenTabsThroughItsControlsInReadingOrder_data()
{
    QTest::addColumn<int>("kind");
    for (const ModuleEntry &e : defaultModules())
        QTest::newRow(qPrintable(frameName(e.kind))) << int(e.kind);
}

void TestKeyboard::everyModuleScreenTabsThroughItsControlsInReadingOrder()
{
    QFETCH(int, kind);
    TestProgram program;
    Services services(program);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    QVERIFY(showActive(form));
    form.openModule(ModuleKind(kind));
    QWidget *frame = form.currentFrame();
    QVERIFY(frame);

    // The screen as it opens, then each of its modes (the study screens' pages).
    QList<QToolButton *> modes;
    for (QToolButton *b : frame->findChildren<QToolButton *>(QStringLiteral("ModeButton")))
        if (b->isVisible() && b->isEnabled())
            modes.append(b);
    for (qsizetype m = -1; m < modes.size(); ++m) {
        if (m >= 0) {
            modes[m]->click();
            program.clock.advance(500);
            QCoreApplication::processEvents();
        }
        const QString where = m < 0 ? QStringLiteral("as it opens") : modes[m]->text();
        const QList<QWidget *> controls = inputControls(frame);
        QStringList refusing;
        for (QWidget *c : controls)
            if (!(c->focusPolicy() & Qt::TabFocus))
                refusing << describe(c);
        QVERIFY2(refusing.isEmpty(),
                 qPrintable(where + QStringLiteral(": no Tab to ") + refusing.join(QStringLiteral("; "))));
        const int all = int(inputControls(&form).size());

        // From a stop of the chain (the first control found may be a radio button not chosen).
        controls.constFirst()->setFocus(Qt::OtherFocusReason);
        walk(1);
        QWidget *start = QApplication::focusWidget();
        const QString forward = checkCycle(frame, controls, start, walk(all + 1));
        QVERIFY2(forward.isEmpty(), qPrintable(where + QStringLiteral(": ") + forward));
        // Where Tab landed shows, whatever the screen's style sheet draws.
        QWidget *focus = QApplication::focusWidget();
        const QWidget *ring = focus->parentWidget()->findChild<QWidget *>(QStringLiteral("FocusRing"),
                                                                          Qt::FindDirectChildrenOnly);
        QVERIFY2(ring && ring->isVisible() && ring->geometry().contains(focus->geometry()),
                 qPrintable(where + QStringLiteral(": no ring around ") + describe(focus)));

        // Shift+Tab goes the same way back.
        start->setFocus(Qt::OtherFocusReason);
        const QList<QWidget *> ahead = walk(all);
        for (qsizetype i = 1; i < ahead.size(); ++i) {
            ahead[i]->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(ahead[i], Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), ahead[i - 1]);
        }
    }
}

using DialogMaker = std::function<QDialog *(TestProgram &, QWidget *parent)>;
Q_DECLARE_METATYPE(DialogMaker)

void TestKeyboard::everyDialogTabsThroughItsControlsAndEscapeKeepsTheData_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::newRow("系统设置") << DialogMaker([](TestProgram &p, QWidget *parent) -> QDialog * {
        auto *d = new TSystemSetForm(p.settings, p.context.soundPlay, parent);
        d->prepare();
        return d;
    });
    QTest::newRow("导入") << DialogMaker([](TestProgram &p, QWidget *parent) -> QDialog * {
        auto *d =
            new TImportForm(BookKind::Word, SpreadsheetImport::Target::Unit, p.context, nullptr, parent);
        d->prepare(QStringLiteral("我的单词"));
        return d;
    });
    QTest::newRow("恢复") << DialogMaker([](TestProgram &, QWidget *parent) -> QDialog * {
        QList<LibraryBackups::Copy> copies;
        return new TRestoreForm(
            copies, [] { return QString(); }, parent);
    });
    QTest::newRow("输出文件夹") << DialogMaker([](TestProgram &p, QWidget *parent) -> QDialog * {
        auto *d = new TOutDirForm(p.settings, p.messenger, parent);
        d->openAt(p.folder());
        return d;
    });
    QTest::newRow("学习统计") << DialogMaker([](TestProgram &, QWidget *parent) -> QDialog * {
        return new StudyStatisticsForm(
            ReviewStatistics{}, {Qt::white, Qt::white, Qt::gray, Qt::blue, Qt::gray, Qt::black}, parent);
    });
    QTest::newRow("帮助") << DialogMaker(
        [](TestProgram &, QWidget *parent) -> QDialog * { return new HelpWindow(parent); });
    QTest::newRow("关于") << DialogMaker([](TestProgram &p, QWidget *parent) -> QDialog * {
        auto *d = new TAboutForm(p.clock);
        d->setParent(parent, d->windowFlags());
        return d;
    });
    QTest::newRow("新建单元") << DialogMaker([](TestProgram &, QWidget *parent) -> QDialog * {
        auto *d = new QInputDialog(parent);
        d->setLabelText(QStringLiteral("单元名称（同时建立它的第1组）"));
        return d;
    });
}

void TestKeyboard::everyDialogTabsThroughItsControlsAndEscapeKeepsTheData()
{
    QFETCH(DialogMaker, make);
    TestProgram program;
    Services services(program);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, QList<ModuleEntry>{});
    form.show();
    const QByteArray settingsBefore = program.readFile(QStringLiteral("Config.ini"));

    std::unique_ptr<QDialog> dialog(make(program, &form));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    const QList<QWidget *> controls = inputControls(dialog.get());
    if (!controls.isEmpty()) { // the about window has nothing to press but Esc
        controls.constFirst()->setFocus(Qt::OtherFocusReason);
        walk(1);
        QWidget *start = QApplication::focusWidget();
        const QString cycle = checkCycle(dialog.get(), controls, start, walk(int(controls.size()) + 1));
        QVERIFY2(cycle.isEmpty(), qPrintable(cycle));
    }

    // The learner ticks or types something, then changes their mind.
    for (QWidget *c : controls)
        if (auto *box = qobject_cast<QCheckBox *>(c)) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
            break;
        }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(program.readFile(QStringLiteral("Config.ini")), settingsBefore);
}

void TestKeyboard::studyKeysReachTheModuleFromAButtonOrAGrid()
{
    TestProgram program;
    Services services(program);
    RecordingBalloons balloons;
    KeyModule *module = nullptr;
    TMainForm form(program.context, nullptr, &balloons,
                   {{ModuleKind::WordMemorising, [&](ModuleContext &c, QWidget *parent) {
                         module = new KeyModule(c, parent);
                         return module;
                     }}});
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.openModule(ModuleKind::WordMemorising);
    QVERIFY(module);

    const QList<int> keys{Qt::Key_Space, Qt::Key_Return, Qt::Key_Left,
                          Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down};
    for (QWidget *target : {static_cast<QWidget *>(module->button), static_cast<QWidget *>(module->grid)}) {
        module->keys.clear();
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(module->keys, keys);
        QCOMPARE(module->clicks, 0); // the space went to the module, not to the button
        // Tab still moves on.
        QTest::keyClick(target, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != target);
    }
}

void TestKeyboard::theLessonNameOpensItsMenuFromTheKeyboard()
{
    QWidget window;
    auto *lesson = new QLabel(QStringLiteral("实用单词1000个第1组"), &window);
    int opened = 0;
    FocusOrder::makePressable(lesson, [&opened] { ++opened; });
    window.show();
    lesson->setFocus();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> presses[] = {
        {Qt::Key_Space, Qt::NoModifier},     {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Space, Qt::ControlModifier},
        {Qt::Key_A, Qt::NoModifier},
    };
    for (const auto &[key, modifiers] : presses)
        QTest::keyClick(lesson, key, modifiers);
    QCOMPARE(opened, 3);
    QVERIFY(lesson->focusPolicy() & Qt::TabFocus);
    // Held down, the menu opens once.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(lesson, &repeat);
    QCOMPARE(opened, 3);
}

void TestKeyboard::messageBoxesTabBetweenTheirButtonsAndEscapeSaysNo()
{
    TestProgram program;
    Services services(program);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, QList<ModuleEntry>{});
    form.show();
    WidgetMessenger messenger;
    messenger.setParent(&form);
    // Once the box shows: Tab goes round its buttons, then Esc.
    QStringList reached;
    const auto pressEscape = [&reached] {
        QTimer::singleShot(0, [&reached] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            box->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(box));
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                reached << QApplication::focusWidget()->property("text").toString();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
    };
    pressEscape();
    QVERIFY(!messenger.ask(QStringLiteral("提示"), QStringLiteral("确认要退出『Zorvani意大利语』吗？")));
    QCOMPARE(reached,
             (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}));
    reached.clear();
    pressEscape();
    QVERIFY(!messenger.confirm(QStringLiteral("提示"), QStringLiteral("在拼写记忆中已经学习完")));
    QCOMPARE(reached.size(), 3);
    pressEscape();
    messenger.inform(QStringLiteral("提示"), QStringLiteral("MP3文件已生成")); // returns: Esc closed it
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
