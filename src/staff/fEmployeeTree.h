// TfrmEmployeeTree: the school's employees under the staff tree (300 in a school, 301 in an
// education department), with the staff's operations: the card (new, existing), search, the
// hours, dismissal and restoration. It is also the modal employee picker
// (EmployeeTreeModalExecute) and the picker that puts an employee into a row of another list
// (EmployeeTreeModalToDataSet). Dismissed employees (state 3) are listed except in the latter.
#pragma once

#include <QTreeWidgetItem>

#include <functional>

#include "fTemplateTreeGridDatasetTavn.h"
#include "isFilterNode.h"

class QAction;
class TStrings;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace forms {
class TTBItem;
} // namespace forms

namespace staff {

class TfrmEmployeeTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmEmployeeTree(QWidget* parent = nullptr);

  forms::TTBItem* biAddEmpAnketa = nullptr;
  forms::TTBItem* biEditEmpAnketa = nullptr;
  forms::TTBItem* biSearchEmployee = nullptr;
  forms::TTBItem* biEditEmpHistory = nullptr;
  forms::TTBItem* biEmployeePositionEdit = nullptr;
  forms::TTBItem* biLoadHours = nullptr;
  forms::TTBItem* biRunFireWizard = nullptr;
  forms::TTBItem* biRunRestoreWizard = nullptr;

  // Restricts the list and the tree to the teaching staff (types 1 and 3).
  void SetTeachingTypesOnly();
  void SetPickerMode(bool multiSelect);
  // Hides dismissed employees (state 3).
  void SetHideDismissed(bool hide);
  void ActivateTree();

  // Whether the connected user is the employee; whether the employee holds administration.
  bool IsCurrentUser(const QString& employeeId);
  bool IsEmployeeAdmin(const QString& employeeId);

  void biAddEmpAnketaClick();
  void biEditEmpAnketaClick();
  void biRunFireWizardClick();
  void biRunRestoreWizardClick();
  void dbgMainDblClick();
  void UpdateCountFooter();

  void RefreshItemsState() override;
  void RefreshTree(tree::TisTree* tree) override;
  void ftFilterTreeChange(QTreeWidgetItem* node) override;
  void odsListAfterOpen() override;
  bool isSaveChanges() override { return true; }
  void MarkRequiredColumns() override {}
  void FormCreate() override;
  void FormClose() override;

 private:
  bool listEmpty() const;
  QString currentValue(const QString& field) const;
  bool pickerMode_ = false;
};

// "Співробітники" of the main menu: the staff list as a child window.
TfrmEmployeeTree* EmployeeTreeExecute(QAction* item);
// The modal picker: on OK the chosen employees (name, 12-character key as the object) are
// added to the list; false on Cancel or an empty list (the list untouched).
bool EmployeeTreeModalExecute(TStrings& list, bool multiSelect = false,
                              bool teachingTypesOnly = false);
// The picker for a row of another list: dismissed employees are not offered; on OK the named
// fields of the picked employee go into the target's current row.
bool EmployeeTreeModalToDataSet(ora::TOracleDataSet* target, const QStringList& fields,
                                bool teachingTypesOnly = false);

// The opener of the card history and of the other windows the list starts; the program
// registers those it has (a window not yet in the program leaves its item hidden).
struct TStaffWindows {
  std::function<void(const QString& id, const QString& name, QAction* item)> History;
  std::function<void(const tree::TTreeCondition& condition, QAction* item)> Search;
  std::function<void(QAction* item)> Positions;
};
TStaffWindows& StaffWindows();

} // namespace staff
