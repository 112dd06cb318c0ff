#pragma once

#include "study/studyframe.h"
#include "study/wordmemorising.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTableView;
class QToolButton;

// The word memorising screen: one page per mode (browse, follow-reading, word by word,
// spelling) between the study settings panel and the four mode buttons. It lays out the
// controls, forwards the learner's actions to WordMemorising and shows what it says.
class TWordFrame01 : public StudyFrame
{
    Q_OBJECT

public:
    TWordFrame01(ModuleContext &context, QWidget *parent = nullptr);
    ~TWordFrame01() override;

    WordMemorising &logic() { return *m_logic; }

    void applySkin() override;
    bool mainWindowKey(QKeyEvent *event) override;
    std::optional<WordEntry> currentWord() const override { return m_logic->currentWord(); }

    // Named controls, for the code that drives them (and tests).
    QToolButton *ModeButtons[4] = {};

    // Browse.
    QLabel *WordLabel = nullptr;
    QLabel *MeaningLabel = nullptr;
    QPushButton *SaveWordButton = nullptr;
    QTableView *WordGrid = nullptr;

    // Follow-reading.
    QLabel *PreviousWordLabel = nullptr;
    QLabel *FollowWordLabel = nullptr;
    QLabel *FollowPhoneticLabel = nullptr;
    QLabel *FollowMeaningLabel = nullptr;
    QLabel *NextWordLabel = nullptr;
    QLabel *FollowCounterLabel = nullptr;
    QLabel *CheckMarkImage = nullptr;
    QToolButton *FollowPriorButton = nullptr;
    QToolButton *FollowNextButton = nullptr;
    QToolButton *MarkButton = nullptr;
    QPushButton *FollowSpeakButton = nullptr;
    QComboBox *DeviceCombo = nullptr;
    QComboBox *SourceCombo = nullptr;
    QSlider *VolumeTrackBar = nullptr;
    QPushButton *RecordButton = nullptr;
    QPushButton *ListenButton = nullptr;
    QWidget *SpectrumPanel = nullptr;

    // Word by word.
    QRadioButton *WordVariants[3] = {};
    QPushButton *WordSpeakButton = nullptr;
    QLabel *WordDoneLabel = nullptr;
    QLabel *WordTotalLabel = nullptr;
    QLabel *TestWordLabel = nullptr;
    QLabel *TestPhoneticLabel = nullptr;
    QLabel *TestMeaningLabel = nullptr;
    QLabel *PromptLabel = nullptr;
    QStackedWidget *AnswerPages = nullptr;
    QPushButton *RememberButton = nullptr;
    QPushButton *ForgotButton = nullptr;
    QPushButton *CorrectButton = nullptr;
    QPushButton *WrongButton = nullptr;
    QPushButton *WordNextButton = nullptr;

    // Spelling.
    QRadioButton *SpellingVariants[3] = {};
    QPushButton *SpellingSpeakButton = nullptr;
    QLabel *SpellingDoneLabel = nullptr;
    QLabel *SpellingTotalLabel = nullptr;
    QLabel *SpellingWordLabel = nullptr;
    QLabel *SpellingPhoneticLabel = nullptr;
    QLabel *SpellingMeaningLabel = nullptr;
    QLineEdit *SpellingEdit = nullptr;
    QLabel *ResultImage = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBrowsePage();
    QWidget *buildFollowPage();
    QWidget *buildRecordingPanel();
    QWidget *buildWordByWordPage();
    QWidget *buildSpellingPage();
    void render();
    void renderTest(const WordMemorising::TestLabels &labels, QLabel *word, QLabel *phonetic, QLabel *meaning,
                    QLabel *done, QLabel *total);
    void focus(WordMemorising::Focus focus);

    WordMemorising *m_logic;
};
