#pragma once

#include "coursedata/librarybackups.h"

#include <QDate>
#include <QString>

struct AppContext;

// Backup and restore of the learner's own words and sentences: the one file
// "data\u_Data.dat". The window asks for the file names; this class does the rest.
class BackupRestore
{
public:
    enum class Result
    {
        Done,
        Failed,
        NotAUserDatabase
    };

    explicit BackupRestore(AppContext &context);

    // "SystemSet"/"BackupPath", or the program folder + "Backup" (no trailing separator).
    QString backupFolder() const;
    // "Zorvani意大利语资料备份(yyyymmdd).dat"
    static QString defaultFileName(const QDate &date);
    // The name a copy takes when `path` exists: "name (2).ext", "name (3).ext", …
    static QString collisionName(const QString &path);
    QString userDatabaseFile() const;

    // Copies the user database to `target`. An existing target is replaced only when the
    // learner says so; otherwise the copy lands beside it under a new name. Writes the
    // backup folder to "BackupPath" and says when it is done.
    Result backup(const QString &target);

    // Replaces the user database with `source` after checking that it is one (it opens with
    // the course password and holds the library's tables). The current database is kept as
    // a safety copy in the backup folder, and is replaced only once the new copy is
    // complete, so the library is never missing. Without the safety copy nothing is
    // restored. An automatic copy is taken first as well.
    Result restore(const QString &source);

    // The file kept from the last restore.
    QString safetyCopyFile() const;

    // The automatic copies of the library in the backup folder's "自动备份".
    LibraryBackups automaticBackups() const;

private:
    bool isUserDatabase(const QString &file) const;
    void closeUserDatabase();

    AppContext &m_ctx;
};
