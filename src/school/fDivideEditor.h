// TfrmDivideEditor: one division of a class into study groups (the division's name, type and
// semester, and its groups with their pupil counts). The groups' counts must add up to the
// number of pupils the class plans, as the server counts it; a division that does not is not
// saved. An existing division keeps its groups and its type: only names, counts and the
// semester change. Saved through pck_study_group in one transaction.
#pragma once

#include <memory>

#include <QString>

#include "TPGNCon.h"

class QAction;
class QComboBox;
class QLineEdit;

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace school {

class TfrmDivideEditor : public grids::TfrmTemplGNCon {
  Q_OBJECT

 public:
  explicit TfrmDivideEditor(QWidget* parent = nullptr);
  ~TfrmDivideEditor() override;

  QLineEdit* edtDivideName() const { return edtDivideName_; }
  QComboBox* dbcbSemester() const { return dbcbSemester_; }
  QComboBox* dbcbDivideType() const { return dbcbDivideType_; }
  QLineEdit* dbeDepartment() const { return dbeDepartment_; }
  ora::TOracleDataSetEx* odsDivide() const { return odsDivide_.get(); }
  ora::TOracleDataSetEx* odsStudyGroup() const { return odsStudyGroup_.get(); }
  QString DepartmentId() const { return departmentId_; }

  // A new division of the class: the type may be empty (chosen here), the semester is given.
  void OpenNew(const QString& divideTypeId, const QString& departmentId,
               const QString& departmentText, int semesterId);
  // An existing division (its groups are kept, only changed).
  void OpenExisting(const QString& divideId, const QString& departmentText);

  bool isSaveChanges() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void RefreshItemsState() override;
  void UpdateSaveButton(ora::TOracleDataSet* dataSet) override;
  void FormCreate() override;
  void FormClose() override;

 private:
  void buildHeader();
  void loadHeader();
  void headerChanged(const QString& field, const QVariant& value);
  void pupilCountChanged();
  bool modified() const;

  QString departmentId_;
  QString departmentText_;
  bool loadingHeader_ = false;
  bool correctingCount_ = false;
  bool headerChanged_ = false;

  QLineEdit* edtDivideName_;
  QComboBox* dbcbSemester_;
  QComboBox* dbcbDivideType_;
  QLineEdit* dbeDepartment_;
  std::unique_ptr<ora::TOracleDataSetEx> odsDivide_;
  std::unique_ptr<ora::TOracleDataSetEx> odsStudyGroup_;
};

// A new division of the class; several may be open at once.
void DivideEditorAddExecute(QAction* item, const QString& divideTypeId,
                            const QString& departmentId, const QString& departmentText,
                            int semesterId);
// The division (an open window of it is brought forward instead).
void DivideEditorExecute(QAction* item, const QString& divideId, const QString& departmentText);

} // namespace school
