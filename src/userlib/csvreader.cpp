/*
 * Turns the bytes of a separated-text file into a single sheet. openCsv reads the whole file
 * within kMaxCsvBytes, decodeCsvText picks its encoding, and the decoded text is kept in a
 * CsvWorkbook. Parsing waits for readSheet, which runs parseCsv afresh on each call and then the
 * sheet's finish. parseCsv takes its separator from separatorOf and walks the text once as a small
 * state machine, putting every field into the sheet as text.
 */
#include "csvreader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

class CsvWorkbook final : public Workbook
{
public:
    CsvWorkbook(QString name, QString text)
        : m_name(std::move(name))
        , m_text(std::move(text))
    {
    }

    QStringList sheetNames() const override { return {m_name}; }
    // Only index 0 exists. A failure of either parseCsv or finish is reported as TooLarge.
    bool readSheet(int index, Sheet *sheet, SpreadsheetError *error) override
    {
        sheet->clear();
        if (index != 0) {
            *error = SpreadsheetError::of(SpreadsheetError::Kind::Damaged, QStringLiteral("no such sheet"));
            return false;
        }
        sheet->name = m_name;
        if (!parseCsv(m_text, sheet) || !sheet->finish()) {
            *error = SpreadsheetError::of(SpreadsheetError::Kind::TooLarge);
            return false;
        }
        return true;
    }

private:
    QString m_name;
    QString m_text;
};

// Counts separators outside quotes on the first line only. For example, a,b;c;d gives one comma
// and two semicolons, so ';' is chosen. A tie between commas and semicolons goes to ','.
QChar separatorOf(const QString &text)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    // A tab is never typed inside a word, a comma often is.
    if (tabs > 0 && tabs >= commas && tabs >= semicolons)
        return u'\t';
    if (semicolons > commas)
        return u';';
    return u',';
}

} // namespace

bool decodeCsvText(const QByteArray &bytes, QString *text)
{
    // The UTF-8 mark is dropped and the rest is decoded without an error check.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *text = QString::fromUtf8(bytes.mid(3));
        return true;
    }
    // This test runs before the zero-byte test, since UTF-16 text is full of zero bytes.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        *text = decoder.decode(bytes.mid(2));
        return !decoder.hasError();
    }
    // Text has no zero bytes; a picture or a program does.
    if (bytes.contains('\0'))
        return false;
    // UTF-8 is kept only when it decodes without error; only then is GBK tried.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *text = asUtf8;
        return true;
    }
    QStringDecoder gbk("GBK");
    // A Qt without a GBK codec gives an invalid decoder, and the text is then refused.
    if (!gbk.isValid())
        return false;
    *text = gbk.decode(bytes);
    return !gbk.hasError();
}

bool parseCsv(const QString &text, Sheet *sheet)
{
    const QChar separator = separatorOf(text);
    int row = 0;
    int column = 0;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    // Every field is put, even an empty one, so a,,b gives three cells; the column then moves
    // right.
    auto endField = [&] {
        const bool fits = sheet->put(row, column, SheetCell::ofText(field));
        field.clear();
        wasQuoted = false;
        ++column;
        return fits;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A field longer than kMaxCellChars ends parsing at once, and the result is whatever put
        // reports for it.
        if (field.size() > Sheet::kMaxCellChars)
            return sheet->put(row, column, SheetCell::ofText(field));
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one quote, while separators and line
                // breaks are kept as text.
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field that has not been quoted yet. With
        // "ab"c the c is kept after the closing quote, and any later quote in that field counts as
        // a plain character.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == separator) {
            if (!endField())
                return false;
        } else if (c == u'\r' || c == u'\n') {
            // \r\n counts as a single line break, so Windows text gets no empty rows between its
            // lines.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            if (!endField())
                return false;
            ++row;
            column = 0;
        } else {
            field += c;
        }
    }
    // A last line without a line break still yields its field, and text that ends in a line break
    // adds no empty row.
    if (!field.isEmpty() || column > 0)
        return endField();
    return true;
}

std::unique_ptr<Workbook> openCsv(const QString &path, SpreadsheetError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::Missing);
        return nullptr;
    }
    // The size is checked before readAll, since the whole text is held in memory.
    if (file.size() > kMaxCsvBytes) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::TooLarge);
        return nullptr;
    }
    QString text;
    if (!decodeCsvText(file.readAll(), &text)) {
        *error = SpreadsheetError::of(SpreadsheetError::Kind::NotSpreadsheet, QStringLiteral("not text"));
        return nullptr;
    }
    // The sheet is named after the file without its last suffix: list.v2.csv gives list.v2.
    return std::make_unique<CsvWorkbook>(QFileInfo(path).completeBaseName(), text);
}
