#pragma once

#include "base/modulekind.h"
#include "coursedata/lessonmenu.h"
#include "coursedata/userwords.h"

#include <QWidget>

#include <functional>
#include <optional>

class Balloons;
class QKeyEvent;
class LessonMenus;
struct AppContext;

// What a module frame receives from the main window that hosts it. The lesson menus and the
// work area are absent (null) when a frame is shown on its own, as in tests.
struct ModuleContext
{
    AppContext &app;
    Balloons *balloons = nullptr;
    LessonMenus *lessonMenus = nullptr;
    // Where the module sits; dialogs of a module are centred on it.
    QWidget *workArea = nullptr;
};

// A module hosted in the main window's work area. The frame is only the view; its
// behaviour lives in a logic class of the core that the frame creates and forwards to.
class ModuleFrame : public QWidget
{
    Q_OBJECT

public:
    ModuleFrame(ModuleKind kind, ModuleContext &context, QWidget *parent = nullptr);

    ModuleKind kind() const { return m_kind; }
    // "WordFrame01" …: how the shell, the menus and the audio handlers recognise the module.
    QString frameName() const { return ::frameName(m_kind); }

    // The module's initialisation, run once it is placed and visible.
    virtual void start() {}
    // What the module must save or let go of before it is destroyed.
    virtual void release() {}
    // The skin colour changed: re-colour custom-drawn displays.
    virtual void applySkin() {}
    // Keys the main window sees first; true when the module handled it.
    virtual bool mainWindowKey(QKeyEvent *) { return false; }

    // The module's current lesson of a kind, for the lesson menus' check marks.
    virtual std::optional<CurrentLesson> currentLesson(BookKind) const { return std::nullopt; }
    // A lesson was chosen in a lesson menu: take it, store it and load it. The shell binds
    // the chosen book afterwards, before the module's load timer fires.
    virtual void applyLesson(BookKind, const LessonSelection &) {}
    // The word on show, for saving it into the learner's library (word modules only).
    virtual std::optional<WordEntry> currentWord() const { return std::nullopt; }

protected:
    ModuleContext &m_ctx;

private:
    ModuleKind m_kind;
};

// One row of the module table: which module, how to create its frame, which lesson menus
// the shell builds for it.
struct ModuleEntry
{
    ModuleKind kind;
    std::function<ModuleFrame *(ModuleContext &, QWidget *parent)> create;
    bool wordMenu = false;
    bool sentenceMenu = false;
};
