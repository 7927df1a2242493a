// The export for the document-printing program КХ7000: the folder, the document type and its
// dates, then the parallels, classes and pupils of the current study year; the file of the type
// and the pupils' photos are written into the folder.
#pragma once

#include <functional>
#include <memory>

#include "cKX7Export.h"
#include "fTemplateWizardLarge.h"
#include "uPupilReadRefusal.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace ora {
class TOracleDataSet;
}
namespace grids {
class TDBGridComboEh;
}

namespace exchange {

class TfrmKX7ExportWizard : public wizards::TfrmTemplateWizardLarge {
  Q_OBJECT

 public:
  explicit TfrmKX7ExportWizard(QWidget* parent = nullptr);
  ~TfrmKX7ExportWizard() override;

  QLineEdit* edFolder() const { return edFolder_; }
  QToolButton* btnFolder() const { return btnFolder_; }
  QComboBox* cbDocType() const { return cbDocType_; }
  QDateEdit* deIssued() const { return deIssued_; }
  QDateEdit* deValidTill() const { return deValidTill_; }
  grids::TDBGridComboEh* dbgParallel() const { return dbgParallel_; }
  grids::TDBGridComboEh* dbgClass() const { return dbgClass_; }
  grids::TDBGridComboEh* dbgPupil() const { return dbgPupil_; }
  QCheckBox* chbAllParallels() const { return chbAllParallels_; }
  QCheckBox* chbAllClasses() const { return chbAllClasses_; }
  QCheckBox* chbAllPupils() const { return chbAllPupils_; }
  QLabel* lblFinish() const { return lblFinish_; }
  QPlainTextEdit* memFinish() const { return memFinish_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  QWidget* tsDocument() const { return tsDocument_; }
  QWidget* tsParallel() const { return tsParallel_; }
  QWidget* tsClass() const { return tsClass_; }
  QWidget* tsPupil() const { return tsPupil_; }
  ora::TOracleDataSet* odsPupil() const { return odsPupil_.get(); }
  QString ExportFileName() const { return exportFile_; }

  // The day the study year is counted from (today unless a test sets it).
  void SetClock(std::function<QDate()> clock) { clock_ = std::move(clock); }
  // The remembered values into the editors.
  void RestoreValues();

 protected:
  void FormCreate() override;
  int GetNextPage(int index) override;
  int GetPreviousPage(int index) override;
  void RefreshButtons() override;
  void FinishWizard() override;

 private:
  KX7DocType docType() const;
  QDate dateOf(const QDateEdit* edit) const;
  void setFolder(const QString& folder);
  bool acceptDocument();
  bool openClasses(const QString& parallelIds);
  bool openPupils(const QString& classIds);
  void validate(bool summaryOnly = false);
  void storeValues();
  QString folder() const;

  QWidget* tsDocument_;
  QWidget* tsParallel_;
  QWidget* tsClass_;
  QWidget* tsPupil_;
  QLineEdit* edFolder_;
  QToolButton* btnFolder_;
  QComboBox* cbDocType_;
  QDateEdit* deIssued_;
  QDateEdit* deValidTill_;
  grids::TDBGridComboEh* dbgParallel_ = nullptr;
  grids::TDBGridComboEh* dbgClass_ = nullptr;
  grids::TDBGridComboEh* dbgPupil_ = nullptr;
  QCheckBox* chbAllParallels_;
  QCheckBox* chbAllClasses_;
  QCheckBox* chbAllPupils_;
  QLabel* lblFinish_;
  QPlainTextEdit* memFinish_;
  QPlainTextEdit* memResult_;
  std::unique_ptr<ora::TOracleDataSet> odsParallel_;
  std::unique_ptr<ora::TOracleDataSet> odsClass_;
  std::unique_ptr<ora::TOracleDataSet> odsPupil_;
  pupils::TPupilReadRefusal refusal_;
  std::function<QDate()> clock_;
  QString exportFile_;
  bool errorsFound_ = false;
};

// Opens the wizard with the values the user left last time, modally.
void ShowKX7ExportWizard();

} // namespace exchange
