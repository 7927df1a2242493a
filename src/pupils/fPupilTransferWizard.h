// TfrmPupilTransferWizard: moves the pupils of one class at the end of a study year, opened
// from the pupil list with the row's class. The user picks the source class (year, parallel,
// class), the operation that the parallel allows with its date, the destination class of the
// next study year, and the pupils (with the leaving document of each graduate); the server
// (pck_pupil_utils.pupil_transfer) checks every pupil and document and moves them all in one
// transaction, which the wizard commits, or names what stands in the way and writes nothing.
#pragma once

#include <memory>

#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include "fTemplateWizardLarge.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace pupils {

class TfrmPupilTransferWizard : public wizards::TfrmTemplateWizardLarge {
  Q_OBJECT

 public:
  // The operations in their fixed order; the server's code is the position plus one.
  enum Operation { opTransfer = 0, opGraduateTransfer = 1, opGraduate = 2, opSecondYear = 3 };
  static const QStringList& OperationTexts();

  explicit TfrmPupilTransferWizard(QWidget* parent = nullptr);
  ~TfrmPupilTransferWizard() override;

  QWidget* tsSource() const { return tsSource_; }
  QWidget* tsOperation() const { return tsOperation_; }
  QWidget* tsDest() const { return tsDest_; }
  QWidget* tsPupils() const { return tsPupils_; }
  QComboBox* dbcbStudyYear() const { return dbcbStudyYear_; }
  QComboBox* dbcbParallel() const { return dbcbParallel_; }
  grids::TDBGridComboEh* dbgClass() const { return dbgClass_; }
  QGroupBox* rgOperation() const { return rgOperation_; }
  // The operation's radio button by its text; null when the parallel does not offer it.
  QRadioButton* OperationButton(const QString& text) const;
  QDateEdit* dtpDate() const { return dtpDate_; }
  QComboBox* dbcbDestParallel() const { return dbcbDestParallel_; }
  grids::TDBGridComboEh* dbgDestClass() const { return dbgDestClass_; }
  QLabel* stNextYear() const { return stNextYear_; }
  QLabel* lblPupils() const { return lblPupils_; }
  grids::TDBGridComboEh* dbgPupil() const { return dbgPupil_; }
  QCheckBox* chbAll() const { return chbAll_; }
  QCheckBox* chbSetVOU() const { return chbSetVOU_; }
  QCheckBox* chbSetAbsent() const { return chbSetAbsent_; }
  QPlainTextEdit* memFinish() const { return memFinish_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  ora::TOracleDataSet* odsClass() const { return odsClass_.get(); }
  ora::TOracleDataSet* odsDestClass() const { return odsDestClass_.get(); }
  ora::TOracleDataSet* odsPupil() const { return odsPupil_.get(); }

  // What "Далі >" on the pupils page gathered for the server (each bound as one array): the
  // chosen pupils' keys and, in the same order, their documents (-1 where the operation gives
  // none).
  QStringList PupilList() const { return pupilIds_; }
  QStringList PupilPrivList() const { return documentIds_; }

  // Chooses the year, the parallel and the class of the given class.
  void PresetDepartment(const QString& departmentId);
  // The position (0-3) of the chosen operation; raises when none of the four is chosen.
  int GetTransferOptionType() const;

  void FormCreate() override;
  void FinishWizard() override;
  int GetNextPage(int index) override;
  int GetPreviousPage(int index) override;
  void RefreshButtons() override;

 private:
  int sourceYear() const;
  int sourceParallel() const;
  QString sourceDepartmentId() const;
  // The id (position) of the checked operation's button, -1 when none is checked.
  int chosenOperation() const;
  QString currentText(ora::TOracleDataSet* dataSet, const char* field) const;

  void yearChanged();
  void parallelChanged();
  void rebuildOperations();
  void operationChosen();
  void fillDestParallels();
  void destParallelChanged();
  void loadClasses();
  void loadPupils();
  void locateDestByAlpha();
  void showDocumentColumn();

  void tsOperationShow();
  void tsDestShow();
  void tsPupilsShow();
  void tsFinishShow();
  // The checks of "Далі >"; false (after the message) keeps the page.
  bool acceptOperation();
  bool acceptPupils();

  QWidget* tsSource_;
  QWidget* tsOperation_;
  QWidget* tsDest_;
  QWidget* tsPupils_;
  QComboBox* dbcbStudyYear_;
  QComboBox* dbcbParallel_;
  grids::TDBGridComboEh* dbgClass_;
  QGroupBox* rgOperation_;
  QButtonGroup* operationButtons_;
  QDateEdit* dtpDate_;
  QComboBox* dbcbDestParallel_;
  grids::TDBGridComboEh* dbgDestClass_;
  QLabel* stNextYear_;
  QLabel* lblPupils_;
  grids::TDBGridComboEh* dbgPupil_;
  QCheckBox* chbAll_;
  QCheckBox* chbSetVOU_;
  QCheckBox* chbSetAbsent_;
  QPlainTextEdit* memFinish_;
  QPlainTextEdit* memResult_;
  std::unique_ptr<ora::TOracleDataSet> odsClass_;
  std::unique_ptr<ora::TOracleDataSet> odsDestClass_;
  std::unique_ptr<ora::TOracleDataSet> odsExitPrivelege_;
  std::unique_ptr<ora::TOracleDataSet> odsPupil_;

  bool existsGraduate12_ = false;
  QDate today_;
  bool datePreset_ = false;
  int loadedYear_ = -1;
  int loadedDestParallel_ = -2;
  int loadedDestYear_ = -2;
  QString pupilsLoadedFor_;
  QStringList documentKeys_;
  QStringList documentNames_;
  QStringList pupilIds_;
  QStringList pupilVersions_;  // each chosen pupil's version as the list read him
  QStringList documentIds_;
  QStringList chosenNames_;
};

// Opens the wizard modally on the class of the pupil list's row; a row without a class
// ("-1" or nothing) is refused with a message. The caller's list is not refreshed.
void PupilTransferWizardExecute(QAction* item, const QString& departmentId);

} // namespace pupils
