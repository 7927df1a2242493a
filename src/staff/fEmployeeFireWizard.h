// TfrmEmployeeFireWizard: dismisses an employee on a date after his last state and not later
// than today, with a comment; the server (pck_employee.employee_fire) records the dismissal and
// removes the class and division management, the disciplines he may teach and his supplements.
// TfrmEmployeeDateWizard is what it shares with the restoration wizard: the employee, today's
// server date and the date bound read once, and the date page that keeps the chosen date
// after the bound and not after today.
#pragma once

#include <QDate>
#include <QPlainTextEdit>
#include <QString>

#include "fTemplateWizardSmall.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace staff {

class TfrmEmployeeDateWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmEmployeeDateWizard(QWidget* parent = nullptr);

  QWidget* tsDate() const { return tsDate_; }
  QLineEdit* dteDate() const { return dteDate_; }
  QLabel* stPIB() const { return stPIB_; }
  QLabel* stBound() const { return stBound_; }
  QLabel* stToday() const { return stToday_; }
  QPlainTextEdit* memResult() const { return memResult_; }

  // Reads the employee's name, today's date and the bound of the date.
  void LoadEmployee(const QString& employeeId);
  QString EmployeeId() const { return employeeId_; }

  int GetNextPage(int index) override;
  void FormCreate() override;

 protected:
  // The start query (today, the name, the date bound) and the refusal of a date outside the
  // range.
  virtual QString StartSQL() const = 0;
  virtual QString DateRangeMessage() const = 0;
  virtual void FinishPageShow() = 0;
  // The chosen date, or an invalid date when the text is none.
  QDate ChosenDate() const;

  QWidget* tsDate_;
  QLineEdit* dteDate_;
  QLabel* stPIB_;
  QLabel* stBound_;
  QLabel* stToday_;
  QPlainTextEdit* memResult_;
  QString employeeId_;
  QString pib_;
};

class TfrmEmployeeFireWizard : public TfrmEmployeeDateWizard {
  Q_OBJECT

 public:
  explicit TfrmEmployeeFireWizard(QWidget* parent = nullptr);

  QLabel* stFinishPIB() const { return stFinishPIB_; }
  QLabel* stFinishDate() const { return stFinishDate_; }
  QLineEdit* edtNote() const { return edtNote_; }

  void FinishWizard() override;

 protected:
  QString StartSQL() const override;
  QString DateRangeMessage() const override;
  void FinishPageShow() override;

 private:
  QLabel* stFinishPIB_;
  QLabel* stFinishDate_;
  QLineEdit* edtNote_;
};

// Runs the dismissal of the employee; true when he was dismissed and the user finished.
bool EmployeeFireWizardExecute(const QString& employeeId);

} // namespace staff
