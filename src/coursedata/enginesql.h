#pragma once

#include <QString>
#include <QStringView>

// The course's table scripts are written for the embedded engine the course was designed
// with: "ID AUTOINC", "DanCi WideString(200)", "CiXing STRING(10)", "GD_Flag CHAR(1)".
// This is the one place where that dialect becomes SQLite. Only the type of a column
// definition (in CREATE TABLE and ALTER TABLE … ADD) is rewritten, never a column name, a
// quoted name, a string literal or a comment:
//
//   AUTOINC                        → INTEGER PRIMARY KEY AUTOINCREMENT
//   WideString(n), STRING(n),
//   CHAR(n), Memo, WideMemo        → TEXT  (SQLite would give STRING and WideString numeric
//                                           affinity and turn "007" into 7)
//   Graphic                        → BLOB
//
// The scripts also drop their table before creating it, on the very first load too, when
// there is nothing to drop yet; "DROP TABLE name" therefore becomes "DROP TABLE IF EXISTS
// name". Text already in SQLite form passes through unchanged.
namespace EngineSql {

QString toSqlite(const QString &sql);

// True when the text holds no statement: only white space, comments and semicolons.
bool isBlank(QStringView sql);

// The statement "CREATE TABLE old(…)" (as SQLite keeps it in sqlite_master) for another
// table name; empty when the text is not exactly one such statement.
QString renameCreateTable(const QString &createSql, const QString &newName);

// A name in double quotes, for table names the program itself puts into SQL text.
QString quoteIdentifier(const QString &name);

} // namespace EngineSql
