/*
 * Tests the spreadsheet readers against fixture files and hand-built byte streams. Most tests go
 * through openWorkbook, which picks a reader; readSheet then fills one Sheet per index, and the
 * tests compare the Sheet's texts and types, the SpreadsheetError kind and its Chinese message.
 * Other tests drive one part directly: CellFormat's number formatting, BiffBook on record streams
 * built in memory, Sheet's limits, parseCellReference and ZipArchive's size cap. Broken and CSV
 * inputs are written into a QTemporaryDir per test, so nothing outlives its case.
 */
#include "userlib/cellformat.h"
#include "userlib/csvreader.h"
#include "userlib/spreadsheet.h"
#include "userlib/xlsreader.h"
#include "userlib/xlsxreader.h"
#include "userlib/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zip.h>

// Defined at global scope, beside QString, so gtest's lookup finds it and failure messages print
// QString values as quoted UTF-8.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString fixture(const QString &name)
{
    // ZV_USERLIB_DATA must be a string literal, since it is joined to "/" at compile time.
    return QStringLiteral(ZV_USERLIB_DATA "/") + name;
}

// Every cell of the used area, row by row, as the learner would see it.
QList<QStringList> texts(const Sheet &sheet)
{
    QList<QStringList> rows;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        QStringList row;
        // r and c count from the used area's first cell, so r = 0 is firstRow(). Note that text
        // takes (column, row).
        for (int c = 0; c < sheet.columnCount(); ++c)
            row << sheet.text(c, r);
        rows << row;
    }
    return rows;
}

struct Read
{
    QStringList sheets;
    QList<Sheet> contents;
    SpreadsheetError error;
};

// Opens a file and reads every sheet, stopping at the first error.
Read readAll(const QString &path)
{
    Read read;
    std::unique_ptr<Workbook> book = openWorkbook(path, &read.error);
    if (!book)
        return read;
    read.sheets = book->sheetNames();
    for (int i = 0; i < read.sheets.size(); ++i) {
        Sheet sheet;
        // The failing sheet is not appended, so contents holds only the sheets read before it.
        if (!book->readSheet(i, &sheet, &read.error))
            return read;
        read.contents << sheet;
    }
    return read;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // An ASSERT here returns from this helper only; the test goes on with whatever was written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A fixture that cannot be opened reads as empty bytes rather than failing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class EveryFormat : public ::testing::TestWithParam<const char *>
{
protected:
    // Builds the fixture path from a base name and this case's extension, for example words31.ods.
    QString file(const char *base) const { return fixture(QString::fromLatin1(base) + u'.' + GetParam()); }
};

// Each TEST_P below runs once per format, on files that hold the same content in all three.
INSTANTIATE_TEST_SUITE_P(Spreadsheets, EveryFormat, ::testing::Values("xls", "xlsx", "ods"));

TEST_P(EveryFormat, WordListReadsRowByRowWithTheTitleFirst)
{
    // words31 holds a title row and 31 words, hence 32 rows. rows.at(7) is the seventh word.
    const Read read = readAll(file("words31"));
    ASSERT_TRUE(read.error.ok()) << read.error.detail.toStdString();
    ASSERT_EQ(read.contents.size(), 1);
    const Sheet &sheet = read.contents.first();
    EXPECT_EQ(read.sheets, QStringList{QStringLiteral("words31")});
    EXPECT_EQ(sheet.columnCount(), 3);
    EXPECT_EQ(sheet.rowCount(), 32);
    const QList<QStringList> rows = texts(sheet);
    EXPECT_EQ(rows.at(0),
              (QStringList{QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意")}));
    EXPECT_EQ(rows.at(7),
              (QStringList{QStringLiteral("perché"), QStringLiteral("adv."), QStringLiteral("为什么")}));
    EXPECT_EQ(rows.at(31),
              (QStringList{QStringLiteral("grazie"), QStringLiteral("int."), QStringLiteral("谢谢")}));
}

// Booleans, dates, numbers and percentages as LibreOffice shows them, empty cells, and a
// used area that starts at B2.
TEST_P(EveryFormat, CellsReadAsAPersonSeesThem)
{
    const Read read = readAll(file("cells"));
    ASSERT_TRUE(read.error.ok()) << read.error.detail.toStdString();
    const Sheet &sheet = read.contents.first();
    // B2 is column 1, row 1, counted from zero.
    EXPECT_EQ(sheet.firstColumn(), 1);
    EXPECT_EQ(sheet.firstRow(), 1);
    const QList<QStringList> expected{
        {"单词", "词意", "布尔", "日期", "数字", "百分比"},
        {"casa", "房子", "True", "2024-03-15", "3.5", "50.00%"},
        {"perché", "为什么", "False", "2023-12-01", "42", "12.50%"},
        {"città", "", "True", "1999-12-31", "-0.25", ""},
        {"caffè, latte", "加奶咖啡", "False", "2000-02-29", "1234567", ""},
    };
    EXPECT_EQ(texts(sheet), expected);

    using T = SheetCell::Type;
    // cell() takes (column, row) from the used area. (2, 1) is the True under 布尔, (1, 3) is
    // città's empty 词意, and (5, 4) is the last row's empty 百分比.
    EXPECT_EQ(sheet.cell(2, 1).type, T::Boolean);
    EXPECT_EQ(sheet.cell(3, 1).type, T::Date);
    EXPECT_EQ(sheet.cell(4, 3).type, T::Number);
    EXPECT_EQ(sheet.cell(1, 3).type, T::Empty);
    EXPECT_EQ(sheet.cell(5, 4).type, T::Empty);
}

// Several sheets, one of them empty, one whose data starts at B4 and holds the results of
// formulas (FreeXL reads no formula: the .xls reader finds them itself).
TEST_P(EveryFormat, SeveralSheetsEmptyOnesAndFormulaResults)
{
    const Read read = readAll(file("sheets"));
    ASSERT_TRUE(read.error.ok()) << read.error.detail.toStdString();
    EXPECT_EQ(read.sheets,
              (QStringList{QStringLiteral("第一课"), QStringLiteral("空表"), QStringLiteral("第二课")}));
    ASSERT_EQ(read.contents.size(), 3);

    EXPECT_EQ(texts(read.contents.at(0)),
              (QList<QStringList>{{"单词", "词意"}, {"gatto", "猫"}, {"cane", "狗"}}));

    // The empty sheet still counts in the sheet list; it reads with no rows and no columns.
    EXPECT_EQ(read.contents.at(1).columnCount(), 0);
    EXPECT_EQ(read.contents.at(1).rowCount(), 0);

    const Sheet &third = read.contents.at(2);
    EXPECT_EQ(third.firstColumn(), 1);
    // B4 gives firstColumn 1 and firstRow 3.
    EXPECT_EQ(third.firstRow(), 3);
    EXPECT_EQ(texts(third), (QList<QStringList>{{"单词", "词意", "公式"},
                                                {"sei", "六", "6"},
                                                {"vero", "真的", "True"},
                                                {"errore", "错误", "#DIV/0!"}}));
    // (2, 3) is the #DIV/0! result; it is kept as an Error cell, not as text.
    EXPECT_EQ(third.cell(2, 3).type, SheetCell::Type::Error);
}

TEST(Spreadsheet, EmptyWorkbookHasOneSheetWithoutCells)
{
    for (const char *name : {"empty.xls", "empty.xlsx"}) {
        const Read read = readAll(fixture(QString::fromLatin1(name)));
        // An empty workbook must still list one sheet, not zero.
        ASSERT_TRUE(read.error.ok()) << name;
        ASSERT_EQ(read.contents.size(), 1) << name;
        EXPECT_EQ(read.contents.first().columnCount(), 0) << name;
        EXPECT_EQ(read.contents.first().rowCount(), 0) << name;
    }
}

// Zip archives made here, for the cases LibreOffice does not write.
QString makeZip(const QString &path, const QList<std::pair<const char *, QByteArray>> &entries)
{
    int error = 0;
    // ZIP_TRUNCATE empties any existing file of that name. A failed open returns an empty path,
    // which BrokenFiles asserts against.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return {};
    for (const auto &[name, data] : entries) {
        // With freep 0, libzip does not take ownership of the QByteArray's memory.
        // ZIP_FL_OVERWRITE replaces an earlier entry of the same name.
        zip_source_t *source = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        zip_file_add(z, name, source, ZIP_FL_OVERWRITE);
    }
    zip_close(z); // copies the buffers, which live until here
    return path;
}

struct BrokenCase
{
    const char *what;
    std::function<QString(const QString &folder)> make;
    SpreadsheetError::Kind kind;
    const char *phrase; // what the learner's message says
};

class BrokenFiles : public ::testing::TestWithParam<BrokenCase>
{};

TEST_P(BrokenFiles, AreRefusedWithAChineseMessageNamingTheFile)
{
    QTemporaryDir dir;
    // make builds the case's file inside the temporary folder and returns its path; the missing
    // case only names a path.
    const QString path = GetParam().make(dir.path());
    ASSERT_FALSE(path.isEmpty());
    const Read read = readAll(path);
    EXPECT_EQ(read.error.kind, GetParam().kind) << read.error.detail.toStdString();
    EXPECT_TRUE(read.contents.isEmpty());
    const QString message = read.error.message(path);
    EXPECT_TRUE(message.contains(QFileInfo(path).fileName())) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().phrase))) << message.toStdString();
}

using K = SpreadsheetError::Kind;

QString copyCut(const QString &folder, const char *from, const char *to, double keep)
{
    const QByteArray bytes = readFile(fixture(QString::fromLatin1(from)));
    const QString path = folder + u'/' + QString::fromLatin1(to);
    // keep is the fraction of bytes kept: 0.5 halves the file, and 1 copies it whole under a new
    // name.
    writeFile(path, bytes.left(qsizetype(bytes.size() * keep)));
    return path;
}

QString withText(const QString &folder, const char *name, const QByteArray &text)
{
    const QString path = folder + u'/' + QString::fromLatin1(name);
    writeFile(path, text);
    return path;
}

// The middle of a compressed sheet flipped: the archive opens, its sheet does not.
QString corrupted(const QString &folder)
{
    QByteArray bytes = readFile(fixture(QStringLiteral("words31.xlsx")));
    // The first occurrence of the entry name is in its local header, and the compressed data comes
    // shortly after. The 100 bytes from 60 to 159 past it are XORed with 0x5A. The directory at
    // the end of the file is untouched, so the archive still opens.
    const qsizetype sheet = bytes.indexOf("xl/worksheets/sheet1.xml");
    for (qsizetype i = sheet + 60; i < sheet + 160 && i < bytes.size(); ++i)
        bytes[i] = char(bytes.at(i) ^ 0x5A);
    const QString path = folder + QStringLiteral("/corrupted.xlsx");
    writeFile(path, bytes);
    return path;
}

// Detection goes by content, not extension. The encrypted .xls bytes named .xlsx still report
// Encrypted, while text and a picture's bytes under spreadsheet names report NotSpreadsheet.
INSTANTIATE_TEST_SUITE_P(
    Spreadsheet, BrokenFiles,
    ::testing::Values(
        BrokenCase{"missing", [](const QString &d) { return d + QStringLiteral("/nothing.xlsx"); },
                   K::Missing, "找不到文件"},
        BrokenCase{"txt renamed to xlsx",
                   [](const QString &d) { return withText(d, "renamed.xlsx", "casa,房子\nlibro,书\n"); },
                   K::NotSpreadsheet, "不是电子表格文件"},
        BrokenCase{"txt renamed to xls",
                   [](const QString &d) { return withText(d, "renamed.xls", "casa\t房子\n"); },
                   K::NotSpreadsheet, "不是电子表格文件"},
        BrokenCase{"empty file named xlsx", [](const QString &d) { return withText(d, "zero.xlsx", {}); },
                   K::NotSpreadsheet, "不是电子表格文件"},
        BrokenCase{"picture named csv",
                   [](const QString &d) {
                       // The explicit length of 16 keeps the bytes after the first NUL, which a
                       // plain C string would drop.
                       return withText(d, "picture.csv", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
                   },
                   K::NotSpreadsheet, "不是电子表格文件"},
        BrokenCase{"zip without a workbook",
                   [](const QString &d) {
                       return makeZip(d + QStringLiteral("/document.xlsx"),
                                      {{"word/document.xml", QByteArray("<w:document/>")}});
                   },
                   K::NotSpreadsheet, "不是电子表格文件"},
        BrokenCase{"truncated xlsx",
                   [](const QString &d) { return copyCut(d, "words31.xlsx", "cut.xlsx", 0.5); }, K::Damaged,
                   "已经损坏或不完整"},
        BrokenCase{"truncated xls",
                   [](const QString &d) { return copyCut(d, "words31.xls", "cut.xls", 0.5); }, K::Damaged,
                   "已经损坏或不完整"},
        BrokenCase{"truncated ods",
                   [](const QString &d) { return copyCut(d, "words31.ods", "cut.ods", 0.7); }, K::Damaged,
                   "已经损坏或不完整"},
        BrokenCase{"corrupted sheet data", corrupted, K::Damaged, "已经损坏或不完整"},
        BrokenCase{"xlsx without its sheet",
                   [](const QString &d) {
                       // A workbook.xml that names a sheet but has no sheet part is Damaged, not
                       // NotSpreadsheet, unlike the zip above that has no workbook at all.
                       return makeZip(
                           d + QStringLiteral("/halved.xlsx"),
                           {{"xl/workbook.xml",
                             QByteArray("<workbook><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets>")}});
                   },
                   K::Damaged, "已经损坏或不完整"},
        BrokenCase{"encrypted xls",
                   [](const QString &d) { return copyCut(d, "encrypted.xls", "encrypted.xls", 1); },
                   K::Encrypted, "密码"},
        BrokenCase{"encrypted ods",
                   [](const QString &d) { return copyCut(d, "encrypted.ods", "encrypted.ods", 1); },
                   K::Encrypted, "密码"},
        BrokenCase{"encrypted xls named xlsx",
                   [](const QString &d) { return copyCut(d, "encrypted.xls", "encrypted.xlsx", 1); },
                   K::Encrypted, "密码"}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) {
        // Spaces and other marks in the descriptions become '_' to meet gtest's naming rules.
        std::string name = info.param.what;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

struct CsvCase
{
    const char *what;
    QByteArray bytes;
    QList<QStringList> rows;
};

class CsvFiles : public ::testing::TestWithParam<CsvCase>
{};

TEST_P(CsvFiles, ReadAsText)
{
    QTemporaryDir dir;
    // The Chinese file name, without .csv, becomes the single sheet's name.
    const QString path = dir.path() + QStringLiteral("/单词表.csv");
    writeFile(path, GetParam().bytes);
    const Read read = readAll(path);
    ASSERT_TRUE(read.error.ok()) << read.error.detail.toStdString();
    EXPECT_EQ(read.sheets, QStringList{QStringLiteral("单词表")});
    EXPECT_EQ(texts(read.contents.first()), GetParam().rows);
}

QByteArray gbk(const QString &text)
{
    // Gives the bytes that a GBK-encoded file would hold.
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QByteArray utf16le(const QString &text)
{
    // Starts with the FF FE byte order mark, then appends the string's UTF-16 code units as they
    // lie in memory.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

// The delimiter is found per file: comma, semicolon or tab. So a comma inside a tab-separated
// field stays text. Doubled quotes become one quote, and a quoted newline stays in its cell. Rows
// are padded to the widest row, so the blank line becomes three empty cells.
INSTANTIATE_TEST_SUITE_P(
    Spreadsheet, CsvFiles,
    ::testing::Values(
        CsvCase{"utf8", "casa,房子\nlibro,书\n", {{"casa", "房子"}, {"libro", "书"}}},
        CsvCase{"utf8 with mark",
                "\xEF\xBB\xBF"
                "città,城市\r\n",
                {{"città", "城市"}}},
        CsvCase{
            "gbk", gbk(QStringLiteral("单词,词意\r\ncasa,房子\r\n")), {{"单词", "词意"}, {"casa", "房子"}}},
        CsvCase{"utf16", utf16le(QStringLiteral("perché;为什么\n")), {{"perché", "为什么"}}},
        CsvCase{"semicolons", "a;b;c\n1;2;3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        CsvCase{"tabs", "parola\tsignificato, anche\n", {{"parola", "significato, anche"}}},
        CsvCase{"quotes",
                "\"caffè, latte\",\"他说\"\"好\"\"\"\n\"due\nrighe\",x\n",
                {{"caffè, latte", "他说\"好\""}, {"due\nrighe", "x"}}},
        CsvCase{"ragged rows and blanks", "a,,c\n\n,e\n", {{"a", "", "c"}, {"", "", ""}, {"", "e", ""}}},
        CsvCase{"no last newline", "x,y", {{"x", "y"}}}),
    [](const ::testing::TestParamInfo<CsvCase> &info) {
        std::string name = info.param.what;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Spreadsheet, CsvIsReadOnlyByItsName)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/notes.txt");
    writeFile(path, "casa,房子\n");
    SpreadsheetError error;
    EXPECT_FALSE(openWorkbook(path, &error));
    EXPECT_EQ(error.kind, K::NotSpreadsheet);
}

struct FormatCase
{
    double value;
    const char *code;
    const char *shown;
    SheetCell::Type type;
};

class NumberFormats : public ::testing::TestWithParam<FormatCase>
{};

TEST_P(NumberFormats, ShowTheNumberAsTheSpreadsheetDoes)
{
    // CellFormat::number applies the code to the raw value and returns both the shown text and
    // whether the cell counts as a date.
    const SheetCell cell = CellFormat::number(GetParam().value, QString::fromUtf8(GetParam().code));
    EXPECT_EQ(cell.text.toStdString(), GetParam().shown) << GetParam().code;
    EXPECT_EQ(cell.type, GetParam().type) << GetParam().code;
}

using T = SheetCell::Type;
INSTANTIATE_TEST_SUITE_P(
    Spreadsheet, NumberFormats,
    ::testing::Values(
        FormatCase{0.1 + 0.2, "General", "0.3", T::Number}, FormatCase{1234567, "", "1234567", T::Number},
        FormatCase{-0.25, "General", "-0.25", T::Number}, FormatCase{1e20, "General", "1e+20", T::Number},
        FormatCase{3.5, "0.00", "3.50", T::Number}, FormatCase{2.675, "0", "3", T::Number},
        FormatCase{1234567.891, "#,##0.00", "1,234,567.89", T::Number},
        FormatCase{0.5, "0%", "50%", T::Number}, FormatCase{0.125, "0.00%", "12.50%", T::Number},
        FormatCase{-1234, "#,##0;(#,##0)", "(1,234)", T::Number}, FormatCase{-3, "0.0", "-3.0", T::Number},
        FormatCase{0, "\"TRUE\";\"TRUE\";\"FALSE\"", "FALSE", T::Number},
        FormatCase{12.5, "[$¥-804]#,##0.00", "¥12.50", T::Number},
        FormatCase{4, "0\" 个\"", "4 个", T::Number}, FormatCase{1.5, "#.##", "1.5", T::Number},
        FormatCase{45366, "yyyy\\-mm\\-dd", "2024-03-15", T::Date},
        FormatCase{45366, "yyyy/m/d", "2024/3/15", T::Date},
        FormatCase{45366, "yyyy\"年\"m\"月\"d\"日\"", "2024年3月15日", T::Date},
        FormatCase{45366, "d-mmm-yy", "15-Mar-24", T::Date},
        FormatCase{45366, "dddd, mmmm d", "Friday, March 15", T::Date},
        FormatCase{45366.75, "yyyy-mm-dd hh:mm", "2024-03-15 18:00", T::Date},
        FormatCase{0.75, "h:mm:ss AM/PM", "6:00:00 PM", T::Date},
        FormatCase{0.5, "\"上午/下午\"h\"时\"mm\"分\"", "下午12时00分", T::Date},
        FormatCase{1.5, "[h]:mm", "36:00", T::Date}, FormatCase{0.0006944444, "mm:ss", "01:00", T::Date},
        FormatCase{1, "yyyy-mm-dd", "1900-01-01", T::Date},
        FormatCase{61, "yyyy-mm-dd", "1900-03-01", T::Date}));

TEST(Spreadsheet, BuiltinFormatsFollowAChineseExcel)
{
    // builtinCode maps a numeric format id to its code. 14 and 31 give the Chinese Excel date
    // forms, and 10 gives the two-decimal percentage.
    EXPECT_EQ(CellFormat::number(45366, CellFormat::builtinCode(14)).text, QStringLiteral("2024/3/15"));
    EXPECT_EQ(CellFormat::number(45366, CellFormat::builtinCode(31)).text, QStringLiteral("2024年3月15日"));
    EXPECT_EQ(CellFormat::number(0.125, CellFormat::builtinCode(10)).text, QStringLiteral("12.50%"));
    // The third argument selects the 1904 date system, in which serial 0 is 1904-01-01.
    EXPECT_EQ(CellFormat::number(0, QStringLiteral("yyyy-mm-dd"), true).text, QStringLiteral("1904-01-01"));
}

// A workbook stream as Excel writes it, record by record.
class BiffStream
{
public:
    // Appends a record: a four-byte header holding the type and the data length, both 16-bit
    // little-endian, then the data. It returns itself, so calls chain.
    BiffStream &record(quint16 type, const QByteArray &data)
    {
        QByteArray head(4, '\0');
        qToLittleEndian<quint16>(type, head.data());
        qToLittleEndian<quint16>(quint16(data.size()), head.data() + 2);
        bytes += head + data;
        return *this;
    }
    static QByteArray u16(quint16 v)
    {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    static QByteArray u32(quint32 v)
    {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    static QByteArray f64(double v)
    {
        QByteArray b(8, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    // The common start of a cell record: row, column and style index, 16 bits each. Row comes
    // first here, unlike in Sheet::cell.
    static QByteArray cell(int row, int column, int style)
    {
        return u16(quint16(row)) + u16(quint16(column)) + u16(quint16(style));
    }
    QByteArray bytes;
};

TEST(Spreadsheet, BiffCellsReadAsTheWorkbookShowsThem)
{
    using B = BiffStream;
    // Both the globals and the sheet stream open with this same record.
    const QByteArray bof = B::u16(0x0600) + B::u16(0x0005) + QByteArray(12, '\0');
    // Globals: a custom date format, two styles (General, the date), the sheet.
    BiffStream globals;
    const QString code = QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    // Format record: id 170, the character count, a flags byte of 1 for 16-bit characters, then
    // the code as UTF-16.
    QByteArray format = B::u16(170) + B::u16(quint16(code.size())) + QByteArray(1, '\x01');
    format.append(reinterpret_cast<const char *>(code.utf16()), code.size() * 2);
    const QString name = QStringLiteral("表一");
    // Sheet entry: a 32-bit position patched below, two zero bytes, the name's length, flag 1,
    // then the name as UTF-16.
    QByteArray bound = B::u32(0) + QByteArray(1, '\0') + QByteArray(1, '\0') +
                       QByteArray(1, char(name.size())) + QByteArray(1, '\x01');
    bound.append(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    globals.record(0x0809, bof).record(0x041E, format);
    // Style records, at indexes 0, 1 and 2 in order. Their second field names the format: 0, then
    // the custom 170, then the built-in 10, the 0.00% percentage.
    globals.record(0x00E0, B::u16(0) + B::u16(0) + QByteArray(16, '\0'));
    globals.record(0x00E0, B::u16(0) + B::u16(170) + QByteArray(16, '\0'));
    globals.record(0x00E0, B::u16(0) + B::u16(10) + QByteArray(16, '\0'));
    const qsizetype boundAt = globals.bytes.size();
    globals.record(0x0085, bound).record(0x000A, {});
    // Writes the globals' size into the first four data bytes of the sheet entry. With the sheet
    // appended right after the globals, that is where the sheet's records begin.
    qToLittleEndian<quint32>(quint32(globals.bytes.size()), globals.bytes.data() + boundAt + 4);

    BiffStream sheet;
    sheet.record(0x0809, bof);
    sheet.record(0x0205, B::cell(0, 0, 0) + QByteArray("\x01\x00", 2)); // TRUE
    sheet.record(0x0205, B::cell(0, 1, 0) + QByteArray("\x2A\x01", 2)); // #N/A
    // Style 1 leads through format 170 to the custom code, so 45366 shows as 2024年3月15日. The RK
    // cell below uses style 2, hence 50.00%.
    sheet.record(0x0203, B::cell(1, 0, 1) + B::f64(45366));             // a date
    sheet.record(0x027E, B::cell(1, 1, 2) + B::u32((50u << 2) | 3));    // RK 50 / 100 as 0.00%
    // Formula records. The result at (2, 0) is text taken from the string record that follows it;
    // the one at (2, 1) reads as False; (2, 2) holds the double 2.5 itself.
    QByteArray stringResult =
        B::cell(2, 0, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0');
    sheet.record(0x0006, stringResult);
    const QString text = QStringLiteral("città");
    QByteArray string = B::u16(quint16(text.size())) + QByteArray(1, '\x01');
    string.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    sheet.record(0x0207, string);
    sheet.record(0x0006,
                 B::cell(2, 1, 0) + QByteArray("\x01\x00\x00\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0'));
    sheet.record(0x0006, B::cell(2, 2, 0) + B::f64(2.5) + QByteArray(6, '\0'));
    sheet.record(0x000A, {});

    BiffBook book;
    SpreadsheetError error;
    ASSERT_TRUE(book.load(globals.bytes + sheet.bytes, &error));
    EXPECT_FALSE(book.isEncrypted());
    ASSERT_EQ(book.sheetNames(), QStringList{name});
    Sheet read;
    ASSERT_TRUE(book.readSheet(0, &read, &error));
    // Keys are (row, column) within the used area, which starts at A1 here.
    QMap<std::pair<int, int>, QString> found;
    for (int r = 0; r < read.rowCount(); ++r)
        for (int c = 0; c < read.columnCount(); ++c)
            if (!read.cell(c, r).isEmpty())
                found.insert({r, c}, read.text(c, r));
    const QMap<std::pair<int, int>, QString> expected{{{0, 0}, QStringLiteral("True")},
                                                      {{0, 1}, QStringLiteral("#N/A")},
                                                      {{1, 0}, QStringLiteral("2024年3月15日")},
                                                      {{1, 1}, QStringLiteral("50.00%")},
                                                      {{2, 0}, QStringLiteral("città")},
                                                      {{2, 1}, QStringLiteral("False")},
                                                      {{2, 2}, QStringLiteral("2.5")}};
    EXPECT_EQ(found, expected);

    BiffStream locked;
    // A stream holding only a start record, one six-byte record and an end still loads, but
    // reports itself encrypted. Comma-separated text does not load at all.
    locked.record(0x0809, bof).record(0x002F, QByteArray(6, '\0')).record(0x000A, {});
    ASSERT_TRUE(book.load(locked.bytes, &error));
    EXPECT_TRUE(book.isEncrypted());
    EXPECT_FALSE(book.load(QByteArray("casa,房子\n"), &error));
}

TEST(Spreadsheet, CellReferences)
{
    // AB is 1 × 26 + 2 = 28 with letters counted from one, so column 27. $ signs and lower-case
    // letters are accepted. XFD1048576 is the largest place, so XFE1 and A1048577 lie one past it,
    // and row 0 does not exist.
    struct
    {
        const char *reference;
        bool ok;
        int column;
        int row;
    } cases[] = {{"A1", true, 0, 0},
                 {"C3", true, 2, 2},
                 {"AB12", true, 27, 11},
                 {"$D$4", true, 3, 3},
                 {"xfd1048576", true, 16383, 1048575},
                 {"A0", false, 0, 0},
                 {"12", false, 0, 0},
                 {"A1B", false, 0, 0},
                 {"XFE1", false, 0, 0},
                 {"A1048577", false, 0, 0}};
    for (const auto &c : cases) {
        int column = -1, row = -1;
        EXPECT_EQ(parseCellReference(c.reference, &column, &row), c.ok) << c.reference;
        if (c.ok) {
            EXPECT_EQ(column, c.column) << c.reference;
            EXPECT_EQ(row, c.row) << c.reference;
        }
    }
}

} // namespace

namespace {

QByteArray wide(const QString &text)
{
    // The string's UTF-16 code units as bytes, with no length or flags.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Every non-empty cell of a sheet by its place, (row, column) from the sheet's first cell.
QMap<std::pair<int, int>, QString> cellsOf(const Sheet &sheet)
{
    QMap<std::pair<int, int>, QString> found;
    for (int r = 0; r < sheet.rowCount(); ++r)
        for (int c = 0; c < sheet.columnCount(); ++c)
            if (!sheet.cell(c, r).isEmpty())
                found.insert({sheet.firstRow() + r, sheet.firstColumn() + c}, sheet.text(c, r));
    return found;
}

} // namespace

// Text cells: from the shared string table (a string that runs on into a CONTINUE record
// starts its rest with a new flags byte, rich text carries formatting runs behind its
// characters) and from LABEL records, in Excel 97 and in Excel 95 with a Chinese code page.
TEST(Spreadsheet, BiffTextFromTheSharedStringsAndFromTheCells)
{
    using B = BiffStream;
    // The start record with a chosen version: 0x0600 for the Excel 97 case, 0x0500 for the Excel
    // 95 case.
    const auto bof = [](quint16 version) -> QByteArray {
        return B::u16(version) + B::u16(0x0005) + QByteArray(12, '\0');
    };
    // Appends a sheet entry with its position left at zero and returns the entry's offset, so it
    // can be patched once the globals are complete.
    const auto boundSheet = [](BiffStream &globals, const QByteArray &name) {
        const qsizetype at = globals.bytes.size();
        globals.record(0x0085, B::u32(0) + QByteArray(2, '\0') + name);
        return at;
    };
    {
        BiffStream globals;
        globals.record(0x0809, bof(0x0600));
        // Two counts of 3, for the three strings.
        QByteArray sst = B::u32(3) + B::u32(3);
        sst += B::u16(4) + QByteArray(1, '\0') + "casa";
        // città has five characters, but this record holds only the first three, as 16-bit
        // characters after flag 1.
        sst += B::u16(5) + QByteArray(1, '\x01') + wide(QStringLiteral("cit"));
        // The rest opens with a new flags byte of 0, so tà follows as 8-bit characters. Then comes
        // libro with flag 8 and one formatting run, whose four bytes follow the characters and
        // must be skipped.
        QByteArray rest = QByteArray(1, '\0') + "t\xe0";
        rest += B::u16(5) + QByteArray(1, '\x08') + B::u16(1) + "libro" + B::u32(0x00010002);
        globals.record(0x00FC, sst).record(0x003C, rest);
        const qsizetype at =
            boundSheet(globals, QByteArray(1, '\x02') + QByteArray(1, '\x01') + wide(QStringLiteral("词表")));
        globals.record(0x000A, {});
        qToLittleEndian<quint32>(quint32(globals.bytes.size()), globals.bytes.data() + at + 4);
        BiffStream sheet;
        sheet.record(0x0809, bof(0x0600));
        for (int i = 0; i < 3; ++i)
            sheet.record(0x00FD, B::cell(0, i, 0) + B::u32(quint32(i)));
        // A label cell at A2 that carries its own 16-bit text.
        sheet.record(0x0204,
                     B::cell(1, 0, 0) + B::u16(6) + QByteArray(1, '\x01') + wide(QStringLiteral("perché")));
        sheet.record(0x000A, {});

        BiffBook book;
        SpreadsheetError error;
        ASSERT_TRUE(book.load(globals.bytes + sheet.bytes, &error));
        EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("词表")});
        Sheet read;
        ASSERT_TRUE(book.readSheet(0, &read, &error));
        const QMap<std::pair<int, int>, QString> expected{{{0, 0}, QStringLiteral("casa")},
                                                          {{0, 1}, QStringLiteral("città")},
                                                          {{0, 2}, QStringLiteral("libro")},
                                                          {{1, 0}, QStringLiteral("perché")}};
        EXPECT_EQ(cellsOf(read), expected);
    }
    {
        QStringEncoder gbk("GBK");
        BiffStream globals;
        // This Excel 95 stream declares code page 936. The sheet name and the label below are GBK
        // bytes: the name has a one-byte length, the label a 16-bit length, and neither has a
        // flags byte.
        globals.record(0x0809, bof(0x0500)).record(0x0042, B::u16(936));
        const QByteArray name = gbk.encode(QStringLiteral("词表"));
        const qsizetype at = boundSheet(globals, QByteArray(1, char(name.size())) + name);
        globals.record(0x000A, {});
        // The same position patch as in the first case.
        qToLittleEndian<quint32>(quint32(globals.bytes.size()), globals.bytes.data() + at + 4);
        const QByteArray house = gbk.encode(QStringLiteral("房子"));
        BiffStream sheet;
        sheet.record(0x0809, bof(0x0500));
        sheet.record(0x0204, B::cell(0, 0, 0) + B::u16(quint16(house.size())) + house);
        sheet.record(0x000A, {});

        BiffBook book;
        SpreadsheetError error;
        ASSERT_TRUE(book.load(globals.bytes + sheet.bytes, &error));
        EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("词表")});
        Sheet read;
        ASSERT_TRUE(book.readSheet(0, &read, &error));
        EXPECT_EQ(read.text(0, 0), QStringLiteral("房子"));
    }
}

// A sheet keeps only its non-empty cells and refuses, as each cell comes, whatever goes
// beyond its limits: the used area, its width, the number of cells, the text of one cell
// and of all cells together.
TEST(Spreadsheet, SheetsStopAtTheirLimits)
{
    // By the cases: 100 places in the used area, 10 columns, 5 cells and 30 characters in all.
    const SheetLimits small{100, 10, 5, 30};
    struct Put
    {
        int row;
        int column;
        int chars;
    };
    const struct
    {
        const char *what;
        QList<Put> puts;
        bool fits;
    } cases[] = {
        {"within every limit", {{0, 0, 3}, {9, 9, 3}, {5, 5, 3}}, true},
        {"area of 10 by 11", {{0, 0, 1}, {10, 9, 1}}, false},
        {"eleven columns", {{0, 0, 1}, {0, 10, 1}}, false},
        {"six cells", {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {0, 5, 1}}, false},
        {"31 characters in all", {{0, 0, 10}, {0, 1, 10}, {0, 2, 11}}, false},
        {"one place written twice counts once in the area", {{3, 3, 1}, {3, 3, 2}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Sheet sheet;
        sheet.setLimits(small);
        bool fits = true;
        for (const Put &p : c.puts)
            fits = sheet.put(p.row, p.column, SheetCell::ofText(QString(p.chars, u'x'))) && fits;
        EXPECT_EQ(fits, c.fits);
        EXPECT_EQ(sheet.isTooLarge(), !c.fits);
        EXPECT_EQ(sheet.finish(), c.fits);
        // Cleared for the next sheet, with the limits kept.
        sheet.clear();
        EXPECT_EQ(sheet.limits().columns, 10);
        EXPECT_TRUE(sheet.put(0, 0, SheetCell::ofText(QStringLiteral("a"))));
    }

    // One cell's text beyond what Excel holds.
    Sheet sheet;
    // Exactly kMaxCellChars fits; one character more is refused.
    EXPECT_TRUE(sheet.put(0, 0, SheetCell::ofText(QString(Sheet::kMaxCellChars, u'a'))));
    EXPECT_FALSE(sheet.put(1, 0, SheetCell::ofText(QString(Sheet::kMaxCellChars + 1, u'a'))));

    // Far-apart cells cost what they hold: A1 and XFD1220 give a 16384-column area of two cells.
    Sheet far;
    ASSERT_TRUE(far.put(0, 0, SheetCell::ofText(QStringLiteral("casa"))));
    // The default limits accept a used area of 16384 × 1220 because only two cells are stored. A
    // place never written reads as an empty string.
    ASSERT_TRUE(far.put(1219, 16383, SheetCell::ofText(QStringLiteral("house"))));
    ASSERT_TRUE(far.finish());
    EXPECT_EQ(far.columnCount(), 16384);
    EXPECT_EQ(far.rowCount(), 1220);
    EXPECT_EQ(far.text(16383, 1219), QStringLiteral("house"));
    EXPECT_EQ(far.text(16382, 1219), QString());
    const QMap<std::pair<int, int>, QString> expected{{{0, 0}, QStringLiteral("casa")},
                                                      {{1219, 16383}, QStringLiteral("house")}};
    EXPECT_EQ(cellsOf(far), expected);
}

// Excel holds a format code to 255 characters and shows at most 30 decimals: a longer code
// shows the number as General, more decimals are cut to 30.
TEST(Spreadsheet, FormatCodesBeyondExcelsLimits)
{
    // 0. followed by 100,000 zeros exceeds 255 characters, and so does a quoted run of 254 x's
    // (256 characters with its quotes); both fall back to General and show 2.5. 0. followed by 200
    // zeros is 202 characters, within the limit, so it shows 30 decimals: 2.5 and 29 zeros.
    const struct
    {
        const char *what;
        QString code;
        QString shown;
    } cases[] = {
        {"100,000 decimals", QStringLiteral("0.") + QString(100000, u'0'), QStringLiteral("2.5")},
        {"100,000 zeros", QString(100000, u'0'), QStringLiteral("2.5")},
        {"a 256-character literal", u'"' + QString(254, u'x') + u'"', QStringLiteral("2.5")},
        {"200 decimals", QStringLiteral("0.") + QString(200, u'0'),
         QStringLiteral("2.5") + QString(29, u'0')},
        {"scientific with 200 decimals", QStringLiteral("0.") + QString(200, u'0') + QStringLiteral("E+00"),
         QStringLiteral("2.5") + QString(29, u'0') + QStringLiteral("E+00")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CellFormat::number(2.5, c.code).text, c.shown);
    }
    // A date code beyond the limit is no date code either.
    EXPECT_FALSE(CellFormat::isDateCode(QString(300, u'0') + QStringLiteral("yyyy")));
}

// An entry comes out of the archive no further than its limit, whatever its header says.
TEST(Spreadsheet, ZipEntriesAreReadNoFurtherThanTheirLimit)
{
    QTemporaryDir dir;
    const QString path =
        makeZip(dir.path() + QStringLiteral("/big.zip"), {{"part.xml", QByteArray(10000, 'a')}});
    ZipArchive zip;
    ASSERT_TRUE(zip.open(path, nullptr));
    // The limit is inclusive: exactly 10,000 bytes passes, while 9,999 or 1 fails. A failed read
    // sets tooLarge and leaves data empty.
    const struct
    {
        qint64 limit;
        bool ok;
    } cases[] = {{9999, false}, {10000, true}, {1, false}, {1 << 20, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        QByteArray data;
        bool tooLarge = false;
        EXPECT_EQ(zip.read(QStringLiteral("part.xml"), &data, nullptr, c.limit, &tooLarge), c.ok);
        EXPECT_EQ(tooLarge, !c.ok);
        EXPECT_EQ(data.size(), c.ok ? 10000 : 0);
    }
}
