#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The learner's own files: "Config.ini", "data\u_Data.dat", "data\TempDB.dat",
// "data\WZStrList.dat", "Temp", "Backup" and the default MP3 output folder. Everything else
// is read from the program folder.
//
// - Named program folder (--program-folder, ZORVANI_HOME): everything lives there.
// - Portable: a writable program folder that holds a "Config.ini" keeps everything there.
// - Installed: the learner's folder under the XDG data folder
//   (~/.local/share/Zorvani意大利语/). On the first start, what the program folder holds
//   of the learner's files (an earlier learner's data, or the empty databases that come
//   with the program) is copied over, checked byte for byte, and only then used. A move
//   that fails leaves the program folder's files in use and is tried again next start.
namespace LearnerFolder {

enum class Mode
{
    Named,          // the program folder was named: everything there
    Portable,       // writable program folder with a "Config.ini"
    Installed,      // the learner's folder
    OldFolderInUse, // the move into the learner's folder failed: the program folder's files
};

struct Inputs
{
    QString programFolder; // with or without a trailing '/'
    bool named = false;
    bool programFolderWritable = false;
    QString dataHome; // the XDG data folder, e.g. ~/.local/share
};

struct Outcome
{
    Mode mode = Mode::Named;
    QString folder;    // where the learner's files are, with a trailing '/'
    QStringList moved; // relative names copied over by this call
    QString problem;   // why a move failed, in Chinese, for the learner
};

// Copies one file; a test passes one that fails or damages the copy.
using CopyFile = std::function<bool(const QString &from, const QString &to)>;

// The name of the learner's folder inside the XDG data folder.
QString folderName();

// Decides where the learner's files live and, for an installed program, moves them over
// once. Only the learner's folder is written; the program folder never is.
Outcome settle(const Inputs &inputs, const CopyFile &copy = {});

// The process-wide answer for the current program folder, settled on first use with
// the real XDG data folder. `prepare` settles it at start-up and returns the outcome so
// that a failed move can be told.
Outcome prepare();
QString path();
Mode mode();

// True for a relative name that belongs to the learner ("Config.ini", "data\u_Data.dat",
// "temp\x.mp3", "Backup\…"); matched without regard to case and separators.
bool isLearnerFile(const QString &relative);

// The one resolver for any name relative to the program: the learner's files from the
// learner's folder, everything else from the program folder.
QString locate(const QString &relative);

QString configFile();
QString tempFolder();
QString backupFolder();     // no trailing separator
QString mp3OutputDefault(); // with a trailing '/'

} // namespace LearnerFolder
