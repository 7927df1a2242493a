// TfrmSzCorrelation: the protocol of the correctness check of a report item: every rule of
// the item's template, once per instruction paragraph it comes from, with the rule as the user
// reads it, the rule with the item's numbers, the result and the paragraph. The correct rules
// are hidden unless the user chose to see them (kept per user, IS_SHOW_CORRECT). "Допомога"
// (F1) shows the instruction's paragraphs the current rule comes from in the help window of
// the returns, which follows the current row.
#pragma once

#include <memory>

#include "TPGN.h"
#include "uSzHelp.h"

class QAction;
class QLineEdit;
class QWidget;

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace reports {

class TfrmSzCorrelation : public grids::TfrmTemplGNTavn, public IHelpMessagePipe {
  Q_OBJECT

 public:
  explicit TfrmSzCorrelation(QWidget* parent = nullptr);
  ~TfrmSzCorrelation() override;

  ora::TOracleDataSet* odsMain() const { return odsMain_; }
  forms::TTBItem* biHideCorrect() const { return biHideCorrect_; }
  forms::TTBItem* biPassport() const { return biPassport_; }
  forms::TTBItem* biExport() const { return biExport_; }
  forms::TTBItem* biHelp() const { return biHelp_; }
  THelp* Help() const { return help_.get(); }
  QWidget* pnlSchool() const { return pnlSchool_; }
  QLineEdit* eSchool() const { return eSchool_; }
  QString ItemId() const { return itemId_; }

  // Opens the rules of the item.
  void Open(const QString& itemId, const QString& itemName);

  void FormCreate() override;
  void FormClose() override;
  void FormActivate() override;
  void FormDeactivate() override;
  bool FormKeyDown(QKeyEvent* event) override;
  bool isSaveChanges() override { return true; }

  // ---- IHelpMessagePipe: the current row's rule ---------------------------------------------
  void HelpWindowClosed() override;
  QString CurrentHelpKey() override;

 private:
  void applyFilter();

  ora::TOracleDataSet* odsMain_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBToolbar* tbtContainer_;
  forms::TTBItem* biHideCorrect_;
  forms::TTBItem* biPassport_;
  forms::TTBItem* biExport_;
  forms::TTBItem* biHelp_;
  ora::TOracleQuery* quHelper_;
  std::unique_ptr<THelp> help_;
  QWidget* pnlSchool_;
  QLineEdit* eSchool_;
  QString itemId_;
};

// Opens a protocol window of an item ("Сесія не активна" without a session); every call opens
// a new one.
TfrmSzCorrelation* SzCorrelationExecute(const QString& itemId, const QString& itemName,
                                        QAction* item);

} // namespace reports
