/*
 * Gives "BackupPath" its default: the learner folder's backup folder.
 */
#include "settingskeys.h"

#include "learnerfolder.h"

QString defaultBackupPath()
{
    return LearnerFolder::backupFolder();
}
