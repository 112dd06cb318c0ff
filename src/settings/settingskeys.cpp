#include "settingskeys.h"

#include "programfolder.h"

QString defaultBackupPath()
{
    return ProgramFolder::path() + u"Backup";
}
