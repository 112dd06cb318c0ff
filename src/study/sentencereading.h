#pragma once

#include "studymodule.h"

class SentenceReading;

// "浏览句子": the sentences one after another, by hand or hands-free.
class SentenceBrowseMode : public BrowseMode
{
public:
    explicit SentenceBrowseMode(SentenceReading &screen);

    void leave() override;

private:
    QString foreignText(const WordRecord &record) const override;
    QString chineseText(const WordRecord &record) const override;
    int speakDelayMs() override;

    SentenceReading &m_reading;
};

// "输入练习": type the sentence heard. Variant 1 "对照练习" shows the sentence and its
// translation, 2 "对位练习" the translation and the sentence masked, 3 "听写练习" neither.
class SentenceInputMode : public StudyMode
{
public:
    struct View : TestCounters
    {
        int variant = 1;
        QString sentence;
        QString translation;
        bool showSentence = true;
        bool showTranslation = true;
        QString input;
        Result result = NoResult;
    };

    explicit SentenceInputMode(SentenceReading &screen);

    const View &view() const { return m_view; }

    void chooseVariant(int variant);
    void setInput(const QString &text) { m_view.input = text; }
    void enterAnswer();
    void pressSpeak();

    void clear() override;
    void enter() override;
    void loaded() override;
    void scrolled() override;
    void stop() override { m_nextTimer.stop(); }

    Timer &TXie_Timer() { return m_nextTimer; }

    // "对照练习" shows the sentence being typed.
    bool answerOnScreen() const override { return m_view.variant == 1; }

private:
    void fill();
    void ask();

    SentenceReading &m_reading;
    Timer m_nextTimer; // TXie_Timer: moves on after an answer has been shown
    View m_view;
};

// Sentence reading ("TextFrame01", section "Sentence"): browse and input practice over the
// working set "TextTemp"; nothing is kept between visits. The full-screen presenter shows this
// screen's lesson, texts and position and presses its buttons; it tells the screen whether it
// shows (setPresenterShowing).
//
// User-interface thread only; every timer runs on the context's clock.
class SentenceReading : public StudyModule
{
    Q_OBJECT

public:
    enum Page
    {
        Browse = 0,
        Input = 1,
    };
    enum class Focus
    {
        Grid,
        Presenter,
        Input,
    };

    // The panel and browse controls of StudyView, then the browse page's texts.
    struct View : StudyView
    {
        View()
        {
            positionLabel = QStringLiteral("朗读句子");
            foreignCount = 3;
            interval = 1;
            gridBound = true;
        }

        QString sentence;
        QString translation;
    };

    explicit SentenceReading(AppContext &context, QObject *parent = nullptr);
    ~SentenceReading() override;

    const View &view() const { return m_view; }
    SentenceInputMode &input() const { return mode<SentenceInputMode>(); }

    // The full-screen presenter shows (it then takes the focus and the screen's texts).
    void setPresenterShowing(bool showing) { m_presenterShowing = showing; }
    bool presenterShowing() const { return m_presenterShowing; }

    void release() override;
    // "今日复习" opens on input practice, however it was chosen.
    void applyLesson(const LessonSelection &selection) override;

signals:
    void focusRequested(SentenceReading::Focus focus);

private:
    friend class SentenceBrowseMode;
    friend class SentenceInputMode;

    StudyView &panel() override { return m_view; }
    void startScreen() override;
    void loadTimerFired() override;
    void afterScroll() override;
    void focusBrowse() override;
    void hintDue() override;

    View m_view;
    bool m_presenterShowing = false;
    // `Speak_Timer`'s delay in input practice: 100 ms until browsing has armed it with 500.
    int m_speakDelay = 100;
};
