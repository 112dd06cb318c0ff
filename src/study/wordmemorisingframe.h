#pragma once

#include "host/moduleframe.h"
#include "study/wordmemorising.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTableView;
class QToolButton;
class StudySettingsPanel;

// The word memorising screen: the study settings panel at the top, one page per mode
// (browse, follow-reading, word by word, spelling) and the four mode buttons at the
// bottom. It lays out the controls, forwards the learner's actions to WordMemorising and
// shows what it says.
class TWordFrame01 : public ModuleFrame
{
    Q_OBJECT

public:
    TWordFrame01(ModuleContext &context, QWidget *parent = nullptr);
    ~TWordFrame01() override;

    WordMemorising &logic() { return *m_logic; }

    void start() override;
    void release() override;
    void applySkin() override;
    bool mainWindowKey(QKeyEvent *event) override;
    std::optional<CurrentLesson> currentLesson(BookKind kind) const override;
    void applyLesson(BookKind kind, const LessonSelection &selection) override;
    std::optional<WordEntry> currentWord() const override;

    // Named controls, for the code that drives them (and tests).
    StudySettingsPanel *SettingsPanel = nullptr;
    QStackedWidget *PageControl = nullptr;
    QToolButton *ModeButtons[4] = {};

    // Browse.
    QLabel *WordLabel = nullptr;
    QLabel *MeaningLabel = nullptr;
    QPushButton *PauseButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *PriorButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *PlayButton = nullptr;
    QPushButton *SaveWordButton = nullptr;
    QPushButton *FullScreenButton = nullptr;
    QLabel *PositionPanel = nullptr;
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

signals:
    // "全屏" or a double-click on the big labels: for the full-screen presenter.
    void fullScreenRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBrowsePage();
    QWidget *buildFollowPage();
    QWidget *buildWordByWordPage();
    QWidget *buildSpellingPage();
    QWidget *buildModeBar();
    QWidget *buildRecordingBlock();
    QFrame *wordCard(QLabel *&word, QLabel *&phonetic, QLabel *&meaning);
    void wireRecordingBlock();
    void render();
    void renderTestLabels(const WordMemorising::TestLabels &labels, QLabel *word, QLabel *phonetic,
                          QLabel *meaning, QLabel *done, QLabel *total);
    void bindGrid(bool bound);
    void syncGridRow();
    void layoutGridColumns();
    void focus(WordMemorising::Focus focus);
    void showLessonMenu();
    void showSaveWordMenu();
    void showLessonHint();
    QIcon modeIcon(int mode, int picture) const;

    WordMemorising *m_logic;
    bool m_rendering = false;
    bool m_gridBound = false;
};
