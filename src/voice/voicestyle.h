#pragma once

#include <QString>

class QLabel;
class QWidget;

// The look the voice frames share, from the skin's colours: the group boxes, the letter
// and symbol keys, the display panels.
namespace VoiceStyle {

QString sheet();
// A caption before a control, in the bars' Chinese font.
QLabel *caption(const QString &text, QWidget *parent);

} // namespace VoiceStyle
