/*
 * Finds the program folder and maps relative names onto files in it. path takes, in order: the
 * folder given to setPath, then the environment variable, then the folder derived from the
 * executable, then the current folder. Each of these ends with '/'. resolve walks a relative name
 * one part at a time and adopts the on-disk spelling of any part that matches without regard to
 * case.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &overridePath()
{
    static QString value;
    return value;
}

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

namespace ProgramFolder {

QString path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    const QString env = qEnvironmentVariable("ZORVANI_HOME");
    if (!env.isEmpty())
        return withSlash(QDir(env).absolutePath());
    if (QCoreApplication::instance())
        return forExecutable(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath()); // no application object: only in small tools
}

void setPath(const QString &folder)
{
    // An empty folder clears the override, and path falls back to the environment variable.
    overridePath() = folder.isEmpty() ? QString() : withSlash(QDir(folder).absolutePath());
}

bool isOverridden()
{
    return !overridePath().isEmpty() || !qEnvironmentVariableIsEmpty("ZORVANI_HOME");
}

QString forExecutable(const QString &executableFolder)
{
    // Relative to the executable, so an unpacked package runs from wherever it lies.
    const QString installed = QDir(executableFolder).filePath(QStringLiteral(ZV_INSTALLED_DATA_RELATIVE));
    // The installed data folder is used only when it holds "data"; otherwise the executable's own
    // folder is used.
    if (QFileInfo(installed + QStringLiteral("/data")).isDir())
        return withSlash(QDir::cleanPath(installed));
    return withSlash(executableFolder);
}

QString resolve(const QString &base, const QString &relative)
{
    QString current = QDir::fromNativeSeparators(base);
    // Trailing slashes are dropped so that parts can be joined with one '/'. A root of "/" is kept
    // as it is.
    while (current.size() > 1 && current.endsWith(u'/'))
        current.chop(1);
    const QStringList parts = QString(relative).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString exact = current + u'/' + part;
        // "." and ".." are kept literally, without any lookup.
        if (part == u"." || part == u".." || QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString match;
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        current += u'/' + (match.isEmpty() ? part : match);
    }
    return current;
}

QString file(const QString &relative)
{
    return resolve(path(), relative);
}

} // namespace ProgramFolder
