/*
 * Skin is one process-wide object holding the current colour scheme. apply(index) looks the scheme
 * up and stores the index and its palette. It then writes colours into the application palette and
 * a style sheet built from the same palette, and emits changed. The colour getters read the stored
 * palette, so they reflect the last successful apply. shadowColor alone looks the scheme up again
 * by index and falls back to a fixed blue.
 */
#include "skin.h"

#include "skincolors.h"

#include <QApplication>
#include <QPalette>

Skin &Skin::instance()
{
    // Built on first call and shared by every caller for the rest of the run.
    static Skin skin;
    return skin;
}

QColor Skin::windowColor() const
{
    return m_palette.window;
}
QColor Skin::panelColor() const
{
    return m_palette.panel;
}
QColor Skin::borderColor() const
{
    return m_palette.border;
}
QColor Skin::accentColor() const
{
    return m_palette.accent;
}
QColor Skin::textColor() const
{
    return m_palette.text;
}

QColor Skin::shadowColor() const
{
    const SkinColor *c = skinColor(m_index);
    // When m_index names no scheme, shadows use the fixed blue (54, 133, 252).
    return c ? c->titleShadow : QColor(54, 133, 252);
}

bool Skin::apply(int index)
{
    const SkinColor *c = skinColor(index);
    // An unknown index changes nothing: index, palette and application stay as they were and no
    // signal is sent.
    if (!c)
        return false;
    m_index = index;
    m_palette = skinPalette(index);

    // Without a QApplication (a core-only process) the scheme is still stored and changed still
    // fires, but no palette or style sheet is set.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Starting from the current palette keeps every role not set below.
        QPalette pal = app->palette();
        pal.setColor(QPalette::Window, windowColor());
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::AlternateBase, panelColor());
        pal.setColor(QPalette::Button, panelColor());
        pal.setColor(QPalette::Highlight, m_palette.captionBottom);
        pal.setColor(QPalette::HighlightedText, m_palette.caption);
        pal.setColor(QPalette::WindowText, textColor());
        pal.setColor(QPalette::ButtonText, textColor());
        pal.setColor(QPalette::Text, textColor());
        // The roles above set every colour group; a disabled control must still look disabled.
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            pal.setColor(QPalette::Disabled, role, m_palette.disabledText);
        pal.setColor(QPalette::Disabled, QPalette::Base, m_palette.disabledBase);
        pal.setColor(QPalette::Disabled, QPalette::Button, m_palette.window);
        app->setPalette(pal);
        // The style sheet is set after the palette; its rules take precedence for the named
        // widgets it styles.
        app->setStyleSheet(styleSheet());
    }
    // Fires on every successful apply, also when the index equals the current one.
    emit changed(index);
    return true;
}

QString Skin::styleSheet() const
{
    // Names map to placeholders by argument order below: %1 captionBottom, %2 captionTop, %3
    // captionChecked, %4 border, %5 panel, %6 window, %7 hover, %8 pressed, %9 caption.
    const QString accent = m_palette.captionBottom.name();
    const QString accentLight = m_palette.captionTop.name();
    const QString accentDark = m_palette.captionChecked.name();
    const QString caption = m_palette.caption.name();
    const QString border = borderColor().name();
    const QString panel = panelColor().name();
    const QString window = windowColor().name();
    const QString hover = m_palette.hover.name();
    const QString pressed = m_palette.pressed.name();
    // The nine-argument arg() fills %1 to %9 in a single pass.
    return QStringLiteral(R"(
QWidget#WorkAreaPan { background: %6; }
QWidget#MainPan { background: %5; border: 1px solid %4; border-radius: 6px; }
QWidget#DecorBar { border-radius: 4px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,
    stop:0 %3, stop:0.5 %2, stop:1 %3); }
QToolButton#HomeButton { border: 1px solid transparent; border-radius: 10px; padding: 6px; }
QToolButton#HomeButton:hover { background: %7; border-color: %4; }
QToolButton#HomeButton:pressed { background: %8; }
QWidget#NavBar { background: %6; border-left: 1px solid %4; }
QToolButton#NavGroupHeader { color: %9; font-weight: bold; text-align: left;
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
QToolButton#HomeButton:focus, QToolButton#NavButton:focus, QToolButton#StatusButton:focus,
QToolButton#SkinButton:focus { border: 1px dashed %3; border-radius: 3px; background: %7; }
QToolButton#NavGroupHeader:focus { border: 2px dashed %9; padding-left: 6px; }
)")
        .arg(accent, accentLight, accentDark, border, panel, window, hover, pressed, caption);
}
