// TfrmTeachingLoadGenerateWizard ("Майстер генерації уроків навантаження"): the dated lessons of
// a period made on the server from a version of the weekly timetable of the current study year
// (pck_schedule.generate_lessons_for_dif). The version is checked first (a version with gross
// errors goes no further); the period is given by dates or by week numbers of the study year
// (week 1 holds 1 September), kept in step with each other; a two-week timetable asks the
// parity of the period's first week (offered from the weeks of dict_week); lessons already in
// the period are kept, made anew (their substitutions kept or not) or deleted. The wizard
// commits after the call; a failure leaves nothing. What the server left out because it would
// collide with the lessons there (its journal of the generation) is listed on the result page.
#pragma once

#include <QDate>

#include "fTemplateWizardSmall.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace timetable {

class TfrmTeachingLoadGenerateWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmTeachingLoadGenerateWizard(QWidget* parent = nullptr);
  ~TfrmTeachingLoadGenerateWizard() override;

  QWidget* tsSchedule = nullptr;
  QWidget* tsCorrectSchedule = nullptr;
  QWidget* tsPeriod = nullptr;
  QWidget* tsParameter = nullptr;
  grids::TDBGridComboEh* dbgSchedule = nullptr;
  grids::TDBGridComboEh* dbgMessages = nullptr;
  QLabel* lblChosen = nullptr;
  QLabel* lblCheckState = nullptr;
  // In a school of two weeks, a version with the lessons of one week only (an automatic
  // version holds the week it was made for): the other week's lessons will not be generated.
  QLabel* lblWeekNote = nullptr;
  QRadioButton* rbDates = nullptr;
  QRadioButton* rbWeeks = nullptr;
  QLineEdit* edBeginDate = nullptr;
  QLineEdit* edEndDate = nullptr;
  QSpinBox* seBeginWeek = nullptr;
  QSpinBox* seEndWeek = nullptr;
  QLabel* lblFirstWeek = nullptr;
  QComboBox* cbFirstWeek = nullptr;
  QCheckBox* chbOverwrite = nullptr;
  QCheckBox* chbKeepSubst = nullptr;
  QCheckBox* chbDelete = nullptr;
  QLabel* lblFinishSchedule = nullptr;
  QLabel* lblFinishPeriod = nullptr;
  QLabel* lblFinishFirstWeekCaption = nullptr;
  QLabel* lblFinishFirstWeek = nullptr;
  QLabel* lblFinishActionCaption = nullptr;
  QLabel* lblFinishAction = nullptr;
  QLabel* lblFinishWeekNote = nullptr;
  QLabel* lblResult = nullptr;
  grids::TDBGridComboEh* dbgSkipped = nullptr;
  ora::TOracleDataSet* odsSchedule = nullptr;
  ora::TOracleDataSet* odsMessages = nullptr;
  ora::TOracleDataSet* odsWeeks = nullptr;
  ora::TOracleDataSet* odsSkipped = nullptr;

  // The generation's mode from the boxes (the last ticked wins).
  int GenerationMode() const;
  // Week 1 holds 1 September of the study year; the number of a date's week, 0 outside.
  int WeekOf(const QDate& date) const;
  QDate MondayOfWeek(int week) const;
  QDate StudyYearStart() const { return yearStart_; }
  bool LessonsInPeriod() const { return lessonsExist_; }
  bool Generated() const { return generated_; }
  // Lessons and kept substitutions the generation left out (they would collide).
  int Skipped() const { return skipped_; }

  void RefreshButtons() override;
  void FinishWizard() override;
  void btnNextClick() override;
  void btnPreviousClick() override;
  void FormCreate() override;

 private:
  void pageShown();
  void runCheck();
  bool validatePeriod();
  // Keeps the dates and the weeks in step after a change of the edit that has the focus.
  void keepInStep(QWidget* changed);
  void chooseFirstWeek(int week);
  void periodKindChanged();
  void parametersChanged(QCheckBox* box);
  void fillFinish();
  QDate dateOf(const QLineEdit* edit) const;

  int weeks_ = 1;
  QDate today_;
  QDate yearStart_;
  QString checkedVersion_;
  bool lessonsExist_ = false;
  bool generated_ = false;
  int skipped_ = 0;
  bool stepping_ = false;
};

// The dated lessons window's "Генерація уроків": the wizard, modally, with the item's picture.
void TeachingLoadGenerateWizardExecute(const QAction* item);

} // namespace timetable
