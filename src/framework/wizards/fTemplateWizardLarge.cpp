#include "fTemplateWizardLarge.h"

namespace wizards {

TfrmTemplateWizardLarge::TfrmTemplateWizardLarge(QWidget* parent) : TfrmTemplateWizard(parent) {
  setObjectName("frmTemplateWizardLarge");
  SetWizardSize(670, 431, 190, 380, {384, 479, 573, 90, 90, 90}, "WIZ_L1");
}

} // namespace wizards
