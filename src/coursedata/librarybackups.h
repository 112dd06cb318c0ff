#pragma once

#include "coursedata/database.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <future>
#include <memory>

class IniFile;

// Automatic copies of the learner's library ("data\u_Data.dat"): one at start-up at most
// once a day, and one before every restore and every spreadsheet import. They live in the
// subfolder "自动备份" of the backup folder, one file per copy named by its date, its
// number on that day and its occasion ("20261213-02-import.dat"), and are thinned after
// every new copy: every copy of today, and of the rest the newest copy of each of the last
// 7 days, then of 4 more weeks, then of 3 more months that have copies. Only files named
// that way are ever deleted.
//
// A copy is made with Databases::backupTo(): consistent while the library is in use, and
// complete once it has its name.
//
// Today's date comes from `today`, a seam for tests. An object is used by one thread at a
// time; the start-up copy runs on a worker thread of its own (takeDailyInBackground).
class LibraryBackups
{
public:
    enum class Occasion
    {
        Daily,
        BeforeRestore,
        BeforeImport
    };

    struct Copy
    {
        QString file;
        QDate date;
        int number = 0; // the how-many-th copy of its day
        Occasion occasion = Occasion::Daily;
    };

    // The library bound as "User_Data" in `databases`, with its password.
    LibraryBackups(Databases &databases, QString folder, std::function<QDate()> today = &QDate::currentDate);
    // A library file and its password, bound here on their own.
    LibraryBackups(const QString &libraryFile, const QByteArray &password, QString folder,
                   std::function<QDate()> today = &QDate::currentDate);
    // The program's own library, key and backup folder, from the settings.
    explicit LibraryBackups(const IniFile &settings, std::function<QDate()> today = &QDate::currentDate);

    // "SystemSet"/"BackupPath", or the program folder + "Backup" (no trailing separator).
    static QString backupFolder(const IniFile &settings);
    static QString subfolderName() { return QStringLiteral("自动备份"); }
    QString folder() const { return m_folder; }
    QString libraryFile() const;

    // A daily copy unless today has one already. `taken` says whether one was made.
    DbStatus takeDailyIfDue(bool *taken = nullptr);
    // The same on a worker thread, so that a large library is copied while the welcome
    // window is up instead of before anything shows. Nothing may write the library until the
    // future is ready; destroying the future waits for the copy. Meanwhile other threads may
    // only use encrypted connections they opened before: SQLCipher 3.4 makes a lock shared by
    // all of them when the first one opens, frees it when the last one closes and reads it
    // unlocked, and ThreadSanitizer reports a race when another thread opens its first
    // connection while the copy runs.
    // When today's copy was made already, or it failed, the library is read through and
    // checked (a copy checks what it wrote): either way the result tells a damaged library.
    static std::future<DbStatus> takeDailyInBackground(LibraryBackups backups);
    // The library cannot be read as it is (a damaged page, or not a database at all): the
    // learner is to restore a copy.
    static bool isDamage(const DbStatus &status);
    // What the learner is asked then, in Chinese: open "恢复" now?
    static QString damagedText(const QString &libraryFile);
    // A copy now. A missing library has nothing to lose: no copy, and success. `file`
    // receives the new copy's path; `protect` is never deleted by the thinning.
    DbStatus take(Occasion occasion, QString *file = nullptr, const QString &protect = {});

    // The copies in the folder, newest first.
    QList<Copy> copies() const;
    // "2026-12-13  启动时的自动备份"
    static QString caption(const Copy &copy);

    // Of `copies` (any order), those the thinning deletes on `today`.
    static QList<Copy> toRemove(const QList<Copy> &copies, const QDate &today);

private:
    void thin(const QString &protect) const;

    std::shared_ptr<Databases> m_own;
    Databases *m_databases;
    QString m_folder;
    std::function<QDate()> m_today;
};
