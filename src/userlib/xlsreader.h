#pragma once

#include "userlib/spreadsheet.h"

#include <QByteArray>
#include <QHash>

#include <memory>

// Excel 97–2003 workbooks (.xls): the compound file's workbook stream read record by record,
// every read checked against the record's own length. Text comes from the shared string
// table or the cell, numbers show under their number format (50% as "50.00%", dates as the
// workbook shows them), Booleans as "True", errors as "#DIV/0!", formulas as their last
// result. A workbook with an opening password, and a password-protected Office 2007 file
// (which is a compound file too), are reported as encrypted.
std::unique_ptr<Workbook> openXls(const QString &path, SpreadsheetError *error);
// The same from the file's bytes.
std::unique_ptr<Workbook> openXlsBytes(const QByteArray &bytes, SpreadsheetError *error);

// A BIFF5 or BIFF8 workbook stream: its globals (sheets, number formats, shared strings)
// read at once, each worksheet's cells on demand.
class BiffBook
{
public:
    // False when the stream is no workbook stream; TooLarge in `error` when its shared
    // strings are beyond any real workbook's.
    bool load(const QByteArray &stream, SpreadsheetError *error);
    bool isEncrypted() const { return m_encrypted; }
    QStringList sheetNames() const;
    bool readSheet(int index, Sheet *sheet, SpreadsheetError *error) const;

    struct Formats
    {
        QHash<int, QString> custom;
        QList<int> styleFormat; // format number of each XF record, in order
        bool date1904 = false;

        SheetCell number(double value, int style) const;
    };

private:
    struct Bound
    {
        qsizetype offset;
        QString name;
    };

    QByteArray m_stream;
    bool m_biff8 = false;
    bool m_encrypted = false;
    int m_codepage = 1252;
    Formats m_formats;
    QStringList m_shared;
    QList<Bound> m_sheets; // worksheets, in the order of the workbook
};
