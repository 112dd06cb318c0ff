#pragma once

#include "coursedata/lessonmenu.h"

#include <QObject>
#include <QPointer>

#include <functional>

class Databases;
class QAction;
class QMenu;
class QThread;

// Fills `menu` with a lesson tree. Nodes above `lastLevel` become submenus, and opening one
// counts as choosing it; `choose(level, index, name)` runs in `context`'s thread when an item
// is chosen. An empty submenu (the learner's library before its first unit) opens on a grey
// "（空）": without an item it would not open at all, which reads as a fault.
void fillLessonMenu(QMenu *menu, const QList<LessonMenuNode> &nodes, int lastLevel, QObject *context,
                    const std::function<void(int level, int index, const QString &name)> &choose);

// The main window's lesson menus: word books → units → lessons, sentence books → units →
// lessons, and the learner's word library (unit → lesson) under "保存单词到".
//
// The database work of a build runs on a worker thread of its own; the menu items are made
// and swapped in on the user-interface thread when the worker is done, so a half-built menu
// is never shown. Starting a build while one runs changes nothing.
class LessonMenus : public QObject
{
    Q_OBJECT

public:
    // `current` gives the hosted module's current lesson of a kind for the check marks (null
    // when no module keeps one); it is asked on the user-interface thread when a build starts.
    LessonMenus(Databases &databases, std::function<std::optional<CurrentLesson>(BookKind)> current,
                QObject *parent = nullptr);
    ~LessonMenus() override;

    QMenu *WordLibSelect_Menu() const { return m_menus[0]; }
    QMenu *SentLibSelect_Menu() const { return m_menus[1]; }
    QMenu *UserWordLibSelect_Menu() const { return m_library; }
    QMenu *UserWord_Menu() const { return m_userWordMenu; }
    QMenu *menu(BookKind kind) const { return m_menus[kind == BookKind::Word ? 0 : 1]; }

    // Starts the worker that rebuilds a lesson menu (InitWord_Menu / InitSentence_Menu).
    void InitWord_Menu() { startBuild(BookKind::Word); }
    void InitSentence_Menu() { startBuild(BookKind::Sentence); }
    // Rebuilds the library menu at once, on this thread.
    void InitUserWord_Menu();

    bool isBuilding(BookKind kind) const;
    // `MenuIntWC_Bz`: false while a build runs, true once one has finished.
    bool MenuIntWC_Bz() const { return m_finished; }
    // Waits for running builds (shut-down, tests).
    void waitForBuilds();

    // Enables "用户单词管理" (only when neither word module is hosted).
    void setUserWordManagementEnabled(bool enabled);
    // Both menus end with "今日复习" (book, unit and lesson of that name).
    void setTodayReviewShown(bool shown) { m_todayReview = shown; }

    LessonSelection &selection() { return m_selection; }

signals:
    // A lesson item was chosen; the selection holds book, unit and lesson.
    void lessonChosen(BookKind kind);
    // A lesson of the learner's library was chosen to save the current word into.
    void libraryLessonChosen(const QString &unit, const QString &lesson);
    // The library has no lesson yet and the learner asked to make one to save into.
    void newLibraryLessonRequested();
    void built(BookKind kind);
    // The catalogue could not be read.
    void buildFailed(BookKind kind, const QString &error);

private:
    void startBuild(BookKind kind);
    void finishBuild(BookKind kind, const QList<LessonMenuNode> &books, const DbStatus &status);
    void fill(QMenu *menu, const QList<LessonMenuNode> &books, BookKind kind, bool library);

    Databases &m_databases;
    std::function<std::optional<CurrentLesson>(BookKind)> m_current;
    QMenu *m_menus[2];
    QMenu *m_library;
    QMenu *m_userWordMenu;
    QAction *m_manageAction;
    QPointer<QThread> m_workers[2];
    LessonSelection m_selection;
    bool m_finished = false;
    bool m_todayReview = false;
};
