#pragma once

#include "skinpalette.h"

#include <QColor>
#include <QObject>

// The program's look: one base skin whose hue and saturation the five skin colours shift.
// Windows read their colours from here and repaint on `changed`.
class Skin : public QObject
{
    Q_OBJECT

public:
    static Skin &instance();

    // Applies skin colour 0 … 4; any other index changes nothing. Returns whether it applied.
    bool apply(int index);
    int index() const { return m_index; }

    QColor windowColor() const; // the main window's background
    QColor panelColor() const;  // raised panels, the home page
    QColor borderColor() const; // frames and gradients
    QColor accentColor() const; // headers, selected items
    QColor shadowColor() const; // title shadow and waveform foreground
    QColor textColor() const;

    QString styleSheet() const;

signals:
    void changed(int index);

private:
    Skin() = default;
    int m_index = 0;
    SkinPalette m_palette = skinPalette(0);
};
