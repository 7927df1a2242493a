#include "uTimetableParts.h"

#include <QAction>

#include "fSchAutoProgress.h"
#include "fTimetableDeleteWizards.h"
#include "uOpeners.h"

namespace timetable {

void RegisterTimetableParts() {
  // "Адміністрування → Службові програми": the bulk deletions of the administrator.
  shell::RegisterOpener("DepartmentScdlPrefDeleteWizardExecute",
                        [](QAction* item) { DepartmentScdlPrefDeleteWizardExecute(item); });
  shell::RegisterOpener("TeachingLoadDeleteWizardExecute",
                        [](QAction* item) { TeachingLoadDeleteWizardExecute(item); });
  // "Процес складання розкладу": automatic timetabling's job, its wizard and error list.
  shell::RegisterOpener("SchAutoProgressExecute",
                        [](QAction* item) { SchAutoProgressExecute(item); });
}

} // namespace timetable
