#pragma once

#include "userlib/spreadsheet.h"

#include <QByteArray>

#include <memory>

// Excel 97–2003 workbooks (.xls), read with FreeXL. FreeXL reads a Boolean as the number 1
// or 0, an error as its code, a formula not at all, and a number without its number format
// (50% as 0.5); those cells are read from the workbook stream here, so they show "True",
// "#DIV/0!", the formula's last result and "50.00%" as in the spreadsheet program. Text
// cells come from FreeXL. A workbook with an opening password, and a password-protected
// Office 2007 file (which is a compound file too), are reported as encrypted.
std::unique_ptr<Workbook> openXls(const QString &path, SpreadsheetError *error);

// The cells FreeXL gets wrong or leaves out, from a BIFF5 or BIFF8 workbook stream.
struct BiffCells
{
    struct Cell
    {
        int row;
        int column;
        SheetCell cell;
    };
    struct SheetCells
    {
        QString name;
        QList<Cell> cells;
    };

    bool encrypted = false;
    QList<SheetCells> sheets; // worksheets, in the order of the workbook
};

// False when the stream is no workbook stream.
bool scanBiff(const QByteArray &stream, BiffCells *out);
