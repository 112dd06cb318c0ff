/*
 * Builds and refreshes the main window's word, sentence and user-library lesson menus. startBuild
 * reads the current lesson on the calling thread and runs buildLessonTree on a new QThread. It
 * then queues finishBuild back to this object, which clears the target menu, refills it through
 * fill and fillLessonMenu, and emits buildFailed (on a bad status) and then built.
 * InitUserWord_Menu does the same for the library menu, but synchronously. QPointer guards let a
 * worker outlive this object without calling into it, and the destructor joins the workers before
 * deleting the menus.
 */
#include "lessonmenus.h"

#include <QCoreApplication>
#include <QMenu>
#include <QThread>

namespace {

// QMenu::clear() deletes the actions but not the submenus made by addMenu(), which stay
// children of the menu: every rebuild would keep the old tree alive. A submenu that is
// open right now goes once its event is done.
void clearMenu(QMenu *menu)
{
    // Submenus are gathered before clear(), because afterwards their actions are gone and
    // action->menu() can no longer reach them. Only submenus parented to this menu are taken. A
    // menu that is merely added as an action, as m_library is to m_userWordMenu, is never deleted
    // here.
    QList<QMenu *> submenus;
    for (QAction *action : menu->actions())
        if (QMenu *sub = action->menu(); sub && sub->parent() == menu)
            submenus << sub;
    menu->clear();
    for (QMenu *sub : submenus)
        sub->deleteLater();
}

} // namespace

// All four menus are created without a parent, so this object owns them and deletes them itself.
// The library menu hangs under the user-word menu as its "SaveWordTo" submenu action.
LessonMenus::LessonMenus(Databases &databases, std::function<std::optional<CurrentLesson>(BookKind)> current,
                         QObject *parent)
    : QObject(parent)
    , m_databases(databases)
    , m_current(std::move(current))
    , m_menus{new QMenu, new QMenu}
    , m_library(new QMenu)
    , m_userWordMenu(new QMenu)
{
    m_menus[0]->setObjectName(QStringLiteral("WordLibSelect_Menu"));
    m_menus[1]->setObjectName(QStringLiteral("SentLibSelect_Menu"));
    m_library->setObjectName(QStringLiteral("UserWordLibSelect_Menu"));
    m_library->setTitle(QStringLiteral("保存单词到"));
    m_userWordMenu->setObjectName(QStringLiteral("UserWord_Menu"));
    m_manageAction = m_userWordMenu->addAction(QStringLiteral("用户单词管理"));
    m_userWordMenu->addSeparator();
    QAction *save = m_userWordMenu->addMenu(m_library);
    save->setObjectName(QStringLiteral("SaveWordTo"));
}

LessonMenus::~LessonMenus()
{
    // This runs first, so that no worker is still running when the menus are deleted and any
    // queued finishBuild is delivered while they still exist.
    waitForBuilds();
    delete m_userWordMenu; // owns nothing of the others: the library menu is only added as an action
    delete m_library;
    delete m_menus[0];
    delete m_menus[1];
}

bool LessonMenus::isBuilding(BookKind kind) const
{
    // Index 0 is the word menu and 1 the sentence menu, as in menu(). The QPointer reads null once
    // the finished thread has been deleted by deleteLater, so both null and finished count as
    // idle.
    const QThread *t = m_workers[kind == BookKind::Word ? 0 : 1];
    return t && !t->isFinished();
}

void LessonMenus::waitForBuilds()
{
    for (const QPointer<QThread> &t : m_workers)
        if (t)
            t->wait();
    // wait() only joins the threads; their results are still posted events. This call delivers the
    // pending finishBuild calls at once, and it delivers only events posted to this object.
    QCoreApplication::sendPostedEvents(this);
}

void LessonMenus::setUserWordManagementEnabled(bool enabled)
{
    m_manageAction->setEnabled(enabled);
}

void LessonMenus::startBuild(BookKind kind)
{
    // A request for a kind whose worker is still running is dropped, not queued. The other kind
    // can build at the same time.
    if (isBuilding(kind))
        return;
    m_finished = false;
    // The callback is asked here on the calling thread, and the worker only receives this copy.
    std::optional<CurrentLesson> current = m_current ? m_current(kind) : std::nullopt;
    QPointer<LessonMenus> self(this);
    Databases *databases = &m_databases;
    const bool todayReview = m_todayReview;
    // The lambda captures a QPointer, a Databases pointer, the kind, the optional lesson and the
    // flag, never a raw this. The worker only tests self and posts to it.
    QThread *worker = QThread::create([self, databases, kind, current, todayReview] {
        QList<LessonMenuNode> books;
        const DbStatus status =
            buildLessonTree(*databases, kind, current ? &*current : nullptr, &books, todayReview);
        // The posted call runs finishBuild on self's thread. self is tested again there, because
        // the object can be deleted between posting and delivery. books and status travel as
        // copies inside the lambda.
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self, kind, books, status] {
                    if (self)
                        self->finishBuild(kind, books, status);
                },
                Qt::QueuedConnection);
    });
    // The thread deletes itself once it finishes, and m_workers then reads null.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_workers[kind == BookKind::Word ? 0 : 1] = worker;
    worker->start();
}

void LessonMenus::finishBuild(BookKind kind, const QList<LessonMenuNode> &books, const DbStatus &status)
{
    QMenu *target = menu(kind);
    // The old tree is cleared only now, so the menu shows its previous items until the new ones
    // are ready. Example: a failed read with an empty list leaves the menu empty and emits
    // buildFailed, then built.
    clearMenu(target);
    fill(target, books, kind, false);
    // This is set before the signals, so a slot on built sees MenuIntWC_Bz() as true.
    m_finished = true;
    if (!status.ok())
        emit buildFailed(kind, status.text());
    emit built(kind);
}

void LessonMenus::InitUserWord_Menu()
{
    m_finished = false;
    QList<LessonMenuNode> units;
    // Unlike the lesson menus, the library tree is read on the calling thread and swapped in
    // immediately.
    buildUserWordTree(m_databases, &units);
    clearMenu(m_library);
    fill(m_library, units, BookKind::Word, true);
    // An empty submenu would leave the learner nowhere to go.
    if (units.isEmpty()) {
        QAction *create = m_library->addAction(QStringLiteral("新建单元（还没有用户单元）…"));
        create->setObjectName(QStringLiteral("NewLibraryLesson"));
        // The action lives in m_library and is cleared with it on the next rebuild. Its triggered
        // signal is forwarded unchanged.
        connect(create, &QAction::triggered, this, &LessonMenus::newLibraryLessonRequested);
    }
    m_finished = true;
}

void LessonMenus::fill(QMenu *menu, const QList<LessonMenuNode> &books, BookKind kind, bool library)
{
    // Nodes whose level is below 3 (below 2 for the library) become submenus. Every click goes
    // through m_selection first, and a signal is emitted only when the selection reports a
    // complete choice. A library choice reads its unit and lesson from Scene_Menu_Str01 and
    // Scene_Menu_Str02.
    fillLessonMenu(
        menu, books, library ? 2 : 3, this, [this, kind, library](int level, int i, const QString &name) {
            const bool chosen =
                library ? m_selection.libraryClick(level, i, name) : m_selection.click(level, i, name);
            if (!chosen)
                return;
            if (library)
                emit libraryLessonChosen(m_selection.Scene_Menu_Str01, m_selection.Scene_Menu_Str02);
            else
                emit lessonChosen(kind);
        });
}

void fillLessonMenu(QMenu *menu, const QList<LessonMenuNode> &nodes, int lastLevel, QObject *context,
                    const std::function<void(int level, int index, const QString &name)> &choose)
{
    // The index passed to choose is the node's position among its siblings only. The depth comes
    // from node.level, not from the recursion.
    for (int i = 0; i < nodes.size(); ++i) {
        const LessonMenuNode &node = nodes[i];
        // The lambda copies choose, level, index and name, because it outlives this call inside
        // its connection.
        const auto select = [choose, level = node.level, i, name = node.name] { choose(level, i, name); };
        if (node.level < lastLevel) {
            QMenu *sub = menu->addMenu(node.caption());
            sub->menuAction()->setToolTip(node.name);
            // Submenu actions are checkable, so that node.checked can mark a book or unit as well
            // as a lesson.
            sub->menuAction()->setCheckable(true);
            sub->menuAction()->setChecked(node.checked);
            // Opening a submenu is itself reported to choose. Because the connection has context,
            // it ends with that object and runs in its thread.
            QObject::connect(sub, &QMenu::aboutToShow, context, select);
            fillLessonMenu(sub, node.children, lastLevel, context, choose);
            if (node.children.isEmpty())
                sub->addAction(QStringLiteral("（空）"))->setEnabled(false);
        } else {
            QAction *a = menu->addAction(node.caption());
            a->setToolTip(node.name);
            a->setCheckable(true);
            a->setChecked(node.checked);
            QObject::connect(a, &QAction::triggered, context, select);
        }
    }
}
