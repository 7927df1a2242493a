// TfrmDivisionWizard: next year's after-school groups, clubs and electives from chosen
// divisions of one study year. The wizard only chooses: pck_division.transfer_divs makes the
// divisions in one call; a failure is rolled back by the wizard template and said on the
// result page.
#pragma once

#include <memory>

#include <QPlainTextEdit>
#include <QString>

#include "fTemplateWizard.h"

class QAction;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace school {

class TfrmDivisionWizard : public wizards::TfrmTemplateWizard {
  Q_OBJECT

 public:
  explicit TfrmDivisionWizard(QWidget* parent = nullptr);
  ~TfrmDivisionWizard() override;

  QWidget* tsChooseDivision() const { return tsChooseDivision_; }
  QComboBox* dbcbStudyYear() const { return dbcbStudyYear_; }
  QCheckBox* chbSelectAll() const { return chbSelectAll_; }
  grids::TDBGridComboEh* dbgDivision() const { return dbgDivision_; }
  QPlainTextEdit* memFinish() const { return memFinish_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  ora::TOracleDataSet* odsDivision() const { return odsDivision_.get(); }
  // The chosen keys as the server gets them, and the chosen names.
  QString DivList() const { return divList_; }
  QString DivNames() const { return divNames_; }

  void FormCreate() override;
  void FinishWizard() override;
  int GetNextPage(int index) override;
  void RefreshButtons() override;
  void chbSelectAllClick();
  void tsChooseDivisionShow();

 private:
  void loadDivisions();
  bool anyDivision() const;
  // Checks the choice page; true with the chosen divisions gathered.
  bool acceptDivisions();

  QWidget* tsChooseDivision_;
  QComboBox* dbcbStudyYear_;
  QCheckBox* chbSelectAll_;
  grids::TDBGridComboEh* dbgDivision_;
  QPlainTextEdit* memFinish_;
  QPlainTextEdit* memResult_;
  std::unique_ptr<ora::TOracleDataSet> odsDivision_;
  QString divList_;
  QString divNames_;
};

// Opens the wizard modally.
void DivisionWizardExecute(QAction* item);

} // namespace school
