#include "fAddIndivLesWizard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cExceptions.h"
#include "cPictures.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uKeyArray.h"
#include "uOracleDOA.h"

namespace timetable {

namespace {

const char kRedefined[] = "Спроба перевизначити контролер запитів у майстрі призначення уроків";
const char kPupilPib[] =
    "concat(p.last_name, ' ', substr(p.first_name, 1, 1), '.', substr(p.middle_name, 1, 1), '.')";

void declare(ora::TOracleDataSet* ds, const char* name, ora::VarType type) {
  if (ds->VariableIndex(QString::fromLatin1(name)) < 0)
    ds->DeclareVariable(QString::fromLatin1(name), type);
}

// The weekly timetable: the classes and pupils of the version's study year, through the
// server's functions that show a timetable editor only what anyone may read of a pupil.
class TScheduleQueryController : public TIndivQueryController {
 public:
  using TIndivQueryController::TIndivQueryController;
  bool Dated() const override { return false; }
  void FillClasses() override {
    ora::TOracleDataSet* ds = wizard_->odsDepartment;
    ds->Close();
    ds->SQL = QStringList{
        "select c.department_id, c.department_name, c.department_short_name, c.parallel_id"
        " from pck_schedule.individual_lesson_classes(:version_schedule_id, :parallel_id) c"};
    declare(ds, "VERSION_SCHEDULE_ID", ora::VarType::String);
    declare(ds, "PARALLEL_ID", ora::VarType::Integer);
    ds->SetVariable("VERSION_SCHEDULE_ID", wizard_->CatalogID());
    ds->SetVariable("PARALLEL_ID", wizard_->cbParallel->currentData().toInt());
    ds->Open();
  }
  void FillPupils() override {
    ora::TOracleDataSet* ds = wizard_->odsPupil;
    ds->Close();
    ds->SQL = QStringList{
        "select p.pupil_id, p.pib from pck_schedule.individual_lesson_pupils("
        ":version_schedule_id, :department_id, :str_pupil_ids) p"};
    declare(ds, "VERSION_SCHEDULE_ID", ora::VarType::String);
    declare(ds, "DEPARTMENT_ID", ora::VarType::String);
    declare(ds, "STR_PUPIL_IDS", ora::VarType::String);
    ds->SetVariable("VERSION_SCHEDULE_ID", wizard_->CatalogID());
    ds->SetVariable("DEPARTMENT_ID", currentClass());
    ds->SetVariable("STR_PUPIL_IDS", pupils::KeyArray(wizard_->LeftOutPupils()));
    ds->Open();
  }

 protected:
  QString currentClass() const {
    ora::TOracleDataSet* classes = wizard_->odsDepartment;
    if (!classes->Active() || classes->IsEmpty()) return QString();
    return classes->FieldByName("DEPARTMENT_ID")->AsString();
  }
};

// The dated lessons: the classes of the date's study year, the pupils studying in its week.
class TLoadQueryController : public TScheduleQueryController {
 public:
  using TScheduleQueryController::TScheduleQueryController;
  bool Dated() const override { return true; }
  void FillClasses() override {
    ora::TOracleDataSet* ds = wizard_->odsDepartment;
    ds->Close();
    ds->SQL = QStringList{
        "select d.department_id, d.department_name,"
        " coalesce(d.department_short_name, d.department_name) as department_short_name,"
        " d.parallel_id from department d"
        " where d.study_year_id = pck_schedule.study_year_of(:base_date)"
        " and (d.parallel_id = :parallel_id or :parallel_id = 0)"
        " union all select null, 'Без класу', 'Без класу', -1 where :parallel_id in (-1, 0)"
        " order by 4, 2"};
    ds->DeleteVariables();
    declare(ds, "BASE_DATE", ora::VarType::Date);
    declare(ds, "PARALLEL_ID", ora::VarType::Integer);
    ds->SetVariable("BASE_DATE", wizard_->BaseDate().date());
    ds->SetVariable("PARALLEL_ID", wizard_->cbParallel->currentData().toInt());
    ds->Open();
  }
  void FillPupils() override {
    ora::TOracleDataSet* ds = wizard_->odsPupil;
    ds->Close();
    ds->SQL = QStringList{QString(
        "select p.pupil_id, %1 as pib from pupil p"
        " where (p.department_id = :department_id"
        "        or (p.department_id is null and :department_id is null))"
        " and (exists (select from hist_pupil_state hes where hes.pupil_id = p.pupil_id"
        "               and hes.pupil_state_id in (1, 14)"
        "               and hes.actual_from >= tavn.week_start(:base_date)"
        "               and hes.actual_from < tavn.week_start(:base_date) + 7)"
        "      or (select hesi.pupil_state_id from hist_pupil_state hesi"
        "           where hesi.pupil_id = p.pupil_id"
        "             and hesi.actual_from < tavn.week_start(:base_date) + 1"
        "           order by hesi.actual_from desc limit 1) in (1, 14))"
        " order by p.last_name, p.first_name").arg(kPupilPib)};
    ds->DeleteVariables();
    declare(ds, "DEPARTMENT_ID", ora::VarType::String);
    declare(ds, "BASE_DATE", ora::VarType::Date);
    ds->SetVariable("DEPARTMENT_ID", currentClass());
    ds->SetVariable("BASE_DATE", wizard_->BaseDate().date());
    ds->Open();
  }
};

grids::TDBGridComboEh* listOn(QWidget* page, const char* name, ora::TOracleDataSet* ds,
                              const QList<ora::GridColumn>& columns) {
  auto* grid = new grids::TDBGridComboEh(page);
  grid->setObjectName(QString::fromLatin1(name));
  grid->SetDataSet(ds);
  grid->SetColumns(columns);
  grid->SetEditing(false);
  grid->AllowInsert = false;
  grid->AllowAppend = false;
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  return grid;
}

ora::TOracleDataSet* readOnlySet(QObject* owner, const char* name) {
  auto* ds = new ora::TOracleDataSet(owner);
  ds->setObjectName(QString::fromLatin1(name));
  ds->ReadOnly = true;
  return ds;
}

} // namespace

TfrmAddIndivLesWizard::TfrmAddIndivLesWizard(QWidget* parent) : TfrmTemplateWizardLarge(parent) {
  setObjectName("frmAddIndivLesWizard");
  setWindowTitle("Майстер призначення індивідуальних уроків");
  imgWizard()->SetResourseName("WIZ_L1");
  auto* start = new QVBoxLayout(tsStart());
  start->setContentsMargins(8, 8, 8, 8);
  start->addWidget(PageLabel("Майстер призначення індивідуальних уроків дозволяє призначити "
                             "уроки одному учню, а не цілому класу",
                             tsStart(), true));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер: \n   - учень;\n   - "
                             "дисципліна.",
                             tsStart()));
  start->addStretch(1);

  odsDepartment = readOnlySet(this, "odsDepartment");
  odsPupil = readOnlySet(this, "odsPupil");
  odsDiscipline = readOnlySet(this, "odsDiscipline");
  odsDiscipline->SQL = QStringList{
      "select dd.discipline_id, dd.discipline_name, dd.discipline_short_name"
      " from dict_discipline dd where dd.is_used > 0 and dd.discipline_id > 0"
      " order by dd.discipline_name"};

  tsDepartment = AddPage("tsDepartment");
  auto* classes = new QVBoxLayout(tsDepartment);
  classes->setContentsMargins(8, 8, 8, 8);
  classes->addWidget(PageLabel("Вибір класу учня", tsDepartment, true));
  auto* parallel = new QHBoxLayout;
  parallel->addWidget(new QLabel("Оберіть паралель", tsDepartment));
  cbParallel = new QComboBox(tsDepartment);
  cbParallel->setObjectName("cbParallel");
  parallel->addWidget(cbParallel, 1);
  classes->addLayout(parallel);
  classes->addWidget(new QLabel("Список класів", tsDepartment));
  dbgDepartment = listOn(tsDepartment, "dbgDepartment", odsDepartment,
                         {grids::TColumn("DEPARTMENT_NAME").Title("Навчальний клас").Width(200),
                          grids::TColumn("DEPARTMENT_SHORT_NAME").Title("Коротка назва").Width(120),
                          grids::TColumn("DEPARTMENT_ID").Hidden()});
  classes->addWidget(dbgDepartment, 1);

  tsPupil = AddPage("tsPupil");
  auto* pupilPage = new QVBoxLayout(tsPupil);
  pupilPage->setContentsMargins(8, 8, 8, 8);
  pupilPage->addWidget(PageLabel("Вибір учня", tsPupil, true));
  pupilPage->addWidget(new QLabel("Список учнів", tsPupil));
  dbgPupil = listOn(tsPupil, "dbgPupil", odsPupil,
                    {grids::TColumn("PIB").Title("П.І.Б. учня").Width(260),
                     grids::TColumn("PUPIL_ID").Hidden()});
  pupilPage->addWidget(dbgPupil, 1);

  tsDiscipline = AddPage("tsDiscipline");
  auto* disciplinePage = new QVBoxLayout(tsDiscipline);
  disciplinePage->setContentsMargins(8, 8, 8, 8);
  disciplinePage->addWidget(PageLabel("Вибір дисципліни", tsDiscipline, true));
  disciplinePage->addWidget(new QLabel("Список дисциплін", tsDiscipline));
  dbgDiscipline = listOn(tsDiscipline, "dbgDiscipline", odsDiscipline,
                         {grids::TColumn("DISCIPLINE_NAME").Title("Дисципліна").Width(220),
                          grids::TColumn("DISCIPLINE_SHORT_NAME").Title("Коротка назва").Width(110),
                          grids::TColumn("DISCIPLINE_ID").Hidden()});
  disciplinePage->addWidget(dbgDiscipline, 1);

  auto* finish = new QVBoxLayout(tsFinish());
  finish->setContentsMargins(8, 8, 8, 8);
  finish->addWidget(PageLabel("Завершення введення інформації для індивідуального уроку",
                              tsFinish(), true));
  auto* form = new QGridLayout;
  int row = 0;
  const auto field = [&](const char* name, const QString& caption) {
    auto* edit = new QLineEdit(tsFinish());
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    form->addWidget(new QLabel(caption, tsFinish()), row, 0);
    form->addWidget(edit, row++, 1);
    return edit;
  };
  edTeacher = field("edTeacher", "Вчитель");
  edDiscipline = field("edDiscipline", "Дисципліна");
  edPupil = field("edPupil", "Учень");
  edClass = field("edClass", "Клас учня");
  finish->addLayout(form);
  finish->addStretch(1);
  auto* result = new QVBoxLayout(tsResult());
  result->setContentsMargins(8, 8, 8, 8);
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  result->addWidget(
      PageLabel("Введену Вами інформацію буде відображено у таблиці навантаження.", tsResult()));
  result->addStretch(1);

  for (grids::TDBGridComboEh* grid : {dbgDepartment, dbgPupil, dbgDiscipline})
    grid->OnDblClick = [this](grids::TDBGridComboEh*) {
      if (btnNext()->isEnabled()) btnNextClick();
    };
  connect(cbParallel, &QComboBox::currentIndexChanged, this, [this] { parallelChanged(); });
  odsPupil->AfterScroll = [this](ora::TOracleDataSet* ds) {
    if (ds->IsEmpty()) return;
    pupilId_ = ds->FieldByName("PUPIL_ID")->AsString();
    pupilPib_ = ds->FieldByName("PIB")->AsString();
  };
  odsPupil->AfterOpen = [this](ora::TOracleDataSet* ds) {
    if (!ds->IsEmpty()) ds->AfterScroll(ds);
    RefreshButtons();
  };
  odsDiscipline->AfterScroll = [this](ora::TOracleDataSet* ds) {
    if (!ds->IsEmpty()) disciplineId_ = ds->FieldByName("DISCIPLINE_ID")->AsString();
  };
}

TfrmAddIndivLesWizard::~TfrmAddIndivLesWizard() = default;

void TfrmAddIndivLesWizard::FormCreate() {
  TfrmTemplateWizardLarge::FormCreate();
  if (dmMain)
    for (ora::TOracleDataSet* ds : {odsDepartment, odsPupil, odsDiscipline})
      ds->Session = dmMain->ossnMain;
  {
    const QSignalBlocker block(cbParallel);
    if (dict::TDictVarCollection* collection = forms::GetDictVarCollection()) {
      QStringList names, ids;
      SplitIntIDList(names, ids, collection->GetDictionary("PARALLEL"));
      for (int i = 0; i < names.size(); ++i) cbParallel->addItem(names[i], ids.value(i).toInt());
    }
    cbParallel->addItem("Без класу", -1);
    cbParallel->setCurrentIndex(-1);
  }
  odsDiscipline->Open();
  SetUseResultPage(true);
}

void TfrmAddIndivLesWizard::SetCatalogID(const QString& id) {
  if (controller_ && controller_->Dated()) throw EUkrException(QString::fromUtf8(kRedefined));
  catalogId_ = id;
  if (!controller_) controller_ = std::make_unique<TScheduleQueryController>(this);
}

void TfrmAddIndivLesWizard::SetBaseDate(const QDateTime& date) {
  if (controller_ && !controller_->Dated()) throw EUkrException(QString::fromUtf8(kRedefined));
  baseDate_ = date;
  if (!controller_) controller_ = std::make_unique<TLoadQueryController>(this);
}

void PupilLessonSetCatalogID(TfrmAddIndivLesWizard* wizard, const QString& id) {
  wizard->SetCatalogID(id);
}

void PupilLessonSetBaseDate(TfrmAddIndivLesWizard* wizard, const QDateTime& date) {
  wizard->SetBaseDate(date);
}

void TfrmAddIndivLesWizard::PresetDiscipline(const QString& disciplineId) {
  disciplineId_ = disciplineId;
  disciplineToLocate_ = disciplineId;
  if (odsDiscipline->Active() && !disciplineId.isEmpty())
    odsDiscipline->Locate("DISCIPLINE_ID", {disciplineId.toInt()});
}

void TfrmAddIndivLesWizard::PresetPupil(const QString& pupilId) {
  pupilId_ = pupilId;
  PupilToLocate = pupilId;
  if (!dmMain || pupilId.isEmpty()) return;
  auto query = OraQueryOpen(
      "select d.department_id, d.parallel_id from department d"
      " where d.department_id = (select p.department_id from pupil p where p.pupil_id = :pupil_id)"
      " union all select null, -1 from pupil p"
      " where p.pupil_id = :pupil_id and p.department_id is null",
      {"pupil_id"}, dmMain->ossnMain, {pupilId});
  if (query->Eof()) return;
  ClassToLocate = query->Field("DEPARTMENT_ID").toString();
  const int parallel = query->Field("PARALLEL_ID").toInt();
  const int index = cbParallel->findData(parallel);
  if (index >= 0) {
    const QSignalBlocker block(cbParallel);
    cbParallel->setCurrentIndex(index);
  }
}

void TfrmAddIndivLesWizard::parallelChanged() {
  if (!controller_ || cbParallel->currentIndex() < 0) return;
  controller_->FillClasses();
  RefreshButtons();
}

void TfrmAddIndivLesWizard::openPupils() {
  if (!controller_) return;
  const QString before = pupilId_;
  controller_->FillPupils();
  if (!before.isEmpty()) odsPupil->Locate("PUPIL_ID", {before});
  if (!PupilToLocate.isEmpty()) {
    odsPupil->Locate("PUPIL_ID", {PupilToLocate});
    PupilToLocate.clear();
  }
  if (!odsPupil->IsEmpty()) odsPupil->AfterScroll(odsPupil);
}

void TfrmAddIndivLesWizard::pageShown() {
  QWidget* page = ActivePage();
  if (page == tsDepartment) {
    if (cbParallel->currentIndex() < 0) {
      cbParallel->setCurrentIndex(0);
    } else if (!odsDepartment->Active()) {
      parallelChanged();
    }
    if (!ClassToLocate.isEmpty()) {
      odsDepartment->Locate("DEPARTMENT_ID", {ClassToLocate});
      ClassToLocate.clear();
    }
    dbgDepartment->setFocus();
  } else if (page == tsPupil) {
    openPupils();
    dbgPupil->setFocus();
  } else if (page == tsDiscipline) {
    if (!disciplineToLocate_.isEmpty()) {
      odsDiscipline->Locate("DISCIPLINE_ID", {disciplineToLocate_.toInt()});
      disciplineToLocate_.clear();
    }
    if (!odsDiscipline->IsEmpty()) odsDiscipline->AfterScroll(odsDiscipline);
    dbgDiscipline->setFocus();
  } else if (page == tsFinish()) {
    edTeacher->setText(teacher_);
    edDiscipline->setText(odsDiscipline->Active() && !odsDiscipline->IsEmpty()
                              ? odsDiscipline->FieldByName("DISCIPLINE_NAME")->AsString()
                              : QString());
    edPupil->setText(pupilPib_);
    edClass->setText(odsDepartment->Active() && !odsDepartment->IsEmpty()
                         ? odsDepartment->FieldByName("DEPARTMENT_NAME")->AsString()
                         : QString());
  }
  RefreshButtons();
}

void TfrmAddIndivLesWizard::btnNextClick() {
  if (!btnNext()->isEnabled()) return;
  if (ActivePage() == tsPupil && (!odsPupil->Active() || odsPupil->IsEmpty())) {
    klarn::MessageDlg(
        "Немає жодного учня, якому б можна було призначити індивідуальне заняття.",
        klarn::mtError, {klarn::mbOK});
    return;
  }
  TfrmTemplateWizardLarge::btnNextClick();
  pageShown();
}

void TfrmAddIndivLesWizard::btnPreviousClick() {
  TfrmTemplateWizardLarge::btnPreviousClick();
  RefreshButtons();
}

void TfrmAddIndivLesWizard::RefreshButtons() {
  TfrmTemplateWizardLarge::RefreshButtons();
  if (ActivePage() == tsResult()) return;
  const auto empty = [](ora::TOracleDataSet* ds) { return !ds->Active() || ds->IsEmpty(); };
  btnNext()->setEnabled(!(ActivePage() == tsPupil && empty(odsPupil)) &&
                        !(ActivePage() == tsDiscipline && empty(odsDiscipline)));
}

void TfrmAddIndivLesWizard::FinishWizard() { IsFinished = true; }

} // namespace timetable
