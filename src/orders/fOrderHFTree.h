// TfrmOrderHFTree: the prepared header and footer texts of orders, "Шаблони заголовку та
// підвалу наказу": a list under the filter tree 1950 (by kind) with the text's preview, from
// which texts are added, edited and deleted; and, shown modally, the picker with which the
// order editor copies one of them into an order.
#pragma once

#include <memory>

#include <QByteArray>

#include "fOrderParagraphTree.h"

class QAction;
class QIcon;

namespace ora {
class TField;
} // namespace ora

namespace orders {

class TfrmOrderHFTree : public TfrmOrderParagraphTree {
  Q_OBJECT

 public:
  explicit TfrmOrderHFTree(QWidget* parent = nullptr);

  forms::TTBItem* biAddHeaderFooter() const { return biAddHeaderFooter_; }
  forms::TTBItem* biEditHF() const { return biEditHF_; }
  forms::TTBItem* biDeleteHF() const { return biDeleteHF_; }

  // The picker's mode: the items are disabled and choosing a row closes with OK.
  void SetPickerMode();
  bool PickerMode() const { return picker_; }
  // The chosen text (RTF); asking before one was chosen is a programming error.
  const QByteArray& GetLobDataSelect() const;

  void ActivateTree();
  void biAddHeaderFooterClick();
  void biEditHFClick();
  void biDeleteHFClick();
  void RefreshItemsState() override;
  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool listEmpty() const;

  forms::TTBItem* biAddHeaderFooter_;
  forms::TTBItem* biEditHF_;
  forms::TTBItem* biDeleteHF_;
  bool picker_ = false;
  std::unique_ptr<QByteArray> lobDataSelect_;
};

// The list of the main menu's "Заголовок/Підвал наказу" ("Сессія не відкрита!" without a
// session).
TfrmOrderHFTree* OrderHeaderFooterTreeExecute(QAction* item);
// The picker: the chosen text goes into the large-text field (its record put into edit state
// and posted in the client). True when a text was chosen.
bool OrderHeaderFooterTreeModalExecute(ora::TField* lobField);

} // namespace orders
