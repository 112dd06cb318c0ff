#pragma once

#include <QWidget>

class PronunciationLesson;
class QProgressBar;
class TDrawPanel;

// The comparison of the pronunciation lessons: `DrawPanel1` (captioned "源" over "音") for
// the reference, `DrawPanel2` ("录" over "音") for the learner's recording under it, and
// the recording's gauge under both. The panels show what the lesson says they show.
class WaveComparison : public QWidget
{
    Q_OBJECT

public:
    WaveComparison(PronunciationLesson &lesson, QProgressBar *gauge, QWidget *parent = nullptr);

    // The main window's colour behind the pictures, and the panels' edge.
    void setColours(const QColor &background, const QColor &border);

    TDrawPanel *DrawPanel1 = nullptr;
    TDrawPanel *DrawPanel2 = nullptr;
};
