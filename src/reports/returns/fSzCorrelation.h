// TfrmSzCorrelation: the protocol of the correctness check of a report item: every rule of
// the item's template, once per instruction paragraph it comes from, with the rule as the user
// reads it, the rule with the item's numbers, the result and the paragraph. The correct rules
// are hidden unless the user chose to see them (kept per user, IS_SHOW_CORRECT).
#pragma once

#include "TPGN.h"

class QAction;
class QLineEdit;
class QWidget;

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace reports {

class TfrmSzCorrelation : public grids::TfrmTemplGNTavn {
  Q_OBJECT

 public:
  explicit TfrmSzCorrelation(QWidget* parent = nullptr);

  ora::TOracleDataSet* odsMain() const { return odsMain_; }
  forms::TTBItem* biHideCorrect() const { return biHideCorrect_; }
  forms::TTBItem* biPassport() const { return biPassport_; }
  forms::TTBItem* biExport() const { return biExport_; }
  QWidget* pnlSchool() const { return pnlSchool_; }
  QLineEdit* eSchool() const { return eSchool_; }
  QString ItemId() const { return itemId_; }

  // Opens the rules of the item.
  void Open(const QString& itemId, const QString& itemName);

  void FormCreate() override;
  void FormClose() override;
  bool isSaveChanges() override { return true; }

 private:
  void applyFilter();

  ora::TOracleDataSet* odsMain_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBToolbar* tbtContainer_;
  forms::TTBItem* biHideCorrect_;
  forms::TTBItem* biPassport_;
  forms::TTBItem* biExport_;
  QWidget* pnlSchool_;
  QLineEdit* eSchool_;
  QString itemId_;
};

// Opens a protocol window of an item ("Сесія не активна" without a session); every call opens
// a new one.
TfrmSzCorrelation* SzCorrelationExecute(const QString& itemId, const QString& itemName,
                                        QAction* item);

} // namespace reports
