// The two wizards that divide several classes of one study year and parallel into groups in
// one run: by foreign language (TfrmStudyGroupLangDepWizard, pck_study_group.lang_divide) and
// by sex (TfrmStudyGroupSexWizard, pck_study_group.sex_divide). The server divides one class
// per call; each call stands alone (a class that fails is undone by itself), the classes
// divided before a failure are kept and committed, and the result page tells for every class
// what became of it.
#pragma once

#include <memory>

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include "fTemplateWizardSmall.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace ora {
class TOracleDataSet;
class TOracleQuery;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace school {

// What the server answered for one class: its name and o_error, or the error that stopped
// the run (failed).
struct TDivideOutcome {
  QString name;
  QString error;
  bool failed = false;
};

// The lines of the result page for the outcomes, in the wizard's words.
QStringList LangDivideResultLines(const QList<TDivideOutcome>& outcomes);
QStringList SexDivideResultLines(const QList<TDivideOutcome>& outcomes);
// Whether the run counts as done: something divided and nothing refused.
bool LangDivideSucceeded(const QList<TDivideOutcome>& outcomes);
bool SexDivideSucceeded(const QList<TDivideOutcome>& outcomes);

// The common part: the classes page, the finish and result pages and the run.
class TfrmStudyGroupWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmStudyGroupWizard(QWidget* parent = nullptr);
  ~TfrmStudyGroupWizard() override;

  QWidget* tsForms() const { return tsForms_; }
  QComboBox* dbcbStudyYear() const { return dbcbStudyYear_; }
  QComboBox* dbcbParallel() const { return dbcbParallel_; }
  QComboBox* dbcbSemester() const { return dbcbSemester_; }
  grids::TDBGridComboEh* dbgDepartment() const { return dbgDepartment_; }
  QCheckBox* chbSelectAll() const { return chbSelectAll_; }
  QPlainTextEdit* memFinish() const { return memFinish_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  ora::TOracleDataSet* odsDepartment() const { return odsDepartment_.get(); }
  int CheckedCount() const { return checkedCount_; }
  const QList<TDivideOutcome>& Outcomes() const { return outcomes_; }

  void FormCreate() override;
  void FinishWizard() override;
  void RefreshButtons() override;
  int GetNextPage(int index) override;
  int GetPreviousPage(int index) override;
  void chbSelectAllClick();

 protected:
  // Runs the server's division for one class; its o_error.
  virtual QString divideClass(const QString& departmentId) = 0;
  virtual QStringList resultLines() const = 0;
  virtual bool succeeded() const = 0;
  // Before the first class: checks the parameters (raises to stop the run).
  virtual void prepareRun() {}
  // The ending of the finish page's summary (" будуть поділені." and the like).
  virtual QString summaryEnding() const = 0;
  // Whether "Далі >" on the class page also needs a year and a parallel chosen.
  virtual bool nextNeedsCombos() const { return true; }
  QVBoxLayout* startLayout() const { return startLayout_; }
  std::unique_ptr<ora::TOracleQuery> oqryDivide_;
  // Made by the wizard's own parameter page.
  QComboBox* dbcbSemester_ = nullptr;

 private:
  void fillStudyYears();
  void fillParallels();
  void loadDepartments();
  bool acceptClasses();
  void checkedChanged(const QVariant& value);
  void updateClassPage();
  void showResult();

  QVBoxLayout* startLayout_;
  QWidget* tsForms_;
  QComboBox* dbcbStudyYear_;
  QComboBox* dbcbParallel_;
  grids::TDBGridComboEh* dbgDepartment_;
  QCheckBox* chbSelectAll_;
  QPlainTextEdit* memFinish_;
  QPlainTextEdit* memResult_;
  std::unique_ptr<ora::TOracleDataSet> odsDepartment_;
  int schoolId_ = -1;
  int checkedCount_ = 0;
  int loadedCount_ = 0;
  bool loading_ = false;
  QStringList depIds_;
  QStringList depNames_;
  QList<TDivideOutcome> outcomes_;
};

class TfrmStudyGroupLangDepWizard : public TfrmStudyGroupWizard {
  Q_OBJECT

 public:
  explicit TfrmStudyGroupLangDepWizard(QWidget* parent = nullptr);

  QWidget* tsLang() const { return tsLang_; }
  QComboBox* dbcbLanguage() const { return dbcbLanguage_; }
  QLineEdit* edtCount() const { return edtCount_; }

  void FormCreate() override;

 protected:
  QString divideClass(const QString& departmentId) override;
  QStringList resultLines() const override;
  bool succeeded() const override;
  void prepareRun() override;
  QString summaryEnding() const override { return " будуть поділені."; }

 private:
  QWidget* tsLang_ = nullptr;
  QComboBox* dbcbLanguage_ = nullptr;
  QLineEdit* edtCount_ = nullptr;
  int groupCount_ = 0;
};

class TfrmStudyGroupSexWizard : public TfrmStudyGroupWizard {
  Q_OBJECT

 public:
  explicit TfrmStudyGroupSexWizard(QWidget* parent = nullptr);

  QWidget* tsSemester() const { return tsSemester_; }

 protected:
  QString divideClass(const QString& departmentId) override;
  QStringList resultLines() const override;
  bool succeeded() const override;
  QString summaryEnding() const override { return " будуть поділені по статі"; }
  bool nextNeedsCombos() const override { return false; }
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* tsSemester_ = nullptr;
};

// Open the wizards modally; the item gives the icon.
void StudyGroupLangDepWizardExecute(QAction* item);
void StudyGroupSexWizardExecute(QAction* item);

} // namespace school
