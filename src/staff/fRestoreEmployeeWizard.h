// TfrmRestoreEmployeeWizard: takes a dismissed employee back on a date after his dismissal and
// not later than today (pck_employee.emp_restore_from_fired), without a position; the card
// may open afterwards.
#pragma once

#include "fEmployeeFireWizard.h"

class QCheckBox;

namespace staff {

class TfrmRestoreEmployeeWizard : public TfrmEmployeeDateWizard {
  Q_OBJECT

 public:
  explicit TfrmRestoreEmployeeWizard(QWidget* parent = nullptr);

  QLabel* stStartPIB() const { return stStartPIB_; }
  QLabel* stFinishPIB() const { return stFinishPIB_; }
  QLabel* stFinishDate() const { return stFinishDate_; }
  QCheckBox* chbOpenAnketa() const { return chbOpenAnketa_; }

  void FinishWizard() override;

 protected:
  QString StartSQL() const override;
  QString DateRangeMessage() const override;
  void FinishPageShow() override;

 private:
  QLabel* stStartPIB_;
  QLabel* stFinishPIB_;
  QLabel* stFinishDate_;
  QCheckBox* chbOpenAnketa_;
};

// Runs the restoration; on success, with the box ticked, opens the employee's card. True when
// the employee was restored and the user finished.
bool RestoreEmployeeWizardExecute(const QString& employeeId);

} // namespace staff
