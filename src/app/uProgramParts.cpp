#include "uProgramParts.h"

#include "cGridCommander.h"
#include "libReportDOA.h"
#include "uDictionaryParts.h"
#include "uSchoolParts.h"

void RegisterProgramParts() {
  // Every window keeps its grids' layouts and sort orders per user from the first window on.
  grids::InstallGridCommanders();
  reports::RegisterReportMenu();
  shell::RegisterDictionaryParts();
  school::RegisterSchoolParts();
}
