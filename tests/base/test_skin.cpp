/*
 * Checks that in every skin, a disabled radio button, check box, spin box or menu item paints its
 * text at least 50 grey levels paler than an enabled twin. For each skin the widgets are made
 * fresh from a factory in the data table, grabbed to an image and reduced to their darkest grey
 * level. The custom main installs font substitutions and a Chinese application font before the
 * tests run.
 */
#include "base/fonts.h"
#include "base/skin.h"
#include "base/skincolors.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The darkest grey level a widget paints: its text, where it has any.
int darkest(QWidget &widget)
{
    // adjustSize gives the never-shown widget a size, so grab has pixels to paint.
    widget.adjustSize();
    const QImage image = widget.grab().toImage();
    // Starts at white, 255; a picture with nothing darker returns 255.
    int level = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            level = qMin(level, qGray(image.pixel(x, y)));
    return level;
}

} // namespace

class TestSkin : public QObject
{
    Q_OBJECT

private slots:
    void disabledControlsLookDisabled_data();
    void disabledControlsLookDisabled();
};

void TestSkin::disabledControlsLookDisabled_data()
{
    QTest::addColumn<std::function<QWidget *()>>("make");
    QTest::newRow("radio button") << std::function<QWidget *()>(
        [] { return new QRadioButton(QStringLiteral("TTS 发音")); });
    QTest::newRow("check box") << std::function<QWidget *()>(
        [] { return new QCheckBox(QStringLiteral("循环播放")); });
    QTest::newRow("spin box") << std::function<QWidget *()>([] {
        auto *spin = new QSpinBox;
        spin->setValue(8);
        return spin;
    });
    QTest::newRow("menu item") << std::function<QWidget *()>([] {
        auto *menu = new QMenu;
        menu->addAction(QStringLiteral("用户单词管理"));
        return menu;
    });
}

void TestSkin::disabledControlsLookDisabled()
{
    QFETCH(std::function<QWidget *()>, make);
    for (int index = 0; index < kSkinColorCount; ++index) {
        QVERIFY(Skin::instance().apply(index));
        // Both widgets are built after apply, so they take the current skin.
        std::unique_ptr<QWidget> enabled(make());
        std::unique_ptr<QWidget> disabled(make());
        // A menu stays enabled and only its action is disabled, because the item's text is what
        // must turn pale.
        if (auto *menu = qobject_cast<QMenu *>(disabled.get()))
            menu->actions().constFirst()->setEnabled(false);
        else
            disabled->setEnabled(false);
        const int on = darkest(*enabled);
        const int off = darkest(*disabled);
        // If the enabled text's darkest grey is 20, the disabled text must be 70 or lighter.
        QVERIFY2(off - on >= 50,
                 qPrintable(QStringLiteral("skin %1: enabled %2, disabled %3").arg(index).arg(on).arg(off)));
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Substitutions and the application font are set before any widget is made.
    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::chinese(14));
    TestSkin test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_skin.moc"
