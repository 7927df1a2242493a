// The product's dialog template: the footer is hidden, since the product's windows shown as MDI
// children keep their commands on toolbars merged into the main window.
#pragma once

#include "TPOK.h"

namespace forms {

// The product's variant: the footer is hidden (windows shown as MDI children keep their
// commands on toolbars).
class TfrmTemplatePBOkTavn : public TfrmTemplatePBOk {
  Q_OBJECT

 public:
  using TfrmTemplatePBOk::TfrmTemplatePBOk;
  void FormCreate() override;
};

} // namespace forms
