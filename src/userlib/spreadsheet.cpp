/*
 * Implements the Sheet cell store and the choice of reader for a file. Readers call put() for each
 * cell in any order; put() tracks the bounding rectangle and checks every limit. finish() sorts
 * the cells, keeps the later of two at one place and builds per-row offsets, after which cell()
 * finds a cell by binary search within its row. openWorkbook() picks the xlsx, ods, xls or csv
 * reader from the file's first bytes, with the name deciding only for CSV.
 */
#include "spreadsheet.h"

#include "userlib/csvreader.h"
#include "userlib/odsreader.h"
#include "userlib/xlsreader.h"
#include "userlib/xlsxreader.h"
#include "userlib/ziparchive.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Positions outside the used area, including any before finish() has run, return one shared static
// empty cell.
const SheetCell &Sheet::cell(int column, int row) const
{
    static const SheetCell empty;
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns)
        return empty;
    // m_rowStart has one entry more than there are rows, so the range of row r is [m_rowStart[r],
    // m_rowStart[r + 1]).
    const qsizetype from = m_rowStart[size_t(row)];
    const qsizetype to = m_rowStart[size_t(row) + 1];
    const auto begin = m_cells.begin() + from;
    const auto end = m_cells.begin() + to;
    // Stored columns are sheet positions. For example, with an area starting at column C (2),
    // column 0 looks up 2.
    const int wanted = m_firstColumn + column;
    const auto it = std::lower_bound(begin, end, wanted, [](const Placed &p, int c) { return p.column < c; });
    return it != end && it->column == wanted ? it->cell : empty;
}

bool Sheet::put(int row, int column, SheetCell cell)
{
    // Once refused, the sheet refuses every later cell until clear().
    if (m_tooLarge)
        return false;
    // Empty cells and negative positions are accepted but not stored.
    if (cell.isEmpty() || row < 0 || column < 0)
        return true;
    if (cell.text.size() > kMaxCellChars) {
        m_tooLarge = true;
        return false;
    }
    // The new bounds are only computed here and stored after the checks, so a refused cell leaves
    // them as they were.
    const int top = m_cells.empty() ? row : std::min(m_top, row);
    const int bottom = m_cells.empty() ? row : std::max(m_bottom, row);
    const int left = m_cells.empty() ? column : std::min(m_left, column);
    const int right = m_cells.empty() ? column : std::max(m_right, column);
    const qint64 columns = qint64(right) - left + 1;
    const qint64 rows = qint64(bottom) - top + 1;
    m_chars += cell.text.size();
    // filled is compared with the cells already stored, so the cell that would exceed it is the
    // one refused. area is judged on the bounding rectangle, not on the cells held.
    if (columns > m_limits.columns || columns * rows > m_limits.area ||
        qint64(m_cells.size()) >= m_limits.filled || m_chars > m_limits.textChars) {
        m_tooLarge = true;
        // The stored cells are freed at once, since a refused sheet is never read.
        m_cells.clear();
        m_cells.shrink_to_fit();
        return false;
    }
    m_top = top;
    m_bottom = bottom;
    m_left = left;
    m_right = right;
    m_cells.push_back({row, column, std::move(cell)});
    return true;
}

bool Sheet::finish()
{
    // The layout is reset first, so a failing finish() leaves cell() seeing an empty sheet.
    m_rowStart.clear();
    m_rowCount = 0;
    m_columns = 0;
    m_firstColumn = 0;
    m_firstRow = 0;
    if (m_tooLarge)
        return false;
    if (m_cells.empty())
        return true;
    // Stable, so that of two cells at one place the later one is kept.
    std::stable_sort(m_cells.begin(), m_cells.end(), [](const Placed &a, const Placed &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::vector<Placed> unique;
    unique.reserve(m_cells.size());
    for (Placed &p : m_cells) {
        if (!unique.empty() && unique.back().row == p.row && unique.back().column == p.column)
            unique.back() = std::move(p);
        else
            unique.push_back(std::move(p));
    }
    m_cells = std::move(unique);
    m_firstRow = m_top;
    m_firstColumn = m_left;
    m_rowCount = m_bottom - m_top + 1;
    m_columns = m_right - m_left + 1;
    // Cells are counted per row in slot row + 1 and the slots are then summed up. For example,
    // rows 0, 1 and 2 holding 2, 0 and 1 cells give [0,2,0,1] and then [0,2,2,3].
    m_rowStart.assign(size_t(m_rowCount) + 1, 0);
    for (const Placed &p : m_cells)
        ++m_rowStart[size_t(p.row - m_top) + 1];
    for (size_t i = 1; i < m_rowStart.size(); ++i)
        m_rowStart[i] += m_rowStart[i - 1];
    return true;
}

void Sheet::clear()
{
    name.clear();
    m_cells.clear();
    m_rowStart.clear();
    m_chars = 0;
    m_top = m_left = 0;
    // Bottom and right below top and left mark that no cell is in yet.
    m_bottom = m_right = -1;
    m_tooLarge = false;
    m_rowCount = 0;
    m_columns = 0;
    m_firstColumn = 0;
    m_firstRow = 0;
}

// Only Missing shows the full path; the other kinds name just the file.
QString SpreadsheetError::message(const QString &path) const
{
    const QString name = QFileInfo(path).fileName();
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Missing:
        return QStringLiteral("找不到文件『%1』，或者无法打开它。").arg(path);
    case Kind::NotSpreadsheet:
        return QStringLiteral(
                   "『%1』不是电子表格文件，没有导入任何数据。\n"
                   "请选择 Excel 工作簿（.xls、.xlsx）、\nOpenDocument 表格（.ods）或 CSV 文件（.csv）。")
            .arg(name);
    case Kind::Damaged:
        return QStringLiteral("电子表格文件『%1』已经损坏或不完整，无法读取。\n没有导入任何数据。\n"
                              "请在电子表格程序中打开它，检查后重新保存，再导入。")
            .arg(name);
    case Kind::Encrypted:
        return QStringLiteral("电子表格文件『%1』设有打开密码，无法读取。\n没有导入任何数据。\n"
                              "请在电子表格程序中取消密码后另存，再导入。")
            .arg(name);
    case Kind::TooLarge:
        return QStringLiteral("电子表格文件『%1』中的表格太大，无法导入。").arg(name);
    }
    return {};
}

std::unique_ptr<Workbook> openWorkbook(const QString &path, SpreadsheetError *error)
{
    // The error pointer may be null; a local stands in for it so that every path can set it.
    SpreadsheetError ignored;
    SpreadsheetError &e = error ? *error : ignored;
    e = {};
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        e = SpreadsheetError::of(SpreadsheetError::Kind::Missing);
        return nullptr;
    }
    // Eight bytes hold both the zip signatures and the compound-file signature.
    const QByteArray head = file.read(8);
    file.close();

    // A zip local file header, or the end record of an empty archive.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        auto zip = std::make_unique<ZipArchive>();
        QString detail;
        if (!zip->open(path, &detail)) {
            e = SpreadsheetError::of(SpreadsheetError::Kind::Damaged, detail);
            return nullptr;
        }
        // A workbook.xml under xl/ decides for xlsx before the OpenDocument test runs.
        if (zip->contains(QStringLiteral("xl/workbook.xml")))
            return openXlsx(std::move(zip), &e);
        if (isOpenDocumentSpreadsheet(*zip))
            return openOds(std::move(zip), &e);
        // A Word document, an OpenDocument text, a plain archive.
        e = SpreadsheetError::of(SpreadsheetError::Kind::NotSpreadsheet,
                                 QStringLiteral("zip without a workbook"));
        return nullptr;
    }
    // The compound-file signature used by Excel 97–2003 workbooks.
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return openXls(path, &e);
    // Text files have no signature, so the extension decides for CSV, and only after the content
    // tests.
    if (QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        return openCsv(path, &e);
    e = SpreadsheetError::of(SpreadsheetError::Kind::NotSpreadsheet, QStringLiteral("unknown content"));
    return nullptr;
}

QString spreadsheetFileFilter()
{
    return QStringLiteral("电子表格文件 (*.xls *.xlsx *.ods *.csv);;Excel 工作簿 (*.xls *.xlsx);;"
                          "OpenDocument 表格 (*.ods);;CSV 文件 (*.csv);;所有文件 (*)");
}
