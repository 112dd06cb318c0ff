#pragma once

#include "host/moduleframe.h"
#include "study/sentencereading.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class StudySettingsPanel;

// The sentence reading screen: the study settings panel at the top, the browse page with
// the sentence, its translation, the play buttons and the grid, the input-practice page,
// and the two mode buttons at the bottom. It lays out the controls, forwards the learner's
// actions to SentenceReading and shows what it says.
//
// The full-screen presenter works through logic(): it reads view() on changed(), presses
// pressPlay/pressStop/pressPrevious/pressNext, and tells setPresenterShowing().
class TTextFrame01 : public ModuleFrame
{
    Q_OBJECT

public:
    TTextFrame01(ModuleContext &context, QWidget *parent = nullptr);
    ~TTextFrame01() override;

    SentenceReading &logic() { return *m_logic; }

    void start() override;
    void release() override;
    void applySkin() override;
    std::optional<CurrentLesson> currentLesson(BookKind kind) const override;
    void applyLesson(BookKind kind, const LessonSelection &selection) override;

    StudySettingsPanel *SettingsPanel = nullptr;
    QStackedWidget *PageControl = nullptr;
    QToolButton *ModeButtons[2] = {};

    // Browse.
    QWidget *TextPanel = nullptr;
    QLabel *SentenceLabel = nullptr;
    QLabel *TranslationLabel = nullptr;
    QPushButton *PauseButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *PriorButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *PlayButton = nullptr;
    QPushButton *FullScreenButton = nullptr;
    QLabel *PositionPanel = nullptr;
    QTableView *SentenceGrid = nullptr;

    // Input practice.
    QRadioButton *Variants[3] = {};
    QPushButton *SpeakButton = nullptr;
    QLabel *DoneLabel = nullptr;
    QLabel *TotalLabel = nullptr;
    QLabel *InputSentenceLabel = nullptr;
    QLabel *InputTranslationLabel = nullptr;
    QLineEdit *InputEdit = nullptr;
    QLabel *ResultImage = nullptr;

signals:
    // "全屏" or a double-click on the texts: for the full-screen presenter.
    void fullScreenRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBrowsePage();
    QWidget *buildInputPage();
    QWidget *buildModeBar();
    void render();
    void bindGrid(bool bound);
    void syncGridRow();
    void layoutGridColumns();
    void focus(SentenceReading::Focus focus);
    void showLessonMenu();
    void showLessonHint();

    SentenceReading *m_logic;
    bool m_rendering = false;
    bool m_gridBound = false;
};
