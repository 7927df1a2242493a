#include "fTimetableDeleteWizards.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cExceptions.h"
#include "cPictures.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fFormThread.h"
#include "uForms.h"
#include "uKeyArray.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

namespace timetable {

namespace {

const char kDateFormat[] = "dd.MM.yyyy";

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

// Runs the operation under the wait window, closed in every case.
void waiting(const std::function<void()>& work) {
  forms::ShowWaitForm("Зачекайте, проводиться видалення");
  try {
    work();
  } catch (...) {
    forms::CloseWaitForm();
    throw;
  }
  forms::CloseWaitForm();
}

int settingOf(prefs::TPreference* preference, const char* name, int fallback) {
  if (!preference) return fallback;
  try {
    return preference->GetIntParamByNam(QString::fromLatin1(name));
  } catch (const std::exception&) {
    return fallback;
  }
}

} // namespace

// ---- the classes' wishes ----------------------------------------------------------------------

TfrmDepartmentScdlPrefDeleteWizard::TfrmDepartmentScdlPrefDeleteWizard(QWidget* parent)
    : TfrmTemplateWizardSmall(parent) {
  setObjectName("frmDepartmentScdlPrefDeleteWizard");
  setWindowTitle("Майстер видалення побажань класів щодо розкладу");
  auto* start = new QVBoxLayout(tsStart());
  start->setContentsMargins(6, 6, 6, 6);
  lblStart = PageLabel("Майстер видаляє побажання класів щодо розкладу уроків за навчальний рік",
                       tsStart(), true);
  lblSummary = PageLabel("Виберіть навчальний рік, паралель і класи, побажання яких буде "
                         "видалено.",
                         tsStart());
  start->addWidget(lblStart);
  start->addWidget(lblSummary);
  start->addStretch(1);

  odsStudyYear = new ora::TOracleDataSet(this);
  odsStudyYear->setObjectName("odsStudyYear");
  odsStudyYear->ReadOnly = true;
  odsStudyYear->SQL = QStringList{
      "select dsy.study_year_id, dsy.study_year_name from dict_study_year dsy"
      " where dsy.is_used = 1 and dsy.study_year_id >= :min_study_year"
      " and exists (select from dict_parallel dp where dp.is_used = 1"
      "   and exists (select from department d where d.parallel_id = dp.parallel_id"
      "     and d.study_year_id = dsy.study_year_id"
      "     and exists (select from scdl_preference_department spd"
      "                  where spd.department_id = d.department_id)))"
      " order by dsy.study_year_id"};
  odsStudyYear->DeclareVariable("MIN_STUDY_YEAR", ora::VarType::Integer);
  odsParallel = new ora::TOracleDataSet(this);
  odsParallel->setObjectName("odsParallel");
  odsParallel->ReadOnly = true;
  odsParallel->SQL = QStringList{
      "select dp.parallel_id, dp.parallel_name from dict_parallel dp where dp.is_used = 1"
      " and exists (select from department d where d.parallel_id = dp.parallel_id"
      "   and d.study_year_id = :study_year_id"
      "   and exists (select from scdl_preference_department spd"
      "                where spd.department_id = d.department_id))"
      " order by dp.parallel_id"};
  odsParallel->DeclareVariable("STUDY_YEAR_ID", ora::VarType::Integer);
  odsDepartment = new ora::TOracleDataSet(this);
  odsDepartment->setObjectName("odsDepartment");
  odsDepartment->CachedUpdates = true;
  // The parallel is a value like any other: -1 is every parallel.
  odsDepartment->SQL = QStringList{
      "select d.department_id, d.department_name, 0 as is_checked from department d"
      " where d.study_year_id = :study_year_id"
      " and (:parallel_id = -1 or d.parallel_id = :parallel_id)"
      " and exists (select from scdl_preference_department spd"
      "              where spd.department_id = d.department_id)"
      " order by d.department_name"};
  odsDepartment->DeclareVariable("STUDY_YEAR_ID", ora::VarType::Integer);
  odsDepartment->DeclareVariable("PARALLEL_ID", ora::VarType::Integer);
  oqryScdlPrefDelete = new ora::TOracleQuery(nullptr, this);
  oqryScdlPrefDelete->setObjectName("oqryScdlPrefDelete");
  oqryScdlPrefDelete->SQL = QStringList{
      "begin pck_scdl_pref_dep.scdl_pref_dpts_del(i_dep_list => :dep_list); end;"};
  oqryScdlPrefDelete->DeclareVariable("DEP_LIST", ora::VarType::String);

  tsDepartments = AddPage("tsDepartments");
  auto* page = new QVBoxLayout(tsDepartments);
  page->setContentsMargins(6, 6, 6, 6);
  auto* choices = new QGridLayout;
  cbStudyYear = new QComboBox(tsDepartments);
  cbStudyYear->setObjectName("cbStudyYear");
  cbParallel = new QComboBox(tsDepartments);
  cbParallel->setObjectName("cbParallel");
  choices->addWidget(new QLabel("Навчальний рік", tsDepartments), 0, 0);
  choices->addWidget(cbStudyYear, 0, 1);
  choices->addWidget(new QLabel("Паралель", tsDepartments), 1, 0);
  choices->addWidget(cbParallel, 1, 1);
  page->addLayout(choices);
  chbAll = new QCheckBox("Усі", tsDepartments);
  chbAll->setObjectName("chbAll");
  chbAll->setEnabled(false);
  page->addWidget(chbAll);
  dbgDepartment = new grids::TDBGridComboEh(tsDepartments);
  dbgDepartment->setObjectName("dbgDepartment");
  dbgDepartment->SetDataSet(odsDepartment);
  dbgDepartment->SetColumns(
      {grids::TColumn("IS_CHECKED").Title(" ").Width(30).CheckBox(),
       grids::TColumn("DEPARTMENT_NAME").Title("Навчальний клас").Width(200).ReadOnly()});
  dbgDepartment->SetEditing(true);
  dbgDepartment->AllowInsert = false;
  dbgDepartment->AllowAppend = false;
  dbgDepartment->setEnabled(false);
  page->addWidget(dbgDepartment, 1);
  connect(cbStudyYear, &QComboBox::activated, this, [this] {
    loadParallels();
    warnCurrentYear();
  });
  connect(cbParallel, &QComboBox::activated, this, [this] { loadDepartments(); });
  connect(chbAll, &QCheckBox::toggled, this,
          [this](bool on) { SetFlagForAllRecords(odsDepartment, on, "IS_CHECKED"); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->setContentsMargins(6, 6, 6, 6);
  finish->addWidget(PageLabel("Перевірте, що буде видалено", tsFinish(), true));
  memFinish = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish, 1);
  auto* result = new QVBoxLayout(tsResult());
  result->setContentsMargins(6, 6, 6, 6);
  lblResult = PageLabel(QString(), tsResult());
  result->addWidget(lblResult);
  result->addStretch(1);
}

void TfrmDepartmentScdlPrefDeleteWizard::FormCreate() {
  TfrmTemplateWizardSmall::FormCreate();
  for (ora::TOracleDataSet* ds : {odsStudyYear, odsParallel, odsDepartment}) ds->Session = mainSession();
  oqryScdlPrefDelete->Session = mainSession();
  odsStudyYear->SetVariable("MIN_STUDY_YEAR", settingOf(GetPreference(), "STUDY_YEAR_FILTER", 0));
  odsStudyYear->Open();
  if (odsStudyYear->IsEmpty()) {
    lblStart->setText("У базі не існує жодного запису\r\nпро побажання щодо розкладу\r\nза "
                      "жоден навчальний рік");
    lblSummary->hide();
    btnNext()->setEnabled(false);
    return;
  }
  for (odsStudyYear->First(); !odsStudyYear->Eof(); odsStudyYear->Next())
    cbStudyYear->addItem(odsStudyYear->FieldByName("STUDY_YEAR_NAME")->AsString(),
                         odsStudyYear->FieldByName("STUDY_YEAR_ID")->AsInteger());
  cbStudyYear->setCurrentIndex(0);
  loadParallels();
  SetUseResultPage(true);
}

void TfrmDepartmentScdlPrefDeleteWizard::loadParallels() {
  cbParallel->clear();
  odsParallel->Close();
  odsParallel->SetVariable("STUDY_YEAR_ID", cbStudyYear->currentData().toInt());
  odsParallel->Open();
  for (odsParallel->First(); !odsParallel->Eof(); odsParallel->Next())
    cbParallel->addItem(odsParallel->FieldByName("PARALLEL_NAME")->AsString(),
                        odsParallel->FieldByName("PARALLEL_ID")->AsInteger());
  if (cbParallel->count() > 0) cbParallel->addItem("Усі", -1);
  cbParallel->setCurrentIndex(cbParallel->count() > 0 ? 0 : -1);
  loadDepartments();
}

void TfrmDepartmentScdlPrefDeleteWizard::loadDepartments() {
  odsDepartment->Close();
  if (cbStudyYear->currentIndex() < 0 || cbParallel->currentIndex() < 0) return;
  odsDepartment->SetVariable("STUDY_YEAR_ID", cbStudyYear->currentData().toInt());
  odsDepartment->SetVariable("PARALLEL_ID", cbParallel->currentData().toInt());
  odsDepartment->Open();
  {
    const QSignalBlocker block(chbAll);
    chbAll->setChecked(false);
  }
  chbAll->setEnabled(true);
  dbgDepartment->setEnabled(true);
}

void TfrmDepartmentScdlPrefDeleteWizard::warnCurrentYear() {
  if (ActivePage() != tsDepartments || warning_) return;
  if (cbStudyYear->currentData().toInt() != settingOf(GetPreference(), "STUDY_YEAR", -1)) return;
  warning_ = true;
  if (cbStudyYear->count() < 2) {
    klarn::MessageDlg("Увага! Єдиний навчальний рік,\r\nна який в базі існують побажання\r\n"
                      "класів щодо розкладу, є поточним",
                      klarn::mtWarning, {klarn::mbOK});
  } else if (klarn::MessageDlg("Ви справді хочете видалити\r\nпобажання класів щодо розкладу\r\n"
                               "за ПОТОЧНИЙ навчальний рік?",
                               klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes) {
    const int current = cbStudyYear->currentIndex();
    for (int i = 0; i < cbStudyYear->count(); ++i)
      if (i != current) {
        cbStudyYear->setCurrentIndex(i);
        break;
      }
    loadParallels();
  }
  warning_ = false;
}

void TfrmDepartmentScdlPrefDeleteWizard::btnNextClick() {
  if (!btnNext()->isEnabled()) return;
  if (ActivePage() == tsDepartments) {
    QStringList names;
    CheckedRecords(odsDepartment, "IS_CHECKED", "DEPARTMENT_ID", "DEPARTMENT_NAME", chosen_,
                   names);
    if (!odsDepartment->Active() || chosen_.isEmpty()) {
      klarn::MessageDlg("Не вибрано жодного навчального класу для видалення побажань щодо "
                        "розкладу!",
                        klarn::mtError, {klarn::mbOK});
      return;
    }
    memFinish->setPlainText("Побажання щодо розкладу навчальних класів " + names.join(", ") +
                            " навчального року " + cbStudyYear->currentText() +
                            " будуть видалені з бази.");
  }
  const bool toClasses = ActivePage() == tsStart();
  TfrmTemplateWizardSmall::btnNextClick();
  if (toClasses) warnCurrentYear();
  if (ActivePage() == tsResult())
    lblResult->setText(IsFinished ? "Видалення побажань щодо розкладу успішно виконане"
                                  : "При видаленні побажань сталася помилка. Спробуйте змінити "
                                    "параметри та запустити виконання майстра ще раз");
}

void TfrmDepartmentScdlPrefDeleteWizard::RefreshButtons() {
  TfrmTemplateWizardSmall::RefreshButtons();
  if (ActivePage() == tsStart() && odsStudyYear->Active() && odsStudyYear->IsEmpty())
    btnNext()->setEnabled(false);
}

void TfrmDepartmentScdlPrefDeleteWizard::FinishWizard() {
  waiting([this] {
    oqryScdlPrefDelete->SetVariable("DEP_LIST", pupils::KeyArray(chosen_));
    oqryScdlPrefDelete->Execute();
    mainSession()->Commit();
    IsFinished = true;
  });
}

void DepartmentScdlPrefDeleteWizardExecute(QAction* item) {
  std::unique_ptr<TfrmDepartmentScdlPrefDeleteWizard> wizard(
      forms::CreateForm<TfrmDepartmentScdlPrefDeleteWizard>());
  forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

// ---- a weekly timetable -----------------------------------------------------------------------

TfrmSchDeleteWizard::TfrmSchDeleteWizard(QWidget* parent) : TfrmTemplateWizardSmall(parent) {
  setObjectName("frmSchDeleteWizard");
  setWindowTitle("Майстер видалення розкладу уроків");
  auto* start = new QVBoxLayout(tsStart());
  start->setContentsMargins(6, 6, 6, 6);
  start->addWidget(PageLabel("Майстер видаляє розклад уроків з каталогу разом з усіма його "
                             "уроками",
                             tsStart(), true));
  start->addWidget(PageLabel("На наступній сторінці показано назву й рік розкладу та скільки "
                             "уроків кожної дисципліни буде видалено.",
                             tsStart()));
  start->addStretch(1);

  odsQtDiscipline = new ora::TOracleDataSet(this);
  odsQtDiscipline->setObjectName("odsQtDiscipline");
  odsQtDiscipline->ReadOnly = true;
  odsQtDiscipline->SQL = QStringList{
      "select dd.discipline_name, count(1) as discipline_count from schedule sch"
      " join dict_discipline dd on dd.discipline_id = sch.discipline_id"
      " where sch.schedules_catalog_id = :id_schedules_catalog"
      " group by dd.discipline_name order by dd.discipline_name"};
  odsQtDiscipline->DeclareVariable("ID_SCHEDULES_CATALOG", ora::VarType::String);
  oqDeleteSchedule = new ora::TOracleQuery(nullptr, this);
  oqDeleteSchedule->setObjectName("oqDeleteSchedule");
  oqDeleteSchedule->SQL = QStringList{
      "begin pck_edit_schedule.all_schedule_delete(i_catalog_schedule_id =>"
      " :i_catalog_schedule_id); end;"};
  oqDeleteSchedule->DeclareVariable("I_CATALOG_SCHEDULE_ID", ora::VarType::String);

  auto* finish = new QVBoxLayout(tsFinish());
  finish->setContentsMargins(6, 6, 6, 6);
  finish->addWidget(PageLabel("Перевірте параметри розкладу, що видаляється", tsFinish(), true));
  auto* form = new QGridLayout;
  lblName = new QLabel(tsFinish());
  lblName->setObjectName("lblName");
  lblYear = new QLabel(tsFinish());
  lblYear->setObjectName("lblYear");
  lblOthers = new QLabel(tsFinish());
  lblOthers->setObjectName("lblOthers");
  form->addWidget(new QLabel("Назва розкладу:", tsFinish()), 0, 0);
  form->addWidget(lblName, 0, 1);
  form->addWidget(new QLabel("Рік розкладу:", tsFinish()), 1, 0);
  form->addWidget(lblYear, 1, 1);
  form->addWidget(new QLabel("Наявність інших розкладів на цей самий рік:", tsFinish()), 2, 0);
  form->addWidget(lblOthers, 2, 1);
  finish->addLayout(form);
  dbgDisciplines = new grids::TDBGridComboEh(tsFinish());
  dbgDisciplines->setObjectName("dbgDisciplines");
  dbgDisciplines->SetDataSet(odsQtDiscipline);
  dbgDisciplines->SetEditing(false);
  dbgDisciplines->SetColumns(
      {grids::TColumn("DISCIPLINE_NAME").Title("Назва дисципліни").Width(220),
       grids::TColumn("DISCIPLINE_COUNT").Title("Кількість уроків").Width(90)});
  finish->addWidget(dbgDisciplines, 1);
  auto* result = new QVBoxLayout(tsResult());
  result->setContentsMargins(6, 6, 6, 6);
  memResult = PageMemo("memResult", tsResult());
  result->addWidget(memResult, 1);
}

void TfrmSchDeleteWizard::FormCreate() {
  TfrmTemplateWizardSmall::FormCreate();
  odsQtDiscipline->Session = mainSession();
  oqDeleteSchedule->Session = mainSession();
  SetUseResultPage(true);
}

void TfrmSchDeleteWizard::SetParamSchedule(const QString& id, const QString& year,
                                           const QString& name) {
  if (id.trimmed().isEmpty() || year.trimmed().isEmpty() || name.trimmed().isEmpty())
    throw EUkrException(QStringLiteral(
        "TfrmSchDeleteWizard.SetParamSchedule Параметри розкладу задані не повністю!"));
  id_ = id.trimmed();
  year_ = year.trimmed();
  name_ = name.trimmed();
  lblName->setText(name_);
  lblYear->setText(year_);
  odsQtDiscipline->SetVariable("ID_SCHEDULES_CATALOG", id_);
}

void TfrmSchDeleteWizard::btnNextClick() {
  if (!btnNext()->isEnabled()) return;
  const bool toFinish = ActivePage() == tsStart();
  TfrmTemplateWizardSmall::btnNextClick();
  if (toFinish && IsFinishPage() && !shownFinish_) {
    shownFinish_ = true;
    odsQtDiscipline->Close();
    odsQtDiscipline->Open();
    const int others = OraQueryGetValue(
                           "select count(1) as qt from schedules_catalog sc"
                           " where sc.study_year_id = :id_year"
                           " and sc.schedules_catalog_id <> :id_schedules_catalog",
                           {"QT"}, mainSession(), {year_.toInt(), id_},
                           {"id_year", "id_schedules_catalog"})
                           .toInt();
    lblOthers->setText(others > 0 ? " є в наявності" : " відсутні");
  }
}

void TfrmSchDeleteWizard::writeResult() {
  QStringList lines;
  lines << QString("Операція завершилася %1").arg(IsFinished ? "вдало" : "невдало")
        << QString(15, ' ')
        << QString("Розклад \"%1\", складений на %2 рік, %3 видалено.")
               .arg(name_, year_, IsFinished ? "було успішно" : "не було")
        << QString(15, ' ');
  if (IsFinished)
    lines << "Для повернення до основної форми натисніть кнопку \"Завершити\".";
  else
    lines << "Для повернення до основної форми натисніть кнопку \"Відмінити\"."
          << " Для спроби повторити операцію натисніть кнопку \"Повернутися\".";
  memResult->setPlainText(lines.join('\n'));
}

void TfrmSchDeleteWizard::FinishWizard() {
  IsFinished = false;
  writeResult();
  // A timetable still open in a window that will not close is not deleted.
  if (!CloseOpenedEditors("TfrmSchedule", id_, "Розклад " + name_)) return;
  oqDeleteSchedule->SetVariable("I_CATALOG_SCHEDULE_ID", id_);
  oqDeleteSchedule->Execute();
  IsFinished = true;
  writeResult();
}

// ---- the dated lessons of a period ------------------------------------------------------------

TfrmTeachingLoadDeleteWizard::TfrmTeachingLoadDeleteWizard(QWidget* parent)
    : TfrmTemplateWizardSmall(parent) {
  setObjectName("frmTeachingLoadDeleteWizard");
  setWindowTitle("Майстер видалення навантаження");
  auto* start = new QVBoxLayout(tsStart());
  start->setContentsMargins(6, 6, 6, 6);
  lblStart = PageLabel("Майстер видаляє записи про навантаження (уроки за датами) за період",
                       tsStart(), true);
  lblSummary = PageLabel("Виберіть період, уроки якого буде видалено разом з їхніми замінами "
                         "та індивідуальними заняттями.",
                         tsStart());
  start->addWidget(lblStart);
  start->addWidget(lblSummary);
  start->addStretch(1);

  odsYear = new ora::TOracleDataSet(this);
  odsYear->setObjectName("odsYear");
  odsYear->ReadOnly = true;
  odsYear->SQL = QStringList{
      "select dsy.study_year_id, dsy.study_year_name from dict_study_year dsy"
      " where dsy.study_year_id in (select distinct pck_schedule.study_year_of(l.lesson_date)"
      "                              from lesson l)"
      " order by dsy.study_year_id"};
  oqryDelete = new ora::TOracleQuery(nullptr, this);
  oqryDelete->setObjectName("oqryDelete");
  oqryDelete->SQL = QStringList{
      "begin pck_schedule.delete_teaching_load(i_start => :start, i_finish => :finish); end;"};
  oqryDelete->DeclareVariable("START", ora::VarType::Date);
  oqryDelete->DeclareVariable("FINISH", ora::VarType::Date);

  tsPeriod = AddPage("tsPeriod");
  auto* period = new QVBoxLayout(tsPeriod);
  period->setContentsMargins(6, 6, 6, 6);
  auto* form = new QGridLayout;
  edStart = new QLineEdit(tsPeriod);
  edStart->setObjectName("edStart");
  edStart->setInputMask("99.99.9999");
  edFinish = new QLineEdit(tsPeriod);
  edFinish->setObjectName("edFinish");
  edFinish->setInputMask("99.99.9999");
  cbYear = new QComboBox(tsPeriod);
  cbYear->setObjectName("cbYear");
  sbFillDates = new QToolButton(tsPeriod);
  sbFillDates->setObjectName("sbFillDates");
  sbFillDates->setText("...");
  sbFillDates->setToolTip("Заповнити дати \rпочатком і кінцем вказаного навч.року");
  form->addWidget(PageLabel("Від якої дати видаляти всі записи про навантаження", tsPeriod), 0, 0);
  form->addWidget(edStart, 0, 1);
  form->addWidget(PageLabel("До якої дати видаляти всі записи про навантаження", tsPeriod), 1, 0);
  form->addWidget(edFinish, 1, 1);
  auto* year = new QHBoxLayout;
  year->addWidget(cbYear, 1);
  year->addWidget(sbFillDates);
  form->addWidget(new QLabel("Навчальний рік", tsPeriod), 2, 0);
  form->addLayout(year, 2, 1);
  period->addLayout(form);
  period->addStretch(1);
  connect(sbFillDates, &QToolButton::clicked, this, [this] { FillDates(); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->setContentsMargins(6, 6, 6, 6);
  finish->addWidget(PageLabel("Перевірте, що буде видалено", tsFinish(), true));
  memFinish = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish, 1);
  auto* result = new QVBoxLayout(tsResult());
  result->setContentsMargins(6, 6, 6, 6);
  memResult = PageMemo("memResult", tsResult());
  result->addWidget(memResult, 1);
}

void TfrmTeachingLoadDeleteWizard::FormCreate() {
  TfrmTemplateWizardSmall::FormCreate();
  odsYear->Session = mainSession();
  oqryDelete->Session = mainSession();
  odsYear->Open();
  for (odsYear->First(); !odsYear->Eof(); odsYear->Next())
    cbYear->addItem(odsYear->FieldByName("STUDY_YEAR_NAME")->AsString(),
                    odsYear->FieldByName("STUDY_YEAR_ID")->AsInteger());
  if (cbYear->count() == 0) {
    lblStart->setText("У базі не існує жодного запису про навантаження на жоден рік");
    lblSummary->hide();
    btnNext()->setEnabled(false);
    return;
  }
  cbYear->setCurrentIndex(0);
  FillDates();
  SetUseResultPage(true);
}

void TfrmTeachingLoadDeleteWizard::FillDates() {
  if (cbYear->currentIndex() < 0) return;
  // Both days included: the whole study year and nothing of its neighbours.
  const int year = cbYear->currentData().toInt();
  edStart->setText(QDate(year, 7, 1).toString(QString::fromLatin1(kDateFormat)));
  edFinish->setText(QDate(year + 1, 6, 30).toString(QString::fromLatin1(kDateFormat)));
}

void TfrmTeachingLoadDeleteWizard::btnNextClick() {
  if (!btnNext()->isEnabled()) return;
  if (ActivePage() == tsPeriod) {
    const QDate start = QDate::fromString(edStart->text(), QString::fromLatin1(kDateFormat));
    const QDate finish = QDate::fromString(edFinish->text(), QString::fromLatin1(kDateFormat));
    if (!start.isValid() || !finish.isValid()) {
      klarn::MessageDlg("Введена дата не є коректною", klarn::mtError, {klarn::mbOK});
      return;
    }
    if (finish < start) {
      klarn::MessageDlg("Дата початку більша за дату кінця", klarn::mtError, {klarn::mbOK});
      return;
    }
    memFinish->setPlainText("Записи про навантаження за період \r\nз " + edStart->text() +
                            " по " + edFinish->text() + "\r\nбуде видалено з бази.");
  }
  TfrmTemplateWizardSmall::btnNextClick();
}

void TfrmTeachingLoadDeleteWizard::FinishWizard() {
  btnNext()->setEnabled(false);
  IsFinished = false;
  try {
    waiting([this] {
      oqryDelete->SetVariable(
          "START", QDate::fromString(edStart->text(), QString::fromLatin1(kDateFormat)));
      oqryDelete->SetVariable(
          "FINISH", QDate::fromString(edFinish->text(), QString::fromLatin1(kDateFormat)));
      oqryDelete->Execute();
      mainSession()->Commit();
      IsFinished = true;
      memResult->setPlainText("Записи про навантаження за період \r\nз " + edStart->text() +
                              " по " + edFinish->text() + "\r\nуспішно видалено.");
    });
  } catch (...) {
    btnNext()->setEnabled(true);
    throw;
  }
  btnNext()->setEnabled(true);
}

void TeachingLoadDeleteWizardExecute(QAction* item) {
  std::unique_ptr<TfrmTeachingLoadDeleteWizard> wizard(
      forms::CreateForm<TfrmTeachingLoadDeleteWizard>());
  forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

} // namespace timetable
