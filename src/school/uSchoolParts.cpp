#include "uSchoolParts.h"

#include "fDepartmentTree.h"
#include "uOpeners.h"

namespace school {

void RegisterSchoolParts() {
  // The main menu's classes item opens the class list.
  shell::RegisterOpener("DepartmentTreeAdvExecute",
                        [](QAction* item) { DepartmentTreeExecute(item); });
}

} // namespace school
