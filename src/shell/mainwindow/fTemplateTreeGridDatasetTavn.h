// The product's list window: the template without the footer, and in an installation that
// serves no school (a city or district education department, or one not yet set up) the next
// tree type of its own tree (TreeID + 1) and view-only mode. The product's list windows derive
// from it and set their tree id (the school's) in their constructor.
#pragma once

#include "TGDTree.h"

class QTreeWidgetItem;

namespace shell {

class TfrmTemplateTreeGridDatasetTavn : public grids::TfrmTemplateTreeGridDataset {
  Q_OBJECT

 public:
  using grids::TfrmTemplateTreeGridDataset::TfrmTemplateTreeGridDataset;
  void FormCreate() override;

 protected:
  // Back to the tree's node whose list holds changes a failed save kept, once the tree has done
  // with the user's click (a current item changed from within its own notice would be changed
  // back by it); a node no longer in the tree is left. Until then ReturningToTreeNode() is
  // true: the nodes the tree passes meanwhile ask nothing.
  void ReturnToTreeNode(QTreeWidgetItem* node);
  bool ReturningToTreeNode() const { return returningToNode_; }

 private:
  bool returningToNode_ = false;
};

} // namespace shell
