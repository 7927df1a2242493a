#include "fTemplateWizardSmall.h"

namespace wizards {

TfrmTemplateWizardSmall::TfrmTemplateWizardSmall(QWidget* parent) : TfrmTemplateWizard(parent) {
  setObjectName("frmTemplateWizardSmall");
  SetWizardSize(470, 331, 140, 280, {192, 288, 387, 91, 89, 75}, "WIZ_S1");
}

} // namespace wizards
