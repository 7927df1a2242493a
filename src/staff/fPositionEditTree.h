// TfrmpositionEditTree ("Розподіл посадових окладів"): the school's employees on their
// positions with their salary rates. The window shows the current assignments, counts the
// rates still free per position against the staffing table while the user edits, ends an
// assignment on a date the user gives, and on saving has the server check that the school has
// exactly one director and that no position holds more rates than the table gives it.
#pragma once

#include <QHash>
#include <QMap>
#include <QPair>

#include "fTemplateTreeGridDatasetTavn.h"
#include "uRealizeMainFormInterfaces.h"

class QAction;
class QComboBox;
class QLabel;

namespace ora {
class TOracleQuery;
} // namespace ora

namespace forms {
class TTBItem;
} // namespace forms

namespace staff {

class TfrmpositionEditTree : public shell::TfrmTemplateTreeGridDatasetTavn,
                             public forms::IShortCutHandler {
  Q_OBJECT
  Q_INTERFACES(forms::IShortCutHandler)

 public:
  explicit TfrmpositionEditTree(QWidget* parent = nullptr);
  ~TfrmpositionEditTree() override;

  forms::TTBItem* biAddPosition = nullptr;
  forms::TTBItem* biDeletePosition = nullptr;
  forms::TTBItem* biSave = nullptr;
  QComboBox* dbcbPosition() const { return dbcbPosition_; }
  QLabel* lbLastPayRate() const { return lbLastPayRate_; }

  // The rates of the position still free with the changes of the window (0 for a position
  // the staffing table does not have); 0 or less: the current row's position.
  double FreeRates(int positionId) const;

  void ActivateTree();
  void biDeletePositionClick();
  void biRefreshClick();
  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void SetViewOnly(bool value) override;
  bool HandleShortCut(const QKeyEvent& key) override;
  bool CloseQueryNo() override;
  void FormCreate() override;
  void FormClose() override;

 private:
  // Reads the free rates of every position as the server has them.
  void fillFreeRates();
  void positionFilterChanged();
  void showFreeRates(int positionId);
  void checkQuantity(const QVariant& quantity, const QVariant& positionId);
  void checkNotFuture(const QDate& date, const QString& action);
  void pickEmployee();
  void writeEndedAssignment();
  void reread();
  double storedRates(int positionId) const;

  QComboBox* dbcbPosition_ = nullptr;
  QLabel* lbFreeCaption_ = nullptr;
  QLabel* lbLastPayRate_ = nullptr;
  ora::TOracleDataSet* odsListStaff_ = nullptr;
  ora::TOracleQuery* oqryUpdDelEmpPosition_ = nullptr;
  // The server's free rates per position when the list was read, and the assignments the
  // list read (position, rates), so that every change the window holds counts at once.
  QMap<int, double> serverFree_;
  QHash<QString, QPair<int, double>> read_;
  // The end dates of the assignments ended in the window.
  QHash<QString, QDate> dismissalDates_;
  bool forwardingKey_ = false;
};

// "Розподіл посадових окладів" of the main menu and of the staff list: one window; a second
// call brings it forward.
TfrmpositionEditTree* PositionEditTreeExecute(QAction* item);

} // namespace staff
