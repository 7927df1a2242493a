// The product's settings dialog: the topics of the settings dialog (fPreference.h) and the
// product's own, each on its page, adapted to the kind of organisation served. What a user may
// change depends on whether he is an administrator: a read-only policy locks the rest. The
// check rules of the timetable and the teaching load are switched on and off here, the restore
// of a backup can be protected by a password, and the school's second shift is timed.
#pragma once

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QList>
#include <QSpinBox>

#include "fPreference.h"

class QAction;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace shell {

class TPreferenceBinder;
class TfrmPreferenceTavn;

// The controls a user may not change, painted in the read-only colour.
class TPrefTavnROControls {
 public:
  explicit TPrefTavnROControls(TfrmPreferenceTavn& dialog);
  virtual ~TPrefTavnROControls() = default;
  // Makes every control of the set, and every control inside it, read-only.
  void Apply();
  const QList<QWidget*>& Controls() const { return controls_; }

 protected:
  void Add(QWidget* control) { controls_ << control; }
  TfrmPreferenceTavn& dialog_;

 private:
  QList<QWidget*> controls_;
};

// An administrator: the city, the versions and the first shift, which nobody edits here.
class TPrefTavnROControlsAdmin : public TPrefTavnROControls {
 public:
  explicit TPrefTavnROControlsAdmin(TfrmPreferenceTavn& dialog);
};

// Everybody else: also the installation's parameters and folders, the restore password and the
// captions of the cards' own fields.
class TPrefTavnROControlsUser : public TPrefTavnROControlsAdmin {
 public:
  explicit TPrefTavnROControlsUser(TfrmPreferenceTavn& dialog);
};

class TfrmPreferenceTavn : public TfrmPreference {
  Q_OBJECT

 public:
  explicit TfrmPreferenceTavn(QWidget* parent = nullptr);
  ~TfrmPreferenceTavn() override;

  // "Реквізити"
  QWidget* tsProperties;
  QLabel* lblOrganizationKind;
  QLineEdit* edCity;
  QLabel* lblDistrict;
  QLineEdit* edDistrict;
  // "Параметри"
  QWidget* tsParams;
  QCheckBox* dbcbShowScheduleWarning;
  QCheckBox* dbcbShowScheduleWizard;
  QComboBox* dblcStudyYear;
  QComboBox* dblcParallel;
  QDateEdit* dbdeYearEnding;
  QCheckBox* dbcbExistsGraduate12;
  QGroupBox* gbSchedule;
  QComboBox* dblcJobMode;
  QSpinBox* dbseWeekQuantity;
  QComboBox* dblcLessonSession;
  QWidget* pnlFirstShift;
  QSpinBox* seFirstStart;
  QSpinBox* seFirstCount;
  QWidget* pnlSecondShift;
  QSpinBox* seSecondStart;
  QSpinBox* seSecondCount;
  // "Відображення даних"
  QWidget* tsDataMapping;
  QComboBox* dblcStudyYearFilter;
  // "Каталоги"
  QWidget* tsDirectories;
  QList<QLineEdit*> directoryEdits;
  // "Друк"
  QWidget* tsPrint;
  QComboBox* dbcbPrinter;
  QCheckBox* dbcbShowPrintDialog;
  // "Поля користувача"
  QWidget* tsCustomFields;
  QList<QLineEdit*> customFieldEdits;
  // "Перевірка коректності"
  QWidget* tsGeneralChecker;
  QWidget* tsScheduleChecker;
  QWidget* tsLoadChecker;
  grids::TDBGridComboEh* dbgScheduleChecker;
  grids::TDBGridComboEh* dbgLoadChecker;
  ora::TOracleDataSet* odsCheckEssenceSchedule;
  ora::TOracleDataSet* odsCheckEssenceLoad;
  // "Параметри наказів"
  QWidget* tsOrders;
  QSpinBox* dbseOrderParamsEditChar;
  // "Безпека відновлення"
  QWidget* tsSecurity;
  QCheckBox* dbcbSecurity;
  // "Адміністрування", "Передача даних"
  QWidget* tsUserManagement;
  QWidget* tsExportImport;
  QLineEdit* dbeShortOrgIdentifier;

  int OrganizationKind() const { return organizationKind_; }
  const TPrefTavnROControls* ReadOnlyPolicy() const { return readOnly_.get(); }
  TPreferenceBinder* Binder() const { return binder_; }

  // The second shift: its first lesson may lie from the first shift's first lesson to just after
  // its last; at most 14 lessons a day.
  static int MaxSecondCount(int secondStart) { return 14 - secondStart + 1; }
  // The shift editors shown for a lesson session: 1 the first, 2 the second, 3 both.
  void ShowShiftEditors();

  void LoadLists() override;
  void LoadColours() override;
  void StoreColours() override;
  void SelectPage() override;
  QList<QPair<QString, QString>> VersionSettings() const override;
  void Save() override;

  void FormCreate() override;
  void FormClose() override;

 protected:
  void FormShow() override;

 private:
  void buildPages();
  void openCheckRules(ora::TOracleDataSet* dataSet);
  void applyCheckRule(ora::TOracleDataSet* dataSet, bool& applied);
  void loadShifts();
  void applyCountRule();
  void applyOrganizationKind();
  void fillPrinters();
  bool askTimetableChange(const QString& question);
  void securityClicked();
  bool studyModeChanged() const;

  std::unique_ptr<TPrefTavnROControls> readOnly_;
  TPreferenceBinder* binder_ = nullptr;
  int organizationKind_ = -1;
  // The second shift as the server keeps it.
  int storedSecondStart_ = 0;
  int storedSecondCount_ = 0;
  QString shiftsVersion_;  // the two shifts' version as read ("1:version,2:version")
  int previousJobMode_ = -1;
  int previousLessonSession_ = -1;
  int previousWeekQuantity_ = -1;
  bool restorePasswordSet_ = false;
  bool loading_ = false;
};

// "Настройки...": the dialog with the picture of the item that opened it.
void PreferenceTavnExecute(QAction* item);

} // namespace shell
