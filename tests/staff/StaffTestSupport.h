// What the staff's tests share: the program users (an administrator who keeps the staff's
// cards, a teacher without rights), a small school of five employees, the logon through the
// main window and the list opened from the main menu.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "MainWindowSupport.h"
#include "ShellTestSupport.h"

namespace shell {
class TfrmMainTavn;
} // namespace shell

namespace staff {
class TfrmEmployeeTree;
class TfrmEmployeeAnketa;
} // namespace staff

namespace tavn::test {

extern const QString kStaffPassword;
// Accounts "STAFFADMIN00" (administration, rights 6 and 7; employee Антоненко) and
// "STAFFTEACHER" (no rights; employee Бойко).
const ProgramUsers& staffUsers();

// Once per binary: dictionaries, the school's and the staff's parts, data modules, users.
void prepareStaffTests();

// The school of the tests (school 51, an installation that serves it):
//  TSEMP0000001 Антоненко Ганна   type 1, works since 2020, class 5-А, the admin's employee
//  TSEMP0000002 Бойко Петро       type 1, works, the teacher's employee, a division, a discipline
//  TSEMP0000003 Василенко Олена   type 2, works
//  TSEMP0000004 Гнатенко Іван     type 1, dismissed in 2023
//  TSEMP0000005 Дячук Марія       type 3, works, the employee of another administrator
extern const char kStaffFixture[];

bool logOnStaff(shell::TfrmMainTavn& main, const QString& user);
// "Співробітники" clicked in the shown main window; null when the item is not there.
staff::TfrmEmployeeTree* openStaffList(shell::TfrmMainTavn& main);
// The last open card of the main window.
staff::TfrmEmployeeAnketa* lastCard(shell::TfrmMainTavn& main);
int cardCount(shell::TfrmMainTavn& main);

} // namespace tavn::test
