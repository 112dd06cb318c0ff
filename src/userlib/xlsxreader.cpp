#include "xlsxreader.h"

#include "userlib/cellformat.h"
#include "userlib/ziparchive.h"

#include <QHash>

#include <pugixml.hpp>

#include <cstring>

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

// Element names without their namespace prefix: files written by other programs than
// Excel prefix them ("x:row").
const char *localName(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(const pugi::xml_node &node, const char *name)
{
    return std::strcmp(localName(node), name) == 0;
}

pugi::xml_node child(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && is(c, name))
            return c;
    return {};
}

pugi::xml_attribute attribute(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *n = a.name();
        const char *colon = std::strrchr(n, ':');
        if (std::strcmp(colon ? colon + 1 : n, name) == 0)
            return a;
    }
    return {};
}

// "_x000D_" and its kind stand for characters XML cannot carry.
QString unescapeOoxml(const QString &text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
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

// The text of a string item: its <t>, or the <t> of every run; phonetic runs left out.
QString stringItem(const pugi::xml_node &item)
{
    QString text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (is(c, "t")) {
            text += QString::fromUtf8(c.text().get());
        } else if (is(c, "r")) {
            if (pugi::xml_node t = child(c, "t"))
                text += QString::fromUtf8(t.text().get());
        }
    }
    return unescapeOoxml(text);
}

QString folderOf(const QString &path)
{
    const int slash = int(path.lastIndexOf(u'/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// A relationship target, relative to the folder of the part that names it, or absolute.
QString resolveTarget(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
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
    bool parse(const QString &part, pugi::xml_document *doc, SpreadsheetError *error, bool required = true);
    SheetCell cellValue(const pugi::xml_node &c) const;

    std::unique_ptr<ZipArchive> m_zip;
    QStringList m_names;
    QStringList m_parts;
    QStringList m_shared;
    QList<QString> m_styleCodes; // number format code per cell style
    bool m_date1904 = false;
};

bool XlsxWorkbook::parse(const QString &part, pugi::xml_document *doc, SpreadsheetError *error, bool required)
{
    QByteArray data;
    QString why;
    if (!m_zip->read(part, &data, &why)) {
        if (!required && !m_zip->contains(part))
            return false;
        *error = SpreadsheetError::of(SpreadsheetError::Kind::Damaged, why);
        return false;
    }
    const pugi::xml_parse_result result =
        doc->load_buffer(data.constData(), size_t(data.size()), kParseOptions);
    if (!result) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::Damaged,
                                      part + QStringLiteral(": ") + QString::fromUtf8(result.description()));
        return false;
    }
    return true;
}

bool XlsxWorkbook::load(SpreadsheetError *error)
{
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    pugi::xml_document workbook;
    if (!parse(workbookPart, &workbook, error))
        return false;
    pugi::xml_document rels;
    if (!parse(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels, error))
        return false;

    QHash<QString, QString> targets;
    for (pugi::xml_node r = child(rels.document_element(), "Relationship"); r; r = r.next_sibling()) {
        if (!is(r, "Relationship"))
            continue;
        targets.insert(QString::fromUtf8(r.attribute("Id").value()),
                       resolveTarget(workbookPart, QString::fromUtf8(r.attribute("Target").value())));
        const QString type = QString::fromUtf8(r.attribute("Type").value());
        const QString target = targets.value(QString::fromUtf8(r.attribute("Id").value()));
        if (type.endsWith(QStringLiteral("/sharedStrings"))) {
            pugi::xml_document strings;
            if (!parse(target, &strings, error, false) && !error->ok())
                return false;
            for (pugi::xml_node si = strings.document_element().first_child(); si; si = si.next_sibling())
                if (is(si, "si"))
                    m_shared << stringItem(si);
        } else if (type.endsWith(QStringLiteral("/styles"))) {
            pugi::xml_document styles;
            if (!parse(target, &styles, error, false) && !error->ok())
                return false;
            const pugi::xml_node sheet = styles.document_element();
            QHash<int, QString> custom;
            for (pugi::xml_node f = child(child(sheet, "numFmts"), "numFmt"); f; f = f.next_sibling())
                if (is(f, "numFmt"))
                    custom.insert(f.attribute("numFmtId").as_int(),
                                  QString::fromUtf8(f.attribute("formatCode").value()));
            for (pugi::xml_node xf = child(child(sheet, "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
                if (!is(xf, "xf"))
                    continue;
                const int id = xf.attribute("numFmtId").as_int();
                m_styleCodes << (custom.contains(id) ? custom.value(id) : CellFormat::builtinCode(id));
            }
        }
    }

    const pugi::xml_node root = workbook.document_element();
    if (const pugi::xml_node pr = child(root, "workbookPr"))
        m_date1904 = pr.attribute("date1904").as_bool();
    for (pugi::xml_node s = child(child(root, "sheets"), "sheet"); s; s = s.next_sibling()) {
        if (!is(s, "sheet"))
            continue;
        m_names << QString::fromUtf8(s.attribute("name").value());
        m_parts << targets.value(QString::fromUtf8(attribute(s, "id").value()));
    }
    return true;
}

SheetCell XlsxWorkbook::cellValue(const pugi::xml_node &c) const
{
    const char *type = c.attribute("t").value();
    const pugi::xml_node v = child(c, "v");
    const QString raw = QString::fromUtf8(v.text().get());
    if (std::strcmp(type, "inlineStr") == 0)
        return SheetCell::ofText(stringItem(child(c, "is")));
    if (!v)
        return {};
    if (std::strcmp(type, "s") == 0) {
        const int index = v.text().as_int(-1);
        return SheetCell::ofText(index >= 0 && index < m_shared.size() ? m_shared.at(index) : QString());
    }
    if (std::strcmp(type, "str") == 0)
        return SheetCell::ofText(unescapeOoxml(raw));
    if (std::strcmp(type, "b") == 0)
        return SheetCell::ofBoolean(raw.trimmed() != u'0' &&
                                    raw.trimmed().compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0);
    if (std::strcmp(type, "e") == 0)
        return {SheetCell::Type::Error, raw};
    if (std::strcmp(type, "d") == 0) {
        // An ISO date written as such (strict files): show its date part the ISO way.
        QString text = raw;
        text.replace(u'T', u' ');
        if (text.endsWith(QStringLiteral(" 00:00:00")))
            text.chop(9);
        return {SheetCell::Type::Date, text};
    }
    bool ok = false;
    const double number = raw.trimmed().toDouble(&ok);
    if (!ok)
        return SheetCell::ofText(raw);
    const int style = c.attribute("s").as_int(0);
    const QString code = style >= 0 && style < m_styleCodes.size() ? m_styleCodes.at(style) : QString();
    return CellFormat::number(number, code, m_date1904);
}

bool XlsxWorkbook::readSheet(int index, Sheet *sheet, SpreadsheetError *error)
{
    sheet->clear();
    if (index < 0 || index >= m_parts.size()) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::Damaged, QStringLiteral("no such sheet"));
        return false;
    }
    sheet->name = m_names.at(index);
    const QString part = m_parts.at(index);
    pugi::xml_document doc;
    *error = {};
    // A chart sheet, or a sheet whose part is missing: a sheet without cells.
    if (part.isEmpty())
        return sheet->finish();
    if (!parse(part, &doc, error, false))
        return error->ok() ? sheet->finish() : false;
    if (!is(doc.document_element(), "worksheet"))
        return sheet->finish();
    const pugi::xml_node data = child(doc.document_element(), "sheetData");
    int rowIndex = -1;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (!is(row, "row"))
            continue;
        const int r = row.attribute("r").as_int(0);
        rowIndex = r > 0 ? r - 1 : rowIndex + 1;
        int columnIndex = -1;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!is(c, "c"))
                continue;
            int column = columnIndex + 1;
            int ignoredRow = 0;
            if (const char *ref = c.attribute("r").value(); *ref)
                parseCellReference(ref, &column, &ignoredRow);
            columnIndex = column;
            sheet->put(rowIndex, column, cellValue(c));
        }
    }
    if (!sheet->finish()) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::TooLarge);
        return false;
    }
    return true;
}

} // namespace

bool parseCellReference(const char *reference, int *column, int *row)
{
    int c = 0;
    const char *p = reference;
    while (*p == '$')
        ++p;
    const char *letters = p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        c = c * 26 + ((*p & ~0x20) - 'A' + 1);
        if (c > 16384)
            return false;
        ++p;
    }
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
    if (p == digits || r == 0 || *p)
        return false;
    *column = c - 1;
    *row = r - 1;
    return true;
}

std::unique_ptr<Workbook> openXlsx(std::unique_ptr<ZipArchive> zip, SpreadsheetError *error)
{
    auto book = std::make_unique<XlsxWorkbook>(std::move(zip));
    if (!book->load(error))
        return nullptr;
    return book;
}
