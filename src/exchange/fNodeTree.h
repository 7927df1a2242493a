// TfrmNodeTree: "Вузли", the exchange nodes of the installation's own school under the filter
// tree 1700 (regions, their districts, their schools), with each node's school from the
// register. Nodes are added and edited in TfrmNodeEditor and deleted here, through pck_crypto.
#pragma once

#include "TGDTree.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace exchange {

class TfrmNodeTree : public grids::TfrmTemplateTreeGridDataset {
  Q_OBJECT

 public:
  explicit TfrmNodeTree(QWidget* parent = nullptr);

  forms::TTBItem* biAddNode() const { return biAddNode_; }
  forms::TTBItem* biEditNode() const { return biEditNode_; }
  forms::TTBItem* biDeleteNode() const { return biDeleteNode_; }

  void ActivateTree();
  void RefreshItemsState() override;
  bool isSaveChanges() override { return true; }

 protected:
  void showEvent(QShowEvent* event) override;
  void odsListAfterOpen() override;

 private:
  bool listEmpty() const;
  void addClick();
  void editClick();
  void deleteClick();

  forms::TTBItem* biAddNode_ = nullptr;
  forms::TTBItem* biEditNode_ = nullptr;
  forms::TTBItem* biDeleteNode_ = nullptr;
};

// The menu item "Вузли": the list, when the program's session is open.
TfrmNodeTree* ShowNodeTree(QAction* item);

} // namespace exchange
