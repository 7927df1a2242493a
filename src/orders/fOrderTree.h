// TfrmOrderTree: "Накази", the register of the school's orders under the filter tree 200 (by
// state and type). From here orders are created (the wizard), opened in the editor, searched,
// deleted while prepared, sent to approval and back, signed and unsigned, and executed (by an
// administrator, when the server finds them filled and approved). Who moved each order to its
// state, and when, shows beside it. Only a user with the right to read the orders opens it;
// the items that prepare an order need "Підготовка наказів".
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"
#include "uOrderRights.h"

class QAction;

namespace forms {
class TTBSubmenuItem;
} // namespace forms

namespace orders {

class TfrmOrderTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmOrderTree(QWidget* parent = nullptr);

  forms::TTBItem* tbiWizard() const { return tbiWizard_; }
  forms::TTBItem* biEdit() const { return biEdit_; }
  forms::TTBItem* biDelete() const { return biDelete_; }
  forms::TTBItem* tbiSearch() const { return tbiSearch_; }
  forms::TTBItem* biApprove() const { return biApprove_; }
  forms::TTBItem* biUnApprove() const { return biUnApprove_; }
  forms::TTBSubmenuItem* bsiOrderState() const { return bsiOrderState_; }
  forms::TTBItem* biToPrepared() const { return biToPrepared_; }
  forms::TTBItem* biToAjust() const { return biToAjust_; }
  forms::TTBItem* biOrderExecution() const { return biOrderExecution_; }

  // Reads the user's rights on the orders, then the tree and its list.
  void ActivateTree();
  const TOrderRights& Rights() const { return rights_; }
  void Refresh();
  void OpenOrder(bool anyState);
  void NewOrder();
  void Search();
  void DeleteOrder();
  // 1: back to be prepared; 2: to approval.
  void ChangeState(int target);
  void Execute();
  void Approve(bool sign);

  bool isSaveChanges() override { return true; }
  void MarkRequiredColumns() override {}
  void RefreshItemsState() override;
  void FormCreate() override;

 private:
  bool listEmpty() const;
  int currentState() const;
  bool administrator() const;

  forms::TTBItem* tbiWizard_;
  forms::TTBItem* biEdit_;
  forms::TTBItem* biDelete_;
  forms::TTBItem* tbiSearch_;
  forms::TTBItem* biApprove_;
  forms::TTBItem* biUnApprove_;
  forms::TTBSubmenuItem* bsiOrderState_;
  forms::TTBItem* biToPrepared_ = nullptr;
  forms::TTBItem* biToAjust_ = nullptr;
  forms::TTBItem* biOrderExecution_ = nullptr;
  TOrderRights rights_;
};

// The register of the main menu's "Накази": a new window on every call; none, with the reason
// said, for a user who may not read the orders.
TfrmOrderTree* OrderTreeExecute(QAction* item);

} // namespace orders
