// The display-settings wizards of the timetable windows: before the weekly timetable
// (TfrmSchPropViewWizard) or the dated lessons (TfrmTeachingLoadViewWizard) open, the user
// chooses the rows (teachers or classes), the week, the shift and the half-year — the dated
// lessons also the date and a day or the whole week. The choices travel in a settings object
// (uSchProp4Wizard.h); choices left at -1 take what the timetable window last stored for
// itself. The finish page can stop the wizard from being offered (SHOW_SCHEDULE_WIZARD 0).
//
//   TSchProp4Wizard prop;          // every index -1: the window's last choices are offered
//   prop.ScheduleId = versionId;
//   if (CallSchPropertyWizard(&prop)) window->SetApplySchProperties(&prop);
#pragma once

#include <memory>

#include "fTemplateWizardSmall.h"
#include "uSchProp4Wizard.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace timetable {

class TfrmSchLoadPropWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  TfrmSchLoadPropWizard(QWidget* parent, bool dated);

  QWidget* tsSchList = nullptr;      // the date (dated lessons)
  QWidget* tsSchLoadProp = nullptr;  // the choices
  QLineEdit* edDate = nullptr;
  QComboBox* cbMainField = nullptr;
  QComboBox* cbWeek = nullptr;
  QComboBox* cbSession = nullptr;
  QComboBox* cbHalfYear = nullptr;
  QComboBox* cbDayOrWeek = nullptr;
  QLabel* lblHalfYear = nullptr;
  QLabel* lblDayOrWeek = nullptr;
  QLabel* lblSumName = nullptr;
  QLabel* lblSumMainField = nullptr;
  QLabel* lblSumWeek = nullptr;
  QLabel* lblSumSession = nullptr;
  QLabel* lblSumHalfYear = nullptr;
  QLabel* lblSumDayOrWeek = nullptr;
  QCheckBox* chbNoWizard = nullptr;
  QLabel* lblNoWizard = nullptr;

  // The wizard's own settings object (of its class).
  virtual TSchParentProp4Wizard* GetProp() = 0;
  // The choices missing, shown as "Не вибрані параметри: …"; false when one is.
  bool ValidateParams();
  QString GetMissingParams();
  // Boxes without a choice take the timetable window's stored ones; chosen indexes win.
  void FillParams();
  virtual void FillSummary();
  void PreparePage(int index);
  virtual void StoreParams();
  void FillChoices();
  // The window class whose stored choices are offered ("TfrmSchedule", "TfrmTeachingLoad").
  QString RegistryClass;

  void RefreshButtons() override;
  void FinishWizard() override;
  void btnNextClick() override;
  void FormCreate() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  bool dated_;
  int weeks_ = 1;
  int session_ = 3;
};

class TfrmSchPropViewWizard : public TfrmSchLoadPropWizard {
  Q_OBJECT

 public:
  explicit TfrmSchPropViewWizard(QWidget* parent = nullptr);
  ora::TOracleDataSet* odsCatalog = nullptr;
  TSchParentProp4Wizard* GetProp() override { return &prop_; }
  TSchProp4Wizard& Prop() { return prop_; }
  int GetNextPage(int index) override;
  int GetPreviousPage(int index) override;
  void FillSummary() override;
  void StoreParams() override;
  void FormCreate() override;

 private:
  TSchProp4Wizard prop_;
};

class TfrmTeachingLoadViewWizard : public TfrmSchLoadPropWizard {
  Q_OBJECT

 public:
  explicit TfrmTeachingLoadViewWizard(QWidget* parent = nullptr);
  TSchParentProp4Wizard* GetProp() override { return &prop_; }
  TTeachLoad4Wizard& Prop() { return prop_; }
  void FillSummary() override;
  void StoreParams() override;
  void btnNextClick() override;

 private:
  TTeachLoad4Wizard prop_;
};

// Runs the wizard on the caller's object: True (and the object filled) when confirmed; False
// leaves it as it was. Raises "function CallSchPropertyWizard / not Assigned(ASchProp)" for
// none.
bool CallSchPropertyWizard(TSchProp4Wizard* prop);
bool CallSchPropertyWizard(TTeachLoad4Wizard* prop);

} // namespace timetable
