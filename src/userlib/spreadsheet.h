#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One cell of a sheet, as a person sees it in a spreadsheet program.
struct SheetCell
{
    enum class Type
    {
        Empty,
        Text,
        Number,
        Date, // dates, times and both
        Boolean,
        Error // "#DIV/0!" …
    };

    Type type = Type::Empty;
    QString text; // Booleans read "True" and "False"

    static SheetCell ofText(const QString &text) { return {text.isEmpty() ? Type::Empty : Type::Text, text}; }
    static SheetCell ofBoolean(bool value)
    {
        return {Type::Boolean, value ? QStringLiteral("True") : QStringLiteral("False")};
    }
    bool isEmpty() const { return type == Type::Empty; }
};

// What a sheet may hold before it is refused as too large.
struct SheetLimits
{
    qint64 area = 20'000'000;      // cells of the used area
    int columns = 16384;           // columns of the used area
    qint64 filled = 1'000'000;     // non-empty cells
    qint64 textChars = 64'000'000; // characters of every cell together
};

// The used area of a sheet: the smallest rectangle that holds every non-empty cell, so a
// sheet whose data starts at C3 gives its first column and row as 0. A sheet without a
// non-empty cell has no columns and no rows.
//
// Only the non-empty cells are kept, so a sheet's cost follows what it holds rather than
// the rectangle its farthest cells span. Every limit is checked as a cell comes in: a
// reader learns from put() that the sheet is too large and stops at once.
class Sheet
{
public:
    using Limits = SheetLimits;
    // What the import preview takes: its grid has one field per column and the import
    // writes every row it holds, so a word list far beyond any real one is refused here.
    static Limits previewLimits() { return {2'000'000, 256, 1'000'000, 32'000'000}; }
    // A cell holds at most this many characters, as in Excel.
    static constexpr int kMaxCellChars = 32767;
    static constexpr qint64 kMaxCells = SheetLimits{}.area;

    QString name;

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rowCount; }
    // Column and row counted from 0 within the used area; outside it an empty cell.
    const SheetCell &cell(int column, int row) const;
    QString text(int column, int row) const { return cell(column, row).text; }
    // Where the used area starts in the sheet (0-based), for showing it.
    int firstColumn() const { return m_firstColumn; }
    int firstRow() const { return m_firstRow; }

    // Filling, by the readers: cells at their position in the sheet, in any order (a later
    // cell at the same place wins); an empty cell is left out. put() is false once the
    // sheet is beyond its limits: the reader stops and reports it too large. finish() cuts
    // the used area out; false when it is too large.
    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }
    bool put(int row, int column, SheetCell cell);
    bool isTooLarge() const { return m_tooLarge; }
    bool finish();
    // Empties the sheet; its limits stay.
    void clear();

private:
    struct Placed
    {
        int row;
        int column;
        SheetCell cell;
    };

    Limits m_limits;
    std::vector<Placed> m_cells;       // sorted by row and column once finished
    std::vector<qsizetype> m_rowStart; // per used row: where its cells begin in m_cells
    qint64 m_chars = 0;
    int m_top = 0, m_bottom = -1, m_left = 0, m_right = -1;
    bool m_tooLarge = false;
    int m_rowCount = 0;
    int m_columns = 0;
    int m_firstColumn = 0;
    int m_firstRow = 0;
};

// Why a file could not be read. Every kind has its Chinese message for the learner.
struct SpreadsheetError
{
    enum class Kind
    {
        None,
        Missing,        // no such file, or it cannot be opened
        NotSpreadsheet, // a text file with a spreadsheet's name, a document, a picture …
        Damaged,        // a spreadsheet that is cut short or broken
        Encrypted,      // protected by an opening password
        TooLarge
    };

    Kind kind = Kind::None;
    QString detail; // what the reader found, for whoever looks closer (English)

    bool ok() const { return kind == Kind::None; }
    QString message(const QString &path) const;

    static SpreadsheetError of(Kind kind, const QString &detail = {}) { return {kind, detail}; }
};

// A workbook opened for reading: its sheet names, and each sheet read on demand.
class Workbook
{
public:
    virtual ~Workbook() = default;

    virtual QStringList sheetNames() const = 0;
    // Reads a sheet (index from 0). False, with the reason, when the file turns out
    // damaged or the sheet does not exist.
    virtual bool readSheet(int index, Sheet *sheet, SpreadsheetError *error) = 0;
};

// Opens a workbook by what the file holds, not by its name: Excel 97–2003 (.xls), Excel 2007 and later
// (.xlsx), OpenDocument (.ods), and, when the name ends in
// ".csv", comma-, semicolon- or tab-separated text in UTF-8, UTF-16 or GBK. Null, with the
// reason, when the file is none of these or cannot be read.
std::unique_ptr<Workbook> openWorkbook(const QString &path, SpreadsheetError *error);

// The file-open dialog's filter for the files openWorkbook() reads.
QString spreadsheetFileFilter();
