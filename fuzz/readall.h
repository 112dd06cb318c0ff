/*
 * Walks every sheet of a workbook and reads the text of its cells. A null workbook does nothing,
 * and a sheet that fails to read is skipped.
 */
#pragma once

#include "userlib/spreadsheet.h"

// Every sheet of a workbook, with every cell looked at.
inline void readAll(Workbook *book)
{
    if (!book)
        return;
    const QStringList names = book->sheetNames();
    for (int i = 0; i < names.size(); ++i) {
        Sheet sheet;
        SpreadsheetError error;
        if (!book->readSheet(i, &sheet, &error))
            continue;
        qsizetype length = 0;
        // The row and column caps keep the walk to at most 100,000 cells, however large a sheet
        // claims to be.
        for (int r = 0; r < sheet.rowCount() && r < 1000; ++r)
            for (int c = 0; c < sheet.columnCount() && c < 100; ++c)
                length += sheet.text(c, r).size();
        (void)length;
    }
}
