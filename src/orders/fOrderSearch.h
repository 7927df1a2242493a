// TfrmOrderSearch: "Пошук наказів": orders found by number and series (the text as typed,
// "%", "_", "/", "№" and inner blanks included; only "*" and "?" are wildcards; letter case
// not counting), state, type and the dates of creation (a date typed wrongly is said), within
// the register's tree node when asked; a found order opens in the editor. Every value the
// user types is bound, never pasted into the statement.
#pragma once

#include <memory>

#include "TPGN.h"
#include "isFilterNode.h"

class QAction;
class QCheckBox;
class QDate;
class QComboBox;
class QLineEdit;

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace orders {

class TfrmOrderSearch : public grids::TfrmTemplGN {
  Q_OBJECT

 public:
  explicit TfrmOrderSearch(QWidget* parent = nullptr);
  ~TfrmOrderSearch() override;

  QLineEdit* edtOrderNumber() const { return edtOrderNumber_; }
  QLineEdit* edtOrderSeries() const { return edtOrderSeries_; }
  QComboBox* cmbOrderState() const { return cmbOrderState_; }
  QComboBox* cmbOrderType() const { return cmbOrderType_; }
  QLineEdit* dbdteCreatedFrom() const { return dbdteCreatedFrom_; }
  QLineEdit* dbdteCreatedTo() const { return dbdteCreatedTo_; }
  QCheckBox* cbIsSearchInCurrentNode() const { return cbIsSearchInCurrentNode_; }
  forms::TTBItem* biOrderSearch() const { return biOrderSearch_; }
  forms::TTBItem* biOrderEdit() const { return biOrderEdit_; }
  ora::TOracleDataSet* odsOrderSearch() const { return odsOrderSearch_.get(); }

  // The register's node condition, with its own variables.
  void SetNodeCondition(const tree::TTreeCondition& condition);
  void Search();
  void EditOrder();
  void UpdateCaption();

  bool isSaveChanges() override { return true; }
  void RefreshItemsState() override;
  void FormCreate() override;
  void FormActivate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The date typed into a date field (null for none); false, with the user told and the
  // field focused, for a text that is no date.
  bool typedDate(QLineEdit* edit, const QString& caption, QDate& date);

  std::unique_ptr<ora::TOracleDataSet> odsOrderSearch_;
  tree::TTreeCondition node_;
  QLineEdit* edtOrderNumber_;
  QLineEdit* edtOrderSeries_;
  QComboBox* cmbOrderState_;
  QComboBox* cmbOrderType_;
  QLineEdit* dbdteCreatedFrom_;
  QLineEdit* dbdteCreatedTo_;
  QCheckBox* cbIsSearchInCurrentNode_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biOrderSearch_ = nullptr;
  forms::TTBItem* biOrderEdit_ = nullptr;
};

// A new search window over the register's node condition, as a child of the main window.
TfrmOrderSearch* OrderSearchExecute(const tree::TTreeCondition& condition, QAction* item);

} // namespace orders
