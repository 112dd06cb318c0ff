#pragma once

#include <QColor>
#include <QString>

#include <vector>

// The colours one skin paints with, worked out from the skin table without any widget.
struct SkinPalette
{
    QColor window;       // the main window's background
    QColor panel;        // raised panels, the home page
    QColor border;       // frames and gradients
    QColor accent;       // selected items, decoration
    QColor hover;        // a button under the mouse
    QColor pressed;      // a pressed or checked button
    QColor text;         // ordinary text
    QColor disabledText; // a control that cannot be used: plainly paler than text, still legible
    QColor disabledBase; // the field of a disabled edit or spin box
    // Group headers and selected rows: a caption on a gradient from top to bottom.
    QColor caption;
    QColor captionTop;
    QColor captionBottom;
    QColor captionChecked; // the far stop of a checked header
};

// Skin colour 0 … 4; an index outside the table gives skin 0.
SkinPalette skinPalette(int index);

// WCAG relative-luminance contrast ratio, 1 … 21.
double contrastRatio(const QColor &a, const QColor &b);

// The text the program draws so that a learner can read it: normal text needs 4.5:1.
inline constexpr double kMinTextContrast = 4.5;

struct SkinTextPair
{
    QString where;
    QColor text;
    QColor background;
};

// Every text-on-background pair a skin draws.
std::vector<SkinTextPair> skinTextPairs(const SkinPalette &palette);
