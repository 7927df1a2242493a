// The three wizards that delete timetable data in bulk on the server, each counting as done
// only once the server's call has succeeded (its result page says so):
//  - TfrmDepartmentScdlPrefDeleteWizard: the classes' wishes for the timetable of chosen
//    classes of a study year ("Очистка побажань класів до розкладу");
//  - TfrmSchDeleteWizard: one weekly timetable of the catalogue with its lessons (the
//    catalogue starts it, and commits or rolls back the deletion with the catalogue's row);
//  - TfrmTeachingLoadDeleteWizard: the dated lessons of a period ("Очистка навантаження").
#pragma once

#include <functional>

#include <QDate>
#include <QStringList>

#include "fTemplateWizardSmall.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace ora {
class TOracleDataSet;
class TOracleQuery;
} // namespace ora

namespace timetable {

class TfrmDepartmentScdlPrefDeleteWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmDepartmentScdlPrefDeleteWizard(QWidget* parent = nullptr);

  QWidget* tsDepartments = nullptr;
  QLabel* lblStart = nullptr;
  QLabel* lblSummary = nullptr;
  QComboBox* cbStudyYear = nullptr;
  QComboBox* cbParallel = nullptr;
  QCheckBox* chbAll = nullptr;
  grids::TDBGridComboEh* dbgDepartment = nullptr;
  QPlainTextEdit* memFinish = nullptr;
  QLabel* lblResult = nullptr;
  ora::TOracleDataSet* odsStudyYear = nullptr;
  ora::TOracleDataSet* odsParallel = nullptr;
  ora::TOracleDataSet* odsDepartment = nullptr;
  ora::TOracleQuery* oqryScdlPrefDelete = nullptr;
  // The classes ticked when the class page was left.
  QStringList Chosen() const { return chosen_; }

  void FinishWizard() override;
  void RefreshButtons() override;
  void btnNextClick() override;
  void FormCreate() override;

 private:
  void loadParallels();
  void loadDepartments();
  void warnCurrentYear();
  QStringList chosen_;
  bool warning_ = false;
};

class TfrmSchDeleteWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmSchDeleteWizard(QWidget* parent = nullptr);

  QLabel* lblName = nullptr;
  QLabel* lblYear = nullptr;
  QLabel* lblOthers = nullptr;
  grids::TDBGridComboEh* dbgDisciplines = nullptr;
  QPlainTextEdit* memResult = nullptr;
  ora::TOracleDataSet* odsQtDiscipline = nullptr;
  ora::TOracleQuery* oqDeleteSchedule = nullptr;

  // The catalogue entry: its id, study year and name, none of them blank (else "TfrmSchDeleteWizard.
  // SetParamSchedule Параметри розкладу задані не повністю!").
  void SetParamSchedule(const QString& id, const QString& year, const QString& name);

  void FinishWizard() override;
  void btnNextClick() override;
  void FormCreate() override;

 private:
  void writeResult();
  QString id_, year_, name_;
  bool shownFinish_ = false;
};

class TfrmTeachingLoadDeleteWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmTeachingLoadDeleteWizard(QWidget* parent = nullptr);

  QWidget* tsPeriod = nullptr;
  QLabel* lblStart = nullptr;
  QLabel* lblSummary = nullptr;
  QLineEdit* edStart = nullptr;
  QLineEdit* edFinish = nullptr;
  QComboBox* cbYear = nullptr;
  QToolButton* sbFillDates = nullptr;
  QPlainTextEdit* memFinish = nullptr;
  QPlainTextEdit* memResult = nullptr;
  ora::TOracleDataSet* odsYear = nullptr;
  ora::TOracleQuery* oqryDelete = nullptr;
  // Fills the dates with the chosen study year: 1 July to 30 June of the next year.
  void FillDates();

  void FinishWizard() override;
  void btnNextClick() override;
  void FormCreate() override;
};

// The menu items' openers: the wizard, modally, with the item's picture.
void DepartmentScdlPrefDeleteWizardExecute(QAction* item);
void TeachingLoadDeleteWizardExecute(QAction* item);

} // namespace timetable
