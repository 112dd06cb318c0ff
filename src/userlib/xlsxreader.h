#pragma once

#include "userlib/spreadsheet.h"

#include <memory>

class ZipArchive;

// Excel 2007 and later (.xlsx): the workbook's sheets, shared and inline strings, numbers
// and dates under their number formats, Booleans, errors and the cached results of
// formulas. `zip` holds "xl/workbook.xml".
std::unique_ptr<Workbook> openXlsx(std::unique_ptr<ZipArchive> zip, SpreadsheetError *error);

// "AB12" → column 27, row 11 (both from 0); false when it is no cell reference.
bool parseCellReference(const char *reference, int *column, int *row);
