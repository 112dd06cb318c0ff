/*
 * Checks balloon hint placement. The placeBalloon function is run over a table of targets,
 * neighbouring controls and preferred sides inside a 1000x700 area, and the chosen side, body
 * rectangle and tip offset are checked. A widget test then shows a real BalloonHint beside a
 * button and beside a line edit. It checks that the bubble stays inside the window and covers
 * neither the target nor the check box below the field.
 */
#include "base/balloonhint.h"
#include "base/clock.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using Side = BalloonPlace::Side;
// Side has to be a registered metatype before it can be a column in the data table.
Q_DECLARE_METATYPE(BalloonPlace::Side)

class TestBalloonHint : public QObject
{
    Q_OBJECT

private slots:
    void staysBesideItsTargetInsideTheArea_data();
    void staysBesideItsTargetInsideTheArea();
    void shownBubbleLeavesItsControlAndNeighboursVisible();
};

void TestBalloonHint::staysBesideItsTargetInsideTheArea_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QList<QRect>>("controls");
    QTest::addColumn<Side>("preferred");
    QTest::addColumn<Side>("expected");
    const QList<QRect> none;
    QTest::newRow("button in the status bar, above")
        << QRect(511, 674, 68, 22) << none << Side::Above << Side::Above;
    QTest::newRow("button at the right edge") << QRect(950, 10, 40, 22) << none << Side::Below << Side::Below;
    // The target ends at row 691 of 700, leaving far less than the 80 rows the body needs below,
    // so it moves above.
    QTest::newRow("button at the bottom asked below")
        << QRect(20, 670, 60, 22) << none << Side::Below << Side::Above;
    // The status bar's neighbours (backup, restore, the skin dots) are small but many; the bubble
    // stands over one wide button instead.
    QTest::newRow("home button among the status bar's buttons")
        << QRect(511, 674, 68, 22)
        << QList<QRect>{QRect(591, 674, 31, 22), QRect(627, 674, 31, 22), QRect(600, 600, 140, 50),
                        QRect(400, 677, 16, 16), QRect(424, 677, 16, 16), QRect(448, 677, 16, 16)}
        << Side::Above << Side::Above;
    // A body above would meet the wide control at y 60 and a body below would meet the check box
    // at y 130, so only Right clears both.
    QTest::newRow("a check box right below the field")
        << QRect(100, 100, 200, 24) << QList<QRect>{QRect(100, 130, 120, 24), QRect(100, 60, 300, 24)}
        << Side::Below << Side::Right;
}

void TestBalloonHint::staysBesideItsTargetInsideTheArea()
{
    QFETCH(QRect, target);
    QFETCH(QList<QRect>, controls);
    QFETCH(Side, preferred);
    QFETCH(Side, expected);
    const QRect area(0, 0, 1000, 700);
    const QSize size(300, 80);
    const BalloonPlace place = placeBalloon(target, size, area, controls, preferred);
    QCOMPARE(place.side, expected);
    QCOMPARE(place.body.size(), size);
    QVERIFY(area.contains(place.body));
    QVERIFY(!place.body.intersects(target));
    const bool coversAControl = std::any_of(controls.begin(), controls.end(),
                                            [&](const QRect &c) { return place.body.intersects(c); });
    // Only the status-bar row is expected to cover a neighbour; in every other row, covering any
    // control fails.
    QCOMPARE(coversAControl,
             QTest::currentDataTag() == QByteArray("home button among the status bar's buttons"));
    // The pointer still meets the target.
    if (place.side == Side::Below || place.side == Side::Above) {
        // The tip is an offset from the body's left edge for Above and Below, and from its top
        // edge for the side placements; either way the pointer must land inside the target.
        const int x = place.body.left() + place.tip;
        QVERIFY2(x >= target.left() && x <= target.right(), qPrintable(QString::number(x)));
    } else {
        const int y = place.body.top() + place.tip;
        QVERIFY(y >= target.top() && y <= target.bottom());
    }
}

void TestBalloonHint::shownBubbleLeavesItsControlAndNeighboursVisible()
{
    ManualClock clock;
    QWidget window;
    window.setGeometry(100, 100, 800, 600);
    auto *home = new QPushButton(QStringLiteral("首页[F12]"), &window);
    home->setGeometry(700, 574, 90, 22); // the far right of the bottom row
    auto *field = new QLineEdit(&window);
    field->setGeometry(20, 20, 300, 24);
    auto *firstRow = new QCheckBox(QStringLiteral("去掉首行"), &window);
    firstRow->setGeometry(20, 50, 120, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Balloon geometry is compared with these rectangles mapped to global coordinates, so the
    // window's area is taken in global coordinates as well.
    const QRect inWindow(window.mapToGlobal(QPoint(0, 0)), window.size());
    const auto global = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };

    BalloonHint balloon(clock);
    // The anchor is the button's bottom centre, and the button sits at the window's bottom-right
    // corner, yet the bubble must still fit inside the window.
    balloon.showAt(home, QPoint(home->width() / 2, home->height()), QStringLiteral("提示："),
                   QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"),
                   Balloons::Placement::AboveRight);
    QVERIFY(balloon.isVisible());
    QVERIFY(inWindow.contains(balloon.geometry()));
    QVERIFY(!balloon.geometry().intersects(global(home)));

    // The same balloon is reused; it must now also clear the check box just below the field.
    balloon.showHint(field, QStringLiteral("请先选择要导入的电子表格文件！"));
    QVERIFY(inWindow.contains(balloon.geometry()));
    QVERIFY(!balloon.geometry().intersects(global(field)));
    QVERIFY(!balloon.geometry().intersects(global(firstRow)));
}

QTEST_MAIN(TestBalloonHint)
#include "test_balloonhint.moc"
