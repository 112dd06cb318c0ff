#pragma once

#include "base/clock.h"
#include "coursedata/lessonmenu.h"
#include "lessonworkingset.h"
#include "studyplayback.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QThread;
struct AppContext;

// The mini word window's hands-free cycle: per word the foreign recording, then the
// Chinese one, each followed by the pause; after the last word the first follows again.
inline constexpr StudySchemeKeys kMiniWordScheme =
    studyScheme(ModuleKind::MiniWord, Keys::MiniWord::ZvSpeakCiShu, Keys::MiniWord::ChiSpeakCiShu,
                Keys::MiniWord::JGTime, Keys::MiniWord::SpeakChinese, Keys::MiniWord::LoopSpeak, true);

// The mini word window ("迷你窗口", section "MiniWord"): one word and its meaning, played
// hands-free from the moment the window shows, with its own lesson menu and a pop-up menu
// for everything else. Its working set is "WordMiniTemp". The window TMiniForm lays it out
// and builds the menus from what this class says.
//
// The lesson menu's tree is read on a worker thread of this object (the menu and user
// databases only); the tree reaches the user-interface thread through lessonMenuBuilt().
// Everything else runs on the user-interface thread, every timer on the context's clock.
class MiniWord : public QObject, private StudyScreen
{
    Q_OBJECT

public:
    struct View
    {
        QString word;    // "DanCi"
        QString meaning; // "[n.] 房子", or the meaning alone
    };

    // How the pop-up menu looks when it opens.
    struct MenuState
    {
        bool autoPlayEnabled = true;
        bool stopEnabled = false;
        bool randomOrder = true;
        bool speakChinese = true;
        bool mute = false;
        QString countCaption;    // "发音次数[1]"
        QString intervalCaption; // "间隔时间[1]"
        bool decreaseCountEnabled = false;
        bool decreaseIntervalEnabled = false;
    };

    explicit MiniWord(AppContext &context, QObject *parent = nullptr);
    ~MiniWord() override;

    const View &view() const { return m_view; }
    CurrentLesson currentLesson() const { return m_lesson; }
    bool randomOrder() const { return m_randomOrder; }
    bool speakChinese() const { return m_speakChinese; }
    bool mute() const { return m_mute; }
    bool showing() const { return m_showing; }
    LessonWorkingSet &workingSet() { return m_set; }
    StudyPlayback &playback() { return m_playback; }
    Timer &Timer1() { return m_loadTimer; }
    Timer &Timer_Hint() { return m_hintTimer; }

    // The window opens: module kind 6, the lesson and settings read, the lesson menu built,
    // the lesson loaded and played.
    void show();
    // The window closes: the cycle ends (a sound already playing finishes).
    void close();

    MenuState menuState() const;

    // Pop-up menu items.
    void menuAutoPlay();
    void menuStop();
    void menuRandomOrder();
    void menuSpeakChinese();
    void menuMute();
    void increaseCount();
    void decreaseCount();
    void increaseInterval();
    void decreaseInterval();

    // Starts the lesson menu's worker; a build asked for while one runs follows it.
    void startLessonMenuBuild();
    bool buildingLessonMenu() const { return m_building; }
    // Waits for the worker and delivers its tree (tests, shut-down).
    void waitForLessonMenu();
    // A book, unit or lesson item of the lesson menu was chosen (a book or unit when its
    // sub-menu opens); `position` is 0-based among its siblings.
    void lessonMenuChoice(int level, int position, const QString &name);

signals:
    void changed();
    // A lesson menu tree is ready (user-interface thread).
    void lessonMenuBuilt(const QList<LessonMenuNode> &books);
    // `Timer_Hint`: point the learner at the menu.
    void hintRequested();

private:
    // StudyScreen
    QByteArray recording(SoundKind kind) const override;
    bool speechMuted() const override { return m_mute; }
    int speechTempo() const override;
    bool showingAutoPlayPage() const override { return true; }
    // The window always goes round again: the cycle never sees a last record.
    bool atLastRecord() const override { return false; }
    void toFirstRecord() override;
    void toNextRecord() override;
    void pressStop() override { menuStop(); }

    // The lesson names (and the book bound for them), and the study settings.
    void readNames();
    void readSettings();
    void Timer1Timer();
    void Timer_HintTimer();
    void showRecord();
    void clearLabels();
    void finishMenuBuild(const QList<LessonMenuNode> &books);

    AppContext &m_ctx;
    std::unique_ptr<Databases> m_ownDatabases; // when the program runs without its databases
    Databases &m_databases;
    LessonWorkingSet m_set;
    StudyPlayback m_playback;
    Timer m_loadTimer; // Timer1: loads the lesson
    Timer m_hintTimer; // Timer_Hint: the balloon at the lesson label

    View m_view;
    CurrentLesson m_lesson;
    LessonSelection m_choice;
    bool m_randomOrder = true;
    bool m_speakChinese = true;
    bool m_mute = false;
    bool m_showing = false;
    QPointer<QThread> m_worker;
    bool m_building = false;
    bool m_rebuildPending = false;
};
