/*
 * Reads legacy binary spreadsheets. XlsWorkbook opens the compound file, rejects encrypted or
 * non-spreadsheet containers and hands the "Workbook" or "Book" stream to BiffBook. BiffBook::load
 * walks the global records once, collecting the code page, date mode, cell formats, shared strings
 * and sheet offsets. readSheet later walks one sheet's records from its offset and puts each cell
 * into a Sheet. Records and Continued bounds-check every read against the record data. Fixed
 * limits on file size, sheet count, styles and shared strings turn oversized input into TooLarge
 * errors.
 */
#include "xlsreader.h"

#include "userlib/cellformat.h"
#include "userlib/compoundfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <cstring>

namespace {

using Kind = SpreadsheetError::Kind;

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kCodepage = 0x0042;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kDateMode = 0x0022;

constexpr qint64 kMaxFileBytes = 128 * 1024 * 1024;
constexpr int kMaxSheets = 4096;
constexpr int kMaxStyles = 65536;
constexpr qint64 kMaxSharedStrings = 2'000'000;
constexpr qint64 kMaxSharedChars = 32'000'000;
// Charts and other objects inside a sheet nest their own BOF … EOF.
constexpr int kMaxNesting = 16;

// Bit 1 set means a signed 30-bit integer in the upper bits. Otherwise the upper 30 bits are the
// high bits of a double whose low 34 bits are zero. Bit 0 divides the result by 100. For example,
// 0x192 gives 400>>2 = 100, and 0x193 gives 1.00.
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

// Walks the records of a workbook stream; every read past a record's end gives 0.
class Records
{
public:
    Records(const QByteArray &stream, qsizetype from)
        : m_stream(stream)
        , m_pos(from)
    {
    }

    // Returns false at the end of the stream or when a record's stated length runs past it. The
    // position only advances over a complete record.
    bool next()
    {
        if (m_pos < 0 || m_pos + 4 > m_stream.size())
            return false;
        type = qFromLittleEndian<quint16>(m_stream.constData() + m_pos);
        length = qFromLittleEndian<quint16>(m_stream.constData() + m_pos + 2);
        data = m_stream.constData() + m_pos + 4;
        if (m_pos + 4 + length > m_stream.size())
            return false;
        m_pos += 4 + length;
        return true;
    }
    // The type of the record after this one, without moving.
    quint16 peekType() const
    {
        return m_pos + 4 <= m_stream.size() ? qFromLittleEndian<quint16>(m_stream.constData() + m_pos) : 0;
    }
    quint16 u16(int at) const
    {
        // Offsets are relative to the current record's data. Any read not wholly inside the record
        // returns 0, so a short record yields zeros rather than reading its neighbour.
        return at >= 0 && at + 2 <= length ? qFromLittleEndian<quint16>(data + at) : 0;
    }
    quint8 u8(int at) const { return at >= 0 && at < length ? quint8(data[at]) : 0; }
    quint32 u32(int at) const
    {
        return at >= 0 && at + 4 <= length ? qFromLittleEndian<quint32>(data + at) : 0;
    }
    double f64(int at) const
    {
        if (at < 0 || at + 8 > length)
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

// Eight-bit text in the workbook's code page (BIFF5; BIFF8 keeps it for compressed text).
QString eightBit(const char *data, qsizetype size, int codepage)
{
    // The bytes are wrapped without copying, so `data` must stay valid until decoding ends.
    const QByteArray bytes = QByteArray::fromRawData(data, size);
    const char *name = nullptr;
    switch (codepage) {
    case 936:
        name = "GBK";
        break;
    case 950:
        name = "Big5";
        break;
    case 1250:
    case 1251:
    case 1253:
    case 1254:
        name = codepage == 1250   ? "windows-1250"
               : codepage == 1251 ? "windows-1251"
               : codepage == 1253 ? "windows-1253"
                                  : "windows-1254";
        break;
    default:
        break;
    }
    if (name) {
        QStringDecoder decoder(name);
        // A code page whose decoder is unavailable in this Qt build falls through to Latin-1.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // 1252 and what is not known: Latin-1 is right for every Italian letter.
    return QString::fromLatin1(bytes);
}

// Characters inside one record: compressed (one byte each, in the code page) or UTF-16.
QString recordChars(const Records &r, int at, int count, bool wide, bool biff8, int codepage)
{
    // `count` is in characters, but it is clamped to the bytes left in the record. For example, 11
    // bytes left with wide text of 10 characters gives 5 characters.
    const int available = r.length - at;
    if (available <= 0 || count <= 0)
        return {};
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(r.data + at),
                                  std::min(count, available / 2));
    // BIFF8 compressed text is read as Latin-1; only BIFF5 text goes through the workbook's code
    // page.
    if (biff8)
        return QString::fromLatin1(r.data + at, std::min(count, available));
    return eightBit(r.data + at, std::min(count, available), codepage);
}

// A record's data and its CONTINUE records read as one, the way the shared string table
// is stored: a string's characters that go on in the next record start with a new flags
// byte there.
class Continued
{
public:
    // Parts point into the workbook stream and are not copied, so the stream must outlive this
    // reader.
    void add(const char *data, int length) { m_parts.append({data, length}); }

    bool u8(quint8 *v) { return bytes(v, 1); }
    bool u16(quint16 *v)
    {
        uchar b[2];
        if (!bytes(b, 2))
            return false;
        *v = qFromLittleEndian<quint16>(b);
        return true;
    }
    bool u32(quint32 *v)
    {
        uchar b[4];
        if (!bytes(b, 4))
            return false;
        *v = qFromLittleEndian<quint32>(b);
        return true;
    }
    // Skips across record boundaries. It returns false if the parts run out before `n` bytes.
    bool skip(quint64 n)
    {
        while (n > 0) {
            if (!settle())
                return false;
            const quint64 take = std::min<quint64>(n, quint64(part().second - m_pos));
            m_pos += int(take);
            n -= take;
        }
        return true;
    }
    bool chars(int count, bool wide, QString *out)
    {
        while (count > 0) {
            // A wide flag from a new part also applies to the rest of this string, so one string
            // can switch between compressed and UTF-16 partway through.
            if (m_pos == part().second) {
                // The characters go on in the next record, behind their own flags byte.
                if (!next())
                    return false;
                quint8 flags = 0;
                if (!u8(&flags))
                    return false;
                wide = flags & 1;
                continue;
            }
            const int available = (part().second - m_pos) / (wide ? 2 : 1);
            if (available == 0)
                return false; // half a UTF-16 character at a record's end
            const int take = std::min(count, available);
            const char *at = part().first + m_pos;
            if (wide)
                out->append(QString::fromUtf16(reinterpret_cast<const char16_t *>(at), take));
            else
                out->append(QString::fromLatin1(at, take));
            m_pos += take * (wide ? 2 : 1);
            count -= take;
        }
        return true;
    }

private:
    const std::pair<const char *, int> &part() const { return m_parts.at(m_index); }
    bool next()
    {
        if (m_index + 1 >= m_parts.size())
            return false;
        ++m_index;
        m_pos = 0;
        return true;
    }
    // Moves past finished records.
    bool settle()
    {
        // Also steps over empty parts. It returns false only when no part with unread bytes is
        // left.
        while (m_index < m_parts.size() && m_pos == part().second)
            if (!next())
                return false;
        return m_index < m_parts.size();
    }
    bool bytes(void *out, int n)
    {
        auto *to = static_cast<uchar *>(out);
        for (int i = 0; i < n; ++i) {
            if (!settle())
                return false;
            to[i] = uchar(part().first[m_pos++]);
        }
        return true;
    }

    QList<std::pair<const char *, int>> m_parts;
    int m_index = 0;
    int m_pos = 0;
};

class XlsWorkbook final : public Workbook
{
public:
    bool open(const QByteArray &bytes, SpreadsheetError *error);
    QStringList sheetNames() const override { return m_book.sheetNames(); }
    bool readSheet(int index, Sheet *sheet, SpreadsheetError *error) override
    {
        return m_book.readSheet(index, sheet, error);
    }

private:
    BiffBook m_book;
};

bool XlsWorkbook::open(const QByteArray &bytes, SpreadsheetError *error)
{
    CompoundFile compound;
    QString why;
    // Each failure fills `error` and returns false, so openXlsBytes returns null.
    if (!compound.load(bytes, &why)) {
        *error = SpreadsheetError::of(Kind::Damaged, why);
        return false;
    }
    // These streams mark an encrypted package, which is reported as Encrypted rather than as
    // unreadable.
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
    *error = {};
    if (!m_book.load(stream, error)) {
        if (error->ok())
            *error = SpreadsheetError::of(Kind::Damaged, QStringLiteral("no workbook records"));
        return false;
    }
    // Encryption in the workbook stream shows up only as a FILEPASS record during load(), so it is
    // checked after loading.
    if (m_book.isEncrypted()) {
        *error = SpreadsheetError::of(Kind::Encrypted);
        return false;
    }
    return true;
}

// Reads the shared string table from its SST record on; `r` stands on the SST record.
bool readSharedStrings(Records &r, QStringList *shared, SpreadsheetError *error)
{
    Continued in;
    in.add(r.data, r.length);
    // Every CONTINUE record directly after the SST belongs to the table. Peeking leaves the first
    // non-CONTINUE record to the caller's loop.
    while (r.peekType() == kContinue && r.next())
        in.add(r.data, r.length);
    quint32 total = 0;
    quint32 unique = 0;
    // Fewer than eight bytes count as an empty table, not as damage.
    if (!in.u32(&total) || !in.u32(&unique))
        return true; // an empty table
    qint64 chars = 0;
    // The count is only a claim: strings are taken as long as they are there.
    for (quint32 i = 0; i < unique; ++i) {
        quint16 count = 0;
        quint8 flags = 0;
        if (!in.u16(&count) || !in.u8(&flags))
            break;
        quint16 runs = 0;
        quint32 phonetic = 0;
        // Flag 0x08 adds a count of formatting runs and 0x04 a byte count of extra data. Both come
        // before the characters and are skipped after them.
        if ((flags & 0x08) && !in.u16(&runs))
            break;
        if ((flags & 0x04) && !in.u32(&phonetic))
            break;
        QString text;
        // A string cut off by the end of the data stops the loop. The strings read so far are kept
        // and the workbook still loads.
        if (!in.chars(count, flags & 1, &text))
            break;
        chars += text.size();
        if (shared->size() >= kMaxSharedStrings || chars > kMaxSharedChars) {
            *error = SpreadsheetError::of(Kind::TooLarge, QStringLiteral("too many shared strings"));
            return false;
        }
        *shared << text;
        // Each run takes 4 bytes. For example, 3 runs and 10 extra bytes skip 22 bytes.
        if (!in.skip(quint64(runs) * 4 + phonetic))
            break;
    }
    return true;
}

} // namespace

SheetCell BiffBook::Formats::number(double value, int style) const
{
    // The style index selects the XF record in file order. An index outside the XF list falls back
    // to format id 0.
    const int id = style >= 0 && style < styleFormat.size() ? styleFormat.at(style) : 0;
    // A FORMAT record with the same id replaces the built-in code.
    const QString code = custom.contains(id) ? custom.value(id) : CellFormat::builtinCode(id);
    return CellFormat::number(value, code, date1904);
}

bool BiffBook::load(const QByteArray &stream, SpreadsheetError *error)
{
    *this = {};
    m_stream = stream;
    // Records refers to the member copy of the stream. The sheet offsets read here index that same
    // member later in readSheet.
    Records r(m_stream, 0);
    if (!r.next() || r.type != kBof)
        return false;
    // A BOF version of 0x0600 selects BIFF8 layouts for every text record below. Any other version
    // uses the BIFF5 layouts.
    m_biff8 = r.u16(0) == 0x0600;
    m_codepage = m_biff8 ? 1200 : 1252;
    // Only records up to the globals' EOF are read. A stream that ends without EOF still loads
    // with what was found.
    while (r.next() && r.type != kEof) {
        if (r.type == kDateMode) {
            m_formats.date1904 = r.u16(0) != 0;
        } else if (r.type == kCodepage) {
            m_codepage = r.u16(0);
        } else if (r.type == kXf && r.length >= 4) {
            // XF records are appended in order, so their position is the style index that cell
            // records carry.
            if (m_formats.styleFormat.size() < kMaxStyles)
                m_formats.styleFormat << r.u16(2);
        } else if (r.type == kFormat && r.length >= 3) {
            // In BIFF8 the character count is 16-bit at 2, with a flags byte at 4 before the text.
            // In BIFF5 it is one byte at 2, with the text right after.
            const QString code = m_biff8 ? recordChars(r, 5, r.u16(2), r.u8(4) & 1, true, m_codepage)
                                         : recordChars(r, 3, r.u8(2), false, false, m_codepage);
            if (m_formats.custom.size() < kMaxStyles)
                m_formats.custom.insert(r.u16(0), code);
        } else if (r.type == kFilePass) {
            m_encrypted = true;
        } else if (r.type == kSst && m_biff8) {
            if (!readSharedStrings(r, &m_shared, error))
                return false;
        } else if (r.type == kBoundSheet && r.length >= 8) {
            const qsizetype offset = qFromLittleEndian<quint32>(r.data);
            const int kind = r.u8(5);
            const int count = r.u8(6);
            const QString name = m_biff8 ? recordChars(r, 8, count, r.u8(7) & 1, true, m_codepage)
                                         : recordChars(r, 7, count, false, false, m_codepage);
            // Only entries whose kind byte is 0 become sheets. The others are skipped and do not
            // count toward the limit.
            if (kind == 0) {
                if (m_sheets.size() >= kMaxSheets) {
                    *error = SpreadsheetError::of(Kind::TooLarge, QStringLiteral("too many sheets"));
                    return false;
                }
                m_sheets.append({offset, name});
            }
        }
    }
    return true;
}

QStringList BiffBook::sheetNames() const
{
    QStringList names;
    for (const Bound &b : m_sheets)
        names << b.name;
    return names;
}

bool BiffBook::readSheet(int index, Sheet *sheet, SpreadsheetError *error) const
{
    // The sheet is cleared before the index check, so a failed call leaves an empty sheet behind.
    sheet->clear();
    *error = {};
    if (index < 0 || index >= m_sheets.size()) {
        *error = SpreadsheetError::of(Kind::Damaged, QStringLiteral("no such sheet"));
        return false;
    }
    sheet->name = m_sheets.at(index).name;
    // Any cell that does not fit discards the whole sheet rather than keeping a partial one.
    const auto tooLarge = [sheet, error] {
        sheet->clear();
        *error = SpreadsheetError::of(Kind::TooLarge);
        return false;
    };
    const auto put = [sheet](int row, int column, SheetCell cell) {
        return sheet->put(row, column, std::move(cell));
    };

    Records r(m_stream, m_sheets.at(index).offset);
    // An offset that is past the stream or not at a BOF gives an empty sheet, still counted as a
    // success.
    if (!r.next() || r.type != kBof) {
        // The workbook points at nothing: a sheet without cells.
        return sheet->finish();
    }
    int depth = 1;
    int pendingRow = -1;
    int pendingColumn = -1;
    // Records between a nested BOF and its EOF are skipped. Nesting deeper than kMaxNesting ends
    // the sheet with the cells read so far.
    while (depth > 0 && r.next()) {
        if (r.type == kBof) {
            if (++depth > kMaxNesting)
                break;
            continue;
        }
        if (r.type == kEof) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        bool fits = true;
        if (r.type == kLabelSst && r.length >= 10) {
            const quint32 at = r.u32(6);
            // A shared-string index past the table gives an empty text cell rather than an error.
            fits = put(r.u16(0), r.u16(2),
                       SheetCell::ofText(at < quint32(m_shared.size()) ? m_shared.at(int(at)) : QString()));
        } else if ((r.type == kLabel || r.type == kRString) && r.length >= 8) {
            const int count = r.u16(6);
            const QString text = m_biff8 ? recordChars(r, 9, count, r.u8(8) & 1, true, m_codepage)
                                         : recordChars(r, 8, count, false, false, m_codepage);
            fits = put(r.u16(0), r.u16(2), SheetCell::ofText(text));
        } else if (r.type == kBoolErr && r.length >= 8) {
            const int value = r.u8(6);
            // Byte 7 set means byte 6 is an error code. Otherwise byte 6 is the boolean value.
            fits = put(r.u16(0), r.u16(2),
                       r.u8(7) ? SheetCell{SheetCell::Type::Error, errorText(value)}
                               : SheetCell::ofBoolean(value != 0));
        } else if (r.type == kFormula && r.length >= 14) {
            const int row = r.u16(0);
            const int column = r.u16(2);
            // Any formula cancels an earlier text result that no STRING record followed.
            pendingRow = -1;
            // 0xFFFF in the last two bytes of the result means it is not a number, and byte 6
            // gives its kind. Any other bytes are the result as a double, formatted through the
            // cell's XF.
            if (r.u16(12) == 0xFFFF) {
                switch (r.u8(6)) {
                case 0: // the text follows in a STRING record
                    pendingRow = row;
                    pendingColumn = column;
                    break;
                case 1:
                    fits = put(row, column, SheetCell::ofBoolean(r.u8(8) != 0));
                    break;
                case 2:
                    fits = put(row, column, {SheetCell::Type::Error, errorText(r.u8(8))});
                    break;
                default:
                    // Other kinds, such as an empty result, put no cell.
                    break;
                }
            } else {
                fits = put(row, column, m_formats.number(r.f64(6), r.u16(4)));
            }
        } else if (r.type == kNumber && r.length >= 14) {
            fits = put(r.u16(0), r.u16(2), m_formats.number(r.f64(6), r.u16(4)));
        } else if (r.type == kRk && r.length >= 10) {
            fits = put(r.u16(0), r.u16(2), m_formats.number(rkValue(r.u32(6)), r.u16(4)));
        } else if (r.type == kMulRk && r.length >= 6) {
            const int row = r.u16(0);
            const int firstColumn = r.u16(2);
            // Each entry is a 2-byte XF followed by a 4-byte RK, starting at offset 4. The last 2
            // bytes hold the last column. For example, length 18 gives (18-6)/6 = 2 cells.
            const int count = (r.length - 6) / 6;
            for (int i = 0; i < count && fits; ++i)
                fits = put(row, firstColumn + i,
                           m_formats.number(rkValue(r.u32(4 + 6 * i + 2)), r.u16(4 + 6 * i)));
        } else if (r.type == kString && pendingRow >= 0) {
            const int count = r.u16(0);
            const QString text = m_biff8 ? recordChars(r, 3, count, r.u8(2) & 1, true, m_codepage)
                                         : recordChars(r, 2, count, false, false, m_codepage);
            fits = put(pendingRow, pendingColumn, SheetCell::ofText(text));
            pendingRow = -1;
        }
        if (!fits)
            return tooLarge();
    }
    // finish() can also refuse the sheet as too large, which discards it the same way as a failed
    // put.
    if (!sheet->finish())
        return tooLarge();
    return true;
}

std::unique_ptr<Workbook> openXlsBytes(const QByteArray &bytes, SpreadsheetError *error)
{
    auto book = std::make_unique<XlsWorkbook>();
    if (!book->open(bytes, error))
        return nullptr;
    return book;
}

std::unique_ptr<Workbook> openXls(const QString &path, SpreadsheetError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = SpreadsheetError::of(Kind::Missing);
        return nullptr;
    }
    // The size is checked before the file is read, so an oversized file is never loaded into
    // memory.
    if (file.size() > kMaxFileBytes) {
        *error = SpreadsheetError::of(Kind::TooLarge);
        return nullptr;
    }
    return openXlsBytes(file.readAll(), error);
}
