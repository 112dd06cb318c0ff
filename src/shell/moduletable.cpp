#include "moduleframe.h"

// Every module of the program, one row each.
QList<ModuleEntry> defaultModules()
{
    return {};
}
