#pragma once

#include "host/moduleframe.h"
#include "mp3maker.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class TOutDirForm;

// MP3制作: the top bar with the speed, lesson, content, counts and options; the display of
// the item being written beside the settings panel with the gauge, the start button and
// the length of the MP3 made; the bottom bar with the output folder.
class TVoiceOutFrame : public ModuleFrame
{
    Q_OBJECT

public:
    TVoiceOutFrame(ModuleContext &context, QWidget *parent = nullptr);
    ~TVoiceOutFrame() override;

    void start() override;
    void release() override;
    void applySkin() override;
    std::optional<CurrentLesson> currentLesson(BookKind kind) const override;
    void applyLesson(BookKind kind, const LessonSelection &selection) override;

    Mp3Maker &maker() { return m_maker; }
    // The output folder dialog, made on first use.
    TOutDirForm *outDirForm();

    // Top bar.
    QSlider *sTrackBar1 = nullptr; // 朗读速度
    QLabel *SelLessonLabel = nullptr;
    QRadioButton *WordRadio = nullptr; // 单词
    QRadioButton *TextRadio = nullptr; // 课文
    QLabel *ZvCountLabel = nullptr;    // 意语发音次数:
    QSpinBox *sSpinEdit1 = nullptr;
    QSpinBox *sSpinEdit2 = nullptr;
    QSpinBox *sSpinEdit3 = nullptr;
    QCheckBox *ChineseCheck = nullptr; // 汉语发音
    QCheckBox *RandomCheck = nullptr;  // 随机顺序
    QCheckBox *LrcCheck = nullptr;     // 输出歌词
    // Display.
    QFrame *FD_Display = nullptr;
    QFrame *FD_DispPanel = nullptr;
    QFrame *FD_ChinesePanel = nullptr;
    QLabel *FD_DispLabel = nullptr;
    QLabel *FD_RomanLabel = nullptr;
    QLabel *FD_ChineseLabel = nullptr;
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
    // Bottom bar.
    QLineEdit *OutPathEdit = nullptr;
    QPushButton *OpenFolderButton = nullptr;
    QPushButton *SetFolderButton = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildMiddle();
    QWidget *buildBottomBar();
    void showSettings();
    void showDisplay();
    void showRun();
    void popUpLessonMenu();
    void openFolder();
    void chooseFolder();

    Mp3Maker m_maker;
    TOutDirForm *m_outDirForm = nullptr;
    QFrame *m_topBar = nullptr;
    QFrame *m_bottomBar = nullptr;
};
