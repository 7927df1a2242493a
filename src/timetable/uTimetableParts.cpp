#include "uTimetableParts.h"

#include <QAction>

#include "fSchAutoProgress.h"
#include "fSchCatalogTree.h"
#include "fTeachingLoad.h"
#include "fTimetableDeleteWizards.h"
#include "uOpeners.h"

namespace timetable {

void RegisterTimetableParts() {
  // "Розклад уроків → Каталог розкладу уроків" (F8): the versions, from which the weekly
  // timetable opens.
  shell::RegisterOpener("SchCatalogTreeExecute",
                        [](QAction* item) { SchCatalogTreeExecute(item); });
  // "Навантаження" (F9): the dated lessons, through the display-settings wizard when the
  // preference SHOW_SCHEDULE_WIZARD asks for it.
  shell::RegisterOpener("TeachingLoadExecute", [](QAction* item) { TeachingLoadExecute(item); });
  shell::RegisterOpener("TeachingLoadWizardExecute",
                        [](QAction* item) { TeachingLoadWizardExecute(item); });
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
