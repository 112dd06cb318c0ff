#pragma once

#include "studymodule.h"

#include <QRandomGenerator>

#include <array>

// Word review ("WordFrame02", section "WordReview"): the three modes "回想记忆" (recall:
// hear a word, recall it, reveal and judge oneself), "听选记忆" (listen and choose one of
// four answers) and "听写记忆" (dictation). Recall and dictation shrink the working set
// "WordTemp" as words are mastered; listen-and-choose runs over a queue of working-set row
// numbers and draws its wrong answers from a pool of them. The screen speaks single words
// only, always audibly and at the slider's tempo. Unfinished modes are saved by release()
// and offered again by the next load of that mode.
//
// User-interface thread only; every timer runs on the context's clock.
class WordReview : public StudyModule
{
    Q_OBJECT

public:
    enum Page
    {
        Recall = 0,
        Choose = 1,
        Dictation = 2,
    };
    // Recall button pages.
    enum ButtonPage
    {
        NoButtons = 0, // while the learner recalls
        Judge = 1,     // "正 确", "错 误"
        OnlyNext = 2,  // "下一个"
    };
    enum Result
    {
        NoResult = 0,
        Tick = 1,
        Cross = 2,
    };
    // Listen-and-choose: what the options are.
    enum ChooseVariant
    {
        ChooseMeaning = 0, // "选择词意": the prompt is the word, the options meanings
        ChooseWord = 1,    // "选择单词": the prompt is the meaning, the options words
    };

    struct RecallView
    {
        QString word;
        QString phonetic;
        QString meaning;
        QString prompt;
        ButtonPage buttons = NoButtons;
        QString done = QStringLiteral("完成:");
        QString total = QStringLiteral("总共:");
    };

    struct ChooseView
    {
        ChooseVariant variant = ChooseMeaning;
        bool showPrompt = true; // "提示内容"
        QString promptCaption = QStringLiteral("单词:");
        QString prompt;
        std::array<QString, 4> options;
        // A letter without an option (a lesson of fewer than four words) cannot be chosen.
        std::array<bool, 4> optionEnabled{true, true, true, true};
        std::array<Result, 4> results{};
        QString done = QStringLiteral("完成:");
        QString total = QStringLiteral("总共:");
        QString correct = QStringLiteral("0");
        QString wrong = QStringLiteral("0");
    };

    // Dictation: 1 "音标词意" shows the phonetic and the meaning, 2 "纯 词 意" the meaning,
    // 3 "纯 听 力" nothing; the word stays hidden until the answer.
    struct DictationView
    {
        int variant = 1;
        bool variantOneEnabled = true;
        QString word;
        QString phonetic;
        QString meaning;
        bool showWord = false;
        bool showPhonetic = false;
        bool showMeaning = false;
        QString input;
        Result result = NoResult;
        QString done = QStringLiteral("完成:");
        QString total = QStringLiteral("总共:");
    };

    // The panel of StudyView (this screen has no browse page), then its three pages.
    struct View : StudyView
    {
        View()
        {
            foreignCount = 3;
            interval = 1;
            speakChineseEnabled = false;
        }

        Page page = Recall;
        // 0 plain, 1 active, 2 completed.
        std::array<int, 3> modePictures{0, 0, 0};

        RecallView recall;
        ChooseView choose;
        DictationView dictation;
    };

    enum class Focus
    {
        DictationInput,
    };

    static const QStringList &modeCaptions();

    explicit WordReview(AppContext &context, QObject *parent = nullptr);
    ~WordReview() override;

    const View &view() const { return m_view; }

    // Listen-and-choose state: row numbers still to ask (head first), the rows wrong answers
    // come from, the row asked and the index of its letter (0 = A).
    const QList<int> &queue() const { return m_queue; }
    const QList<int> &pool() const { return m_pool; }
    int questionRow() const { return m_questionRow; }
    int correctOption() const { return m_correctOption; }
    // The rows behind the options of the open question, A to D; 0 where a letter is empty.
    const std::array<int, 4> &optionRows() const { return m_optionRows; }
    bool answerOpen() const { return m_answerOpen; }
    int revealCount() const { return m_revealCount; }

    // Draws of the distractors and of the correct letter; seeded from the clock unless a
    // test says otherwise.
    void setRandomSeed(quint32 seed) { m_random.seed(seed); }

    Timer &Timer_ABCD() { return m_askTimer; }
    Timer &Timer2() { return m_nextQuestionTimer; }
    Timer &Timer3() { return m_showAnswerTimer; }
    Timer &Timer4() { return m_quizDoneTimer; }
    Timer &TXie_Timer() { return m_dictationNextTimer; }

    // Host. Of the study settings panel only the speed and the random order act here.
    void release() override;

    // Mode buttons 1 … 3.
    void pressMode(int button) override;
    // Every "发 音".
    void pressSpeak();

    // Recall.
    void clickWord();
    void clickPhonetic();
    void clickMeaning();
    void pressCorrect();
    void pressWrong();
    void pressNext();

    // Listen and choose.
    void chooseOption(int index); // 0 = "A." … 3 = "D."
    void chooseVariant(ChooseVariant variant);
    void setShowPrompt(bool on);

    // Dictation.
    void setDictationInput(const QString &text);
    void dictationEnter();
    void chooseDictationVariant(int variant);

signals:
    void focusRequested(WordReview::Focus focus);

private:
    StudyView &panel() override { return m_view; }
    void startScreen() override;
    void allModesCompleted() override { m_view.modePictures = {2, 2, 2}; }
    void loadTimerFired() override;
    void afterScroll() override;
    void focusBrowse() override {}
    // The review speaks single words only, always audibly, and never plays hands-free.
    bool speechMuted() const override { return false; }
    bool showingAutoPlayPage() const override { return false; }
    void toFirstRecord() override {}
    void toNextRecord() override {}
    void pressStop() override {}

    void askQuestion();
    void showNextQuestion();
    void showRightAnswer();
    void quizDone();

    bool resume();
    void loadReview();
    void showAfterLoad();
    void clearQuestion();
    void resetChooseCounters();
    void applyDictationVariant();
    void fillDictation();
    QString optionText(int row) const;
    void updateDone(QString &done) const;
    void enterPageControls(Page page);
    // Recall: the word or the meaning was shown; the second of them opens the judgement.
    void revealed(bool first);

    Timer m_askTimer;           // Timer_ABCD: asks the next listen-and-choose question
    Timer m_nextQuestionTimer;  // Timer2: clears an answered question for the next one
    Timer m_showAnswerTimer;    // Timer3: ticks the right letter after a wrong choice
    Timer m_quizDoneTimer;      // Timer4: reports the quiz answered to its end
    Timer m_dictationNextTimer; // TXie_Timer: moves on after a dictation answer has been shown

    View m_view;
    int m_revealCount = 0;
    QList<int> m_queue;
    QList<int> m_pool;
    int m_questionRow = 0;
    int m_correctOption = 0;
    std::array<int, 4> m_optionRows{};
    bool m_answerOpen = false;
    int m_correctCount = 0;
    int m_wrongCount = 0;
    QRandomGenerator m_random;
};
