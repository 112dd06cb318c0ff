#pragma once

#include <QFont>

// The two font faces the windows name: "宋体" for Chinese text and "ZvTahoma" for
// Italian. Both resolve through font substitution to installed faces that draw
// simplified Chinese and every Italian letter (à è é ì ò ù, ṡ, ż).
namespace Fonts {

void installSubstitutions();

QFont chinese(int pixelSize, bool bold = false);
QFont foreign(int pixelSize, bool bold = false);

} // namespace Fonts
