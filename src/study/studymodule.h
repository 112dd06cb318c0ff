#pragma once

#include "base/clock.h"
#include "base/modulekind.h"
#include "coursedata/lessonmenu.h"
#include "coursedata/userwords.h"
#include "lessonworkingset.h"
#include "settings/settingskeys.h"
#include "studymode.h"
#include "studyplayback.h"
#include "unfinishedstore.h"
#include "workingsetmodel.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct AppContext;

// What the study settings panel and the browse page show. Every study screen's view starts
// with these fields and adds its own pages.
struct StudyView
{
    // The study settings panel.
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

    // The open mode's page, 0 …, and the mode buttons' pictures: 0 plain, 1 active, 2 completed.
    int page = 0;
    QList<int> modePictures;

    // The browse page, on the screens that have one.
    QString position;
    QString playCaption = QStringLiteral("播 放");
    bool playEnabled = true;
    bool pauseVisible = false;
    bool stopEnabled = false;
    bool previousEnabled = false;
    bool nextEnabled = true;
    bool gridBound = false;
    int gridRow = 0; // 1-based current row
};

// The settings a study screen keeps in its section of "Config.ini".
struct StudyKeys
{
    LessonKeys lesson;
    IntKey foreignCount; // "ZvSpeakCiShu"
    IntKey chineseCount; // "ChiSpeakCiShu"
    IntKey interval;     // "JGTime"
    BoolKey speakChinese;
    BoolKey randomOrder;
    BoolKey mute;
    // The switch of the right/wrong effect sounds.
    BoolKey answerSound;
};

// What sets one study screen apart from another.
struct StudySpec
{
    ModuleKind module;
    BookKind book;
    StudyKeys keys;
    QString tempTable; // the working set's table, "WordTemp" or "TextTemp"
    QString tempScript;
    QString sourceName; // the database the lesson is read from (DbName::WordData …)
    StudySchemeKeys scheme;
    std::optional<UnfinishedStore::Screen> unfinished;
    QList<WorkingSetModel::Column> columns;
};

// A judged answer of a test mode: which record, whether it was right, how long the learner
// took from the moment the record was put in front of them.
struct JudgedAnswer
{
    ModuleKind module;
    int mode = 0; // the screen's mode button, 1 …
    QString item; // the word or sentence asked
    QString book; // the file of the book it comes from
    QString meaning;
    bool right = false;
    // Given with the answer itself on the screen: copied rather than recalled.
    bool helped = false;
    qint64 answerMs = 0;
};

// The base of the study screens (word memorising, word review, sentence reading): the
// working set and its grid model, the study playback scheme, the unfinished-lesson store,
// the load and hint timers, the current lesson, the busy flag, the settings panel's setters,
// the host calls and the finished-lesson prompt. A screen adds its modes (StudyMode), each
// with its own view, and says how its lesson loads.
//
// User-interface thread only; every timer runs on the context's clock.
class StudyModule : public QObject, protected StudyScreen
{
    Q_OBJECT

public:
    ~StudyModule() override;

    const StudyView &studyView() const { return const_cast<StudyModule *>(this)->panel(); }
    LessonWorkingSet &workingSet() { return m_set; }
    WorkingSetModel *gridModel() { return &m_model; }
    StudyPlayback &playback() { return m_playback; }
    // Null on screens that keep nothing between visits.
    UnfinishedStore &store() { return *m_store; }
    bool busy() const { return m_busy; }

    Timer &Timer1() { return m_loadTimer; }
    Timer &Timer_Hint() { return m_hintTimer; }

    // Host.
    void start();
    virtual void release();
    CurrentLesson currentLesson() const { return m_lesson; }
    virtual void applyLesson(const LessonSelection &selection);
    std::optional<WordEntry> currentWord() const;

    // Study settings panel (each does nothing but show while the screen is busy).
    void setSpeed(int position);
    void setForeignCount(int count);
    void setChineseCount(int count);
    void setInterval(int seconds);
    void setSpeakChinese(bool on);
    void setRandomOrder(bool on);
    void setMute(bool on);

    // Mode buttons 1 ….
    void pressMode(int button);
    QStringList modeCaptions() const;
    // The screen's mode of type M.
    template <class M> M &mode() const
    {
        for (const auto &m : m_modes)
            if (auto *found = dynamic_cast<M *>(m.get()))
                return *found;
        Q_UNREACHABLE();
    }
    // The browse page's bar, on the screens that have one; the full-screen presenter presses
    // these too.
    void pressPlay();
    void pressStop() override;
    void pressPrevious() { pressStep(false); }
    void pressNext() { pressStep(true); }
    void pressFullScreen() { emit fullScreenRequested(); }
    // The browse grid's current row moved, or a row was clicked (1-based).
    void gridMoved(int row);
    void gridClicked(int row);

signals:
    void changed();
    // `Timer_Hint`: point the learner at the lesson label.
    void lessonHintRequested();
    // "全屏" or a double-click on the browse page's texts: for the full-screen presenter.
    void fullScreenRequested();

protected:
    StudyModule(AppContext &context, const StudySpec &spec, QObject *parent);

    virtual StudyView &panel() = 0;
    // The screen's own part of start(): its counts and boxes, then its first mode.
    virtual void startScreen() = 0;
    // Reads the lesson (or what was kept) into the working set; the open mode is told after.
    virtual void loadTimerFired() = 0;
    // The open mode shows the record the working set moved to.
    virtual void afterScroll();
    // "在智能记忆中已学习完" …: every mode of the lesson is done.
    virtual void allModesCompleted();

    void addMode(std::unique_ptr<StudyMode> mode);
    // A mode button was pressed and its mode entered, before its lesson loads.
    virtual void modeEntered() {}
    StudyMode &currentMode() const { return *m_modes.at(std::size_t(studyView().page)); }
    // `Timer_Hint` fired.
    virtual void hintDue() { emit lessonHintRequested(); }

    // The mode to open when the screen starts: the first, the unfinished one, or the first
    // with the lesson reported as finished (`finishedText`).
    void openFirstMode(const QString &finishedText);
    // The lesson is "今日复习", built from the schedule each time it opens.
    bool onTodayReview() const;
    // What the unfinished store offers when `mode` (its button) loads. "今日复习" already knows
    // what is left: words kept from an earlier visit, an earlier day or another lesson are
    // not offered; nor are the words of a lesson changed since.
    UnfinishedStore::Question resumeQuestion(int mode) const;
    // Reads the lesson into the working set in the panel's order.
    void loadLesson(quint64 seed);
    // "1/20".
    QString positionText() const;
    // The seed of the random draws (study order, quiz options).
    quint64 randomSeed() const;
    // The panel shows the learner's stored choices, every control open, and the hands-free
    // cycle plays what it shows.
    void showStoredSettings();
    // A test plays each record once, in Italian, audibly: the panel shows so (with the counts
    // at 1 and closed when `oneEach`) without writing over the stored choices.
    void showTestSettings(bool oneEach);
    // The panel's two counts show 1 and cannot be changed.
    void countsOfOne();

    // The browse page: navigation, hands-free playback, grid moves and clicks.
    void browseNavigation(bool &previous, bool &next) const;
    bool browsing() const { return showingAutoPlayPage(); }
    void pressStep(bool forward);
    virtual void focusBrowse() = 0;
    void speakNow();

    // StudyScreen
    bool showingAutoPlayPage() const override { return currentMode().autoPlays(); }
    QByteArray recording(SoundKind kind) const override;
    bool speechMuted() const override;
    int speechTempo() const override;
    bool atLastRecord() const override { return m_set.atLast(); }
    void toFirstRecord() override;
    void toNextRecord() override;

    AppContext &m_ctx;
    const StudySpec m_spec;
    std::unique_ptr<Databases> m_ownDatabases; // when the program runs without its databases
    Databases &m_databases;
    LessonWorkingSet m_set;
    WorkingSetModel m_model;
    StudyPlayback m_playback;
    std::unique_ptr<UnfinishedStore> m_store;
    Timer m_loadTimer; // Timer1: loads the lesson into the working set
    Timer m_hintTimer; // Timer_Hint: the balloon at the lesson label

    CurrentLesson m_lesson;
    bool m_busy = false;
    bool m_requeueing = false;
    bool m_lastAnswerRight = false;
    int m_lastGridRow = 0;

private:
    friend class StudyMode;

    std::vector<std::unique_ptr<StudyMode>> m_modes;
    // When the record now asked was put in front of the learner: answer times count from here.
    qint64 m_questionShownMs = 0;
};
