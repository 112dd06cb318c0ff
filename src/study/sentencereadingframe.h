#pragma once

#include "study/sentencereading.h"
#include "study/studyframe.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// "输入练习": the sentence card, partly hidden, and the input box.
class SentenceInputPage : public StudyPage
{
    Q_OBJECT

public:
    SentenceInputPage(SentenceInputMode &mode, QWidget *parent);
    void render() override;

    QRadioButton *Variants[3] = {};
    QPushButton *SpeakButton = nullptr;
    QLabel *DoneLabel = nullptr;
    QLabel *TotalLabel = nullptr;
    QLabel *SentenceLabel = nullptr;
    QLabel *TranslationLabel = nullptr;
    QLineEdit *InputEdit = nullptr;
    QLabel *ResultImage = nullptr;

private:
    SentenceInputMode &m_mode;
};

// The sentence reading screen: the browse page with the sentence, its translation, the play
// buttons and the grid, and the input-practice page, between the study settings panel and the
// mode buttons.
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

    // Browse.
    QWidget *TextPanel = nullptr;
    QLabel *SentenceLabel = nullptr;
    QLabel *TranslationLabel = nullptr;
    QTableView *SentenceGrid = nullptr;

    SentenceInputPage *Input = nullptr;

private:
    StudyPage *buildBrowsePage();
    void renderScreen() override;
    void focus(SentenceReading::Focus focus);

    SentenceReading *m_logic;
};
