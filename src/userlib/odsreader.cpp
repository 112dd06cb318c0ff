/*
 * Reads OpenDocument spreadsheets out of a zip archive into Sheet objects. openOds() builds an
 * OdsWorkbook whose load() refuses files the manifest marks as encrypted, then streams content.xml
 * with XmlPull to collect table names, skipping each table's body. readSheet() streams content.xml
 * again from the start and counts table:table elements up to the wanted index. It then walks that
 * table's rows and cells: each cell's attributes and paragraph text go into an OdsCell, which
 * toSheetCell() turns into a typed SheetCell. A row's cells are kept as column runs and written to
 * the Sheet only when the row ends, once per repeat of the row, before finish() cuts out the used
 * area.
 */
#include "odsreader.h"

#include "userlib/cellformat.h"
#include "userlib/xmlpull.h"
#include "userlib/ziparchive.h"

namespace {

// Rows from kMaxRows on are skipped and columns from kMaxColumns on are dropped, so no repeat
// count can push a position past what an int and the Sheet take.
constexpr qint64 kMaxRows = 1048576;
constexpr qint64 kMaxColumns = 16384;
// Read limit for the manifest, which is only scanned for a few marker strings.
constexpr qint64 kMaxSmallPart = 16 * 1024 * 1024;

using Kind = SpreadsheetError::Kind;

// A cell as the file describes it, before it is placed.
struct OdsCell
{
    // Text of the cell's paragraphs as readCell() collected it; the fields below are the raw
    // office: attributes, empty when the file leaves them out.
    QString shown;
    QString type;
    QString booleanValue;
    QString value;
    QString dateValue;
    QString timeValue;
    QString stringValue;
    bool formula = false;

    // The displayed text wins, and an attribute only fills in when the paragraphs were empty. For
    // example, a float cell with office:value "3.5" and no text:p becomes
    // CellFormat::general(3.5).
    SheetCell toSheetCell() const
    {
        QString text = shown;
        // Booleans ignore the displayed text: "true" or "1" after trimming gives True, anything
        // else False.
        if (type == u"boolean") {
            const QString b = booleanValue.trimmed();
            return SheetCell::ofBoolean(b == u"true" || b == u"1");
        }
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            if (text.isEmpty())
                text = CellFormat::general(value.toDouble());
            return {SheetCell::Type::Number, text};
        }
        if (type == u"date" || type == u"time") {
            if (text.isEmpty())
                text = type == u"date" ? dateValue : timeValue;
            return {SheetCell::Type::Date, text};
        }
        // A "#…" text counts as an error value only on a cell with a formula, so a typed "#note"
        // stays text.
        if (text.startsWith(u'#') && formula)
            return {SheetCell::Type::Error, text};
        if (type == u"string" && text.isEmpty())
            text = stringValue;
        // ofText() turns empty text into an Empty cell, which readSheet() then does not place.
        return SheetCell::ofText(text);
    }
};

// m_names is filled by load() and readSheet() checks its index against it, so load() must succeed
// first; content.xml is streamed anew on each readSheet() call.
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
    std::unique_ptr<ZipArchive> m_zip;
    QStringList m_names;
};

// Compares the qualified name as written, so it matches only elements that use the "table" prefix.
bool isTableElement(QStringView name)
{
    return name == u"table:table";
}

bool OdsWorkbook::load(SpreadsheetError *error)
{
    QByteArray manifest;
    QString why;
    // A manifest that cannot be read is no error here; only one that reads and mentions
    // encryption-data stops the load.
    if (m_zip->read(QStringLiteral("META-INF/manifest.xml"), &manifest, &why, kMaxSmallPart) &&
        manifest.contains("encryption-data")) {
        *error = SpreadsheetError::of(Kind::Encrypted);
        return false;
    }
    // The names of the tables, without reading what they hold.
    XmlPull xml(*m_zip, QStringLiteral("content.xml"), ZipArchive::kMaxEntryBytes);
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        if (isTableElement(xml.qualifiedName())) {
            // More than 4096 tables is refused as too large before another name is added.
            if (m_names.size() >= 4096) {
                *error = SpreadsheetError::of(Kind::TooLarge, QStringLiteral("too many tables"));
                return false;
            }
            m_names << xml.attribute(u"table:name").toString();
            // Jumps over the table's rows. If that fails, the loop stops and the parser's failure
            // is reported below.
            if (!xml.skipElement())
                break;
        }
    }
    *error = xml.failure();
    return error->ok();
}

// The text of a cell's paragraphs: text:s, text:tab and text:line-break in their places,
// spans and links read through, notes left out. The reader stands on the cell's start;
// false when the text is longer than a cell holds or the part ends early.
bool readCell(XmlPull &xml, OdsCell *cell, bool *tooLong)
{
    // Depth of the cell's own start; the end event at this depth closes the cell and returns true.
    const int cellDepth = xml.depth();
    bool firstParagraph = true;
    int paragraphDepth = 0; // inside a text:p when not 0
    // Characters still allowed before kMaxCellChars. For example, 32760 characters shown leaves 7.
    auto room = [cell] { return qint64(Sheet::kMaxCellChars) - cell->shown.size(); };
    while (xml.next()) {
        if (xml.isEnd()) {
            if (xml.depth() == cellDepth)
                return true;
            // Leaving the paragraph makes later text outside it ignored until the next text:p.
            if (xml.depth() == paragraphDepth)
                paragraphDepth = 0;
            continue;
        }
        if (xml.isText()) {
            if (paragraphDepth) {
                if (xml.text().size() > room()) {
                    *tooLong = true;
                    return false;
                }
                cell->shown += xml.text();
            }
            continue;
        }
        const QStringView name = xml.qualifiedName();
        // Outside a paragraph, only a direct text:p child opens one. Anything else, notes
        // included, is skipped whole. Each paragraph after the first is preceded by a newline, so
        // paragraphs "a" and "b" give "a\nb".
        if (!paragraphDepth) {
            if (name == u"text:p" && xml.depth() == cellDepth + 1) {
                if (!firstParagraph)
                    cell->shown += u'\n';
                firstParagraph = false;
                paragraphDepth = xml.depth();
            } else if (!xml.skipElement()) {
                return false;
            }
            continue;
        }
        if (name == u"text:s") {
            // text:c gives the number of spaces, at least 1, and 1 when it is missing or
            // unreadable. For example, text:c="3" adds three spaces.
            const qint64 count = std::max<qint64>(1, toInteger(xml.attribute(u"text:c"), 1));
            if (count > room()) {
                *tooLong = true;
                return false;
            }
            cell->shown += QString(qsizetype(count), u' ');
        } else if (name == u"text:tab") {
            cell->shown += u'\t';
        } else if (name == u"text:line-break") {
            cell->shown += u'\n';
        } else if (name == u"office:annotation") {
            if (!xml.skipElement())
                return false;
        }
        // A tab or line break can go one past the limit without a check of its own, so the room is
        // checked again here.
        if (room() < 0) {
            *tooLong = true;
            return false;
        }
    }
    // The stream ended before the cell closed: false with tooLong untouched, so the caller stops
    // and leaves the verdict to xml.failure().
    return false;
}

bool OdsWorkbook::readSheet(int index, Sheet *sheet, SpreadsheetError *error)
{
    // Clearing first keeps cells from an earlier call out of this sheet on every path.
    sheet->clear();
    *error = {};
    if (index < 0 || index >= m_names.size()) {
        *error = SpreadsheetError::of(Kind::Damaged, QStringLiteral("no such sheet"));
        return false;
    }
    sheet->name = m_names.at(index);
    XmlPull xml(*m_zip, QStringLiteral("content.xml"), ZipArchive::kMaxEntryBytes);
    int table = -1;
    // Find the table.
    while (xml.next()) {
        if (xml.isStart() && isTableElement(xml.qualifiedName())) {
            // Pre-increment makes the first table 0; each table before the wanted one is skipped
            // whole.
            if (++table == index)
                break;
            if (!xml.skipElement())
                break;
        }
    }
    // The parser's own failure is reported in preference to "no such sheet".
    if (table != index) {
        *error = xml.failure().ok() ? SpreadsheetError::of(Kind::Damaged, QStringLiteral("no such sheet"))
                                    : xml.failure();
        return false;
    }
    const int tableDepth = xml.depth();
    qint64 row = 0;
    // How many times the current row repeats; `row` is the sheet row where it starts.
    qint64 rowRepeat = 0;
    qint64 column = 0;
    int rowDepth = 0; // inside a table:table-row when not 0
    // A run of `span` equal cells starting at `column` in the current row.
    struct Placed
    {
        qint64 column;
        qint64 span;
        SheetCell cell;
    };
    QList<Placed> cells;
    const auto tooLarge = [error](const QString &why) {
        *error = SpreadsheetError::of(Kind::TooLarge, why);
        return false;
    };
    while (xml.next()) {
        if (xml.isEnd()) {
            if (xml.depth() == tableDepth)
                break;
            if (xml.depth() == rowDepth) {
                rowDepth = 0;
                // Writers repeat empty rows to the end of the sheet; only rows with content
                // count, and those are checked against the sheet's limits before they are
                // written out.
                if (!cells.isEmpty()) {
                    // The cells the row would place across all its repeats are counted before any
                    // is written. For example, 3 single cells repeated 1,000,000 times make
                    // 3,000,000, above the filled limit of 1,000,000, so the sheet is refused
                    // without placing one.
                    qint64 perRow = 0;
                    for (const Placed &p : std::as_const(cells))
                        perRow += p.span;
                    // Repeats are clipped to the rows left below kMaxRows.
                    const qint64 rows = std::min(rowRepeat, kMaxRows - row);
                    if (perRow * rows > sheet->limits().filled)
                        return tooLarge(QStringLiteral("repeated cells"));
                    for (qint64 r = 0; r < rows; ++r)
                        for (const Placed &p : std::as_const(cells))
                            for (qint64 c = 0; c < p.span; ++c)
                                if (!sheet->put(int(row + r), int(p.column + c), p.cell))
                                    return tooLarge(QStringLiteral("beyond the sheet's limits"));
                }
                // The row index moves by the full repeat even for an empty row, so an empty row
                // repeated 1000 times shifts the next row down by 1000.
                row += rowRepeat;
                cells.clear();
            }
            continue;
        }
        if (!xml.isStart())
            continue;
        const QStringView name = xml.qualifiedName();
        if (!rowDepth) {
            if (name == u"table:table-row") {
                if (row >= kMaxRows) {
                    xml.skipElement();
                    continue;
                }
                rowDepth = xml.depth();
                // number-rows-repeated is held to 1…kMaxRows, and a missing attribute gives 1.
                rowRepeat = std::clamp<qint64>(toInteger(xml.attribute(u"table:number-rows-repeated"), 1), 1,
                                               kMaxRows);
                column = 0;
            } else if (name != u"table:table-header-rows" && name != u"table:table-row-group" &&
                       name != u"table:table-rows") {
                if (!xml.skipElement())
                    break;
            }
            continue;
        }
        // Only the row's direct cell children are read. Covered cells (the hidden parts of merged
        // cells) also take up their columns.
        if (xml.depth() != rowDepth + 1 ||
            (name != u"table:table-cell" && name != u"table:covered-table-cell")) {
            if (!xml.skipElement())
                break;
            continue;
        }
        const qint64 span =
            std::clamp<qint64>(toInteger(xml.attribute(u"table:number-columns-repeated"), 1), 1, kMaxColumns);
        OdsCell cell;
        cell.type = xml.attribute(u"office:value-type").toString();
        cell.booleanValue = xml.attribute(u"office:boolean-value").toString();
        cell.value = xml.attribute(u"office:value").toString();
        cell.dateValue = xml.attribute(u"office:date-value").toString();
        cell.timeValue = xml.attribute(u"office:time-value").toString();
        cell.stringValue = xml.attribute(u"office:string-value").toString();
        cell.formula = xml.hasAttribute(u"table:formula");
        bool tooLong = false;
        // A text too long for a cell makes the sheet too large. Any other false is a parse
        // failure, left to the check after the loop.
        if (!readCell(xml, &cell, &tooLong)) {
            if (tooLong)
                return tooLarge(QStringLiteral("a cell's text is too long"));
            break;
        }
        const SheetCell value = cell.toSheetCell();
        // An empty cell only moves the column forward, and a cell at or past kMaxColumns is
        // dropped.
        if (!value.isEmpty() && column < kMaxColumns) {
            // The repeat is clipped at the column limit. For example, column 16380 with span 10
            // keeps 4.
            const qint64 kept = std::min(span, kMaxColumns - column);
            if (kept > sheet->limits().filled)
                return tooLarge(QStringLiteral("repeated cells"));
            cells.append({column, kept, value});
        }
        column = std::min(column + span, kMaxColumns);
    }
    // On a parse failure the partly filled sheet is cleared, so no half-read sheet is left.
    if (!xml.failure().ok()) {
        *error = xml.failure();
        sheet->clear();
        return false;
    }
    // finish() fails only when put() has already marked the sheet too large.
    if (!sheet->finish())
        return tooLarge(QStringLiteral("beyond the sheet's limits"));
    return true;
}

} // namespace

// A readable "mimetype" entry decides alone. Without one, the archive needs a content.xml and a
// manifest that names the spreadsheet media type.
bool isOpenDocumentSpreadsheet(const ZipArchive &zip)
{
    QByteArray mimetype;
    QString why;
    if (zip.read(QStringLiteral("mimetype"), &mimetype, &why, 4096))
        return mimetype.trimmed().startsWith("application/vnd.oasis.opendocument.spreadsheet");
    QByteArray manifest;
    return zip.contains(QStringLiteral("content.xml")) &&
           zip.read(QStringLiteral("META-INF/manifest.xml"), &manifest, &why, kMaxSmallPart) &&
           manifest.contains("application/vnd.oasis.opendocument.spreadsheet");
}

// Null when load() fails; load() has already set the error.
std::unique_ptr<Workbook> openOds(std::unique_ptr<ZipArchive> zip, SpreadsheetError *error)
{
    auto book = std::make_unique<OdsWorkbook>(std::move(zip));
    if (!book->load(error))
        return nullptr;
    return book;
}
