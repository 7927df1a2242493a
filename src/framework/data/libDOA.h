#pragma once

#include <QString>

// Oracle error texts. (The binding and cached-update routines of this unit come with the
// datasets.)

// True when the text begins with "ORA-".
bool IsOraErrorText(const QString& text);
// The server's first message line without "ORA-nnnnn: ": what users see of a server error.
// Raises an error for a text that is not a server error.
QString GetOraExceptMessage(const QString& text);
