#pragma once

#include "userlib/spreadsheet.h"

#include <QByteArray>

#include <memory>

// Separated text (.csv) as one sheet named after the file: UTF-8 (with or without a byte
// order mark), UTF-16 with its mark, or else GBK, the code page a Chinese Windows writes.
// Fields are separated by commas, semicolons or tabs (whichever the first line uses most)
// and may be quoted with '"'. Every field is text, as typed.
std::unique_ptr<Workbook> openCsv(const QString &path, SpreadsheetError *error);

// The text of a .csv file's bytes, by the rules above; false for bytes that are no text.
bool decodeCsvText(const QByteArray &bytes, QString *text);
// Cuts text into the cells of a sheet; false, as soon as it shows, when the sheet is beyond
// its limits.
bool parseCsv(const QString &text, Sheet *sheet);

// Larger files are refused before they are read: the text is held whole.
inline constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;
