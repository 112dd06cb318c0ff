#pragma once

#include "study/studyframe.h"
#include "study/wordmemorising.h"

#include <QAbstractButton>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTableView;
class QToolButton;
class SoundRecorder;

// "跟读记忆": the word card with its neighbours, the move and mark buttons, and the recording
// panel beside it.
class FollowPage : public StudyPage
{
    Q_OBJECT

public:
    // Without a recorder the recording controls stay off.
    FollowPage(FollowReadingMode &mode, RecordingBlock *recording, SoundRecorder *recorder, QWidget *parent);
    void render() override;

    QLabel *PreviousWordLabel = nullptr;
    QLabel *WordLabel = nullptr;
    QLabel *PhoneticLabel = nullptr;
    QLabel *MeaningLabel = nullptr;
    QLabel *NextWordLabel = nullptr;
    QLabel *CounterLabel = nullptr;
    QLabel *CheckMarkImage = nullptr;
    QToolButton *PriorButton = nullptr;
    QToolButton *NextButton = nullptr;
    QToolButton *MarkButton = nullptr;
    QPushButton *SpeakButton = nullptr;
    QComboBox *DeviceCombo = nullptr;
    QComboBox *SourceCombo = nullptr;
    QSlider *VolumeTrackBar = nullptr;
    QPushButton *RecordButton = nullptr;
    QPushButton *ListenButton = nullptr;
    QWidget *SpectrumPanel = nullptr;

    // The page's button the focus came to by Tab, while it keeps it; else null.
    QAbstractButton *tabbedButton() const { return m_tabbed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildRecordingPanel(RecordingBlock *recording, SoundRecorder *recorder);

    FollowReadingMode &m_mode;
    QPointer<QAbstractButton> m_tabbed;
};

// "逐词记忆": the word card, the countdown prompt and the answer buttons.
class WordByWordPage : public WordTestPage
{
    Q_OBJECT

public:
    WordByWordPage(WordByWordMode &mode, QWidget *parent);
    void render() override;

    QLabel *PromptLabel = nullptr;
    QStackedWidget *AnswerPages = nullptr;
    QPushButton *RememberButton = nullptr;
    QPushButton *ForgotButton = nullptr;
    QPushButton *CorrectButton = nullptr;
    QPushButton *WrongButton = nullptr;
    QPushButton *NextButton = nullptr;

private:
    WordByWordMode &m_mode;
};

// "拼写记忆": the word card and the input box.
class SpellingPage : public WordTestPage
{
    Q_OBJECT

public:
    SpellingPage(SpellingMode &mode, QWidget *parent);
    void render() override;

    QLineEdit *Edit = nullptr;
    QLabel *ResultImage = nullptr;

private:
    SpellingMode &m_mode;
};

// The word memorising screen: one page per mode between the study settings panel and the
// mode buttons.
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

    // Browse.
    QLabel *WordLabel = nullptr;
    QLabel *MeaningLabel = nullptr;
    QPushButton *SaveWordButton = nullptr;
    QTableView *WordGrid = nullptr;

    FollowPage *Follow = nullptr;
    WordByWordPage *WordByWord = nullptr;
    SpellingPage *Spelling = nullptr;

private:
    StudyPage *buildBrowsePage();
    void renderScreen() override;
    void focus(WordMemorising::Focus focus);

    WordMemorising *m_logic;
};
