// What the tests of the school's classes share: an administrator and a teacher of the test
// database, the logon through the main window, and the class list opened from its menu.
#pragma once

#include <QString>
#include <QStringList>

namespace shell {
class TfrmMainTavn;
} // namespace shell

namespace school {
class TfrmDepartmentTree;
} // namespace school

namespace tavn::test {

extern const QString kSchoolPassword;

struct SchoolUsers {
  QString admin;
  QString teacher;
};
// Made once per test binary: a program user with the administrator's right and one without.
const SchoolUsers& schoolUsers();

// Logs on through the logon dialog of the main window.
void logOn(shell::TfrmMainTavn& main, const QString& user);

// Clicks the main menu's classes item in the shown main window, as the user does; the list
// reads its rows only while it is the active window. Null when the item is not there.
school::TfrmDepartmentTree* openFromMenu(shell::TfrmMainTavn& main);

// The rows of the list once it shows the selected node's classes.
QStringList listed(school::TfrmDepartmentTree& form, const QString& field = "SHOTDEPNAME");

} // namespace tavn::test
