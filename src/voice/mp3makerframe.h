#pragma once

#include "mp3maker.h"
#include "repeatlessonframe.h"

class OutFolderBar;
class QComboBox;
class QProgressBar;
class QPushButton;

// MP3制作: the top bar with the speed, lesson, content, counts and options; the display of
// the item being written beside the settings panel with the gauge, the start button and
// the length of the MP3 made; the bottom bar with the output folder.
class TVoiceOutFrame : public RepeatLessonFrame
{
    Q_OBJECT

public:
    TVoiceOutFrame(ModuleContext &context, QWidget *parent = nullptr);
    ~TVoiceOutFrame() override;

    void applySkin() override;

    Mp3Maker &maker() { return m_maker; }

    // Top bar.
    QSpinBox *sSpinEdit1 = nullptr;
    QSpinBox *sSpinEdit2 = nullptr;
    QSpinBox *sSpinEdit3 = nullptr;
    QCheckBox *LrcCheck = nullptr; // 输出歌词
    // Settings panel.
    QFrame *SettingsPanel = nullptr;
    QComboBox *OrderCombo = nullptr;
    QComboBox *FormatCombo = nullptr;
    QComboBox *LrcCodeCombo = nullptr;
    QComboBox *WaveFormatCombo = nullptr;
    QProgressBar *sGauge1 = nullptr;
    QPushButton *StartButton = nullptr;
    QLabel *TimeLabel = nullptr;
    QLabel *MadeLabel = nullptr; // where the last MP3 was written
    OutFolderBar *OutBar = nullptr;

private:
    QWidget *buildTopBar();
    QWidget *buildMiddle();
    void showSettings();
    void showDisplay();
    void showRun();

    Mp3Maker m_maker;
    QFrame *m_topBar = nullptr;
};
