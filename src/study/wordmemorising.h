#pragma once

#include "audio/recordingblock.h"
#include "coursedata/lessonmenu.h"
#include "coursedata/userwords.h"
#include "lessonworkingset.h"
#include "shell/clock.h"
#include "studyplayback.h"
#include "unfinishedstore.h"
#include "workingsetmodel.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

struct AppContext;

// Word memorising ("WordFrame01", section "WordSteno"): the four modes "浏览记忆" (browse,
// with hands-free playback), "跟读记忆" (follow-reading with recording), "逐词记忆" (word by
// word, a 15-second recall test) and "拼写记忆" (spelling). It holds the lesson working set,
// the mode, the counters and the timers, and says what to show through view(); the frame
// TWordFrame01 lays out controls and forwards clicks. Unfinished test modes are saved by
// release() and offered again by the next load of that mode.
//
// User-interface thread only; every timer runs on the context's clock.
class WordMemorising : public QObject, private StudyScreen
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

    // Everything the frame shows.
    struct View
    {
        // Study settings panel.
        QString lessonLabel;
        QString positionLabel;
        QString foreignCountCaption = QStringLiteral("外语发音次数:");
        int speed = 0;
        int foreignCount = 1;
        int chineseCount = 1;
        int interval = 2;
        bool countsEnabled = true;
        bool speakChinese = true;
        bool speakChineseEnabled = true;
        bool randomOrder = true;
        bool randomOrderEnabled = true;
        bool mute = true;
        bool muteEnabled = true;
        bool settingsEnabled = true;

        Page page = Browse;
        // Pictures of the mode buttons: 0 plain, 1 active, 2 completed.
        std::array<int, 4> modePictures{0, 0, 0, 0};
        int fullScreenPicture = 0;

        // Browse.
        QString word;
        QString meaning;
        QString position;
        QString playCaption = QStringLiteral("播 放");
        bool playEnabled = true;
        bool pauseVisible = false;
        bool stopEnabled = false;
        bool previousEnabled = false;
        bool nextEnabled = true;
        bool gridBound = false;
        int gridRow = 0; // 1-based current row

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
    LessonWorkingSet &workingSet() { return m_set; }
    WorkingSetModel *gridModel() { return &m_model; }
    // Null without a recorder.
    RecordingBlock *recordingBlock() { return m_recording.get(); }
    StudyPlayback &playback() { return m_playback; }
    UnfinishedStore &store() { return m_store; }
    bool busy() const { return m_busy; }
    const QStringList &wordList() const { return m_wordList; }

    Timer &Timer1() { return m_timer1; }
    Timer &Timer_Hint() { return m_timerHint; }
    Timer &Timer_JS() { return m_timerJS; }
    Timer &PX_Timer() { return m_pxTimer; }

    // The OK/Cancel box of a finished test mode (title, text) → OK. Without one the
    // messenger's Yes/No question stands in.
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
    // Keys of the main window; true when taken.
    bool mainWindowKey(Key key);

    // Study settings panel (each does nothing but show while the screen is busy).
    void setSpeed(int position);
    void setForeignCount(int count);
    void setChineseCount(int count);
    void setInterval(int seconds);
    void setSpeakChinese(bool on);
    void setRandomOrder(bool on);
    void setMute(bool on);

    // Mode buttons 1 … 4.
    void pressMode(int button);

    // Browse.
    void pressPlay();
    void pressStop() override;
    void pressPrevious();
    void pressNext();
    void gridMoved(int row);
    void gridClicked(int row);
    void pressFullScreen();

    // Follow-reading.
    void pressFollowPrevious();
    void pressFollowNext();
    void pressMark();
    void pressFollowSpeak();

    // Word by word.
    void pressRemember();
    void pressForgot();
    void pressCorrect();
    void pressWrong();
    void pressWordNext();
    void pressWordSpeak();

    // Spelling.
    void setSpellingInput(const QString &text);
    void spellingEnter();
    void pressSpellingSpeak();

    // Display variants 1 … 3 of the word-by-word and spelling pages.
    void chooseVariant(Page page, int variant);

signals:
    void changed();
    void focusRequested(WordMemorising::Focus focus);
    // `Timer_Hint`: point the learner at the lesson label.
    void lessonHintRequested();
    // "全屏" or a double-click on the big labels.
    void fullScreenRequested();

private:
    // StudyScreen
    QByteArray recording(SoundKind kind) const override;
    bool speechMuted() const override { return m_view.mute; }
    int speechTempo() const override { return m_view.speed; }
    bool showingAutoPlayPage() const override { return m_view.page == Browse; }
    bool atLastRecord() const override { return m_set.atLast(); }
    void toFirstRecord() override;
    void toNextRecord() override;

    void Timer1Timer();
    void Timer_HintTimer();
    void Timer_JSTimer();
    void PX_TimerTimer();

    void loadLesson();
    void showAfterLoad(std::optional<int> restoredRow = std::nullopt);
    void afterScroll();
    void browseNavigation(bool &previous, bool &next) const;
    void showBrowseRecord(bool meaningAlone);
    void showFollowRecord();
    void fillTestLabels(TestLabels &labels);
    void applyVariant(TestLabels &labels);
    static void showAll(TestLabels &labels);
    void updateDone(TestLabels &labels);
    void rebuildWordList();
    void startCountdown();
    void stopCountdown();
    void speakNow();
    void requeue();
    void remove();
    void lessonFinished(const QString &text, const std::function<void()> &onOk,
                        const std::function<void()> &onCancel);
    void programmaticCounts(int foreign, int chinese, int interval);
    int readInt(const QString &key, int defaultValue) const;
    bool readBool(const QString &key, bool defaultValue) const;
    void writeInt(const QString &key, int value);
    void writeBool(const QString &key, bool value);
    QString positionText() const;

    AppContext &m_ctx;
    std::unique_ptr<Databases> m_ownDatabases; // when the program runs without its databases
    Databases &m_databases;
    LessonWorkingSet m_set;
    WorkingSetModel m_model;
    StudyPlayback m_playback;
    UnfinishedStore m_store;
    std::unique_ptr<RecordingBlock> m_recording;
    Timer m_timer1;
    Timer m_timerHint;
    Timer m_timerJS;
    Timer m_pxTimer;

    View m_view;
    CurrentLesson m_lesson;
    bool m_busy = false;
    bool m_requeueing = false;
    bool m_loopSpeak = true;
    int m_intervalValue = 2;
    QStringList m_wordList;
    qint64 m_countdownStart = 0;
    qint64 m_questionMs = 0; // when the current spelling question appeared
    int m_rememberMs = 0;    // "记 得" came this long after the word appeared
    int m_countdownLength = 15;
    bool m_lastAnswerRight = false;
    int m_lastGridRow = 0;
    std::function<bool(const QString &, const QString &)> m_okCancel;
};
