#pragma once

#include <QString>
#include <QStringList>

// Every file the program uses is found from the program folder: the folder of the
// executable, or the folder named by ZORVANI_HOME (tests point it at a temporary copy).
// Never the current folder.
namespace ProgramFolder {

// The program folder with a trailing '/'.
QString path();

// Overrides the program folder for this process (tests); an empty text restores the default.
void setPath(const QString &folder);

// Resolves a path relative to the program folder. Backslashes count as separators and
// each part is matched without regard to letter case against what is on disk, so
// "data\\u_Data.dat" and "Data/U_DATA.dat" name the same file. Parts that do not exist
// keep the spelling given.
QString file(const QString &relative);

// Same resolution against any base folder.
QString resolve(const QString &base, const QString &relative);

} // namespace ProgramFolder
