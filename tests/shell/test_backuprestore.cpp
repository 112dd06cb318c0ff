/*
 * Tests BackupRestore on a TestProgram folder whose data/u_Data.dat is bound as the user library,
 * with a Backup folder beside it. A backup copies the library file to a target, asks before
 * replacing an existing file and otherwise writes under a " (n)" name. A restore first refuses any
 * file that is not a user library under the course password. It then keeps a safety copy of the
 * current library in the backup folder and replaces the library without leaving a partial file,
 * even when the process is killed or the disk fills. The messenger fake records each message shown
 * and supplies the answer to each question.
 */
#include "coursedata/catalogue.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/librarybackups.h"
#include "coursedata/schema.h"
#include "review/reviewstore.h"
#include "review/walltime.h"
#include "settings/settingskeys.h"
#include "shell/backuprestore.h"

#include "fulldisk.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class BackupRestoreTest : public ::testing::Test
{
protected:
    // The fixture's own Databases goes into the program context before any BackupRestore is built,
    // so a restore acts on the same connection that unitInLibrary reads. The library starts with
    // one unit, 当前的单元, which later checks compare against.
    void SetUp() override
    {
        program.context.databases = &db;
        QDir().mkpath(program.folder() + QStringLiteral("data"));
        QDir().mkpath(program.folder() + QStringLiteral("Backup"));
        makeLibrary(program.folder() + QStringLiteral("data/u_Data.dat"), QStringLiteral("当前的单元"));
        db.bind(DbName::UserData, program.folder() + QStringLiteral("data/u_Data.dat"),
                CourseSecrets::coursePassword(nullptr));
    }

    // A user database with one unit of the given name.
    void makeLibrary(const QString &file, const QString &unit)
    {
        // A separate Databases creates the file with the course password and the user schema, so
        // the fixture's own connection to the library is not touched.
        Databases maker;
        maker.bind(QStringLiteral("x"), file, CourseSecrets::coursePassword(nullptr),
                   Databases::Open::CreateIfMissing);
        ASSERT_TRUE(Schema::create(maker, QStringLiteral("x"), Schema::Store::User).ok());
        Query q(maker, QStringLiteral("x"),
                QStringLiteral("insert into TB_cUnit (Book, Unit) values ('用户词库', :u)"));
        q.bind(QStringLiteral(":u"), unit);
        ASSERT_TRUE(q.exec().ok());
    }

    QString unitInLibrary()
    {
        Query q(db, DbName::UserData, QStringLiteral("select Unit From TB_cUnit"));
        // A failed open or an empty unit table gives a marker text instead of an error, so a
        // failed comparison shows what was found.
        if (!q.open().ok() || !q.next())
            return QStringLiteral("<unreadable>");
        return q.text(QStringLiteral("Unit"));
    }

    QStringList backups() const
    {
        // The list holds file names only, sorted by name. Here "b (2).dat" sorts before "b.dat"
        // because a space sorts before a dot, which is the order the same-day test expects.
        return QDir(program.folder() + QStringLiteral("Backup")).entryList(QDir::Files, QDir::Name);
    }

    TestProgram program;
    Databases db;
};

TEST_F(BackupRestoreTest, FirstBackupStoresTheFolderWithoutTrailingSeparator)
{
    // With no backup path stored yet, the folder is Backup under the program folder, given without
    // a trailing separator. The default name carries the date as yyyyMMdd, so 7 March 2026 gives
    // 20260307.
    BackupRestore br(program.context);
    EXPECT_EQ(br.backupFolder(), program.folder() + QStringLiteral("Backup"));
    EXPECT_EQ(BackupRestore::defaultFileName(QDate(2026, 3, 7)),
              QStringLiteral("Zorvani意大利语资料备份(20260307).dat"));
    const QString target = br.backupFolder() + u'/' + BackupRestore::defaultFileName(QDate(2026, 3, 7));
    ASSERT_EQ(br.backup(target), BackupRestore::Result::Done);
    // A successful backup stores the folder it went to as the BackupPath setting, again without a
    // trailing '/'. It shows exactly one message, and its file is byte-for-byte the library.
    EXPECT_EQ(program.settings.read(Keys::SystemSet::BackupPath),
              program.folder() + QStringLiteral("Backup"));
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/") + BackupRestore::defaultFileName(QDate(2026, 3, 7))),
              program.readFile(QStringLiteral("data/u_Data.dat")));
    ASSERT_EQ(program.messenger.shown.size(), 1);
    EXPECT_EQ(program.messenger.shown[0].text, QStringLiteral("用户单词、句子资料已经备份完"));
}

TEST_F(BackupRestoreTest, SecondBackupSameDayNoKeepsBothYesReplaces)
{
    BackupRestore br(program.context);
    const QString target = br.backupFolder() + QStringLiteral("/b.dat");
    program.writeFile(QStringLiteral("Backup/b.dat"), "older backup");

    // Answering no to the replace question keeps the older b.dat and writes the new backup under
    // the first free collision name, b (2).dat.
    program.messenger.answer = false;
    ASSERT_EQ(br.backup(target), BackupRestore::Result::Done);
    EXPECT_EQ(program.messenger.shown[0].text, QStringLiteral("备份文件已经存在，是否进行覆盖？"));
    EXPECT_EQ(backups(), (QStringList{QStringLiteral("b (2).dat"), QStringLiteral("b.dat")}));
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/b.dat")), QByteArray("older backup"));
    // With the same answer again, (2) is now taken, so the next backup goes to b (3).dat.
    br.backup(target);
    EXPECT_TRUE(backups().contains(QStringLiteral("b (3).dat")));

    // Answering yes replaces b.dat in place with the library's bytes. No new name is made, so the
    // folder still holds three files.
    program.messenger.answer = true;
    ASSERT_EQ(br.backup(target), BackupRestore::Result::Done);
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/b.dat")),
              program.readFile(QStringLiteral("data/u_Data.dat")));
    EXPECT_EQ(backups().size(), 3);
}

TEST_F(BackupRestoreTest, RestoringSomethingElseChangesNothing)
{
    const QByteArray before = program.readFile(QStringLiteral("data/u_Data.dat"));
    // Four candidates must all be refused: a text file, a database with a different password, a
    // course catalogue made with our password, and a file that does not exist.
    program.writeFile(QStringLiteral("Backup/notes.txt"), "just some text, not a database");
    // A real database, but another password: not one of ours.
    Databases other;
    other.bind(QStringLiteral("o"), program.folder() + QStringLiteral("Backup/other.dat"), "another password",
               Databases::Open::CreateIfMissing);
    ASSERT_TRUE(Schema::create(other, QStringLiteral("o"), Schema::Store::User).ok());
    other.disconnect(QStringLiteral("o"));
    // One of ours, but a course catalogue rather than a library.
    Databases menu;
    menu.bind(QStringLiteral("m"), program.folder() + QStringLiteral("Backup/menu.dat"),
              CourseSecrets::coursePassword(nullptr), Databases::Open::CreateIfMissing);
    ASSERT_TRUE(Schema::create(menu, QStringLiteral("m"), Schema::Store::Menu).ok());
    menu.disconnect(QStringLiteral("m"));

    BackupRestore br(program.context);
    // The messages are cleared each round, so the check for one warning applies to that name
    // alone.
    for (const char *name : {"notes.txt", "other.dat", "menu.dat", "missing.dat"}) {
        program.messenger.shown.clear();
        EXPECT_EQ(br.restore(program.folder() + QStringLiteral("Backup/") + QLatin1String(name)),
                  BackupRestore::Result::NotAUserDatabase)
            << name;
        ASSERT_EQ(program.messenger.shown.size(), 1) << name;
        EXPECT_EQ(program.messenger.shown[0].icon, Messenger::Icon::Warning);
    }
    // After all four refusals, the library is byte-for-byte as before and the open connection
    // still reads the old unit.
    EXPECT_EQ(program.readFile(QStringLiteral("data/u_Data.dat")), before);
    EXPECT_EQ(unitInLibrary(), QStringLiteral("当前的单元"));
}

TEST_F(BackupRestoreTest, RestoringABackupBringsItsWordsBackAndKeepsASafetyCopy)
{
    BackupRestore br(program.context);
    const QString backup = program.folder() + QStringLiteral("Backup/old.dat");
    makeLibrary(backup, QStringLiteral("备份里的单元"));
    EXPECT_EQ(unitInLibrary(), QStringLiteral("当前的单元")); // connected before the restore
    const QByteArray before = program.readFile(QStringLiteral("data/u_Data.dat"));

    // db was connected before the restore, yet it reads the backup's unit afterwards. The restore
    // must therefore leave that connection reading the new file, and the library it replaced must
    // be in 恢复前的用户资料.dat.
    ASSERT_EQ(br.restore(backup), BackupRestore::Result::Done);
    EXPECT_EQ(unitInLibrary(), QStringLiteral("备份里的单元"));
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/恢复前的用户资料.dat")), before);
    // Nothing half-written is left beside the library.
    EXPECT_EQ(QDir(program.folder() + QStringLiteral("data")).entryList(QDir::Files),
              QStringList{QStringLiteral("u_Data.dat")});

    // A second restore keeps the first one's copy: the library from before both comes back.
    const QByteArray restored = program.readFile(QStringLiteral("data/u_Data.dat"));
    ASSERT_EQ(br.restore(backup), BackupRestore::Result::Done);
    // The plain safety name now holds the library as it was just before this second restore. The
    // earlier copy, from before both restores, is found under (2).
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/恢复前的用户资料.dat")), restored);
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/恢复前的用户资料 (2).dat")), before);

    // Restoring that copy itself brings it back, and keeps the library it replaces beside it.
    const QString safety = program.folder() + QStringLiteral("Backup/恢复前的用户资料.dat");
    // The safety copy is replaced by a fresh library with its own unit, so restoring it can be
    // told apart from the other restores.
    QFile::remove(safety);
    makeLibrary(safety, QStringLiteral("副本里的单元"));
    const QByteArray chosen = program.readFile(QStringLiteral("Backup/恢复前的用户资料.dat"));
    // The file being restored holds the plain safety name here. The copy of the library it
    // replaces therefore goes to the next free collision name, (3), and (2) keeps its bytes.
    ASSERT_EQ(br.restore(safety), BackupRestore::Result::Done);
    EXPECT_EQ(unitInLibrary(), QStringLiteral("副本里的单元"));
    EXPECT_EQ(program.readFile(QStringLiteral("data/u_Data.dat")), chosen);
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/恢复前的用户资料 (3).dat")), restored);
    EXPECT_EQ(program.readFile(QStringLiteral("Backup/恢复前的用户资料 (2).dat")), before);
}

// When the copy of the current library cannot be kept, the restore does not happen.
TEST_F(BackupRestoreTest, NoSafetyCopyNoRestore)
{
    const QString backup = program.folder() + QStringLiteral("Backup/old.dat");
    makeLibrary(backup, QStringLiteral("备份里的单元"));
    const QByteArray before = program.readFile(QStringLiteral("data/u_Data.dat"));
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
    } cases[] = {
        {"backup folder is a file",
         [&] {
             // A plain file stands where the backup folder should be, so no safety copy can be
             // written into it.
             program.writeFile(QStringLiteral("notafolder"), "x");
             program.settings.write(Keys::SystemSet::BackupPath,
                                    program.folder() + QStringLiteral("notafolder"));
         }},
        {"safety copy name taken by a folder",
         [&] {
             program.settings.write(Keys::SystemSet::BackupPath, program.folder() + QStringLiteral("Backup"));
             // The backup path points at a real folder again, but a folder with a child occupies
             // the safety copy's name, so the copy cannot be created.
             QDir().mkpath(program.folder() + QStringLiteral("Backup/恢复前的用户资料.dat/x"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        program.messenger.shown.clear();
        // Each case builds its BackupRestore after arranging. It expects Failed, one warning
        // saying no restore was done, and the library and its unit unchanged.
        BackupRestore br(program.context);
        EXPECT_EQ(br.restore(backup), BackupRestore::Result::Failed);
        ASSERT_EQ(program.messenger.shown.size(), 1);
        EXPECT_EQ(program.messenger.shown[0].icon, Messenger::Icon::Warning);
        EXPECT_TRUE(program.messenger.shown[0].text.contains(QStringLiteral("没有进行恢复")));
        EXPECT_EQ(program.readFile(QStringLiteral("data/u_Data.dat")), before);
        EXPECT_EQ(unitInLibrary(), QStringLiteral("当前的单元"));
    }
}

// The restore is killed at different moments; the library is always either the old one or
// the complete new one, never missing or half-written.
TEST_F(BackupRestoreTest, AKillDuringRestoreNeverLeavesTheLibraryMissing)
{
    const QString backup = program.folder() + QStringLiteral("Backup/big.dat");
    makeLibrary(backup, QStringLiteral("备份里的单元"));
    {
        // Make the copy take a while: a large blob in the backup.
        Databases filler;
        filler.bind(QStringLiteral("f"), backup, CourseSecrets::coursePassword(nullptr));
        Query q(filler, QStringLiteral("f"),
                QStringLiteral("insert into TB_Word (DanCi, Sound_Zv) values ('x', :b)"));
        // 64 << 20 is 67,108,864 bytes of 'z' in one blob. This is enough to make the check and
        // the copy long enough to be interrupted.
        q.bind(QStringLiteral(":b"), QByteArray(64 << 20, 'z'));
        ASSERT_TRUE(q.exec().ok());
    }
    // The fixture's connection is closed, so the library file can be read and rewritten between
    // rounds with no connection of the fixture holding it.
    db.disconnect(DbName::UserData);
    const QByteArray oldLibrary = program.readFile(QStringLiteral("data/u_Data.dat"));
    const QByteArray newLibrary = program.readFile(QStringLiteral("Backup/big.dat"));
    ASSERT_NE(oldLibrary, newLibrary);

    // Checking the file takes a few tens of milliseconds, the copy about as long again.
    for (int delayUs = 0; delayUs <= 160000; delayUs += 8000) {
        // The delay runs from 0 to 160,000 µs in 8,000 µs steps, 21 rounds in all. Some kills
        // therefore land while the file is checked and some while it is copied.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child runs the restore on its own copy of the program state and leaves through
        // _exit, which runs no exit handlers or static destructors. SIGKILL gives it no chance to
        // clean up either.
        if (child == 0) {
            BackupRestore(program.context).restore(backup);
            _exit(0);
        }
        usleep(useconds_t(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Whatever moment the kill hit, the library must equal one of the two whole files. It is
        // then reset to the old bytes.
        const QByteArray now = program.readFile(QStringLiteral("data/u_Data.dat"));
        EXPECT_TRUE(now == oldLibrary || now == newLibrary)
            << "killed after " << delayUs << " us: " << now.size();
        // Back to the old library for the next round.
        program.writeFile(QStringLiteral("data/u_Data.dat"), oldLibrary);
    }
}

// A full disk under the backup folder or under the library: the operation says so, and no
// half-written copy takes the place of a whole one. The files are copied a MiB at a time;
// the library is a little over a MiB, so the last part is still in the copy's buffer when the
// disk has no room left for it.
TEST_F(BackupRestoreTest, AFullDiskNeverLeavesAHalfCopy)
{
    const QString libraryFile = program.folder() + QStringLiteral("data/u_Data.dat");
    // Rows are added until the library passes 1 MiB + 8 KiB. The first 250 rows carry 4000 bytes
    // each and later rows 500 bytes, so the size stops just past that mark.
    for (int i = 0; QFileInfo(libraryFile).size() < (1 << 20) + 8192; ++i) {
        Query q(db, DbName::UserData,
                QStringLiteral("insert into TB_Word (DanCi, Sound_Zv) values (:w, :b)"));
        q.bind(QStringLiteral(":w"), QString::number(i));
        q.bind(QStringLiteral(":b"), QByteArray(i < 250 ? 4000 : 500, 'z'));
        ASSERT_TRUE(q.exec().ok());
    }
    db.disconnect(DbName::UserData);
    const qint64 size = QFileInfo(libraryFile).size();
    // The size stays under 1 MiB + 16 KiB, so the file is just over one 1 MiB copy chunk and its
    // tail is the part left in the buffer.
    ASSERT_LT(size, (1 << 20) + 16384);
    const QString backup = program.folder() + QStringLiteral("Backup/old.dat");
    // old.dat starts as a byte copy of the library and is then changed through its own connection.
    // The two files then differ in content but stay close in size.
    ASSERT_TRUE(QFile::copy(libraryFile, backup));
    {
        Databases other;
        other.bind(QStringLiteral("b"), backup, CourseSecrets::coursePassword(nullptr));
        ASSERT_TRUE(
            other.exec(QStringLiteral("b"), QStringLiteral("update TB_cUnit set Unit = '备份里的单元'"))
                .ok());
    }
    const QByteArray library = program.readFile(QStringLiteral("data/u_Data.dat"));
    const QByteArray old = program.readFile(QStringLiteral("Backup/old.dat"));
    ASSERT_NE(library, old);

    struct Case
    {
        const char *what;
        QString fullFolder;
        std::function<BackupRestore::Result(BackupRestore &)> run;
        QString says;
    } cases[] = {
        {"a backup into a full folder", QStringLiteral("Backup"),
         [&](BackupRestore &br) { return br.backup(br.backupFolder() + QStringLiteral("/new.dat")); },
         QStringLiteral("备份没有完成")},
        {"a restore onto a full disk", QStringLiteral("data"),
         [&](BackupRestore &br) { return br.restore(backup); },
         QStringLiteral("恢复没有完成，用户资料保持原样")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FullDiskRun run = onFullDisk(program.folder() + c.fullFolder, 1 << 20, [&] {
            BackupRestore br(program.context);
            const BackupRestore::Result result = c.run(br);
            // The lambda's outcome becomes text, "failed" or "not failed" followed by each message
            // shown, because only run.report carries it back to this side.
            QByteArray report = result == BackupRestore::Result::Failed ? "failed" : "not failed";
            for (const auto &shown : program.messenger.shown)
                report += '\n' + shown.text.toUtf8();
            return report;
        });
        ZV_RUN_ON_FULL_DISK(run);
        const QString report = QString::fromUtf8(run.report);
        EXPECT_TRUE(report.startsWith(QStringLiteral("failed"))) << qPrintable(report);
        EXPECT_TRUE(report.contains(c.says)) << qPrintable(report);
        // Neither file may change: the library and old.dat keep their bytes, new.dat does not
        // exist, and data holds no leftover file beside the library.
        EXPECT_EQ(program.readFile(QStringLiteral("data/u_Data.dat")), library);
        EXPECT_EQ(program.readFile(QStringLiteral("Backup/old.dat")), old);
        EXPECT_FALSE(QFileInfo::exists(program.folder() + QStringLiteral("Backup/new.dat")));
        EXPECT_EQ(QDir(program.folder() + QStringLiteral("data")).entryList(QDir::Files),
                  QStringList{QStringLiteral("u_Data.dat")});
    }
}

// The review log lives in the library file: a backup carries it, restoring brings it back,
// and restoring a backup from before the log gives an empty log, not an error.
TEST_F(BackupRestoreTest, ReviewLogTravelsWithTheLibrary)
{
    ManualWallTime wall(1'772'000'000);
    const auto key = ReviewItemKey::of(QStringLiteral("Word01.dat"), QStringLiteral("casa"));
    {
        ReviewStore store(db, wall, DbName::UserData);
        // One spelling answer for casa goes into the current library before the backup is taken,
        // so with-log.dat carries it.
        ASSERT_TRUE(store.record(key, Fsrs::Grade::Good, ReviewMode::Spelling, 2500).ok());
    }
    // An old backup: a library made before the review tables existed.
    const QString old = program.folder() + QStringLiteral("Backup/old.dat");
    makeLibrary(old, QStringLiteral("旧的单元"));
    {
        Databases strip;
        strip.bind(QStringLiteral("x"), old, CourseSecrets::coursePassword(nullptr));
        // The review and study-time tables are dropped from old.dat, so it looks like a library
        // made before they existed.
        for (const char *table : {"ReviewLog", "ReviewItem", "ReviewModel", "StudyTime"})
            ASSERT_TRUE(strip.dropTable(QStringLiteral("x"), QString::fromLatin1(table)).ok());
    }

    BackupRestore br(program.context);
    const QString target = br.backupFolder() + QStringLiteral("/with-log.dat");
    ASSERT_EQ(br.backup(target), BackupRestore::Result::Done);

    // Restoring that library must give an empty log with an OK status. INT64_MAX as the upper
    // bound covers every recorded time.
    ASSERT_EQ(br.restore(old), BackupRestore::Result::Done);
    {
        ReviewStore store(db, wall, DbName::UserData);
        DbStatus status;
        EXPECT_TRUE(store.log(0, INT64_MAX, &status).isEmpty());
        EXPECT_TRUE(status.ok()) << status.text().toStdString();
        EXPECT_EQ(unitInLibrary(), QStringLiteral("旧的单元"));
    }

    // Restoring with-log.dat brings back exactly the one answer, and the card for casa shows one
    // repetition.
    ASSERT_EQ(br.restore(target), BackupRestore::Result::Done);
    ReviewStore store(db, wall, DbName::UserData);
    const auto log = store.log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].key, key);
    EXPECT_EQ(store.card(key).reps, 1);
}

// The automatic copies (at start-up, before a restore) are copies of the library file, so they
// carry the review log as it was when each was taken.
TEST_F(BackupRestoreTest, AutomaticCopiesCarryTheReviewLog)
{
    ManualWallTime wall(1'772'000'000);
    const auto casa = ReviewItemKey::of(QStringLiteral("Word01.dat"), QStringLiteral("casa"));
    const auto cane = ReviewItemKey::of(QStringLiteral("Word01.dat"), QStringLiteral("cane"));
    BackupRestore br(program.context);
    // The automatic copies come from the same BackupRestore. The daily copy is taken after casa is
    // recorded, so it holds that one answer.
    LibraryBackups automatic = br.automaticBackups();
    {
        ReviewStore store(db, wall, DbName::UserData);
        ASSERT_TRUE(store.record(casa, Fsrs::Grade::Good, ReviewMode::Recall, 2500).ok());
    }
    bool taken = false;
    // takeDailyIfDue sets taken when it made a copy; here it must, and the first listed copy is
    // then used as that daily one.
    ASSERT_TRUE(automatic.takeDailyIfDue(&taken).ok());
    ASSERT_TRUE(taken);
    const QString daily = automatic.copies().first().file;
    {
        ReviewStore store(db, wall, DbName::UserData);
        // The clock moves on 60 seconds before cane is recorded, so its answer carries a later
        // time than casa's.
        wall.advance(60);
        ASSERT_TRUE(store.record(cane, Fsrs::Grade::Again, ReviewMode::Dictation, 4000).ok());
    }

    // Back to the start-up copy: one answer; the copy taken before that restore has both.
    ASSERT_EQ(br.restore(daily), BackupRestore::Result::Done);
    {
        ReviewStore store(db, wall, DbName::UserData);
        const auto log = store.log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].key, casa);
        EXPECT_EQ(store.card(cane).state, Fsrs::State::New);
    }
    // The restore left a BeforeRestore copy of the library holding both answers. It is found by
    // its occasion, and restoring it gives two log entries and one repetition for cane.
    QString beforeRestore;
    for (const LibraryBackups::Copy &copy : automatic.copies())
        if (copy.occasion == LibraryBackups::Occasion::BeforeRestore)
            beforeRestore = copy.file;
    ASSERT_FALSE(beforeRestore.isEmpty());
    ASSERT_EQ(br.restore(beforeRestore), BackupRestore::Result::Done);
    ReviewStore store(db, wall, DbName::UserData);
    EXPECT_EQ(store.log().size(), 2);
    EXPECT_EQ(store.card(cane).reps, 1);
}

// collisionName puts " (n)" before the extension, starting at 2 and taking the first n whose file
// does not exist. So a.dat gives a (2).dat, then a (3).dat once a (2).dat exists.
TEST(BackupRestoreNames, CollisionNamesCountUp)
{
    TestProgram program;
    program.writeFile(QStringLiteral("a.dat"), "1");
    EXPECT_EQ(BackupRestore::collisionName(program.folder() + QStringLiteral("a.dat")),
              program.folder() + QStringLiteral("a (2).dat"));
    program.writeFile(QStringLiteral("a (2).dat"), "2");
    EXPECT_EQ(BackupRestore::collisionName(program.folder() + QStringLiteral("a.dat")),
              program.folder() + QStringLiteral("a (3).dat"));
}

} // namespace
