#include "settings/settingskeys.h"
#include "shell/aboutform.h"
#include "shell/balloonhint.h"
#include "shell/helpwindow.h"
#include "shell/mainform.h"
#include "shell/navbar.h"
#include "shell/skin.h"

#include "testsupport.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace SS = Keys::SystemSet;

class RecordingBalloons : public Balloons
{
public:
    struct Shown
    {
        QWidget *anchor;
        QPoint spot;
        QString title;
        QString text;
        Placement placement;
    };
    void showAt(QWidget *anchor, QPoint spot, const QString &title, const QString &text,
                Placement placement) override
    {
        shown.append({anchor, spot, title, text, placement});
        visible = true;
    }
    void hideBalloon() override { visible = false; }

    QList<Shown> shown;
    bool visible = false;
};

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
    void homePageBalloonPointsAtTheHomeButton();
    void homePageStaysCentred();
};

void TestMainForm::aboutFormClosesAfterFourSecondsWithOk()
{
    ManualClock clock;
    TAboutForm about(clock);
    bool visibleBefore = false;
    QTimer::singleShot(0, &about, [&] {
        clock.advance(3999);
        visibleBefore = about.isVisible();
        clock.advance(1);
    });
    QCOMPARE(about.showModalOver(nullptr), int(QDialog::Accepted));
    QVERIFY(visibleBefore);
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
    program.writeFile(QStringLiteral("help/main.HTM"), "<html><body><h1>帮助</h1></body></html>");
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Zorvani意大利语 v3.0"));
    QCOMPARE(form.TitleLab->text(), QStringLiteral("Z o r v a n i 意 大 利 语"));
    QCOMPARE(form.StatusPanel0->text(), QStringLiteral("欢迎使用Zorvani意大利语学习软件"));
    QCOMPARE(form.StatusPanel2->text(), QStringLiteral("显示学习时间"));
    QCOMPARE(program.settings.read(SS::FirstRun), false);

    QTRY_VERIFY(form.helpWindow()->isVisible());
    QVERIFY(form.helpWindow()->currentPage().endsWith(QStringLiteral("help/main.HTM")));

    program.clock.advance(61'000);
    QCOMPARE(form.StatusPanel2->text(), QStringLiteral("时间［00:01:01］"));
    form.helpWindow()->close();
}

void TestMainForm::closeAnsweredNoKeepsRunning()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons);
    form.show();
    program.messenger.answer = false;
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QVERIFY(form.logic().timerJS().isActive());
    QCOMPARE(program.messenger.shown.size(), 1);
    QCOMPARE(program.messenger.shown[0].text, QStringLiteral("确认要退出『Zorvani意大利语』吗？"));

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
    TMainForm form(program.context, nullptr, &balloons);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.homePage()->hide();
    QTest::keyClick(form.navigationBar(), Qt::Key_F12);
    program.clock.advance(199);
    QVERIFY(form.homePage()->isHidden());
    program.clock.advance(1);
    QVERIFY(!form.homePage()->isHidden());
}

void TestMainForm::skinButtonsChangeAndStoreTheColour()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    program.settings.write(SS::SkinColor, 3);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons);
    form.show();
    QCOMPARE(Skin::instance().index(), 3);
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(form.TitleLab->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->color(), QColor(128, 0, 255));

    form.homePage()->hide();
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
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("单词初记") << 2 << 1 << QStringLiteral("单词初记");
    QTest::newRow("迷你单词") << 3 << 1 << QStringLiteral("迷你单词");
    QTest::newRow("单词复习") << 1 << 1 << QStringLiteral("单词复习");
    QTest::newRow("朗读句子") << 4 << 1 << QStringLiteral("朗读句子");
    QTest::newRow("语音复读") << 5 << 2 << QStringLiteral("语音复读");
}

void TestMainForm::homeButtonsPressTheirGroupButton()
{
    QFETCH(int, button);
    QFETCH(int, group);
    QFETCH(QString, pressed);
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons);
    form.show();
    QToolButton *buttons[] = {nullptr,
                              form.Main_SpeedButton_01,
                              form.Main_SpeedButton_02,
                              form.Main_SpeedButton_03,
                              form.Main_SpeedButton_04,
                              form.Main_SpeedButton_05};
    buttons[button]->click();
    QCOMPARE(form.navigationBar()->openGroup(), group);
    QVERIFY(program.messenger.shown.isEmpty());
    program.clock.advance(100);
    // Until the modules exist, the pressed button says so by name.
    QCOMPARE(program.messenger.shown.size(), 1);
    QVERIFY2(program.messenger.shown[0].text.contains(pressed), qPrintable(program.messenger.shown[0].text));
}

void TestMainForm::homePageBalloonPointsAtTheHomeButton()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    program.settings.write(SS::FirstPageTS, 1);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons);
    form.show();
    form.logic().moduleCreated();
    program.clock.advance(1000);
    QCOMPARE(balloons.shown.size(), 1);
    QCOMPARE(balloons.shown[0].anchor, form.FirstPage_SpeedButton);
    QCOMPARE(balloons.shown[0].title, QStringLiteral("提示："));
    QCOMPARE(balloons.shown[0].text, QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"));
    QCOMPARE(balloons.shown[0].spot,
             QPoint(form.FirstPage_SpeedButton->width() / 2, form.FirstPage_SpeedButton->height()));
    form.FirstPage_SpeedButtonClick();
    QVERIFY(!balloons.visible);
}

void TestMainForm::homePageStaysCentred()
{
    TestProgram program;
    program.settings.write(SS::FirstRun, false);
    RecordingBalloons balloons;
    TMainForm form(program.context, nullptr, &balloons);
    form.show();
    form.resize(1200, 800);
    QTRY_COMPARE(form.workArea()->width(), 1200 - NavigationBar::kWidth);
    const QSize area = form.workArea()->size();
    QCOMPARE(form.homePage()->pos(),
             QPoint(qRound((area.width() - 806) / 2.0), qRound((area.height() - 628) / 2.0)));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_mainform.moc"
