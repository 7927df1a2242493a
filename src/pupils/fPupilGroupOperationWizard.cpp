#include "fPupilGroupOperationWizard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cPictures.h"
#include "cPreference.h"
#include "dmMain.h"
#include "uForms.h"
#include "uKeyArray.h"
#include "uOracleDOA.h"
#include "uPupilReadRefusal.h"
#include "uToolbar.h"

namespace pupils {

namespace {

// Studying in a class: the latest state, whatever its date (pck_pupil_utils.foreign_studies).
const char kStudyYearSQL[] =
    "select dsy.study_year_id, dsy.study_year_name from dict_study_year dsy "
    "where dsy.is_used = 1 and dsy.study_year_id >= coalesce(:min_study_year, 0) "
    "and exists (select 1 from dict_parallel dp join department d on d.parallel_id = "
    "dp.parallel_id where dp.is_used = 1 and dp.parallel_id <> 0 "
    "and d.study_year_id = dsy.study_year_id and exists (select 1 from pupil p "
    "where p.department_id = d.department_id and pck_pupil_utils.foreign_studies(p.pupil_id))) "
    "order by dsy.study_year_name";

// The zero class (parallel 13) before the first.
const char kClassSQL[] =
    "select d.department_name, d.department_id, 0 is_checked, d.rowid from department d "
    "where d.study_year_id = :year and exists (select 1 from pupil p "
    "where p.department_id = d.department_id and pck_pupil_utils.foreign_studies(p.pupil_id)) "
    "order by case when d.parallel_id = 13 then 0.5 else d.parallel_id end, d.department_name";

const char kForeignNumSQL[] =
    "select discipline_id, discipline_name from dict_discipline "
    "where discipline_id in (66, 67, 68) order by discipline_id";

const char kForeignSQL[] =
    "select dd.discipline_id, dd.discipline_name from dict_discipline dd where dd.is_used = 1 "
    "and exists (select 1 from dict_discipline_link ddl where ddl.sub_discipline_id = "
    "dd.discipline_id and ddl.over_discipline_id in (66, 67, 68)) order by dd.discipline_name";

const char kLinkSQL[] =
    "select count(*) as RES from dict_discipline_link where over_discipline_id = :over "
    "and sub_discipline_id = :sub";

const char kClassYearSQL[] =
    "select d.study_year_id as RES from department d where d.department_id = :department_id";

// The studying pupils of the classes whom the change passes by, with the rules they break.
const char kDamagedSQL[] =
    "select p.pupil_id, concat(d.department_name, ': ', concat_ws(' ', p.last_name, "
    "p.first_name, p.middle_name), ': ', pck_pupil_utils.foreign_rule_text(p.pupil_id, :over, "
    ":sub, :only_delete)) as pib from pupil p join department d on d.department_id = "
    "p.department_id where p.department_id = any (cast(:departments as varchar[])) "
    "and pck_pupil_utils.foreign_studies(p.pupil_id) "
    "and pck_pupil_utils.foreign_left_out(p.pupil_id, :over, :sub, :only_delete) order by pib";

// The studying pupils of the classes the change is for, each with his version as read.
const char kPupilSQL[] =
    "select p.pupil_id, concat(d.department_name, ': ', concat_ws(' ', p.last_name, "
    "p.first_name, p.middle_name)) as pib, p.xmin::text as row_version "
    "from pupil p join department d on d.department_id = "
    "p.department_id where p.department_id = any (cast(:departments as varchar[])) "
    "and pck_pupil_utils.foreign_studies(p.pupil_id) "
    "and p.pupil_id <> all (cast(:damaged as varchar[])) order by pib";

const char kExecuteSQL[] =
    "begin pck_pupil_utils.set_foreign(i_pupil_list => :pupil_list, i_over_discipline_id => "
    ":over_discipline_id, i_sub_discipline_id => :sub_discipline_id, i_only_delete => "
    ":only_delete, o_changed_list => :changed_list, i_row_versions => :row_versions); end;";

const char kRulesText[] =
    "Правило 1\n"
    "    Майстер призначає (видаляє) іноземну мову усім учням, \n"
    "    які навчаються у вибраних класах станом на сьогодні\n"
    "Правило 2\n"
    "    Якщо під вказаним № у певного учня вже стояла інша мова - \n"
    "    то майстер замінить її на вказану\n"
    "Правило 3\n"
    "    Якщо певному учню вказану мову вже було призначено раніше - \n"
    "    то майстер не діє на цього учня\n"
    "Правило 4\n"
    "    Якщо за рахунок призначення мови у певного учня з'являються \"дірки\" \n"
    "    в порядку мов - то майстер не діє на цього учня\n"
    "Правило 5\n"
    "    Якщо за рахунок видалення мови у певного учня з'являються \"дірки\" -\n"
    "    то майстер не діє на цього учня\n"
    "Правило 6\n"
    "    Якщо є учні, на яких майстер не діє через порушення правила 3 або 4, їх список \n"
    "    відобразиться на передостанній сторінці, тобто ще до натискання кнопки \"Виконати\"";

// The pupils' ids and lines the statement reads (ids first, lines second, and the versions
// third where asked).
void readPupils(ora::TOracleQuery& query, QStringList& ids, QStringList& lines,
                QStringList* versions = nullptr) {
  ids.clear();
  lines.clear();
  if (versions) versions->clear();
  query.Execute();
  for (; !query.Eof(); query.Next()) {
    ids << query.Field(0).toString();
    lines << query.Field(1).toString();
    if (versions) *versions << query.Field(2).toString();
  }
  query.Close();
}

} // namespace

TfrmPupilGroupOperationWizard::TfrmPupilGroupOperationWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardLarge(parent) {
  setObjectName("frmPupilGroupOperationWizard");
  setWindowTitle("Майстер призначення іноземної мови учням");
  SetWizardSize(670, 560, 190, 380, {384, 479, 573, 90, 90, 90}, "WIZ_L6");

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(
      PageLabel("Майстер допоможе призначити іноземну мову учням вибраних класів", tsStart(),
                true));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\n   - навчальні "
                             "класи;\n   - номер іноземної мови;\n   - призначення чи "
                             "видалення мови;\n   - іноземна мова.",
                             tsStart()));
  start->addWidget(PageLabel("Алгоритм роботи майстра", tsStart(), true));
  QLabel* rules = PageLabel(QString::fromUtf8(kRulesText), tsStart());
  rules->setObjectName("lblRules");
  rules->setTextFormat(Qt::PlainText);
  start->addWidget(rules);
  start->addWidget(PageLabel("Після роботи майстра можна коригувати мови індивідуально в "
                             "анкетах учнів",
                             tsStart()));
  start->addStretch(1);

  tsClass_ = AddPage("tsClass");
  auto* classes = new QVBoxLayout(tsClass_);
  classes->addWidget(PageLabel("Вибір навчальних класів", tsClass_, true));
  classes->addWidget(PageLabel("Навчальний рік:", tsClass_));
  cbStudyYear_ = new QComboBox(tsClass_);
  cbStudyYear_->setObjectName("cbStudyYear");
  classes->addWidget(cbStudyYear_);
  odsClass_ = std::make_unique<ora::TOracleDataSet>();
  odsClass_->setObjectName("odsClass");
  odsClass_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsClass_->SQL = QStringList{kClassSQL};
  odsClass_->DeclareVariable("year", ora::VarType::Integer);
  // The ticks are the wizard's own: nothing of them is ever written back.
  odsClass_->CachedUpdates = true;
  dbgClass_ = new grids::TDBGridComboEh(tsClass_);
  dbgClass_->setObjectName("dbgClass");
  dbgClass_->SetDataSet(odsClass_.get());
  dbgClass_->SetEditing(true);
  dbgClass_->AllowInsert = false;
  dbgClass_->AllowAppend = false;
  dbgClass_->SetColumns(
      {grids::TColumn("IS_CHECKED").Title(" ").Width(24).CheckBox("1", "0"),
       grids::TColumn("DEPARTMENT_NAME").Title("Назва класу").Width(250).ReadOnly()});
  classes->addWidget(dbgClass_, 1);
  chbAll_ = new QCheckBox("Усі", tsClass_);
  chbAll_->setObjectName("chbAll");
  classes->addWidget(chbAll_);
  connect(chbAll_, &QCheckBox::clicked, this,
          [this] { SetFlagForAllRecords(odsClass_.get(), chbAll_->isChecked(), "IS_CHECKED"); });

  tsForeign_ = AddPage("tsForeign");
  auto* foreign = new QVBoxLayout(tsForeign_);
  foreign->addWidget(PageLabel("Вибір іноземної мови", tsForeign_, true));
  foreign->addWidget(PageLabel("Номер іноземної мови:", tsForeign_));
  cbForeignNum_ = new QComboBox(tsForeign_);
  cbForeignNum_->setObjectName("cbForeignNum");
  foreign->addWidget(cbForeignNum_);
  auto* operation = new QGroupBox("Операція", tsForeign_);
  operation->setObjectName("rgOperation");
  auto* operationLayout = new QVBoxLayout(operation);
  rbDelete_ = new QRadioButton("Видалення іноземної мови в учня", operation);
  rbDelete_->setObjectName("rbDelete");
  rbAssign_ = new QRadioButton("Призначення іноземної мови учню", operation);
  rbAssign_->setObjectName("rbAssign");
  rbAssign_->setChecked(true);
  operationLayout->addWidget(rbDelete_);
  operationLayout->addWidget(rbAssign_);
  foreign->addWidget(operation);
  foreign->addWidget(PageLabel("Іноземна мова:", tsForeign_));
  cbForeign_ = new QComboBox(tsForeign_);
  cbForeign_->setObjectName("cbForeign");
  foreign->addWidget(cbForeign_);
  foreign->addStretch(1);
  connect(rbAssign_, &QRadioButton::toggled, this, [this] { operationChanged(); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true));
  finish->addWidget(PageLabel("Майстер подіє на всіх учнів вибраних класів, крім учнів, у яких "
                              "не виконується Правило 3 або Правило 4 або Правило 5 (див. першу "
                              "сторінку майстра). ",
                              tsFinish()));
  finish->addWidget(PageLabel("1.Перелік учнів, на яких майстер не діятиме:", tsFinish()));
  memDamaged_ = PageMemo("memDamaged", tsFinish());
  finish->addWidget(memDamaged_, 1);
  finish->addWidget(PageLabel("2.Перелік учнів, на яких майстер діятиме:", tsFinish()));
  memPupil_ = PageMemo("memPupil", tsFinish());
  finish->addWidget(memPupil_, 1);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);

  connect(pcWizard(), &QStackedWidget::currentChanged, this, [this] {
    if (ActivePage() == tsFinish()) finishPageShow();
  });
}

TfrmPupilGroupOperationWizard::~TfrmPupilGroupOperationWizard() {
  // The grid goes before the dataset it shows.
  delete dbgClass_;
  dbgClass_ = nullptr;
}

void TfrmPupilGroupOperationWizard::FormCreate() {
  wizards::TfrmTemplateWizardLarge::FormCreate();
  QVariant minYear;
  QString currentYear;
  if (const prefs::TPreference* preference = GetPreference()) {
    const double filter = preference->GetFloatParamByName("STUDY_YEAR_FILTER");
    if (filter > 0) minYear = int(filter);
    currentYear = preference->GetStrParamByName("STUDY_YEAR");
  }
  ora::TOracleSession* session = odsClass_->Session;
  {
    const QSignalBlocker quiet(cbStudyYear_);
    ora::TOracleQuery years(session);
    years.SQL = QStringList{kStudyYearSQL};
    years.DeclareVariable("min_study_year", ora::VarType::Integer);
    years.SetVariable("min_study_year", minYear);
    controls::FillComboFromQuery(cbStudyYear_, years);
    ora::TOracleQuery numbers(session);
    numbers.SQL = QStringList{kForeignNumSQL};
    controls::FillComboFromQuery(cbForeignNum_, numbers);
    ora::TOracleQuery languages(session);
    languages.SQL = QStringList{kForeignSQL};
    controls::FillComboFromQuery(cbForeign_, languages);
  }
  selectYear(currentYear.toInt());
  connect(cbStudyYear_, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });
  connect(cbForeignNum_, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });
  connect(cbForeign_, &QComboBox::currentIndexChanged, this, [this] { yearChanged(); });
  operationChanged();
  SetUseResultPage(true);
}

void TfrmPupilGroupOperationWizard::selectYear(const QVariant& yearId) {
  const int index = cbStudyYear_->findData(yearId.toInt());
  {
    const QSignalBlocker quiet(cbStudyYear_);
    cbStudyYear_->setCurrentIndex(index >= 0 ? index : (cbStudyYear_->count() > 0 ? 0 : -1));
  }
  yearChanged();
}

void TfrmPupilGroupOperationWizard::yearChanged() {
  const QVariant year = cbStudyYear_->currentData();
  if (year != yearId_ || !odsClass_->Active()) {
    yearId_ = year;
    odsClass_->Close();
    odsClass_->SetVariable("year", year.isValid() ? year : QVariant(-1));
    odsClass_->Open();
    chbAll_->setChecked(false);
  }
  RefreshButtons();
}

void TfrmPupilGroupOperationWizard::operationChanged() {
  cbForeign_->setEnabled(rbAssign_->isChecked());
}

int TfrmPupilGroupOperationWizard::OnlyDelete() const { return rbDelete_->isChecked() ? 1 : 0; }

void TfrmPupilGroupOperationWizard::PresetClass(const QString& classId) {
  if (classId.isEmpty() || classId == "-1") {
    if (const prefs::TPreference* preference = GetPreference())
      selectYear(int(preference->GetFloatParamByName("STUDY_YEAR_FILTER")));
    return;
  }
  const QVariant year = OraQueryGetValue(kClassYearSQL, {"RES"}, odsClass_->Session, {classId},
                                         {"department_id"});
  if (year.isNull()) return;
  selectYear(year);
  if (odsClass_->Locate("DEPARTMENT_ID", {classId})) {
    odsClass_->Edit();
    odsClass_->FieldByName("IS_CHECKED")->SetValue(1);
    odsClass_->Post();
  }
}

bool TfrmPupilGroupOperationWizard::acceptClasses() {
  dbgClass_->CommitEditor();
  QStringList names;
  CheckedRecords(odsClass_.get(), "IS_CHECKED", "DEPARTMENT_ID", "DEPARTMENT_NAME", classIds_,
                 names);
  if (classIds_.isEmpty()) {
    klarn::MessageDlg("Виберіть хоча б один клас", klarn::mtError, {klarn::mbOK});
    return false;
  }
  return true;
}

// A language is given only under a number the dictionary links it to; the server would refuse
// the whole list at the end.
bool TfrmPupilGroupOperationWizard::acceptLanguage() {
  if (OnlyDelete() == 1) return true;
  if (cbForeign_->currentIndex() < 0 || cbForeignNum_->currentIndex() < 0) {
    klarn::MessageDlg("Виберіть номер і іноземну мову", klarn::mtError, {klarn::mbOK});
    return false;
  }
  const QVariant linked =
      OraQueryGetValue(kLinkSQL, {"RES"}, odsClass_->Session,
                       {cbForeignNum_->currentData(), cbForeign_->currentData()}, {"over", "sub"});
  if (linked.toInt() > 0) return true;
  klarn::MessageDlg(QString("Мову \"%1\" не можна призначити як \"%2\": такої мови для цього "
                            "номера немає в довіднику.")
                        .arg(cbForeign_->currentText(), cbForeignNum_->currentText()),
                    klarn::mtError, {klarn::mbOK});
  return false;
}

int TfrmPupilGroupOperationWizard::GetNextPage(int index) {
  if (ActivePage() == tsClass_ && !acceptClasses()) return index;
  if (ActivePage() == tsForeign_ && !acceptLanguage()) return index;
  return wizards::TfrmTemplateWizardLarge::GetNextPage(index);
}

void TfrmPupilGroupOperationWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardLarge::RefreshButtons();
  // Nothing to run when every pupil of the classes is passed by.
  if (IsFinishPage()) btnNext()->setEnabled(!pupilIds_.isEmpty());
}

void TfrmPupilGroupOperationWizard::finishPageShow() {
  pupilIds_.clear();
  pupilNames_.clear();
  pupilVersions_.clear();
  damagedIds_.clear();
  memDamaged_->clear();
  memPupil_->clear();
  ora::TOracleSession* session = odsClass_->Session;
  const QVariant over = cbForeignNum_->currentData();
  const QVariant sub = OnlyDelete() == 1 ? QVariant() : cbForeign_->currentData();

  ora::TOracleQuery damaged(session);
  damaged.SQL = QStringList{kDamagedSQL};
  damaged.DeclareVariable("departments", ora::VarType::String);
  damaged.DeclareVariable("over", ora::VarType::Integer);
  damaged.DeclareVariable("sub", ora::VarType::Integer);
  damaged.DeclareVariable("only_delete", ora::VarType::Integer);
  damaged.SetVariable("departments", KeyArray(classIds_));
  damaged.SetVariable("over", over);
  damaged.SetVariable("sub", sub);
  damaged.SetVariable("only_delete", OnlyDelete());
  QStringList lines;
  readPupils(damaged, damagedIds_, lines);
  memDamaged_->setPlainText(lines.isEmpty() ? "(У жодного учня правила не порушуються)"
                                            : lines.join('\n'));

  ora::TOracleQuery pupils(session);
  pupils.SQL = QStringList{kPupilSQL};
  pupils.DeclareVariable("departments", ora::VarType::String);
  pupils.DeclareVariable("damaged", ora::VarType::String);
  pupils.SetVariable("departments", KeyArray(classIds_));
  pupils.SetVariable("damaged", KeyArray(damagedIds_));
  readPupils(pupils, pupilIds_, pupilNames_, &pupilVersions_);
  memPupil_->setPlainText(pupilNames_.isEmpty()
                              ? "(Нема жодного учня, в якого б виконувалися усі необхідні правила)"
                              : pupilNames_.join('\n'));
  // The lists only read: no transaction waits behind the page.
  if (session->InTransaction()) session->Rollback();
}

void TfrmPupilGroupOperationWizard::FinishWizard() {
  IsFinished = false;
  memResult_->clear();
  ora::TOracleSession* session = odsClass_->Session;
  QStringList changed;
  try {
    ora::TOracleQuery execute(session);
    execute.SQL = QStringList{kExecuteSQL};
    execute.DeclareVariable("pupil_list", ora::VarType::String);
    execute.DeclareVariable("over_discipline_id", ora::VarType::Integer);
    execute.DeclareVariable("sub_discipline_id", ora::VarType::Integer);
    execute.DeclareVariable("only_delete", ora::VarType::Integer);
    execute.DeclareVariable("changed_list", ora::VarType::String);
    execute.DeclareVariable("row_versions", ora::VarType::String);
    execute.SetVariable("pupil_list", KeyArray(pupilIds_));
    // Each pupil as the finish page read him: one changed since refuses the whole change, and
    // going back and on again reads the pupils anew.
    execute.SetVariable("row_versions", KeyArray(pupilVersions_));
    execute.SetVariable("over_discipline_id", cbForeignNum_->currentData());
    execute.SetVariable("sub_discipline_id",
                        OnlyDelete() == 1 ? QVariant() : cbForeign_->currentData());
    execute.SetVariable("only_delete", OnlyDelete());
    execute.Execute();
    const QString list = execute.GetVariable("changed_list").toString();
    if (!list.isEmpty()) changed = list.split(',');
    session->Commit();
  } catch (...) {
    memResult_->setPlainText("Виникла помилка. Перелік іноземних мов учнів не змінено.");
    throw;
  }
  IsFinished = true;
  // Only the pupils the server changed: one whose languages changed since the lists were read
  // may have been passed by.
  QStringList names;
  for (int i = 0; i < pupilIds_.size(); ++i)
    if (changed.contains(pupilIds_[i])) names << pupilNames_[i];
  memResult_->setPlainText("Наступним учням успішно змінено перелік іноземних мов:");
  if (names.isEmpty())
    memResult_->appendPlainText("(нікому: мови учнів змінилися, поки майстер був відкритий)");
  else
    memResult_->appendPlainText(names.join('\n'));
}

void PupilGroupOperationWizardExecute(QAction* item, const QString& classId) {
  if (!CheckPupilEditRight()) return;
  std::unique_ptr<TfrmPupilGroupOperationWizard> wizard(
      forms::CreateForm<TfrmPupilGroupOperationWizard>());
  wizard->PresetClass(classId);
  if (item) forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

} // namespace pupils
