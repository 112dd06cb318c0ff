#pragma once

#include "host/moduleframe.h"
#include "readtran.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class OutFolderBar;

// 阅读翻译: the top bar (which pane to read, mouse selection, MP3, load, start, stop,
// speed), the source text above the language bar and the translation, and the output
// folder bar shown while "转换MP3" is ticked.
class TReadTranFrame : public ModuleFrame
{
    Q_OBJECT

public:
    TReadTranFrame(ModuleContext &context, QWidget *parent = nullptr);
    ~TReadTranFrame() override;

    void start() override;
    void release() override;
    void applySkin() override;

    ReadTran &logic() { return m_logic; }
    // "载 入" with the file already chosen (the open dialog's answer).
    void loadFile(const QString &path);

    // Top bar.
    QRadioButton *SourceRadio = nullptr; // 原文内容
    QRadioButton *TargetRadio = nullptr; // 目标内容
    QCheckBox *SelectCheck = nullptr;    // 鼠标选读
    QCheckBox *Mp3Check = nullptr;       // 转换MP3
    QPushButton *LoadButton = nullptr;   // 载 入
    QPushButton *StartButton = nullptr;  // 开 始
    QPushButton *StopButton = nullptr;   // 停 止
    QSlider *sTrackBar1 = nullptr;       // 朗读速度
    // Text area.
    QWidget *TextArea = nullptr;
    QPlainTextEdit *SourceMemo = nullptr;
    QFrame *TargetPanel = nullptr;
    QComboBox *sComboBox1 = nullptr;
    QComboBox *sComboBox2 = nullptr;
    QToolButton *SwapButton = nullptr;
    QPushButton *TranslateButton = nullptr; // " 翻  译"
    QPlainTextEdit *TargetMemo = nullptr;
    // Bottom bar.
    OutFolderBar *OutBar = nullptr;
    QLabel *NoticeLabel = nullptr; // why translating fails, what was just made

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildTextArea();
    void showLanguages();
    void showReading();
    void chooseFile();

    ReadTran m_logic;
};
