/*
 * Drives SpreadsheetImport's dialog logic against a test library database through the Import
 * helper. Import builds a UserLibrary with one unit, points the importer at it, and records every
 * signal the importer emits. Each test loads a fixture sheet with load(), picks columns and
 * options, calls run(), then checks the rows written (read back decoded through groups() and
 * sizes()) and the boxes the recording messenger showed. Parameterised suites repeat the word
 * import across xls, xlsx and ods and walk the pre-import checks in their order. Failure tests
 * compare db.snapshot() before and after, to show a refused or failed import leaves the library as
 * it was.
 */
#include "coursedata/catalogue.h"
#include "settings/settingskeys.h"
#include "userlib/spreadsheetimport.h"
#include "userlib/userlibrary.h"

#include "fulldisk.h"
#include "libraryfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// gtest calls a PrintTo overload for the argument's type when it prints values in failure
// messages; this one shows a QString as quoted UTF-8 text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Control = SpreadsheetImport::Control;

// ZV_USERLIB_DATA is a string literal joined to "/" at compile time, so fixture("words31.xlsx")
// gives that directory plus "/words31.xlsx", and names with a subfolder such as "hostile/wide.csv"
// resolve the same way.
QString fixture(const QString &name)
{
    return QStringLiteral(ZV_USERLIB_DATA "/") + name;
}

// One of the four dialogs' logic on a library that has the unit "Lessico" (with its first
// group "Lessico第1组", empty) and records what the dialog would be told.
class Import
{
public:
    // db, lib and import are built in declaration order, so db.context and db.prompt exist before
    // the library and the importer take them. For Target::Unit the group given to reset is empty;
    // for Target::Group it is the unit's first group.
    Import(BookKind kind, SpreadsheetImport::Target target)
        : lib(kind, db.context, db.prompt)
        , import(kind, target, db.context)
    {
        // The queued prompt answer is what addUnit receives when it asks for a name, so the unit
        // becomes "Lessico".
        db.prompt.answers = {QStringLiteral("Lessico")};
        lib.start();
        // settle lets the library's queued work finish after start and again after addUnit, so the
        // unit and its first group are in the database before reset points the importer at them.
        db.settle();
        lib.addUnit();
        db.settle();
        import.reset(QStringLiteral("Lessico"),
                     target == SpreadsheetImport::Target::Group ? QStringLiteral("Lessico第1组") : QString());
        // Each lambda captures this, so the recordings land in this object; the connections assume
        // the Import stays where it was constructed.
        QObject::connect(&import, &SpreadsheetImport::balloonRequested,
                         [this](Control c, const QString &text) {
                             balloons << std::pair{c, text};
                         });
        QObject::connect(&import, &SpreadsheetImport::focusRequested, [this](Control c) { focus << c; });
        // progressMax keeps -1 until progressStarted fires, which lets a test tell that no import
        // ever began.
        QObject::connect(&import, &SpreadsheetImport::progressStarted,
                         [this](int max) { progressMax = max; });
        QObject::connect(&import, &SpreadsheetImport::progressed, [this](int v) { progress << v; });
        QObject::connect(&import, &SpreadsheetImport::imported, [this] { ++done; });
    }

    // The LibraryKind names the tables, columns and field used by the queries in groups(), so one
    // helper serves both word and sentence libraries.
    const LibraryKind &kind() const { return import.kind(); }

    // Loads a sheet and chooses columns by their field number (A1 = 1).
    bool load(const QString &file, int sheet = 0) { return import.loadPreview(fixture(file), sheet); }
    // Column numbers count from 1 because 0 is the "none" choice at the head of columnChoices().
    // The text or meaning check refuses a 0, and a 0 part-of-speech column leaves that field
    // empty. The import reads from the path that loadPreview stored.
    bool run(int text, int meaning, int partOfSpeech = 0)
    {
        import.setTextColumn(text);
        import.setMeaningColumn(meaning);
        import.setPartOfSpeechColumn(partOfSpeech);
        return import.import(import.path());
    }
    // Group name → its entries' texts, decoded, in order.
    QMap<QString, QStringList> groups()
    {
        // The first query seeds a key for every lesson of the unit, so a group with no entries
        // still appears with an empty list. The map orders groups by name, while each list keeps
        // its entries in ID order.
        QMap<QString, QStringList> out;
        for (const QString &g : db.rows(QStringLiteral("select Lesson from ") + kind().lessonTable +
                                        QStringLiteral(" where Unit='Lessico' order by ID")))
            out[g];
        for (const QString &row :
             db.rows(QStringLiteral("select Lesson, ") + kind().textColumn + QStringLiteral(" from ") +
                     kind().itemTable + QStringLiteral(" order by ID"))) {
            // db.rows joins a row's columns with '|', as the expected strings such as
            // "Lessico第1组|用户词库" show, so part 0 is the lesson and part 1 the stored text.
            const QStringList parts = row.split(u'|');
            // Texts are stored encoded for their field, so decoding gives back what the sheet
            // showed before any comparison.
            out[parts.at(0)] << db.codec.decode(kind().textField, parts.at(1));
        }
        return out;
    }
    // Counts come from groups(), so a seeded group with no entries counts 0.
    QMap<QString, qsizetype> sizes()
    {
        QMap<QString, qsizetype> out;
        const QMap<QString, QStringList> all = groups();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            out.insert(it.key(), it.value().size());
        return out;
    }
    // Collects the texts of every box the recording messenger showed since it was last cleared, in
    // the order shown.
    QStringList messages() const
    {
        QStringList out;
        for (const RecordingMessenger::Shown &s : db.program.messenger.shown)
            out << s.text;
        return out;
    }

    LibraryDatabase db;
    UserLibrary lib;
    SpreadsheetImport import;
    // One pair per balloonRequested: the control the balloon points at and its text.
    QList<std::pair<Control, QString>> balloons;
    QList<Control> focus;
    int progressMax = -1;
    QList<int> progress;
    // Counts imported signals; a refused or failed import leaves it at 0.
    int done = 0;
};

class EveryFormat : public ::testing::TestWithParam<const char *>
{
protected:
    // GetParam is the extension, so file("words31") gives "words31.xls", "words31.xlsx" or
    // "words31.ods" in the three instances.
    QString file(const char *base) const { return QString::fromLatin1(base) + u'.' + GetParam(); }
};

// Every TEST_P of EveryFormat runs once per extension listed here.
INSTANTIATE_TEST_SUITE_P(Import, EveryFormat, ::testing::Values("xls", "xlsx", "ods"));

TEST_P(EveryFormat, ATitleRowAnd31WordsInGroupsOf15Give15And15And1)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
    ASSERT_TRUE(t.load(file("words31")));
    // Fields are named by position in the sheet (A1, A2, A3), not by the title row's cells.
    EXPECT_EQ(t.import.fieldNames(),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}));
    EXPECT_EQ(t.import.columnChoices().first(), QString());
    // The footer is read before setSkipFirstRow, yet the import without skipping takes 32 rows, so
    // the footer's count does not simply follow the skip flag.
    EXPECT_EQ(t.import.footer(), QStringLiteral("记录数:31"));

    t.import.setSkipFirstRow(true);
    t.import.setGroupSize(15);
    // Text from A1, meaning from A3, part of speech from A2.
    ASSERT_TRUE(t.run(1, 3, 2));

    // 31 words in groups of 15: 15 fill 第1组, 15 fill 第2组, and the last 1 starts 第3组.
    const QMap<QString, qsizetype> expected{{QStringLiteral("Lessico第1组"), 15},
                                            {QStringLiteral("Lessico第2组"), 15},
                                            {QStringLiteral("Lessico第3组"), 1}};
    EXPECT_EQ(t.sizes(), expected);
    EXPECT_EQ(t.groups().value(QStringLiteral("Lessico第1组")).first(), QStringLiteral("casa"));
    EXPECT_EQ(t.groups().value(QStringLiteral("Lessico第3组")), QStringList{QStringLiteral("grazie")});
    // The first group was the unit's own: it is filled, not made twice.
    EXPECT_EQ(t.db.rows(QStringLiteral("select Lesson, Book from TB_cLesson order by ID")),
              (QStringList{QStringLiteral("Lessico第1组|用户词库"), QStringLiteral("Lessico第2组|用户词库"),
                           QStringLiteral("Lessico第3组|用户词库")}));
    // The seventh word checks that part of speech, book and unit are written; the meaning is
    // stored encoded, so it is decoded before the comparison.
    EXPECT_EQ(t.db.rows(QStringLiteral("select CiXing, Book, Unit from TB_Word where ID=7")),
              QStringList{QStringLiteral("adv.|用户词库|Lessico")});
    EXPECT_EQ(t.db.codec.decode(Field::CiYi,
                                t.db.rows(QStringLiteral("select CiYi from TB_Word where ID=7")).first()),
              QStringLiteral("为什么"));

    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("单词批量已导入完成!")});
    EXPECT_EQ(t.done, 1);
    // Progress runs in sheet rows. The maximum, 32, includes the skipped title row, and the 31
    // words emit 31 updates ending at 32.
    EXPECT_EQ(t.progressMax, 32);
    EXPECT_EQ(t.progress.size(), 31);
    EXPECT_EQ(t.progress.last(), 32);
    EXPECT_TRUE(t.balloons.isEmpty());
}

// Without skipping, the title row is imported too: 32 rows give 15, 15 and 2, and the first word
// is the title cell's text.
TEST(Import, WithoutSkippingTheFirstRowTheTitleIsAWord)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
    ASSERT_TRUE(t.load(QStringLiteral("words31.xlsx")));
    ASSERT_TRUE(t.run(1, 3));
    const QMap<QString, qsizetype> expected{{QStringLiteral("Lessico第1组"), 15},
                                            {QStringLiteral("Lessico第2组"), 15},
                                            {QStringLiteral("Lessico第3组"), 2}};
    EXPECT_EQ(t.sizes(), expected);
    EXPECT_EQ(t.groups().value(QStringLiteral("Lessico第1组")).first(), QStringLiteral("单词"));
    // No part-of-speech column: the words have none.
    EXPECT_EQ(t.db.rows(QStringLiteral("select distinct CiXing from TB_Word")), QStringList{QString()});
}

TEST(Import, GroupSizeNeverGoesBelow15AndAnotherImportFillsTheSameGroups)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
    // A size below 15 is raised to 15.
    t.import.setGroupSize(10);
    EXPECT_EQ(t.import.groupSize(), 15);
    t.import.setGroupSize(20);
    ASSERT_TRUE(t.load(QStringLiteral("words31.xls")));
    t.import.setSkipFirstRow(true);
    ASSERT_TRUE(t.run(1, 3));
    // 31 words in groups of 20 give 20 and 11.
    EXPECT_EQ(t.sizes(), (QMap<QString, qsizetype>{{QStringLiteral("Lessico第1组"), 20},
                                                   {QStringLiteral("Lessico第2组"), 11}}));

    // Numbering starts from 1 again: the second file's first 20 words join 第1组.
    ASSERT_TRUE(t.load(QStringLiteral("words31.ods")));
    t.import.setSkipFirstRow(true);
    ASSERT_TRUE(t.run(1, 3));
    // The same 31 words again: 20 more into 第1组 (40) and 11 more into 第2组 (22), while the lesson
    // table keeps its two rows because existing groups are filled, not recreated.
    EXPECT_EQ(t.sizes(), (QMap<QString, qsizetype>{{QStringLiteral("Lessico第1组"), 40},
                                                   {QStringLiteral("Lessico第2组"), 22}}));
    EXPECT_EQ(t.db.rows(QStringLiteral("select count(*) from TB_cLesson")), QStringList{QStringLiteral("2")});
}

TEST(Import, TheGroupDialogPutsEveryRowIntoItsGroup)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Group);
    ASSERT_TRUE(t.load(QStringLiteral("words31.xlsx")));
    t.import.setSkipFirstRow(true);
    ASSERT_TRUE(t.run(1, 3));
    // The group dialog ignores the group size: all 31 rows go into the chosen group, and no lesson
    // row is added.
    EXPECT_EQ(t.sizes(), (QMap<QString, qsizetype>{{QStringLiteral("Lessico第1组"), 31}}));
    EXPECT_EQ(t.db.rows(QStringLiteral("select count(*) from TB_cLesson")), QStringList{QStringLiteral("1")});
}

// What the learner sees in the sheet is what the library gets.
TEST_P(EveryFormat, BooleansDatesAndNumbersArriveAsShown)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Group);
    ASSERT_TRUE(t.load(file("cells")));
    t.import.setSkipFirstRow(true);
    // Columns 3 to 6 of the cells fixture hold booleans, dates, numbers and percentages for the
    // same four texts. Each expected meaning is the cell's displayed form, and a blank cell gives
    // an empty meaning.
    const QStringList texts{QStringLiteral("casa"), QStringLiteral("perché"), QStringLiteral("città"),
                            QStringLiteral("caffè, latte")};
    struct
    {
        int column;
        QStringList meanings;
    } columns[] = {{3, {"True", "False", "True", "False"}},
                   {4, {"2024-03-15", "2023-12-01", "1999-12-31", "2000-02-29"}},
                   {5, {"3.5", "42", "-0.25", "1234567"}},
                   {6, {"50.00%", "12.50%", "", ""}}};
    for (const auto &c : columns) {
        // Only the words are deleted, not the lesson rows, so each pass refills the same group and
        // the texts come out as exactly these four.
        t.db.exec(QStringLiteral("delete from TB_Word"));
        ASSERT_TRUE(t.run(1, c.column));
        QStringList meanings;
        for (const QString &stored : t.db.rows(QStringLiteral("select CiYi from TB_Word order by ID")))
            meanings << t.db.codec.decode(Field::CiYi, stored);
        EXPECT_EQ(t.groups().value(QStringLiteral("Lessico第1组")), texts);
        // Streaming onto the expectation adds the column number to any failure message.
        EXPECT_EQ(meanings, c.meanings) << "column A" << c.column;
    }
}

TEST(Import, SixteenSentencesGive15And1AndReadBackDecoded)
{
    // Each format gets a fresh Import, because every pass needs a library holding only the new
    // unit.
    for (const char *file : {"sentences16.xlsx", "sentences16.xls", "sentences16.ods"}) {
        Import t(BookKind::Sentence, SpreadsheetImport::Target::Unit);
        ASSERT_TRUE(t.load(QString::fromLatin1(file)));
        EXPECT_EQ(t.import.footer(), QStringLiteral("记录数:16"));
        t.import.setSkipFirstRow(true);
        ASSERT_TRUE(t.run(1, 2));
        // 16 sentences give 15 in the first group and 1 in the second.
        EXPECT_EQ(t.sizes(), (QMap<QString, qsizetype>{{QStringLiteral("Lessico第1组"), 15},
                                                       {QStringLiteral("Lessico第2组"), 1}}))
            << file;
        EXPECT_EQ(t.messages(), QStringList{QStringLiteral("句子批量已导入完成!")});

        // The group loader runs through the library's queue, so settle must come before groups()
        // and entries() are read.
        t.lib.startGroupLoader();
        t.db.settle();
        ASSERT_EQ(t.lib.groups(),
                  (QStringList{QStringLiteral("Lessico第1组"), QStringLiteral("Lessico第2组")}));
        ASSERT_FALSE(t.lib.entries().isEmpty());
        EXPECT_EQ(t.lib.entries().first().text, QStringLiteral("Come ti chiami?"));
        EXPECT_EQ(t.lib.entries().first().meaning, QStringLiteral("你叫什么名字？"));
        // Index 9 is the tenth sentence of the first group loaded.
        EXPECT_EQ(t.lib.entries().at(9).text, QStringLiteral("Un po'."));
        EXPECT_EQ(t.db.rows(QStringLiteral("select distinct Book from TB_Sentence")),
                  QStringList{QStringLiteral("用户句子")});
        EXPECT_EQ(t.db.rows(QStringLiteral("select distinct Book from TB_jLesson")),
                  QStringList{QStringLiteral("用户句子")});
    }
}

// The checks of "导 入", in their order; each stops the import with nothing written.
struct CheckCase
{
    // Names the parameterised instance through the lambda at the end of INSTANTIATE_TEST_SUITE_P.
    const char *what;
    BookKind kind;
    const char *file; // null: no file chosen
    int sheet;
    bool skip;
    int text, meaning;
    // Set when the refusal is a balloon beside a control; empty when it is an information box,
    // whose title and icon are then checked.
    std::optional<Control> balloonAt;
    QString says; // the balloon's or the box's text
    std::optional<Control> focusAt;
};

class ImportChecks : public ::testing::TestWithParam<CheckCase>
{};

TEST_P(ImportChecks, StopBeforeAnythingIsWritten)
{
    const CheckCase &c = GetParam();
    // The unit target is used for every case.
    Import t(c.kind, SpreadsheetImport::Target::Unit);
    if (c.file)
        t.load(QString::fromLatin1(c.file), c.sheet);
    // Loading may itself show boxes; clearing afterwards leaves only what import() shows.
    t.db.program.messenger.shown.clear();
    const QStringList before = t.db.snapshot();
    t.import.setSkipFirstRow(c.skip);
    t.import.setTextColumn(c.text);
    t.import.setMeaningColumn(c.meaning);

    // With no file chosen, the import is given a path of two spaces, which must count as no file
    // at all.
    EXPECT_FALSE(t.import.import(c.file ? t.import.path() : QStringLiteral("  ")));

    EXPECT_EQ(t.db.snapshot(), before);
    EXPECT_EQ(t.done, 0);
    // progressStarted never fired, so every check refuses before the writing loop begins.
    EXPECT_EQ(t.progressMax, -1);
    if (c.balloonAt) {
        ASSERT_EQ(t.balloons.size(), 1);
        EXPECT_EQ(t.balloons.first().first, *c.balloonAt);
        EXPECT_EQ(t.balloons.first().second, c.says);
        EXPECT_TRUE(t.messages().isEmpty());
    } else {
        EXPECT_TRUE(t.balloons.isEmpty());
        ASSERT_EQ(t.db.program.messenger.shown.size(), 1);
        EXPECT_EQ(t.db.program.messenger.shown.first().text, c.says);
        EXPECT_EQ(t.db.program.messenger.shown.first().title, QStringLiteral("提示"));
        EXPECT_EQ(t.db.program.messenger.shown.first().icon, Messenger::Icon::Information);
    }
    // The first focus request becomes an optional, so "no focus" and an expected nullopt compare
    // equal.
    EXPECT_EQ(t.focus.isEmpty() ? std::nullopt : std::optional<Control>(t.focus.first()), c.focusAt);
}

// Short aliases keep the case table narrow.
constexpr BookKind W = BookKind::Word;
constexpr BookKind S = BookKind::Sentence;

// The cases follow the checks' order. rows_come_before_columns has both columns at 0 yet gets the
// no-rows box, so the row check runs before the column checks. no_sentence_column has both columns
// at 0 yet gets only the text balloon, so text is checked before meaning.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportChecks,
    ::testing::Values(CheckCase{"no_file_words", W, nullptr, 0, false, 1, 3, Control::ChooseButton,
                                QStringLiteral("请选择Execl词库文件!"), Control::Path},
                      CheckCase{"no_file_sentences", S, nullptr, 0, false, 1, 2, Control::ChooseButton,
                                QStringLiteral("请选择Execl句子文件!"), Control::Path},
                      CheckCase{"empty_sheet_words", W, "sheets.xlsx", 1, false, 1, 2, std::nullopt,
                                QStringLiteral("没有可用的单词进行导入！"), std::nullopt},
                      CheckCase{"empty_workbook_sentences", S, "empty.xls", 0, false, 1, 2, std::nullopt,
                                QStringLiteral("没有可用的句子进行导入！"), std::nullopt},
                      CheckCase{"only_a_title_row", W, "title.csv", 0, true, 1, 3, std::nullopt,
                                QStringLiteral("没有可用的单词进行导入！"), std::nullopt},
                      CheckCase{"rows_come_before_columns", W, "empty.xlsx", 0, false, 0, 0, std::nullopt,
                                QStringLiteral("没有可用的单词进行导入！"), std::nullopt},
                      CheckCase{"no_word_column", W, "words31.xls", 0, false, 0, 3, Control::TextColumn,
                                QStringLiteral("请选择要导入单词的字段!"), Control::TextColumn},
                      CheckCase{"no_sentence_column", S, "sentences16.xlsx", 0, false, 0, 0,
                                Control::TextColumn, QStringLiteral("请选择要导入句子的字段!"),
                                Control::TextColumn},
                      CheckCase{"no_meaning_column", W, "words31.xls", 0, false, 1, 0, Control::MeaningColumn,
                                QStringLiteral("请选择要导入词意的字段!"), Control::MeaningColumn},
                      CheckCase{"no_translation_column", S, "sentences16.xlsx", 0, false, 1, 0,
                                Control::MeaningColumn, QStringLiteral("请选择要导入句意的字段!"),
                                Control::MeaningColumn}),
    [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.what); });

TEST(Import, AnUnreadableFileIsReportedAndImportsNothing)
{
    QTemporaryDir dir;
    QFile source(fixture(QStringLiteral("words31.xlsx")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray xlsx = source.readAll();
    struct
    {
        const char *name;
        QByteArray bytes;
        const char *phrase;
    } files[] = {{"cut.xlsx", xlsx.left(xlsx.size() / 2), "已经损坏或不完整"},
                 {"notes.xlsx", QByteArray("casa,房子\nlibro,书\n"), "不是电子表格文件"}};
    for (const auto &f : files) {
        Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
        const QString path = dir.path() + u'/' + QString::fromLatin1(f.name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
        out.close();
        t.db.program.messenger.shown.clear();
        const QStringList before = t.db.snapshot();

        // A failed load leaves no sheets, no preview columns and no footer.
        EXPECT_FALSE(t.import.loadPreview(path, 0));
        ASSERT_EQ(t.db.program.messenger.shown.size(), 1) << f.name;
        const RecordingMessenger::Shown &box = t.db.program.messenger.shown.first();
        EXPECT_EQ(box.icon, Messenger::Icon::Warning);
        EXPECT_TRUE(box.text.contains(QString::fromLatin1(f.name))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(f.phrase))) << box.text.toStdString();
        EXPECT_TRUE(t.import.sheetNames().isEmpty());
        EXPECT_EQ(t.import.preview().columnCount(), 0);
        EXPECT_TRUE(t.import.footer().isEmpty());

        // The path stays in its field; importing says there is nothing to import.
        EXPECT_FALSE(t.run(1, 3));
        EXPECT_EQ(t.messages().last(), QStringLiteral("没有可用的单词进行导入！"));
        EXPECT_EQ(t.db.snapshot(), before);
    }
}

TEST(Import, AFailureHalfWayLeavesTheLibraryAsItWas)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
    ASSERT_TRUE(t.load(QStringLiteral("words31.xlsx")));
    t.import.setSkipFirstRow(true);
    // The sixteenth word fails (a full disk, say): fifteen are in by then.
    t.db.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON TB_Word WHEN NEW.Lesson = 'Lessico第2组' "
                             "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    const QStringList before = t.db.snapshot();
    t.db.program.messenger.shown.clear();

    EXPECT_FALSE(t.run(1, 3));

    EXPECT_EQ(t.db.snapshot(), before);
    EXPECT_EQ(t.done, 0);
    // Progress was reported for the fifteen words written before the failure, even though the
    // snapshot shows them undone.
    EXPECT_EQ(t.progress.size(), 15);
    ASSERT_EQ(t.db.program.messenger.shown.size(), 1);
    const RecordingMessenger::Shown &box = t.db.program.messenger.shown.first();
    EXPECT_EQ(box.icon, Messenger::Icon::Warning);
    // The warning starts with a fixed sentence and carries the database's own error text after it.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("导入没有完成，单词库保持原样，没有导入任何单词。")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("disk is full")));

    // The library is usable afterwards: the same import goes through once the disk has room.
    t.db.exec(QStringLiteral("DROP TRIGGER full"));
    ASSERT_TRUE(t.run(1, 3));
    EXPECT_EQ(t.sizes().value(QStringLiteral("Lessico第3组")), 1);
}

// The same on a real full disk under the library: nothing of the import stays, and the
// learner reads why in Chinese.
TEST(Import, ARealFullDiskLeavesTheLibraryAsItWas)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
    ASSERT_TRUE(t.load(QStringLiteral("words31.xlsx")));
    t.import.setSkipFirstRow(true);
    const QStringList before = t.db.snapshot();
    t.db.databases.disconnect(DbName::UserData); // opened afresh on the full disk
    const FullDiskRun run =
        onFullDisk(t.db.program.folder() + QStringLiteral("data"), 0, [&]() -> QByteArray {
            t.db.program.messenger.shown.clear();
            const bool imported = t.run(1, 3);
            return QByteArray(imported ? "imported" : "refused") + '\n' + t.messages().join(u'\n').toUtf8();
        });
    ZV_RUN_ON_FULL_DISK(run);
    const QString report = QString::fromUtf8(run.report);
    EXPECT_TRUE(report.startsWith(QStringLiteral("refused\n导入没有完成，单词库保持原样")))
        << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("磁盘空间不足"))) << qPrintable(report);
    // Besides the unchanged snapshot, the integrity check shows the database file itself was left
    // sound.
    EXPECT_EQ(t.db.snapshot(), before);
    EXPECT_EQ(t.db.rows(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

// The imported words are usable at once; their recordings are asked for before the learner
// is told, and only when something was written.
TEST(Import, OnlyAnImportThatWroteAsksForRecordingsAndBeforeTheMessage)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
    ASSERT_TRUE(t.load(QStringLiteral("words31.xlsx")));
    t.import.setSkipFirstRow(true);
    QList<qsizetype> messagesWhenAsked;
    // The hook records how many boxes had been shown when it ran. The failed import never calls
    // it; the successful one calls it once with 0, before the finishing message.
    t.db.context.learnerEntriesChanged = [&] { messagesWhenAsked << t.db.program.messenger.shown.size(); };
    t.db.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON TB_Word "
                             "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    t.db.program.messenger.shown.clear();
    EXPECT_FALSE(t.run(1, 3));
    EXPECT_TRUE(messagesWhenAsked.isEmpty());

    t.db.exec(QStringLiteral("DROP TRIGGER full"));
    t.db.program.messenger.shown.clear();
    ASSERT_TRUE(t.run(1, 3));
    EXPECT_EQ(messagesWhenAsked, QList<qsizetype>{0});
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("单词批量已导入完成!")});
}

// Before anything is written the library is copied; when that copy cannot be made, the
// learner decides whether to import without it.
TEST(Import, TheLibraryIsBackedUpFirst)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
    // The day is pinned so the name of the backup copy can be predicted.
    t.db.context.today = [] { return QDate(2026, 12, 13); };
    ASSERT_TRUE(t.load(QStringLiteral("words31.xlsx")));
    t.import.setSkipFirstRow(true);
    const QStringList before = t.db.snapshot();
    t.db.program.messenger.shown.clear();

    ASSERT_TRUE(t.run(1, 3));
    const QString copy = t.db.program.folder() + QStringLiteral("Backup/自动备份/20261213-01-import.dat");
    ASSERT_TRUE(QFileInfo::exists(copy));
    {
        // A separate Databases binding opens the copy on its own. The 0 word count shows it was
        // taken before the import wrote anything.
        Databases saved;
        saved.bind(DbName::UserData, copy, "user-test");
        Query q(saved, DbName::UserData, QStringLiteral("select count(*) as n from TB_Word"));
        ASSERT_TRUE(q.open().ok() && q.next()) << qPrintable(q.status().text());
        EXPECT_EQ(q.integer(QStringLiteral("n")), 0);
    }
    EXPECT_EQ(t.messages(), QStringList{QStringLiteral("单词批量已导入完成!")});

    // The backup folder cannot be made: asked, and No imports nothing.
    t.db.program.writeFile(QStringLiteral("not a folder"), "x");
    t.db.program.settings.write(Keys::SystemSet::BackupPath,
                                t.db.program.folder() + QStringLiteral("not a folder"));
    const QStringList once = t.db.snapshot();
    // The first import wrote 31 words, so "once" differs from "before", and the later comparisons
    // measure only what each following run changes.
    ASSERT_NE(once, before);
    t.db.program.messenger.shown.clear();
    // The question is answered No, so the import stops without writing anything.
    t.db.program.messenger.answer = false;
    EXPECT_FALSE(t.run(1, 3));
    EXPECT_EQ(t.db.snapshot(), once);
    ASSERT_EQ(t.db.program.messenger.shown.size(), 1);
    EXPECT_TRUE(t.db.program.messenger.shown[0].question);
    EXPECT_TRUE(
        t.db.program.messenger.shown[0].text.startsWith(QStringLiteral("导入前没能自动备份用户资料")));

    // Answered Yes, the import goes ahead without a backup and adds the words again.
    t.db.program.messenger.answer = true;
    EXPECT_TRUE(t.run(1, 3));
    EXPECT_NE(t.db.snapshot(), once);
}

TEST(Import, ShowingTheDialogAgainStartsEmpty)
{
    Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
    // Sheet index 2 selects the third sheet, whose 3 records the footer counts.
    ASSERT_TRUE(t.load(QStringLiteral("sheets.ods"), 2));
    EXPECT_EQ(t.import.sheetNames(),
              (QStringList{QStringLiteral("第一课"), QStringLiteral("空表"), QStringLiteral("第二课")}));
    EXPECT_EQ(t.import.sheetIndex(), 2);
    EXPECT_EQ(t.import.footer(), QStringLiteral("记录数:3"));
    t.import.setTextColumn(1);
    t.import.setSkipFirstRow(true);
    t.import.setGroupSize(30);

    // reset with only a unit name leaves the group empty, and it also clears the path, sheets,
    // preview, column choices and skip flag, and restores the group size to 15.
    t.import.reset(QStringLiteral("Altro"));
    EXPECT_EQ(t.import.unit(), QStringLiteral("Altro"));
    EXPECT_TRUE(t.import.path().isEmpty());
    EXPECT_TRUE(t.import.sheetNames().isEmpty());
    EXPECT_EQ(t.import.preview().rowCount(), 0);
    EXPECT_EQ(t.import.textColumn(), 0);
    EXPECT_FALSE(t.import.skipFirstRow());
    EXPECT_EQ(t.import.groupSize(), 15);
}

} // namespace

// The preview is what gets imported, and it takes less than a sheet may hold: a sheet wider
// than its grid or with cells far apart is refused with the learner's message, and nothing
// is imported.
TEST(Import, ASheetBeyondThePreviewsLimitsIsReportedAsTooLarge)
{
    // One xlsx with cells far apart and one csv wider than the preview's grid. Each load must show
    // one warning with the file's name, keep the preview empty, and let nothing be imported.
    for (const char *name : {"far-apart.xlsx", "wide.csv"}) {
        // Failures are tagged with the fixture's name, since both files share one loop.
        SCOPED_TRACE(name);
        Import t(BookKind::Word, SpreadsheetImport::Target::Unit);
        t.db.program.messenger.shown.clear();
        const QStringList before = t.db.snapshot();
        EXPECT_FALSE(t.load(QStringLiteral("hostile/") + QString::fromLatin1(name)));
        ASSERT_EQ(t.db.program.messenger.shown.size(), 1);
        const RecordingMessenger::Shown &box = t.db.program.messenger.shown.first();
        EXPECT_EQ(box.icon, Messenger::Icon::Warning);
        EXPECT_EQ(
            box.text,
            QStringLiteral("电子表格文件『%1』中的表格太大，无法导入。").arg(QString::fromLatin1(name)));
        EXPECT_EQ(t.import.preview().columnCount(), 0);
        // The refused file leaves no preview rows, so importing from it gets the no-rows box.
        EXPECT_FALSE(t.run(1, 2));
        EXPECT_EQ(t.messages().last(), QStringLiteral("没有可用的单词进行导入！"));
        EXPECT_EQ(t.db.snapshot(), before);
    }
}
