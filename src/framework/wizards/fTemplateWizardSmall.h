// The wizard template in its small size (client area 470 x 331, picture 140 x 280).
#pragma once

#include "fTemplateWizard.h"

namespace wizards {

class TfrmTemplateWizardSmall : public TfrmTemplateWizard {
  Q_OBJECT

 public:
  explicit TfrmTemplateWizardSmall(QWidget* parent = nullptr);
};

} // namespace wizards
