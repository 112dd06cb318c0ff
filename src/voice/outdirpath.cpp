/*
 * Helpers for the output folder setting. They read and write it as a normalised path, derive a
 * folder from the box text, create and name folders, and show a folder in the desktop's file
 * manager. Paths pass through withSeparator on the way in and on the way out, so callers always
 * get one trailing '/'.
 */
#include "outdirpath.h"

#include "base/messenger.h"
#include "settings/inifile.h"
#include "settings/learnerfolder.h"
#include "settings/settingskeys.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace OutputFolder {

QString defaultPath()
{
    return withSeparator(LearnerFolder::mp3OutputDefault());
}

QString fromSetting(const QString &stored)
{
    static const QRegularExpression drive(QStringLiteral(R"(^[A-Za-z]:[\\/])"));
    const QString text = stored.trimmed();
    // Blank text, or a drive-letter path such as "C:\Music", gives the default folder.
    if (text.isEmpty() || drive.match(text).hasMatch())
        return defaultPath();
    return withSeparator(QDir::fromNativeSeparators(text));
}

QString read(const IniFile &settings)
{
    return fromSetting(settings.read(Keys::VoiceOut::OutPath));
}

void write(IniFile &settings, const QString &folder)
{
    settings.write(Keys::VoiceOut::OutPath, withSeparator(folder));
}

QString withSeparator(const QString &folder)
{
    // cleanPath drops doubled and trailing slashes first. So "/a/b//" becomes "/a/b" and then
    // "/a/b/", while "/" stays "/".
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString folderOfBox(const QString &boxText)
{
    const QString text = QDir::fromNativeSeparators(boxText);
    const qsizetype last = text.lastIndexOf(u'/');
    if (last < 0)
        return text;
    // A separator at the start means the root, so "/x" gives "/". Text without any separator is
    // returned whole.
    return last == 0 ? QStringLiteral("/") : text.left(last);
}

bool ensure(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // mkdir makes only one level, so this returns false when the parent is missing.
    return QDir().mkdir(QDir::cleanPath(folder));
}

QString newFolderName(const QString &parent)
{
    const QDir dir(parent);
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("新建文件夹") + QString::number(n);
        if (!QFileInfo::exists(dir.filePath(name)))
            return name;
    }
}

void open(const QString &folder, const std::function<bool(const QString &)> &openFolder, Messenger &messenger,
          const std::function<void(const QString &)> &copyPath)
{
    // The folder is created first, so the file manager has something to show.
    ensure(folder);
    if (openFolder(folder))
        return;
    const QString path = QDir::toNativeSeparators(folder);
    if (messenger.ask(
            Product::hintTitle(),
            QStringLiteral(
                "没有找到可以打开文件夹的文件管理器。\n文件夹位置：%1\n\n要把这个路径复制到剪贴板吗？")
                .arg(path),
            Messenger::Icon::Question))
        copyPath(path);
}

bool openWithDesktop(const QString &folder)
{
    // xdg-open itself, not the window system's services: those start it (or hunt for a web
    // browser) and report success before anything is shown, and have nothing to offer where
    // xdg-utils is missing altogether.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return false;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        QProcess query;
        query.start(xdgMime,
                    {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
        // Only a query that ends normally with code 0 and prints nothing counts as having no file
        // manager. A missing xdg-mime, a failed query or the 2 s limit all go on to xdg-open.
        if (query.waitForFinished(2000) && query.exitStatus() == QProcess::NormalExit &&
            query.exitCode() == 0 && query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    // True once xdg-open has started; what it shows afterwards is not checked.
    return QProcess::startDetached(xdgOpen, {QDir::toNativeSeparators(QDir::cleanPath(folder))});
}

QString madeText(const QString &mp3File)
{
    return QStringLiteral("MP3文件已生成：%1").arg(QDir::toNativeSeparators(mp3File));
}

} // namespace OutputFolder
