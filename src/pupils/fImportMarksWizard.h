// TfrmImportMarksWizard: copies one pupil's history marks of a chosen study year into the
// pupil's current report card, on the server (pck_test_result.import_marks_to_test_res),
// keeping or replacing the marks already there and, when asked, deleting those the history
// lacks. The server's report is shown on the result page. Opened from the marks window.
#pragma once

#include <memory>

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QString>

#include "fTemplateWizardSmall.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QRadioButton;

namespace ora {
class TOracleDataSet;
class TOracleQuery;
} // namespace ora

namespace pupils {

class TfrmImportMarksWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmImportMarksWizard(QWidget* parent = nullptr);
  ~TfrmImportMarksWizard() override;

  QWidget* tsImport() const { return tsImport_; }
  QWidget* tsStudyYear() const { return tsStudyYear_; }
  // The two items of rgIsNeedUpdate: 0 keeps the report card's marks, 1 replaces them.
  QRadioButton* rgIsNeedUpdateItem(int index) const { return index == 0 ? rbKeep_ : rbReplace_; }
  int IsNeedUpdate() const;
  QCheckBox* chbIsNeedDelete() const { return chbIsNeedDelete_; }
  QComboBox* dbcbStudyYear() const { return dbcbStudyYear_; }
  QPlainTextEdit* memFinish() const { return memFinish_; }
  QPlainTextEdit* memResult() const { return memResult_; }
  ora::TOracleDataSet* odsStudyYear() const { return odsStudyYear_.get(); }
  ora::TOracleQuery* oqryImportMarks() const { return oqryImportMarks_.get(); }

  QString PupilId() const { return pupilId_; }
  void SetPupilId(const QString& pupilId);
  int IsNeedDelete() const { return isNeedDelete_; }
  // -1 until a year is chosen.
  int StudyYearId() const { return studyYearId_; }

  // Offers every study year in which the pupil has history marks, newest first.
  void LoadStudyYears();

  int GetNextPage(int index) override;
  int GetPreviousPage(int index) override;
  void RefreshButtons() override;
  void FinishWizard() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fillFinishMemo();

  QWidget* tsImport_;
  QWidget* tsStudyYear_;
  QRadioButton* rbKeep_;
  QRadioButton* rbReplace_;
  QCheckBox* chbIsNeedDelete_;
  QComboBox* dbcbStudyYear_;
  QPlainTextEdit* memFinish_;
  QPlainTextEdit* memResult_;
  std::unique_ptr<ora::TOracleDataSet> odsStudyYear_;
  std::unique_ptr<ora::TOracleQuery> oqryImportMarks_;
  QString pupilId_;
  int isNeedDelete_ = 0;
  int studyYearId_ = -1;
};

// Runs the wizard modally for the pupil (the caption names him); without a connected session
// "Сесію не відкритo!".
void ImportMarksWizardExecute(const QString& pupilId, const QString& pupilName);

} // namespace pupils
