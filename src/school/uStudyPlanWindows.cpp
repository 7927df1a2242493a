#include "uStudyPlanWindows.h"

namespace school {

TStudyPlanWindows& StudyPlanWindows() {
  static TStudyPlanWindows windows;
  return windows;
}

} // namespace school
