/*
 * Holds the fixed table of the five skin colours, built once on the first call, and hands out
 * pointers into it.
 */
#include "skincolors.h"

#include <array>

const SkinColor *skinColor(int index)
{
    static const std::array<SkinColor, kSkinColorCount> table{{
        {0, 0, QColor(54, 133, 252), QColor(128, 164, 189)},
        {40, 120, QColor(255, 0, 255), QColor(205, 122, 172)},
        {50, 250, QColor(0, 128, 0), QColor(154, 205, 114)},
        {60, 70, QColor(128, 0, 255), QColor(167, 111, 207)},
        {50, 210, QColor(128, 128, 0), QColor(204, 153, 0)},
    }};
    // The table is a function-local static, so the pointer stays valid for the whole run.
    return index >= 0 && index < kSkinColorCount ? &table[std::size_t(index)] : nullptr;
}
