#include "coursedata/catalogue.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/database.h"
#include "coursedata/librarybackups.h"

#include "fulldisk.h"
#include "testsupport.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

namespace {

using Occasion = LibraryBackups::Occasion;

class LibraryBackupsTest : public ::testing::Test
{
protected:
    QString library() const { return program.folder() + QStringLiteral("data/u_Data.dat"); }
    QString folder() const { return program.folder() + QStringLiteral("Backup/自动备份"); }

    void makeLibrary(const QByteArray &password, int rows)
    {
        Databases maker;
        maker.bind(QStringLiteral("m"), library(), password, Databases::Open::CreateIfMissing);
        const QString sql =
            QStringLiteral("create table TB_Word(ID integer primary key, DanCi text);"
                           "insert into TB_Word(DanCi) with recursive n(i) as (select 1 union all "
                           "select i + 1 from n where i < %1) select 'parola ' || i from n where i <= %1")
                .arg(rows);
        ASSERT_TRUE(maker.exec(QStringLiteral("m"), sql).ok());
    }

    LibraryBackups backups(const QByteArray &password)
    {
        return LibraryBackups(library(), password, folder(), [this] { return today; });
    }

    QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    TestProgram program;
    QDate today{2026, 8, 1};
};

// A learner who starts the program every day from August to mid-December keeps the last 7
// days, then the newest copy of 4 more weeks, then of 3 more months. A second start on the
// same day copies nothing; files of other names in the folder are never touched.
TEST_F(LibraryBackupsTest, DailyCopiesThinToSevenDaysFourWeeksThreeMonths)
{
    makeLibrary({}, 3);
    QDir().mkpath(folder());
    program.writeFile(QStringLiteral("Backup/自动备份/我的备份.dat"), "mine");
    LibraryBackups b = backups({});
    for (today = QDate(2026, 8, 1); today <= QDate(2026, 12, 13); today = today.addDays(1)) {
        bool taken = false;
        ASSERT_TRUE(b.takeDailyIfDue(&taken).ok()) << qPrintable(today.toString());
        ASSERT_TRUE(taken) << qPrintable(today.toString());
        ASSERT_TRUE(b.takeDailyIfDue(&taken).ok());
        ASSERT_FALSE(taken) << qPrintable(today.toString());
    }
    // 13 December 2026 is a Sunday: the week of the 7 days is 7–13 December.
    const QStringList expected{
        QStringLiteral("20260930-01-daily.dat"), // months: September, October, November
        QStringLiteral("20261031-01-daily.dat"), QStringLiteral("20261115-01-daily.dat"), // weeks 46–49
        QStringLiteral("20261122-01-daily.dat"), QStringLiteral("20261129-01-daily.dat"),
        QStringLiteral("20261130-01-daily.dat"), QStringLiteral("20261206-01-daily.dat"),
        QStringLiteral("20261207-01-daily.dat"), // days
        QStringLiteral("20261208-01-daily.dat"), QStringLiteral("20261209-01-daily.dat"),
        QStringLiteral("20261210-01-daily.dat"), QStringLiteral("20261211-01-daily.dat"),
        QStringLiteral("20261212-01-daily.dat"), QStringLiteral("20261213-01-daily.dat"),
        QStringLiteral("我的备份.dat"),
    };
    EXPECT_EQ(files(), expected);
    const QList<LibraryBackups::Copy> listed = b.copies();
    ASSERT_EQ(listed.size(), 14);
    EXPECT_EQ(listed.first().date, QDate(2026, 12, 13));
    EXPECT_EQ(listed.last().date, QDate(2026, 9, 30));
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/自动备份/我的备份.dat")), QByteArray("mine"));
}

// When a start-up copy is due, given the copies already there.
TEST_F(LibraryBackupsTest, AStartUpCopyIsTakenOncePerDay)
{
    makeLibrary({}, 1);
    struct Case
    {
        const char *what;
        QStringList existing;
        bool taken;
    } cases[] = {
        {"none yet", {}, true},
        {"one today", {QStringLiteral("20261213-01-daily.dat")}, false},
        {"only one before an import today", {QStringLiteral("20261213-01-import.dat")}, true},
        {"one yesterday", {QStringLiteral("20261212-01-daily.dat")}, true},
        {"one dated tomorrow (the date was moved back)", {QStringLiteral("20261214-01-daily.dat")}, true},
    };
    today = QDate(2026, 12, 13);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        Databases db;
        db.bind(DbName::UserData, library(), {});
        for (const QString &name : c.existing)
            ASSERT_TRUE(db.backupTo(DbName::UserData, folder() + u'/' + name).ok());
        bool taken = !c.taken;
        ASSERT_TRUE(backups({}).takeDailyIfDue(&taken).ok());
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(files().size(), c.existing.size() + (c.taken ? 1 : 0));
    }
}

// Copies before restores and imports: numbered through the day, all of today kept; on a
// later day only the newest of each day stays.
TEST_F(LibraryBackupsTest, TodaysCopiesAllStayOlderDaysKeepTheirNewest)
{
    makeLibrary({}, 1);
    today = QDate(2026, 12, 12);
    LibraryBackups b = backups({});
    QString file;
    for (Occasion o :
         {Occasion::Daily, Occasion::BeforeImport, Occasion::BeforeImport, Occasion::BeforeRestore})
        ASSERT_TRUE(b.take(o, &file).ok());
    EXPECT_TRUE(file.endsWith(QStringLiteral("/20261212-04-restore.dat")));
    EXPECT_EQ(files().size(), 4);
    EXPECT_EQ(LibraryBackups::caption(b.copies().first()),
              QStringLiteral("2026-12-12  恢复前的自动备份（当天第4份）"));
    EXPECT_EQ(LibraryBackups::caption(b.copies().last()), QStringLiteral("2026-12-12  启动时的自动备份"));

    today = QDate(2026, 12, 13);
    ASSERT_TRUE(b.take(Occasion::BeforeImport).ok());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("20261212-04-restore.dat"),
                                    QStringLiteral("20261213-01-import.dat")}));
}

// The copy being restored from is never thinned away by the copy taken just before the
// restore, though the rule alone would drop it.
TEST_F(LibraryBackupsTest, TheCopyBeingRestoredFromIsKept)
{
    makeLibrary({}, 1);
    LibraryBackups b = backups({});
    for (today = QDate(2026, 12, 1); today <= QDate(2026, 12, 7); today = today.addDays(1))
        ASSERT_TRUE(b.takeDailyIfDue().ok());
    const QString oldest = folder() + QStringLiteral("/20261201-01-daily.dat");
    today = QDate(2026, 12, 8);
    ASSERT_TRUE(b.take(Occasion::BeforeRestore, nullptr, oldest).ok());
    EXPECT_TRUE(QFileInfo::exists(oldest));
    EXPECT_EQ(files().size(), 8);
    ASSERT_TRUE(b.take(Occasion::BeforeImport).ok());
    EXPECT_FALSE(QFileInfo::exists(oldest));
    EXPECT_EQ(files().size(), 8);
}

// The library is being changed by another connection while the copy is made: the copy is
// the last committed state, whole and sound; once the change is committed the next copy
// has it.
TEST_F(LibraryBackupsTest, ACopyTakenDuringAnEditIsConsistent)
{
    const QByteArray password = CourseSecrets::coursePassword(nullptr);
    makeLibrary(password, 2000);
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(library().toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_key(writer, password.constData(), int(password.size())), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            writer,
            "BEGIN; INSERT INTO TB_Word(DanCi) SELECT DanCi || ' bis' FROM TB_Word;"
            "UPDATE TB_Word SET DanCi = 'cambiata' WHERE ID <= 100; DELETE FROM TB_Word WHERE ID > 1900;",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    ASSERT_FALSE(sqlite3_get_autocommit(writer)); // still open

    const auto inspect = [&](const QString &file, QString *check) {
        Databases reader;
        reader.bind(QStringLiteral("r"), file, password);
        Query ic(reader, QStringLiteral("r"), QStringLiteral("PRAGMA integrity_check"));
        *check = ic.open().ok() && ic.next() ? ic.text(ic.columns().value(0)) : ic.status().text();
        Query n(reader, QStringLiteral("r"),
                QStringLiteral("select count(*) as n, sum(DanCi = 'cambiata') as c from TB_Word"));
        return n.open().ok() && n.next() ? QStringLiteral("%1/%2")
                                               .arg(n.integer(QStringLiteral("n")))
                                               .arg(n.integer(QStringLiteral("c")))
                                         : n.status().text();
    };

    today = QDate(2026, 12, 13);
    QString during;
    ASSERT_TRUE(backups(password).take(Occasion::BeforeImport, &during).ok());
    QString check;
    EXPECT_EQ(inspect(during, &check), QStringLiteral("2000/0"));
    EXPECT_EQ(check, QStringLiteral("ok"));

    ASSERT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
    QString after;
    ASSERT_TRUE(backups(password).take(Occasion::BeforeImport, &after).ok());
    EXPECT_EQ(inspect(after, &check), QStringLiteral("1900/100"));
    EXPECT_EQ(check, QStringLiteral("ok"));
    EXPECT_EQ(files().size(), 2);
}

// The start-up copy runs on a worker thread while the program reads the library through a
// connection it opened before: the reads go on, the copy is whole once the future is ready,
// and a failure comes through it.
TEST_F(LibraryBackupsTest, TheStartUpCopyIsMadeBesideTheProgramsReads)
{
    const QByteArray password = CourseSecrets::coursePassword(nullptr);
    makeLibrary(password, 5000);
    today = QDate(2026, 12, 13);
    Databases program;
    program.bind(DbName::UserData, library(), password);
    const auto count = [&program] {
        Query n(program, DbName::UserData, QStringLiteral("select count(*) as n from TB_Word"));
        return n.open().ok() && n.next() ? n.integer(QStringLiteral("n")) : -1;
    };
    ASSERT_EQ(count(), 5000);
    std::future<DbStatus> copy = LibraryBackups::takeDailyInBackground(backups(password));
    int reads = 0;
    do {
        ASSERT_EQ(count(), 5000);
        ++reads;
    } while (copy.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready);
    const DbStatus status = copy.get();
    ASSERT_TRUE(status.ok()) << qPrintable(status.text());
    EXPECT_GT(reads, 0);
    ASSERT_EQ(files(), QStringList{QStringLiteral("20261213-01-daily.dat")});
    Databases reader;
    reader.bind(QStringLiteral("r"), folder() + QStringLiteral("/20261213-01-daily.dat"), password);
    Query n(reader, QStringLiteral("r"), QStringLiteral("select count(*) as n from TB_Word"));
    ASSERT_TRUE(n.open().ok() && n.next());
    EXPECT_EQ(n.integer(QStringLiteral("n")), 5000);

    EXPECT_TRUE(LibraryBackups::takeDailyInBackground(backups(password)).get().ok());
    EXPECT_EQ(files().size(), 1); // due once a day, in the background as well

    today = QDate(2026, 12, 14);
    EXPECT_FALSE(LibraryBackups::takeDailyInBackground(backups("another key")).get().ok());
    EXPECT_EQ(files().size(), 1);
}

// A damaged library is told at start: on the day's first start by the copy that fails, on a
// later one by the check that reads it through. A whole library passes both.
TEST_F(LibraryBackupsTest, ADamagedLibraryIsToldAtStartWhetherOrNotTheDaysCopyIsDue)
{
    const QByteArray password = CourseSecrets::coursePassword(nullptr);
    makeLibrary(password, 8000);
    today = QDate(2026, 12, 13);
    ASSERT_TRUE(LibraryBackups::takeDailyInBackground(backups(password)).get().ok());
    EXPECT_TRUE(LibraryBackups::takeDailyInBackground(backups(password)).get().ok()) << "checked, whole";
    const QByteArray whole = program.readFile(QStringLiteral("data/u_Data.dat"));
    ASSERT_GT(whole.size(), 64 * 1024);
    struct Case
    {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"cut to half", whole.left(whole.size() / 2)},
        {"all zeros", QByteArray(whole.size(), '\0')},
        {"a page in the middle overwritten",
         QByteArray(whole).replace(whole.size() / 2, 512, QByteArray(512, 'x'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        program.writeFile(QStringLiteral("data/u_Data.dat"), c.file);
        for (const QDate day : {QDate(2026, 12, 13), QDate(2026, 12, 14)}) {
            today = day;
            const DbStatus status = LibraryBackups::takeDailyInBackground(backups(password)).get();
            EXPECT_TRUE(LibraryBackups::isDamage(status)) << day.day() << ": " << qPrintable(status.text());
        }
        EXPECT_EQ(files(), QStringList{QStringLiteral("20261213-01-daily.dat")});
    }
    EXPECT_TRUE(LibraryBackups::damagedText(library()).contains(QStringLiteral("已损坏")));
}

// A copy that cannot be made leaves nothing behind and says why; a missing library has
// nothing to copy.
TEST_F(LibraryBackupsTest, AFailedCopyLeavesNothing)
{
    today = QDate(2026, 12, 13);
    QString file = QStringLiteral("x");
    EXPECT_TRUE(backups({}).take(Occasion::BeforeRestore, &file).ok());
    EXPECT_TRUE(file.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder()));

    makeLibrary("the right key", 5);
    EXPECT_FALSE(backups("another key").take(Occasion::BeforeRestore).ok());
    EXPECT_EQ(files(), QStringList());

    program.writeFile(QStringLiteral("data/u_Data.dat"), QByteArray(8192, 'z'));
    EXPECT_FALSE(backups({}).take(Occasion::BeforeImport).ok());
    EXPECT_EQ(files(), QStringList());

    QFile::remove(library());
    makeLibrary({}, 0);
    QDir(folder()).removeRecursively();
    program.writeFile(QStringLiteral("Backup/自动备份"), "a file where the folder should be");
    EXPECT_FALSE(backups({}).take(Occasion::Daily).ok());
}

// A copy onto a full disk fails with the reason in Chinese, leaves no part of itself, and
// the copies already there stay whole.
TEST_F(LibraryBackupsTest, AFullDiskLeavesTheEarlierCopiesAndNoPartOfTheNewOne)
{
    makeLibrary({}, 5);
    today = QDate(2026, 12, 12);
    ASSERT_TRUE(backups({}).take(Occasion::Daily).ok());
    {
        // The library grows past the room that will be left.
        Databases grow;
        grow.bind(QStringLiteral("g"), library(), {});
        ASSERT_TRUE(
            grow.exec(QStringLiteral("g"), QStringLiteral("insert into TB_Word(DanCi) with recursive n(i) as "
                                                          "(select 1 union all select i + 1 from n where i < "
                                                          "20000) select 'parola ' || i from n"))
                .ok());
    }
    const QStringList before = files();
    const QByteArray earlier = program.readFile(QStringLiteral("Backup/自动备份/") + before.value(0));
    today = QDate(2026, 12, 13);
    const FullDiskRun run = onFullDisk(folder(), 8192, [this]() -> QByteArray {
        const DbStatus status = backups({}).take(Occasion::BeforeImport);
        return status.ok() ? QByteArray("ok") : status.text().toUtf8();
    });
    ZV_RUN_ON_FULL_DISK(run);
    EXPECT_TRUE(QString::fromUtf8(run.report).contains(QStringLiteral("磁盘空间不足")))
        << run.report.constData();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/自动备份/") + before.value(0)), earlier);
}

} // namespace
