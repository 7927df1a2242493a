#include "fPupilTransferWizard.h"

#include <stdexcept>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cPictures.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fFormThread.h"
#include "uKeyArray.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uPupilReadRefusal.h"
#include "uToolbar.h"
#include "uUtils.h"

namespace pupils {

namespace {

// A pupil who may be moved: his latest state, whatever its date, is one of studying
// (attends, individual, distance, family form, pedagogical patronage). The statements below
// repeat the condition so that each stays one literal.
const char kStudyYearSQL[] =
    "select y.study_year_id, y.study_year_name from dict_study_year y "
    "where y.is_used = 1 and y.study_year_id >= coalesce(:min_study_year, 0) "
    "and exists (select 1 from department d join dict_parallel dp "
    "on dp.parallel_id = d.parallel_id and dp.is_used = 1 and dp.parallel_id <> 0 "
    "join pupil p on p.department_id = d.department_id "
    "where d.study_year_id = y.study_year_id and (select h.pupil_state_id "
    "from hist_pupil_state h where h.pupil_id = p.pupil_id order by h.actual_from desc "
    "limit 1) in (1, 6, 7, 8, 14)) "
    "order by y.study_year_name";

const char kParallelSQL[] =
    "select dp.parallel_id, dp.parallel_name from dict_parallel dp "
    "where dp.is_used = 1 and dp.parallel_id <> 0 "
    "and exists (select 1 from department d join pupil p on p.department_id = d.department_id "
    "where d.parallel_id = dp.parallel_id and d.study_year_id = :year and (select "
    "h.pupil_state_id from hist_pupil_state h where h.pupil_id = p.pupil_id "
    "order by h.actual_from desc limit 1) in (1, 6, 7, 8, 14)) "
    "order by dp.parallel_id";

const char kClassSQL[] =
    "select d.department_name, d.department_id, d.alpha from department d "
    "where d.parallel_id = :parallel and d.study_year_id = :year "
    "and exists (select 1 from pupil p where p.department_id = d.department_id and "
    "(select h.pupil_state_id from hist_pupil_state h where h.pupil_id = p.pupil_id "
    "order by h.actual_from desc limit 1) in (1, 6, 7, 8, 14)) order by d.department_name";

// The zero class (13) goes on to the first or the second class (the bounds 14 and 15 stand
// for them); no other class goes on to the zero class.
const char kDestParallelSQL[] =
    "select dp.parallel_id, dp.parallel_name from dict_parallel dp "
    "where dp.is_used = 1 and dp.parallel_id <> 0 "
    "and exists (select 1 from department d where d.parallel_id = dp.parallel_id "
    "and d.study_year_id = :year) "
    "and dp.parallel_id >= case when :lower_parallel = 14 then 1 else :lower_parallel end "
    "and dp.parallel_id <= case when :upper_parallel = 15 then 2 else :upper_parallel end "
    "and (dp.parallel_id <> 13 or :lower_parallel = 13) "
    "order by dp.parallel_id";

const char kDestClassSQL[] =
    "select d.department_name, d.department_id, d.alpha from department d "
    "where d.parallel_id = :parallel and d.study_year_id = :year order by d.department_name";

// The leaving documents: group 3 after the ninth class, 4 after the senior ones.
const char kExitPrivelegeSQL[] =
    "select dpp.rowid, dpp.pup_privilege_id, dpp.pup_privilege_name from dict_pup_privilege dpp "
    "where dpp.pup_group_privilege_id = case when :par = 9 then 3 "
    "when :par between 10 and 12 then 4 else -1 end "
    "order by dpp.pup_group_privilege_id, dpp.pup_privilege_id";

const char kPupilSQL[] =
    "select p.rowid, p.pupil_id, concat_ws(' ', p.last_name, p.first_name, p.middle_name) "
    "as fio, 0 as is_checked, :exit_priv as exit_priv, p.xmin::text as pupil_version "
    "from pupil p "
    "where p.department_id = :department and (select h.pupil_state_id "
    "from hist_pupil_state h where h.pupil_id = p.pupil_id order by h.actual_from desc "
    "limit 1) in (1, 6, 7, 8, 14) order by fio";

const char kYearNameSQL[] =
    "select study_year_name from dict_study_year where study_year_id = :year";

const char kPresetSQL[] =
    "select d.study_year_id, d.parallel_id from department d where d.department_id = "
    ":department_id";

const char kSetNotAttestationRateSQL[] =
    "begin pck_pupil_utils.set_not_attestation_rate(i_pupil_list => :pupil_list); end;";
const char kSetNoRateSQL[] =
    "begin pck_pupil_utils.set_no_rate(i_pupil_list => :pupil_list); end;";
const char kTransferSQL[] =
    "begin pck_pupil_utils.pupil_transfer(i_pupil_list => :pupil_list, "
    "i_department_id => :department_id, i_transfer_type => :transfer_type, "
    "o_error_list => :error_list, i_transfer_date => :transfer_date, "
    "i_pupil_priv_list => :pupil_priv_list, "
    "i_source_department_id => :source_department_id, "
    "i_row_versions => :row_versions); end;";

struct OperationInfo {
  const char* question;
  const char* success;
};

const OperationInfo kOperations[] = {
    {"Ви впевнені, що хочете перевести учнів:", "Вибрані учні успішно переведені"},
    {"Ви впевнені, що хочете випустити та перевести на наступний рік учнів:",
     "Вибрані учні успішно випущені та переведені на наступний рік"},
    {"Ви впевнені, що хочете випустити учнів:", "Вибрані учні успішно випущені"},
    {"Ви впевнені, що хочете залишити учнів на другий рік:",
     "Вибраних учнів залишили на другий рік"},
};

// The operations a class of the parallel may take (positions).
QList<int> offeredOperations(int parallel, bool existsGraduate12) {
  switch (parallel) {
    case 1: case 2: case 3: case 5: case 6: case 7: case 8: case 10: case 13:
      return {0, 3};
    case 4:
      return {0, 2, 3};
    case 9:
      return {1, 2, 3};
    case 11:
      return existsGraduate12 ? QList<int>{0, 2, 3} : QList<int>{2, 3};
    case 12:
      return {2, 3};
    default:
      return {};
  }
}

std::unique_ptr<ora::TOracleDataSet> makeDataSet(const char* name, const char* sql,
                                                 std::initializer_list<const char*> integers,
                                                 std::initializer_list<const char*> strings = {}) {
  auto dataSet = std::make_unique<ora::TOracleDataSet>();
  dataSet->setObjectName(QString::fromLatin1(name));
  dataSet->Session = dmMain ? dmMain->ossnMain : nullptr;
  dataSet->SQL = QStringList{QString::fromUtf8(sql)};
  for (const char* variable : integers)
    dataSet->DeclareVariable(QString::fromLatin1(variable), ora::VarType::Integer);
  for (const char* variable : strings)
    dataSet->DeclareVariable(QString::fromLatin1(variable), ora::VarType::String);
  dataSet->ReadOnly = true;
  return dataSet;
}

grids::TDBGridComboEh* classGrid(QWidget* parent, const char* name, ora::TOracleDataSet* data) {
  auto* grid = new grids::TDBGridComboEh(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->SetDataSet(data);
  grid->SetColumns({grids::TColumn("DEPARTMENT_NAME").Title("Назва класу").Width(200).ReadOnly()});
  return grid;
}

} // namespace

const QStringList& TfrmPupilTransferWizard::OperationTexts() {
  static const QStringList texts = {"Переведення на наступний рік",
                                    "Випуск та переведення на наступний рік", "Випуск",
                                    "Залишити на другий рік"};
  return texts;
}

TfrmPupilTransferWizard::TfrmPupilTransferWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardLarge(parent) {
  setObjectName("frmPupilTransferWizard");
  setWindowTitle("Майстер переведення учнів на наступний навчальний рік");
  HelpContext = 11;
  imgWizard()->SetResourseName("WIZ_L4");

  odsClass_ = makeDataSet("odsClass", kClassSQL, {"parallel", "year"});
  odsDestClass_ = makeDataSet("odsDestClass", kDestClassSQL, {"parallel", "year"});
  odsExitPrivelege_ = makeDataSet("odsExitPrivelege", kExitPrivelegeSQL, {"par"});
  odsPupil_ = makeDataSet("odsPupil", kPupilSQL, {}, {"department", "exit_priv"});
  // The ticks and the documents are the wizard's own: nothing is ever written back.
  odsPupil_->ReadOnly = false;
  odsPupil_->CachedUpdates = true;

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel("Майстер переведення учнів на наступний навчальний рік", tsStart(),
                             true));
  start->addWidget(PageLabel("Майстер переводить учнів вибраного класу до класу наступного "
                             "навчального року, випускає їх або залишає на другий рік.",
                             tsStart()));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\n   - клас, з якого "
                             "переводяться учні;\n   - операція та її дата;\n   - клас, до якого "
                             "переводяться учні;\n   - учні та документи випускників.",
                             tsStart()));
  start->addStretch(1);

  // ---- the source class ----------------------------------------------------------------------
  tsSource_ = AddPage("tsSource");
  auto* source = new QGridLayout(tsSource_);
  source->addWidget(PageLabel("Оберіть клас, учнів якого потрібно перевести", tsSource_, true),
                    0, 0, 1, 2);
  source->addWidget(new QLabel("Навчальний рік:", tsSource_), 1, 0);
  dbcbStudyYear_ = new QComboBox(tsSource_);
  dbcbStudyYear_->setObjectName("dbcbStudyYear");
  source->addWidget(dbcbStudyYear_, 1, 1);
  source->addWidget(new QLabel("Паралель:", tsSource_), 2, 0);
  dbcbParallel_ = new QComboBox(tsSource_);
  dbcbParallel_->setObjectName("dbcbParallel");
  source->addWidget(dbcbParallel_, 2, 1);
  dbgClass_ = classGrid(tsSource_, "dbgClass", odsClass_.get());
  source->addWidget(dbgClass_, 3, 0, 1, 2);
  source->setRowStretch(3, 1);

  // ---- the operation and its date ------------------------------------------------------------
  tsOperation_ = AddPage("tsOperation");
  auto* operation = new QVBoxLayout(tsOperation_);
  operation->addWidget(PageLabel("Оберіть операцію та її дату", tsOperation_, true));
  rgOperation_ = new QGroupBox("Операція", tsOperation_);
  rgOperation_->setObjectName("rgOperation");
  new QVBoxLayout(rgOperation_);
  operationButtons_ = new QButtonGroup(this);
  operation->addWidget(rgOperation_);
  operation->addWidget(new QLabel("Виберіть дату операції", tsOperation_));
  dtpDate_ = new QDateEdit(tsOperation_);
  dtpDate_->setObjectName("dtpDate");
  dtpDate_->setDisplayFormat("dd.MM.yyyy");
  dtpDate_->setCalendarPopup(true);
  operation->addWidget(dtpDate_);
  operation->addStretch(1);
  connect(operationButtons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) operationChosen();
  });

  // ---- the destination class -----------------------------------------------------------------
  tsDest_ = AddPage("tsDest");
  auto* dest = new QGridLayout(tsDest_);
  dest->addWidget(PageLabel("Оберіть клас, до якого потрібно перевести учнів", tsDest_, true), 0,
                  0, 1, 2);
  dest->addWidget(new QLabel("Рік, на який переводиться клас:", tsDest_), 1, 0);
  stNextYear_ = new QLabel(tsDest_);
  stNextYear_->setObjectName("stNextYear");
  dest->addWidget(stNextYear_, 1, 1);
  dest->addWidget(new QLabel("Паралель:", tsDest_), 2, 0);
  dbcbDestParallel_ = new QComboBox(tsDest_);
  dbcbDestParallel_->setObjectName("dbcbDestParallel");
  dest->addWidget(dbcbDestParallel_, 2, 1);
  dbgDestClass_ = classGrid(tsDest_, "dbgDestClass", odsDestClass_.get());
  dest->addWidget(dbgDestClass_, 3, 0, 1, 2);
  dest->setRowStretch(3, 1);

  // ---- the pupils ----------------------------------------------------------------------------
  tsPupils_ = AddPage("tsPupils");
  auto* pupilsPage = new QVBoxLayout(tsPupils_);
  lblPupils_ = PageLabel(QString(), tsPupils_, true);
  lblPupils_->setObjectName("lblPupils");
  pupilsPage->addWidget(lblPupils_);
  dbgPupil_ = new grids::TDBGridComboEh(tsPupils_);
  dbgPupil_->setObjectName("dbgPupil");
  dbgPupil_->SetDataSet(odsPupil_.get());
  dbgPupil_->SetColumns({grids::TColumn("IS_CHECKED").Title(" ").Width(24).CheckBox(),
                         grids::TColumn("FIO").Title("П. І. Б.").Width(185).ReadOnly(),
                         grids::TColumn("EXIT_PRIV").Title("Документ").Width(225).Hidden()});
  pupilsPage->addWidget(dbgPupil_, 1);
  chbAll_ = new QCheckBox("Усі", tsPupils_);
  chbAll_->setObjectName("chbAll");
  chbAll_->setChecked(true);
  pupilsPage->addWidget(chbAll_);
  chbSetVOU_ = new QCheckBox("Проставити оцінку \"ВОУ\"  в порожні дисципліни", tsPupils_);
  chbSetVOU_->setObjectName("chbSetVOU");
  pupilsPage->addWidget(chbSetVOU_);
  chbSetAbsent_ = new QCheckBox("Проставити оцінку \"Відсутня\"  в порожні дисципліни", tsPupils_);
  chbSetAbsent_->setObjectName("chbSetAbsent");
  pupilsPage->addWidget(chbSetAbsent_);
  connect(chbAll_, &QCheckBox::clicked, this, [this] {
    SetFlagForAllRecords(odsPupil_.get(), chbAll_->isChecked(), "IS_CHECKED");
  });
  // The two marks exclude each other.
  connect(chbSetVOU_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) chbSetAbsent_->setChecked(false);
  });
  connect(chbSetAbsent_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) chbSetVOU_->setChecked(false);
  });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true));
  memFinish_ = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish_, 1);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);

  connect(pcWizard(), &QStackedWidget::currentChanged, this, [this] {
    QWidget* page = ActivePage();
    if (page == tsOperation_) tsOperationShow();
    else if (page == tsDest_) tsDestShow();
    else if (page == tsPupils_) tsPupilsShow();
    else if (page == tsFinish()) tsFinishShow();
  });
  connect(dbcbStudyYear_, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });
  connect(dbcbParallel_, &QComboBox::currentIndexChanged, this, [this] { parallelChanged(); });
  connect(dbcbDestParallel_, &QComboBox::currentIndexChanged, this,
          [this] { destParallelChanged(); });
  // The source class chosen in the grid decides what the later pages load.
  connect(odsClass_.get(), &ora::TOracleDataSet::CurrentChanged, this,
          [this] { RefreshButtons(); });
  connect(odsDestClass_.get(), &ora::TOracleDataSet::CurrentChanged, this,
          [this] { RefreshButtons(); });
}

TfrmPupilTransferWizard::~TfrmPupilTransferWizard() {
  // The grids go before the datasets they show.
  delete dbgClass_;
  delete dbgDestClass_;
  delete dbgPupil_;
  dbgClass_ = dbgDestClass_ = dbgPupil_ = nullptr;
}

void TfrmPupilTransferWizard::FormCreate() {
  wizards::TfrmTemplateWizardLarge::FormCreate();
  SetUseResultPage(true);
  QVariant minYear;
  if (const prefs::TPreference* preference = GetPreference()) {
    const double filter = preference->GetFloatParamByName("STUDY_YEAR_FILTER");
    if (filter > 0) minYear = int(filter);
    existsGraduate12_ = preference->GetFloatParamByName("EXISTS_GRADUATE_12") == 1;
  }
  ora::TOracleQuery years(odsClass_->Session);
  years.SQL = QStringList{kStudyYearSQL};
  years.DeclareVariable("min_study_year", ora::VarType::Integer);
  years.SetVariable("min_study_year", minYear);
  {
    const QSignalBlocker quiet(dbcbStudyYear_);
    controls::FillComboFromQuery(dbcbStudyYear_, years);
    dbcbStudyYear_->setCurrentIndex(-1);
  }
  today_ = GetServerDate(odsClass_->Session);
  datePreset_ = false;
}

// ---- what is chosen ----------------------------------------------------------------------------

int TfrmPupilTransferWizard::sourceYear() const {
  return dbcbStudyYear_->currentIndex() < 0 ? -1 : dbcbStudyYear_->currentData().toInt();
}

int TfrmPupilTransferWizard::sourceParallel() const {
  return dbcbParallel_->currentIndex() < 0 ? -1 : dbcbParallel_->currentData().toInt();
}

QString TfrmPupilTransferWizard::currentText(ora::TOracleDataSet* dataSet,
                                             const char* field) const {
  if (!dataSet->Active() || dataSet->IsEmpty()) return {};
  return dataSet->FieldByName(QString::fromLatin1(field))->AsString();
}

QString TfrmPupilTransferWizard::sourceDepartmentId() const {
  return currentText(odsClass_.get(), "DEPARTMENT_ID");
}

QRadioButton* TfrmPupilTransferWizard::OperationButton(const QString& text) const {
  for (QAbstractButton* button : operationButtons_->buttons())
    if (button->text() == text) return qobject_cast<QRadioButton*>(button);
  return nullptr;
}

int TfrmPupilTransferWizard::chosenOperation() const {
  QAbstractButton* chosen = operationButtons_->checkedButton();
  return chosen ? operationButtons_->id(chosen) : -1;
}

int TfrmPupilTransferWizard::GetTransferOptionType() const {
  QAbstractButton* chosen = operationButtons_->checkedButton();
  const int position = chosen ? OperationTexts().indexOf(chosen->text()) : -1;
  if (position < 0)
    throw std::runtime_error(
        "Невизначене значення опцій майстра в GetTransferOptionType\r\n модуля "
        "fPupilTransferWizard");
  return position;
}

// ---- the source page ---------------------------------------------------------------------------

void TfrmPupilTransferWizard::PresetDepartment(const QString& departmentId) {
  ora::TOracleQuery preset(odsClass_->Session);
  preset.SQL = QStringList{kPresetSQL};
  preset.DeclareVariable("department_id", ora::VarType::String);
  preset.SetVariable("department_id", departmentId);
  preset.Execute();
  if (!preset.Eof()) {
    const int year = preset.Field(0).toInt();
    const int parallel = preset.Field(1).toInt();
    dbcbStudyYear_->setCurrentIndex(dbcbStudyYear_->findData(year));
    const int index = dbcbParallel_->findData(parallel);
    if (index >= 0 && index != dbcbParallel_->currentIndex())
      dbcbParallel_->setCurrentIndex(index);
    if (!odsClass_->Active()) loadClasses();
    odsClass_->Locate("DEPARTMENT_ID", {departmentId});
  }
  preset.Close();
  RefreshButtons();
}

void TfrmPupilTransferWizard::yearChanged() {
  const int year = sourceYear();
  if (year == loadedYear_) return;
  loadedYear_ = year;
  {
    const QSignalBlocker quiet(dbcbParallel_);
    dbcbParallel_->clear();
    if (year >= 0) {
      ora::TOracleQuery parallels(odsClass_->Session);
      parallels.SQL = QStringList{kParallelSQL};
      parallels.DeclareVariable("year", ora::VarType::Integer);
      parallels.SetVariable("year", year);
      controls::FillComboFromQuery(dbcbParallel_, parallels);
    }
    dbcbParallel_->setCurrentIndex(dbcbParallel_->count() > 0 ? 0 : -1);
  }
  parallelChanged();
}

void TfrmPupilTransferWizard::parallelChanged() {
  rebuildOperations();
  loadClasses();
  RefreshButtons();
}

void TfrmPupilTransferWizard::rebuildOperations() {
  const QSignalBlocker quiet(operationButtons_);
  for (QAbstractButton* button : operationButtons_->buttons()) {
    operationButtons_->removeButton(button);
    delete button;
  }
  const QList<int> offered = offeredOperations(sourceParallel(), existsGraduate12_);
  for (int position : offered) {
    auto* button = new QRadioButton(OperationTexts().at(position), rgOperation_);
    button->setObjectName(QString("rbOperation%1").arg(position));
    rgOperation_->layout()->addWidget(button);
    operationButtons_->addButton(button, position);
  }
  if (!offered.isEmpty()) {
    operationButtons_->button(offered.first())->setChecked(true);
    operationChosen();
  }
}

void TfrmPupilTransferWizard::loadClasses() {
  odsClass_->Close();
  if (sourceYear() < 0 || sourceParallel() < 0) return;
  odsClass_->SetVariable("parallel", sourceParallel());
  odsClass_->SetVariable("year", sourceYear());
  odsClass_->Open();
}

// ---- the operation and the destination -------------------------------------------------------

void TfrmPupilTransferWizard::operationChosen() {
  if (isVisible()) fillDestParallels();
}

void TfrmPupilTransferWizard::fillDestParallels() {
  const int parallel = sourceParallel();
  int lower = parallel;
  int upper = parallel;
  if (chosenOperation() == opTransfer || chosenOperation() == opGraduateTransfer) {
    lower = parallel + 1;
    upper = parallel + 2;
  }
  {
    const QSignalBlocker quiet(dbcbDestParallel_);
    dbcbDestParallel_->clear();
    if (parallel >= 0 && sourceYear() >= 0) {
      ora::TOracleQuery parallels(odsClass_->Session);
      parallels.SQL = QStringList{kDestParallelSQL};
      parallels.DeclareVariable("year", ora::VarType::Integer);
      parallels.DeclareVariable("lower_parallel", ora::VarType::Integer);
      parallels.DeclareVariable("upper_parallel", ora::VarType::Integer);
      parallels.SetVariable("year", sourceYear() + 1);
      parallels.SetVariable("lower_parallel", lower);
      parallels.SetVariable("upper_parallel", upper);
      controls::FillComboFromQuery(dbcbDestParallel_, parallels);
    }
    dbcbDestParallel_->setCurrentIndex(dbcbDestParallel_->count() > 0 ? 0 : -1);
  }
  destParallelChanged();
}

void TfrmPupilTransferWizard::destParallelChanged() {
  const bool graduate = chosenOperation() == opGraduate;
  const int parallel =
      dbcbDestParallel_->currentIndex() < 0 ? -1 : dbcbDestParallel_->currentData().toInt();
  const int year = graduate || sourceYear() < 0 ? -1 : sourceYear() + 1;
  if (parallel != loadedDestParallel_ || year != loadedDestYear_ || parallel == -1) {
    loadedDestParallel_ = parallel;
    loadedDestYear_ = year;
    odsDestClass_->Close();
    odsDestClass_->SetVariable("parallel", parallel);
    odsDestClass_->SetVariable("year", year);
    odsDestClass_->Open();
  }
  locateDestByAlpha();
  RefreshButtons();
}

void TfrmPupilTransferWizard::locateDestByAlpha() {
  const QString alpha = currentText(odsClass_.get(), "ALPHA");
  if (odsDestClass_->Active() && !alpha.isEmpty()) odsDestClass_->Locate("ALPHA", {alpha});
}

void TfrmPupilTransferWizard::tsOperationShow() {
  operationChosen();
  if (datePreset_) return;
  QString text;
  if (const prefs::TPreference* preference = GetPreference()) {
    try {
      text = preference->GetStrParamByName("YEAR_ENDING");
    } catch (const std::exception&) {
      text.clear();
    }
  }
  const auto ending = util::TryStrToDateTime(text);
  if (!ending || !ending->date().isValid()) {
    klarn::MessageDlg("Параметр завершення року некоректний або невизначений!\r\nЗмініть його "
                      "значення в настройках програми.",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  dtpDate_->setDate(ending->date());
  datePreset_ = true;
}

void TfrmPupilTransferWizard::tsDestShow() {
  fillDestParallels();
  if (sourceDepartmentId() != pupilsLoadedFor_) loadPupils();
  // The year the pupils go to, from the dictionary: the year list holds only the years that
  // have pupils to move, which next year seldom has yet.
  QString nextYear;
  if (sourceYear() >= 0) {
    ora::TOracleQuery year(odsClass_->Session);
    year.SQL = QStringList{kYearNameSQL};
    year.DeclareVariable("year", ora::VarType::Integer);
    year.SetVariable("year", sourceYear() + 1);
    year.Execute();
    if (!year.Eof()) nextYear = year.Field(0).toString();
    year.Close();
  }
  stNextYear_->setText(nextYear);
}

// ---- the pupils ------------------------------------------------------------------------------

void TfrmPupilTransferWizard::loadPupils() {
  const int parallel = sourceParallel();
  odsExitPrivelege_->Close();
  odsExitPrivelege_->SetVariable("par", parallel);
  odsExitPrivelege_->Open();
  documentKeys_.clear();
  documentNames_.clear();
  for (odsExitPrivelege_->First(); !odsExitPrivelege_->Eof(); odsExitPrivelege_->Next()) {
    documentKeys_ << odsExitPrivelege_->FieldByName("PUP_PRIVILEGE_ID")->AsString();
    documentNames_ << odsExitPrivelege_->FieldByName("PUP_PRIVILEGE_NAME")->AsString();
  }
  odsExitPrivelege_->Close();
  // A graduate gets the first document of his class's group unless the user picks another.
  const QString defaultDocument = documentKeys_.isEmpty() ? QString("-1") : documentKeys_.first();
  pupilsLoadedFor_ = sourceDepartmentId();
  odsPupil_->Close();
  odsPupil_->SetVariable("department", pupilsLoadedFor_);
  odsPupil_->SetVariable("exit_priv", defaultDocument);
  odsPupil_->Open();
  showDocumentColumn();
  locateDestByAlpha();
  SetFlagForAllRecords(odsPupil_.get(), chbAll_->isChecked(), "IS_CHECKED");
}

void TfrmPupilTransferWizard::showDocumentColumn() {
  const int operation = chosenOperation();
  const int column = dbgPupil_->FindColumn("EXIT_PRIV");
  ora::GridColumn& documents = dbgPupil_->Column(column);
  documents.keyList = documentKeys_;
  documents.pickList = documentNames_;
  documents.visible = (operation == opGraduateTransfer || operation == opGraduate) &&
                      !documentKeys_.isEmpty();
  dbgPupil_->ColumnsChanged();
}

void TfrmPupilTransferWizard::tsPupilsShow() {
  // "Випуск" skips the destination page, where the pupils are loaded otherwise.
  if (sourceDepartmentId() != pupilsLoadedFor_) loadPupils();
  showDocumentColumn();
  lblPupils_->setText(QString("Оберіть учнів з %1 класу (%2):")
                          .arg(currentText(odsClass_.get(), "DEPARTMENT_NAME"),
                               dbcbStudyYear_->currentText()));
  const int operation = chosenOperation();
  const int parallel = sourceParallel();
  chbSetVOU_->setVisible((operation == opTransfer || operation == opSecondYear) &&
                         (parallel == 1 || parallel == 2));
  if (chbSetVOU_->isHidden()) chbSetVOU_->setChecked(false);
}

bool TfrmPupilTransferWizard::acceptPupils() {
  const int operation = GetTransferOptionType();
  const bool documents = operation == opGraduateTransfer || operation == opGraduate;
  pupilIds_.clear();
  pupilVersions_.clear();
  documentIds_.clear();
  chosenNames_.clear();
  ora::TOracleDataSet* pupils = odsPupil_.get();
  if (pupils->Active()) {
    if (pupils->state() != ora::TOracleDataSet::dsBrowse) pupils->Post();
    const int current = pupils->CurrentIndex();
    pupils->DisableControls();
    for (pupils->First(); !pupils->Eof(); pupils->Next()) {
      if (pupils->FieldByName("IS_CHECKED")->AsString() != "1") continue;
      pupilIds_ << pupils->FieldByName("PUPIL_ID")->AsString();
      pupilVersions_ << pupils->FieldByName("PUPIL_VERSION")->AsString();
      const QString document = pupils->FieldByName("EXIT_PRIV")->AsString();
      documentIds_ << (documents && !document.isEmpty() ? document : QString("-1"));
      chosenNames_ << "  " + pupils->FieldByName("FIO")->AsString();
    }
    pupils->SetCurrentIndex(current);
    pupils->EnableControls();
  }
  if (pupilIds_.isEmpty()) {
    klarn::MessageDlg("Виберіть хоча б одного учня!", klarn::mtError, {klarn::mbOK});
    return false;
  }
  return true;
}

// ---- the checks of "Далі >" ------------------------------------------------------------------

bool TfrmPupilTransferWizard::acceptOperation() {
  const int operation = GetTransferOptionType();
  const int parallel = sourceParallel();
  if (dbcbDestParallel_->count() == 0 && operation != opGraduate) {
    QString message;
    if (operation != opSecondYear && parallel == 12)
      message = "Не можна переводити учнів 12-го класу, оскільки випускний клас - 11-й\r\n"
                "Виправити клас учню 12-го класу можна лише через історію анкети";
    else
      message = QString("На наступний рік не існує жодного навчального класу в паралелі %1 -х "
                        "класів.\r\nСтворіть класи на наступний навчальний рік та повторіть "
                        "операцію.")
                    .arg(operation == opSecondYear ? parallel
                         : parallel == 13          ? 1
                                                   : parallel + 1);
    klarn::MessageDlg(message, klarn::mtError, {klarn::mbOK});
    return false;
  }
  const QDate date = dtpDate_->date();
  const QDate yearAgo = today_.addYears(-1);
  const bool fits = operation == opGraduateTransfer
                        ? date < today_.addDays(-2) && date > yearAgo
                        : date <= today_ && date > yearAgo;
  if (!fits) {
    klarn::MessageDlg("Дата не може бути більше за сьогоднішню або раніше ніж рік назад\r\nЯкщо "
                      "вибрано \"випустити та перевести\", \r\n тоді дата повинна бути меншою за "
                      "сьогоднішню хоча б на три дні",
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  return true;
}

int TfrmPupilTransferWizard::GetNextPage(int index) {
  QWidget* page = ActivePage();
  if (page == tsOperation_ && !acceptOperation()) return index;
  if (page == tsPupils_ && !acceptPupils()) return index;
  int next = wizards::TfrmTemplateWizardLarge::GetNextPage(index);
  if (pcWizard()->widget(next) == tsDest_ && GetTransferOptionType() == opGraduate)
    next = wizards::TfrmTemplateWizardLarge::GetNextPage(next);
  return next;
}

int TfrmPupilTransferWizard::GetPreviousPage(int index) {
  int previous = wizards::TfrmTemplateWizardLarge::GetPreviousPage(index);
  if (pcWizard()->widget(previous) == tsDest_ && chosenOperation() == opGraduate)
    previous = wizards::TfrmTemplateWizardLarge::GetPreviousPage(previous);
  return previous;
}

void TfrmPupilTransferWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardLarge::RefreshButtons();
  QWidget* page = ActivePage();
  if (page == tsResult()) return;
  bool enabled = true;
  if (page == tsSource_) {
    enabled = odsClass_->Active() && !odsClass_->IsEmpty() && operationButtons_->checkedButton();
  } else if (page == tsDest_) {
    enabled = odsDestClass_->Active() && !odsDestClass_->IsEmpty() && chosenOperation() >= 0 &&
              chosenOperation() != opGraduate;
  }
  btnNext()->setEnabled(enabled);
}

// ---- the finish --------------------------------------------------------------------------------

void TfrmPupilTransferWizard::tsFinishShow() {
  const int operation = GetTransferOptionType();
  QStringList lines;
  lines << QString::fromUtf8(kOperations[operation].question) << QString() << chosenNames_
        << QString();
  if (operation == opGraduate)
    lines << "?";
  else
    lines << QString("з %1 у %2?").arg(currentText(odsClass_.get(), "DEPARTMENT_NAME"),
                                       currentText(odsDestClass_.get(), "DEPARTMENT_NAME"));
  memFinish_->setPlainText(lines.join('\n'));
  memFinish_->setVerticalScrollBarPolicy(chosenNames_.size() >= 21 ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
}

void TfrmPupilTransferWizard::FinishWizard() {
  IsFinished = false;
  const int operation = GetTransferOptionType();
  ora::TOracleSession* session = odsClass_->Session;
  memResult_->clear();
  const QString pupilList = KeyArray(pupilIds_);
  QString errorList;
  try {
    forms::TWaitFormScope wait;
    auto call = [&](const char* sql) {
      ora::TOracleQuery query(session);
      query.SQL = QStringList{QString::fromUtf8(sql)};
      query.DeclareVariable("pupil_list", ora::VarType::String);
      query.SetVariable("pupil_list", pupilList);
      query.Execute();
    };
    if (!chbSetVOU_->isHidden() && chbSetVOU_->isChecked()) call(kSetNotAttestationRateSQL);
    if (chbSetAbsent_->isChecked()) call(kSetNoRateSQL);
    ora::TOracleQuery transfer(session);
    transfer.SQL = QStringList{kTransferSQL};
    for (const char* name : {"pupil_list", "department_id", "error_list", "pupil_priv_list",
                             "source_department_id", "row_versions"})
      transfer.DeclareVariable(QString::fromLatin1(name), ora::VarType::String);
    transfer.DeclareVariable("transfer_type", ora::VarType::Integer);
    transfer.DeclareVariable("transfer_date", ora::VarType::Date);
    transfer.SetVariable("pupil_list", pupilList);
    transfer.SetVariable("pupil_priv_list", KeyArray(documentIds_));
    // Each pupil as the list read him: one changed since is refused.
    transfer.SetVariable("row_versions", KeyArray(pupilVersions_));
    transfer.SetVariable("department_id",
                         operation == opGraduate ? QVariant()
                                                 : QVariant(currentText(odsDestClass_.get(),
                                                                        "DEPARTMENT_ID")));
    transfer.SetVariable("source_department_id", pupilsLoadedFor_);
    transfer.SetVariable("transfer_type", operation + 1);
    transfer.SetVariable("transfer_date", dtpDate_->date());
    transfer.Execute();
    errorList = transfer.GetVariable("error_list").toString();
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    QString known;
    if (!GetSuspectedErrorMessage(e, {"cnstErrorStateMoveNumber", "cnstErrorWrongExitDateNumber",
                                      "cnstErrPupilDepChangedNumber", "cnstErrPupilNoEditRight",
                                      "cnstErrRecordChanged"},
                                  known))
      throw;
    klarn::MessageDlg("Під час виконання виникла помилка. Операцію не виконано, спробуйте змінити "
                      "параметри.",
                      klarn::mtError, {klarn::mbOK});
    memResult_->setPlainText(known);
    return;
  }
  if (!errorList.isEmpty()) {
    session->Rollback();
    klarn::MessageDlg("Під час виконання виникла помилка. Операцію не виконано, спробуйте змінити "
                      "параметри.",
                      klarn::mtError, {klarn::mbOK});
    memResult_->setPlainText(errorList);
    return;
  }
  session->Commit();
  // Completed only once the commit went through.
  IsFinished = true;
  memResult_->setPlainText(QString::fromUtf8(kOperations[operation].success));
}

void PupilTransferWizardExecute(QAction* item, const QString& departmentId) {
  if (departmentId.isEmpty() || departmentId == "-1") {
    klarn::MessageDlg("Не можна переводити учня,\r\nу якого не вказано клас", klarn::mtWarning,
                      {klarn::mbOK});
    return;
  }
  if (!CheckPupilEditRight()) return;
  std::unique_ptr<TfrmPupilTransferWizard> wizard(forms::CreateForm<TfrmPupilTransferWizard>());
  wizard->PresetDepartment(departmentId);
  if (item) forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

} // namespace pupils
