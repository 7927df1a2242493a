#pragma once

#include <QString>

#include "KlarnGlobal.h"

namespace klarn {

// Appends msg and a line break to a text file (UTF-8), with the time ("HH:mm:ss") directly after
// msg when withTime is set. An empty file name means "debug.log" in the user's data folder, and
// a relative name is taken inside that folder. Never throws: false when the line could not be
// written (a missing folder, no right to write, a full disk), true otherwise.
KLARN_EXPORT bool DebugLog(const QString& msg, const QString& fileName = {},
                           bool withTime = false);

// The file a log of that name is written to: "debug.log" for an empty name, a relative name
// inside the user's data folder (made when missing), an absolute one as it stands.
KLARN_EXPORT QString DebugLogPath(const QString& fileName);

} // namespace klarn
