// Importing a learner's spreadsheet of 10,000 words: reading the .xlsx, and the whole
// import (preview, then every row enciphered and written in one transaction).

#include "base/appcontext.h"
#include "base/clock.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/fieldcodec.h"
#include "coursedata/schema.h"
#include "settings/inifile.h"
#include "userlib/librarystore.h"
#include "userlib/spreadsheet.h"
#include "userlib/spreadsheetimport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <zip.h>

namespace {

// Data rows; with the title row the sheet holds kRows + 1 = 10001 rows, which the read case
// checks.
constexpr int kRows = 10000;

// Answers yes to every question, so the import never waits, and keeps the last message to use as
// the skip reason.
class Silent : public Messenger
{
public:
    void inform(const QString &, const QString &text, Icon) override { last = text; }
    bool ask(const QString &, const QString &, Icon) override { return true; }
    bool confirm(const QString &, const QString &, Icon) override { return true; }
    QString last;
};

// A workbook as a spreadsheet program writes it: a title row, then word, part of speech
// and meaning, the texts in the shared string table.
QString writeWorkbook(const QString &folder)
{
    QByteArray shared;
    QByteArray rows;
    int strings = 0;
    // Appends an entry to the shared string table and returns its index. Entries are never shared,
    // so the table ends with 3 × 10001 = 30003 strings.
    auto text = [&](const QString &s) {
        shared += "<si><t>" + s.toUtf8() + "</t></si>";
        return strings++;
    };
    // r 0 is the title row; the loop runs to kRows inclusive.
    for (int r = 0; r <= kRows; ++r) {
        const QString word = r == 0 ? QStringLiteral("单词") : QStringLiteral("parola%1").arg(r);
        const QString kind = r == 0 ? QStringLiteral("词性") : QStringLiteral("n.");
        const QString meaning = r == 0 ? QStringLiteral("词意") : QStringLiteral("第%1个意思").arg(r);
        // Sheet rows count from 1, so r 0 writes row 1 with cells A1 to C1.
        const QByteArray n = QByteArray::number(r + 1);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(text(word)) +
                "</v></c><c r=\"B" + n + "\" t=\"s\"><v>" + QByteArray::number(text(kind)) +
                "</v></c><c r=\"C" + n + "\" t=\"s\"><v>" + QByteArray::number(text(meaning)) +
                "</v></c></row>";
    }
    const QByteArray parts[][2] = {
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"单词\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml",
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + shared + "</sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
             "</sheetData></worksheet>"},
    };
    const QString path = folder + QStringLiteral("/words10000.xlsx");
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // zip_source_buffer does not copy with freep 0, and libzip reads the data at zip_close, so
    // parts must stay alive until then.
    for (const auto &part : parts)
        zip_file_add(z, part[0].constData(),
                     zip_source_buffer(z, part[1].constData(), zip_uint64_t(part[1].size()), 0),
                     ZIP_FL_OVERWRITE);
    zip_close(z);
    return path;
}

struct Setup
{
    // Members start in declaration order: dir exists before settings uses its path, and context
    // takes references to the four members declared before it.
    Setup()
        : settings(dir.path() + QStringLiteral("/Config.ini"))
        , context{settings, clock, messenger, state}
    {
        workbook = writeWorkbook(dir.path());
        QDir().mkpath(dir.path() + QStringLiteral("/data"));
        databases.bind(DbName::UserData, dir.path() + QStringLiteral("/data/u_Data.dat"), "bench",
                       Databases::Open::CreateIfMissing);
        Schema::create(databases, DbName::UserData, Schema::Store::User);
        context.databases = &databases;
        context.codec = &codec;
        // The unit the import targets through reset("Lessico").
        LibraryStore(databases, codec, BookKind::Word).addUnit(QStringLiteral("Lessico"));
    }

    QTemporaryDir dir;
    IniFile settings;
    ManualClock clock;
    Silent messenger;
    ShellState state;
    AppContext context;
    Databases databases;
    FieldCodec codec;
    QString workbook;
};

Setup &setup()
{
    static Setup s;
    return s;
}

void BM_ReadXlsx10000Rows(benchmark::State &state)
{
    // setup() runs before the loop, so writing the workbook is not timed.
    const QString path = setup().workbook;
    for (auto _ : state) {
        SpreadsheetError error;
        std::unique_ptr<Workbook> book = openWorkbook(path, &error);
        Sheet sheet;
        book->readSheet(0, &sheet, &error);
        // Expects the title row plus every data row.
        if (sheet.rowCount() != kRows + 1)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sheet);
    }
}
BENCHMARK(BM_ReadXlsx10000Rows)->Unit(benchmark::kMillisecond);

void BM_Import10000Words(benchmark::State &state)
{
    Setup &s = setup();
    // One import object is reused and reset on every iteration.
    SpreadsheetImport import(BookKind::Word, SpreadsheetImport::Target::Unit, s.context);
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: clears every word and every lesson with ID above 1, so each import starts from
        // the same library.
        s.databases.exec(DbName::UserData,
                         QStringLiteral("delete from TB_Word; delete from TB_cLesson where ID > 1"));
        import.reset(QStringLiteral("Lessico"));
        state.ResumeTiming();

        import.loadPreview(s.workbook, 0);
        import.setSkipFirstRow(true);
        import.setGroupSize(50);
        import.setTextColumn(1);
        import.setPartOfSpeechColumn(2);
        import.setMeaningColumn(3);
        // On failure the skip reason is the last message the import showed.
        if (!import.import(import.path()))
            state.SkipWithError(qPrintable(s.messenger.last));
    }
    // Reports words imported per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Import10000Words)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
