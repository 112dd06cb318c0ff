#pragma once

#include <QLockFile>
#include <QString>

// One running program per learner's folder. A second copy would write the same settings
// and databases as the first, and a first copy left with only its mini word window showing
// (its main window hidden) looks like a stray window beside the new one.
class SingleRun
{
public:
    // Takes the folder if no living program holds it; a lock left by a program that has
    // ended is taken over.
    explicit SingleRun(const QString &learnerFolder);

    bool acquired() const { return m_acquired; }
    // Not acquired because the lock could not be written (a full disk, a folder that cannot
    // be written), not because another program holds it.
    bool cannotWrite() const { return !m_acquired && m_lock.error() != QLockFile::LockFailedError; }

    static QString lockFileName();
    // What the learner is told when the folder is already in use, in Chinese.
    static QString alreadyRunningText(const QString &learnerFolder);
    // What the learner is told when nothing can be written there.
    static QString cannotWriteText(const QString &learnerFolder);

private:
    QLockFile m_lock;
    bool m_acquired = false;
};
