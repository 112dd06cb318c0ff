/*
 * Builds the lesson menu as a tree of LessonMenuNode, each a name, a 1-based position, a level, a
 * checked flag and children. The tree is read level by level: books, then each book's units, then
 * each unit's lessons, every list ordered by ID. BookKind chooses the word tables (TB_c…) or the
 * sentence tables (TB_j…). Book names and most units come from MenuData, while the units and
 * lessons of the user's own book come from UserData. LessonSelection records what is clicked at
 * each level, and store() and readCurrentLesson() write and read the same settings keys.
 */
#include "lessonmenu.h"

#include "coursedata/catalogue.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"

namespace {

struct Tables
{
    const char *book;
    const char *unit;
    const char *lesson;
};

Tables tablesOf(BookKind kind)
{
    return kind == BookKind::Word ? Tables{"TB_cBook", "TB_cUnit", "TB_cLesson"}
                                  : Tables{"TB_jBook", "TB_jUnit", "TB_jLesson"};
}

// Reads one level: the `Book` or `Unit` column of `table` where `key`=`value`, by ID.
DbStatus readNames(Databases &databases, const QString &db, const QString &sql, const QString &value,
                   const QString &column, QStringList *names)
{
    // A null value marks a query without parameters (the book list). An empty but non-null name is
    // still bound.
    Query q(databases, db, sql);
    if (!value.isNull())
        q.bind(QStringLiteral(":dept1"), value);
    DbStatus status = q.open();
    if (!status.ok())
        return status;
    while (q.next())
        names->append(q.text(column));
    // next() returns false both at the end and on a stepping error, so the query's status tells
    // the two apart.
    return q.status();
}

// Makes one query for the units and then one per unit for its lessons. Units sit at unitLevel and
// lessons one level below. Checked marks compare names only, and a null `current` leaves every
// node unchecked.
DbStatus readUnitsAndLessons(Databases &databases, const QString &db, const Tables &t, const QString &book,
                             int unitLevel, const CurrentLesson *current, QList<LessonMenuNode> *units)
{
    QStringList unitNames;
    DbStatus status =
        readNames(databases, db,
                  QStringLiteral("select * From %1 Where Book=:dept1 Order by ID").arg(QLatin1String(t.unit)),
                  book, QStringLiteral("Unit"), &unitNames);
    if (!status.ok())
        return status;
    for (int u = 0; u < unitNames.size(); ++u) {
        LessonMenuNode unit{unitNames[u], u + 1, unitLevel, current && current->unit == unitNames[u], {}};
        QStringList lessonNames;
        status = readNames(
            databases, db,
            QStringLiteral("select * From %1 Where Unit=:dept1 Order by ID").arg(QLatin1String(t.lesson)),
            unitNames[u], QStringLiteral("Lesson"), &lessonNames);
        if (!status.ok())
            return status;
        for (int l = 0; l < lessonNames.size(); ++l)
            unit.children.append(
                {lessonNames[l], l + 1, unitLevel + 1, current && current->lesson == lessonNames[l], {}});
        units->append(unit);
    }
    // A default DbStatus has code 0, which is ok().
    return {};
}

} // namespace

// Supplies the fallbacks readCurrentLesson uses for keys missing from the settings.
CurrentLesson defaultLesson(BookKind kind)
{
    if (kind == BookKind::Word)
        return {QStringLiteral("基础词汇"), QStringLiteral("实用单词1000个"),
                QStringLiteral("实用单词1000个第1组")};
    return {QStringLiteral("常用口语300句"), QStringLiteral("常用口语300句上"),
            QStringLiteral("常用口语300句上第1组")};
}

CurrentLesson readCurrentLesson(const IniFile &settings, const LessonKeys &keys, BookKind defaults)
{
    const CurrentLesson d = defaultLesson(defaults);
    const QString section = QString::fromLatin1(keys.section);
    // Each of the three names falls back on its own, so a stored book name can be paired with the
    // default unit and lesson.
    return {settings.readString(section, keys.book(), d.book),
            settings.readString(section, keys.unit(), d.unit),
            settings.readString(section, keys.lesson(), d.lesson)};
}

// Appends to `books` without clearing it. The first failing query returns its status, and books
// already appended stay in the list while the failing one is dropped. Books are level 1, units 2
// and lessons 3.
DbStatus buildLessonTree(Databases &databases, BookKind kind, const CurrentLesson *current,
                         QList<LessonMenuNode> *books, bool withTodayReview)
{
    const Tables t = tablesOf(kind);
    QStringList bookNames;
    DbStatus status = readNames(databases, DbName::MenuData,
                                QStringLiteral("select * From %1 Order by ID").arg(QLatin1String(t.book)),
                                QString(), QStringLiteral("Book"), &bookNames);
    if (!status.ok())
        return status;
    for (int b = 0; b < bookNames.size(); ++b) {
        LessonMenuNode book{bookNames[b], b + 1, 1, current && current->book == bookNames[b], {}};
        // Only the user's own book keeps its units and lessons in UserData, even though its name
        // is listed in MenuData.
        const QString db = bookNames[b] == UserBooks::of(kind) ? DbName::UserData : DbName::MenuData;
        status = readUnitsAndLessons(databases, db, t, bookNames[b], 2, current, &book.children);
        if (!status.ok())
            return status;
        books->append(book);
    }
    // The review entry is one book holding one unit holding one lesson, all three with the same
    // name; after five books it gets position 6. The book and unit are checked when the current
    // book is it, and the lesson also needs the current lesson's name.
    if (withTodayReview) {
        const QString name = CourseCatalogue::todayReviewName();
        const bool checked = current && current->book == name;
        books->append({name,
                       int(books->size()) + 1,
                       1,
                       checked,
                       {{name, 1, 2, checked, {{name, 1, 3, checked && current->lesson == name, {}}}}}});
    }
    return {};
}

DbStatus buildUserWordTree(Databases &databases, QList<LessonMenuNode> *units)
{
    // The user's word book on its own: units at level 1 and lessons at 2, with nothing checked.
    return readUnitsAndLessons(databases, DbName::UserData, tablesOf(BookKind::Word), UserBooks::words(), 1,
                               nullptr, units);
}

// Returns true only when a lesson with a non-empty name is picked at level 3. Picking a book or
// unit clears the names below it but keeps their positions, and an empty lesson name clears the
// book and unit names as well.
bool LessonSelection::click(int level, int position, const QString &name)
{
    switch (level) {
    case 1:
        Scene_Menu_IDX01 = position;
        Scene_Menu_Str01 = name;
        Scene_Menu_Str02.clear();
        Scene_Menu_Str03.clear();
        return false;
    case 2:
        Scene_Menu_IDX02 = position;
        Scene_Menu_Str02 = name;
        Scene_Menu_Str03.clear();
        return false;
    case 3:
        Scene_Menu_IDX03 = position;
        Scene_Menu_Str03 = name;
        if (Scene_Menu_Str03.isEmpty()) {
            Scene_Menu_Str01.clear();
            Scene_Menu_Str02.clear();
            return false;
        }
        return true;
    default:
        return false;
    }
}

// A two-level variant in which picking a unit completes the selection; the lesson name is never
// touched.
bool LessonSelection::libraryClick(int level, int position, const QString &name)
{
    if (level == 1) {
        Scene_Menu_IDX01 = position;
        Scene_Menu_Str01 = name;
        Scene_Menu_Str02.clear();
        return false;
    }
    if (level != 2)
        return false;
    Scene_Menu_IDX02 = position;
    Scene_Menu_Str02 = name;
    if (Scene_Menu_Str02.isEmpty()) {
        Scene_Menu_Str01.clear();
        return false;
    }
    return true;
}

// Writes all six values, including names cleared by click(), which are stored as empty strings.
void LessonSelection::store(IniFile &settings, const LessonKeys &keys) const
{
    const QString section = QString::fromLatin1(keys.section);
    settings.writeInteger(section, keys.bookIdx(), Scene_Menu_IDX01);
    settings.writeString(section, keys.book(), Scene_Menu_Str01);
    settings.writeInteger(section, keys.unitIdx(), Scene_Menu_IDX02);
    settings.writeString(section, keys.unit(), Scene_Menu_Str02);
    settings.writeInteger(section, keys.lessonIdx(), Scene_Menu_IDX03);
    settings.writeString(section, keys.lesson(), Scene_Menu_Str03);
}
