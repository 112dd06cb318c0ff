#pragma once

#include "host/moduleframe.h"
#include "voicerepeater.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class RecordingControls;

// 语音复读: the top bar with the speed, the lesson and the content; the display of the
// item (word or sentence, phonetic transcription, meaning); the bottom bar with "发 音",
// the moves, the recording controls and the live spectrum.
class TVoiceRepeatFrame : public ModuleFrame
{
    Q_OBJECT

public:
    TVoiceRepeatFrame(ModuleContext &context, QWidget *parent = nullptr);
    ~TVoiceRepeatFrame() override;

    void start() override;
    void release() override;
    void applySkin() override;
    std::optional<CurrentLesson> currentLesson(BookKind kind) const override;
    void applyLesson(BookKind kind, const LessonSelection &selection) override;

    VoiceRepeater &repeater() { return m_repeater; }

    // Top bar.
    QSlider *sTrackBar1 = nullptr; // 朗读速度
    QLabel *SelLessonLabel = nullptr;
    QRadioButton *WordRadio = nullptr; // 单词
    QRadioButton *TextRadio = nullptr; // 课文
    QCheckBox *RandomCheck = nullptr;  // 随机顺序
    QLabel *ZvCountLabel = nullptr;    // 意语发音次数:
    QSpinBox *ZvCountEdit = nullptr;
    QSpinBox *ChiCountEdit = nullptr;
    QSpinBox *PauseEdit = nullptr;
    QCheckBox *ChineseCheck = nullptr; // 汉语发音
    QCheckBox *MuteCheck = nullptr;    // 关闭声音
    // Display.
    QFrame *FD_Display = nullptr;
    QFrame *FD_DispPanel = nullptr;
    QFrame *FD_ChinesePanel = nullptr;
    QLabel *FD_DispLabel = nullptr;
    QLabel *FD_RomanLabel = nullptr;
    QLabel *FD_ChineseLabel = nullptr;
    // Bottom bar.
    QPushButton *SpeakButton = nullptr; // 发 音
    QPushButton *PriorButton = nullptr; // 上一个
    QPushButton *NextButton = nullptr;  // 下一个
    QLabel *FD_JSPanel = nullptr;
    QFrame *SpectrumPanel = nullptr;
    RecordingControls *Recording = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildDisplay();
    QWidget *buildBottomBar();
    void showSettings();
    void showDisplay();
    void popUpLessonMenu();

    VoiceRepeater m_repeater;
};
