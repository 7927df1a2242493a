// TfrmAlienPupilMismatchesWizard: lists the pupils whose linked child card of the
// micro-district disagrees with them (names, sex, birth date) and copies the chosen pupils'
// shared fields into their cards. The children list runs it when it opens in a school.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include "fTemplateWizardSmall.h"

class QAction;
class QCheckBox;
class QPlainTextEdit;

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace pupils {

class TfrmAlienPupilMismatchesWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmAlienPupilMismatchesWizard(QWidget* parent = nullptr);
  ~TfrmAlienPupilMismatchesWizard() override;

  QWidget* tsChoice() const { return tsChoice_; }
  grids::TDBGridComboEh* dbgDifferences() const { return dbgDifferences_; }
  QCheckBox* cbAll() const { return cbAll_; }
  QPlainTextEdit* memFinish() const { return memFinish_; }
  QPlainTextEdit* memResult() const { return memResult_; }

  int GetNextPage(int index) override;
  void FinishWizard() override;

 private:
  QWidget* tsChoice_;
  grids::TDBGridComboEh* dbgDifferences_;
  QCheckBox* cbAll_;
  QPlainTextEdit* memFinish_;
  QPlainTextEdit* memResult_;
  QStringList ids_;
  QStringList names_;
};

// Shows the wizard modally over the data module's differences (the caller holds the module);
// without a connected session the message "Сесію не відкритo!".
void AlienPupilMismatchesWizardExecute(QAction* item);

} // namespace pupils
