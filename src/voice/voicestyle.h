#pragma once

#include <QString>

// The look the voice frames share, from the skin's colours: the group boxes, the letter
// and symbol keys, the display panels.
namespace VoiceStyle {

QString sheet();

} // namespace VoiceStyle
