// TfrmDiscLinkEditor ("Зв'язок дисциплін"): the links between disciplines (a sub-discipline
// under an over-discipline, such as the languages under "Іноземна мова"), listed for the
// over-discipline chosen in the tree (1900; 1901 and view-only outside a school). An
// administrator switches each link's used flag; links are neither added nor removed here, and
// other users only look. The server checks the same.
#pragma once

#include <QTreeWidgetItem>

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace school {

class TfrmDiscLinkEditor : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmDiscLinkEditor(QWidget* parent = nullptr);

  forms::TTBItem* biSaveDiscLink() const { return biSaveDiscLink_; }
  bool ReadOnlyMode() const { return readOnlyMode_; }

  // True: no save item and no editing of the grid; false: the save item is shown again.
  void TurnReadOnlyMode(bool readOnly);
  void ActivateTree();

  // ---- handlers ----------------------------------------------------------------------------
  void biSaveDiscLinkClick();
  void ftFilterTreeChange(QTreeWidgetItem* node) override;
  void tmrRefreshTimer() override;
  void RefreshTree(tree::TisTree* tree) override;
  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void FormCreate() override;

 private:
  // Whether the node, or one above it, is an over-discipline.
  bool underOverDiscipline(QTreeWidgetItem* node) const;
  // "Зберегти зміни?" while there are changes; "Так" saves them, "Ні" drops them.
  void askToSave();

  forms::TTBItem* biSaveDiscLink_ = nullptr;
  bool readOnlyMode_ = false;
};

// The main menu's "Зв'язок дисциплін": a new window at each call.
TfrmDiscLinkEditor* DiscLinkEditorExecute(QAction* item);

} // namespace school
