#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Files replaced whole: the new content goes to a temporary file beside the target, which is
// renamed over it only once every byte is on the disk. The target is then either what it was
// or the complete new content, also on a full disk.
//
// QSaveFile alone is not enough there: what it still holds in its buffer is written by
// commit(), which renames the file even when that last write fails. Any thread.
namespace AtomicFile {

// Replaces `path` with `bytes`; false (and `path` untouched) when they could not all be written.
bool write(const QString &path, const QByteArray &bytes);

// Ends a QSaveFile written in parts: flushes, and renames only when every part is written;
// otherwise discards the temporary file. False when the target was not replaced.
bool commit(QSaveFile &file);

} // namespace AtomicFile
