// Two small dialogs of the timetable editors:
//  - TfrmDeleteGroupWizard ("Майстер видалення груп"): a lesson of one group of a class
//    division has companion lessons of the division's other groups; when the user deletes it,
//    the wizard collects for every group the cell (day, lesson number, row) whose lesson goes
//    too, choosing them with the timetable window's cell picker, and hands the list back to
//    the window, which clears them. It writes nothing.
//  - TfrmSubDisciplineSelect ("Вибір дисципліни"): one sub-discipline of a discipline
//    (SubDisciplineSelectExecute).
#pragma once

#include <QString>

#include "TPGN.h"
#include "fTemplateWizardLarge.h"

class QLineEdit;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace timetable {

class TParserSQLResult;

class TfrmDeleteGroupWizard : public wizards::TfrmTemplateWizardLarge {
  Q_OBJECT

 public:
  explicit TfrmDeleteGroupWizard(QWidget* parent = nullptr);

  QWidget* tsGroups = nullptr;
  grids::TDBGridComboEh* dbgGroups = nullptr;
  ora::TOracleDataSet* odsGroups = nullptr;
  QLineEdit* edChosenGroup = nullptr;
  QLineEdit* edLeftGroups = nullptr;
  QLineEdit* edDiscipline = nullptr;

  // "E" (teacher rows) or "SG" (class rows): the rows the column "Базове поле" names.
  void SetBaseField(const QString& code);
  QString BaseField() const { return baseField_; }
  void SetParser(TParserSQLResult* parser) { parser_ = parser; }
  // The lesson being deleted: its discipline shown, its division's groups listed, its own
  // group's row made current.
  void SetCell(const QString& cell);
  QString Cell() const { return cell_; }
  // The current row's cell; a day or number of 0 or below and an empty id change nothing.
  void SetRowDay(int day);
  void SetRowLessonNumber(int number);
  void SetRowMainID(const QString& id);
  int GetRowDay() const;
  int GetRowLessonNumber() const;
  QString GetRowMainID() const;
  // DC of the lesson, and the current row's group (empty when there is none).
  QString GetCellDiscipline();
  QString GetRowGroupID() const;
  // A "..." of a row was pressed: the window picks that row's cell and shows the wizard again.
  bool PickRequested() const { return pick_; }
  // Every row has its cell.
  bool AllChosen() const;

  void RefreshButtons() override;
  void FinishWizard() override;
  void btnNextClick() override;
  void btnPreviousClick() override;
  void bbtnCancelClick() override;
  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void pickButtons();
  void fillStartPage();
  QString rowText(const char* field) const;

  QString baseField_;
  TParserSQLResult* parser_ = nullptr;
  QString cell_;
  bool pick_ = false;
};

class TfrmSubDisciplineSelect : public grids::TfrmTemplGNTavn {
  Q_OBJECT

 public:
  explicit TfrmSubDisciplineSelect(QWidget* parent = nullptr);
  ora::TOracleDataSet* odsSubDiscipline = nullptr;
  // The sub-disciplines in use of a discipline.
  void Open(const QString& overDisciplineId);
  bool isSaveChanges() override { return true; }
  void FormCreate() override;
};

// Chooses a sub-discipline of the discipline: false (and nothing shown) when it has none in
// use, or when the user does not choose.
bool SubDisciplineSelectExecute(const QString& overDisciplineId, QString& subDisciplineId);

} // namespace timetable
