/*
 * Decides where the learner's files live and, for an installed program, copies them once from the
 * program folder into a per-user data folder. settle makes the decision and performs the move:
 * each file is copied into a staging folder and checked by SHA-256, then all are renamed into
 * place, and a marker file is written last. A failure at any step rolls back and reports
 * OldFolderInUse, which keeps the program folder in use. prepare caches settle's outcome under a
 * mutex, keyed by the program folder and by whether that folder was named. path, mode, locate and
 * the folder helpers all go through prepare.
 */
#include "learnerfolder.h"

#include "programfolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Left in the learner's folder once the program folder's files are there; its presence
// is what makes the move happen only once.
const QString kMovedMarker = QStringLiteral(".moved-from-program-folder");
// Copies wait here until every one of them is checked.
const QString kStaging = QStringLiteral(".moving");

const QStringList kLearnerFiles{QStringLiteral("Config.ini"), QStringLiteral("data/u_Data.dat"),
                                QStringLiteral("data/TempDB.dat"), QStringLiteral("data/WZStrList.dat")};
const QString kBackup = QStringLiteral("Backup");
const QString kTemp = QStringLiteral("Temp");

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// An empty result stands for "could not read". A readable file, even an empty one, always yields a
// 32-byte hash, so the two cases never collide.
QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

bool plainCopy(const QString &from, const QString &to)
{
    return QFile::copy(from, to);
}

// The learner's files that the program folder holds, as pairs of (its path, the name in
// the learner's folder).
QList<QPair<QString, QString>> learnerFilesIn(const QString &programFolder)
{
    QList<QPair<QString, QString>> found;
    for (const QString &name : kLearnerFiles) {
        const QString path = ProgramFolder::resolve(programFolder, name);
        if (QFileInfo(path).isFile())
            found.append({path, name});
    }
    const QString backup = ProgramFolder::resolve(programFolder, kBackup);
    if (QFileInfo(backup).isDir()) {
        // Hidden files are included, and each one is named "Backup/<path below Backup>", so the
        // folder layout is rebuilt in the learner's folder.
        QDirIterator it(backup, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found.append({path, kBackup + u'/' + QDir(backup).relativeFilePath(path)});
        }
    }
    return found;
}

LearnerFolder::Outcome oldFolderInUse(const QString &programFolder, const QString &why)
{
    LearnerFolder::Outcome out;
    out.mode = LearnerFolder::Mode::OldFolderInUse;
    out.folder = programFolder;
    out.problem = why;
    return out;
}

// `valid` stays false until the first settle. `programFolder` and `named` record what the cached
// outcome was computed for.
struct Current
{
    bool valid = false;
    QString programFolder;
    bool named = false;
    LearnerFolder::Outcome outcome;
};

QMutex &currentLock()
{
    static QMutex lock;
    return lock;
}

Current &current()
{
    static Current value;
    return value;
}

} // namespace

namespace LearnerFolder {

QString folderName()
{
    return QStringLiteral("Zorvani意大利语");
}

Outcome settle(const Inputs &inputs, const CopyFile &copy)
{
    const QString program = withSlash(inputs.programFolder);
    if (inputs.named)
        return {Mode::Named, program, {}, {}};
    if (inputs.programFolderWritable &&
        QFileInfo(ProgramFolder::resolve(program, QStringLiteral("Config.ini"))).isFile())
        return {Mode::Portable, program, {}, {}};

    if (inputs.dataHome.isEmpty())
        return oldFolderInUse(program, QStringLiteral("找不到用户数据文件夹（未设置 HOME）。"));
    const QString learner = withSlash(QDir(inputs.dataHome).filePath(folderName()));
    // The isDir check catches a path that already exists as a plain file, since mkpath does not
    // report that case.
    if (!QDir().mkpath(learner) || !QFileInfo(learner).isDir())
        return oldFolderInUse(program, QStringLiteral("无法建立文件夹 ") + learner);

    Outcome out{Mode::Installed, learner, {}, {}};
    if (!QFileInfo::exists(learner + kMovedMarker)) {
        const CopyFile copyOne = copy ? copy : CopyFile(plainCopy);
        QDir staging(learner + kStaging);
        staging.removeRecursively(); // what an interrupted earlier start left
        if (!QDir().mkpath(staging.path()))
            return oldFolderInUse(program, QStringLiteral("无法建立文件夹 ") + staging.path());

        // Copy and check everything first; the learner's folder is not touched until all
        // copies are known good. Nothing the learner already has is replaced.
        QList<QPair<QString, QString>> staged;
        for (const auto &[from, name] : learnerFilesIn(program)) {
            // A file the learner's folder already has is skipped, so nothing already there is
            // overwritten, and a retry after a partial start only copies what is still missing.
            if (QFileInfo::exists(learner + name))
                continue;
            const QString to = staging.filePath(name);
            QDir().mkpath(QFileInfo(to).absolutePath());
            const QByteArray expected = digest(from);
            // An unreadable original, a failed copy, or a copy whose bytes differ all abandon the
            // whole move, with the staging folder emptied.
            if (expected.isEmpty() || !copyOne(from, to) || digest(to) != expected) {
                staging.removeRecursively();
                return oldFolderInUse(program, QStringLiteral("复制 ") + from + QStringLiteral(" 失败。"));
            }
            // A copy of a read-only original must still be the learner's to change.
            QFile::setPermissions(to,
                                  QFile::permissions(to) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            staged.append({to, name});
        }

        // Switch: rename into place; one that fails takes back the ones before it.
        QStringList placed;
        bool ok = true;
        for (const auto &[from, name] : staged) {
            const QString to = learner + name;
            if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::rename(from, to)) {
                ok = false;
                break;
            }
            placed << name;
        }
        // The marker is written only after every rename succeeds. A missing marker makes the next
        // start try the move again.
        QFile marker(learner + kMovedMarker);
        if (ok) {
            ok = marker.open(QIODevice::WriteOnly) &&
                 marker.write(program.toUtf8() + ' ' + inputs.now.toUTC().toString(Qt::ISODate).toUtf8() +
                              '\n') > 0 &&
                 marker.flush();
            marker.close();
        }
        if (!ok) {
            // Only the files this call renamed are removed. Files the learner already had were
            // never in `placed`.
            for (const QString &name : std::as_const(placed))
                QFile::remove(learner + name);
            QFile::remove(learner + kMovedMarker);
            staging.removeRecursively();
            return oldFolderInUse(program, QStringLiteral("无法把资料移到 ") + learner);
        }
        staging.removeRecursively();
        out.moved = placed;
    }
    // Only the Installed path reaches this line. The Named and Portable modes return earlier
    // without creating Temp.
    QDir().mkpath(learner + kTemp);
    return out;
}

Outcome prepare()
{
    const QString program = ProgramFolder::path();
    const bool named = ProgramFolder::isOverridden();
    // The lock is held across settle, so a second caller waits for the first move instead of
    // starting another. Once settled, the same outcome, `moved` list included, is returned until
    // the program folder or its named state changes.
    QMutexLocker lock(&currentLock());
    Current &now = current();
    if (!now.valid || now.programFolder != program || now.named != named) {
        now.outcome = settle({program, named, QFileInfo(program).isWritable(),
                              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                              QDateTime::currentDateTimeUtc()});
        now.programFolder = program;
        now.named = named;
        now.valid = true;
    }
    return now.outcome;
}

QString path()
{
    return prepare().folder;
}

Mode mode()
{
    return prepare().mode;
}

bool isLearnerFile(const QString &relative)
{
    // Backslashes and empty segments are normalised first, so "data\\U_DATA.dat" becomes
    // "data/U_DATA.dat" and matches case-insensitively. An empty name or "/" is not a learner
    // file.
    const QStringList parts = QString(relative).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    const QString first = parts.first();
    // Everything under Temp or Backup, and those folder names themselves, belongs to the learner.
    if (first.compare(kTemp, Qt::CaseInsensitive) == 0 || first.compare(kBackup, Qt::CaseInsensitive) == 0)
        return true;
    const QString joined = parts.join(u'/');
    return std::any_of(kLearnerFiles.cbegin(), kLearnerFiles.cend(),
                       [&](const QString &name) { return name.compare(joined, Qt::CaseInsensitive) == 0; });
}

QString locate(const QString &relative)
{
    return isLearnerFile(relative) ? ProgramFolder::resolve(path(), relative) : ProgramFolder::file(relative);
}

QString configFile()
{
    return locate(QStringLiteral("Config.ini"));
}

QString tempFolder()
{
    return locate(kTemp);
}

QString backupFolder()
{
    // path() already ends with '/', so no separator is added.
    return path() + kBackup;
}

QString mp3OutputDefault()
{
    return path() + QStringLiteral("Zorvani意大利语MP3/");
}

} // namespace LearnerFolder
