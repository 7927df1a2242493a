#include "uProgramParts.h"

#include "cGridCommander.h"
#include "libReportDOA.h"

void RegisterProgramParts() {
  // Every window keeps its grids' layouts and sort orders per user from the first window on.
  grids::InstallGridCommanders();
  reports::RegisterReportMenu();
}
