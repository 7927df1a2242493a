#include "fDepTransferWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "uFileUtils.h"
#include "uToolbar.h"

namespace school {

namespace {

// The used study years from the filter on that have classes of a used parallel.
const char kStudyYearSQL[] =
    "select dsy.study_year_id, dsy.study_year_name from dict_study_year dsy "
    "where dsy.is_used = 1 and dsy.study_year_id >= coalesce(:min_study_year, 0) "
    "and exists (select 1 from dict_parallel dp join department d "
    "on d.parallel_id = dp.parallel_id where dp.is_used = 1 "
    "and d.study_year_id = dsy.study_year_id) "
    "order by dsy.study_year_id";

const char kParallelSQL[] =
    "select dp.parallel_id, dp.parallel_name from dict_parallel dp where dp.is_used = 1 "
    "and exists (select 1 from department d where d.parallel_id = dp.parallel_id "
    "and d.study_year_id = :study_year_id) order by dp.parallel_id";

const char kDepartmentSQL[] =
    "select department_id, parallel_id, department_name, rowid, 0 as is_checked "
    "from department where parallel_id = :parallel_id and study_year_id = :study_year_id "
    "order by department_name";

const char kNextYearSQL[] =
    "select min(study_year_id) from dict_study_year where study_year_id > :study_year_id";

const char kTransferSQL[] =
    "begin :result := pck_department.transfer_deps(i_dep_list => :dep_list); end;";

} // namespace

bool HasNextStudyYear(ora::TOracleSession* session, int studyYearId) {
  ora::TOracleQuery next(session);
  next.SQL = QStringList{kNextYearSQL};
  next.DeclareVariable("study_year_id", ora::VarType::Integer);
  next.SetVariable("study_year_id", studyYearId);
  next.Execute();
  const bool hasNext = !next.Eof() && !next.FieldIsNull(0);
  next.Close();
  return hasNext;
}

TfrmDepTransferWizard::TfrmDepTransferWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardSmall(parent) {
  setObjectName("frmDepTransferWizard");
  setWindowTitle("Майстер створення навчальних класів на наступний рік");

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel("Майстер створює навчальні класи на наступний навчальний рік на базі "
                             "вибраних класів",
                             tsStart(), true));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\r   - навчальні класи.",
                             tsStart()));
  start->addStretch(1);

  tsYear_ = AddPage("tsYear");
  auto* year = new QVBoxLayout(tsYear_);
  year->addWidget(PageLabel("Оберіть навчальний рік", tsYear_));
  dbcbStudyYear_ = new QComboBox(tsYear_);
  dbcbStudyYear_->setObjectName("dbcbStudyYear");
  year->addWidget(dbcbStudyYear_);
  year->addWidget(PageLabel("Оберіть паралель", tsYear_));
  dbcbParallel_ = new QComboBox(tsYear_);
  dbcbParallel_->setObjectName("dbcbParallel");
  year->addWidget(dbcbParallel_);
  year->addWidget(PageLabel("Оберіть навчальні класи", tsYear_));
  odsDepartment_ = std::make_unique<ora::TOracleDataSet>();
  odsDepartment_->setObjectName("odsDepartment");
  odsDepartment_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsDepartment_->SQL = QStringList{kDepartmentSQL};
  odsDepartment_->DeclareVariable("parallel_id", ora::VarType::Integer);
  odsDepartment_->DeclareVariable("study_year_id", ora::VarType::Integer);
  // The ticks are the wizard's own: nothing of them is ever written back.
  odsDepartment_->CachedUpdates = true;
  dbgDepartment_ = new grids::TDBGridComboEh(tsYear_);
  dbgDepartment_->setObjectName("dbgDepartment");
  dbgDepartment_->SetDataSet(odsDepartment_.get());
  dbgDepartment_->SetColumns(
      {grids::TColumn("IS_CHECKED").Title(" ").Width(24).CheckBox(),
       grids::TColumn("DEPARTMENT_NAME").Title("Навчальний клас").Width(200).ReadOnly()});
  dbgDepartment_->setToolTip(
      "Виберіть навчальні класи, для яких необхідно створити класи на наступний навчальний рік");
  year->addWidget(dbgDepartment_, 1);
  chbSelectAll_ = new QCheckBox("Усі", tsYear_);
  chbSelectAll_->setObjectName("chbSelectAll");
  year->addWidget(chbSelectAll_);
  connect(chbSelectAll_, &QCheckBox::clicked, this, [this] { chbSelectAllClick(); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true));
  memFinish_ = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish_, 1);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);

  connect(pcWizard(), &QStackedWidget::currentChanged, this, [this] {
    if (ActivePage() == tsYear_) tsYearShow();
  });
}

TfrmDepTransferWizard::~TfrmDepTransferWizard() {
  // The grid goes before the dataset it shows.
  delete dbgDepartment_;
  dbgDepartment_ = nullptr;
}

void TfrmDepTransferWizard::FormCreate() {
  wizards::TfrmTemplateWizardSmall::FormCreate();
  QVariant minYear;
  QString currentYear;
  if (const prefs::TPreference* preference = GetPreference()) {
    const double filter = preference->GetFloatParamByName("STUDY_YEAR_FILTER");
    if (filter > 0) minYear = int(filter);
    currentYear = preference->GetStrParamByName("STUDY_YEAR");
  }
  ora::TOracleQuery years(odsDepartment_->Session);
  years.SQL = QStringList{kStudyYearSQL};
  years.DeclareVariable("min_study_year", ora::VarType::Integer);
  years.SetVariable("min_study_year", minYear);
  controls::FillComboFromQuery(dbcbStudyYear_, years);
  const int chosen = dbcbStudyYear_->findData(currentYear.toInt());
  dbcbStudyYear_->setCurrentIndex(chosen >= 0 ? chosen : 0);
  fillParallels();
  loadDepartments();
  connect(dbcbStudyYear_, &QComboBox::currentIndexChanged, this, [this] {
    fillParallels();
    loadDepartments();
  });
  connect(dbcbParallel_, &QComboBox::currentIndexChanged, this, [this] { loadDepartments(); });
  SetUseResultPage(true);
}

void TfrmDepTransferWizard::fillParallels() {
  const QSignalBlocker quiet(dbcbParallel_);
  dbcbParallel_->clear();
  if (dbcbStudyYear_->currentIndex() < 0) return;
  ora::TOracleQuery parallels(odsDepartment_->Session);
  parallels.SQL = QStringList{kParallelSQL};
  parallels.DeclareVariable("study_year_id", ora::VarType::Integer);
  parallels.SetVariable("study_year_id", dbcbStudyYear_->currentData());
  controls::FillComboFromQuery(dbcbParallel_, parallels);
  dbcbParallel_->setCurrentIndex(dbcbParallel_->count() > 0 ? 0 : -1);
}

void TfrmDepTransferWizard::loadDepartments() {
  odsDepartment_->Close();
  if (dbcbParallel_->currentIndex() < 0 || dbcbStudyYear_->currentIndex() < 0) return;
  odsDepartment_->SetVariable("parallel_id", dbcbParallel_->currentData());
  odsDepartment_->SetVariable("study_year_id", dbcbStudyYear_->currentData());
  odsDepartment_->Open();
  SetFlagForAllRecords(odsDepartment_.get(), chbSelectAll_->isChecked(), "IS_CHECKED");
}

void TfrmDepTransferWizard::tsYearShow() {
  chbSelectAll_->setChecked(true);
  chbSelectAllClick();
}

void TfrmDepTransferWizard::chbSelectAllClick() {
  SetFlagForAllRecords(odsDepartment_.get(), chbSelectAll_->isChecked(), "IS_CHECKED");
}

bool TfrmDepTransferWizard::acceptClasses() {
  // Next year's classes need a study year after the chosen one in the dictionary; the
  // server names the years when there is none, and refuses the whole list.
  const int year = dbcbStudyYear_->currentData().toInt();
  if (!HasNextStudyYear(odsDepartment_->Session, year)) {
    klarn::MessageDlg(QString("Неможливо створити навчальні класи на наступний рік.\r\nВ "
                              "довіднику \"Навчальні роки\" не існує %1/%2 навчального року. "
                              "Зверніться до розробників.")
                          .arg(year + 1)
                          .arg(year + 2),
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  QStringList ids;
  QStringList names;
  CheckedRecords(odsDepartment_.get(), "IS_CHECKED", "DEPARTMENT_ID", "DEPARTMENT_NAME", ids,
                 names);
  if (ids.isEmpty()) {
    klarn::MessageDlg("Не вибрано жодного навчального класу!", klarn::mtError, {klarn::mbOK});
    return false;
  }
  depList_ = ids.join(", ");
  depNames_ = names.join(", ");
  memFinish_->setPlainText("На базі навчальних класів " + depNames_ + " навчального року " +
                           dbcbStudyYear_->currentText() +
                           " буде створено класи на наступний навчальний рік.");
  return true;
}

int TfrmDepTransferWizard::GetNextPage(int index) {
  if (ActivePage() == tsYear_ && !acceptClasses()) return index;
  return wizards::TfrmTemplateWizardSmall::GetNextPage(index);
}

void TfrmDepTransferWizard::FinishWizard() {
  IsFinished = false;
  try {
    ora::TOracleQuery transfer(odsDepartment_->Session);
    transfer.SQL = QStringList{kTransferSQL};
    transfer.DeclareVariable("result", ora::VarType::String);
    transfer.DeclareVariable("dep_list", ora::VarType::String);
    transfer.SetVariable("dep_list", depList_);
    transfer.Execute();
    odsDepartment_->Session->Commit();
    dict::NotifyDictionaryChanged("DEPARTMENT");
    dict::NotifyDictionaryChanged("STUDY_GROUP");
    memResult_->setPlainText(transfer.GetVariable("result").toString());
  } catch (...) {
    memResult_->setPlainText("При виконанні сталася помилка. Навчальні класи не переведено.");
    throw;
  }
  IsFinished = true;
}

void DepTransferWizardExecute(QAction* item) {
  std::unique_ptr<TfrmDepTransferWizard> wizard(forms::CreateForm<TfrmDepTransferWizard>());
  if (wizard->dbcbStudyYear()->count() == 0) {
    klarn::MessageDlg(
        "Неможливо створити навчальні класи на наступний рік.\r\nПеревірте наявність "
        "навчальних класів, а також чи проставлено галочки \"Чи використовується\"\r\nв "
        "довідниках \"Начальні роки\" та \"Паралелі\".",
        klarn::mtError, {klarn::mbOK});
    return;
  }
  if (item) forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

} // namespace school
