#include "xlsreader.h"

#include "userlib/cellformat.h"
#include "userlib/compoundfile.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <freexl.h>

#include <cstring>

namespace {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kDateMode = 0x0022;

// The number formats of a workbook, per cell style.
struct Formats
{
    QHash<int, QString> custom;
    QList<int> styleFormat; // format number of each XF record, in order
    bool date1904 = false;

    SheetCell number(double value, int style) const
    {
        const int id = style >= 0 && style < styleFormat.size() ? styleFormat.at(style) : 0;
        const QString code = custom.contains(id) ? custom.value(id) : CellFormat::builtinCode(id);
        return CellFormat::number(value, code, date1904);
    }
};

double rkValue(quint32 rk)
{
    double value;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100.0 : value;
}

QString errorText(int code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#ERROR!");
    }
}

// Walks the records of a workbook stream.
class Records
{
public:
    Records(const QByteArray &stream, qsizetype from)
        : m_stream(stream)
        , m_pos(from)
    {
    }

    bool next()
    {
        if (m_pos + 4 > m_stream.size())
            return false;
        type = qFromLittleEndian<quint16>(m_stream.constData() + m_pos);
        length = qFromLittleEndian<quint16>(m_stream.constData() + m_pos + 2);
        data = m_stream.constData() + m_pos + 4;
        if (m_pos + 4 + length > m_stream.size())
            return false;
        m_pos += 4 + length;
        return true;
    }
    quint16 u16(int at) const { return at + 2 <= length ? qFromLittleEndian<quint16>(data + at) : 0; }
    quint8 u8(int at) const { return at < length ? quint8(data[at]) : 0; }
    quint32 u32(int at) const { return at + 4 <= length ? qFromLittleEndian<quint32>(data + at) : 0; }
    double f64(int at) const
    {
        if (at + 8 > length)
            return 0;
        const quint64 bits = qFromLittleEndian<quint64>(data + at);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    quint16 type = 0;
    quint16 length = 0;
    const char *data = nullptr;

private:
    const QByteArray &m_stream;
    qsizetype m_pos;
};

// An XLUnicodeString's characters: compressed (one byte each) or UTF-16.
QString unicodeChars(const Records &r, int at, int count, bool wide)
{
    const int available = r.length - at;
    if (available <= 0)
        return {};
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(r.data + at),
                                  std::min(count, available / 2));
    return QString::fromLatin1(r.data + at, std::min(count, available));
}

class XlsWorkbook final : public Workbook
{
public:
    ~XlsWorkbook() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    bool open(const QString &path, SpreadsheetError *error);
    QStringList sheetNames() const override { return m_names; }
    bool readSheet(int index, Sheet *sheet, SpreadsheetError *error) override;

private:
    const void *m_handle = nullptr;
    QStringList m_names;
    BiffCells m_extra;
};

bool XlsWorkbook::open(const QString &path, SpreadsheetError *error)
{
    using Kind = SpreadsheetError::Kind;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = SpreadsheetError::of(Kind::Missing);
        return false;
    }
    if (file.size() > 256 * 1024 * 1024) {
        *error = SpreadsheetError::of(Kind::TooLarge);
        return false;
    }
    CompoundFile compound;
    QString why;
    if (!compound.load(file.readAll(), &why)) {
        *error = SpreadsheetError::of(Kind::Damaged, why);
        return false;
    }
    if (compound.hasStream(QStringLiteral("EncryptedPackage")) ||
        compound.hasStream(QStringLiteral("EncryptionInfo"))) {
        *error = SpreadsheetError::of(Kind::Encrypted);
        return false;
    }
    const QString streamName =
        compound.hasStream(QStringLiteral("Workbook")) ? QStringLiteral("Workbook") : QStringLiteral("Book");
    if (!compound.hasStream(streamName)) {
        // A Word document, an Outlook message, a Visio drawing …
        *error = SpreadsheetError::of(Kind::NotSpreadsheet, QStringLiteral("no workbook stream"));
        return false;
    }
    QByteArray stream;
    if (!compound.readStream(streamName, &stream, &why)) {
        *error = SpreadsheetError::of(Kind::Damaged, why);
        return false;
    }
    if (!scanBiff(stream, &m_extra)) {
        *error = SpreadsheetError::of(Kind::Damaged, QStringLiteral("no workbook records"));
        return false;
    }
    if (m_extra.encrypted) {
        *error = SpreadsheetError::of(Kind::Encrypted);
        return false;
    }

    const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    if (rc != FREEXL_OK) {
        m_handle = nullptr;
        *error = SpreadsheetError::of(rc == FREEXL_FILE_NOT_FOUND ? Kind::Missing : Kind::Damaged,
                                      QStringLiteral("FreeXL error %1").arg(rc));
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        *error = SpreadsheetError::of(Kind::Damaged, QStringLiteral("no sheet count"));
        return false;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) {
            *error = SpreadsheetError::of(Kind::Damaged, QStringLiteral("no sheet name"));
            return false;
        }
        m_names << QString::fromUtf8(name ? name : "");
    }
    return true;
}

bool XlsWorkbook::readSheet(int index, Sheet *sheet, SpreadsheetError *error)
{
    using Kind = SpreadsheetError::Kind;
    sheet->clear();
    if (index < 0 || index >= m_names.size() ||
        freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK) {
        *error = SpreadsheetError::of(Kind::Damaged, QStringLiteral("no such sheet"));
        return false;
    }
    sheet->name = m_names.at(index);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
        *error = SpreadsheetError::of(Kind::Damaged, QStringLiteral("no dimensions"));
        return false;
    }
    if (qint64(rows) * columns > Sheet::kMaxCells) {
        *error = SpreadsheetError::of(Kind::TooLarge);
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(m_handle, r, c, &value) != FREEXL_OK)
                continue;
            switch (value.type) {
            case FREEXL_CELL_INT:
                sheet->put(int(r), c, {SheetCell::Type::Number, QString::number(value.value.int_value)});
                break;
            case FREEXL_CELL_DOUBLE:
                sheet->put(int(r), c,
                           {SheetCell::Type::Number, CellFormat::general(value.value.double_value)});
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                sheet->put(int(r), c, SheetCell::ofText(QString::fromUtf8(value.value.text_value)));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                sheet->put(int(r), c, {SheetCell::Type::Date, QString::fromUtf8(value.value.text_value)});
                break;
            default:
                break;
            }
        }
    }
    for (const BiffCells::SheetCells &extra : std::as_const(m_extra.sheets)) {
        if (extra.name != sheet->name)
            continue;
        for (const BiffCells::Cell &cell : extra.cells)
            sheet->put(cell.row, cell.column, cell.cell);
        break;
    }
    if (!sheet->finish()) {
        *error = SpreadsheetError::of(Kind::TooLarge);
        return false;
    }
    return true;
}

void scanSheet(const QByteArray &stream, qsizetype offset, bool biff8, const Formats &formats,
               BiffCells::SheetCells *sheet)
{
    Records r(stream, offset);
    if (!r.next() || r.type != kBof)
        return;
    int depth = 1;
    int pendingRow = -1;
    int pendingColumn = -1;
    while (depth > 0 && r.next()) {
        if (r.type == kBof) {
            ++depth; // a chart inside the sheet
            continue;
        }
        if (r.type == kEof) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        if (r.type == kBoolErr && r.length >= 8) {
            const int value = r.u8(6);
            const SheetCell cell = r.u8(7) ? SheetCell{SheetCell::Type::Error, errorText(value)}
                                           : SheetCell::ofBoolean(value != 0);
            sheet->cells.append({r.u16(0), r.u16(2), cell});
        } else if (r.type == kFormula && r.length >= 14) {
            const int row = r.u16(0);
            const int column = r.u16(2);
            pendingRow = -1;
            if (r.u16(12) == 0xFFFF) {
                switch (r.u8(6)) {
                case 0: // the text follows in a STRING record
                    pendingRow = row;
                    pendingColumn = column;
                    break;
                case 1:
                    sheet->cells.append({row, column, SheetCell::ofBoolean(r.u8(8) != 0)});
                    break;
                case 2:
                    sheet->cells.append({row, column, {SheetCell::Type::Error, errorText(r.u8(8))}});
                    break;
                default:
                    break;
                }
            } else {
                sheet->cells.append({row, column, formats.number(r.f64(6), r.u16(4))});
            }
        } else if (r.type == kNumber && r.length >= 14) {
            sheet->cells.append({r.u16(0), r.u16(2), formats.number(r.f64(6), r.u16(4))});
        } else if (r.type == kRk && r.length >= 10) {
            sheet->cells.append({r.u16(0), r.u16(2), formats.number(rkValue(r.u32(6)), r.u16(4))});
        } else if (r.type == kMulRk && r.length >= 6) {
            const int row = r.u16(0);
            const int firstColumn = r.u16(2);
            const int count = (r.length - 6) / 6;
            for (int i = 0; i < count; ++i)
                sheet->cells.append(
                    {row, firstColumn + i, formats.number(rkValue(r.u32(4 + 6 * i + 2)), r.u16(4 + 6 * i))});
        } else if (r.type == kString && pendingRow >= 0) {
            const int count = r.u16(0);
            const QString text =
                biff8 ? unicodeChars(r, 3, count, r.u8(2) & 1) : unicodeChars(r, 2, count, false);
            sheet->cells.append({pendingRow, pendingColumn, SheetCell::ofText(text)});
            pendingRow = -1;
        }
    }
}

} // namespace

bool scanBiff(const QByteArray &stream, BiffCells *out)
{
    *out = {};
    Records r(stream, 0);
    if (!r.next() || r.type != kBof)
        return false;
    const bool biff8 = r.u16(0) == 0x0600;
    struct Bound
    {
        qsizetype offset;
        QString name;
    };
    QList<Bound> worksheets;
    Formats formats;
    while (r.next() && r.type != kEof) {
        if (r.type == kDateMode) {
            formats.date1904 = r.u16(0) != 0;
        } else if (r.type == kXf && r.length >= 4) {
            formats.styleFormat << r.u16(2);
        } else if (r.type == kFormat && r.length >= 3) {
            const QString code =
                biff8 ? unicodeChars(r, 5, r.u16(2), r.u8(4) & 1) : unicodeChars(r, 3, r.u8(2), false);
            formats.custom.insert(r.u16(0), code);
        } else if (r.type == kFilePass) {
            out->encrypted = true;
        } else if (r.type == kBoundSheet && r.length >= 8) {
            const qsizetype offset = qFromLittleEndian<quint32>(r.data);
            const int kind = r.u8(5);
            const int count = r.u8(6);
            const QString name =
                biff8 ? unicodeChars(r, 8, count, r.u8(7) & 1) : unicodeChars(r, 7, count, false);
            if (kind == 0)
                worksheets.append({offset, name});
        }
    }
    if (out->encrypted)
        return true;
    for (const Bound &b : worksheets) {
        BiffCells::SheetCells sheet;
        sheet.name = b.name;
        if (b.offset >= 0 && b.offset < stream.size())
            scanSheet(stream, b.offset, biff8, formats, &sheet);
        out->sheets.append(sheet);
    }
    return true;
}

std::unique_ptr<Workbook> openXls(const QString &path, SpreadsheetError *error)
{
    auto book = std::make_unique<XlsWorkbook>();
    if (!book->open(path, error))
        return nullptr;
    return book;
}
