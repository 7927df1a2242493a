// TfrmPupilFireWizard: expels the current pupil of the pupil list. It writes the pupil's
// leaving state on a date, has the server keep the pupil's marks in the marks history and
// settles the pupil's registration as living in the school's micro-district: a child card made
// from the pupil when he stays living there, else the registration removed or his child card
// marked as departed. All of it is one transaction: it commits whole or not at all. The
// pupil's history stays in the database.
#pragma once

#include <QDate>
#include <QPlainTextEdit>
#include <QString>

#include "fTemplateWizardSmall.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace pupils {

class TfrmPupilFireWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  // What becomes of the pupil's registration in the micro-district.
  enum MicroregionAction {
    maNone = 0,
    maCopyAlien = 1,      // a child card made (or brought up to date) from the pupil
    maDeRegister = 2,     // the registration removed
    maLeftMicroregion = 3 // the child card marked as departed today
  };

  explicit TfrmPupilFireWizard(QWidget* parent = nullptr);
  ~TfrmPupilFireWizard() override;

  QWidget* tsDate() const { return tsDate_; }
  QComboBox* cbState() const { return cbState_; }
  QLineEdit* dteDate() const { return dteDate_; }
  QCheckBox* chbLiveInMicroregion() const { return chbLiveInMicroregion_; }
  QLabel* stPIB() const { return stPIB_; }
  QLabel* stClass() const { return stClass_; }
  QPlainTextEdit* memFinish() const { return memFinish_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  MicroregionAction Action() const { return action_; }

  // The pupil of the list's current row (PUPIL_ID, PUPIL_NAME, DEPARTMENT_NAME).
  void SetPupil(ora::TOracleDataSet* list);
  // The leaving states, state 2 chosen, and the server's date of today.
  void Preset();

  int GetNextPage(int index) override;
  void RefreshButtons() override;
  void FinishWizard() override;
  void FormCreate() override;
  void FormClose() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The date as the edit holds it; invalid while incomplete or no date.
  QDate chosenDate() const;
  bool acceptDate();
  void finishPageShow();
  void decideAction();
  void releaseModule();

  QWidget* tsDate_;
  QComboBox* cbState_;
  QLineEdit* dteDate_;
  QCheckBox* chbLiveInMicroregion_;
  QLabel* stPIB_;
  QLabel* stClass_;
  QPlainTextEdit* memFinish_;
  QPlainTextEdit* memResult_;
  QString pupilId_;
  QString pupilName_;
  QString departmentName_;
  QString alienId_;
  QString rowVersion_;  // the pupil's version as the wizard read him when it opened
  MicroregionAction action_ = maNone;
  bool moduleHeld_ = false;
};

// Expels the pupil of the list's current row (the wizard takes the item's icon); true when the
// pupil was expelled.
bool PupilFireWizardExecute(ora::TOracleDataSet* list, QAction* item);

} // namespace pupils
