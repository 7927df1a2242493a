#include "fEmployeeFireWizard.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Klarn.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cExceptions.h"
#include "cPictures.h"
#include "dmMain.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

namespace staff {

namespace {

// The bound is the day of the latest state up to the end of today: a state carries its time of
// day, so one entered on the card today lies after today's midnight and bounds the dismissal
// all the same (the server holds the same rule).
const char kFireStartSQL[] =
    "select trunc(sysdate()) as today, (select e.last_name || ' ' || e.first_name || ' ' || "
    "e.middle_name from employee e where e.employee_id = :employee_id) as PIB, "
    "(select  max(hes.actual_from) from hist_emp_state hes where hes.employee_id = "
    ":employee_id and hes.actual_from < trunc(sysdate()) + 1) as last_state_date from dual ";

const char kFireSQL[] =
    "begin pck_employee.employee_fire(i_employee_id => :employee_id, i_date => :date, "
    "i_note => :note); end;";

QString dateText(const QVariant& value) {
  if (value.isNull()) return {};
  if (value.metaType().id() == QMetaType::QDateTime)
    return value.toDateTime().date().toString("dd.MM.yyyy");
  return value.toDate().toString("dd.MM.yyyy");
}

QLabel* staticText(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFrameShape(QFrame::StyledPanel);
  return label;
}

} // namespace

// ---- the shared part ----------------------------------------------------------------------------

TfrmEmployeeDateWizard::TfrmEmployeeDateWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardSmall(parent) {
  tsDate_ = AddPage("tsDate");
  dteDate_ = new QLineEdit(tsDate_);
  dteDate_->setObjectName("dteDate");
  dteDate_->setPlaceholderText("дд.мм.рррр");
  stPIB_ = staticText(tsDate_, "stPIB");
  stBound_ = staticText(tsDate_, "stBound");
  stToday_ = staticText(tsDate_, "stToday");
  memResult_ = PageMemo("memResult", tsResult());
  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  result->addWidget(memResult_, 1);
  connect(pcWizard(), &QStackedWidget::currentChanged, this, [this] {
    if (ActivePage() == tsFinish()) FinishPageShow();
  });
}

void TfrmEmployeeDateWizard::FormCreate() {
  wizards::TfrmTemplateWizardSmall::FormCreate();
  SetUseResultPage(true);
}

void TfrmEmployeeDateWizard::LoadEmployee(const QString& employeeId) {
  employeeId_ = employeeId.left(12);
  std::unique_ptr<ora::TOracleQuery> start =
      OraQueryOpen(StartSQL(), {"employee_id"}, dmMain->ossnMain, {employeeId_});
  QVariantList values;
  if (!start->Eof())
    for (int i = 0; i < 3; ++i) values << start->Field(i);
  start->Close();
  stToday_->setText(dateText(values.value(0)));
  dteDate_->setText(stToday_->text());
  pib_ = values.value(1).toString();
  stPIB_->setText(pib_);
  stBound_->setText(dateText(values.value(2)));
}

QDate TfrmEmployeeDateWizard::ChosenDate() const {
  return QDate::fromString(dteDate_->text().trimmed(), "dd.MM.yyyy");
}

// The date is after the bound and not after today (both as the page shows them).
int TfrmEmployeeDateWizard::GetNextPage(int index) {
  if (ActivePage() == tsDate_) {
    const QDate chosen = ChosenDate();
    const QDate today = QDate::fromString(stToday_->text(), "dd.MM.yyyy");
    const QDate bound = QDate::fromString(stBound_->text(), "dd.MM.yyyy");
    if (!chosen.isValid() || chosen > today || (bound.isValid() && chosen <= bound)) {
      klarn::MessageDlg(DateRangeMessage(), klarn::mtError, {klarn::mbOK});
      return index;
    }
  }
  return wizards::TfrmTemplateWizardSmall::GetNextPage(index);
}

// ---- dismissal ----------------------------------------------------------------------------------

TfrmEmployeeFireWizard::TfrmEmployeeFireWizard(QWidget* parent) : TfrmEmployeeDateWizard(parent) {
  setObjectName("frmEmployeeFireWizard");
  setWindowTitle("Майстер звільнення співробітника");
  imgWizard()->SetResourseName("WIZ_S1");

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel(
      "Даний майстер дозволить звільнити співробітника. Після звільнення будуть вилучені всі "
      "записи про керування класом та підрозділами,  побажання щодо розкладу, інформація про "
      "дисципліни, що може викладати співробітник та його надбавки. ",
      tsStart(), true));
  start->addWidget(PageLabel(
      "Сумарна інформація, яку вибирає майстер: \r   - дата звільнення;\r   - коментар.",
      tsStart()));
  start->addStretch(1);

  auto* date = new QGridLayout(tsDate_);
  date->addWidget(PageLabel("Вибір дати", tsDate_, true), 0, 0, 1, 2);
  date->addWidget(PageLabel("Виберіть дату звільнення співробітника. Дана дата не може бути "
                            "меншою за дату останнього стану співробітника або більшою від "
                            "сьогоднішньої. ",
                            tsDate_),
                  1, 0, 1, 2);
  date->addWidget(new QLabel("Співробітник", tsDate_), 2, 0);
  date->addWidget(stPIB_, 2, 1);
  date->addWidget(new QLabel("Дата останнього стану", tsDate_), 3, 0);
  date->addWidget(stBound_, 3, 1);
  date->addWidget(new QLabel("Сьогоднішня дата", tsDate_), 4, 0);
  date->addWidget(stToday_, 4, 1);
  date->addWidget(new QLabel("Дата звільнення співробітника", tsDate_), 5, 0);
  date->addWidget(dteDate_, 5, 1);
  date->setRowStretch(6, 1);

  auto* finish = new QGridLayout(tsFinish());
  finish->addWidget(PageLabel("Підтвердження введеної інформації", tsFinish(), true), 0, 0, 1, 2);
  stFinishPIB_ = staticText(tsFinish(), "stFinishPIB");
  stFinishDate_ = staticText(tsFinish(), "stFinishDate");
  edtNote_ = new QLineEdit(tsFinish());
  edtNote_->setObjectName("edtNote");
  edtNote_->setMaxLength(200);
  finish->addWidget(new QLabel("Співробітник", tsFinish()), 1, 0);
  finish->addWidget(stFinishPIB_, 1, 1);
  finish->addWidget(new QLabel("Дата звільнення", tsFinish()), 2, 0);
  finish->addWidget(stFinishDate_, 2, 1);
  finish->addWidget(new QLabel("Коментар:", tsFinish()), 3, 0);
  finish->addWidget(edtNote_, 3, 1);
  finish->setRowStretch(4, 1);
}

QString TfrmEmployeeFireWizard::StartSQL() const { return QString::fromUtf8(kFireStartSQL); }

QString TfrmEmployeeFireWizard::DateRangeMessage() const {
  return "Дата звільнення має належати діпазону від дати останнього стану до сьогоднішньої "
         "дати!";
}

void TfrmEmployeeFireWizard::FinishPageShow() {
  stFinishPIB_->setText(pib_);
  stFinishDate_->setText(dteDate_->text());
}

void TfrmEmployeeFireWizard::FinishWizard() {
  IsFinished = false;
  memResult_->clear();
  ora::TOracleSession* session = dmMain->ossnMain;
  try {
    ora::TOracleQuery fire(session);
    fire.SQL = QStringList{kFireSQL};
    fire.DeclareVariable("employee_id", ora::VarType::String);
    fire.DeclareVariable("date", ora::VarType::Date);
    fire.DeclareVariable("note", ora::VarType::String);
    fire.SetVariable("date", ChosenDate());
    fire.SetVariable("employee_id", employeeId_);
    fire.SetVariable("note", edtNote_->text());
    fire.Execute();
    session->Commit();
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    memResult_->setPlainText("Під час виконання сталася помилка. Співробітника не було звільнено.");
    QString reason;
    if (!GetSuspectedErrorMessage(e, {"PK_HIST_EMPLOYEE", "PK_HIST_EMP_POSITION",
                                      "cnstErrorDropUser"},
                                  reason))
      throw;
    memResult_->appendPlainText(reason);
    return;
  }
  IsFinished = true;
  memResult_->setPlainText("Співробітника успішно звільнено.");
}

bool EmployeeFireWizardExecute(const QString& employeeId) {
  std::unique_ptr<TfrmEmployeeFireWizard> wizard(forms::CreateForm<TfrmEmployeeFireWizard>());
  wizard->LoadEmployee(employeeId);
  return wizard->ShowModal() == klarn::mrOk;
}

} // namespace staff
