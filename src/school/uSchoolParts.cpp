#include "uSchoolParts.h"

#include "fDepTransferWizard.h"
#include "fDepartmentEditor.h"
#include "fDepartmentTree.h"
#include "uOpeners.h"

namespace school {

void RegisterSchoolParts() {
  // The main menu's classes item opens the class list.
  shell::RegisterOpener("DepartmentTreeAdvExecute",
                        [](QAction* item) { DepartmentTreeExecute(item); });
  TDepartmentWindows& windows = DepartmentWindows();
  windows.Add = [](QAction* item) { DepartmentEditorAddExecute(item); };
  windows.Copy = [](const QString& id, QAction* item) { DepartmentEditorCopyExecute(id, item); };
  windows.Edit = [](const QString& id, QAction* item) { DepartmentEditorExecute(id, item); };
  windows.TransferWizard = [](QAction* item) { DepTransferWizardExecute(item); };
}

} // namespace school
