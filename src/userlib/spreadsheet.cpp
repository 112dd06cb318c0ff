#include "spreadsheet.h"

#include "userlib/csvreader.h"
#include "userlib/odsreader.h"
#include "userlib/xlsreader.h"
#include "userlib/xlsxreader.h"
#include "userlib/ziparchive.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

const SheetCell &Sheet::cell(int column, int row) const
{
    static const SheetCell empty;
    if (row < 0 || row >= m_rows.size() || column < 0)
        return empty;
    const QList<SheetCell> &cells = m_rows.at(row);
    return column < cells.size() ? cells.at(column) : empty;
}

void Sheet::put(int row, int column, SheetCell cell)
{
    if (cell.isEmpty() || row < 0 || column < 0)
        return;
    m_pending[row][column] = std::move(cell);
}

bool Sheet::finish()
{
    m_rows.clear();
    m_columns = 0;
    m_firstColumn = 0;
    m_firstRow = 0;
    if (m_pending.empty())
        return true;
    int left = std::numeric_limits<int>::max();
    int right = -1;
    for (const auto &[row, cells] : m_pending) {
        left = std::min(left, cells.begin()->first);
        right = std::max(right, cells.rbegin()->first);
    }
    const int top = m_pending.begin()->first;
    const int bottom = m_pending.rbegin()->first;
    const qint64 columns = qint64(right) - left + 1;
    const qint64 rows = qint64(bottom) - top + 1;
    if (columns * rows > kMaxCells) {
        m_pending.clear();
        return false;
    }
    m_columns = int(columns);
    m_firstColumn = left;
    m_firstRow = top;
    m_rows.resize(rows);
    for (auto &[row, cells] : m_pending) {
        QList<SheetCell> &line = m_rows[row - top];
        line.resize(m_columns);
        for (auto &[column, cell] : cells)
            line[column - left] = std::move(cell);
    }
    // Rows between the used ones are empty but full width, so every row has its columns.
    for (QList<SheetCell> &line : m_rows)
        line.resize(m_columns);
    m_pending.clear();
    return true;
}

void Sheet::clear()
{
    m_pending.clear();
    m_rows.clear();
    m_columns = 0;
    m_firstColumn = 0;
    m_firstRow = 0;
}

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
    SpreadsheetError ignored;
    SpreadsheetError &e = error ? *error : ignored;
    e = {};
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        e = SpreadsheetError::of(SpreadsheetError::Kind::Missing);
        return nullptr;
    }
    const QByteArray head = file.read(8);
    file.close();

    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        auto zip = std::make_unique<ZipArchive>();
        QString detail;
        if (!zip->open(path, &detail)) {
            e = SpreadsheetError::of(SpreadsheetError::Kind::Damaged, detail);
            return nullptr;
        }
        if (zip->contains(QStringLiteral("xl/workbook.xml")))
            return openXlsx(std::move(zip), &e);
        if (isOpenDocumentSpreadsheet(*zip))
            return openOds(std::move(zip), &e);
        // A Word document, an OpenDocument text, a plain archive.
        e = SpreadsheetError::of(SpreadsheetError::Kind::NotSpreadsheet,
                                 QStringLiteral("zip without a workbook"));
        return nullptr;
    }
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return openXls(path, &e);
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
