// TfrmDivisionEditor: the card of one after-school group (ГПД), club or elective of one study
// year: its names, type, profile, direction, year, language, planned number of pupils,
// cabinet, the pre-school flag and, for an after-school group (type 2), whether the parents
// pay for it; below, read-only, the teachers who work in it with their hours. Saved through
// pck_division; only an administrator of a school installation edits (the server checks the
// same), everybody else sees the card read-only.
#pragma once

#include <memory>

#include <QString>

#include "fTemplateEditor.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace school {

class TfrmDivisionEditor : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmDivisionEditor(QWidget* parent = nullptr);
  ~TfrmDivisionEditor() override;

  QLineEdit* dbeDivisionName() const { return dbeDivisionName_; }
  QLineEdit* dbeDivShortName() const { return dbeDivShortName_; }
  QComboBox* dbcbDivisionType() const { return dbcbDivisionType_; }
  QComboBox* dbcbDivisionProfile() const { return dbcbDivisionProfile_; }
  QComboBox* dbcbDivisionDirection() const { return dbcbDivisionDirection_; }
  QToolButton* btnClearProfile() const { return btnClearProfile_; }
  QToolButton* btnClearDirection() const { return btnClearDirection_; }
  QComboBox* dbcbStudyYear() const { return dbcbStudyYear_; }
  QComboBox* dbcbEduLang() const { return dbcbEduLang_; }
  QLineEdit* dbePupilCount() const { return dbePupilCount_; }
  QComboBox* dbcbCabinet() const { return dbcbCabinet_; }
  QCheckBox* dbchbIsUnderSchool() const { return dbchbIsUnderSchool_; }
  QCheckBox* dbcbIsPaidDivision() const { return dbcbIsPaidDivision_; }
  grids::TDBGridComboEh* dbgDivEmp() const { return dbgDivEmp_; }
  forms::TTBItem* biDivisionSave() const { return biDivisionSave_; }
  ora::TOracleDataSetEx* odsDivision() const { return odsDivision_.get(); }
  ora::TOracleDataSetEx* odsDivEmp() const { return odsDivEmp_.get(); }
  QString DivisionId() const { return divisionId_; }

  // The two ways the editor opens (see the openers below).
  void OpenExisting(const QString& divisionId);
  void OpenNew();

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void FormCreate() override;

  // The paid-for-by-the-parents box follows the type: only an after-school group (type 2)
  // may have it, marked required; any other type clears and disables it.
  void dbcbDivisionTypeChange();

 private:
  void buildControls();
  void fillCombos();
  void addCurrentValues();
  void editDivision();
  bool unsaved() const;
  bool saveDivision();

  QString divisionId_;
  QLineEdit* dbeDivisionName_;
  QLineEdit* dbeDivShortName_;
  QComboBox* dbcbDivisionType_;
  QComboBox* dbcbDivisionProfile_;
  QComboBox* dbcbDivisionDirection_;
  QToolButton* btnClearProfile_;
  QToolButton* btnClearDirection_;
  QComboBox* dbcbStudyYear_;
  QComboBox* dbcbEduLang_;
  QLineEdit* dbePupilCount_;
  QComboBox* dbcbCabinet_;
  QCheckBox* dbchbIsUnderSchool_;
  QCheckBox* dbcbIsPaidDivision_;
  grids::TDBGridComboEh* dbgDivEmp_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biDivisionSave_;

  std::unique_ptr<ora::TOracleDataSetEx> odsDivision_;
  std::unique_ptr<ora::TOracleDataSetEx> odsDivEmp_;
};

// Opens the division (brings forward its open window instead).
void DivisionEditorExecute(const QString& divisionId, QAction* item);
// A new division; several may be open at once.
void DivisionAddExecute(QAction* item);

} // namespace school
