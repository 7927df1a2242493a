// TfrmOrderNumeratorTree: "Нумератори наказів", the school's order numerators under the filter
// tree 1960 (by the order types that use them), with their masks. Opens the numerator editor
// for a numerator or a new one. Numerators are not deleted here: their item stays disabled.
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace orders {

class TfrmOrderNumeratorTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmOrderNumeratorTree(QWidget* parent = nullptr);

  forms::TTBItem* biNumeratorAdd() const { return biNumeratorAdd_; }
  forms::TTBItem* biNumeratorEdit() const { return biNumeratorEdit_; }
  forms::TTBItem* biNumeratorDel() const { return biNumeratorDel_; }

  void ActivateTree();
  void biNumeratorAddClick();
  void biNumeratorEditClick();
  void RefreshItemsState() override;
  void FormCreate() override;
  void FormClose() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool listEmpty() const;

  forms::TTBItem* biNumeratorAdd_;
  forms::TTBItem* biNumeratorEdit_;
  forms::TTBItem* biNumeratorDel_;
};

// The list of the main menu's "Нумератор"; an error box and nothing opened without a session.
TfrmOrderNumeratorTree* OrderNumeratorTreeExecute(QAction* item);

} // namespace orders
