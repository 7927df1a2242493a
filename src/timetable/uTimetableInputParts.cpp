#include "uTimetableInputParts.h"

#include <QAction>

#include "fCabinetDiscipline.h"
#include "fDepartmentTreeAdv.h"
#include "fGroupTeacherDisc.h"
#include "uOpeners.h"

namespace timetable {

void RegisterTimetableInputParts() {
  // "Навчальні класи": the class list with the classes' preferences for the timetable, in place
  // of the plain class list the school's parts register (these are registered after them).
  shell::RegisterOpener("DepartmentTreeAdvExecute",
                        [](QAction* item) { DepartmentTreeAdvExecute(item); });
  // "Кабінети-дисципліни": the cabinets each discipline may be taught in.
  shell::RegisterOpener("CabinetDisciplineExecute",
                        [](QAction* item) { CabinetDisciplineExecute(item); });
  // "Навчальні групи-вчителі-дисципліни": who teaches which discipline to which group.
  shell::RegisterOpener("GroupTeacherDiscExecute",
                        [](QAction* item) { GroupTeacherDiscExecute(item); });
}

} // namespace timetable
