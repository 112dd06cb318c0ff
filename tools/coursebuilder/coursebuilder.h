#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Turns the course sources into the data files, recordings and sounds of a program folder.
//
// A build first reads and checks every source; any error stops it before anything is
// written. Each output file has a hash of everything it is made from, kept in the program
// folder's manifest: a file whose hash, size and time are unchanged is left alone, and
// only the recordings of the files to be written are synthesized (or taken from the clip
// cache). New files are made in a work folder inside the program folder and renamed into
// place at the end, so a failed build leaves the previous files as they were. The learner's
// "data/u_Data.dat" and the plain "data/TempDB.dat" are only created when missing.
struct BuildOptions
{
    QString courseFolder;
    QString programFolder;
    QString cacheFolder; // empty: the user's cache folder
    int jobs = 2;
    // The builder's own executable, run as worker processes that synthesize in parallel;
    // empty: every clip is synthesized in this process.
    QString workerProgram;
};

struct BuildReport
{
    bool ok = false;
    QStringList errors;   // "file:line: reason" for the sources, plain text otherwise
    QStringList warnings; // missing optional parts
    QStringList written;  // program-folder paths written by this build
    QStringList unchanged;
    QStringList removed; // files of an earlier build that the course no longer makes
    int clipsMade = 0;   // recordings synthesized or converted by this build
    int clipsReused = 0; // recordings of the written files that came from the cache
    int ipaMade = 0;
};

namespace CourseBuilder {

// The name of the manifest in the program folder.
QString manifestName();
QString defaultCacheFolder();

// log receives progress and summary lines.
BuildReport build(const BuildOptions &options, const std::function<void(const QString &)> &log);

} // namespace CourseBuilder
