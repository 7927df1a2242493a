// The wizard template in its large size (client area 670 x 431, picture 190 x 380).
#pragma once

#include "fTemplateWizard.h"

namespace wizards {

class TfrmTemplateWizardLarge : public TfrmTemplateWizard {
  Q_OBJECT

 public:
  explicit TfrmTemplateWizardLarge(QWidget* parent = nullptr);
};

} // namespace wizards
