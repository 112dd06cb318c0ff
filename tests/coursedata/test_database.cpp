/*
 * Checks the Databases registry and its Query and RowSet readers. A name is bound to a file, a
 * password and an open mode. It is connected lazily by the first query or eagerly by connect, and
 * stays connected until disconnected or rebound to another file; each registry owns one memory
 * database. The tests cover SQLCipher and plain files, the keys DerivedKeys remembers, missing
 * files, named parameters and value types, engine errors, table copies between memory and files,
 * and several threads sharing one registry.
 */
#include "coursedata/database.h"
#include "coursedata/derivedkeys.h"
#include "coursedata/schema.h"

#include "testsupport.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// One password for every encrypted file; a shorter prefix of it serves as the wrong one, so a near
// miss must fail as well.
const QByteArray kPassword = QByteArrayLiteral("Z0rv@ni-课程");
// Each test rebinds this one name to the file it checks.
const QString kName = QStringLiteral("Menu_Data");

// Writes a database file with a script and lets go of it.
void makeDatabase(const QString &path, const QByteArray &password, const QString &script)
{
    // CreateIfMissing is needed because a default binding refuses a missing file, as the
    // missing-file test shows.
    Databases maker;
    maker.bind(QStringLiteral("maker"), path, password, Databases::Open::CreateIfMissing);
    const DbStatus status = maker.exec(QStringLiteral("maker"), script);
    ASSERT_TRUE(status.ok()) << qPrintable(status.text());
}

// The first 16 bytes of the file, or an empty array if it cannot be opened.
QByteArray header(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

// Every plain SQLite file starts with these 16 bytes; the explicit length keeps the final zero
// byte.
const QByteArray kPlainHeader("SQLite format 3\0", 16);

// Opens the query, reads the first row and takes its first column by name. On any failure the text
// is empty, and the status, if asked for, tells why.
QString firstText(Databases &databases, const QString &name, const QString &sql, DbStatus *status = nullptr)
{
    Query q(databases, name, sql);
    QString value;
    if (q.open().ok() && q.next())
        value = q.text(q.columns().value(0));
    if (status)
        *status = q.status();
    return value;
}

// A MB of bytes with many zero bytes, the way MP3 frames look to a careless string copy.
QByteArray recording(int size, int seed)
{
    // Every seventh byte from the first is zero and the rest are (i * 31 + seed) & 0xff; with seed
    // 3, byte 1 is 34 and byte 7 is 0.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 7 == 0 ? 0 : (i * 31 + seed) & 0xff);
    return bytes;
}

class DatabaseTest : public ::testing::Test
{
protected:
    TestProgram program;
    // A fresh registry per test, so the memory database starts empty each time.
    Databases databases;
};

// --- passwords and files ------------------------------------------------------------------

TEST_F(DatabaseTest, PasswordDecidesWhetherTheFileOpens)
{
    const QString encrypted = program.file(QStringLiteral("data/m_Data.dat"));
    const QString plain = program.file(QStringLiteral("data/TempDB.dat"));
    const QString script = QStringLiteral("create table T(a); insert into T values('geheim')");
    makeDatabase(encrypted, kPassword, script);
    makeDatabase(plain, {}, script);

    // An encrypted file must not look like a database to plain SQLite; the unfinished-word
    // store must.
    EXPECT_NE(header(encrypted), kPlainHeader);
    // The file is not empty, so its header differs because of encryption and not because nothing
    // was written.
    EXPECT_GT(QFileInfo(encrypted).size(), 0);
    EXPECT_EQ(header(plain), kPlainHeader);

    struct Case
    {
        const char *what;
        QString file;
        QByteArray password;
        int code;
    } cases[] = {
        {"encrypted, right password", encrypted, kPassword, SQLITE_OK},
        {"encrypted, no password", encrypted, {}, SQLITE_NOTADB},
        {"encrypted, wrong password", encrypted, QByteArrayLiteral("Z0rv@ni"), SQLITE_NOTADB},
        {"plain, no password", plain, {}, SQLITE_OK},
        {"plain, a password", plain, kPassword, SQLITE_NOTADB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same name is rebound to another file or password each case; the disconnect at the
        // end makes the next case open afresh.
        databases.bind(kName, c.file, c.password);
        DbStatus status;
        const QString value = firstText(databases, kName, QStringLiteral("select a from T"), &status);
        EXPECT_EQ(status.code, c.code) << qPrintable(status.text());
        EXPECT_EQ(databases.isConnected(kName), c.code == SQLITE_OK);
        if (c.code == SQLITE_OK) {
            EXPECT_EQ(value, QStringLiteral("geheim"));
        } else {
            EXPECT_FALSE(status.message.isEmpty());
            // Error text starts with the binding name, so a log shows which database failed.
            EXPECT_TRUE(status.text().startsWith(kName));
            EXPECT_EQ(databases.connect(kName).code, c.code); // the eager path says the same
        }
        databases.disconnect(kName);
    }
}

// The key learnt at a book's first connect is used again at the next, so it must stay a
// key of that very file: the files must stay what SQLCipher makes of the password, and a
// file replaced by another (a restored backup) must not be read with the old key.
TEST_F(DatabaseTest, AKeyLearntAtConnectingOpensOnlyItsOwnFile)
{
    // The sqlcipher command line serves as an outside reader and writer; the test is skipped
    // without it.
    const QString sqlcipher = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (sqlcipher.isEmpty())
        GTEST_SKIP() << "no sqlcipher command";
    const auto cli = [&](const QByteArray &script) {
        QProcess p;
        p.start(sqlcipher, {QStringLiteral("-batch"), program.file(QStringLiteral("data/u_Data.dat"))});
        p.write("PRAGMA key = '" + kPassword + "';\n" + script);
        p.closeWriteChannel();
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const QString file = program.file(QStringLiteral("data/u_Data.dat"));
    // SQLite does not create missing folders, so the data folder is made before the command line
    // writes the file.
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_EQ(cli("create table T(a); insert into T values('by the command line'); select count(*) from T;"),
              QStringLiteral("1"));
    // With no remembered keys, the first connect below must derive the key from the password and
    // the file.
    DerivedKeys::forgetAll();
    const QString all = QStringLiteral("select group_concat(a, '|') from T");

    databases.bind(kName, file, kPassword);
    EXPECT_EQ(firstText(databases, kName, all), QStringLiteral("by the command line"));
    databases.disconnect(kName);
    // After that connect, a key is remembered for this file with this password only.
    EXPECT_TRUE(DerivedKeys::forFile(file, kPassword).remembered);
    EXPECT_FALSE(DerivedKeys::forFile(file, QByteArrayLiteral("Z0rv@ni")).remembered);

    // Written through the remembered key, read back by the command line from the password.
    ASSERT_TRUE(databases.exec(kName, QStringLiteral("insert into T values('by the program')")).ok());
    databases.disconnect(kName);
    EXPECT_EQ(cli("select group_concat(a, '|') from T;"),
              QStringLiteral("by the command line|by the program"));

    // Another file with the same password has a salt of its own.
    QFile::remove(file);
    ASSERT_EQ(cli("create table T(a); insert into T values('restored'); select count(*) from T;"),
              QStringLiteral("1"));
    // Path and password are unchanged, yet no key is remembered for the new file, so the
    // remembered key depends on what the file holds.
    EXPECT_FALSE(DerivedKeys::forFile(file, kPassword).remembered);
    DbStatus status;
    EXPECT_EQ(firstText(databases, kName, all, &status), QStringLiteral("restored"))
        << qPrintable(status.text());
    databases.disconnect(kName);

    // A wrong password is never served by the right one's key.
    databases.bind(kName, file, QByteArrayLiteral("Z0rv@ni"));
    EXPECT_EQ(databases.connect(kName).code, SQLITE_NOTADB);
}

TEST_F(DatabaseTest, PlainStoreIsReadableByTheSqliteCommandLine)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "no sqlite3 command";
    // An empty password with CreateIfMissing makes a plain file, and Schema::create gives it the
    // UnFinishedWord1 table.
    databases.bind(QStringLiteral("UnFinishedDB"), program.file(QStringLiteral("data/TempDB.dat")), {},
                   Databases::Open::CreateIfMissing);
    ASSERT_TRUE(Schema::create(databases, QStringLiteral("UnFinishedDB"), Schema::Store::UnFinished).ok());
    Query insert(databases, QStringLiteral("UnFinishedDB"),
                 QStringLiteral("insert into UnFinishedWord1(DanCi, CiYi) values(:w, :m)"));
    ASSERT_TRUE(insert.bind(":w", "città").bind(":m", "城市").exec().ok());
    // The file is let go before the command line opens it.
    databases.disconnect(QStringLiteral("UnFinishedDB"));

    QProcess cli;
    cli.start(sqlite3, {program.file(QStringLiteral("data/TempDB.dat")),
                        QStringLiteral("select DanCi || '|' || CiYi from UnFinishedWord1")});
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().constData();
    // The non-ASCII text must come back as the same UTF-8 through an outside reader.
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()).trimmed(), QStringLiteral("città|城市"));
}

TEST_F(DatabaseTest, MissingFileIsAnErrorAndIsNotCreated)
{
    // The folder exists, so the first case differs from the missing-folder one.
    ASSERT_TRUE(QDir(program.folder()).mkpath(QStringLiteral("data")));
    struct Case
    {
        const char *what;
        QString file;
    } cases[] = {
        {"file missing", program.file(QStringLiteral("data/VoiceDB.dat"))},
        {"folder missing", program.file(QStringLiteral("nowhere/VoiceDB.dat"))},
        {"a folder, not a file", program.file(QStringLiteral("data"))},
        {"nothing bound", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Default open mode: nothing is created, and each case fails with SQLITE_CANTOPEN both
        // lazily and from connect.
        databases.bind(kName, c.file, kPassword);
        DbStatus status;
        firstText(databases, kName, QStringLiteral("select 1"), &status);
        EXPECT_EQ(status.code, SQLITE_CANTOPEN) << qPrintable(status.text());
        EXPECT_EQ(databases.connect(kName).code, SQLITE_CANTOPEN);
        EXPECT_FALSE(databases.isConnected(kName));
        if (!c.file.isEmpty()) {
            // Checking isFile rather than exists lets the folder case pass, since that folder is
            // still there.
            EXPECT_FALSE(QFileInfo(c.file).isFile());
        }
    }
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("nowhere"))));

    DbStatus status;
    // A name never bound fails too, and its error names it.
    firstText(databases, QStringLiteral("Sentence_Data"), QStringLiteral("select 1"), &status);
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.text().contains(QStringLiteral("Sentence_Data")));
}

// --- queries ------------------------------------------------------------------------------

TEST_F(DatabaseTest, NamedParametersCarryEveryKindOfValue)
{
    const QString memory = Databases::memoryName();
    ASSERT_TRUE(databases.exec(memory, QStringLiteral("create table V(t, i, big, d, b, n)")).ok());
    const QString quoted = QStringLiteral("l'acqua \"fresca\" ; 水 -- ");
    const QByteArray bytes("\0a\0b", 4);
    // Parameters written with ':', '@' and '$' all take values by their bare name.
    Query insert(databases, memory, QStringLiteral("insert into V values(:t, :dept1, @big, $d, :b, :n)"));
    insert.bind(QStringLiteral(":t"), quoted)
        .bind(QStringLiteral("DEPT1"), -7) // with or without the colon, in any letter case
        .bind(QStringLiteral(":big"), qint64(1) << 40)
        .bind(QStringLiteral(":d"), 2.5)
        .bind(QStringLiteral(":b"), bytes)
        .bindNull(QStringLiteral(":n"));
    ASSERT_TRUE(insert.exec().ok()) << qPrintable(insert.status().text());
    EXPECT_EQ(insert.changes(), 1);
    // The first row of a new table gets rowid 1, and exactly one row changed.
    EXPECT_EQ(insert.lastInsertId(), 1);

    Query select(
        databases, memory,
        QStringLiteral("select *, typeof(t) tt, typeof(b) tb, typeof(n) tn from V where t=:dept1 and i=:i"));
    // The same parameter name in a second statement is a binding of its own.
    select.bind(QStringLiteral(":dept1"), quoted).bind(QStringLiteral(":i"), -7);
    ASSERT_TRUE(select.open().ok()) << qPrintable(select.status().text());
    ASSERT_TRUE(select.next());
    // Column names are matched regardless of letter case.
    EXPECT_EQ(select.text(QStringLiteral("T")), quoted);
    EXPECT_EQ(select.integer(QStringLiteral("i")), -7);
    EXPECT_EQ(select.integer(QStringLiteral("big")), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(select.real(QStringLiteral("d")), 2.5);
    EXPECT_EQ(select.blob(QStringLiteral("b")), bytes);
    EXPECT_TRUE(select.isNull(QStringLiteral("n")));
    EXPECT_FALSE(select.isNull(QStringLiteral("t")));
    EXPECT_EQ(select.text(QStringLiteral("tt")), QStringLiteral("text"));
    EXPECT_EQ(select.text(QStringLiteral("tb")), QStringLiteral("blob"));
    EXPECT_EQ(select.text(QStringLiteral("tn")), QStringLiteral("null"));
    // Running past the last row ends the result without an error status.
    EXPECT_FALSE(select.next());
    EXPECT_TRUE(select.status().ok());

    // A value is data, never SQL.
    Query injected(databases, memory, QStringLiteral("select count(*) c from V where t=:dept1"));
    // The text holds quotes and an always-true condition, yet it is compared as one value and
    // matches no row.
    injected.bind(QStringLiteral(":dept1"), QStringLiteral("x' or '1'='1"));
    ASSERT_TRUE(injected.open().ok() && injected.next());
    EXPECT_EQ(injected.integer(QStringLiteral("c")), 0);

    // Every parameter of the text needs a value.
    Query unbound(databases, memory, QStringLiteral("select * from V where t=:dept1 and i=:dept2"));
    unbound.bind(QStringLiteral(":dept1"), quoted);
    // An unbound parameter fails at open with SQLITE_RANGE, and the message names it.
    EXPECT_EQ(unbound.open().code, SQLITE_RANGE);
    EXPECT_TRUE(unbound.status().message.contains(QStringLiteral("dept2")));
}

TEST_F(DatabaseTest, RowsCanBeReadAllAtOnce)
{
    const QString memory = Databases::memoryName();
    ASSERT_TRUE(
        databases
            .exec(memory, QStringLiteral("create table R(n, s, b); insert into R values(1, 'uno', null);"
                                         "insert into R values(2, null, x'00ff')"))
            .ok());
    Query q(databases, memory, QStringLiteral("select * from R order by n"));
    ASSERT_TRUE(q.open().ok());
    RowSet rows;
    // readAll collects every row of the opened query; columns keep the select order, and cells are
    // read by row index and column name in any case.
    ASSERT_TRUE(q.readAll(rows).ok());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.columns(), (QStringList{QStringLiteral("n"), QStringLiteral("s"), QStringLiteral("b")}));
    EXPECT_EQ(rows.integer(1, QStringLiteral("N")), 2);
    EXPECT_EQ(rows.text(0, QStringLiteral("s")), QStringLiteral("uno"));
    EXPECT_TRUE(rows.isNull(1, QStringLiteral("s")));
    EXPECT_TRUE(rows.isNull(0, QStringLiteral("b")));
    EXPECT_EQ(rows.blob(1, QStringLiteral("b")), QByteArray("\0\xff", 2));
    // An unknown column gives -1.
    EXPECT_EQ(rows.column(QStringLiteral("missing")), -1);
}

TEST_F(DatabaseTest, BlobsRoundTripWholeThroughAnEncryptedFile)
{
    const QString path = program.file(QStringLiteral("data/Word.dat"));
    makeDatabase(path, kPassword, QStringLiteral("create table S(k, Sound)"));
    databases.bind(QStringLiteral("Word_Data"), path, kPassword);

    // One MiB with a zero every seven bytes, so a copy that stopped at a zero byte would come back
    // short.
    const QByteArray big = recording(1024 * 1024, 3);
    struct Case
    {
        const char *key;
        QVariant value;
    } cases[] = {
        {"big", QVariant(big)},
        {"empty", QVariant(QByteArray())},
        {"null", QVariant()},
    };
    // A large blob, an empty blob and SQL NULL; on reading back, each value's nullness must match
    // what was stored.
    for (const Case &c : cases) {
        Query insert(databases, QStringLiteral("Word_Data"), QStringLiteral("insert into S values(:k, :s)"));
        ASSERT_TRUE(insert.bind(":k", c.key).bind(":s", c.value).exec().ok())
            << qPrintable(insert.status().text());
    }
    databases.disconnect(QStringLiteral("Word_Data")); // read back from the file, not a cache

    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        Query q(databases, QStringLiteral("Word_Data"), QStringLiteral("select Sound from S where k=:k"));
        ASSERT_TRUE(q.bind(":k", c.key).open().ok());
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.isNull(QStringLiteral("Sound")), c.value.isNull());
        EXPECT_EQ(q.blob(QStringLiteral("Sound")), c.value.toByteArray());
        EXPECT_EQ(q.value(QStringLiteral("Sound")).isNull(), c.value.isNull());
    }
}

TEST_F(DatabaseTest, EngineErrorsReachTheCaller)
{
    const QString memory = Databases::memoryName();
    ASSERT_TRUE(
        databases.exec(memory, QStringLiteral("create table U(a unique); insert into U values(1)")).ok());
    struct Case
    {
        const char *sql;
        const char *message; // part of the engine's text
        bool failsAtOpen;
    } cases[] = {
        {"selec * from U", "syntax error", true},
        {"select * from Missing", "no such table", true},
        {"insert into U values(1)", "UNIQUE constraint failed", true},
        {"create table U(b)", "already exists", true},
        {"select 1; select * from Missing", "no such table", true},
        // fails only when the row is computed
        {"select abs(-9223372036854775807 - 1)", "integer overflow", false},
        {"", "no SQL statement", true},
    };
    // Each statement fails at open except the integer overflow, which is found only when next
    // computes the row. The error from the second statement of a script is reported at open as
    // well. Either way next returns false, the status holds the engine's message, and exec fails
    // the same.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        Query q(databases, memory, QString::fromUtf8(c.sql));
        const DbStatus opened = q.open();
        EXPECT_EQ(opened.ok(), !c.failsAtOpen);
        EXPECT_FALSE(q.next());
        EXPECT_FALSE(q.status().ok());
        EXPECT_TRUE(q.status().message.contains(QString::fromUtf8(c.message)))
            << qPrintable(q.status().text());
        EXPECT_FALSE(Query(databases, memory, QString::fromUtf8(c.sql)).exec().ok());
    }

    // Reading a field that the row does not have is an error too, not a silent empty value.
    Query q(databases, memory, QStringLiteral("select a from U"));
    ASSERT_TRUE(q.open().ok() && q.next());
    EXPECT_TRUE(q.text(QStringLiteral("DanCi")).isEmpty());
    EXPECT_FALSE(q.status().ok());
    EXPECT_TRUE(q.status().message.contains(QStringLiteral("DanCi")));
}

// --- connections --------------------------------------------------------------------------

TEST_F(DatabaseTest, ConnectsLazilyAndStaysConnectedUntilDisconnected)
{
    const QString first = program.file(QStringLiteral("data/First.dat"));
    const QString second = program.file(QStringLiteral("data/Second.dat"));
    makeDatabase(first, kPassword, QStringLiteral("create table T(a); insert into T values('first')"));
    makeDatabase(second, kPassword, QStringLiteral("create table T(a); insert into T values('second')"));
    const QString name = QStringLiteral("Word_Data");
    const QString sql = QStringLiteral("select a from T");

    // Binding alone does not connect; it only records the file.
    databases.bind(name, first, kPassword);
    EXPECT_TRUE(databases.isBound(name));
    EXPECT_EQ(databases.file(name), first);
    EXPECT_FALSE(databases.isConnected(name));
    EXPECT_EQ(firstText(databases, name, sql), QStringLiteral("first"));
    EXPECT_TRUE(databases.isConnected(name)); // the query is gone, the connection is not

    // The same binding again keeps the connection.
    databases.bind(name, first, kPassword);
    EXPECT_TRUE(databases.isConnected(name));

    // A query open across a rebinding finishes on the file it started with.
    Query running(databases, name, sql);
    ASSERT_TRUE(running.open().ok());
    // The name reports disconnected and the new file at once, while the open query still reads its
    // next row from First.dat.
    databases.bind(name, second, kPassword);
    EXPECT_FALSE(databases.isConnected(name));
    EXPECT_EQ(databases.file(name), second);
    ASSERT_TRUE(running.next());
    EXPECT_EQ(running.text(QStringLiteral("a")), QStringLiteral("first"));
    running.close();
    // With the old query closed, a new one connects to Second.dat.
    EXPECT_EQ(firstText(databases, name, sql), QStringLiteral("second"));

    // While connected the file is held open: even its removal does not disturb the
    // queries until the name is disconnected.
    ASSERT_TRUE(QFile::remove(second));
    EXPECT_EQ(firstText(databases, name, sql), QStringLiteral("second"));
    databases.disconnect(name);
    EXPECT_FALSE(databases.isConnected(name));
    DbStatus status;
    firstText(databases, name, sql, &status);
    // After the disconnect, the removed file cannot be opened, and the failed attempt does not
    // recreate it.
    EXPECT_EQ(status.code, SQLITE_CANTOPEN);
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(DatabaseTest, MemoryIsOneDatabaseForTheLifetimeOfTheRegistry)
{
    const QString memory = Databases::memoryName();
    ASSERT_TRUE(
        databases.exec(memory, QStringLiteral("create table WordTemp(a); insert into WordTemp values('x')"))
            .ok());
    // Disconnecting the memory name and binding it to a file both leave it as it was: still
    // connected, with its table, and no file made.
    databases.disconnect(memory);
    databases.bind(memory, program.file(QStringLiteral("data/m.dat")), {}, Databases::Open::CreateIfMissing);
    EXPECT_TRUE(databases.isConnected(memory));
    EXPECT_EQ(firstText(databases, memory, QStringLiteral("select a from WordTemp")), QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("data/m.dat"))));

    // A second registry has a memory database of its own, and table names are matched in any
    // letter case.
    Databases other;
    EXPECT_FALSE(other.tableExists(memory, QStringLiteral("WordTemp")));
    EXPECT_TRUE(databases.tableExists(memory, QStringLiteral("wordtemp")));
    ASSERT_TRUE(databases.dropTable(memory, QStringLiteral("WordTemp")).ok());
    EXPECT_FALSE(databases.tableExists(memory, QStringLiteral("WordTemp")));
}

// --- copying tables -----------------------------------------------------------------------

struct ColumnInfo
{
    QString name;
    QString type;
    bool primaryKey;
    // A defaulted == compares name, type and primary-key flag, so two tables' layouts compare as
    // lists.
    bool operator==(const ColumnInfo &) const = default;
};

QList<ColumnInfo> columnsOf(Databases &databases, const QString &name, const QString &table)
{
    QList<ColumnInfo> columns;
    Query q(databases, name, QStringLiteral("pragma table_info(") + table + u')');
    if (q.open().ok()) {
        while (q.next())
            columns.append({q.text(QStringLiteral("name")), q.text(QStringLiteral("type")),
                            q.integer(QStringLiteral("pk")) != 0});
    }
    return columns;
}

// All rows ordered by ID, so two copies compare row by row; empty if the query fails.
RowSet rowsOf(Databases &databases, const QString &name, const QString &table)
{
    RowSet rows;
    Query q(databases, name, QStringLiteral("select * from ") + table + QStringLiteral(" order by ID"));
    if (q.open().ok())
        q.readAll(rows);
    return rows;
}

// Columns and row counts must match before any cell is compared; each cell's nullness and value
// are then checked, traced by column and row.
void expectSameRows(const RowSet &a, const RowSet &b)
{
    ASSERT_EQ(a.columns(), b.columns());
    ASSERT_EQ(a.size(), b.size());
    for (int r = 0; r < a.size(); ++r) {
        for (const QString &c : a.columns()) {
            SCOPED_TRACE(qPrintable(c + u' ' + QString::number(r)));
            EXPECT_EQ(a.isNull(r, c), b.isNull(r, c));
            EXPECT_EQ(a.value(r, c), b.value(r, c));
        }
    }
}

// The lesson working set as the word screens build it, with the kinds of value it holds.
void fillWordTemp(Databases &databases)
{
    // The copy test calls this helper on each pass and expects four rows every time, so running
    // the script must start the table over.
    Query script(databases, Databases::memoryName(), Schema::wordTempScript());
    ASSERT_TRUE(script.exec().ok()) << qPrintable(script.status().text());
    for (int i = 0; i < 5; ++i) {
        Query insert(
            databases, Databases::memoryName(),
            QStringLiteral("insert into WordTemp(DanCi, YinBiao, CiXing, CiYi, Sound_Zv, Sound_Chi, Lesson, "
                           "Unit, Book, GD_Flag) values(:w, :y, :x, :m, :sz, :sc, :l, :u, :b, '0')"));
        // Rows 1, 2 and 3 each leave one column NULL: DanCi, CiYi and Sound_Zv in turn. The other
        // Sound_Zv values are recordings of 10000 + i bytes, and Sound_Chi is always an empty
        // blob.
        insert.bind(":w", i == 1 ? QVariant() : QVariant(QStringLiteral("parola%1 è").arg(i)))
            .bind(":y", "[paˈrɔla]")
            .bind(":x", "007")
            .bind(":m", i == 2 ? QVariant() : QVariant(QStringLiteral("单词%1").arg(i)))
            .bind(":sz", i == 3 ? QVariant() : QVariant(recording(10000 + i, i)))
            .bind(":sc", QByteArray())
            .bind(":l", "第1组")
            .bind(":u", "单元")
            .bind(":b", "基础词汇");
        ASSERT_TRUE(insert.exec().ok()) << qPrintable(insert.status().text());
    }
    // A requeue leaves a gap in the IDs; the order is what has to survive.
    ASSERT_TRUE(
        databases.exec(Databases::memoryName(), QStringLiteral("delete from WordTemp where ID=2")).ok());
}

TEST_F(DatabaseTest, CopiesATableBetweenMemoryAndAFileBothWays)
{
    const QString memory = Databases::memoryName();
    struct Case
    {
        const char *what;
        QString file;
        QByteArray password;
    } cases[] = {
        {"plain store", program.file(QStringLiteral("data/TempDB.dat")), {}},
        {"encrypted file", program.file(QStringLiteral("data/u_Data.dat")), kPassword},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file already holds an older table of that name, with other columns.
        makeDatabase(
            c.file, c.password,
            QStringLiteral("create table UnFinishedWord1(Old); insert into UnFinishedWord1 values(1)"));
        fillWordTemp(databases);
        const RowSet saved = rowsOf(databases, memory, QStringLiteral("WordTemp"));
        ASSERT_EQ(saved.size(), 4);

        databases.bind(QStringLiteral("UnFinishedDB"), c.file, c.password);
        // copyTable replaces the target's definition, not only its rows, as the column check
        // through a fresh registry shows.
        const DbStatus out =
            databases.copyTable(memory, QStringLiteral("WordTemp"), QStringLiteral("UnFinishedDB"),
                                QStringLiteral("UnFinishedWord1"));
        ASSERT_TRUE(out.ok()) << qPrintable(out.text());

        {
            Databases fresh; // what is on disk
            fresh.bind(QStringLiteral("UnFinishedDB"), c.file, c.password);
            EXPECT_EQ(columnsOf(fresh, QStringLiteral("UnFinishedDB"), QStringLiteral("UnFinishedWord1")),
                      columnsOf(databases, memory, QStringLiteral("WordTemp")));
            expectSameRows(rowsOf(fresh, QStringLiteral("UnFinishedDB"), QStringLiteral("UnFinishedWord1")),
                           saved);
        }

        // Back into a working set that holds something else by now.
        ASSERT_TRUE(Query(databases, memory, Schema::wordReviewTempScript()).exec().ok());
        const DbStatus in =
            databases.copyTable(QStringLiteral("UnFinishedDB"), QStringLiteral("UnFinishedWord1"), memory,
                                QStringLiteral("WordTemp"));
        ASSERT_TRUE(in.ok()) << qPrintable(in.text());
        expectSameRows(rowsOf(databases, memory, QStringLiteral("WordTemp")), saved);

        // Still an AUTOINC key: a requeued row goes after the last one.
        Query append(databases, memory, QStringLiteral("insert into WordTemp(DanCi) values('di nuovo')"));
        ASSERT_TRUE(append.exec().ok());
        // With IDs 1, 3, 4 and 5 saved, the next insert must get 6, so the copied key keeps
        // numbering after the highest ID.
        EXPECT_EQ(append.lastInsertId(), saved.integer(saved.size() - 1, QStringLiteral("ID")) + 1);
        databases.disconnect(QStringLiteral("UnFinishedDB"));
    }
}

TEST_F(DatabaseTest, FailedCopyLeavesTheTargetAsItWas)
{
    const QString memory = Databases::memoryName();
    const QString store = QStringLiteral("UnFinishedDB");
    databases.bind(store, program.file(QStringLiteral("data/TempDB.dat")), {},
                   Databases::Open::CreateIfMissing);
    // The store's table holds one row, which the failed copy into it must leave in place.
    ASSERT_TRUE(databases
                    .exec(store, QStringLiteral("create table UnFinishedWord2(ID AUTOINC, DanCi STRING(9));"
                                                "insert into UnFinishedWord2(DanCi) values('resta')"))
                    .ok());
    fillWordTemp(databases);

    // No such source table.
    DbStatus status =
        databases.copyTable(memory, QStringLiteral("Nothing"), store, QStringLiteral("UnFinishedWord2"));
    // A missing source fails with its name in the message, and the store's table still reads the
    // same row.
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.message.contains(QStringLiteral("Nothing")));
    EXPECT_EQ(firstText(databases, store, QStringLiteral("select DanCi from UnFinishedWord2")),
              QStringLiteral("resta"));

    // The target is in use by an open query: the engine refuses to drop it.
    Query reading(databases, memory, QStringLiteral("select * from WordTemp"));
    ASSERT_TRUE(reading.open().ok() && reading.next());
    status =
        databases.copyTable(store, QStringLiteral("UnFinishedWord2"), memory, QStringLiteral("WordTemp"));
    EXPECT_FALSE(status.ok());
    // The query is closed only after the failed copy, so the four rows are counted without it.
    reading.close();
    EXPECT_EQ(rowsOf(databases, memory, QStringLiteral("WordTemp")).size(), 4);

    // A table onto itself.
    EXPECT_FALSE(
        databases.copyTable(memory, QStringLiteral("WordTemp"), memory, QStringLiteral("wordtemp")).ok());
    // "wordtemp" differs only in letter case and names the same table; the copy is refused and the
    // four rows stay.
    EXPECT_EQ(rowsOf(databases, memory, QStringLiteral("WordTemp")).size(), 4);
}

// A store edited by hand can carry a table definition with more after it; the copy refuses
// it, and nothing of the rest runs in the target.
TEST_F(DatabaseTest, AStoredDefinitionWithASecondStatementIsRefused)
{
    const QString memory = Databases::memoryName();
    const QString store = QStringLiteral("UnFinishedDB");
    const QString file = program.file(QStringLiteral("data/TempDB.dat"));
    // Each tail tries to run one more statement after the stored definition; one puts a semicolon
    // inside a comment before the real one.
    const char *tails[] = {
        "; DROP TABLE Keep",
        "; INSERT INTO Keep VALUES('injected')",
        " /* ; */ ; DELETE FROM Keep -- ;",
        ";CREATE TABLE Injected(x)",
    };
    for (const char *tail : tails) {
        SCOPED_TRACE(tail);
        // Each pass starts from a new file with one row.
        QFile::remove(file);
        makeDatabase(file, {},
                     QStringLiteral("create table UnFinishedWord1(ID INTEGER, DanCi TEXT);"
                                    "insert into UnFinishedWord1 values(1, 'parola')"));
        {
            // A separate registry edits sqlite_master with writable_schema on, so the stored
            // definition ends with the tail; its scope closes that connection before the store is
            // bound.
            Databases editor;
            editor.bind(QStringLiteral("e"), file, {});
            const QString crafted = QStringLiteral("CREATE TABLE UnFinishedWord1(ID INTEGER, DanCi TEXT)") +
                                    QString::fromUtf8(tail);
            Query q(editor, QStringLiteral("e"),
                    QStringLiteral("PRAGMA writable_schema=ON;"
                                   "UPDATE sqlite_master SET sql=:sql WHERE name='UnFinishedWord1'"));
            q.bind(QStringLiteral(":sql"), crafted);
            ASSERT_TRUE(q.exec().ok()) << qPrintable(q.status().text());
        }
        // Binding and then disconnecting drops any connection left from the last pass, so the
        // edited definition is read anew.
        databases.bind(store, file, {});
        databases.disconnect(store);
        // Keep holds the one row 'mine' and Injected does not exist, so anything the tail ran
        // would show.
        ASSERT_TRUE(
            databases
                .exec(memory, QStringLiteral("DROP TABLE IF EXISTS Keep; DROP TABLE IF EXISTS Injected;"
                                             "CREATE TABLE Keep(v); INSERT INTO Keep VALUES('mine')"))
                .ok());

        const DbStatus status =
            databases.copyTable(store, QStringLiteral("UnFinishedWord1"), memory, QStringLiteral("WordTemp"));
        // The copy fails and leaves memory untouched: Keep is unchanged, no Injected table appears
        // and no WordTemp is created.
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(firstText(databases, memory, QStringLiteral("select group_concat(v) from Keep")),
                  QStringLiteral("mine"));
        EXPECT_FALSE(databases.tableExists(memory, QStringLiteral("Injected")));
        EXPECT_FALSE(databases.tableExists(memory, QStringLiteral("WordTemp")));
        databases.disconnect(store);
    }
}

// --- threads ------------------------------------------------------------------------------

// The lesson-menu workers read "Menu_Data" and "User_Data" while the UI thread reads the
// same catalogue, drops connections on a module switch and rebinds the book database.
TEST_F(DatabaseTest, MenuWorkersAndTheUiThreadShareTheRegistry)
{
    const QString menu = program.file(QStringLiteral("data/m_Data.dat"));
    const QString user = program.file(QStringLiteral("data/u_Data.dat"));
    // Both files hold the same 50 lessons, so one check fits either name.
    QString rows = QStringLiteral("create table TB_cLesson(ID integer primary key, Lesson);");
    for (int i = 1; i <= 50; ++i)
        rows += QStringLiteral("insert into TB_cLesson values(%1, '第%1组');").arg(i);
    makeDatabase(menu, kPassword, rows);
    makeDatabase(user, kPassword, rows);
    databases.bind(QStringLiteral("Menu_Data"), menu, kPassword);
    databases.bind(QStringLiteral("User_Data"), user, kPassword);

    constexpr int kRounds = 200;
    std::atomic<int> failures{0};
    std::atomic<int> queries{0};
    std::atomic<bool> stop{false};
    // Each of 200 rounds reads the first 1 + round % 50 lessons in ID order. A wrong text, an
    // error status or a short count each count as a failure.
    auto worker = [&](const QString &name) {
        for (int round = 0; round < kRounds; ++round) {
            Query q(databases, name, QStringLiteral("select * From TB_cLesson Where ID<=:dept1 Order by ID"));
            q.bind(QStringLiteral(":dept1"), 1 + round % 50);
            int seen = 0;
            if (q.open().ok()) {
                while (q.next()) {
                    if (q.text(QStringLiteral("Lesson")) != QStringLiteral("第%1组").arg(++seen))
                        ++failures;
                }
            }
            if (!q.status().ok() || seen != 1 + round % 50)
                ++failures;
            ++queries;
        }
    };
    // Two workers on one name: the word and the sentence menus both read the catalogue.
    std::thread wordMenu(worker, QStringLiteral("Menu_Data"));
    std::thread sentenceMenu(worker, QStringLiteral("Menu_Data"));
    std::thread userMenu(worker, QStringLiteral("User_Data"));
    // Keeps reading lesson 1 until the workers finish. Every tenth round it drops both
    // connections, so the workers must reconnect mid-run, and rebinds Word_Data: to m_Data.dat at
    // rounds 10, 30 and on, to u_Data.dat at 20, 40 and on.
    std::thread ui([&] {
        int round = 0;
        while (!stop) {
            const QString lesson = firstText(databases, QStringLiteral("Menu_Data"),
                                             QStringLiteral("select Lesson from TB_cLesson where ID=1"));
            if (lesson != QStringLiteral("第1组"))
                ++failures;
            if (++round % 10 == 0) {
                databases.disconnect(QStringLiteral("Menu_Data"));
                databases.disconnect(QStringLiteral("User_Data"));
                databases.bind(QStringLiteral("Word_Data"), round % 20 ? menu : user, kPassword);
            }
        }
    });
    wordMenu.join();
    sentenceMenu.join();
    userMenu.join();
    // stop is set only after the workers end, so the UI churn spans their whole run.
    stop = true;
    ui.join();
    // Three workers of 200 rounds give 600 queries, none of which may fail.
    EXPECT_EQ(queries.load(), 3 * kRounds);
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
