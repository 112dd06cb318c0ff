#pragma once

#include "coursedata/database.h"
#include "coursedata/schema.h"

#include <QList>
#include <QString>

class IniFile;
struct LessonKeys;

// The names of the books that come from the learner's own database.
namespace UserBooks {
inline QString words()
{
    return QStringLiteral("用户词库");
}
inline QString sentences()
{
    return QStringLiteral("用户句子");
}
inline QString of(BookKind kind)
{
    return kind == BookKind::Word ? words() : sentences();
}
} // namespace UserBooks

// A module's current lesson: book, unit and lesson names.
struct CurrentLesson
{
    QString book;
    QString unit;
    QString lesson;

    bool operator==(const CurrentLesson &) const = default;
};

// The defaults of a record whose keys are missing: the first word lesson or the first
// sentence lesson of the course.
CurrentLesson defaultLesson(BookKind kind);

// Reads the three names of a record (defaults for missing keys).
CurrentLesson readCurrentLesson(const IniFile &settings, const LessonKeys &keys, BookKind defaults);

// One item of a lesson menu: caption "3.第3组", hint "第3组".
struct LessonMenuNode
{
    QString name;
    int row = 0;   // 1-based position among its siblings
    int level = 0; // 1 book, 2 unit, 3 lesson (library menu: 1 unit, 2 lesson)
    bool checked = false;
    QList<LessonMenuNode> children;

    QString caption() const { return QString::number(row) + u'.' + name; }
};

// Reads the book → unit → lesson tree of a kind from "Menu_Data", taking the units and
// lessons of the learner's book from "User_Data". Items matching `current` are checked
// (nothing is checked when `current` is null). Runs on a menu worker thread.
// `withTodayReview`: the menu ends with "今日复习" (book, unit and lesson of that name).
DbStatus buildLessonTree(Databases &databases, BookKind kind, const CurrentLesson *current,
                         QList<LessonMenuNode> *books, bool withTodayReview = false);

// The learner's word library: unit → lesson, from "User_Data", nothing checked.
DbStatus buildUserWordTree(Databases &databases, QList<LessonMenuNode> *units);

// The main window's record of the last book, unit and lesson items clicked. A click on a
// level clears the levels below it.
class LessonSelection
{
public:
    // An item was clicked (or its submenu opened); `position` is 0-based among siblings.
    // Returns true when a lesson has been chosen (level 3 with a name); a level-3 click
    // without a name clears the three names.
    bool click(int level, int position, const QString &name);
    // The library menu: level 1 unit, level 2 lesson.
    bool libraryClick(int level, int position, const QString &name);

    int Scene_Menu_IDX01 = 0;
    int Scene_Menu_IDX02 = 0;
    int Scene_Menu_IDX03 = 0;
    QString Scene_Menu_Str01;
    QString Scene_Menu_Str02;
    QString Scene_Menu_Str03;

    CurrentLesson lesson() const { return {Scene_Menu_Str01, Scene_Menu_Str02, Scene_Menu_Str03}; }
    // Writes "BookIdx", "BookName", "UnitIdx", "UnitName", "LessonIdx", "LessonName" in this
    // order (with the record's prefix).
    void store(IniFile &settings, const LessonKeys &keys) const;
};
