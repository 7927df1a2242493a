// TfrmSearchPupil: finds pupils by name, birth certificate, class, leaving document and foreign
// languages, optionally within the node of the pupil list it was opened from, and opens a
// found pupil's card. Every value the user types or chooses travels as a bind; the node's
// condition keeps its own binds and applies as the list wrote it, since the search offers the
// same columns as the list's tree (a pupil without a class under the class "-1").
//
// The result holds personal columns of minors: a user without "Облік учнів" gets the list's
// message instead of rows (the server refuses the statement).
#pragma once

#include <memory>

#include <QString>

#include "TPGN.h"
#include "isFilterNode.h"
#include "uPupilReadRefusal.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace pupils {

class TfrmSearchPupil : public grids::TfrmTemplGN {
  Q_OBJECT

 public:
  explicit TfrmSearchPupil(QWidget* parent = nullptr);
  ~TfrmSearchPupil() override;

  QLineEdit* edtLastName() const { return edtLastName_; }
  QLineEdit* edtFirstName() const { return edtFirstName_; }
  QLineEdit* edtSeries() const { return edtSeries_; }
  QLineEdit* edtNumber() const { return edtNumber_; }
  QLineEdit* edtDepartment() const { return edtDepartment_; }
  QToolButton* btnDepartment() const { return btnDepartment_; }
  QToolButton* btnDepartmentClear() const { return btnDepartmentClear_; }
  QComboBox* cmbDocument() const { return cmbDocument_; }
  QCheckBox* chbDocument() const { return chbDocument_; }
  // The first, second and third foreign language (0, 1, 2) and their "Вивчає".
  QComboBox* cmbForeign(int number) const { return cmbForeign_[number]; }
  QCheckBox* chbForeign(int number) const { return chbForeign_[number]; }
  QCheckBox* chbCurrentNode() const { return chbCurrentNode_; }
  forms::TTBItem* biSearchPupil() const { return biSearchPupil_; }
  forms::TTBItem* biPupilEdit() const { return biPupilEdit_; }
  ora::TOracleDataSet* odsSearchPupil() const { return odsSearchPupil_.get(); }
  // The class chosen for the search; empty for none.
  QString DepartmentId() const { return departmentId_; }
  // True when the server refused the result's personal columns to the user.
  bool ReadRefused() const { return readRefusal_.Refused(); }

  void SetTreeCondition(const tree::TTreeCondition& condition) { treeCondition_ = condition; }
  // The condition the fields make now (" where ..." or empty); its values are set on the
  // result's variables.
  QString BuildCondition();

  void biSearchPupilClick();
  void biPupilEditClick();
  void btnDepartmentClick();
  void btnDepartmentClearClick();
  void RefreshItemsState() override;
  bool isSaveChanges() override { return true; }
  bool IsShowConfirmSaveDlg() override { return false; }
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent* event) override;

 private:
  // Fills a combo with its empty item (key -1) and the statement's rows, the empty one chosen.
  void fillCombo(QComboBox* combo, ora::TOracleDataSet* source, const QString& keyField,
                 const QString& nameField);
  // A combo's check box is enabled only while the combo shows a real item.
  static void followCombo(QComboBox* combo, QCheckBox* check);
  static int chosenKey(const QComboBox* combo);

  tree::TTreeCondition treeCondition_;
  QString departmentId_;
  TPupilReadRefusal readRefusal_;
  QLineEdit* edtLastName_;
  QLineEdit* edtFirstName_;
  QLineEdit* edtSeries_;
  QLineEdit* edtNumber_;
  QLineEdit* edtDepartment_;
  QToolButton* btnDepartment_;
  QToolButton* btnDepartmentClear_;
  QComboBox* cmbDocument_;
  QCheckBox* chbDocument_;
  QComboBox* cmbForeign_[3];
  QCheckBox* chbForeign_[3];
  QCheckBox* chbCurrentNode_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biSearchPupil_;
  forms::TTBItem* biPupilEdit_;
  std::unique_ptr<ora::TOracleDataSet> odsSearchPupil_;
  std::unique_ptr<ora::TOracleDataSet> odsDocument_;
  std::unique_ptr<ora::TOracleDataSet> odsForeign_;
};

// A new search window on every call, under the condition of the pupil list's node (its
// variables with their values); the window is shown with "Прізвище" focused and returned so
// that the list can add the node's path to its caption.
TfrmSearchPupil* SearchPupilExecute(const tree::TTreeCondition& condition, QAction* item);

} // namespace pupils
