#include "skinpalette.h"

#include "skincolors.h"

#include <algorithm>
#include <cmath>

namespace {

QColor tone(const SkinColor &skin, int hue, int saturation, int value)
{
    const int h = ((hue + skin.hueOffset) % 360 + 360) % 360;
    // Pale tones take only a little of the skin's saturation, so panels stay light.
    const int boost = skin.saturation * 255 / 100 / 2 * (saturation + 40) / 255;
    const int s = std::clamp(saturation + boost, 0, 255);
    return QColor::fromHsv(h, s, value);
}

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Moves the background's brightness away from the caption only as far as it must, so the
// skin keeps its hue: a bright yellow turns olive under white, never grey.
QColor readableBehind(QColor background, const QColor &caption)
{
    const bool darken = luminance(caption) > luminance(background);
    int h, s, v;
    background.getHsv(&h, &s, &v);
    while (contrastRatio(caption, background) < kMinTextContrast && (darken ? v > 0 : v < 255)) {
        v = darken ? v - 1 : v + 1;
        background = QColor::fromHsv(h, s, v);
    }
    return background;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

SkinPalette skinPalette(int index)
{
    const SkinColor &skin = *(skinColor(index) ? skinColor(index) : skinColor(0));
    SkinPalette p;
    p.window = tone(skin, 210, 18, 242);
    p.panel = tone(skin, 210, 8, 252);
    p.border = tone(skin, 210, 70, 190);
    p.accent = tone(skin, 212, 130, 200);
    p.hover = tone(skin, 212, 40, 248);
    p.pressed = tone(skin, 212, 70, 232);
    p.text = QColor(36, 44, 53);
    p.disabledText = QColor(138, 144, 151);
    p.disabledBase = p.window;

    // Captions stay white where the accent is a mid or dark tone that needs only a little
    // darkening; on light accents (yellow, green) the dark text colour reads better than a
    // header darkened to mud.
    const QColor white(Qt::white);
    p.caption = contrastRatio(white, p.accent) >= 3.0 ? white : p.text;
    p.captionTop = readableBehind(p.accent.lighter(135), p.caption);
    p.captionBottom = readableBehind(p.accent, p.caption);
    p.captionChecked = readableBehind(p.accent.darker(125), p.caption);
    return p;
}

std::vector<SkinTextPair> skinTextPairs(const SkinPalette &p)
{
    return {
        {QStringLiteral("text on window"), p.text, p.window},
        {QStringLiteral("text on panel"), p.text, p.panel},
        {QStringLiteral("text on hover"), p.text, p.hover},
        {QStringLiteral("text on pressed"), p.text, p.pressed},
        {QStringLiteral("caption on header top"), p.caption, p.captionTop},
        {QStringLiteral("caption on header bottom"), p.caption, p.captionBottom},
        {QStringLiteral("caption on checked header"), p.caption, p.captionChecked},
    };
}
