// TfrmAddLesSubstWizard ("Майстер призначення заміни"): a substitute discipline, teacher and
// cabinet for one dated lesson, or the cancelling of its substitution. On the lesson wizard's
// pages of discipline and cabinet and a teacher page, each part keeps its planned value and
// gains the substituting one after the separator of the window's substitution parser; a box
// "Відмінити заміну …" cancels that part's substitution. The planned values are never offered.
// It writes nothing to the database: the result (the substitution string) goes back to the
// dated lessons window.
//
//   TfrmAddLesSubstWizard wizard;
//   wizard.SetBaseDate(lessonDay);  wizard.SetParser(substParser);
//   wizard.SetFilterField(field);   wizard.SetResult(substitution);
//   wizard.SetDay(day);  wizard.SetLessonNumber(number);  wizard.SetMainID(rowId);
//   if (wizard.ShowModal() == klarn::mrOk) ... wizard.GetResult() ...
#pragma once

#include <QMap>

#include "fAddLessonWizard.h"

class QCheckBox;
class QLabel;

namespace timetable {

class TSubstParser;

class TfrmAddLesSubstWizard : public TfrmAddLessonWizard {
  Q_OBJECT

 public:
  explicit TfrmAddLesSubstWizard(QWidget* parent = nullptr);

  QLabel* lblPlannedDiscipline = nullptr;
  QLabel* lblPlannedTeacher = nullptr;
  QLabel* lblPlannedCabinet = nullptr;
  QCheckBox* chbCancelDiscipline = nullptr;
  QCheckBox* chbCancelTeacher = nullptr;
  QCheckBox* chbCancelCabinet = nullptr;
  QLabel* lblFinishPlanned = nullptr;

  // The planned value of DC, E or C (the part before the separator).
  QString Planned(const QString& code) const { return planned_.value(code); }

  void SetResult(const QString& cell) override;
  void ApplyPart(const QString& code) override;
  void TakePartFromResult(const QString& code) override;
  void CheckGroupDiscipline() override {}
  void RefreshButtons() override;
  void FinishWizard() override;
  void btnNextClick() override;
  void btnPreviousClick() override;

 protected:
  std::unique_ptr<TQueryController> MakeController(bool dated) override;
  QString FinishTeacherText() override;
  QString OwnPart(const QString& code) override;
  void showEvent(QShowEvent* event) override;

 private:
  TSubstParser* substParser() const;
  QList<QWidget*> pages() const;
  void showPage(QWidget* page);
  void leavePage(QWidget* page);
  void openDisciplines();
  void openTeachers();
  void openCabinets();
  // Puts the list on the part's working key, showing the whole list when its filter hides it.
  void showKey(ora::TOracleDataSet* list, QCheckBox* showAll, const QString& keyField,
               const QString& code);
  void cancelToggled(QCheckBox* box);
  void fillFinish();
  QString plannedDiscipline();

  QMap<QString, QString> planned_;
};

} // namespace timetable
