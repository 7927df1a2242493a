// The product's list window: the template without the footer, and in an installation that
// serves no school (a city or district education department, or one not yet set up) the next
// tree type of its own tree (TreeID + 1) and view-only mode. The product's list windows derive
// from it and set their tree id (the school's) in their constructor.
#pragma once

#include "TGDTree.h"

namespace shell {

class TfrmTemplateTreeGridDatasetTavn : public grids::TfrmTemplateTreeGridDataset {
  Q_OBJECT

 public:
  using grids::TfrmTemplateTreeGridDataset::TfrmTemplateTreeGridDataset;
  void FormCreate() override;
};

} // namespace shell
