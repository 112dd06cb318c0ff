/*
 * Checks CourseCatalogue on a Databases registry it shares with the test. The fixture writes an
 * encrypted catalogue with TB_cBook and TB_jBook rows and three book files, then lets
 * bindCourseDatabases bind the fixed names. The tests read the registry to see which names are
 * bound, to which files, and whether they are connected. They also cover what
 * OpenSelectBook_DBFile rebinds or reports through the recording messenger, which engine codes it
 * returns, and which connections disconnectModuleDatabases drops.
 */
#include "coursedata/catalogue.h"

#include "testsupport.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The files made here and the catalogue share this password, so the catalogue's connections can
// read them; only the unfinished-word store is made without one.
const QByteArray kPassword = QByteArrayLiteral("course-password");

// Binds a private registry with CreateIfMissing and creates the schema of the given store. Only if
// that worked and rows were given does it run the insert script. The registry ends at return, so
// the file is let go before the code under test opens it. A failed assertion ends this helper, not
// the calling test.
void makeDatabase(const QString &path, const QByteArray &password, Schema::Store store,
                  const QString &rows = {})
{
    Databases maker;
    maker.bind(QStringLiteral("maker"), path, password, Databases::Open::CreateIfMissing);
    DbStatus status = Schema::create(maker, QStringLiteral("maker"), store);
    if (status.ok() && !rows.isEmpty())
        status = maker.exec(QStringLiteral("maker"), rows);
    ASSERT_TRUE(status.ok()) << qPrintable(status.text());
}

// The book name leads the text, so each message names the book that failed; for an empty name the
// text is the fixed sentence alone.
QString missingBookText(const QString &book)
{
    return book + QStringLiteral(" 数据库文件不存在，请重新安装『Zorvani意大利语』软件");
}

class CatalogueTest : public ::testing::Test
{
protected:
    // The rows give three word books, one with an empty file name and one whose file is never
    // made, and two sentence books, one of them missing. The sentence row spells its file
    // 'cyky.DAT' while the disk has 'CYKY.dat'. Old.dat is the file the selection test binds
    // beforehand, and bindCourseDatabases runs only after every file exists.
    void SetUp() override
    {
        // The folder is "data" on disk; word books are looked for in "Data".
        makeDatabase(
            program.file(QStringLiteral("data/m_Data.dat")), kPassword, Schema::Store::Menu,
            QStringLiteral("insert into TB_cBook(Book, DBFileName) values('基础词汇', 'JCCH.dat');"
                           "insert into TB_cBook(Book, DBFileName) values('空书', '');"
                           "insert into TB_cBook(Book, DBFileName) values('丢失词汇', 'Lost.dat');"
                           "insert into TB_jBook(Book, DBFileName) values('常用口语300句', 'cyky.DAT');"
                           "insert into TB_jBook(Book, DBFileName) values('丢失句子', 'Gone.dat');"));
        makeDatabase(program.file(QStringLiteral("data/JCCH.dat")), kPassword, Schema::Store::WordBook);
        makeDatabase(program.file(QStringLiteral("data/CYKY.dat")), kPassword, Schema::Store::SentenceBook);
        makeDatabase(program.file(QStringLiteral("data/Old.dat")), kPassword, Schema::Store::WordBook);
        catalogue.bindCourseDatabases();
    }

    // Members are built in this order, so the catalogue, which takes the registry and the
    // messenger, is made after both.
    TestProgram program;
    Databases databases;
    CourseCatalogue catalogue{databases, program.messenger, kPassword};
};

TEST_F(CatalogueTest, BindsTheFixedFilesWithoutOpeningThem)
{
    // Each row says whether SetUp has bound the name and to which file; no row may be connected,
    // so binding alone opens nothing.
    struct Case
    {
        QString name;
        const char *file; // as found on disk
        bool bound;
    } cases[] = {
        {DbName::ForeignVoice, "data/VoiceDB.dat", true},
        {DbName::MenuData, "data/m_Data.dat", true},
        {DbName::UserData, "data/u_Data.dat", true},
        {DbName::Grammar, "data/GData.dat", true},
        {DbName::ResourceData, "data/Resource.dat", true},
        {DbName::UnFinishedDB, "data/TempDB.dat", true},
        {DbName::VoicesName, "data/VoiceName.Dat", false},
        {DbName::WordData, "", false},
        {DbName::SentenceData, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        EXPECT_EQ(databases.isBound(c.name), c.bound);
        EXPECT_FALSE(databases.isConnected(c.name));
        if (c.bound) {
            EXPECT_EQ(databases.file(c.name), program.folder() + QString::fromUtf8(c.file));
        }
    }
    catalogue.bindVoiceNames();
    EXPECT_EQ(databases.file(DbName::VoicesName), program.folder() + QStringLiteral("data/VoiceName.Dat"));
    // Binding made no files.
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("data/u_Data.dat"))));

    // The course files take the course password, the unfinished-word store none.
    makeDatabase(program.file(QStringLiteral("data/TempDB.dat")), {}, Schema::Store::UnFinished);
    // These first queries connect lazily: the catalogue opens with the course password and
    // TempDB.dat opens with none, so each binding carries its own password.
    EXPECT_TRUE(databases.tableExists(DbName::MenuData, QStringLiteral("TB_cBook")));
    EXPECT_TRUE(databases.tableExists(DbName::UnFinishedDB, QStringLiteral("UnFinishedWord1")));
}

TEST_F(CatalogueTest, SelectingABookRebindsItsDatabaseOrSaysWhyNot)
{
    const QString previous = program.file(QStringLiteral("data/Old.dat"));
    struct Case
    {
        const char *what;
        BookKind kind;
        QString book;
        int messages;
        QString file; // bound afterwards
        bool connected;
    } cases[] = {
        {"word book", BookKind::Word, QStringLiteral("基础词汇"), 0,
         program.file(QStringLiteral("data/JCCH.dat")), true},
        {"sentence book, file name in other letter case", BookKind::Sentence, QStringLiteral("常用口语300句"),
         0, program.file(QStringLiteral("data/CYKY.dat")), false},
        {"no book name", BookKind::Word, QString(), 0, previous, true},
        {"book missing from the catalogue", BookKind::Word, QStringLiteral("不存在"), 3, previous, true},
        {"word book among the sentence books", BookKind::Sentence, QStringLiteral("基础词汇"), 3, previous,
         true},
        {"no file name", BookKind::Word, QStringLiteral("空书"), 2, previous, true},
        {"file missing", BookKind::Word, QStringLiteral("丢失词汇"), 1, previous, true},
        {"sentence file missing", BookKind::Sentence, QStringLiteral("丢失句子"), 1, previous, true},
    };
    // Before each case both book names point at Old.dat and the selected one is connected, so a
    // failed selection shows as binding and connection staying as they were. A found word book is
    // bound and connected at once, a sentence book only bound. Failures still return an ok status
    // and show the row's count of messages: three for an unknown book or the wrong kind, two for
    // an empty file name, one for a missing file.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = CourseCatalogue::bookDatabaseName(c.kind);
        // The other kind's name is bound too, so the last check shows a selection touches only its
        // own kind.
        const QString other =
            CourseCatalogue::bookDatabaseName(c.kind == BookKind::Word ? BookKind::Sentence : BookKind::Word);
        databases.bind(name, previous, kPassword);
        databases.bind(other, previous, kPassword);
        ASSERT_TRUE(databases.connect(name).ok());
        program.messenger.shown.clear();

        const DbStatus status = catalogue.OpenSelectBook_DBFile(c.kind, c.book);
        EXPECT_TRUE(status.ok()) << qPrintable(status.text());
        EXPECT_EQ(databases.file(name), c.file);
        EXPECT_EQ(databases.isConnected(name), c.connected);
        ASSERT_EQ(program.messenger.shown.size(), c.messages);
        for (const RecordingMessenger::Shown &shown : program.messenger.shown) {
            EXPECT_EQ(shown.title, QStringLiteral("提示"));
            EXPECT_EQ(shown.text, missingBookText(c.book));
            EXPECT_EQ(shown.icon, Messenger::Icon::Question);
            EXPECT_FALSE(shown.question);
        }
        EXPECT_EQ(databases.file(other), previous);
    }
}

TEST_F(CatalogueTest, EngineErrorsOfTheSelectionAreReturned)
{
    // A word book made with another password is bound, and its eager connection says why it
    // cannot be read.
    ASSERT_TRUE(QFile::remove(program.file(QStringLiteral("data/JCCH.dat"))));
    makeDatabase(program.file(QStringLiteral("data/JCCH.dat")), QByteArrayLiteral("other"),
                 Schema::Store::WordBook);
    DbStatus status = catalogue.OpenSelectBook_DBFile(BookKind::Word, QStringLiteral("基础词汇"));
    // The engine code comes back as the status rather than as a message to the user.
    EXPECT_EQ(status.code, SQLITE_NOTADB);
    EXPECT_EQ(databases.file(DbName::WordData), program.file(QStringLiteral("data/JCCH.dat")));
    EXPECT_TRUE(program.messenger.shown.isEmpty());

    // Without the catalogue nothing is known: no message, no binding.
    catalogue.disconnectModuleDatabases();
    // The catalogue connection is dropped first; while a name stays connected, its open file keeps
    // serving queries even after removal, so the lookup would still succeed.
    ASSERT_TRUE(QFile::remove(program.file(QStringLiteral("data/m_Data.dat"))));
    status = catalogue.OpenSelectBook_DBFile(BookKind::Sentence, QStringLiteral("常用口语300句"));
    EXPECT_EQ(status.code, SQLITE_CANTOPEN);
    EXPECT_FALSE(databases.isBound(DbName::SentenceData));
    EXPECT_TRUE(program.messenger.shown.isEmpty());
}

TEST_F(CatalogueTest, LeavingAModuleKeepsOnlyTheUnfinishedStoreAndMemory)
{
    makeDatabase(program.file(QStringLiteral("data/TempDB.dat")), {}, Schema::Store::UnFinished);
    makeDatabase(program.file(QStringLiteral("data/u_Data.dat")), kPassword, Schema::Store::User);
    ASSERT_TRUE(catalogue.OpenSelectBook_DBFile(BookKind::Word, QStringLiteral("基础词汇")).ok());
    ASSERT_TRUE(catalogue.OpenSelectBook_DBFile(BookKind::Sentence, QStringLiteral("常用口语300句")).ok());
    // Both book names are in use through selection, the other stores through direct connects, and
    // a memory table exists before leaving.
    for (const QString &name :
         {DbName::MenuData, DbName::UserData, DbName::UnFinishedDB, DbName::SentenceData})
        ASSERT_TRUE(databases.connect(name).ok()) << qPrintable(name);
    ASSERT_TRUE(databases.exec(DbName::Memory, QStringLiteral("create table WordTemp(a)")).ok());

    catalogue.disconnectModuleDatabases();
    for (const QString &name : {DbName::MenuData, DbName::UserData, DbName::WordData, DbName::SentenceData}) {
        EXPECT_FALSE(databases.isConnected(name)) << qPrintable(name);
        EXPECT_TRUE(databases.isBound(name)) << qPrintable(name);
    }
    // Module names lose their connections but keep their files bound, so the next query reconnects
    // them; only TempDB.dat stays open, and WordTemp survives in memory.
    EXPECT_TRUE(databases.isConnected(DbName::UnFinishedDB));
    EXPECT_TRUE(databases.tableExists(DbName::Memory, QStringLiteral("WordTemp")));
}

} // namespace
