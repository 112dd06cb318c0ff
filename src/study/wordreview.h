#pragma once

#include "coursedata/lessonmenu.h"
#include "coursedata/userwords.h"
#include "lessonworkingset.h"
#include "shell/clock.h"
#include "studyplayback.h"
#include "unfinishedstore.h"

#include <QObject>
#include <QRandomGenerator>

#include <array>
#include <functional>
#include <memory>
#include <optional>

struct AppContext;

// Word review ("WordFrame02", section "WordReview"): the three modes "回想记忆" (recall:
// hear a word, recall it, reveal and judge oneself), "听选记忆" (listen and choose one of
// four answers) and "听写记忆" (dictation). Recall and dictation shrink the working set
// "WordTemp" as words are mastered; listen-and-choose runs over a queue of working-set row
// numbers and draws its wrong answers from a pool of them. The screen speaks single words
// only, always audibly and at the slider's tempo. Unfinished modes are saved by release()
// and offered again by the next load of that mode.
//
// User-interface thread only; every timer runs on the context's clock.
class WordReview : public QObject, private StudyScreen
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
        bool variantOneEnabled = false;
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

    struct View
    {
        QString lessonLabel;
        QString positionLabel;
        QString foreignCountCaption = QStringLiteral("外语发音次数:");
        int speed = 0;
        int foreignCount = 3;
        int chineseCount = 1;
        int interval = 1;
        bool countsEnabled = true;
        bool speakChinese = true;
        bool speakChineseEnabled = false;
        bool randomOrder = true;
        bool mute = true;
        bool muteEnabled = true;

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
    LessonWorkingSet &workingSet() { return m_set; }
    StudyPlayback &playback() { return m_playback; }
    UnfinishedStore &store() { return m_store; }
    bool busy() const { return m_busy; }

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

    Timer &Timer1() { return m_timer1; }
    Timer &Timer_Hint() { return m_timerHint; }
    Timer &Timer_ABCD() { return m_timerABCD; }
    Timer &Timer2() { return m_timer2; }
    Timer &Timer3() { return m_timer3; }
    Timer &Timer4() { return m_timer4; }
    Timer &TXie_Timer() { return m_txieTimer; }

    // The OK/Cancel box of a finished mode (title, text) → OK. Without one the messenger's
    // Yes/No question stands in.
    void setOkCancelBox(std::function<bool(const QString &, const QString &)> box)
    {
        m_okCancel = std::move(box);
    }

    // Host.
    void start();
    void release();
    CurrentLesson currentLesson() const { return m_lesson; }
    void applyLesson(const LessonSelection &selection);
    std::optional<WordEntry> currentWord() const;

    // Study settings panel: only the speed and the random order act here.
    void setSpeed(int position);
    void setRandomOrder(bool on);

    // Mode buttons 1 … 3.
    void pressMode(int button);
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
    void changed();
    void focusRequested(WordReview::Focus focus);
    // `Timer_Hint`: point the learner at the lesson label.
    void lessonHintRequested();

private:
    // StudyScreen
    QByteArray recording(SoundKind kind) const override;
    bool speechMuted() const override { return false; }
    int speechTempo() const override { return m_view.speed; }
    bool showingAutoPlayPage() const override { return false; }
    bool atLastRecord() const override { return m_set.atLast(); }
    void toFirstRecord() override {}
    void toNextRecord() override {}
    void pressStop() override {}

    void Timer1Timer();
    void Timer_HintTimer();
    void Timer_ABCDTimer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void TXie_TimerTimer();

    bool resume();
    void loadLesson();
    void showAfterLoad();
    void afterScroll();
    void clearQuestion();
    void resetChooseCounters();
    void applyDictationVariant();
    void fillDictation();
    QString optionText(int row) const;
    void updateDone(QString &done) const;
    void playAnswerSound(bool right);
    void requeue();
    void remove();
    void lessonFinished(const QString &text, const std::function<void()> &onOk,
                        const std::function<void()> &onCancel);
    void enterPageControls(Page page);

    AppContext &m_ctx;
    std::unique_ptr<Databases> m_ownDatabases;
    Databases &m_databases;
    LessonWorkingSet m_set;
    StudyPlayback m_playback;
    UnfinishedStore m_store;
    Timer m_timer1;
    Timer m_timerHint;
    Timer m_timerABCD;
    Timer m_timer2;
    Timer m_timer3;
    Timer m_timer4;
    Timer m_txieTimer;

    View m_view;
    CurrentLesson m_lesson;
    bool m_busy = false;
    bool m_requeueing = false;
    int m_revealCount = 0;
    QList<int> m_queue;
    QList<int> m_pool;
    int m_questionRow = 0;
    int m_correctOption = 0;
    std::array<int, 4> m_optionRows{};
    bool m_answerOpen = false;
    int m_correctCount = 0;
    int m_wrongCount = 0;
    bool m_lastAnswerRight = false;
    qint64 m_questionMs = 0; // when the current question was asked
    QRandomGenerator m_random;
    std::function<bool(const QString &, const QString &)> m_okCancel;
};
