#include "uTimetableParts.h"

#include <QAction>

#include "fTimetableDeleteWizards.h"
#include "uOpeners.h"

namespace timetable {

void RegisterTimetableParts() {
  // "Адміністрування → Службові програми": the bulk deletions of the administrator.
  shell::RegisterOpener("DepartmentScdlPrefDeleteWizardExecute",
                        [](QAction* item) { DepartmentScdlPrefDeleteWizardExecute(item); });
  shell::RegisterOpener("TeachingLoadDeleteWizardExecute",
                        [](QAction* item) { TeachingLoadDeleteWizardExecute(item); });
}

} // namespace timetable
