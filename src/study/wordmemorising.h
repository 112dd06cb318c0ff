#pragma once

#include "audio/recordingblock.h"
#include "studymodule.h"

#include <QStringList>

#include <array>
#include <memory>
#include <optional>

// Word memorising ("WordFrame01", section "WordSteno"): the four modes "浏览记忆" (browse,
// with hands-free playback), "跟读记忆" (follow-reading with recording), "逐词记忆" (word by
// word, a 15-second recall test) and "拼写记忆" (spelling). It holds the mode, the counters
// and the mode timers on top of StudyModule, and says what to show through view(); the frame
// TWordFrame01 lays out controls and forwards clicks. Unfinished test modes are saved by
// release() and offered again by the next load of that mode.
//
// User-interface thread only; every timer runs on the context's clock.
class WordMemorising : public StudyModule
{
    Q_OBJECT

public:
    enum Page
    {
        Browse = 0,
        FollowReading = 1,
        WordByWord = 2,
        Spelling = 3,
    };
    enum class Focus
    {
        Grid,
        SpellingInput,
    };
    enum class Key
    {
        Enter,
        Space,
        Left,
        Right,
    };
    // Word-by-word button pages.
    enum ButtonPage
    {
        AskRemember = 0, // "记 得", "不记得"
        AskCorrect = 1,  // "正 确", "错 误"
        OnlyNext = 2,    // "下一个"
    };
    enum Result
    {
        NoResult = 0,
        Tick = 1,
        Cross = 2,
    };

    // Word, phonetic and meaning of a test page, with the display variant: 1 "单词认知"
    // shows the word, 2 "词义认知" the phonetic and the meaning, 3 "听力认知" nothing.
    struct TestLabels
    {
        int variant = 1;
        QString word;
        QString phonetic;
        QString meaning;
        bool showWord = true;
        bool showPhonetic = false;
        bool showMeaning = false;
        QString done = QStringLiteral("完成:");
        QString total = QStringLiteral("总共:");
    };

    struct FollowLabels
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

    // Everything the frame shows: the panel and browse controls of StudyView, then these.
    struct View : StudyView
    {
        Page page = Browse;
        // Pictures of the mode buttons: 0 plain, 1 active, 2 completed.
        std::array<int, 4> modePictures{0, 0, 0, 0};
        int fullScreenPicture = 0;

        // Browse.
        QString word;
        QString meaning;

        FollowLabels follow;

        TestLabels wordByWord;
        QString prompt;
        ButtonPage buttonPage = AskRemember;

        TestLabels spelling;
        QString input;
        Result result = NoResult;
    };

    static const QStringList &modeCaptions();

    explicit WordMemorising(AppContext &context, QObject *parent = nullptr);
    ~WordMemorising() override;

    const View &view() const { return m_view; }
    // Null without a recorder.
    RecordingBlock *recordingBlock() { return m_recording.get(); }
    const QStringList &wordList() const { return m_wordList; }

    Timer &Timer_JS() { return m_countdownTimer; }
    Timer &PX_Timer() { return m_spellingNextTimer; }

    // Host.
    void release() override;
    // Keys of the main window; true when taken.
    bool mainWindowKey(Key key);

    void pressMode(int button) override;

    // Browse.
    void pressPlay() { pressBrowsePlay(false); }
    void pressStop() override { pressBrowseStop(); }
    void pressPrevious() { pressBrowseStep(false); }
    void pressNext() { pressBrowseStep(true); }
    void pressFullScreen() { emit fullScreenRequested(); }

    // Follow-reading.
    void pressFollowPrevious();
    void pressFollowNext();
    void pressMark();
    void pressFollowSpeak() { speakNow(); }

    // Word by word.
    void pressRemember();
    void pressForgot();
    void pressCorrect();
    void pressWrong();
    void pressWordNext();
    void pressWordSpeak() { speakNow(); }

    // Spelling.
    void setSpellingInput(const QString &text) { m_view.input = text; }
    void spellingEnter();
    void pressSpellingSpeak();

    // Display variants 1 … 3 of the word-by-word and spelling pages.
    void chooseVariant(Page page, int variant);

signals:
    void focusRequested(WordMemorising::Focus focus);

private:
    StudyView &panel() override { return m_view; }
    void startScreen() override;
    void allModesCompleted() override;
    void loadTimerFired() override;
    void afterScroll() override;
    void focusBrowse() override { emit focusRequested(Focus::Grid); }
    bool showingAutoPlayPage() const override { return m_view.page == Browse; }

    void countdownTick();
    void showAfterLoad(std::optional<int> restoredRow = std::nullopt);
    void showFollowRecord();
    void showTest(TestLabels &labels);
    void startCountdown();
    // The word-by-word page's countdown gives way to the word, spoken and shown in full.
    void revealWord(ButtonPage buttons, const QString &prompt);
    TestLabels &testLabels() { return m_view.page == Spelling ? m_view.spelling : m_view.wordByWord; }

    std::unique_ptr<RecordingBlock> m_recording;
    Timer m_countdownTimer;    // Timer_JS: the word-by-word countdown, ticking every 100 ms
    Timer m_spellingNextTimer; // PX_Timer: moves on after a spelling answer has been shown

    View m_view;
    QStringList m_wordList;
    qint64 m_countdownStart = 0;
    int m_countdownLength = 15;
};
