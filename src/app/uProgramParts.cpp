#include "uProgramParts.h"

#include "libReportDOA.h"

void RegisterProgramParts() {
  reports::RegisterReportMenu();
}
