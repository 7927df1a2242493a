// TfrmSearchEmployee: finds employees by name, passport, clock number or tax number, inside
// the node of the staff tree it was opened from or among all, and opens their cards. Every
// field the user types is bound as a LIKE pattern; the node's condition keeps its own binds.
#pragma once

#include <QGroupBox>

#include "TPGN.h"
#include "isFilterNode.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace staff {

class TfrmSearchEmployee : public grids::TfrmTemplGN {
  Q_OBJECT

 public:
  explicit TfrmSearchEmployee(QWidget* parent = nullptr);

  // The condition of the staff tree's selected node (empty: none).
  void SetNodeFilter(const tree::TTreeCondition& condition);
  // "Пошук співробітника -" with the state, class and type of the node when it is searched.
  void ChangeCaption();
  // The filter after " where ", on the fields and the node as the window stands (binds
  // :P_<FIELD> and the node's own).
  QString BuildFilter() const;
  void Search();
  void OpenCard();

  bool isSaveChanges() override { return true; }
  void RefreshItemsState() override;
  bool IsShowConfirmSaveDlg() override { return false; }
  void FormCreate() override;
  void FormClose() override;
  bool FormKeyDown(QKeyEvent* event) override;

  forms::TTBItemContainer* bicContainer = nullptr;
  forms::TTBItem* biSearchEmployee = nullptr;
  forms::TTBItem* biEmployeeEdit = nullptr;
  ora::TOracleDataSet* odsSearchEmp = nullptr;
  QGroupBox* gbSearch = nullptr;
  QLineEdit* edLastName = nullptr;
  QLineEdit* edFirstName = nullptr;
  QLineEdit* edPassportSerial = nullptr;
  QLineEdit* edPassportNumber = nullptr;
  QLineEdit* edClockNumber = nullptr;
  QLineEdit* edIdentificationCode = nullptr;
  QCheckBox* chbCurrentNode = nullptr;

 private:
  tree::TTreeCondition node_;
};

void SearchEmployeeExecute(const tree::TTreeCondition& nodeFilter, QAction* item);

} // namespace staff
