#include "fRestoreEmployeeWizard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Klarn.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPictures.h"
#include "dmMain.h"
#include "fEmployeeAnketa.h"
#include "uOraExceptions.h"
#include "uToolbar.h"

namespace staff {

namespace {

const char kRestoreStartSQL[] =
    "select trunc(sysdate()) as today, (select e.last_name || ' ' || e.first_name || ' ' || "
    "e.middle_name from employee e where e.employee_id = :employee_id) as PIB, "
    "(select  max(hes.actual_from) from hist_emp_state hes where hes.employee_id = "
    ":employee_id and hes.actual_from < trunc(sysdate() + 1)) as fire_date from dual ";

const char kRestoreSQL[] =
    "begin pck_employee.emp_restore_from_fired(i_employee_id => :employee_id, i_date => :date); "
    "end;";

QLabel* staticText(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFrameShape(QFrame::StyledPanel);
  return label;
}

} // namespace

TfrmRestoreEmployeeWizard::TfrmRestoreEmployeeWizard(QWidget* parent)
    : TfrmEmployeeDateWizard(parent) {
  setObjectName("frmRestoreEmployeeWizard");
  setWindowTitle("Майстер відновлення співробітника");
  imgWizard()->SetResourseName("WIZ_S7");

  auto* start = new QGridLayout(tsStart());
  start->addWidget(PageLabel("Даний майстер дозволить взяти на роботу звільненого співробітника і "
                             "відновити його анкетні дані на основі інформації, що була до "
                             "звільнення",
                             tsStart(), true),
                   0, 0, 1, 2);
  stStartPIB_ = staticText(tsStart(), "stStartPIB");
  start->addWidget(new QLabel("Співробітник", tsStart()), 1, 0);
  start->addWidget(stStartPIB_, 1, 1);
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер: \r   - дата відновлення.",
                             tsStart()),
                   2, 0, 1, 2);
  start->setRowStretch(3, 1);

  auto* date = new QGridLayout(tsDate_);
  date->addWidget(PageLabel("Вибір дати", tsDate_, true), 0, 0, 1, 2);
  date->addWidget(PageLabel("Оберіть дату, з якої співробітник почав працювати. Дана дата не "
                            "може бути меншою за дату звільнення співробітника або більшою від "
                            "сьогоднішньої.",
                            tsDate_),
                  1, 0, 1, 2);
  date->addWidget(new QLabel("Дата звільнення", tsDate_), 2, 0);
  date->addWidget(stBound_, 2, 1);
  date->addWidget(new QLabel("Сьогоднішня дата", tsDate_), 3, 0);
  date->addWidget(stToday_, 3, 1);
  date->addWidget(new QLabel("Дата відновлення співробітника", tsDate_), 4, 0);
  date->addWidget(dteDate_, 4, 1);
  date->setRowStretch(5, 1);
  stPIB_->setParent(tsDate_);
  stPIB_->hide();

  auto* finish = new QGridLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true), 0, 0, 1, 2);
  finish->addWidget(PageLabel("Перевірка введеної інформації. Ви ввели такі дані:", tsFinish()), 1,
                    0, 1, 2);
  stFinishPIB_ = staticText(tsFinish(), "stFinishPIB");
  stFinishDate_ = staticText(tsFinish(), "stFinishDate");
  finish->addWidget(new QLabel("Співробітник", tsFinish()), 2, 0);
  finish->addWidget(stFinishPIB_, 2, 1);
  finish->addWidget(new QLabel("Дата прийняття (відновлення)", tsFinish()), 3, 0);
  finish->addWidget(stFinishDate_, 3, 1);
  finish->setRowStretch(4, 1);

  chbOpenAnketa_ = new QCheckBox("Відкрити анкету співробітника після відновлення", tsResult());
  chbOpenAnketa_->setObjectName("chbOpenAnketa");
  chbOpenAnketa_->setChecked(true);
  tsResult()->layout()->addWidget(chbOpenAnketa_);
}

QString TfrmRestoreEmployeeWizard::StartSQL() const { return QString::fromUtf8(kRestoreStartSQL); }

QString TfrmRestoreEmployeeWizard::DateRangeMessage() const {
  return "Дата прийняття має належати діпазону від дати звільнення до сьогоднішньої дати!";
}

void TfrmRestoreEmployeeWizard::FinishPageShow() {
  stFinishPIB_->setText(pib_);
  stFinishDate_->setText(dteDate_->text());
}

void TfrmRestoreEmployeeWizard::FinishWizard() {
  IsFinished = false;
  ora::TOracleSession* session = dmMain->ossnMain;
  try {
    ora::TOracleQuery restore(session);
    restore.SQL = QStringList{kRestoreSQL};
    restore.DeclareVariable("employee_id", ora::VarType::String);
    restore.DeclareVariable("date", ora::VarType::Date);
    restore.SetVariable("date", ChosenDate());
    restore.SetVariable("employee_id", employeeId_);
    restore.Execute();
    session->Commit();
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    memResult_->clear();
    memResult_->setPlainText("Під час виконання сталася помилка. Співробітника не відновлено.");
    QString reason;
    if (!GetSuspectedErrorMessage(e, {"PK_HIST_EMPLOYEE", "cnstErrorRestoreEmp"}, reason)) throw;
    memResult_->appendPlainText(reason);
    return;
  }
  memResult_->clear();
  memResult_->setPlainText(
      "Співробітника успішно відновлено.\r\n\r\nЗверніть увагу, що:\r\nСпівробітник не "
      "приймається на посаду,\r\nз якої був звільнений.\r\nЯкщо потрібно зазначити посаду, "
      "\r\nпроставте співробітнику дану посаду\r\nв формі \"Розподіл посадових окладів\"");
  IsFinished = true;
}

bool RestoreEmployeeWizardExecute(const QString& employeeId) {
  std::unique_ptr<TfrmRestoreEmployeeWizard> wizard(
      forms::CreateForm<TfrmRestoreEmployeeWizard>());
  wizard->LoadEmployee(employeeId);
  wizard->stStartPIB()->setText(wizard->stPIB()->text());
  const bool restored = wizard->ShowModal() == klarn::mrOk;
  if (restored && wizard->chbOpenAnketa()->isChecked())
    EmployeeAnketaExecute(wizard->EmployeeId(), QString(), nullptr);
  return restored;
}

} // namespace staff
