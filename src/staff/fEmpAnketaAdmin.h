// TfrmEmpAnketaAdmin: the administrative history of one employee: the dated versions of his
// card, his states and his appointments to positions. States and appointments are edited in
// the grids, versions in a version of the card; everything waits in the window until it is
// saved in one transaction, which commits only when the server's checks of the employee's
// states pass (pck_admin_employee). Deleting the last version removes the employee.
#pragma once

#include <QDate>

#include "fTemplateEditor.h"

class QAction;
class QTabWidget;
class QWidget;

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

namespace staff {

class TfrmEmpAnketaAdmin : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmEmpAnketaAdmin(QWidget* parent = nullptr);
  ~TfrmEmpAnketaAdmin() override;

  // Binds the three lists to the employee and opens them (versions, states, appointments).
  void OpenEmployee(const QString& employeeId);
  QString EmployeeId() const { return employeeId_; }
  bool AnketaDeleted() const { return deleted_; }

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryYes() override;
  void FormCreate() override;
  void FormClose() override;

  void biRefreshClick();
  void biEditAnketaClick();
  void biAddAnketaClick();
  void biDeleteAnketaClick();
  void biAddStateClick();
  void biDeleteStateClick();
  void biAddPositionClick();
  void biDeletePositionClick();

  forms::TTBItemContainer* bicContainer = nullptr;
  forms::TTBItem* biRefresh = nullptr;
  forms::TTBItem* biSaveHistory = nullptr;
  forms::TTBItem* biAddAnketa = nullptr;
  forms::TTBItem* biEditAnketa = nullptr;
  forms::TTBItem* biDeleteAnketa = nullptr;
  forms::TTBItem* biAddState = nullptr;
  forms::TTBItem* biDeleteState = nullptr;
  forms::TTBItem* biAddPosition = nullptr;
  forms::TTBItem* biDeletePosition = nullptr;

  QTabWidget* pcEmpAdmin = nullptr;
  QWidget* tsAnketa = nullptr;
  QWidget* tsState = nullptr;
  QWidget* tsPosition = nullptr;
  grids::TDBGridComboEh* dbgAnketa = nullptr;
  grids::TDBGridComboEh* dbgEmployeeState = nullptr;
  grids::TDBGridComboEh* dbgEmpPosition = nullptr;
  ora::TOracleDataSetEx* odsAnketa = nullptr;
  ora::TOracleDataSetEx* odsEmpState = nullptr;
  ora::TOracleDataSetEx* odsPosition = nullptr;

  // The errors a save expects: each is shown in the server's words.
  static QVariantList SuspectedErrors();

 private:
  void buildToolbar();
  void buildPages();
  void buildColumns();
  void reopen();
  bool editable() const { return !ViewOnly(); }
  bool empty(ora::TOracleDataSetEx* ds) const;
  // Refuses a date later than the server's today for the column named `what`.
  void checkNotFuture(const QVariant& value, const char* what);
  bool save();

  QString employeeId_;
  bool deleted_ = false;
  QDate today_;
};

// Opens (or brings forward) the history of the employee's card.
void EmpAnketaAdminExecute(const QString& employeeId, QAction* item,
                           const QString& subCaption = QString());

} // namespace staff
