#pragma once

#include "fullscreen.h"

class SentenceReading;
class WordMemorising;

// The presenter's side of a hosted module (word memorising or sentence reading), kept as a
// child of the module's logic; made on first asking. Null for any other module.
PresenterSource *presenterSourceFor(QObject *module);

// Word memorising as the presenter sees it: the browse page's lesson label, word, meaning
// and working-set position, and its browse buttons.
class WordPresenterSource final : public PresenterSource
{
    Q_OBJECT

public:
    explicit WordPresenterSource(WordMemorising &screen);

    QString lessonText() const override;
    QString foreignText() const override;
    QString chineseText() const override;
    int recordNumber() const override;
    int recordCount() const override;
    void pressPlay() override;
    void pressStop() override;
    void pressPrevious() override;
    void pressNext() override;
    void toFirstRecord() override;
    void speakCurrent() override;

private:
    WordMemorising &m_screen;
};

// Sentence reading as the presenter sees it: the sentence, its translation and the browse
// buttons; the screen learns whether the presenter shows.
class SentencePresenterSource final : public PresenterSource
{
    Q_OBJECT

public:
    explicit SentencePresenterSource(SentenceReading &screen);

    QString lessonText() const override;
    QString foreignText() const override;
    QString chineseText() const override;
    int recordNumber() const override;
    int recordCount() const override;
    void pressPlay() override;
    void pressStop() override;
    void pressPrevious() override;
    void pressNext() override;
    void toFirstRecord() override;
    void speakCurrent() override;
    void presenterShown(bool showing) override;

private:
    SentenceReading &m_screen;
};
