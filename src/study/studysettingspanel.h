#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

// The study settings panel at the top of the word and sentence screens: "学习课程:" with
// the lesson label (a click pops up the lesson menu), "当前位置:", the speed slider
// "朗读速度", the three counts and the boxes "汉语发音", "随机顺序", "关闭声音". It only
// holds the controls; the screen wires them to its logic.
class StudySettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StudySettingsPanel(QWidget *parent = nullptr);

    QLabel *SelLessonLabel = nullptr;
    QLabel *PositionLabel = nullptr;
    QSlider *SpeedTrackBar = nullptr;
    QLabel *ForeignCountLabel = nullptr; // "外语发音次数:", "意语发音次数:" once the screen starts
    QSpinBox *ForeignCountEdit = nullptr;
    QSpinBox *ChineseCountEdit = nullptr;
    QSpinBox *IntervalEdit = nullptr;
    QCheckBox *SpeakChineseBox = nullptr;
    QCheckBox *RandomOrderBox = nullptr;
    QCheckBox *MuteBox = nullptr;

signals:
    void lessonLabelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
