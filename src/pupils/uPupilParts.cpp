#include "uPupilParts.h"

#include <memory>

#include <QAction>

#include "cPupilAnketa.h"
#include "fPupilTree.h"
#include "uOpeners.h"

namespace pupils {

void RegisterPupilParts() {
  // "Учні": the pupil list.
  shell::RegisterOpener("PupilTreeExecute", [](QAction* item) { PupilTreeExecute(item); });
  // The cards take their pick lists from the collection the main window makes after logon.
  shell::SetDictVarCollectionFactory([] { return std::make_unique<TAnketaDictVarCollection>(); });
}

} // namespace pupils
