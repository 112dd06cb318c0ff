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
class QToolButton;

// The word review screen: one page per mode (recall, listen and choose, dictation) between
// the study settings panel and the three mode buttons. It lays out the
// controls, forwards the learner's actions to WordReview and shows what it says.
class TWordFrame02 : public StudyFrame
{
    Q_OBJECT

public:
    TWordFrame02(ModuleContext &context, QWidget *parent = nullptr);
    ~TWordFrame02() override;

    WordReview &logic() { return *m_logic; }

    void applySkin() override;
    std::optional<WordEntry> currentWord() const override { return m_logic->currentWord(); }

    // Named controls, for the code that drives them (and tests).
    QToolButton *ModeButtons[3] = {};

    // Recall.
    QLabel *RecallWordLabel = nullptr;
    QLabel *RecallPhoneticLabel = nullptr;
    QLabel *RecallMeaningLabel = nullptr;
    QLabel *RecallDoneLabel = nullptr;
    QLabel *RecallTotalLabel = nullptr;
    QLabel *RecallPromptLabel = nullptr;
    QStackedWidget *RecallButtonPages = nullptr;
    QPushButton *CorrectButton = nullptr;
    QPushButton *WrongButton = nullptr;
    QPushButton *RecallNextButton = nullptr;
    QPushButton *RecallSpeakButton = nullptr;
    QPushButton *SaveWordButton = nullptr;

    // Listen and choose.
    QRadioButton *ChooseMeaningButton = nullptr; // "选择词意"
    QRadioButton *ChooseWordButton = nullptr;    // "选择单词"
    QCheckBox *ShowPromptBox = nullptr;          // "提示内容"
    QPushButton *ChooseSpeakButton = nullptr;
    QLabel *ChooseDoneLabel = nullptr;
    QLabel *ChooseTotalLabel = nullptr;
    QLabel *RightCountLabel = nullptr;
    QLabel *WrongCountLabel = nullptr;
    QWidget *ChooseArea = nullptr;
    QLabel *PromptCaptionLabel = nullptr;
    QLabel *PromptTextLabel = nullptr;
    QPushButton *LetterButtons[4] = {};
    QLabel *OptionLabels[4] = {};
    QLabel *ResultImages[4] = {};

    // Dictation.
    QRadioButton *DictationVariants[3] = {};
    QPushButton *DictationSpeakButton = nullptr;
    QLabel *DictationDoneLabel = nullptr;
    QLabel *DictationTotalLabel = nullptr;
    QLabel *DictationWordLabel = nullptr;
    QLabel *DictationPhoneticLabel = nullptr;
    QLabel *DictationMeaningLabel = nullptr;
    QLineEdit *DictationEdit = nullptr;
    QLabel *DictationResultImage = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildRecallPage();
    QWidget *buildChoosePage();
    QWidget *buildDictationPage();
    void render();

    WordReview *m_logic;
};
