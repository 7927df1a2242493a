// TfrmDepTransferWizard: next year's classes from chosen classes of one study year and one
// parallel. The wizard only chooses: pck_department.transfer_deps makes the classes in one
// call and says in its text what it made and what it left; the wizard shows that text.
#pragma once

#include <memory>

#include <QPlainTextEdit>
#include <QString>

#include "fTemplateWizardSmall.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace ora {
class TOracleDataSet;
class TOracleSession;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace school {

// Whether the dictionary of study years has a year after the given one (where next year's
// classes, groups and divisions go).
bool HasNextStudyYear(ora::TOracleSession* session, int studyYearId);

class TfrmDepTransferWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmDepTransferWizard(QWidget* parent = nullptr);
  ~TfrmDepTransferWizard() override;

  QWidget* tsYear() const { return tsYear_; }
  QComboBox* dbcbStudyYear() const { return dbcbStudyYear_; }
  QComboBox* dbcbParallel() const { return dbcbParallel_; }
  grids::TDBGridComboEh* dbgDepartment() const { return dbgDepartment_; }
  QCheckBox* chbSelectAll() const { return chbSelectAll_; }
  QPlainTextEdit* memFinish() const { return memFinish_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  ora::TOracleDataSet* odsDepartment() const { return odsDepartment_.get(); }

  void FormCreate() override;
  void FinishWizard() override;
  int GetNextPage(int index) override;
  void chbSelectAllClick();
  void tsYearShow();

 private:
  void fillParallels();
  void loadDepartments();
  // Checks the class page; true with the chosen classes gathered.
  bool acceptClasses();

  QWidget* tsYear_;
  QComboBox* dbcbStudyYear_;
  QComboBox* dbcbParallel_;
  grids::TDBGridComboEh* dbgDepartment_;
  QCheckBox* chbSelectAll_;
  QPlainTextEdit* memFinish_;
  QPlainTextEdit* memResult_;
  std::unique_ptr<ora::TOracleDataSet> odsDepartment_;
  QString depList_;
  QString depNames_;
};

// Opens the wizard modally (refusing with a message when no study year has classes).
void DepTransferWizardExecute(QAction* item);

} // namespace school
