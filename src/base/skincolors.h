#pragma once

#include <QColor>

// The five skin colours: index 0 … 4 belongs to the status bar's skin button 10 + index.
struct SkinColor
{
    int saturation; // added to the skin's saturation, percent
    int hueOffset;  // degrees
    QColor titleShadow;
    QColor buttonGlyph; // the colour of that skin button's "●"
};

inline constexpr int kSkinColorCount = 5;

// Index outside 0 … 4 → nullptr.
const SkinColor *skinColor(int index);
