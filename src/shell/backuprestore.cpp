#include "backuprestore.h"

#include "base/appcontext.h"
#include "base/atomicfile.h"
#include "base/messenger.h"
#include "coursedata/catalogue.h"
#include "coursedata/cipherkeys.h"
#include "coursedata/database.h"
#include "coursedata/librarybackups.h"
#include "settings/inifile.h"
#include "settings/learnerfolder.h"
#include "settings/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Writes the copy to a temporary file beside the target and renames it over the target in
// one step, so the target is always either the old file or the complete new one.
bool copyAtomically(const QString &from, const QString &to)
{
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() || out.write(block) != block.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return AtomicFile::commit(out);
}

} // namespace

BackupRestore::BackupRestore(AppContext &context)
    : m_ctx(context)
{
}

QString BackupRestore::backupFolder() const
{
    return LibraryBackups::backupFolder(m_ctx.settings);
}

LibraryBackups BackupRestore::automaticBackups() const
{
    const QString folder = backupFolder() + u'/' + LibraryBackups::subfolderName();
    if (m_ctx.databases && m_ctx.databases->isBound(DbName::UserData))
        return LibraryBackups(*m_ctx.databases, folder, m_ctx.today);
    return LibraryBackups(userDatabaseFile(), CourseSecrets::coursePassword(&m_ctx.settings), folder,
                          m_ctx.today);
}

QString BackupRestore::defaultFileName(const QDate &date)
{
    return QStringLiteral("Zorvani意大利语资料备份(") + date.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(").dat");
}

QString BackupRestore::collisionName(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stem = info.path() + u'/' + info.completeBaseName();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString BackupRestore::userDatabaseFile() const
{
    return LearnerFolder::locate(QStringLiteral("Data/u_Data.dat"));
}

QString BackupRestore::safetyCopyFile() const
{
    return backupFolder() + QStringLiteral("/恢复前的用户资料.dat");
}

void BackupRestore::closeUserDatabase()
{
    if (m_ctx.databases)
        m_ctx.databases->disconnect(DbName::UserData);
}

BackupRestore::Result BackupRestore::backup(const QString &target)
{
    const QString folder = backupFolder();
    QString destination = target;
    if (QFileInfo::exists(target)) {
        const bool replace =
            m_ctx.messenger.ask(Product::hintTitle(), QStringLiteral("备份文件已经存在，是否进行覆盖？"));
        if (!replace)
            destination = collisionName(target);
    }
    m_ctx.settings.write(Keys::SystemSet::BackupPath, folder);
    closeUserDatabase();
    if (!copyAtomically(userDatabaseFile(), destination)) {
        m_ctx.messenger.inform(
            Product::hintTitle(),
            QStringLiteral("备份没有完成，无法写入：\n%1\n请检查磁盘空间，或选择别的文件夹。")
                .arg(QDir::toNativeSeparators(destination)),
            Messenger::Icon::Warning);
        return Result::Failed;
    }
    m_ctx.messenger.inform(Product::hintTitle(), QStringLiteral("用户单词、句子资料已经备份完"));
    return Result::Done;
}

bool BackupRestore::isUserDatabase(const QString &file) const
{
    if (!QFileInfo(file).isFile())
        return false;
    Databases probe;
    const QString name = QStringLiteral("Restore_Check");
    probe.bind(name, file, CourseSecrets::coursePassword(&m_ctx.settings));
    for (const char *table : {"TB_cUnit", "TB_cLesson", "TB_jUnit", "TB_jLesson", "TB_Word", "TB_Sentence"}) {
        DbStatus status;
        if (!probe.tableExists(name, QString::fromLatin1(table), &status) || !status.ok())
            return false;
    }
    return true;
}

BackupRestore::Result BackupRestore::restore(const QString &source)
{
    if (!isUserDatabase(source)) {
        m_ctx.messenger.inform(
            Product::hintTitle(),
            QStringLiteral("所选文件不是『Zorvani意大利语』的用户资料备份文件，没有进行恢复。"),
            Messenger::Icon::Warning);
        return Result::NotAUserDatabase;
    }
    closeUserDatabase();
    const QString current = userDatabaseFile();
    // A dated copy beside the others, listed by "恢复" with them. A library that cannot be
    // read as a database still has the plain copy below.
    automaticBackups().take(LibraryBackups::Occasion::BeforeRestore, nullptr, source);
    // A copy left by an earlier restore keeps its own name: it may be the only one of the
    // library as it was before the first of two restores. When it is the copy being restored
    // from, it stays where it is and the current library is kept beside it.
    QString safety = safetyCopyFile();
    const bool fromSafety = QFileInfo::exists(safety) &&
                            QFileInfo(source).canonicalFilePath() == QFileInfo(safety).canonicalFilePath();
    if (fromSafety)
        safety = collisionName(safety);
    else if (QFileInfo(safety).isFile() && QFileInfo::exists(current))
        QFile::rename(safety, collisionName(safety));
    // The learner was promised the current library back: without that copy, no restore.
    if (QFileInfo::exists(current) && !(QDir().mkpath(backupFolder()) && copyAtomically(current, safety))) {
        m_ctx.messenger.inform(
            Product::hintTitle(),
            QStringLiteral("无法在备份文件夹中保存现有的用户资料，没有进行恢复，用户资料保持原样。\n%1")
                .arg(QDir::toNativeSeparators(backupFolder())),
            Messenger::Icon::Warning);
        return Result::Failed;
    }
    if (!copyAtomically(source, current)) {
        m_ctx.messenger.inform(Product::hintTitle(), QStringLiteral("恢复没有完成，用户资料保持原样。"),
                               Messenger::Icon::Warning);
        return Result::Failed;
    }
    m_ctx.messenger.inform(Product::hintTitle(), QStringLiteral("用户单词、句子资料已经恢复完"));
    return Result::Done;
}
