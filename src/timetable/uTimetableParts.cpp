#include "uTimetableParts.h"

#include <QAction>

#include "fSchCatalogTree.h"
#include "fTeachingLoad.h"
#include "fTimetableDeleteWizards.h"
#include "uOpeners.h"

namespace timetable {

void RegisterTimetableParts() {
  // "Модулі → Каталог розкладу уроків" (F8): the versions of the weekly timetable.
  shell::RegisterOpener("SchCatalogTreeExecute", [](QAction* item) { SchCatalogTreeExecute(item); });
  // "Модулі → Навантаження" (F9): the dated lessons, with or without the settings wizard.
  shell::RegisterOpener("TeachingLoadExecute", [](QAction*) { TeachingLoadExecute(); });
  shell::RegisterOpener("TeachingLoadWizardExecute", [](QAction*) { TeachingLoadWizardExecute(); });
  // "Адміністрування → Службові програми": the bulk deletions of the administrator.
  shell::RegisterOpener("DepartmentScdlPrefDeleteWizardExecute",
                        [](QAction* item) { DepartmentScdlPrefDeleteWizardExecute(item); });
  shell::RegisterOpener("TeachingLoadDeleteWizardExecute",
                        [](QAction* item) { TeachingLoadDeleteWizardExecute(item); });
}

} // namespace timetable
