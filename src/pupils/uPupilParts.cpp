#include "uPupilParts.h"

#include <QAction>

#include "fPupilTree.h"
#include "uOpeners.h"

namespace pupils {

void RegisterPupilParts() {
  // "Учні": the pupil list.
  shell::RegisterOpener("PupilTreeExecute", [](QAction* item) { PupilTreeExecute(item); });
}

} // namespace pupils
