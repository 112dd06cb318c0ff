#pragma once

#include "study/sentencereading.h"
#include "study/studyframe.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

// The sentence reading screen: the browse page with the sentence, its translation, the play
// buttons and the grid, and the input-practice page, between the study settings panel and
// the two mode buttons. It lays out the controls, forwards the learner's
// actions to SentenceReading and shows what it says.
//
// The full-screen presenter works through logic(): it reads view() on changed(), presses
// pressPlay/pressStop/pressPrevious/pressNext, and tells setPresenterShowing().
class TTextFrame01 : public StudyFrame
{
    Q_OBJECT

public:
    TTextFrame01(ModuleContext &context, QWidget *parent = nullptr);
    ~TTextFrame01() override;

    SentenceReading &logic() { return *m_logic; }

    void applySkin() override;

    QToolButton *ModeButtons[2] = {};

    // Browse.
    QWidget *TextPanel = nullptr;
    QLabel *SentenceLabel = nullptr;
    QLabel *TranslationLabel = nullptr;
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBrowsePage();
    QWidget *buildInputPage();
    void render();
    void focus(SentenceReading::Focus focus);

    SentenceReading *m_logic;
};
