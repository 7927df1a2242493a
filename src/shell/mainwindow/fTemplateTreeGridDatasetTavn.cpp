#include "fTemplateTreeGridDatasetTavn.h"

#include "isTree.h"
#include "uTavnUtils.h"

namespace shell {

void TfrmTemplateTreeGridDatasetTavn::FormCreate() {
  grids::TfrmTemplateTreeGridDataset::FormCreate();
  SetButtonsKind(11);
  if (IsNotSchool()) {
    ftFilterTree()->SetTreeID(ftFilterTree()->TreeID() + 1);
    SetViewOnly(true);
  }
}

} // namespace shell
