// Crafted spreadsheets that ask for what no real workbook does. Each must end in a clean
// result or the learner's message, within a fixed budget: the test process (one per case
// under ctest) stays under kMaxResidentMb of memory at its peak and kMaxCpuSeconds of
// processor time, as measured by getrusage, not by a clock on the wall.
#include "userlib/csvreader.h"
#include "userlib/spreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

#ifdef ZV_SANITIZED
constexpr long kSlowdown = 4; // the sanitizers' shadow memory and checks
#else
constexpr long kSlowdown = 1;
#endif
constexpr long kMaxResidentMb = 256 * kSlowdown;
constexpr double kMaxCpuSeconds = 10.0 * kSlowdown;

struct Usage
{
    long peakMb;
    double cpuSeconds;
};

Usage usage()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    // ru_maxrss is in kilobytes on Linux, hence the division by 1024. It is the process's peak so
    // far, so it covers everything this process has run. CPU time adds user and system time.
    return {u.ru_maxrss / 1024, seconds(u.ru_utime) + seconds(u.ru_stime)};
}

using K = SpreadsheetError::Kind;
using Cells = QMap<QString, QString>; // "B3" → text, for the first sheet

// Turns a zero-based row and column into an A1 reference with letters counted from one. For column
// 16383, c starts at 16384 and the loop prepends D, then F, then X, so row 1219 gives XFD1220.
QString reference(int row, int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

struct Outcome
{
    SpreadsheetError error;
    QStringList sheets;
    Cells first;
};

// Every sheet is read under the given limits, so an error in a later sheet still fails the case.
// Only the first sheet's non-empty cells are kept, each keyed by its used-area offset plus
// firstRow/firstColumn. On the first error it returns at once, with the error set and whatever
// cells were already gathered.
Outcome readEverySheet(const QString &path, const SheetLimits &limits)
{
    Outcome out;
    // A file that does not open leaves the error set and no sheets.
    std::unique_ptr<Workbook> book = openWorkbook(path, &out.error);
    if (!book)
        return out;
    out.sheets = book->sheetNames();
    for (int i = 0; i < out.sheets.size(); ++i) {
        Sheet sheet;
        sheet.setLimits(limits);
        if (!book->readSheet(i, &sheet, &out.error))
            return out;
        if (i > 0)
            continue;
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (int c = 0; c < sheet.columnCount(); ++c)
                if (!sheet.cell(c, r).isEmpty())
                    out.first.insert(reference(sheet.firstRow() + r, sheet.firstColumn() + c),
                                     sheet.text(c, r));
    }
    return out;
}

struct HostileCase
{
    const char *file;
    bool preview; // read with the import preview's limits
    K kind;
    Cells cells; // of the first sheet, when it reads
};

class HostileFiles : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(HostileFiles, EndInAResultOrAMessageWithinTheirBudget)
{
    const HostileCase &c = GetParam();
    const QString path = QStringLiteral(ZV_USERLIB_DATA "/hostile/") + QString::fromLatin1(c.file);
    ASSERT_TRUE(QFileInfo::exists(path));
    // Preview cases use the stricter preview limits; the rest use a default SheetLimits.
    const Outcome out = readEverySheet(path, c.preview ? Sheet::previewLimits() : SheetLimits{});
    EXPECT_EQ(out.error.kind, c.kind) << out.error.detail.toStdString();
    // Only a clean read compares cells; any failure must instead give a message that names the
    // file.
    if (c.kind == K::None) {
        EXPECT_EQ(out.first, c.cells);
    } else {
        const QString message = out.error.message(path);
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.file))) << message.toStdString();
    }
    // Measured after the read, so the peak includes it.
    const Usage used = usage();
    EXPECT_LT(used.peakMb, kMaxResidentMb);
    EXPECT_LT(used.cpuSeconds, kMaxCpuSeconds);
}

const QString kCasa = QStringLiteral("casa");

// far-apart.xlsx appears twice. With default limits its two cells, A1 and XFD1220, read. The
// preview's limits refuse the same 16384-column area as too large.
INSTANTIATE_TEST_SUITE_P(
    Corpus, HostileFiles,
    ::testing::Values(HostileCase{"deep-spans.ods", false, K::Damaged, {}},
                      HostileCase{"deep-row-groups.ods", false, K::Damaged, {}},
                      HostileCase{"huge-space.ods", false, K::TooLarge, {}},
                      HostileCase{"huge-repeat.ods", false, K::TooLarge, {}},
                      HostileCase{"overflowing-repeat.ods", false, K::TooLarge, {}},
                      HostileCase{"inflating.xlsx", false, K::None, {{QStringLiteral("A1"), kCasa}}},
                      HostileCase{"far-apart.xlsx",
                                  false,
                                  K::None,
                                  {{QStringLiteral("A1"), kCasa},
                                   {QStringLiteral("XFD1220"), QStringLiteral("house")}}},
                      HostileCase{"far-apart.xlsx", true, K::TooLarge, {}},
                      HostileCase{"long-format.xlsx",
                                  false,
                                  K::None,
                                  {{QStringLiteral("A1"), QStringLiteral("1")},
                                   {QStringLiteral("B1"), QStringLiteral("2.5")},
                                   {QStringLiteral("C1"), QStringLiteral("3")},
                                   {QStringLiteral("D1"), QStringLiteral("4")},
                                   {QStringLiteral("E1"), QStringLiteral("5")}}},
                      HostileCase{"row-overflow.xlsx", false, K::Damaged, {}},
                      HostileCase{"wide.csv", true, K::TooLarge, {}},
                      HostileCase{"lying-records.xls",
                                  false,
                                  K::None,
                                  {{QStringLiteral("A1"), kCasa},
                                   {QStringLiteral("B1"), QStringLiteral("città")},
                                   {QStringLiteral("A2"), QStringLiteral("short")}}}),
    [](const ::testing::TestParamInfo<HostileCase> &info) {
        // Test names must be unique and made only of letters, digits and underscores. Every other
        // character becomes '_', and the preview case gets a suffix so it differs from the other
        // far-apart.xlsx case.
        std::string name = info.param.file;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name + (info.param.preview ? "_preview" : "");
    });

// A 20 MB row of ten million cells stops at the sheet's cell limit.
TEST(HostileCsv, TenMillionCellsInOneRowAreRefusedEarly)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/row.csv");
    {
        // The inner scope closes the file, which flushes it, before it is read.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each block is 2 MB of "a,". Ten blocks make one 20 MB line of 10,485,760 cells.
        const QByteArray block = QByteArray("a,").repeated(1 << 20);
        for (int i = 0; i < 10; ++i)
            f.write(block);
    }
    const Outcome out = readEverySheet(path, SheetLimits{});
    EXPECT_EQ(out.error.kind, K::TooLarge);
    // Only memory is measured here, against the same peak budget as the corpus.
    EXPECT_LT(usage().peakMb, kMaxResidentMb);
}

} // namespace
