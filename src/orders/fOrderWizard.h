// TfrmOrderWizard: "Майстер створення наказів": the order's type, then its number, series,
// date, name and whether it is internal; finishing writes the order (prepared, with no header,
// footer or paragraph yet) and opens it in the order editor.
#pragma once

#include <memory>

#include "fTemplateWizardSmall.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace orders {

class TdmOrder;

class TfrmOrderWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmOrderWizard(QWidget* parent = nullptr);
  ~TfrmOrderWizard() override;

  grids::TDBGridComboEh* dbgOrderType() const { return dbgOrderType_; }
  QWidget* tsDetails() const { return tsDetails_; }
  QLineEdit* teNumber() const { return teNumber_; }
  QLineEdit* teSeries() const { return teSeries_; }
  QDateEdit* dtpOrder() const { return dtpOrder_; }
  QLineEdit* teName() const { return teName_; }
  QCheckBox* dbcbInternal() const { return dbcbInternal_; }
  // Below the details: which required fields (marked "*") "Далі >" still waits for.
  QLabel* lblRequired() const { return lblRequired_; }
  QPlainTextEdit* mmResult() const { return mmResult_; }
  ora::TOracleDataSet* odsOrderType() const { return odsOrderType_.get(); }
  // The order made by the wizard (empty before).
  QString CreatedOrderId() const { return createdId_; }

  void FormCreate() override;
  void FinishWizard() override;
  int GetNextPage(int index) override;
  void RefreshButtons() override;

 private:
  void pageShown();
  void textsChanged();
  void summary();

  std::unique_ptr<ora::TOracleDataSet> odsOrderType_;
  std::unique_ptr<TdmOrder> dm_;
  grids::TDBGridComboEh* dbgOrderType_;
  QWidget* tsDetails_;
  QLineEdit* teNumber_;
  QLineEdit* teSeries_;
  QDateEdit* dtpOrder_;
  QLineEdit* teName_;
  QCheckBox* dbcbInternal_;
  QLabel* lblRequired_ = nullptr;
  QPlainTextEdit* mmResult_;
  QString typeId_;
  QString typeName_;
  QString createdId_;
  bool detailsReady_ = false;
};

// Creates an order through the wizard and opens it in the editor.
void OrderWizardExecute();

} // namespace orders
