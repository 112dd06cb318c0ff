#pragma once

#include "repeatlessonframe.h"
#include "voicerepeater.h"

class QLabel;
class QPushButton;
class QSpinBox;
class RecordingControls;

// 语音复读: the top bar with the speed, the lesson and the content; the display of the
// item (word or sentence, phonetic transcription, meaning); the bottom bar with "发 音",
// the moves, the recording controls and the live spectrum.
class TVoiceRepeatFrame : public RepeatLessonFrame
{
    Q_OBJECT

public:
    TVoiceRepeatFrame(ModuleContext &context, QWidget *parent = nullptr);
    ~TVoiceRepeatFrame() override;

    void start() override;
    void applySkin() override;

    VoiceRepeater &repeater() { return m_repeater; }

    // Top bar: the hands-free settings of the other study screens, shown but not used here.
    QSpinBox *ZvCountEdit = nullptr;
    QSpinBox *ChiCountEdit = nullptr;
    QSpinBox *PauseEdit = nullptr;
    QCheckBox *MuteCheck = nullptr; // 关闭声音
    // Bottom bar.
    QPushButton *SpeakButton = nullptr; // 发 音
    QPushButton *PriorButton = nullptr; // 上一个
    QPushButton *NextButton = nullptr;  // 下一个
    QLabel *FD_JSPanel = nullptr;
    QFrame *SpectrumPanel = nullptr;
    RecordingControls *Recording = nullptr;

private:
    QWidget *buildBottomBar();
    void showSettings();
    void showDisplay();

    VoiceRepeater m_repeater;
};
