// TfrmAlienImportWizard: imports children of the micro-district from a tab-separated text file
// (uAlienImport): for each line a child card with its link and the interview of the study year
// chosen, through pck_child.import_insert. The whole file is one transaction: the user's "Ні"
// at the first bad record, an unexpected server error or a failed read leaves the database as
// it was. Bad records (checked here first, or refused by the server by one of its rules) are
// listed with their numbers.
#pragma once

#include <memory>

#include <QPlainTextEdit>
#include <QString>

#include "fTemplateWizardLarge.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QToolButton;

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace pupils {

struct TAlienImportText;

class TfrmAlienImportWizard : public wizards::TfrmTemplateWizardLarge {
  Q_OBJECT

 public:
  explicit TfrmAlienImportWizard(QWidget* parent = nullptr);
  ~TfrmAlienImportWizard() override;

  QWidget* tsStreets() const { return tsStreets_; }
  QWidget* tsSchools() const { return tsSchools_; }
  QWidget* tsFile() const { return tsFile_; }
  QWidget* tsYear() const { return tsYear_; }
  QLineEdit* edtFileName() const { return edtFileName_; }
  QToolButton* btnFileName() const { return btnFileName_; }
  grids::TDBGridComboEh* dbgYear() const { return dbgYear_; }
  QLabel* lblRead() const { return lblRead_; }
  QLabel* lblProcessed() const { return lblProcessed_; }
  QLabel* lblResult() const { return lblResult_; }
  QPlainTextEdit* memErrors() const { return memErrors_; }
  ora::TOracleDataSetEx* odsYear() const { return odsYear_.get(); }
  int Imported() const { return imported_; }
  int Processed() const { return processed_; }
  // Whether the user's "Відмінити" ended the last run.
  bool Cancelled() const { return cancelled_; }

  int GetNextPage(int index) override;
  void RefreshButtons() override;
  void FinishWizard() override;

 private:
  // Writes the bad record into the memo; the first one asks whether to go on. False when the
  // user said "Ні".
  bool badRecord(const QString& text, const QString& second);
  // A bar with "Відмінити" over the wizard for one stage of the run.
  QProgressDialog* progressDialog(const QString& label);
  // Reads and decodes the file off the window's thread; false when it failed (error) or the
  // user cancelled it.
  bool readFile(const QString& path, TAlienImportText& file, QString& error);
  void importLines(const TAlienImportText& file, int studyYear);

  QWidget* tsStreets_;
  QWidget* tsSchools_;
  QWidget* tsFile_;
  QWidget* tsYear_;
  QLineEdit* edtFileName_;
  QToolButton* btnFileName_;
  grids::TDBGridComboEh* dbgStreets_;
  grids::TDBGridComboEh* dbgSchools_;
  grids::TDBGridComboEh* dbgYear_;
  QLabel* lblRead_;
  QLabel* lblProcessed_;
  QLabel* lblResult_;
  QPlainTextEdit* memErrors_;
  std::unique_ptr<ora::TOracleDataSetEx> odsStreet_;
  std::unique_ptr<ora::TOracleDataSetEx> odsNearSchool_;
  std::unique_ptr<ora::TOracleDataSetEx> odsYear_;
  int processed_ = 0;
  int imported_ = 0;
  int badCount_ = 0;
  bool goOn_ = true;
  bool cancelled_ = false;
};

// Shows the wizard modally; the caller reads its list again afterwards.
void AlienImportWizardExecute(QAction* item);

} // namespace pupils
