// What the shell's database tests share: set-up SQL run as the superuser beside the program,
// logging the main session on as a program user, and the Oracle number a call raises.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace tavn::test {

// An administrator (the operation "Адміністрування") and a user without rights: the login
// roles <name>admin and <name>teacher with the password, and their accounts of the program.
// Make them once per test binary.
struct ProgramUsers {
  QString admin;
  QString teacher;
};
ProgramUsers makeProgramUsers(const QString& name, const QString& password);

// Runs SQL as the superuser and fails the current test on an error.
void setUp(const QString& sql);

// Logs dmMain's session on as the user (a login role of this test binary).
void logOnMain(const QString& user, const QString& password);

// The Oracle number of the EOracleError the call raises; 0 when it raises none.
int oraCode(const std::function<void()>& call);

// Types text into the widget key by key, as a keyboard of any layout would (Cyrillic too).
void typeText(QWidget* widget, const QString& text);

} // namespace tavn::test
