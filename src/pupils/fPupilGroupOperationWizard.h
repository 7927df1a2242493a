// TfrmPupilGroupOperationWizard: gives one foreign language under one number (first, second or
// third) to every studying pupil of the chosen classes, or takes the language of a number away
// from them. Before "Виконати" it lists the pupils it will pass by because the change would
// break the order of their languages (a language they have already, a gap under a lower
// number, or a gap left by the removal) and those it will change. The server judges every
// pupil again when it writes, so a list read before another user's change writes nothing
// wrongly.
#pragma once

#include <memory>

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include "fTemplateWizardLarge.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace pupils {

class TfrmPupilGroupOperationWizard : public wizards::TfrmTemplateWizardLarge {
  Q_OBJECT

 public:
  explicit TfrmPupilGroupOperationWizard(QWidget* parent = nullptr);
  ~TfrmPupilGroupOperationWizard() override;

  QWidget* tsClass() const { return tsClass_; }
  QWidget* tsForeign() const { return tsForeign_; }
  QComboBox* cbStudyYear() const { return cbStudyYear_; }
  grids::TDBGridComboEh* dbgClass() const { return dbgClass_; }
  QCheckBox* chbAll() const { return chbAll_; }
  QComboBox* cbForeignNum() const { return cbForeignNum_; }
  QComboBox* cbForeign() const { return cbForeign_; }
  QRadioButton* rbDelete() const { return rbDelete_; }
  QRadioButton* rbAssign() const { return rbAssign_; }
  QPlainTextEdit* memDamaged() const { return memDamaged_; }
  QPlainTextEdit* memPupil() const { return memPupil_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  ora::TOracleDataSet* odsClass() const { return odsClass_.get(); }

  // The class (its year chosen, the class ticked), or for "-1" the year of the setting
  // STUDY_YEAR_FILTER.
  void PresetClass(const QString& classId);
  // 1 for the removal, 0 for the assignment.
  int OnlyDelete() const;

  int GetNextPage(int index) override;
  void RefreshButtons() override;
  void FinishWizard() override;
  void FormCreate() override;

 private:
  void selectYear(const QVariant& yearId);
  void yearChanged();
  void operationChanged();
  bool acceptClasses();
  bool acceptLanguage();
  void finishPageShow();

  QWidget* tsClass_;
  QWidget* tsForeign_;
  QComboBox* cbStudyYear_;
  grids::TDBGridComboEh* dbgClass_;
  QCheckBox* chbAll_;
  QComboBox* cbForeignNum_;
  QComboBox* cbForeign_;
  QRadioButton* rbDelete_;
  QRadioButton* rbAssign_;
  QPlainTextEdit* memDamaged_;
  QPlainTextEdit* memPupil_;
  QPlainTextEdit* memResult_;
  std::unique_ptr<ora::TOracleDataSet> odsClass_;
  QVariant yearId_;
  QStringList classIds_;
  QStringList damagedIds_;
  QStringList pupilIds_;
  QStringList pupilNames_;
  QStringList pupilVersions_;  // each pupil's version as the finish page read him
};

// Opens the wizard over the class (a pupil without a class gives "-1"); the item gives the
// window its icon.
void PupilGroupOperationWizardExecute(QAction* item, const QString& classId);

} // namespace pupils
