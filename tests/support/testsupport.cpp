/*
 * Records each message box a module shows and answers questions from a script, and gives each test
 * its own temporary program folder. TestProgram registers its folder with ProgramFolder for its
 * lifetime and wires settings, clock, messenger and state into one AppContext.
 */
#include "testsupport.h"

#include "settings/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void RecordingMessenger::inform(const QString &title, const QString &text, Icon icon)
{
    shown.append({title, text, icon, false});
}

bool RecordingMessenger::ask(const QString &title, const QString &text, Icon icon)
{
    shown.append({title, text, icon, true});
    return answer;
}

bool RecordingMessenger::confirm(const QString &title, const QString &text, Icon icon)
{
    shown.append({title, text, icon, true});
    // ask() always returns `answer`, while confirm() lets `confirmBox` decide when it is set.
    return confirmBox ? confirmBox(title, text) : answer;
}

TestProgram::TestProgram()
    : settings(dir.path() + QStringLiteral("/Config.ini"))
    , context{settings, clock, messenger, state}
{
    // Draws from the member generator with its fixed seed, so a test sees the same numbers in
    // every run.
    context.random = [this] { return random.generate64(); };
    ProgramFolder::setPath(dir.path());
}

TestProgram::~TestProgram()
{
    // Clears the path registered by the constructor.
    ProgramFolder::setPath({});
}

QString TestProgram::folder() const
{
    return dir.path() + u'/';
}

QString TestProgram::file(const QString &relative) const
{
    return ProgramFolder::resolve(dir.path(), relative);
}

void TestProgram::writeFile(const QString &relative, const QByteArray &content) const
{
    // Backslashes become slashes, so "data\\x.dat" is written as folder + "data/x.dat". Missing
    // folders are made first.
    const QString path = folder() + QString(relative).replace(u'\\', u'/');
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

QByteArray TestProgram::readFile(const QString &relative) const
{
    QFile f(file(relative));
    // A missing or unreadable file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
