// The version agreement after logon and the small file and server routines of the self-update
// (the window itself is fVersionOperation.h).
#pragma once

#include <QString>
#include <QStringList>

namespace ora {
class TOracleSession;
} // namespace ora

namespace shell {

// Processes the application's events until that many milliseconds have passed.
void DelayWithMessages(int milliseconds);
// Trims blanks and removes one leading and one trailing double quote.
QString UnquotePath(const QString& text);
// Trims blanks and wraps the text in double quotes when it holds a blank.
QString QuotePath(const QString& text);
// Deletes the file (a read-only one too); true when it is gone.
bool ForceDeleteFile(const QString& fileName);

// A setting of the installation by its name, trimmed; empty when there is none or it cannot be
// read. The session is the program's one when none is given.
QString ReadDictSetting(const QString& settingId, ora::TOracleSession* session = nullptr);
// Whether a table or view of that name is reachable by the session under its own name.
bool DBTableExists(const QString& name, ora::TOracleSession* session = nullptr);

// The version agreement after logon: the program's own version against the one its database
// expects ("PROGRAM_VERSION_" + prefix). A program without version information is told so and
// ends. May end the logon with a silent abort (the program is being replaced).
void CheckProgramVersion(const QString& prefix);

// The second and third steps of a replacement, run first in the main window's creation:
// "+ <program>" in the copy "tmp" + name beside the program (it puts itself in the program's
// place and starts it with "- <copy>"), "- <copy>" in the new program (it deletes the copy).
// Any other pair of arguments, or paths other than these, start the program as usual. True
// when this process has done its part and must end.
bool ApplyUpdateHandshake(const QStringList& arguments);

} // namespace shell
