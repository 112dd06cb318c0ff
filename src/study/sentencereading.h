#pragma once

#include "studymodule.h"

#include <array>

// Sentence reading ("TextFrame01", section "Sentence"): "浏览句子" (browse, with the
// hands-free cycle of the study playback scheme) and "输入练习" (type the sentence heard,
// in three display variants). The working set is "TextTemp"; nothing is kept between
// visits. The full-screen presenter shows this screen's lesson, texts and position and
// presses its buttons; it tells the screen whether it shows (setPresenterShowing).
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
    enum Result
    {
        NoResult = 0,
        Tick = 1,
        Cross = 2,
    };
    enum class Focus
    {
        Grid,
        Presenter,
        Input,
    };

    // 1 "对照练习": sentence and translation; 2 "对位练习": the translation and the sentence
    // masked; 3 "听写练习": neither.
    struct InputView
    {
        int variant = 1;
        QString sentence;
        QString translation;
        bool showSentence = true;
        bool showTranslation = true;
        QString input;
        Result result = NoResult;
        QString done = QStringLiteral("完成:");
        QString total = QStringLiteral("总共:");
    };

    // The panel and browse controls of StudyView, then the two pages.
    struct View : StudyView
    {
        View()
        {
            positionLabel = QStringLiteral("朗读句子");
            foreignCount = 3;
            interval = 1;
            gridBound = true;
        }

        Page page = Browse;
        std::array<int, 2> modePictures{1, 0};

        // Browse.
        QString sentence;
        QString translation;

        InputView input;
    };

    static const QStringList &modeCaptions();

    explicit SentenceReading(AppContext &context, QObject *parent = nullptr);
    ~SentenceReading() override;

    const View &view() const { return m_view; }

    Timer &TXie_Timer() { return m_inputNextTimer; }

    // The full-screen presenter shows (it then takes the focus and the screen's texts).
    void setPresenterShowing(bool showing) { m_presenterShowing = showing; }
    bool presenterShowing() const { return m_presenterShowing; }

    // Host.
    void release() override;

    // Mode buttons 1 and 2.
    void pressMode(int button) override;

    // Browse; the presenter presses these too.
    void pressPlay() { pressBrowsePlay(true); }
    void pressStop() override { pressBrowseStop(); }
    void pressPrevious() { pressBrowseStep(false); }
    void pressNext() { pressBrowseStep(true); }
    void pressFullScreen() { emit fullScreenRequested(); }

    // Input practice.
    void chooseVariant(int variant);
    void setInput(const QString &text) { m_view.input.input = text; }
    void inputEnter();
    void pressSpeak();

signals:
    void focusRequested(SentenceReading::Focus focus);

private:
    StudyView &panel() override { return m_view; }
    void startScreen() override;
    void loadTimerFired() override;
    void afterScroll() override;
    void focusBrowse() override;
    void hintDue() override;
    bool showingAutoPlayPage() const override { return m_view.page == Browse; }

    void showAfterLoad();
    void fillInput();
    void updateDone();

    Timer m_inputNextTimer; // TXie_Timer: moves on after an answer has been shown

    View m_view;
    bool m_presenterShowing = false;
    // `Speak_Timer`'s delay in input practice: 100 ms until browsing has armed it with 500.
    int m_speakDelay = 100;
};
