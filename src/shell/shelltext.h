#pragma once

#include <QString>

#include <functional>

// "Zorvani意大利语" → "Z o r v a n i 意 大 利 语": one blank after every character, trimmed.
QString spacedTitle(const QString &title);

// The study-time display: "时间［hh:mm:ss］", hours not limited to two digits.
QString studyTimeText(qint64 elapsedMs);

// Empties the work folder: deletes every file in it and, recursively, in its subfolders,
// skipping subfolders whose names begin with "."; no folder is removed. Stops at the first
// file that cannot be deleted (in any subfolder) and returns false then. A missing folder
// is left missing and counts as success. Symbolic links are never followed: a link is
// deleted as a link, and a folder that is itself a link is left alone. `removeFile` is
// replaceable for tests.
bool emptyTempFolder(const QString &folder, const std::function<bool(const QString &)> &removeFile = {});
