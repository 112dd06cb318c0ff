#include "shelltext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString spacedTitle(const QString &title)
{
    QString spaced;
    for (qsizetype i = 0; i < title.size(); ++i) {
        spaced += title.at(i);
        // Keep surrogate pairs together.
        if (title.at(i).isHighSurrogate() && i + 1 < title.size())
            spaced += title.at(++i);
        spaced += u' ';
    }
    return spaced.trimmed();
}

QString studyTimeText(qint64 elapsedMs)
{
    const qint64 seconds = std::max<qint64>(0, elapsedMs) / 1000;
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, u'0'); };
    return u"时间［" + two(seconds / 3600) + u':' + two(seconds % 3600 / 60) + u':' +
           two(seconds % 3600 % 60) + u"］";
}

namespace {

// Removing an entry needs only the folder's permission here, so no mode is changed: a mode
// change would follow a symbolic link to whatever it points at outside the folder. A link is
// removed as a link.
bool forceRemove(const QString &path)
{
    return QFile::remove(path);
}

bool walk(const QString &folder, const std::function<bool(const QString &)> &removeFile)
{
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            if (entry.fileName().startsWith(u'.'))
                continue;
            if (!walk(entry.absoluteFilePath(), removeFile))
                return false;
        } else if (!removeFile(entry.absoluteFilePath())) {
            return false;
        }
    }
    return true;
}

} // namespace

bool emptyTempFolder(const QString &folder, const std::function<bool(const QString &)> &removeFile)
{
    const QFileInfo info(folder);
    // A folder that is a link leads elsewhere: nothing there is ours to delete.
    if (!info.isDir() || info.isSymLink())
        return true;
    return walk(folder, removeFile ? removeFile : std::function<bool(const QString &)>(forceRemove));
}
