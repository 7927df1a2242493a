#include "uStaffParts.h"

#include <QAction>

#include "cStrings.h"
#include "cUMUserUserGroupInfo.h"
#include "fEmpAnketaAdmin.h"
#include "fEmployeeAnketa.h"
#include "fEmployeeTree.h"
#include "fEmployeeTreeAdv.h"
#include "fAtestationTree.h"
#include "fListStaffTree.h"
#include "fPositionEditTree.h"
#include "fSearchEmployee.h"
#include "uOpeners.h"

namespace staff {

void RegisterStaffParts() {
  // "Співробітники": the staff window with the teachers' timetable wishes.
  shell::RegisterOpener("EmployeeTreeAdvExecute",
                        [](QAction* item) { EmployeeTreeAdvExecute(item); });
  shell::RegisterOpener("ListStaffTreeExecute", [](QAction* item) { ListStaffTreeExecute(item); });
  shell::RegisterOpener("PositionEditTreeExecute",
                        [](QAction* item) { PositionEditTreeExecute(item); });
  shell::RegisterOpener("AtestationTreeExecute", [](QAction* item) { AtestationTreeExecute(item); });
  StaffWindows().Positions = [](QAction* item) { PositionEditTreeExecute(item); };
  // The employee's card from the check protocols (kind "E") and wherever a key is at hand.
  shell::RegisterRecordOpener("EmployeeAnketaExecute", [](const QString& key, QAction* item) {
    EmployeeAnketaExecute(key, QString(), item);
  });
  // The card's history from the staff list, the cards and the check protocols (kind "HE").
  StaffWindows().History = [](const QString& id, const QString& name, QAction* item) {
    EmpAnketaAdminExecute(id, item, name);
  };
  shell::RegisterRecordOpener("EmpAnketaAdminExecute", [](const QString& key, QAction* item) {
    EmpAnketaAdminExecute(key, item);
  });
  StaffWindows().Search = [](const tree::TTreeCondition& condition, QAction* item) {
    SearchEmployeeExecute(condition, item);
  };
  // The account editor links an account to an employee and shows his card read-only.
  shell::TEmployeeWindows& accounts = shell::EmployeeWindows();
  accounts.Pick = [](QString& employeeId) {
    TStrings picked;
    if (!EmployeeTreeModalExecute(picked, false, false) || picked.Count() == 0) return false;
    employeeId = picked.Objects(0).toString();
    return true;
  };
  accounts.ShowCard = [](const QString& employeeId) { EmployeeAnketaViewExecute(employeeId, true); };
}

} // namespace staff
