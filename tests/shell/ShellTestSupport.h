// What the shell's database tests share: set-up SQL run as the superuser beside the program,
// logging the main session on as a program user, and the Oracle number a call raises.
#pragma once

#include <functional>

#include <QString>

class QComboBox;
class QWidget;
struct pg_conn;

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

// Chooses the item of that text as the user does with the mouse: the combo's window active
// and the combo focused, its drop-down opened and the item's rectangle clicked in the list.
// The window gets the focus back when the list closes, just before the click is applied, as on
// a desktop. False, with the reason as a warning, when the item is not offered or the list did
// not open or close.
bool pickFromList(QComboBox* combo, const QString& text);

// Another workstation: a session of its own of a program user, which saves through the
// server's routines while a window of the test is open. Ended (its transaction rolled back)
// when it goes.
class SecondSession {
 public:
  SecondSession(const QString& user, const QString& password);
  ~SecondSession();
  SecondSession(const SecondSession&) = delete;
  SecondSession& operator=(const SecondSession&) = delete;
  // Runs the statements (several separated by ";"); the error's text, empty when they ran.
  QString exec(const QString& sql);
  // The SQLSTATE of the last exec's error ("U0735" for ORA-20735), empty when it ran.
  QString lastState() const { return lastState_; }

 private:
  ::pg_conn* conn_ = nullptr;
  QString lastState_;
};

} // namespace tavn::test
