#include "base/skincolors.h"
#include "base/skinpalette.h"
#include <cmath>

#include <gtest/gtest.h>

// Known WCAG figures: the extremes, a colour against itself, and the grey that just misses AA.
TEST(SkinContrast, MatchesKnownRatios)
{
    struct Case
    {
        QColor a, b;
        double ratio;
    };
    const Case cases[] = {
        {Qt::white, Qt::black, 21.0},
        {Qt::black, Qt::white, 21.0},
        {QColor(120, 120, 120), QColor(120, 120, 120), 1.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {QColor(255, 0, 0), Qt::white, 4.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01)
            << c.a.name().toStdString() << " on " << c.b.name().toStdString();
}

// Every skin keeps every text it draws readable: the yellow skin once put white bold captions
// on a bright yellow header.
TEST(SkinContrast, EverySkinKeepsTextReadable)
{
    for (int index = 0; index < kSkinColorCount; ++index) {
        for (const SkinTextPair &pair : skinTextPairs(skinPalette(index))) {
            EXPECT_GE(contrastRatio(pair.text, pair.background), kMinTextContrast)
                << "skin " << index << ": " << pair.where.toStdString() << " "
                << pair.text.name().toStdString() << " on " << pair.background.name().toStdString();
        }
    }
}

// The skins still differ: a fix for readability must not flatten every skin to one grey.
TEST(SkinContrast, SkinsKeepTheirOwnHeaderColour)
{
    for (int a = 0; a < kSkinColorCount; ++a)
        for (int b = a + 1; b < kSkinColorCount; ++b)
            EXPECT_GT(std::abs(skinPalette(a).captionBottom.hsvHue() - skinPalette(b).captionBottom.hsvHue()),
                      20)
                << "skins " << a << " and " << b;
}

TEST(SkinContrast, IndexOutsideTheTableGivesTheFirstSkin)
{
    for (int index : {-1, kSkinColorCount, 99})
        EXPECT_EQ(skinPalette(index).captionBottom, skinPalette(0).captionBottom) << index;
}

// A disabled control is told apart from an enabled one in every skin, and can still be read.
TEST(SkinContrast, DisabledTextIsPaleButLegible)
{
    for (int index = 0; index < kSkinColorCount; ++index) {
        const SkinPalette p = skinPalette(index);
        for (const QColor &background : {p.window, p.panel}) {
            const double enabled = contrastRatio(p.text, background);
            const double disabled = contrastRatio(p.disabledText, background);
            EXPECT_LT(disabled, enabled / 2) << "skin " << index;
            EXPECT_GE(disabled, 2.0) << "skin " << index;
        }
    }
}
