#pragma once

#include "audio/wave.h"

#include <QColor>
#include <QFrame>

// A waveform panel of the pronunciation lessons: the background colour, and the picture
// of the last analysis centred on it (nothing when the panel is clear).
class TDrawPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TDrawPanel(QWidget *parent = nullptr);

    void setPicture(const WavePicture &picture);
    const WavePicture &picture() const { return m_picture; }
    void setColours(const QColor &background, const QColor &border);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WavePicture m_picture;
    QColor m_background = Qt::white;
    QColor m_border = Qt::gray;
};
