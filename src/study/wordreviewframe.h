#pragma once

#include "study/studyframe.h"
#include "study/wordreview.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// "回想记忆": the word card whose areas open on a click, the prompt and the judge buttons.
class RecallPage : public StudyPage
{
    Q_OBJECT

public:
    RecallPage(RecallMode &mode, WordReview &screen, QWidget *parent);
    void render() override;

    QLabel *WordLabel = nullptr;
    QLabel *PhoneticLabel = nullptr;
    QLabel *MeaningLabel = nullptr;
    QLabel *DoneLabel = nullptr;
    QLabel *TotalLabel = nullptr;
    QLabel *PromptLabel = nullptr;
    QStackedWidget *ButtonPages = nullptr;
    QPushButton *CorrectButton = nullptr;
    QPushButton *WrongButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *SpeakButton = nullptr;
    QPushButton *SaveWordButton = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RecallMode &m_mode;
    WordReview &m_screen;
};

// "听选记忆": the prompt and four options, each with its letter and its tick or cross.
class ChoosePage : public StudyPage
{
    Q_OBJECT

public:
    ChoosePage(ChooseMode &mode, WordReview &screen, QWidget *parent);
    void render() override;

    QRadioButton *MeaningButton = nullptr; // "选择词意"
    QRadioButton *WordButton = nullptr;    // "选择单词"
    QCheckBox *ShowPromptBox = nullptr;    // "提示内容"
    QPushButton *SpeakButton = nullptr;
    QLabel *DoneLabel = nullptr;
    QLabel *TotalLabel = nullptr;
    QLabel *RightCountLabel = nullptr;
    QLabel *WrongCountLabel = nullptr;
    QWidget *ChooseArea = nullptr;
    QLabel *PromptCaptionLabel = nullptr;
    QLabel *PromptTextLabel = nullptr;
    QPushButton *LetterButtons[4] = {};
    QLabel *OptionLabels[4] = {};
    QLabel *ResultImages[4] = {};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ChooseMode &m_mode;
};

// "听写记忆": the word card, partly hidden, and the input box.
class DictationPage : public WordTestPage
{
    Q_OBJECT

public:
    DictationPage(DictationMode &mode, WordReview &screen, QWidget *parent);
    void render() override;

    QLineEdit *Edit = nullptr;
    QLabel *ResultImage = nullptr;

private:
    DictationMode &m_mode;
};

// The word review screen: one page per mode between the study settings panel and the mode
// buttons.
class TWordFrame02 : public StudyFrame
{
    Q_OBJECT

public:
    TWordFrame02(ModuleContext &context, QWidget *parent = nullptr);
    ~TWordFrame02() override;

    WordReview &logic() { return *m_logic; }

    void applySkin() override;
    std::optional<WordEntry> currentWord() const override { return m_logic->currentWord(); }

    RecallPage *Recall = nullptr;
    ChoosePage *Choose = nullptr;
    DictationPage *Dictation = nullptr;

private:
    WordReview *m_logic;
};
