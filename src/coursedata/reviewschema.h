#pragma once

#include <QString>

namespace Schema {

// The learner's review log, each item's memory state, the fitted model parameters and the
// study time per day, kept in the user database so that backup and restore carry them. The
// script only creates what is missing: a library from before these tables gets them, empty,
// the first time the review log is used. Part of the user database's create script.
QString reviewScript();

} // namespace Schema
