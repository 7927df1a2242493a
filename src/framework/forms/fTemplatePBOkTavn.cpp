#include "fTemplatePBOkTavn.h"

namespace forms {

void TfrmTemplatePBOkTavn::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(11);
}

} // namespace forms
