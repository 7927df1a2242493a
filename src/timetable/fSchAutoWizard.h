// TfrmSchAutoWizard ("Майстер автоматичного створення розкладу"): the parameters of automatic
// timetabling (name, week, shift, half-year, the kind of timetable, single or paired lessons,
// study year), the check of the input data, the settings of the job and its start. The
// indexes travel in a TSchAutoProp (each -1 = not chosen; the items of the choice boxes).
//
//   TSchAutoProp prop;                 // empty name, indexes -1
//   CallSchPropertyWizard(&prop);      // the job itself is started inside the wizard
#pragma once

#include <QString>

#include "fTemplateWizardSmall.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace timetable {

class TSchAutoProp {
 public:
  QString Name;
  int Week = -1;
  int Session = -1;
  int HalfYear = -1;
  int Type = 1;  // 0 the first possible timetable, 1 the full one
  int StudyYearId = 0;
  int Sparen = 1;  // 1 single lessons ("Неспарені"), 0 paired ("Спарені")
  // Copies the three indexes only.
  void AssignIndexes(const TSchAutoProp& other) {
    Week = other.Week;
    Session = other.Session;
    HalfYear = other.HalfYear;
  }
};

class TfrmSchAutoWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmSchAutoWizard(QWidget* parent = nullptr);

  TSchAutoProp& Prop() { return prop_; }
  // The study years that have classes (names shown, ids kept), the installation's current one
  // (the setting STUDY_YEAR) chosen, else the first.
  void FillStudyYears();

  QWidget* tsParams = nullptr;
  QWidget* tsMoreParams = nullptr;
  QLineEdit* edName = nullptr;
  QComboBox* cbWeek = nullptr;
  QComboBox* cbSession = nullptr;
  QComboBox* cbHalfYear = nullptr;
  QComboBox* cbStudyYear = nullptr;
  QRadioButton* rbFirstPossible = nullptr;
  QRadioButton* rbFull = nullptr;
  QRadioButton* rbSingle = nullptr;
  QRadioButton* rbPaired = nullptr;
  QLabel* lblSumName = nullptr;
  QLabel* lblSumWeek = nullptr;
  QLabel* lblSumSession = nullptr;
  QLabel* lblSumHalfYear = nullptr;
  QLabel* lblSumType = nullptr;
  QLabel* lblSumYear = nullptr;
  QLabel* lblSumSparen = nullptr;
  QLabel* lblError = nullptr;

  void FormCreate() override;
  void RefreshButtons() override;
  void FinishWizard() override;
  void btnNextClick() override;
  void btnPreviousClick() override;

 private:
  void fillChoices();
  void preparePage(int index);
  QString missingParams() const;
  int jobState() const;
  bool nameTaken() const;
  void startJob();

  TSchAutoProp prop_;
  int weeks_ = 1;
  int session_ = 3;
  bool canStart_ = false;
};

// Shows the wizard with the three indexes of `prop` and copies them back on OK.
bool CallSchPropertyWizard(TSchAutoProp* prop);

} // namespace timetable
