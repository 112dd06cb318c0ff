#pragma once

#include "wordgame.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QSlider;

// The 80-pixel bar above both game boards: the four boxes in two rows, the speed slider
// with its caption, and the lesson label above the time gauge.
class GameTopBar : public QWidget
{
    Q_OBJECT

public:
    explicit GameTopBar(QWidget *parent = nullptr);

    // Shows the bar's state without sending anything back.
    void render(const GameBar &bar);

    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QCheckBox *sCheckBox4 = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QLabel *SelLessonLabel = nullptr;
    QProgressBar *sGauge1 = nullptr;

signals:
    void speakWordToggled(bool on);
    void soundHintsToggled(bool on);
    void showIconsToggled(bool on);
    void noTimeLimitToggled(bool on);
    void speedMoved(int position);
    void lessonLabelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_rendering = false;
};
