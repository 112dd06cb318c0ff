/*
 * A fixed-size frame that fills its background colour and draws the stored waveform picture at the
 * offset the lesson computes from panel and picture widths; each setter schedules a repaint.
 */
#include "drawpanel.h"

#include "pronunciationlesson.h"

#include <QPainter>

TDrawPanel::TDrawPanel(QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(PronunciationLesson::kPanelSize);
    setFrameShape(QFrame::NoFrame);
}

void TDrawPanel::setPicture(const WavePicture &picture)
{
    m_picture = picture;
    update();
}

void TDrawPanel::setColours(const QColor &background, const QColor &border)
{
    m_background = background;
    m_border = border;
    update();
}

void TDrawPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // Nothing is drawn for a null or zero-width picture.
    if (!m_picture.image.isNull() && m_picture.width > 0)
        painter.drawImage(QPoint(PronunciationLesson::pictureLeft(width(), m_picture.width), 0),
                          m_picture.image);
}
