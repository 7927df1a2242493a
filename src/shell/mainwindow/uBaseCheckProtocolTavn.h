// The product's opener of the records a check protocol's findings are about, and the
// developer check of the program's picture lists.
#pragma once

#include <QString>

#include "fBaseCheckProtocol.h"

namespace shell {

// A finding's record: "P" the pupil's card, "E" the employee's card, "HE" the edit history of
// the employee's card (case counts), each through its registered opener with the main window's
// module item for the window's picture. A card whose part is not in the program is told so.
class TCheckerManagerTavn : public checks::TCheckerManager {
 public:
  void ExecAnketa(const QString& keyId, const QString& anketaType) override;
};

// For every data module of the application, every pair of picture lists named "X" and "X24"
// that hold different numbers of pictures is shown in the error window "Імовірна помилка"
// (once per pair). The main window runs it after every logon.
void CheckImageListPairs();

} // namespace shell
