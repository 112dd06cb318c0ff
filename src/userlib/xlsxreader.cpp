/*
 * Reads .xlsx workbooks from an already opened zip archive into the shared Workbook and Sheet
 * types. load reads the workbook's relationships first, to find each sheet's part and the
 * shared-string and styles parts. It then reads the shared strings and the style number-format
 * codes, and finally the workbook part for the sheet names and the 1904 date flag. readSheet later
 * streams one sheet part on demand and puts each cell's value into a Sheet, using the strings and
 * codes kept by load. openXlsx ties these together, and readSheet relies on a successful load for
 * its sheet lists.
 */
#include "xlsxreader.h"

#include "userlib/cellformat.h"
#include "userlib/xmlpull.h"
#include "userlib/ziparchive.h"

#include <QHash>

namespace {

using Kind = SpreadsheetError::Kind;

// Row and column limits of the grid; a row number above kMaxRows or a column index at or past
// kMaxColumns makes readSheet fail the sheet.
constexpr qint64 kMaxRows = 1048576;
constexpr qint64 kMaxColumns = 16384;
// The workbook's directory, its relationships and its styles are small in any real file.
constexpr qint64 kMaxSmallPart = 16 * 1024 * 1024;
// Caps the sheet list, and also the relationship count at four times this, 16384.
constexpr int kMaxSheets = 4096;
// Checked separately against the numFmt entries and the xf entries of the styles part.
constexpr int kMaxStyles = 65536;
// Shared strings: every text of the workbook once.
constexpr qint64 kMaxSharedStrings = 2'000'000;
// Total length of all shared strings together, summed as each one is read.
constexpr qint64 kMaxSharedChars = 32'000'000;

// "_x000D_" and its kind stand for characters XML cannot carry.
QString unescapeOoxml(const QString &text)
{
    // Most texts carry no escape, so they are returned as they are without copying character by
    // character.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // An escape is seven characters, "_x", four hex digits and "_", so i + 6 must still be
        // inside the text. For "_x000D_" at i = 0, the digits "000D" give code 13, i moves to 6
        // and the loop's ++i steps past the closing underscore. If the four characters are not
        // hex, the underscore is copied as plain text.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Reads a string item (<si> or <is>): its <t>, or the <t> of every run; phonetic runs
// left out. The reader stands on the item's start; false when the part ends early or the
// text is longer than a cell holds (`tooLong`).
bool readStringItem(XmlPull &xml, QString *out, bool *tooLong)
{
    out->clear();
    const int itemDepth = xml.depth();
    // Remembers the depth of the first <t> entered, so text is collected only until that same
    // element ends.
    int textDepth = 0; // inside a <t> when not 0
    while (xml.next()) {
        if (xml.isEnd()) {
            if (xml.depth() == itemDepth) {
                *out = unescapeOoxml(*out);
                return true;
            }
            if (xml.depth() == textDepth)
                textDepth = 0;
            continue;
        }
        if (xml.isText()) {
            if (textDepth) {
                if (out->size() + xml.text().size() > Sheet::kMaxCellChars) {
                    *tooLong = true;
                    return false;
                }
                *out += xml.text();
            }
            continue;
        }
        // Runs directly under the item are entered rather than skipped, so their <t> reaches the
        // branch above. Anything else, such as run properties or phonetic runs, is skipped whole.
        const QStringView name = xml.localName();
        const int depth = xml.depth();
        if (name == u"t" && !textDepth) {
            textDepth = depth;
        } else if (name == u"r" && depth == itemDepth + 1) {
            // a run: its <t> is read, its properties skipped
        } else if (!xml.skipElement()) {
            return false;
        }
    }
    // The part ended before the item's closing tag.
    return false;
}

QString folderOf(const QString &path)
{
    // Keeps the trailing slash, so "xl/workbook.xml" gives "xl/"; a path without a slash gives an
    // empty folder.
    const int slash = int(path.lastIndexOf(u'/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// A relationship target, relative to the folder of the part that names it, or absolute.
QString resolveTarget(const QString &base, const QString &target)
{
    // A leading slash means the archive root, and the entry name is taken without it.
    if (target.startsWith(u'/'))
        return target.mid(1);
    // For base "xl/workbook.xml" and target "../media/a.png", the parts "xl", "..", "media",
    // "a.png" become "media/a.png". A ".." with nothing left to remove is dropped, and "." and
    // empty segments vanish.
    const QString joined = folderOf(base) + target;
    const QStringList parts = joined.split(u'/');
    QStringList out;
    for (const QString &p : parts) {
        if (p == QStringLiteral(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (p != u'.' && !p.isEmpty())
            out << p;
    }
    return out.join(u'/');
}

class XlsxWorkbook final : public Workbook
{
public:
    explicit XlsxWorkbook(std::unique_ptr<ZipArchive> zip)
        : m_zip(std::move(zip))
    {
    }

    bool load(SpreadsheetError *error);
    QStringList sheetNames() const override { return m_names; }
    bool readSheet(int index, Sheet *sheet, SpreadsheetError *error) override;

private:
    bool readSharedStrings(const QString &part, SpreadsheetError *error);
    bool readStyles(const QString &part, SpreadsheetError *error);
    SheetCell cellValue(QStringView type, const QString &raw, bool hasValue, const QString &inlineText,
                        bool isInline, qint64 style) const;

    std::unique_ptr<ZipArchive> m_zip;
    // m_names and m_parts run in parallel by sheet index; a part is empty when the sheet's
    // relationship id was not found.
    QStringList m_names;
    QStringList m_parts;
    // Indexed by the value of a cell of type "s".
    QStringList m_shared;
    // Indexed by a cell's s attribute, in the order of the xf entries under cellXfs.
    QList<QString> m_styleCodes; // number format code per cell style
    bool m_date1904 = false;
};

bool XlsxWorkbook::readSharedStrings(const QString &part, SpreadsheetError *error)
{
    // A workbook without this part simply has no shared strings.
    if (!m_zip->contains(part))
        return true;
    XmlPull xml(*m_zip, part, ZipArchive::kMaxEntryBytes);
    qint64 chars = 0;
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        // The root element is entered; only its <si> children are read, and anything else at depth
        // 2 is skipped.
        if (xml.depth() == 1)
            continue;
        if (xml.depth() != 2 || xml.localName() != u"si") {
            if (!xml.skipElement())
                break;
            continue;
        }
        QString text;
        bool tooLong = false;
        // Any failure other than an overlong text leaves the loop, and the reader's failure state
        // decides the result below.
        if (!readStringItem(xml, &text, &tooLong)) {
            if (tooLong) {
                *error = SpreadsheetError::of(Kind::TooLarge, QStringLiteral("a shared string is too long"));
                return false;
            }
            break;
        }
        chars += text.size();
        // The count is checked before appending, so at most kMaxSharedStrings strings are kept.
        if (m_shared.size() >= kMaxSharedStrings || chars > kMaxSharedChars) {
            *error = SpreadsheetError::of(Kind::TooLarge, QStringLiteral("too many shared strings"));
            return false;
        }
        m_shared << text;
    }
    *error = xml.failure();
    return error->ok();
}

bool XlsxWorkbook::readStyles(const QString &part, SpreadsheetError *error)
{
    if (!m_zip->contains(part))
        return true;
    XmlPull xml(*m_zip, part, kMaxSmallPart);
    QHash<int, QString> custom;
    QList<int> formats;
    // list views listName's own copy, so it stays valid after the reader moves on to the next
    // element.
    QStringView list; // the list element at depth 2 being read
    QString listName;
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        const int depth = xml.depth();
        if (depth == 2) {
            listName = xml.localName().toString();
            list = listName;
            // Only the custom number formats and the cell formats are entered; fonts, fills,
            // borders and the rest are skipped whole.
            if (list != u"numFmts" && list != u"cellXfs" && !xml.skipElement())
                break;
            continue;
        }
        if (depth == 3) {
            if (custom.size() >= kMaxStyles || formats.size() >= kMaxStyles) {
                *error = SpreadsheetError::of(Kind::TooLarge, QStringLiteral("too many styles"));
                return false;
            }
            // A numFmt without an id is stored under -1, where no xf looks it up; an xf without
            // numFmtId gets 0.
            if (list == u"numFmts" && xml.localName() == u"numFmt")
                custom.insert(int(toInteger(xml.attribute(u"numFmtId"), -1)),
                              xml.attribute(u"formatCode").toString());
            else if (list == u"cellXfs" && xml.localName() == u"xf")
                formats << int(toInteger(xml.attribute(u"numFmtId"), 0));
        }
        // Each entry is skipped after its attributes are read, so nothing deeper ever reaches this
        // loop.
        if (depth >= 3 && !xml.skipElement())
            break;
    }
    *error = xml.failure();
    if (!error->ok())
        return false;
    // Codes are resolved only after the whole part is read, and a custom format overrides the
    // built-in code of the same id.
    for (const int id : std::as_const(formats))
        m_styleCodes << (custom.contains(id) ? custom.value(id) : CellFormat::builtinCode(id));
    return true;
}

bool XlsxWorkbook::load(SpreadsheetError *error)
{
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    QHash<QString, QString> targets;
    QString sharedStrings;
    QString styles;
    {
        XmlPull rels(*m_zip, QStringLiteral("xl/_rels/workbook.xml.rels"), kMaxSmallPart);
        while (rels.next()) {
            if (!rels.isStart() || rels.localName() != u"Relationship")
                continue;
            // Caps the relationships before inserting, so a huge relationships part fails instead
            // of filling the hash.
            if (targets.size() >= kMaxSheets * 4) {
                *error = SpreadsheetError::of(Kind::TooLarge, QStringLiteral("too many relationships"));
                return false;
            }
            const QString target = resolveTarget(workbookPart, rels.attribute(u"Target").toString());
            targets.insert(rels.attribute(u"Id").toString(), target);
            const QStringView type = rels.attribute(u"Type");
            // Only the last segment of the type URI is compared, whatever namespace precedes it; a
            // later relationship of the same type replaces an earlier one.
            if (type.endsWith(u"/sharedStrings"))
                sharedStrings = target;
            else if (type.endsWith(u"/styles"))
                styles = target;
        }
        *error = rels.failure();
        if (!error->ok())
            return false;
    }
    // Both parts are optional; a part that fails to read makes the whole load fail with its error.
    if (!sharedStrings.isEmpty() && !readSharedStrings(sharedStrings, error))
        return false;
    if (!styles.isEmpty() && !readStyles(styles, error))
        return false;

    XmlPull workbook(*m_zip, workbookPart, kMaxSmallPart);
    while (workbook.next()) {
        if (!workbook.isStart())
            continue;
        const QStringView name = workbook.localName();
        if (workbook.depth() == 2 && name == u"workbookPr") {
            // Only "1" or "true" switch to the 1904 date system; any other value, or no attribute,
            // keeps the 1900 system.
            const QStringView value = workbook.attribute(u"date1904").trimmed();
            m_date1904 = value == u"1" || value == u"true";
        } else if (workbook.depth() == 3 && name == u"sheet") {
            if (m_names.size() >= kMaxSheets) {
                *error = SpreadsheetError::of(Kind::TooLarge, QStringLiteral("too many sheets"));
                return false;
            }
            m_names << workbook.attribute(u"name").toString();
            // The sheet's relationship id is looked up among the targets; an unknown id gives an
            // empty part, which readSheet treats as a sheet without cells.
            m_parts << targets.value(workbook.localAttribute(u"id").toString());
        }
    }
    *error = workbook.failure();
    return error->ok();
}

SheetCell XlsxWorkbook::cellValue(QStringView type, const QString &raw, bool hasValue,
                                  const QString &inlineText, bool isInline, qint64 style) const
{
    // An inline string takes its text only when an <is> element was seen; otherwise the cell stays
    // empty.
    if (type == u"inlineStr")
        return isInline ? SheetCell::ofText(inlineText) : SheetCell{};
    // Without a <v> the cell is empty whatever its type, apart from the inline case above.
    if (!hasValue)
        return {};
    if (type == u"s") {
        // A non-numeric or out-of-range index gives an empty text rather than an error.
        const qint64 index = toInteger(raw, -1);
        return SheetCell::ofText(index >= 0 && index < m_shared.size() ? m_shared.at(index) : QString());
    }
    if (type == u"str")
        return SheetCell::ofText(unescapeOoxml(raw));
    if (type == u"b")
        return SheetCell::ofBoolean(raw.trimmed() != u'0' &&
                                    raw.trimmed().compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0);
    if (type == u"e")
        return {SheetCell::Type::Error, raw};
    if (type == u"d") {
        // An ISO date written as such (strict files): show its date part the ISO way.
        QString text = raw;
        text.replace(u'T', u' ');
        if (text.endsWith(QStringLiteral(" 00:00:00")))
            text.chop(9);
        return {SheetCell::Type::Date, text};
    }
    bool ok = false;
    // Type "n", a missing type and any unknown type all end here; text that is not a number is
    // kept as text.
    const double number = raw.trimmed().toDouble(&ok);
    if (!ok)
        return SheetCell::ofText(raw);
    // A style index outside the style list passes an empty code to the number formatting.
    const QString code = style >= 0 && style < m_styleCodes.size() ? m_styleCodes.at(style) : QString();
    return CellFormat::number(number, code, m_date1904);
}

bool XlsxWorkbook::readSheet(int index, Sheet *sheet, SpreadsheetError *error)
{
    // The sheet and the error are reset first, so nothing from an earlier read remains in either.
    sheet->clear();
    *error = {};
    if (index < 0 || index >= m_parts.size()) {
        *error = SpreadsheetError::of(Kind::Damaged, QStringLiteral("no such sheet"));
        return false;
    }
    sheet->name = m_names.at(index);
    const QString part = m_parts.at(index);
    // A chart sheet, or a sheet whose part is missing: a sheet without cells.
    if (part.isEmpty() || !m_zip->contains(part))
        return sheet->finish();
    XmlPull xml(*m_zip, part, ZipArchive::kMaxEntryBytes);
    // Clears any cells already put, so a failed read never leaves a partial sheet.
    const auto fail = [sheet, error](Kind kind, const QString &why) {
        sheet->clear();
        *error = SpreadsheetError::of(kind, why);
        return false;
    };
    // Starting at -1 makes a first row without an r attribute row 0; columnIndex restarts at -1 in
    // each row.
    qint64 rowIndex = -1;
    qint64 columnIndex = -1;
    bool rowOpen = false;
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        const int depth = xml.depth();
        const QStringView name = xml.localName();
        if (depth == 1) {
            // A part whose root is not a worksheet is returned as a sheet without cells, not as an
            // error.
            if (name != u"worksheet")
                return sheet->finish();
            continue;
        }
        if (depth == 2) {
            if (name != u"sheetData" && !xml.skipElement())
                break;
            continue;
        }
        if (depth == 3) {
            if (name != u"row") {
                if (!xml.skipElement())
                    break;
                continue;
            }
            const QStringView r = xml.attribute(u"r");
            // A row without r follows the previous one: after r="3" (index 2), the next unnumbered
            // row gets index 3.
            if (r.isEmpty()) {
                ++rowIndex;
            } else {
                // A non-numeric r reads as 0 and fails as out of range.
                const qint64 number = toInteger(r, 0);
                if (number < 1 || number > kMaxRows)
                    return fail(Kind::Damaged, QStringLiteral("row number out of range"));
                rowIndex = number - 1;
            }
            // Here only unnumbered rows can run past the limit, since numbered ones were checked
            // above.
            if (rowIndex >= kMaxRows)
                return fail(Kind::Damaged, QStringLiteral("too many rows"));
            columnIndex = -1;
            rowOpen = true;
            continue;
        }
        // Cells are read only at depth 4 inside a row; anything else there is skipped.
        if (depth != 4 || !rowOpen || name != u"c") {
            if (!xml.skipElement())
                break;
            continue;
        }
        // A cell without a usable reference follows the previous cell in its row. A reference like
        // "B7" gives column 1, and its row part is ignored because the row comes from the
        // enclosing <row>.
        qint64 column = columnIndex + 1;
        if (const QStringView ref = xml.attribute(u"r"); !ref.isEmpty()) {
            int c = 0;
            int ignoredRow = 0;
            // References of 16 characters or more, or that do not parse, fall back to the next
            // column without an error.
            if (ref.size() < 16 && parseCellReference(ref.toLatin1().constData(), &c, &ignoredRow))
                column = c;
        }
        if (column >= kMaxColumns)
            return fail(Kind::Damaged, QStringLiteral("too many columns"));
        columnIndex = column;
        const QString type = xml.attribute(u"t").toString();
        const qint64 style = toInteger(xml.attribute(u"s"), 0);
        QString raw;
        QString inlineText;
        bool hasValue = false;
        bool isInline = false;
        bool tooLong = false;
        bool complete = false;
        // Reads the cell's children until its own end tag at depth 4; complete stays false if the
        // part ends first.
        while (xml.next()) {
            if (xml.isEnd() && xml.depth() == 4) {
                complete = true;
                break;
            }
            if (!xml.isStart())
                continue;
            if (xml.localName() == u"v") {
                hasValue = true;
                // Collects the value's text until </v>, skipping any element nested inside it.
                while (xml.next() && !xml.isEnd()) {
                    if (xml.isText()) {
                        if (raw.size() + xml.text().size() > Sheet::kMaxCellChars) {
                            tooLong = true;
                            break;
                        }
                        raw += xml.text();
                    } else if (xml.isStart() && !xml.skipElement()) {
                        break;
                    }
                }
                // Leaves the cell when the text was too long or the value's end tag never came.
                if (tooLong || !xml.isEnd())
                    break;
            } else if (xml.localName() == u"is") {
                isInline = true;
                if (!readStringItem(xml, &inlineText, &tooLong))
                    break;
            } else if (!xml.skipElement()) {
                break;
            }
        }
        if (tooLong)
            return fail(Kind::TooLarge, QStringLiteral("a cell's text is too long"));
        // An unfinished cell ends the sheet; the reader's failure state below decides whether that
        // is an error.
        if (!complete)
            break;
        if (!sheet->put(int(rowIndex), int(column),
                        cellValue(type, raw, hasValue, inlineText, isInline, style)))
            return fail(Kind::TooLarge, QStringLiteral("beyond the sheet's limits"));
    }
    // A reader failure discards every cell read so far and reports that failure.
    if (!xml.failure().ok()) {
        *error = xml.failure();
        sheet->clear();
        return false;
    }
    if (!sheet->finish()) {
        *error = SpreadsheetError::of(Kind::TooLarge);
        return false;
    }
    return true;
}

} // namespace

// Reads a reference such as "$AB$12" into zero-based column and row: letters count in base 26
// without a zero digit, so A is 1 and AB is 1 × 26 + 2 = 28, giving column 27 and row 11. Either
// part may be preceded by "$", and letters may be in either case.
bool parseCellReference(const char *reference, int *column, int *row)
{
    int c = 0;
    const char *p = reference;
    while (*p == '$')
        ++p;
    const char *letters = p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        c = c * 26 + ((*p & ~0x20) - 'A' + 1);
        // Stopping as soon as the value passes the grid also keeps the running total from
        // overflowing.
        if (c > 16384)
            return false;
        ++p;
    }
    // A reference must have at least one letter.
    if (p == letters)
        return false;
    while (*p == '$')
        ++p;
    int r = 0;
    const char *digits = p;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > 1048576)
            return false;
        ++p;
    }
    // The row must have digits, must not be 0, and nothing may follow it.
    if (p == digits || r == 0 || *p)
        return false;
    *column = c - 1;
    *row = r - 1;
    return true;
}

// The returned workbook owns the archive; on a failed load it returns null, with the failure in
// `error` as load set it.
std::unique_ptr<Workbook> openXlsx(std::unique_ptr<ZipArchive> zip, SpreadsheetError *error)
{
    auto book = std::make_unique<XlsxWorkbook>(std::move(zip));
    if (!book->load(error))
        return nullptr;
    return book;
}
