#include "uTimetableInputParts.h"

#include <QAction>

#include "fDepartmentTreeAdv.h"
#include "uOpeners.h"

namespace timetable {

void RegisterTimetableInputParts() {
  // "Навчальні класи": the class list with the classes' preferences for the timetable, in place
  // of the plain class list the school's parts register (these are registered after them).
  shell::RegisterOpener("DepartmentTreeAdvExecute",
                        [](QAction* item) { DepartmentTreeAdvExecute(item); });
}

} // namespace timetable
