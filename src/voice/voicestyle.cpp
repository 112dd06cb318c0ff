/*
 * Builds the voice frames' Qt style sheet and caption labels. The colours are read from the
 * current skin on every call of sheet, so calling it again after a skin change picks up the new
 * colours.
 */
#include "voicestyle.h"

#include "base/fonts.h"
#include "base/skin.h"

#include <QLabel>

namespace VoiceStyle {

QString sheet()
{
    const Skin &skin = Skin::instance();
    const QString border = skin.borderColor().name();
    const QString accent = skin.accentColor().name();
    const QString panel = skin.panelColor().name();
    // The key border is 40% lighter than the skin's border. The hover background is the accent,
    // 70% lighter.
    const QString light = skin.borderColor().lighter(140).name();
    const QString hover = skin.accentColor().lighter(170).name();
    // The placeholders follow the order of arg: %1 border, %2 accent, %3 panel, %4 light border,
    // %5 hover.
    return QStringLiteral(R"(
QGroupBox { border: 1px solid %1; border-radius: 5px; margin-top: 10px; background: %3; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: %2; }
QToolButton#KeyButton { border: 1px solid %4; border-radius: 4px; background: qlineargradient(x1:0, y1:0,
    x2:0, y2:1, stop:0 white, stop:1 %3); }
QToolButton#KeyButton:hover { background: %5; border-color: %2; }
QToolButton#KeyButton:pressed, QToolButton#KeyButton:checked { background: %4; }
QToolButton#KeyButton:disabled { border: 1px dashed %4; background: transparent; }
QLabel#SymbolPanel { border: 1px solid %1; border-radius: 4px; background: white; color: %2; }
)")
        .arg(border, accent, panel, light, hover);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Fonts::chinese(14));
    return label;
}

} // namespace VoiceStyle
