#pragma once

#include "base/clock.h"
#include "studymode.h"

#include <QStringList>

#include <optional>

class WordMemorising;

// "浏览记忆": the words one after another, by hand or hands-free.
class WordBrowseMode : public BrowseMode
{
public:
    explicit WordBrowseMode(WordMemorising &screen);

    void enter() override;

private:
    QString foreignText(const WordRecord &record) const override;
    QString chineseText(const WordRecord &record) const override;
};

// "跟读记忆": hear a word, say it after the speaker, record and compare; words can be marked.
class FollowReadingMode : public StudyMode
{
public:
    struct View
    {
        QString previous; // the word before, already learned
        QString word;
        QString phonetic;
        QString meaning;
        QString next; // the word after, still to come
        QString counter;
        bool marked = false;
        bool previousEnabled = false;
        bool nextEnabled = true;
    };

    explicit FollowReadingMode(WordMemorising &screen);

    const View &view() const { return m_view; }
    const QStringList &wordList() const { return m_wordList; }
    // A resumed lesson goes on at the row it was left at.
    void resumeAt(int row) { m_resumeRow = row; }

    void pressPrevious();
    void pressNext();
    void pressMark();
    void pressSpeak() { speakNow(); }

    void clear() override { m_view = View(); }
    void loaded() override;
    void scrolled() override;
    void leave() override;
    void stop() override { m_wordList.clear(); }

private:
    void showRecord();

    WordMemorising &m_memorising;
    View m_view;
    QStringList m_wordList;
    std::optional<int> m_resumeRow;
};

// The word-by-word and spelling pages: a word of the set at a time, in a display variant:
// 1 "单词认知" shows the word, 2 "词义认知" the phonetic and the meaning, 3 "听力认知" nothing.
class WordTestMode : public StudyMode
{
public:
    WordTestMode(WordMemorising &screen, QString caption, const IntKey *learned, const IntKey &variantKey);

    // Display variants 1 … 3.
    void chooseVariant(int variant);

protected:
    void showTest(TestLabels &labels);
    void showTotals(TestLabels &labels);
    static void showVariant(TestLabels &labels);
    virtual TestLabels &labels() = 0;

    WordMemorising &m_memorising;
    const IntKey &m_variantKey;
};

// "逐词记忆": 15 seconds to recall each word, then the learner judges themselves.
class WordByWordMode : public WordTestMode
{
public:
    enum ButtonPage
    {
        AskRemember = 0, // "记 得", "不记得"
        AskCorrect = 1,  // "正 确", "错 误"
        OnlyNext = 2,    // "下一个"
    };
    struct View : TestLabels
    {
        QString prompt;
        ButtonPage buttonPage = AskRemember;
    };

    explicit WordByWordMode(WordMemorising &screen);

    const View &view() const { return m_view; }

    void pressRemember();
    void pressForgot();
    void pressCorrect();
    void pressWrong();
    void pressNext();
    void pressSpeak() { speakNow(); }

    void clear() override { m_view = View(); }
    void enter() override;
    void loaded() override;
    void scrolled() override;
    void leave() override;
    void stop() override { m_countdownTimer.stop(); }

    Timer &Timer_JS() { return m_countdownTimer; }

private:
    TestLabels &labels() override { return m_view; }
    void tick();
    void startCountdown();
    // The countdown gives way to the word, spoken and shown in full.
    void reveal(ButtonPage buttons, const QString &prompt);
    // A question is open with these buttons showing: a press of another page's button (a
    // shortcut, a stale click) does nothing.
    bool asking(ButtonPage page) const;

    Timer m_countdownTimer; // Timer_JS: the countdown, ticking every 100 ms
    View m_view;
    qint64 m_countdownStart = 0;
    int m_countdownLength = 15;
};

// "拼写记忆": type the word.
class SpellingMode : public WordTestMode
{
public:
    struct View : TestLabels
    {
        QString input;
        Result result = NoResult;
    };

    explicit SpellingMode(WordMemorising &screen);

    const View &view() const { return m_view; }

    void setInput(const QString &text) { m_view.input = text; }
    void enterAnswer();
    void pressSpeak();
    void chooseVariant(int variant)
    {
        WordTestMode::chooseVariant(variant);
        focusInput();
    }

    void clear() override { m_view = View(); }
    void enter() override;
    void loaded() override;
    void scrolled() override;
    void leave() override;
    void stop() override { m_nextTimer.stop(); }

    Timer &PX_Timer() { return m_nextTimer; }

    // "单词认知" shows the word being spelled.
    bool answerOnScreen() const override { return m_view.variant == 1; }

private:
    TestLabels &labels() override { return m_view; }
    void focusInput();

    Timer m_nextTimer; // PX_Timer: moves on after an answer has been shown
    View m_view;
};
