#pragma once

#include "userlib/spreadsheet.h"

#include <memory>

class ZipArchive;

// An OpenDocument spreadsheet: its "mimetype" says so, or it has a "content.xml" with a
// spreadsheet body.
bool isOpenDocumentSpreadsheet(const ZipArchive &zip);

// OpenDocument spreadsheets (.ods): every cell as the file shows it (the text the writing
// program displayed), Booleans as "True" and "False".
std::unique_ptr<Workbook> openOds(std::unique_ptr<ZipArchive> zip, SpreadsheetError *error);
