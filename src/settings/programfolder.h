#pragma once

#include <QString>
#include <QStringList>

// The program folder holds what comes with the program: course databases, sounds,
// MuteData and Help. It is the folder of the executable, or for an installed program the
// data folder beside it (<prefix>/share/zorvani next to <prefix>/bin), or the folder named
// by --program-folder or ZORVANI_HOME. Never the current folder. Where the learner's own
// files live is decided in learnerfolder.h.
namespace ProgramFolder {

// The program folder with a trailing '/'.
QString path();

// Overrides the program folder for this process (tests, --program-folder); an empty text
// restores the default.
void setPath(const QString &folder);

// True when the folder was named (setPath or ZORVANI_HOME) rather than found.
bool isOverridden();

// The program folder of an executable in `executableFolder`: the installed data folder
// when it exists beside it, else the executable's own folder.
QString forExecutable(const QString &executableFolder);

// Resolves a path relative to the program folder. Backslashes count as separators and
// each part is matched without regard to letter case against what is on disk, so
// "data\\u_Data.dat" and "Data/U_DATA.dat" name the same file. Parts that do not exist
// keep the spelling given.
QString file(const QString &relative);

// Same resolution against any base folder.
QString resolve(const QString &base, const QString &relative);

} // namespace ProgramFolder
