#include "coursedata/database.h"
#include "coursedata/enginesql.h"
#include "coursedata/schema.h"

#include "testsupport.h"

#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// Key for the files created by the file-backed tests; the unfinished-word test binds its file with
// an empty password instead.
const QByteArray kPassword = QByteArrayLiteral("schema-test");

// --- the engine words ---------------------------------------------------------------------

TEST(EngineSql, TranslatesOnlyTheTypesOfColumnDefinitions)
{
    // Each case pairs an engine statement with the exact SQLite text it must become, byte for
    // byte.
    struct Case
    {
        const char *engine;
        const char *sqlite;
    } cases[] = {
        // the lines of the study modules' scripts
        {"Create table WordTemp(\n  ID AUTOINC,\n  DanCi WideString(200),\n  Sound_Zv BLOB,\n  GD_Flag "
         "CHAR(1)\n  );",
         "Create table WordTemp(\n  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n  DanCi TEXT,\n  Sound_Zv BLOB,\n"
         "  GD_Flag TEXT\n  );"},
        {"Create table T(CiXing STRING(10), Lesson STRING (50))", "Create table T(CiXing TEXT, Lesson TEXT)"},
        {"create table t(x widestring(9), y string(1), z Memo, w WideMemo, p Graphic)",
         "create table t(x TEXT, y TEXT, z TEXT, w TEXT, p BLOB)"},
        // names that happen to be type words stay names
        {"Create table T(String STRING(10), Blob WideString(5), Autoinc Integer, Char CHAR(2))",
         "Create table T(String TEXT, Blob TEXT, Autoinc Integer, Char TEXT)"},
        {"Create table \"STRING\"(\"AUTOINC\" STRING(1), [CHAR] CHAR(1), `Memo` Memo)",
         "Create table \"STRING\"(\"AUTOINC\" TEXT, [CHAR] TEXT, `Memo` TEXT)"},
        // literals and comments are left alone
        {"Create table T(Note STRING(20) DEFAULT 'WideString(200)', K AUTOINC)",
         "Create table T(Note TEXT DEFAULT 'WideString(200)', K INTEGER PRIMARY KEY AUTOINCREMENT)"},
        {"Create table T(A STRING(5) -- B WideString(9),\n, /* C STRING(1), */ B Memo)",
         "Create table T(A TEXT -- B WideString(9),\n, /* C STRING(1), */ B TEXT)"},
        {"select STRING, AUTOINC from T where X = 'CHAR(1)'",
         "select STRING, AUTOINC from T where X = 'CHAR(1)'"},
        {"insert into T values('Create table X(A STRING(1))')",
         "insert into T values('Create table X(A STRING(1))')"},
        // table constraints and the size of a type that stays
        {"Create table T(A STRING(3), B Numeric(10, 2), PRIMARY KEY (A), CHECK (B > 0))",
         "Create table T(A TEXT, B Numeric(10, 2), PRIMARY KEY (A), CHECK (B > 0))"},
        {"Alter table T add column Extra WideString(20)", "Alter table T add column Extra TEXT"},
        {"Alter table T add Extra STRING(2)", "Alter table T add Extra TEXT"},
        // dropping a table that is not there yet is no error for the scripts
        {"Drop table WordTemp;", "Drop table IF EXISTS WordTemp;"},
        {"DROP TABLE IF EXISTS T", "DROP TABLE IF EXISTS T"},
        {"Drop table A; Create table A(N STRING(50)); select * from A; drop table B",
         "Drop table IF EXISTS A; Create table A(N TEXT); select * from A; drop table IF EXISTS B"},
        // SQLite's own text, as kept in sqlite_master, comes through unchanged
        {"CREATE TABLE \"W\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, DanCi TEXT, S BLOB)",
         "CREATE TABLE \"W\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, DanCi TEXT, S BLOB)"},
        {"Create table if not exists main.T(A STRING(1))", "Create table if not exists main.T(A TEXT)"},
        {"Create table T as select 1 as STRING", "Create table T as select 1 as STRING"},
    };
    // The cases cover type words inside names, quotes, brackets, backticks, string literals and
    // both comment styles, which must all come through untouched.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.engine);
        // The literal is UTF-8, so it is decoded before translation.
        const QString translated = EngineSql::toSqlite(QString::fromUtf8(c.engine));
        EXPECT_EQ(translated.toStdString(), std::string(c.sqlite));
        // Feeding the output back in must give the same text. For example, "ID INTEGER PRIMARY KEY
        // AUTOINCREMENT" is not rewritten again, and "IF EXISTS" is not added twice.
        EXPECT_EQ(EngineSql::toSqlite(translated), translated); // a second pass changes nothing
    }
}

TEST(EngineSql, RenamesTheTableOfACreateStatement)
{
    // An empty expected text means renameCreateTable refuses the statement and returns an empty
    // string.
    struct Case
    {
        const char *create;
        const char *renamed;
    } cases[] = {
        {"CREATE TABLE WordTemp(\n  ID INTEGER)", "CREATE TABLE \"UnFinishedWord1\"(\n  ID INTEGER)"},
        {"CREATE TABLE \"Word(Temp\" (a)", "CREATE TABLE \"UnFinishedWord1\" (a)"},
        {"CREATE TABLE [x] (a)", "CREATE TABLE \"UnFinishedWord1\" (a)"},
        {"CREATE TABLE main.x(a)", "CREATE TABLE \"UnFinishedWord1\"(a)"},
        {"CREATE TABLE x AS SELECT 1", ""},
        {"CREATE INDEX i ON x(a)", ""},
        {"CREATE TABLE x(a);", "CREATE TABLE \"UnFinishedWord1\"(a);"},
        {"CREATE TABLE x(a); DROP TABLE y", ""},
        {"CREATE TABLE x(a) /* ; */; CREATE TABLE z(b)", ""},
    };
    // A plain CREATE TABLE gets the new name in double quotes, and a main. qualifier is dropped.
    // Whatever followed the old name (a space or the opening parenthesis) and a single trailing
    // semicolon are kept. CREATE TABLE AS, CREATE INDEX and any text holding a second statement
    // are refused, even when a semicolon is hidden inside a comment.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.create);
        EXPECT_EQ(
            EngineSql::renameCreateTable(QString::fromUtf8(c.create), QStringLiteral("UnFinishedWord1")),
            QString::fromUtf8(c.renamed));
    }
}

// --- the work tables ----------------------------------------------------------------------

QStringList columnNames(Databases &databases, const QString &name, const QString &table)
{
    QStringList names;
    // The table name is joined in unquoted, which suits the plain names used by these tests.
    // SQLite gives no rows for an unknown table, so the list then comes back empty.
    Query q(databases, name, QStringLiteral("pragma table_info(") + table + u')');
    if (q.open().ok()) {
        while (q.next())
            names << q.text(QStringLiteral("name"));
    }
    // An empty list covers both a query that fails to open and a table that does not exist.
    return names;
}

// Splits on single spaces only; every literal passed here is single-spaced, so no empty names
// appear.
QStringList split(const char *names)
{
    return QString::fromUtf8(names).split(u' ');
}

TEST(Schema, WorkTableScriptsRunAsTheyStand)
{
    // Every case names the table its script creates and the exact column order expected back from
    // the script.
    struct Case
    {
        const char *what;
        QString script;
        QString table;
        QStringList columns;
        const char *textColumn; // an 8-bit or wide text column
    } cases[] = {
        {"word memorising", Schema::wordTempScript(), QStringLiteral("WordTemp"),
         split("ID DanCi YinBiao CiXing CiYi Sound_Zv Sound_Chi Lesson Unit Book GD_Flag"), "CiXing"},
        {"mini word window", Schema::wordTempScript(QStringLiteral("WordMiniTemp")),
         QStringLiteral("WordMiniTemp"),
         split("ID DanCi YinBiao CiXing CiYi Sound_Zv Sound_Chi Lesson Unit Book GD_Flag"), "Lesson"},
        {"word review", Schema::wordReviewTempScript(), QStringLiteral("WordTemp"),
         split("ID DanCi YinBiao CiXing CiYi Sound_Zv Sound_Chi Lesson Unit Book GD_Flag"), "CiXing"},
        {"sentence reading", Schema::textTempScript(), QStringLiteral("TextTemp"),
         split("ID JuZi JuYi Sound_Zv Sound_Chi Lesson SoundCode Book"), "SoundCode"},
        {"voice repeater, words", Schema::wordTextTempScript(BookKind::Word), QStringLiteral("WordTextTemp"),
         split("ID DanCi YinBiao CiXing CiYi Sound_Zv Sound_Chi Lesson SoundCode"), "Lesson"},
        {"voice repeater, sentences", Schema::wordTextTempScript(BookKind::Sentence),
         QStringLiteral("WordTextTemp"), split("ID JuZi JuYi Sound_Zv Sound_Chi Lesson SoundCode"),
         "SoundCode"},
    };
    // One Databases object serves all cases. "word memorising" and "word review" both build
    // WordTemp, so the review script meets the table the memorising case left behind.
    Databases databases;
    // Name of the in-memory connection; its tables last as long as the Databases object does.
    const QString memory = Databases::memoryName();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Twice: the first run finds no table to drop, the second one an old one with rows.
        for (int run = 0; run < 2; ++run) {
            // The script is opened as a query. Its result columns must equal the table's columns
            // in order, and it must return no rows.
            Query script(databases, memory, c.script);
            ASSERT_TRUE(script.open().ok()) << qPrintable(script.status().text());
            EXPECT_EQ(script.columns(), c.columns);
            EXPECT_FALSE(script.next()); // a new table is empty
            script.close();

            // Text stays text ("007" is a part of speech code, not the number 7) and the
            // key counts by itself.
            const QString column = QString::fromUtf8(c.textColumn);
            // Two rows are inserted so the key's numbering can be checked. On the second run the
            // IDs again start at 1, which shows the script dropped the old table and created it
            // afresh rather than appending to it.
            for (int row = 0; row < 2; ++row) {
                ASSERT_TRUE(databases
                                .exec(memory, QStringLiteral("insert into ") + c.table + u'(' + column +
                                                  QStringLiteral(") values('007')"))
                                .ok());
            }
            // typeof reports the storage class actually kept. A column with TEXT affinity keeps
            // '007' as text, while one with numeric affinity would store the integer 7.
            Query check(databases, memory,
                        QStringLiteral("select ID, typeof(") + column + QStringLiteral(") t, ") + column +
                            QStringLiteral(" v from ") + c.table + QStringLiteral(" order by ID"));
            RowSet rows;
            // readAll fills rows only after open succeeds; the && makes it run only in that case.
            ASSERT_TRUE(check.open().ok() && check.readAll(rows).ok());
            ASSERT_EQ(rows.size(), 2);
            // The IDs are 1 and 2, counted by the key itself, since no ID was given in the
            // inserts.
            EXPECT_EQ(rows.integer(0, QStringLiteral("ID")), 1);
            EXPECT_EQ(rows.integer(1, QStringLiteral("ID")), 2);
            // Row 1 is checked for its type and value; row 0 went through the same insert.
            EXPECT_EQ(rows.text(1, QStringLiteral("t")), QStringLiteral("text"));
            EXPECT_EQ(rows.text(1, QStringLiteral("v")), QStringLiteral("007"));
        }
    }
}

// --- the database files -------------------------------------------------------------------

using Tables = QMap<QString, QStringList>;

TEST(Schema, CreatesTheTablesOfEveryDatabase)
{
    // The word and sentence columns are shared between the book stores and the user store.
    const QStringList wordFields = split("DanCi YinBiao CiXing CiYi Sound_Zv Sound_Chi Lesson Unit Book");
    const QStringList sentenceFields = split("JuZi JuYi Sound_Zv Sound_Chi Lesson");
    // The same layout as the WordTemp working set, reused for both unfinished-word tables.
    const QStringList workColumns =
        split("ID DanCi YinBiao CiXing CiYi Sound_Zv Sound_Chi Lesson Unit Book GD_Flag");
    // Tables maps each table name to its columns in order. QMap keeps the keys sorted, so the
    // sorted list of created tables can be compared with keys() directly.
    struct Case
    {
        const char *what;
        Schema::Store store;
        Tables tables;
    } cases[] = {
        {"menu catalogue",
         Schema::Store::Menu,
         {{"TB_cBook", split("ID Book DBFileName")},
          {"TB_cUnit", split("ID Book Unit")},
          {"TB_cLesson", split("ID Book Unit Lesson")},
          {"TB_jBook", split("ID Book DBFileName")},
          {"TB_jUnit", split("ID Book Unit")},
          {"TB_jLesson", split("ID Book Unit Lesson")},
          {"TB_Reading", split("Phrase Reading")}}},
        {"word book", Schema::Store::WordBook, {{"TB_Word", wordFields}}},
        {"sentence book", Schema::Store::SentenceBook, {{"TB_Sentence", sentenceFields}}},
        {"user database",
         Schema::Store::User,
         {{"TB_cUnit", split("ID Book Unit")},
          {"TB_cLesson", split("ID Book Unit Lesson")},
          {"TB_jUnit", split("ID Book Unit")},
          {"TB_jLesson", split("ID Book Unit Lesson")},
          {"TB_Word", QStringList{QStringLiteral("ID")} + wordFields},
          {"TB_Sentence", QStringList{QStringLiteral("ID")} + sentenceFields + split("Unit Book")},
          {"ReviewLog", split("ID Book Item ReviewTime Grade Mode AnswerMs")},
          {"ReviewItem",
           split("Book Item Meaning State Step Stability Difficulty LastReview Due Reps Lapses")},
          {"ReviewModel", split("ID Parameters FittedAt Reviews LossBefore LossAfter")},
          {"StudyTime", split("Day Seconds")}}},
        {"foreign voice",
         Schema::Store::ForeignVoice,
         {{"ItalianLetter", split("Letter Sound")},
          {"Phonetic", split("SelectName Formula Sound")},
          {"WordSample", split("Phonetic Word Chinese Sound")}}},
        {"grammar",
         Schema::Store::Grammar,
         {{"Introduction_TV", split("Key Parent List")},
          {"Introduction_Data", split("Title Data")},
          {"Quelvar_TV", split("Key Parent List")},
          {"Tarnedo_Data", split("Title Data")}}},
        {"resources", Schema::Store::Resource, {{"ICO", split("ICO")}, {"PIC", split("PIC")}}},
        {"unfinished words",
         Schema::Store::UnFinished,
         {{"UnFinishedWord1", workColumns}, {"UnFinishedWord2", workColumns}}},
        {"voice names", Schema::Store::VoiceNames, {}},
    };
    TestProgram program;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Databases databases;
        // The case label becomes the file name, so every store is created in a fresh file of its
        // own.
        const QString file =
            program.file(QStringLiteral("data/") + QString::fromUtf8(c.what) + QStringLiteral(".dat"));
        databases.bind(QStringLiteral("new"), file, kPassword, Databases::Open::CreateIfMissing);
        const DbStatus status = Schema::create(databases, QStringLiteral("new"), c.store);
        ASSERT_TRUE(status.ok()) << qPrintable(status.text());

        // Names starting with sqlite are left out, so helper tables such as sqlite_sequence (made
        // by AUTOINCREMENT) do not count as created tables.
        Query list(
            databases, QStringLiteral("new"),
            QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%'"));
        QStringList made;
        ASSERT_TRUE(list.open().ok());
        while (list.next())
            made << list.text(QStringLiteral("name"));
        made.sort();
        // Both sides are sorted lists of names.
        EXPECT_EQ(made, c.tables.keys());
        for (auto it = c.tables.cbegin(); it != c.tables.cend(); ++it)
            EXPECT_EQ(columnNames(databases, QStringLiteral("new"), it.key()), it.value())
                << qPrintable(it.key());

        // Every store, even one with no tables, must carry Schema::kVersion as its user_version.
        Query version(databases, QStringLiteral("new"), QStringLiteral("pragma user_version"));
        ASSERT_TRUE(version.open().ok() && version.next());
        EXPECT_EQ(version.integer(QStringLiteral("user_version")), Schema::kVersion);

        // A second run meets its own tables and changes nothing.
        if (!c.tables.isEmpty()) {
            EXPECT_FALSE(Schema::create(databases, QStringLiteral("new"), c.store).ok());
        }
        // After the connection is closed, the file must be on disk with content, the tableless
        // store included.
        databases.disconnect(QStringLiteral("new"));
        EXPECT_TRUE(QFileInfo(file).size() > 0);
    }
}

// The unfinished-word tables take whatever the screens' working sets hold.
TEST(Schema, UnfinishedWordTablesMatchTheWorkingSets)
{
    TestProgram program;
    Databases databases;
    // The file is created with an empty password, unlike the other file-backed tests.
    databases.bind(QStringLiteral("UnFinishedDB"), program.file(QStringLiteral("data/TempDB.dat")), {},
                   Databases::Open::CreateIfMissing);
    ASSERT_TRUE(Schema::create(databases, QStringLiteral("UnFinishedDB"), Schema::Store::UnFinished).ok());
    const QString memory = Databases::memoryName();
    for (bool review : {false, true}) {
        SCOPED_TRACE(review ? "review" : "memorising");
        // The working-set script builds WordTemp in memory. unfinishedWordTable(review) picks
        // which of the two file tables should match it.
        ASSERT_TRUE(
            Query(databases, memory, review ? Schema::wordReviewTempScript() : Schema::wordTempScript())
                .exec()
                .ok());
        // Each column becomes "name type pk". The comparison therefore covers declared types and
        // key position, not just names.
        auto declared = [&](const QString &name, const QString &table) {
            QStringList types;
            Query q(databases, name, QStringLiteral("pragma table_info(") + table + u')');
            if (q.open().ok()) {
                while (q.next())
                    types << q.text(QStringLiteral("name")) + u' ' + q.text(QStringLiteral("type")) + u' ' +
                                 q.text(QStringLiteral("pk"));
            }
            return types;
        };
        EXPECT_EQ(declared(QStringLiteral("UnFinishedDB"), Schema::unfinishedWordTable(review)),
                  declared(memory, QStringLiteral("WordTemp")));
    }
}

TEST(Schema, UserTablesNumberTheirRows)
{
    TestProgram program;
    Databases databases;
    databases.bind(QStringLiteral("User_Data"), program.file(QStringLiteral("data/u_Data.dat")), kPassword,
                   Databases::Open::CreateIfMissing);
    // A user store is created afresh, so the unit IDs below start at 1.
    ASSERT_TRUE(Schema::create(databases, QStringLiteral("User_Data"), Schema::Store::User).ok());
    // A, B and C get IDs 1, 2 and 3.
    for (const char *unit : {"A", "B", "C"}) {
        Query insert(databases, QStringLiteral("User_Data"),
                     QStringLiteral("insert into TB_cUnit(Book, Unit) values('用户词库', :dept1)"));
        // The placeholder name must match the one written in the SQL text.
        ASSERT_TRUE(insert.bind(":dept1", unit).exec().ok());
    }
    // Deleting C removes the highest ID, 3.
    ASSERT_TRUE(
        databases.exec(QStringLiteral("User_Data"), QStringLiteral("delete from TB_cUnit where Unit='C'"))
            .ok());
    Query insert(databases, QStringLiteral("User_Data"),
                 QStringLiteral("insert into TB_cUnit(Book, Unit) values('用户词库', 'D')"));
    // The new row gets 4. A plain integer key would have handed out max(ID)+1 = 3 again.
    ASSERT_TRUE(insert.exec().ok());
    // A deleted unit's number is not handed out again: the order stays the order of creation.
    EXPECT_EQ(insert.lastInsertId(), 4);
}

TEST(Schema, DocumentsAreFoundByABoundTitle)
{
    TestProgram program;
    Databases databases;
    databases.bind(QStringLiteral("Grammar"), program.file(QStringLiteral("data/GData.dat")), kPassword,
                   Databases::Open::CreateIfMissing);
    ASSERT_TRUE(Schema::create(databases, QStringLiteral("Grammar"), Schema::Store::Grammar).ok());
    // Two titles contain single quotes and one is non-Latin. Because the title is bound, the quote
    // in x' or '1'='1 is matched as literal text.
    const QStringList titles{QStringLiteral("L'articolo determinativo"), QStringLiteral("x' or '1'='1"),
                             QStringLiteral("名词")};
    for (const QString &title : titles) {
        Query insert(databases, QStringLiteral("Grammar"),
                     QStringLiteral("insert into Tarnedo_Data(Title, Data) values(:t, :d)"));
        // The data is the title's bytes plus three zero bytes, so a blob cut short at a zero byte
        // would fail the comparison below.
        ASSERT_TRUE(insert.bind(":t", title).bind(":d", title.toUtf8() + QByteArray(3, '\0')).exec().ok());
    }
    for (const QString &title : titles) {
        SCOPED_TRACE(qPrintable(title));
        // documentByTitleSql builds the lookup for the named table with the placeholder :dept1,
        // which is bound next.
        Query q(databases, QStringLiteral("Grammar"),
                Schema::documentByTitleSql(QStringLiteral("Tarnedo_Data")));
        ASSERT_TRUE(q.bind(":dept1", title).open().ok()) << qPrintable(q.status().text());
        RowSet rows;
        ASSERT_TRUE(q.readAll(rows).ok());
        // Exactly one row per title: the bound value matches only its own row, including the title
        // holding "or".
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.blob(0, QStringLiteral("Data")), title.toUtf8() + QByteArray(3, '\0'));
    }
}

} // namespace
