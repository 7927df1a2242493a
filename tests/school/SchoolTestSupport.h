// What the school structure's window tests share: program users of the test database, the
// logon through the main window's dialog, the main menu's items clicked as a user does, and the
// class list opened from its menu.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "MainWindowSupport.h"
#include "ShellTestSupport.h"

class QAction;
struct pg_conn;
class QWidget;

namespace shell {
class TfrmMainTavn;
} // namespace shell

namespace school {
class TfrmDepartmentTree;
} // namespace school

namespace grids {
class TDBGridComboEh;
}

namespace tavn::test {

extern const QString kSchoolPassword;

// An administrator ("Адміністрування") and a user without rights, made once per binary.
using SchoolUsers = ProgramUsers;
const SchoolUsers& schoolUsers();

// Once per test binary: the program's dictionaries and the school's parts registered, the
// data modules of the start and the program users made.
void prepareSchoolTests();

// Logs on through the main window's logon dialog; false when it failed.
bool logOnAs(shell::TfrmMainTavn& main, const QString& user);

// Shows the main window and clicks its item of that name; the item must be shown and enabled.
bool clickMenuItem(shell::TfrmMainTavn& main, const QString& itemName);

// Logs on through the logon dialog of the main window; a failure fails the test.
void logOn(shell::TfrmMainTavn& main, const QString& user);

// Clicks the main menu's classes item in the shown main window, as the user does; the list
// reads its rows only while it is the active window. Null when the item is not there.
school::TfrmDepartmentTree* openFromMenu(shell::TfrmMainTavn& main);

// The rows of the list once it shows the selected node's classes.
QStringList listed(school::TfrmDepartmentTree& form, const QString& field = "SHOTDEPNAME");

// Types text into the grid's current cell as the user does (the grid's window activated and
// the grid focused first); an empty text clears the cell. Enter takes it.
void enterIntoCell(grids::TDBGridComboEh* grid, const QString& text);

// Chooses a discipline from the drop-down of the current row's first (name) cell.
void chooseDiscipline(grids::TDBGridComboEh* grid, const QString& name);

// Another workstation: a session of its own of a program user (the teacher, or the user
// given), which saves through the server's routines while a window of the test is open, or
// keeps a transaction open that holds rows locked. Ended (and its transaction rolled back)
// when it goes.
class OtherWorkstation {
 public:
  explicit OtherWorkstation(const QString& user = QString());
  ~OtherWorkstation();
  OtherWorkstation(const OtherWorkstation&) = delete;
  OtherWorkstation& operator=(const OtherWorkstation&) = delete;
  // Runs the statements (several separated by ";"); the error's text, empty when they ran.
  QString exec(const QString& sql);

 private:
  ::pg_conn* conn_ = nullptr;
};

// The open child window of the main window of that class, or null.
template <typename Form>
Form* openChild(shell::TfrmMainTavn& main);

} // namespace tavn::test

#include "fMainTavn.h"

template <typename Form>
Form* tavn::test::openChild(shell::TfrmMainTavn& main) {
  for (QWidget* child : main.MdiChildren())
    if (auto* form = qobject_cast<Form*>(child)) return form;
  return nullptr;
}
