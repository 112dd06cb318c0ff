/*
 * Tests the main form and its dialogs through fake modules, a manual clock, recorded balloons and
 * a messenger that records each question and returns a set answer. FakeModule logs its creation,
 * start and release into a list shared with the test, so the order in which the shell replaces
 * modules can be compared line by line. Most tests build a TestProgram, mark the first run done
 * and show a TMainForm. They then click home, navigation and status buttons and advance the clock
 * for delayed steps. Hooks on the form such as execDialog, askSaveFile and askOpenFile replace
 * modal dialogs. The last test wires real stores, a review store and today's-review counters into
 * the program context.
 */
#include "app/moduletable.h"
#include "base/balloonhint.h"
#include "base/skin.h"
#include "coursedata/catalogue.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/database.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "recordingballoons.h"
#include "review/reviewstore.h"
#include "review/todayreview.h"
#include "review/walltime.h"
#include "settings/settingskeys.h"
#include "shell/aboutform.h"
#include "shell/backuprestore.h"
#include "shell/helpwindow.h"
#include "shell/mainform.h"
#include "shell/navbar.h"
#include "shell/restoreform.h"
#include "shell/systemsetform.h"

#include "fakesoundplay.h"

#include "testsupport.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace SS = Keys::SystemSet;

// A module frame that records what the shell does with it.
class FakeModule : public ModuleFrame
{
public:
    // Logs "create <frame> kind=<n>" using the kind the app state holds at construction.
    // switchingModulesFreesTheOldOneFirst expects 0 there, so a frame is built before the shell
    // records the new kind.
    FakeModule(ModuleKind kind, ModuleContext &context, QWidget *parent, QStringList &log)
        : ModuleFrame(kind, context, parent)
        , m_log(log)
    {
        m_log << QStringLiteral("create %1 kind=%2").arg(frameName()).arg(context.app.state.moduleKind);
    }
    void start() override { m_log << QStringLiteral("start ") + frameName(); }
    void release() override { m_log << QStringLiteral("release ") + frameName(); }

private:
    // A reference to the test's list, which must outlive every frame the form creates.
    QStringList &m_log;
};

// Each entry's factory captures log by reference. Kinds left out of the list get no entry at all,
// which unbuiltModulesAreDisabled relies on.
QList<ModuleEntry> fakeModules(QStringList &log, QList<ModuleKind> kinds)
{
    QList<ModuleEntry> table;
    for (ModuleKind kind : kinds)
        table.append({kind, [kind, &log](ModuleContext &c, QWidget *parent) {
                          return new FakeModule(kind, c, parent, log);
                      }});
    return table;
}

// The module kinds that the fake tables cover in most tests.
const QList<ModuleKind> kHomeModules{ModuleKind::WordMemorising,  ModuleKind::WordReview,
                                     ModuleKind::SentenceReading, ModuleKind::VoiceRepeater,
                                     ModuleKind::UserWords,       ModuleKind::Alphabet};

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void aboutFormClosesAfterFourSecondsWithOk();
    void firstRunShowsTitlesAndOpensHelpOnce();
    void closeAnsweredNoKeepsRunning();
    void f12ReturnsToTheHomePage();
    void skinButtonsChangeAndStoreTheColour();
    void homeButtonsPressTheirGroupButton_data();
    void homeButtonsPressTheirGroupButton();
    void anActivatedWindowMarksNoButton();
    void homePageBalloonPointsAtTheHomeButton();
    void homePageStaysCentred();
    void switchingModulesFreesTheOldOneFirst();
    void groupFourFreesTheHostedModule();
    void unbuiltModulesAreDisabled();
    void upgradeSaysTheVersionAndOffersTheHomePage();
    void alphabetLessonPlacement();
    void systemSettingsPlaysSamplesAtTheirSliderTempo();
    void systemSettingsKeepTheUserSpeechChoiceOnlyOnOk();
    void backgroundWorkShowsInTheStatusBarAndGivesThePanelBack();
    void backupAndRestoreButtonsReturnHomeFirst();
    void restoreListsTheAutomaticCopiesByDate();
    void todaysReviewButtonCountsTheDueWordsAndOpensWordReviewOnThem();
};

void TestMainForm::aboutFormClosesAfterFourSecondsWithOk()
{
    // The about form takes its close timer from this clock, so time only moves when the test
    // advances it.
    ManualClock clock;
    TAboutForm about(clock);
    bool visibleBefore = false;
    // Runs once the modal loop has started. At 3999 ms the form is still up, and the final 1 ms
    // reaches 4000 ms and closes it.
    QTimer::singleShot(0, &about, [&] {
        clock.advance(3999);
        visibleBefore = about.isVisible();
        clock.advance(1);
    });
    QCOMPARE(about.showModalOver(nullptr), int(QDialog::Accepted));
    QVERIFY(visibleBefore);
    // The form has a fixed size of 389 by 240.
    QCOMPARE(about.size(), QSize(389, 240));
    QVERIFY(about.findChildren<QLabel *>().constFirst() != nullptr);
    bool hasVersion = false;
    for (QLabel *l : about.findChildren<QLabel *>())
        hasVersion |= l->text() == QStringLiteral("版本:3.0 Build 2015.01.25");
    QVERIFY(hasVersion);

    // Escape still ends with OK.
    QTimer::singleShot(0, &about, [&] { QTest::keyClick(&about, Qt::Key_Escape); });
    QCOMPARE(about.showModalOver(nullptr), int(QDialog::Accepted));
}

void TestMainForm::firstRunShowsTitlesAndOpensHelpOnce()
{
    TestProgram program;
    // A help page is written so the first run has something to open.
    program.writeFile(QStringLiteral("help/main.HTM"), "<html><body><h1>帮助</h1></body></html>");
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Zorvani意大利语 v3.0"));
    QCOMPARE(form.TitleLab->text(), QStringLiteral("Z o r v a n i 意 大 利 语"));
    QCOMPARE(form.StatusPanel0->text(), QStringLiteral("欢迎使用Zorvani意大利语学习软件"));
    QCOMPARE(form.StatusPanel2->text(), QStringLiteral("显示学习时间"));
    // FirstRun was never written to false, so this form takes the first-run path, and it clears
    // the flag once it is up.
    QCOMPARE(program.settings.read(SS::FirstRun), false);

    // QTRY is used because help opens after the constructor returns, not inside it.
    QTRY_VERIFY(form.helpWindow()->isVisible());
    QVERIFY(form.helpWindow()->currentPage().endsWith(QStringLiteral("help/main.HTM")));

    // 61000 ms of clock time shows as 00:01:01 in the study-time panel.
    program.clock.advance(61'000);
    QCOMPARE(form.StatusPanel2->text(), QStringLiteral("时间［00:01:01］"));
    form.helpWindow()->close();
}

void TestMainForm::closeAnsweredNoKeepsRunning()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    form.show();
    // The messenger answers no to the exit question.
    program.messenger.answer = false;
    // close() returns false. The form stays visible with its timer running, and exactly one
    // question was asked.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QVERIFY(form.logic().timerJS().isActive());
    QCOMPARE(program.messenger.shown.size(), 1);
    QCOMPARE(program.messenger.shown[0].text, QStringLiteral("确认要退出『Zorvani意大利语』吗？"));

    // Answering yes lets the form close, stops the timer and writes 0 to MyFormState.
    program.messenger.answer = true;
    QVERIFY(form.close());
    QVERIFY(!form.logic().timerJS().isActive());
    QCOMPARE(program.settings.read(SS::MyFormState), 0);
}

void TestMainForm::f12ReturnsToTheHomePage()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Hides the home page so its return can be seen.
    form.homePage()->hide();
    QTest::keyClick(form.navigationBar(), Qt::Key_F12);
    // The home page comes back 200 ms after F12: it is still hidden at 199 ms and shown after one
    // more millisecond.
    program.clock.advance(199);
    QVERIFY(form.homePage()->isHidden());
    program.clock.advance(1);
    QVERIFY(!form.homePage()->isHidden());
}

void TestMainForm::skinButtonsChangeAndStoreTheColour()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    // Starting at colour 3 gives the title shadow the colour (128, 0, 255).
    program.settings.write(SS::SkinColor, 3);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    form.show();
    QCOMPARE(Skin::instance().index(), 3);
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(form.TitleLab->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->color(), QColor(128, 0, 255));

    form.homePage()->hide();
    // Skin button 2 stores 2 in the settings, switches the skin and recolours the same shadow
    // object to (0, 128, 0).
    form.sSpeedButton[2]->click();
    QCOMPARE(program.settings.read(SS::SkinColor), 2);
    QCOMPARE(Skin::instance().index(), 2);
    QCOMPARE(shadow->color(), QColor(0, 128, 0));
    QVERIFY(form.homePage()->isHidden()); // a hidden home page stays hidden

    form.ChangeSkinColor(7); // outside 0 … 4: nothing changes
    QCOMPARE(Skin::instance().index(), 2);
}

void TestMainForm::homeButtonsPressTheirGroupButton_data()
{
    // Columns: the home button number (1 to 5), the navigation group it should open, the module
    // kind expected, and the caption of the navigation button that should be checked. For example,
    // 单词初记 is home button 2, opening group 1.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("单词初记") << 2 << 1 << int(ModuleKind::WordMemorising) << QStringLiteral("单词初记");
    QTest::newRow("单词复习") << 1 << 1 << int(ModuleKind::WordReview) << QStringLiteral("单词复习");
    QTest::newRow("朗读句子") << 4 << 1 << int(ModuleKind::SentenceReading) << QStringLiteral("朗读句子");
    QTest::newRow("语音复读") << 5 << 2 << int(ModuleKind::VoiceRepeater) << QStringLiteral("语音复读");
}

void TestMainForm::homeButtonsPressTheirGroupButton()
{
    QFETCH(int, button);
    QFETCH(int, group);
    QFETCH(int, kind);
    QFETCH(QString, pressed);
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    QStringList log;
    TMainForm form(program.context, nullptr, &balloons, fakeModules(log, kHomeModules));
    form.show();
    // Entry 0 is null so the 1-based button numbers from the data table index the array directly.
    QToolButton *buttons[] = {nullptr,
                              form.Main_SpeedButton_01,
                              form.Main_SpeedButton_02,
                              form.Main_SpeedButton_03,
                              form.Main_SpeedButton_04,
                              form.Main_SpeedButton_05};
    // The window is made active so the focus checks below see real focus changes.
    QApplication::setActiveWindow(&form);
    // Pressing it twice: the second time the group is already open and is not reopened.
    for (int round = 0; round < 2; ++round) {
        buttons[button]->setFocus(Qt::MouseFocusReason); // as the click gives it
        buttons[button]->click();
        QCOMPARE(form.navigationBar()->openGroup(), group);
        TBarFrame *frame = form.navigationBar()->openFrame();
        // The group opens at once, but the module arrives 100 ms after the click. In round 0 there
        // is no frame at 99 ms; in round 1 the frame from round 0 is still there.
        program.clock.advance(99);
        QVERIFY(form.currentFrame() == nullptr || round == 1);
        program.clock.advance(1);
        // Opening the module keeps the same navigation frame open.
        QCOMPARE(form.navigationBar()->openFrame(), frame);
        QVERIFY(form.currentFrame());
        QCOMPARE(int(form.currentFrame()->kind()), kind);
        QCOMPARE(program.state.moduleKind, kind);
        QVERIFY(form.homePage()->isHidden());
        // The focus goes with the page into the module, not to the navigation bar.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(focus == form.currentFrame() || form.currentFrame()->isAncestorOf(focus),
                 qPrintable(focus->objectName()));
        // Finds the checked navigation button in the open frame; it must exist and carry the
        // expected caption.
        NavButton *down = nullptr;
        for (NavButton *b : frame->buttons())
            if (b->isChecked())
                down = b;
        QVERIFY(down);
        QCOMPARE(down->text(), pressed);
    }
    // Back home, the focus the module had comes to the home page.
    form.currentFrame()->setFocus(Qt::MouseFocusReason);
    form.FirstPage_SpeedButton->click();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY2(focus == form.homePage() || form.homePage()->isAncestorOf(focus),
             qPrintable(focus->objectName()));
}

void TestMainForm::anActivatedWindowMarksNoButton()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // A focused home, navigation or status button draws its dashed frame: only Tab may put
    // the focus there, not the window coming to the front.
    QWidget *focus = QApplication::focusWidget();
    // Passes when the focus is null or is anything other than a button.
    QVERIFY2(!qobject_cast<QAbstractButton *>(focus), qPrintable(focus ? focus->objectName() : QString()));
}

void TestMainForm::homePageBalloonPointsAtTheHomeButton()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    // FirstPageTS set to 1 lets the home-button balloon appear below.
    program.settings.write(SS::FirstPageTS, 1);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    form.show();
    // Reports a module as created, and one second of clock time later one balloon is shown.
    form.logic().moduleCreated();
    program.clock.advance(1000);
    QCOMPARE(balloons.shown.size(), 1);
    QCOMPARE(balloons.shown[0].anchor, form.FirstPage_SpeedButton);
    QCOMPARE(balloons.shown[0].title, QStringLiteral("提示："));
    QCOMPARE(balloons.shown[0].text, QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"));
    // The balloon's spot is the bottom centre of the home button. For a 40 by 30 button it would
    // be (20, 30).
    QCOMPARE(balloons.shown[0].spot,
             QPoint(form.FirstPage_SpeedButton->width() / 2, form.FirstPage_SpeedButton->height()));
    // Clicking home hides the balloon.
    form.FirstPage_SpeedButtonClick();
    QVERIFY(!balloons.visible);
}

void TestMainForm::homePageStaysCentred()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    form.show();
    form.resize(1200, 800);
    // QTRY waits for the layout to give the work area the window width less the navigation bar.
    QTRY_COMPARE(form.workArea()->width(), 1200 - NavigationBar::kWidth);
    const QSize area = form.workArea()->size();
    // The expected position subtracts 806 and 628 from the work area size, halves the rest and
    // rounds. For a width of 1000, x is qRound(194 / 2.0) = 97.
    QCOMPARE(form.homePage()->pos(),
             QPoint(qRound((area.width() - 806) / 2.0), qRound((area.height() - 628) / 2.0)));
}

void TestMainForm::switchingModulesFreesTheOldOneFirst()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    // Tempo 12 is stored so the module switch can be seen reloading it.
    program.settings.write(SS::Tempo, 12);
    RecordingBalloons balloons;
    QStringList log;
    TMainForm form(program.context, nullptr, &balloons, fakeModules(log, kHomeModules));
    form.show();
    form.openModule(ModuleKind::WordMemorising);
    program.state.tempo = 30; // a slider moved in the module
    form.openModule(ModuleKind::SentenceReading);
    // The old frame is released before the new one is created, and each frame is started right
    // after its creation.
    QCOMPARE(log,
             (QStringList{QStringLiteral("create WordFrame01 kind=0"), QStringLiteral("start WordFrame01"),
                          QStringLiteral("release WordFrame01"), QStringLiteral("create TextFrame01 kind=0"),
                          QStringLiteral("start TextFrame01")}));
    QCOMPARE(program.state.tempo, 12); // reloaded from the settings for the new module
    QCOMPARE(program.state.moduleKind, int(ModuleKind::SentenceReading));
    QCOMPARE(form.currentFrame()->objectName(), QStringLiteral("TextFrame01"));

    // F12: home page 200 ms later, the module freed, no button left pressed.
    form.navigationBar()->setOpenGroup(1);
    // Called directly, the handler frees the module, resets moduleKind to 0 and shows the home
    // page with no clock step.
    form.FirstPage_SpeedButtonClick();
    QVERIFY(!form.currentFrame());
    QCOMPARE(program.state.moduleKind, 0);
    QVERIFY(!form.homePage()->isHidden());
    QCOMPARE(log.last(), QStringLiteral("release TextFrame01"));
    for (NavButton *b : form.navigationBar()->openFrame()->buttons())
        QVERIFY(!b->isChecked());
}

void TestMainForm::groupFourFreesTheHostedModule()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    QStringList log;
    TMainForm form(program.context, nullptr, &balloons, fakeModules(log, kHomeModules));
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.openModule(ModuleKind::WordReview);
    // Group 3 leaves the module in place; the next step opens group 4 instead.
    form.navigationBar()->setOpenGroup(3);
    QVERIFY(form.currentFrame()); // other groups leave the module alone
    // The module frame takes focus so the test can see where that focus goes once the frame is
    // freed.
    form.currentFrame()->setFocusPolicy(Qt::StrongFocus);
    form.currentFrame()->setFocus(Qt::OtherFocusReason);
    // Opening group 4 releases WordFrame02 and brings back the home page.
    form.navigationBar()->setOpenGroup(4);
    QVERIFY(!form.currentFrame());
    QCOMPARE(log.last(), QStringLiteral("release WordFrame02"));
    QVERIFY(!form.homePage()->isHidden());
    // The module's focus does not pass to the first home button, which would draw the frame
    // only Tab should bring.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(!qobject_cast<QAbstractButton *>(focus), qPrintable(focus ? focus->objectName() : QString()));
}

void TestMainForm::unbuiltModulesAreDisabled()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    QStringList log;
    // Only WordReview has a table entry, so the buttons for the other modules are expected
    // disabled.
    TMainForm form(program.context, nullptr, &balloons, fakeModules(log, {ModuleKind::WordReview}));
    form.show();
    // Home button 1 opens word review and stays enabled; buttons 2 and 3 lead to modules with no
    // entry.
    QVERIFY(form.Main_SpeedButton_01->isEnabled());
    QVERIFY(!form.Main_SpeedButton_02->isEnabled());
    QVERIFY(!form.Main_SpeedButton_03->isEnabled());
    form.navigationBar()->setOpenGroup(1);
    const QList<NavButton *> buttons = form.navigationBar()->openFrame()->buttons();
    QCOMPARE(buttons[0]->isEnabled(), false); // 单词初记
    QCOMPARE(buttons[1]->isEnabled(), true);  // 单词复习
    // Group 5's buttons are all enabled even though the table has only one module.
    form.navigationBar()->setOpenGroup(5);
    for (NavButton *b : form.navigationBar()->openFrame()->buttons())
        QVERIFY(b->isEnabled()); // help, about, home page, feedback
}

// Stands in for the browser: records the addresses the program opens.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // Routes https URLs opened through QDesktopServices to open() on this object. The destructor
    // removes the handler so later code reaches the system handler again.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

void TestMainForm::upgradeSaysTheVersionAndOffersTheHomePage()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons, defaultModules());
    form.show();
    OpenedUrls browser;
    // The messenger's list is never cleared, so it grows across rounds. After the refused round it
    // holds one message and after the accepted round two, and only the accepted round opens the
    // browser.
    for (const bool ok : {false, true}) {
        program.messenger.answer = ok;
        form.navigationBar()->setOpenGroup(4);
        // Button 1 of group 4 is 软件升级.
        NavButton *upgrade = form.navigationBar()->openFrame()->button(1);
        QCOMPARE(upgrade->text(), QStringLiteral("软件升级"));
        upgrade->click();
        QCOMPARE(program.messenger.shown.size(), ok ? 2 : 1);
        QCOMPARE(program.messenger.shown.constLast().title, QStringLiteral("软件升级"));
        QVERIFY(program.messenger.shown.constLast().text.contains(QStringLiteral("3.0 Build 2015.01.25")));
        QCOMPARE(browser.urls.size(), ok ? 1 : 0);
    }
    QCOMPARE(browser.urls.constFirst(), QUrl(QStringLiteral("https://zorvani.example.org/")));
}

void TestMainForm::alphabetLessonPlacement()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    QStringList log;
    TMainForm form(program.context, nullptr, &balloons, fakeModules(log, kHomeModules));
    form.show();
    form.openModule(ModuleKind::Alphabet);
    // The alphabet frame is 804 by 626, centred in the work area with the halves rounded up. 814
    // by 636 gives an offset of 5 on each axis, 815 by 637 gives 5.5, rounded to 6, and 1000 by
    // 700 gives 98 and 37.
    form.workArea()->resize(814, 636);
    QCOMPARE(form.currentFrame()->geometry(), QRect(5, 5, 804, 626));
    form.workArea()->resize(815, 637);
    QCOMPARE(form.currentFrame()->geometry(), QRect(6, 6, 804, 626));
    form.workArea()->resize(1000, 700);
    QCOMPARE(form.currentFrame()->geometry(), QRect(98, 37, 804, 626));
    // The user words frame fills the work area less 5 on each side, so 1000 by 700 gives 990 by
    // 690 at (5, 5).
    form.openModule(ModuleKind::UserWords);
    QCOMPARE(form.currentFrame()->geometry(), QRect(5, 5, 990, 690));
}

void TestMainForm::systemSettingsPlaysSamplesAtTheirSliderTempo()
{
    TestProgram program;
    program.settings.write(SS::Tempo, 20);
    // Only the Chinese sample file exists; there is no foreign sample.
    program.writeFile(QStringLiteral("data/Chi.mp3"), "not played for real");
    FakeSoundPlay sound;
    TSystemSetForm form(program.settings, &sound);
    // prepare sets both speed sliders from the stored Tempo of 20.
    form.prepare();
    QCOMPARE(form.foreignSpeed()->value(), 20);
    QCOMPARE(form.chineseSpeed()->value(), 20);

    // Each test click stops and closes player 0 and sets the slider's tempo. It then loads and
    // plays the sample only when the file is present.
    form.chineseSpeed()->setValue(-50);
    form.chineseTest()->click();
    QCOMPARE(
        sound.log,
        (QStringList{QStringLiteral("Stop 0"), QStringLiteral("Close 0"), QStringLiteral("SetTempo 0 -50"),
                     QStringLiteral("LoadFile 0 ") + program.folder() + QStringLiteral("data/Chi.mp3"),
                     QStringLiteral("Play 0")}));
    // No foreign sample in this folder: the test stops the player and stays silent.
    sound.log.clear();
    form.foreignTest()->click();
    QCOMPARE(sound.log, (QStringList{QStringLiteral("Stop 0"), QStringLiteral("Close 0"),
                                     QStringLiteral("SetTempo 0 20")}));

    // Closing stops the sample; the next showing starts again from "Tempo".
    sound.log.clear();
    // Rejecting stops and closes the player.
    form.reject();
    QCOMPARE(sound.log, (QStringList{QStringLiteral("Stop 0"), QStringLiteral("Close 0")}));
    // Preparing again reloads 20 from Tempo, so the -50 set earlier is not kept.
    form.prepare();
    QCOMPARE(form.chineseSpeed()->value(), 20);
}

void TestMainForm::systemSettingsKeepTheUserSpeechChoiceOnlyOnOk()
{
    TestProgram program;
    // No sound player is passed; this test never presses a sample button.
    TSystemSetForm form(program.settings, nullptr);
    form.prepare();
    QVERIFY(form.userSpeech()->isChecked()); // on unless switched off
    form.userSpeech()->setChecked(false);
    // Rejecting leaves the stored value true.
    form.reject();
    QCOMPARE(program.settings.read(SS::UserSpeech), true);
    form.prepare();
    QVERIFY(form.userSpeech()->isChecked());
    form.userSpeech()->setChecked(false);
    // Accepting stores false, and the next prepare reads it back.
    form.accept();
    QCOMPARE(program.settings.read(SS::UserSpeech), false);
    form.prepare();
    QVERIFY(!form.userSpeech()->isChecked());
}

void TestMainForm::backgroundWorkShowsInTheStatusBarAndGivesThePanelBack()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    QStringList log;
    TMainForm form(program.context, nullptr, &balloons, fakeModules(log, kHomeModules));
    form.show();
    const QString welcome = form.StatusPanel0->text();
    QVERIFY(!welcome.isEmpty());
    // Each progress text replaces status panel 0.
    for (const char *text : {"正在生成发音 0/10000", "正在生成发音 120/10000"}) {
        form.showBackgroundWork(QString::fromUtf8(text));
        QCOMPARE(form.StatusPanel0->text(), QString::fromUtf8(text));
    }
    // An empty text puts back the welcome text that was captured before.
    form.showBackgroundWork({});
    QCOMPARE(form.StatusPanel0->text(), welcome);
}

void TestMainForm::backupAndRestoreButtonsReturnHomeFirst()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    QStringList log;
    TMainForm form(program.context, nullptr, &balloons, fakeModules(log, kHomeModules));
    form.show();
    QStringList asked;
    // Records the dialog title and start path, then returns an empty name, which means cancelled.
    form.askSaveFile = [&](const QString &title, const QString &start) {
        asked << title << start;
        return QString(); // cancelled
    };
    // Open-file requests reuse the same recorder, so both dialogs append to asked in turn.
    form.askOpenFile = form.askSaveFile;
    // The restore dialog: its file button asks for a file, which is cancelled.
    form.execDialog = [](QDialog &dialog) {
        auto *restore = qobject_cast<TRestoreForm *>(&dialog);
        if (restore)
            restore->ChooseFile_Button->click();
        return dialog.result();
    };
    form.openModule(ModuleKind::WordReview);
    // The backup button releases the module first, then asks where to save under the program's
    // Backup folder.
    form.Backups_SpeedButton->click();
    QVERIFY(!form.currentFrame());
    QCOMPARE(log.last(), QStringLiteral("release WordFrame02"));
    QCOMPARE(asked[0], QStringLiteral("Zorvani意大利语资料备份"));
    QVERIFY(asked[1].startsWith(program.folder() + QStringLiteral("Backup/Zorvani意大利语资料备份(")));
    QVERIFY(!program.settings.hasKey(QStringLiteral("SystemSet"),
                                     QStringLiteral("BackupPath"))); // cancel writes nothing

    form.openModule(ModuleKind::WordReview);
    // The restore button also frees the module. It asks with its own title, starting in the Backup
    // folder, and shows no message.
    form.Restore_SpeedButton->click();
    QVERIFY(!form.currentFrame());
    QCOMPARE(asked[2], QStringLiteral("Zorvani意大利语资料恢复"));
    QCOMPARE(asked[3], program.folder() + QStringLiteral("Backup"));
    QVERIFY(program.messenger.shown.isEmpty());
}

namespace {

// Opens a library file with the course password and returns its first unit. When the open or the
// read fails it returns the query's status text instead, so a failed compare shows the reason.
QString unitOf(const QString &file)
{
    Databases db;
    db.bind(QStringLiteral("u"), file, CourseSecrets::coursePassword(nullptr));
    Query q(db, QStringLiteral("u"), QStringLiteral("select Unit from TB_cUnit"));
    return q.open().ok() && q.next() ? q.text(QStringLiteral("Unit")) : q.status().text();
}

// Creates the file and a user schema if TB_cUnit is missing, then replaces all units with the
// single one given.
void setUnit(const QString &file, const QString &unit)
{
    Databases db;
    db.bind(QStringLiteral("u"), file, CourseSecrets::coursePassword(nullptr),
            Databases::Open::CreateIfMissing);
    if (!db.tableExists(QStringLiteral("u"), QStringLiteral("TB_cUnit")))
        QVERIFY(Schema::create(db, QStringLiteral("u"), Schema::Store::User).ok());
    Query q(
        db, QStringLiteral("u"),
        QStringLiteral("delete from TB_cUnit; insert into TB_cUnit (Book, Unit) values ('用户词库', :u)"));
    q.bind(QStringLiteral(":u"), unit);
    QVERIFY(q.exec().ok());
}

} // namespace

void TestMainForm::restoreListsTheAutomaticCopiesByDate()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    const QString library = program.folder() + QStringLiteral("data/u_Data.dat");
    QDate today(2026, 12, 10);
    // The lambda reads today by reference, so later changes to the date reach the backups and the
    // form.
    program.context.today = [&] { return today; };
    BackupRestore backups(program.context);
    // The daily copy taken on the first day holds 十日的单元.
    setUnit(library, QStringLiteral("十日的单元"));
    QVERIFY(backups.automaticBackups().takeDailyIfDue().ok());
    // Two days later, the copy taken before an import holds 十二日的单元.
    today = QDate(2026, 12, 12);
    setUnit(library, QStringLiteral("十二日的单元"));
    QVERIFY(backups.automaticBackups().take(LibraryBackups::Occasion::BeforeImport).ok());
    // The live library then moves on to 现在的单元, and the clock moves one more day.
    setUnit(library, QStringLiteral("现在的单元"));
    today = QDate(2026, 12, 13);

    RecordingBalloons balloons;
    QStringList log;
    TMainForm form(program.context, nullptr, &balloons, fakeModules(log, kHomeModules));
    form.show();
    QStringList listed;
    QString title;
    // Records the title and the listed copies, picks row 1 (the older daily copy) and presses
    // restore without running a modal loop.
    form.execDialog = [&](QDialog &dialog) {
        auto *restore = qobject_cast<TRestoreForm *>(&dialog);
        if (!restore)
            return int(QDialog::Rejected);
        title = restore->windowTitle();
        for (int i = 0; i < restore->CopyList->count(); ++i)
            listed << restore->CopyList->item(i)->text();
        restore->CopyList->setCurrentRow(1);
        restore->RestoreCopy_Button->click();
        return dialog.result();
    };
    form.Restore_SpeedButton->click();
    QCOMPARE(title, QStringLiteral("Zorvani意大利语资料恢复"));
    // Copies are listed newest first, each as its date followed by the occasion.
    QCOMPARE(listed, (QStringList{QStringLiteral("2026-12-12  导入前的自动备份"),
                                  QStringLiteral("2026-12-10  启动时的自动备份")}));
    // Restoring row 1 brings back the daily copy's unit and shows one message.
    QCOMPARE(unitOf(library), QStringLiteral("十日的单元"));
    QCOMPARE(program.messenger.shown.size(), 1);
    QCOMPARE(program.messenger.shown[0].text, QStringLiteral("用户单词、句子资料已经恢复完"));
    // The library as it was before the restore is the newest automatic copy now.
    const QList<LibraryBackups::Copy> copies = backups.automaticBackups().copies();
    // Three copies now; the newest is BeforeRestore, dated today, and holds the library as it was
    // before the restore.
    QCOMPARE(copies.size(), 3);
    QCOMPARE(copies[0].occasion, LibraryBackups::Occasion::BeforeRestore);
    QCOMPARE(copies[0].date, today);
    QCOMPARE(unitOf(copies[0].file), QStringLiteral("现在的单元"));
}

int main(int argc, char **argv)
{
    // A QApplication is needed for the widgets, dialogs and focus checks.
    QApplication app(argc, argv);
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_mainform.moc"

// The home page's "今日复习" counts the words due by the end of today, counts again whenever
// the home page shows, and opens word review on them; with nothing to ask it says so and
// opens nothing. Sentences due are counted too, and opened once no word is left.
void TestMainForm::todaysReviewButtonCountsTheDueWordsAndOpensWordReviewOnThem()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    // With a daily limit of 0, no new words are counted at first.
    program.settings.write(SS::NewWordsPerDay, 0);
    // This test's own password, used for every store below and given to TodayReview to open the
    // books.
    const QByteArray password = QByteArrayLiteral("today-test");
    Databases databases;
    FieldCodec codec;
    // The menu store lists one word book, 实用单词, stored in c_A.dat.
    databases.bind(DbName::MenuData, program.folder() + QStringLiteral("data/m_Data.dat"), password,
                   Databases::Open::CreateIfMissing);
    QVERIFY(Schema::create(databases, DbName::MenuData, Schema::Store::Menu).ok());
    QVERIFY(databases
                .exec(DbName::MenuData,
                      QStringLiteral("insert into TB_cBook(Book, DBFileName) values ('实用单词', 'c_A.dat')"))
                .ok());
    databases.bind(QStringLiteral("Book"), program.folder() + QStringLiteral("Data/c_A.dat"), password,
                   Databases::Open::CreateIfMissing);
    QVERIFY(Schema::create(databases, QStringLiteral("Book"), Schema::Store::WordBook).ok());
    // Two words are stored with their DanCi field encoded by the codec, in lesson L1 and unit U1.
    for (const char *word : {"uno", "due"})
        QVERIFY(databases
                    .exec(QStringLiteral("Book"),
                          QStringLiteral("insert into TB_Word(DanCi, Lesson, Unit, Book) values('%1', 'L1', "
                                         "'U1', '实用单词')")
                              .arg(codec.encode(Field::DanCi, QString::fromLatin1(word))))
                    .ok());
    databases.disconnect(QStringLiteral("Book"));
    databases.bind(DbName::UserData, program.folder() + QStringLiteral("data/u_Data.dat"), password,
                   Databases::Open::CreateIfMissing);
    QVERIFY(Schema::create(databases, DbName::UserData, Schema::Store::User).ok());
    // A fixed wall time of 09:00 for the review store, so due times do not depend on the real
    // clock.
    ManualWallTime wall(QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toSecsSinceEpoch());
    ReviewStore reviews(databases, wall, DbName::UserData);
    TodayReview today(reviews, databases, &codec, password);
    // Context pointers to objects on this stack frame; they are cleared at the end, before those
    // objects go away.
    program.context.databases = &databases;
    program.context.reviews = &reviews;
    program.context.todayReview = &today;

    RecordingBalloons balloons;
    QStringList log;
    TMainForm form(program.context, nullptr, &balloons, fakeModules(log, kHomeModules));
    form.show();
    // Nothing has been studied, so nothing is due.
    QCOMPARE(form.TodayReview_Button->text(), QStringLiteral("今日复习\n到期 0 个"));
    // A new daily limit set in the settings dialog counts at once, and back.
    auto *settingsDialog = form.findChild<TSystemSetForm *>();
    QVERIFY(settingsDialog);
    // A limit of 2 with two unstudied words adds "新词 2 个", and a limit of 0 drops that line again.
    for (const auto &[limit, text] : {std::pair{2, QStringLiteral("今日复习\n到期 0 个\n新词 2 个")},
                                      std::pair{0, QStringLiteral("今日复习\n到期 0 个")}}) {
        settingsDialog->prepare();
        settingsDialog->findChild<QSpinBox *>(QStringLiteral("NewWordsPerDay"))->setValue(limit);
        settingsDialog->accept();
        QCOMPARE(form.TodayReview_Button->text(), text);
    }
    // With nothing to ask, the click only shows a message and opens no module.
    form.TodayReview_Button->click();
    QCOMPARE(program.messenger.shown.size(), 1);
    QCOMPARE(program.messenger.shown[0].text, QStringLiteral("今天没有要复习的单词，也没有新词了。"));
    QVERIFY(!form.currentFrame());

    // "uno" forgotten this morning: due again today, counted when the home page shows again.
    QVERIFY(reviews
                .record(ReviewItemKey::of(QStringLiteral("c_A.dat"), QStringLiteral("uno")),
                        Fsrs::Grade::Again, ReviewMode::Recall, 3000)
                .ok());
    // "单词初记" from the home page, then every group closed: the home button's choice stays.
    form.Main_SpeedButton_02->click();
    // The home button's module arrives 100 ms after the click.
    program.clock.advance(100);
    QCOMPARE(form.currentFrame()->kind(), ModuleKind::WordMemorising);
    // -1 closes every navigation group.
    form.navigationBar()->setOpenGroup(-1);
    // Showing the home page counts again: one word is due.
    form.FirstPage_SpeedButton->click();
    QCOMPARE(form.TodayReview_Button->text(), QStringLiteral("今日复习\n到期 1 个"));
    // The click opens word review without a new message and stores the today-review name as the
    // word review lesson.
    form.TodayReview_Button->click();
    QCOMPARE(program.messenger.shown.size(), 1);
    QVERIFY(form.currentFrame());
    QCOMPARE(form.currentFrame()->kind(), ModuleKind::WordReview);
    QCOMPARE(program.settings.readString(QStringLiteral("WordReview"), Keys::WordReview::Lesson.lesson(), {}),
             CourseCatalogue::todayReviewName());
    // The navigation shows where the learner is: the word group open, "单词复习" pressed, and
    // nothing else opened after it.
    QCOMPARE(form.navigationBar()->openGroup(), 1);
    QVERIFY(form.navigationBar()->openFrame()->button(1)->isChecked());
    program.clock.advance(100);
    QCOMPARE(form.currentFrame()->kind(), ModuleKind::WordReview);

    // New words, when the day brings some, are counted beside the due ones: "due" was never
    // studied.
    today.setNewPerDay(20);
    form.FirstPage_SpeedButton->click();
    QCOMPARE(form.TodayReview_Button->text(), QStringLiteral("今日复习\n到期 1 个\n新词 1 个"));

    // A damaged book of the menu costs only its own words, and the learner is told which.
    QVERIFY(databases
                .exec(DbName::MenuData,
                      QStringLiteral("insert into TB_cBook(Book, DBFileName) values ('坏词库', 'c_Bad.dat')"))
                .ok());
    // A book file filled with junk, named in the menu store.
    program.writeFile(QStringLiteral("Data/c_Bad.dat"), QByteArray("not a word book").repeated(300));
    form.FirstPage_SpeedButton->click();
    // The counts are unchanged by the damaged book.
    QCOMPARE(form.TodayReview_Button->text(), QStringLiteral("今日复习\n到期 1 个\n新词 1 个"));
    program.messenger.shown.clear();
    // The click warns with the file's name and still opens word review.
    form.TodayReview_Button->click();
    QCOMPARE(program.messenger.shown.size(), 1);
    QVERIFY(program.messenger.shown[0].text.contains(QStringLiteral("c_Bad.dat")));
    QCOMPARE(program.messenger.shown[0].icon, Messenger::Icon::Warning);
    QCOMPARE(form.currentFrame()->kind(), ModuleKind::WordReview);

    // A sentence typed wrong is due too: the button says so, and once no word is left the
    // button opens sentence reading on it.
    QVERIFY(databases
                .exec(DbName::MenuData,
                      QStringLiteral("insert into TB_jBook(Book, DBFileName) values ('常用句子', 'j_A.dat')"))
                .ok());
    databases.bind(QStringLiteral("Sentences"), program.folder() + QStringLiteral("data/j_A.dat"), password,
                   Databases::Open::CreateIfMissing);
    QVERIFY(Schema::create(databases, QStringLiteral("Sentences"), Schema::Store::SentenceBook).ok());
    QVERIFY(databases
                .exec(QStringLiteral("Sentences"),
                      QStringLiteral("insert into TB_Sentence(JuZi, JuYi, Lesson) values('%1', '句', 'S1')")
                          .arg(codec.encode(Field::JuZi, QStringLiteral("Ciao a tutti!"))))
                .ok());
    databases.disconnect(QStringLiteral("Sentences"));
    // A second counter over the same review store, for sentence books.
    TodayReview sentences(reviews, databases, &codec, password, BookKind::Sentence);
    program.context.todaySentences = &sentences;
    // Grading the sentence Again makes it due today.
    QVERIFY(reviews
                .record(ReviewItemKey::of(QStringLiteral("j_A.dat"), QStringLiteral("Ciao a tutti!")),
                        Fsrs::Grade::Again, ReviewMode::SentenceInput, 9000)
                .ok());
    form.FirstPage_SpeedButton->click();
    // All four lines are shown, and the tooltip gives the sentence count.
    QCOMPARE(form.TodayReview_Button->text(), QStringLiteral("今日复习\n到期 1 个\n新词 1 个\n句子 1 个"));
    QVERIFY(form.TodayReview_Button->toolTip().contains(QStringLiteral("今天到期的句子：1 个")));
    QVERIFY2(form.TodayReview_Button->sizeHint().height() <= form.TodayReview_Button->height(),
             "all four lines show");
    // With no new words and uno graded Easy, no word is due, leaving only the sentence line.
    today.setNewPerDay(0);
    QVERIFY(reviews
                .record(ReviewItemKey::of(QStringLiteral("c_A.dat"), QStringLiteral("uno")),
                        Fsrs::Grade::Easy, ReviewMode::Recall, 1000)
                .ok());
    form.FirstPage_SpeedButton->click();
    QCOMPARE(form.TodayReview_Button->text(), QStringLiteral("今日复习\n到期 0 个\n句子 1 个"));
    program.messenger.shown.clear();
    // With no word left, the click opens sentence reading on today's review without a message.
    form.TodayReview_Button->click();
    QVERIFY(program.messenger.shown.isEmpty());
    QVERIFY(form.currentFrame());
    QCOMPARE(form.currentFrame()->kind(), ModuleKind::SentenceReading);
    QCOMPARE(program.settings.readString(QStringLiteral("Sentence"), Keys::Sentence::Lesson.lesson(), {}),
             CourseCatalogue::todayReviewName());
    // Group 1 is open with button 3, the sentence button, checked.
    QCOMPARE(form.navigationBar()->openGroup(), 1);
    QVERIFY(form.navigationBar()->openFrame()->button(3)->isChecked());

    // Returning home frees the module before the context pointers are cleared.
    form.FirstPage_SpeedButton->click();
    program.context.databases = nullptr;
    program.context.reviews = nullptr;
    program.context.todayReview = nullptr;
    program.context.todaySentences = nullptr;
}
