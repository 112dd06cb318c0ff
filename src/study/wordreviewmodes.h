#pragma once

#include "base/clock.h"
#include "studymode.h"

#include <QRandomGenerator>

#include <array>

class WordReview;

// "回想记忆": hear a word, recall it, open the word and the meaning, judge oneself.
class RecallMode : public StudyMode
{
public:
    enum ButtonPage
    {
        NoButtons = 0, // while the learner recalls
        Judge = 1,     // "正 确", "错 误"
        OnlyNext = 2,  // "下一个"
    };
    struct View : TestCounters
    {
        QString word;
        QString phonetic;
        QString meaning;
        QString prompt;
        ButtonPage buttons = NoButtons;
    };

    explicit RecallMode(WordReview &screen);

    const View &view() const { return m_view; }
    int revealCount() const { return m_revealCount; }

    void clickWord();
    void clickPhonetic();
    void clickMeaning();
    void pressCorrect();
    void pressWrong();
    void pressNext();

    void clear() override;
    void enter() override;
    void loaded() override;
    void scrolled() override;
    void leave() override;

private:
    // The word or the meaning was shown; the second of them opens the judgement.
    void revealed(bool first);
    void ask();

    View m_view;
    int m_revealCount = 0;
};

// "听选记忆": hear a word and choose its meaning (or, the other way round, its word) from
// four. It runs over a queue of working-set rows and draws its wrong answers from a pool.
class ChooseMode : public StudyMode
{
public:
    enum Variant
    {
        ChooseMeaning = 0, // "选择词意": the prompt is the word, the options meanings
        ChooseWord = 1,    // "选择单词": the prompt is the meaning, the options words
    };
    struct View : TestCounters
    {
        Variant variant = ChooseMeaning;
        bool showPrompt = true; // "提示内容"
        QString promptCaption = QStringLiteral("单词:");
        QString prompt;
        std::array<QString, 4> options;
        // A letter without an option (a lesson of fewer than four words) cannot be chosen.
        std::array<bool, 4> optionEnabled{true, true, true, true};
        std::array<Result, 4> results{};
        QString correct = QStringLiteral("0");
        QString wrong = QStringLiteral("0");
    };

    ChooseMode(WordReview &screen, quint32 seed);

    const View &view() const { return m_view; }
    // Rows still to ask (head first), the rows wrong answers come from, the row asked and the
    // index of its letter (0 = A); the rows behind the options A to D, 0 where one is empty.
    const QList<int> &queue() const { return m_queue; }
    const QList<int> &pool() const { return m_pool; }
    int questionRow() const { return m_questionRow; }
    int correctOption() const { return m_correctOption; }
    const std::array<int, 4> &optionRows() const { return m_optionRows; }
    bool answerOpen() const { return m_answerOpen; }

    void setRandomSeed(quint32 seed) { m_random.seed(seed); }
    // The rows a quiz runs over, in asking order; rows past the working set are dropped.
    void setQueue(QList<int> rows);

    void chooseOption(int index); // 0 = "A." … 3 = "D."
    void chooseVariant(Variant variant);
    void setShowPrompt(bool on);

    void clear() override;
    void enter() override;
    void loaded() override;
    void scrolled() override { changed(); }
    void leave() override;
    void stop() override;

    Timer &Timer_ABCD() { return m_askTimer; }
    Timer &Timer2() { return m_nextQuestionTimer; }
    Timer &Timer3() { return m_showAnswerTimer; }
    Timer &Timer4() { return m_quizDoneTimer; }

private:
    void askQuestion();
    void showNextQuestion();
    void showRightAnswer();
    void quizDone();
    void clearQuestion();
    void resetCounters();
    QString optionText(int row) const;

    WordReview &m_review;
    Timer m_askTimer;          // Timer_ABCD: asks the next question
    Timer m_nextQuestionTimer; // Timer2: clears an answered question for the next one
    Timer m_showAnswerTimer;   // Timer3: ticks the right letter after a wrong choice
    Timer m_quizDoneTimer;     // Timer4: reports the quiz answered to its end
    View m_view;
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

// "听写记忆": type the word heard. Variant 1 "音标词意" shows the phonetic and the meaning,
// 2 "纯 词 意" the meaning, 3 "纯 听 力" nothing; the word stays hidden until the answer.
class DictationMode : public StudyMode
{
public:
    struct View : TestLabels
    {
        View() { showWord = false; }

        bool variantOneEnabled = false;
        QString input;
        Result result = NoResult;
    };

    explicit DictationMode(WordReview &screen);

    const View &view() const { return m_view; }

    void setInput(const QString &text) { m_view.input = text; }
    void enterAnswer();
    void chooseVariant(int variant);

    void clear() override;
    void enter() override;
    void loaded() override;
    void scrolled() override;
    void leave() override;
    void stop() override { m_nextTimer.stop(); }

    Timer &TXie_Timer() { return m_nextTimer; }

private:
    void fill();
    void applyVariant();
    void ask();

    WordReview &m_review;
    Timer m_nextTimer; // TXie_Timer: moves on after an answer has been shown
    View m_view;
};
