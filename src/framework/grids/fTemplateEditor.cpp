#include "fTemplateEditor.h"

#include "cExceptions.h"

namespace grids {

bool TfrmTemplateEditor::isSaveChanges() {
  throw EAssertionFailed(
      QString("Розробнику, %1 не має власного збереження (isSaveChanges)").arg(ClassName()),
      __FILE__, __LINE__);
}

void TfrmTemplateEditorTavn::FormCreate() {
  TfrmTemplateEditor::FormCreate();
  SetButtonsKind(11);
}

} // namespace grids
