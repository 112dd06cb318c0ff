#include "odsreader.h"

#include "userlib/cellformat.h"
#include "userlib/ziparchive.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// The paragraph text of a cell: text:s, text:tab and text:line-break in their places,
// spans and links read through, notes left out.
void appendText(const pugi::xml_node &node, QString *out)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            *out += QString::fromUtf8(c.value());
        } else if (c.type() == pugi::node_element) {
            const char *name = c.name();
            if (std::strcmp(name, "text:s") == 0)
                *out += QString(c.attribute("text:c").as_int(1), u' ');
            else if (std::strcmp(name, "text:tab") == 0)
                *out += u'\t';
            else if (std::strcmp(name, "text:line-break") == 0)
                *out += u'\n';
            else if (std::strcmp(name, "office:annotation") != 0)
                appendText(c, out);
        }
    }
}

SheetCell cellValue(const pugi::xml_node &cell)
{
    QString shown;
    bool first = true;
    for (pugi::xml_node p = cell.child("text:p"); p; p = p.next_sibling("text:p")) {
        if (!first)
            shown += u'\n';
        first = false;
        appendText(p, &shown);
    }
    const char *type = cell.attribute("office:value-type").value();
    if (std::strcmp(type, "boolean") == 0)
        return SheetCell::ofBoolean(cell.attribute("office:boolean-value").as_bool());
    if (std::strcmp(type, "float") == 0 || std::strcmp(type, "percentage") == 0 ||
        std::strcmp(type, "currency") == 0) {
        if (shown.isEmpty())
            shown = CellFormat::general(cell.attribute("office:value").as_double());
        return {SheetCell::Type::Number, shown};
    }
    if (std::strcmp(type, "date") == 0 || std::strcmp(type, "time") == 0) {
        if (shown.isEmpty())
            shown = QString::fromUtf8(
                cell.attribute(*type == 'd' ? "office:date-value" : "office:time-value").value());
        return {SheetCell::Type::Date, shown};
    }
    if (shown.startsWith(u'#') && cell.attribute("table:formula"))
        return {SheetCell::Type::Error, shown};
    if (std::strcmp(type, "string") == 0 && shown.isEmpty())
        shown = QString::fromUtf8(cell.attribute("office:string-value").value());
    return SheetCell::ofText(shown);
}

class OdsWorkbook final : public Workbook
{
public:
    explicit OdsWorkbook(std::unique_ptr<ZipArchive> zip)
        : m_zip(std::move(zip))
    {
    }

    bool load(SpreadsheetError *error);
    QStringList sheetNames() const override { return m_names; }
    bool readSheet(int index, Sheet *sheet, SpreadsheetError *error) override;

private:
    void readRows(const pugi::xml_node &container, Sheet *sheet, int *row);

    std::unique_ptr<ZipArchive> m_zip;
    pugi::xml_document m_content;
    QList<pugi::xml_node> m_tables;
    QStringList m_names;
};

bool OdsWorkbook::load(SpreadsheetError *error)
{
    QByteArray manifest;
    QString why;
    if (m_zip->read(QStringLiteral("META-INF/manifest.xml"), &manifest, &why) &&
        manifest.contains("encryption-data")) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::Encrypted);
        return false;
    }
    QByteArray content;
    if (!m_zip->read(QStringLiteral("content.xml"), &content, &why)) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::Damaged, why);
        return false;
    }
    const pugi::xml_parse_result result = m_content.load_buffer(content.constData(), size_t(content.size()),
                                                                pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) {
        *error =
            SpreadsheetError::of(SpreadsheetError::Kind::Damaged,
                                 QStringLiteral("content.xml: ") + QString::fromUtf8(result.description()));
        return false;
    }
    const pugi::xml_node spreadsheet =
        m_content.document_element().child("office:body").child("office:spreadsheet");
    for (pugi::xml_node t = spreadsheet.child("table:table"); t; t = t.next_sibling("table:table")) {
        m_tables << t;
        m_names << QString::fromUtf8(t.attribute("table:name").value());
    }
    return true;
}

void OdsWorkbook::readRows(const pugi::xml_node &container, Sheet *sheet, int *row)
{
    for (pugi::xml_node node = container.first_child(); node && *row < kMaxRows; node = node.next_sibling()) {
        const char *name = node.name();
        if (std::strcmp(name, "table:table-header-rows") == 0 ||
            std::strcmp(name, "table:table-row-group") == 0 || std::strcmp(name, "table:table-rows") == 0) {
            readRows(node, sheet, row);
            continue;
        }
        if (std::strcmp(name, "table:table-row") != 0)
            continue;
        const int repeat = std::max(1, node.attribute("table:number-rows-repeated").as_int(1));
        QList<std::pair<int, SheetCell>> cells;
        int column = 0;
        for (pugi::xml_node c = node.first_child(); c && column < kMaxColumns; c = c.next_sibling()) {
            if (std::strcmp(c.name(), "table:table-cell") != 0 &&
                std::strcmp(c.name(), "table:covered-table-cell") != 0)
                continue;
            const int span = std::max(1, c.attribute("table:number-columns-repeated").as_int(1));
            const SheetCell value = cellValue(c);
            if (!value.isEmpty()) {
                for (int i = 0; i < span && column + i < kMaxColumns; ++i)
                    cells.append({column + i, value});
            }
            column += span;
        }
        // Writers repeat empty rows to the end of the sheet; only rows with content count.
        if (!cells.isEmpty()) {
            for (int r = 0; r < repeat && *row + r < kMaxRows; ++r)
                for (const auto &[col, value] : cells)
                    sheet->put(*row + r, col, value);
        }
        *row += repeat;
    }
}

bool OdsWorkbook::readSheet(int index, Sheet *sheet, SpreadsheetError *error)
{
    sheet->clear();
    if (index < 0 || index >= m_tables.size()) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::Damaged, QStringLiteral("no such sheet"));
        return false;
    }
    sheet->name = m_names.at(index);
    int row = 0;
    readRows(m_tables.at(index), sheet, &row);
    if (!sheet->finish()) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::TooLarge);
        return false;
    }
    return true;
}

} // namespace

bool isOpenDocumentSpreadsheet(const ZipArchive &zip)
{
    QByteArray mimetype;
    QString why;
    if (zip.read(QStringLiteral("mimetype"), &mimetype, &why))
        return mimetype.trimmed().startsWith("application/vnd.oasis.opendocument.spreadsheet");
    QByteArray manifest;
    return zip.contains(QStringLiteral("content.xml")) &&
           zip.read(QStringLiteral("META-INF/manifest.xml"), &manifest, &why) &&
           manifest.contains("application/vnd.oasis.opendocument.spreadsheet");
}

std::unique_ptr<Workbook> openOds(std::unique_ptr<ZipArchive> zip, SpreadsheetError *error)
{
    auto book = std::make_unique<OdsWorkbook>(std::move(zip));
    if (!book->load(error))
        return nullptr;
    return book;
}
