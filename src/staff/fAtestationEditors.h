// The record editors of the staff's professional development: TfrmAtestationEditor
// (attestations), TfrmAtestationRetrainingEditor (retrainings) and TfrmAtestationCourseEditor
// (courses). Each edits one record of its table, takes its employee from the staff picker and
// saves through pck_emp_attestation; outside a school they only show. The attestation editor
// maps its three type boxes to the attestation's type and switches the required fields and
// pages with them.
#pragma once

#include <QGroupBox>

#include "fTemplateEditor.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace staff {

class TfrmAtestationEditorBase : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  ora::TOracleDataSetEx* DataSet() const { return ds_; }
  forms::TTBItem* SaveItem() const { return saveItem_; }
  QLineEdit* edtPIB() const { return edtPIB_; }
  QToolButton* btnPickEmployee() const { return btnPick_; }

  // Reads the record (an empty id: a new one).
  virtual void LoadRecord(const QString& id);
  void PickEmployee();
  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryYes() override;
  bool CloseQueryNo() override;
  void FormCreate() override;

 protected:
  TfrmAtestationEditorBase(const QString& keyField, QWidget* parent);
  // Builds the toolbar's save item, the name row and the form around the given rows.
  void buildFrame(const char* saveName, const char* saveCaption, QWidget* body);
  QLineEdit* dateEdit(const QString& field);
  QComboBox* keyCombo(const QString& field, const QString& dictionary, bool dropZero);
  // After the required fields: a check of the editor's own; false stops the save.
  virtual bool checkBeforePost() { return true; }
  virtual QVariantList savedErrors() const = 0;
  // A recognised server refusal was shown.
  virtual void afterSuspectedError(const std::exception&) {}
  // The field changes that follow a new employee.
  virtual void employeeChanged() {}
  virtual void focusEmptyField(QWidget* control) ;
  // Adds the (id, name) of a retired entry to the combo so that a stored record shows it.
  void keepRetiredEntry(QComboBox* combo, const QString& field, const QString& editorDictionary);

  ora::TOracleDataSetEx* ds_ = nullptr;
  QString keyField_;
  forms::TTBItemContainer* bic_ = nullptr;
  forms::TTBToolbar* tbt_ = nullptr;
  forms::TTBItem* saveItem_ = nullptr;
  QLineEdit* edtPIB_ = nullptr;
  QToolButton* btnPick_ = nullptr;
  bool saveStopped_ = false;
};

class TfrmAtestationEditor : public TfrmAtestationEditorBase {
  Q_OBJECT

 public:
  explicit TfrmAtestationEditor(QWidget* parent = nullptr);

  QCheckBox* cbCategory() const { return cbCategory_; }
  QCheckBox* cbAcademicStatus() const { return cbAcademicStatus_; }
  QCheckBox* cbPosition() const { return cbPosition_; }
  QTabWidget* pgcCourse() const { return pgcCourse_; }
  QComboBox* dbcbDiscipline() const { return cmbDiscipline_; }
  QComboBox* dbcbQualification() const { return cmbQualification_; }
  QComboBox* dbcbAcademicStatus() const { return cmbStatus_; }
  QComboBox* dbcbPosition() const { return cmbPosition_; }
  QComboBox* dbcbOrg() const { return cmbOrg_; }
  QLineEdit* dbeDate() const { return edtDate_; }

  void LoadRecord(const QString& id) override;
  // Follows the ticked boxes (see the table of types in the class's file).
  void FieldChange();
  void FormCreate() override;

 protected:
  QVariantList savedErrors() const override { return {"AK_EMP_ATTESTATION"}; }
  void employeeChanged() override;
  void focusEmptyField(QWidget* control) override;

 private:
  void reloadDisciplines();
  QCheckBox* cbCategory_;
  QCheckBox* cbAcademicStatus_;
  QCheckBox* cbPosition_;
  QGroupBox* gbType_;
  QTabWidget* pgcCourse_;
  QWidget* tsCategory_;
  QWidget* tsTeacher_;
  QWidget* tsPosition_;
  QComboBox* cmbDiscipline_;
  QComboBox* cmbQualification_;
  QComboBox* cmbStatus_;
  QComboBox* cmbPosition_;
  QComboBox* cmbOrg_;
  QLineEdit* edtDate_;
  bool hasDisciplines_ = false;
  bool loading_ = true;
};

class TfrmAtestationRetrainingEditor : public TfrmAtestationEditorBase {
  Q_OBJECT

 public:
  explicit TfrmAtestationRetrainingEditor(QWidget* parent = nullptr);
  QLineEdit* dbeDateBegin() const { return edtBegin_; }
  QLineEdit* dbeDateEnd() const { return edtEnd_; }
  void LoadRecord(const QString& id) override;

 protected:
  QVariantList savedErrors() const override { return {"AK_EMP_RETRAINING"}; }
  bool checkBeforePost() override;

 private:
  QLineEdit* edtBegin_;
  QLineEdit* edtEnd_;
  QComboBox* cmbOrg_;
};

class TfrmAtestationCourseEditor : public TfrmAtestationEditorBase {
  Q_OBJECT

 public:
  explicit TfrmAtestationCourseEditor(QWidget* parent = nullptr);
  QLineEdit* dbeCourseDate() const { return edtDate_; }
  QLineEdit* dbeCourseDateEnd() const { return edtEnd_; }
  void LoadRecord(const QString& id) override;
  bool isSaveChanges() override;

 protected:
  QVariantList savedErrors() const override {
    return {"CH_EMP_ATT_COURSE_DATE_END", "AK_EMP_ATT_COURSE"};
  }
  void afterSuspectedError(const std::exception& e) override;

 private:
  QLineEdit* edtDate_;
  QLineEdit* edtEnd_;
  QComboBox* cmbCourse_;
};

// The openers: the record's id (empty for a new record) and the item whose picture the window
// takes. A record already open is brought forward.
TfrmAtestationEditor* AtestationEditorExecute(const QString& id, QAction* item);
TfrmAtestationRetrainingEditor* AtestationRetrainingEditorExecute(const QString& id,
                                                                  QAction* item);
TfrmAtestationCourseEditor* AtestationCourseEditorExecute(const QString& id, QAction* item);

} // namespace staff
