#pragma once

#include <QString>

#include <functional>

class IniFile;
class Messenger;

// The output folder of the MP3 maker and of reading and translation ("VoiceOut"/"OutPath").
//
// The course was made for Windows, whose default is "C:\Zorvani意大利语MP3"; here the
// default is the folder "Zorvani意大利语MP3" in the learner's folder, and a stored
// drive-letter path (a settings file brought over from Windows) falls back to it. A
// folder path is always kept with a trailing '/'.
namespace OutputFolder {

QString defaultPath();
// The stored text as a folder of this platform.
QString fromSetting(const QString &stored);
QString read(const IniFile &settings);
void write(IniFile &settings, const QString &folder);

// `folder` with one trailing '/' (the root keeps its single one).
QString withSeparator(const QString &folder);
// What "打开文件夹" opens: the box's text up to its last separator.
QString folderOfBox(const QString &boxText);
// Creates `folder` if it is missing, one level only; true when it exists afterwards.
bool ensure(const QString &folder);
// The first of "新建文件夹1", "新建文件夹2", … that does not exist in `parent`.
QString newFolderName(const QString &parent);

// "打开文件夹": hands `folder` to the desktop (`openFolder` returns whether a file manager took
// it). Where none did, the learner is told where the folder is and may copy its path.
void open(const QString &folder, const std::function<bool(const QString &)> &openFolder, Messenger &messenger,
          const std::function<void(const QString &)> &copyPath);
// The desktop's way of showing a folder (xdg-open): false where xdg-utils is missing or no file
// manager is registered for folders (xdg-open would start, find none and show nothing).
bool openWithDesktop(const QString &folder);
// The line shown once an MP3 file has been written.
QString madeText(const QString &mp3File);

} // namespace OutputFolder
