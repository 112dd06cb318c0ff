#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// What a maintainer asks of a built program folder, read back through the same database
// layer and field codec as the program uses.
namespace Inspector {

// command: "books" (books, units and lessons with their item counts), "lesson" with the
// lesson's name in arguments (the lesson decoded), "check-audio" (every recording decoded
// with libmpg123) or "summary" (the counts of the whole course). Returns the exit code:
// 0, or 1 when the program folder cannot be read, the lesson is unknown or a recording
// fails to decode.
int run(const QString &programFolder, const QString &command, const QStringList &arguments, QTextStream &out,
        QTextStream &err);

} // namespace Inspector
