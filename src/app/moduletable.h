#pragma once

#include "host/moduleframe.h"

// The modules this program offers, in the order of the navigation bar. It is put together
// here, at the top, so that the main window does not know every module.
QList<ModuleEntry> defaultModules();
