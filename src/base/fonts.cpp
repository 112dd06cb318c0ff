/*
 * Points the two face names the program uses at installed fonts, and builds pixel-sized fonts from
 * those names. chinese() and foreign() only name the face, so the substitutions take effect only
 * once installSubstitutions has run.
 */
#include "fonts.h"

#include <QStringList>

namespace Fonts {

void installSubstitutions()
{
    // Naming the SC face explicitly keeps Chinese in simplified glyph forms under any locale.
    QFont::insertSubstitutions(QStringLiteral("宋体"), QStringList{QStringLiteral("Noto Sans CJK SC"),
                                                                   QStringLiteral("Noto Serif CJK SC")});
    // Tried in order: Latin and Italian letters from DejaVu Sans, and Chinese from the CJK face
    // when the first lacks a glyph.
    QFont::insertSubstitutions(QStringLiteral("ZvTahoma"), QStringList{QStringLiteral("DejaVu Sans"),
                                                                       QStringLiteral("Noto Sans CJK SC")});
}

static QFont make(const QString &family, int pixelSize, bool bold)
{
    QFont f(family);
    // Pixel size, not point size, so text keeps its size in device pixels.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont chinese(int pixelSize, bool bold)
{
    return make(QStringLiteral("宋体"), pixelSize, bold);
}

QFont foreign(int pixelSize, bool bold)
{
    return make(QStringLiteral("ZvTahoma"), pixelSize, bold);
}

} // namespace Fonts
