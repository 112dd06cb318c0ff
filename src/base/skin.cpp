#include "skin.h"

#include "skincolors.h"

#include <QApplication>
#include <QPalette>

Skin &Skin::instance()
{
    static Skin skin;
    return skin;
}

QColor Skin::tone(int hue, int saturation, int value) const
{
    const int h = ((hue + m_hueOffset) % 360 + 360) % 360;
    // Pale tones take only a little of the skin's saturation, so panels stay light.
    const int boost = m_saturation * 255 / 100 / 2 * (saturation + 40) / 255;
    const int s = std::clamp(saturation + boost, 0, 255);
    return QColor::fromHsv(h, s, value);
}

QColor Skin::windowColor() const
{
    return tone(210, 18, 242);
}
QColor Skin::panelColor() const
{
    return tone(210, 8, 252);
}
QColor Skin::borderColor() const
{
    return tone(210, 70, 190);
}
QColor Skin::accentColor() const
{
    return tone(212, 130, 200);
}
QColor Skin::textColor() const
{
    return QColor(36, 44, 53);
}

QColor Skin::shadowColor() const
{
    const SkinColor *c = skinColor(m_index);
    return c ? c->titleShadow : QColor(54, 133, 252);
}

bool Skin::apply(int index)
{
    const SkinColor *c = skinColor(index);
    if (!c)
        return false;
    m_index = index;
    m_saturation = c->saturation;
    m_hueOffset = c->hueOffset;

    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QPalette pal = app->palette();
        pal.setColor(QPalette::Window, windowColor());
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::AlternateBase, panelColor());
        pal.setColor(QPalette::Button, panelColor());
        pal.setColor(QPalette::Highlight, accentColor());
        pal.setColor(QPalette::HighlightedText, Qt::white);
        pal.setColor(QPalette::WindowText, textColor());
        pal.setColor(QPalette::ButtonText, textColor());
        pal.setColor(QPalette::Text, textColor());
        app->setPalette(pal);
        app->setStyleSheet(styleSheet());
    }
    emit changed(index);
    return true;
}

QString Skin::styleSheet() const
{
    const QString accent = accentColor().name();
    const QString accentLight = accentColor().lighter(135).name();
    const QString accentDark = accentColor().darker(125).name();
    const QString border = borderColor().name();
    const QString panel = panelColor().name();
    const QString window = windowColor().name();
    const QString hover = tone(212, 40, 248).name();
    const QString pressed = tone(212, 70, 232).name();
    return QStringLiteral(R"(
QWidget#WorkAreaPan { background: %6; }
QWidget#MainPan { background: %5; border: 1px solid %4; border-radius: 6px; }
QWidget#DecorBar { border-radius: 4px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,
    stop:0 %3, stop:0.5 %2, stop:1 %3); }
QToolButton#HomeButton { border: 1px solid transparent; border-radius: 10px; padding: 6px; }
QToolButton#HomeButton:hover { background: %7; border-color: %4; }
QToolButton#HomeButton:pressed { background: %8; }
QWidget#NavBar { background: %6; border-left: 1px solid %4; }
QToolButton#NavGroupHeader { color: white; font-weight: bold; text-align: left;
    border: none; border-bottom: 1px solid %3; padding-left: 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %1); }
QToolButton#NavGroupHeader:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
    stop:0 %2, stop:1 %2); }
QToolButton#NavGroupHeader:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
    stop:0 %1, stop:1 %3); }
QScrollArea#BarFrame, QWidget#BarFrameInner { background: %5; border: none; }
QToolButton#NavButton { border: 1px solid transparent; border-radius: 6px; text-align: left; }
QToolButton#NavButton:hover { background: %7; border-color: %4; }
QToolButton#NavButton:checked { background: %8; border-color: %3; }
QWidget#StatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %6);
    border-top: 1px solid %4; }
QLabel#StatusPanel { border-right: 1px solid %4; }
QToolButton#StatusButton { border: 1px solid %4; border-radius: 3px; background: %5; padding: 0 2px; }
QToolButton#StatusButton:hover { background: %7; }
QToolButton#SkinButton { border: none; background: transparent; font-size: 15px; }
QToolButton#SkinButton:hover { background: %7; border-radius: 3px; }
)")
        .arg(accent, accentLight, accentDark, border, panel, window, hover, pressed);
}
