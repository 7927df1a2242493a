#include "fTemplateTreeGridDatasetTavn.h"

#include <QTimer>
#include <QTreeWidgetItemIterator>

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

void TfrmTemplateTreeGridDatasetTavn::ReturnToTreeNode(QTreeWidgetItem* node) {
  returningToNode_ = true;
  QTimer::singleShot(0, this, [this, node] {
    tree::TisTree* tree = ftFilterTree();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if (*it == node) {
        tree->setCurrentItem(node);
        break;
      }
    returningToNode_ = false;
    RefreshItemsState();
  });
}

} // namespace shell
