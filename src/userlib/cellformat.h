#pragma once

#include "userlib/spreadsheet.h"

#include <QString>

// How a spreadsheet program shows a stored number under a cell's number format, for the
// formats a learner's word list holds: General, fixed decimals, thousands separators,
// percentages, literal text around the number, and dates and times. The built-in format
// numbers follow a Chinese (zh-CN) Excel: number 14 shows 2024/3/15.
namespace CellFormat {

// The format code of a built-in format number; empty for numbers without one.
QString builtinCode(int id);

// True when the code shows its number as a date or a time.
bool isDateCode(const QString &code);

// The number as General shows it: integers without decimals, 15 significant digits.
QString general(double value);

// The cell a number gives under a format code (Number or Date).
SheetCell number(double value, const QString &code, bool date1904 = false);

} // namespace CellFormat
