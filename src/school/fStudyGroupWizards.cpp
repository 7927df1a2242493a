#include "fStudyGroupWizards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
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
#include "cPreference.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace school {

namespace {

// Years and parallels that have a class of the school with a pupil attending lessons.
const char kStudyYearSQL[] =
    "select dsy.study_year_id, dsy.study_year_name from dict_study_year dsy "
    "where dsy.study_year_id > 0 and exists (select 1 from department d "
    "join pupil p on p.department_id = d.department_id "
    "where d.study_year_id = dsy.study_year_id and d.school_id = :school_id "
    "and pck_pupil.get_pupil_state_id(p.pupil_id) = 1) order by dsy.study_year_id";

const char kParallelSQL[] =
    "select dp.parallel_id, dp.parallel_name from dict_parallel dp "
    "where dp.parallel_id > 0 and exists (select 1 from department d "
    "join pupil p on p.department_id = d.department_id "
    "where d.parallel_id = dp.parallel_id and d.study_year_id = :study_year_id "
    "and d.school_id = :school_id and pck_pupil.get_pupil_state_id(p.pupil_id) = 1) "
    "order by parallel_id";

const char kDepartmentSQL[] =
    "select d.department_id, d.parallel_id, d.department_name, d.rowid, 0 as is_checked, "
    "count(p.pupil_id) as pupil_count from department d "
    "join pupil p on p.department_id = d.department_id "
    "where d.parallel_id = :parallel_id and d.study_year_id = :study_year_id "
    "and d.school_id = :school_id and pck_pupil.get_pupil_state_id(p.pupil_id) = 1 "
    "group by d.department_id, d.parallel_id, d.department_name, d.rowid "
    "order by department_name";

const char kLangDivideSQL[] =
    "begin pck_study_group.lang_divide(i_divide_id => :divide_id, "
    "i_department_id => :department_id, i_divide_type_id => :divide_type_id, "
    "i_group_count => :group_count, i_semester_id => :semester_id, o_error => :error); end;";

const char kSexDivideSQL[] =
    "begin pck_study_group.sex_divide(i_divide_id => :divide_id, "
    "i_department_id => :department_id, i_semester_id => :semester_id, "
    "o_error => :error); end;";

void append(QString& list, const QString& entry, const QString& separator) {
  list += list.isEmpty() ? entry : separator + entry;
}

QString quoted(const QString& name) { return "\"" + name + "\""; }

// The memo adds each text as lines of its own ("\r\n" inside a text breaks it too).
QStringList memoLines(const QStringList& texts) {
  QStringList lines;
  for (const QString& text : texts) {
    QString plain = text;
    plain.replace("\r\n", "\n");
    lines << plain.split('\n');
  }
  return lines;
}

// The classes the run stopped at, with the server's words.
void addFailures(QStringList& texts, const QList<TDivideOutcome>& outcomes) {
  for (const TDivideOutcome& o : outcomes)
    if (o.failed) {
      texts << QString("Класи %1 не вдалося розбити на групи\r\n").arg(quoted(o.name)) + o.error;
      texts << QString();
    }
}

} // namespace

// ---- the result texts ------------------------------------------------------------------------

QStringList LangDivideResultLines(const QList<TDivideOutcome>& outcomes) {
  QString divided, notAssigned, tooFew, emptyGroups, language;
  for (const TDivideOutcome& o : outcomes) {
    if (o.failed) continue;
    const QString error = o.error.toUpper();
    if (error == "NONE")
      append(divided, quoted(o.name), ",");
    else if (error == "EMPTY")
      append(notAssigned, quoted(o.name), ", ");
    else if (error == "EMPTY_GROUP")
      append(emptyGroups, quoted(o.name), ",");
    else if (error == "YES")
      append(tooFew, quoted(o.name), ", ");
    else {
      append(tooFew, quoted(o.name) + ".", ", ");
      language = o.error;
    }
  }
  QStringList texts;
  if (!divided.isEmpty())
    texts << QString("Класи %1 були успішно розбиті на групи з іноземної мови\r\n").arg(divided);
  if (!notAssigned.isEmpty()) {
    texts << QString("Класи %1 не вдалося розбити на групи\r\n").arg(notAssigned) +
                 "Вибрана іноземна мова не призначена учням даних класів!";
    texts << QString();
  }
  if (!tooFew.isEmpty()) {
    texts << QString("Класи %1 не вдалося розбити на групи\r\n").arg(tooFew) +
                 QString("Деякі групи містили б менше 1 особи, яка вивчаює мову \"%1\"!")
                     .arg(language);
    texts << QString();
  }
  if (!emptyGroups.isEmpty()) {
    texts << QString("Класи %1 не вдалося розбити на групи\r\n").arg(emptyGroups) +
                 QString("Деякі групи були б пустими, оскільки кількість учнів\r\nнавч. класів "
                         "%1 менша за кількість груп поділу!")
                     .arg(emptyGroups);
    texts << QString();
  }
  addFailures(texts, outcomes);
  return memoLines(texts);
}

QStringList SexDivideResultLines(const QList<TDivideOutcome>& outcomes) {
  QString divided, noPupils;
  for (const TDivideOutcome& o : outcomes) {
    if (o.failed) continue;
    const QString error = o.error.toUpper();
    if (error == "NONE")
      append(divided, quoted(o.name), ",");
    else if (error == "EMPTY")
      append(noPupils, quoted(o.name), ", ");
  }
  QStringList texts;
  if (!divided.isEmpty())
    texts << QString("Класи %1 були успішно розбиті на групи за статтю\r\n").arg(divided);
  if (!noPupils.isEmpty())
    texts << QString("Класи %1 не вдалося розбити на групи\r\nВ даних класах немає учнів!")
                 .arg(noPupils);
  addFailures(texts, outcomes);
  return memoLines(texts);
}

bool LangDivideSucceeded(const QList<TDivideOutcome>& outcomes) {
  bool divided = false;
  for (const TDivideOutcome& o : outcomes) {
    const QString error = o.error.toUpper();
    if (o.failed) return false;
    if (error == "NONE")
      divided = true;
    else if (error != "EMPTY_GROUP")
      return false;
  }
  return divided;
}

bool SexDivideSucceeded(const QList<TDivideOutcome>& outcomes) {
  bool divided = false;
  for (const TDivideOutcome& o : outcomes) {
    const QString error = o.error.toUpper();
    if (o.failed || error == "EMPTY") return false;
    if (error == "NONE") divided = true;
  }
  return divided;
}

// ---- the common wizard -------------------------------------------------------------------------

TfrmStudyGroupWizard::TfrmStudyGroupWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardSmall(parent) {
  startLayout_ = new QVBoxLayout(tsStart());

  tsForms_ = AddPage("tsForms");
  auto* forms = new QVBoxLayout(tsForms_);
  forms->addWidget(PageLabel("Вибір навчальних класів для поділу", tsForms_, true));
  forms->addWidget(PageLabel("Оберіть навчальний рік", tsForms_));
  dbcbStudyYear_ = new QComboBox(tsForms_);
  dbcbStudyYear_->setObjectName("dbcbStudyYear");
  forms->addWidget(dbcbStudyYear_);
  forms->addWidget(PageLabel("Оберіть паралель", tsForms_));
  dbcbParallel_ = new QComboBox(tsForms_);
  dbcbParallel_->setObjectName("dbcbParallel");
  forms->addWidget(dbcbParallel_);
  forms->addWidget(PageLabel("Оберіть навчальні класи", tsForms_));
  odsDepartment_ = std::make_unique<ora::TOracleDataSet>();
  odsDepartment_->setObjectName("odsDepartment");
  odsDepartment_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsDepartment_->SQL = QStringList{kDepartmentSQL};
  odsDepartment_->DeclareVariable("parallel_id", ora::VarType::Integer);
  odsDepartment_->DeclareVariable("study_year_id", ora::VarType::Integer);
  odsDepartment_->DeclareVariable("school_id", ora::VarType::Integer);
  // The ticks are the wizard's own: nothing of them is ever written back.
  odsDepartment_->CachedUpdates = true;
  odsDepartment_->AfterOpen = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("DEPARTMENT_NAME")->DisplayLabel = "Навчальний клас";
    ds->FieldByName("IS_CHECKED")->OnChange = [this](ora::TField* field) {
      checkedChanged(field->Value());
    };
  };
  dbgDepartment_ = new grids::TDBGridComboEh(tsForms_);
  dbgDepartment_->setObjectName("dbgDepartment");
  dbgDepartment_->SetDataSet(odsDepartment_.get());
  dbgDepartment_->SetMultiSelect(false);
  dbgDepartment_->SetColumns(
      {grids::TColumn("IS_CHECKED").Title(" ").Width(24).CheckBox(),
       grids::TColumn("DEPARTMENT_NAME").Title("Навчальний клас").Width(200).ReadOnly()});
  forms->addWidget(dbgDepartment_, 1);
  chbSelectAll_ = new QCheckBox("Усі", tsForms_);
  chbSelectAll_->setObjectName("chbSelectAll");
  forms->addWidget(chbSelectAll_);
  connect(chbSelectAll_, &QCheckBox::clicked, this, [this] { chbSelectAllClick(); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true));
  memFinish_ = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish_, 1);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);
}

TfrmStudyGroupWizard::~TfrmStudyGroupWizard() {
  // The grid goes before the dataset it shows.
  delete dbgDepartment_;
  dbgDepartment_ = nullptr;
}

void TfrmStudyGroupWizard::FormCreate() {
  wizards::TfrmTemplateWizardSmall::FormCreate();
  if (const prefs::TPreference* preference = GetPreference())
    schoolId_ = int(preference->GetFloatParamByName("SCHOOL_ID"));
  odsDepartment_->SetVariable("school_id", schoolId_);
  fillStudyYears();
  fillParallels();
  if (dbcbSemester_) controls::FillComboFromDictionary(dbcbSemester_, "SEMESTER");
  loadDepartments();
  connect(dbcbStudyYear_, &QComboBox::currentIndexChanged, this, [this] {
    fillParallels();
    loadDepartments();
  });
  connect(dbcbParallel_, &QComboBox::currentIndexChanged, this, [this] { loadDepartments(); });
  SetUseResultPage(true);
}

void TfrmStudyGroupWizard::fillStudyYears() {
  const QSignalBlocker quiet(dbcbStudyYear_);
  ora::TOracleQuery years(odsDepartment_->Session);
  years.SQL = QStringList{kStudyYearSQL};
  years.DeclareVariable("school_id", ora::VarType::Integer);
  years.SetVariable("school_id", schoolId_);
  controls::FillComboFromQuery(dbcbStudyYear_, years);
}

void TfrmStudyGroupWizard::fillParallels() {
  const QSignalBlocker quiet(dbcbParallel_);
  dbcbParallel_->clear();
  if (dbcbStudyYear_->currentIndex() < 0) return;
  ora::TOracleQuery parallels(odsDepartment_->Session);
  parallels.SQL = QStringList{kParallelSQL};
  parallels.DeclareVariable("study_year_id", ora::VarType::Integer);
  parallels.DeclareVariable("school_id", ora::VarType::Integer);
  parallels.SetVariable("study_year_id", dbcbStudyYear_->currentData());
  parallels.SetVariable("school_id", schoolId_);
  controls::FillComboFromQuery(dbcbParallel_, parallels);
}

void TfrmStudyGroupWizard::loadDepartments() {
  loading_ = true;
  odsDepartment_->Close();
  if (dbcbParallel_->currentIndex() >= 0 && dbcbStudyYear_->currentIndex() >= 0) {
    odsDepartment_->SetVariable("parallel_id", dbcbParallel_->currentData());
    odsDepartment_->SetVariable("study_year_id", dbcbStudyYear_->currentData());
    odsDepartment_->Open();
    odsDepartment_->FetchAll();
  }
  loading_ = false;
  loadedCount_ = odsDepartment_->Active() ? odsDepartment_->RecordCount() : 0;
  checkedCount_ = 0;
  if (ActivePage() == tsForms_) {
    chbSelectAll_->setChecked(false);
    btnNext()->setEnabled(false);
  }
}

void TfrmStudyGroupWizard::checkedChanged(const QVariant& value) {
  if (loading_) return;
  checkedCount_ = value.toString() == "1" ? checkedCount_ + 1 : qMax(0, checkedCount_ - 1);
  updateClassPage();
}

void TfrmStudyGroupWizard::updateClassPage() {
  if (ActivePage() != tsForms_) return;
  const bool combos = !nextNeedsCombos() ||
                      (dbcbParallel_->currentIndex() >= 0 && dbcbStudyYear_->currentIndex() >= 0);
  if (checkedCount_ > 0) {
    btnNext()->setEnabled(combos);
    chbSelectAll_->setChecked(checkedCount_ == loadedCount_);
  } else {
    chbSelectAll_->setChecked(false);
    btnNext()->setEnabled(false);
  }
}

void TfrmStudyGroupWizard::chbSelectAllClick() {
  SetFlagForAllRecords(odsDepartment_.get(), chbSelectAll_->isChecked(), "IS_CHECKED");
  updateClassPage();
}

bool TfrmStudyGroupWizard::acceptClasses() {
  CheckedRecords(odsDepartment_.get(), "IS_CHECKED", "DEPARTMENT_ID", "DEPARTMENT_NAME", depIds_,
                 depNames_);
  if (depIds_.isEmpty()) {
    klarn::MessageDlg("Не вибрано жодного навчального класу для розподілу!", klarn::mtError,
                      {klarn::mbOK});
    return false;
  }
  memFinish_->setPlainText("Навчальні класи " + depNames_.join(", ") + " навчального року " +
                           dbcbStudyYear_->currentText() + summaryEnding());
  return true;
}

int TfrmStudyGroupWizard::GetNextPage(int index) {
  if (ActivePage() == tsForms_ && !acceptClasses()) return index;
  return wizards::TfrmTemplateWizardSmall::GetNextPage(index);
}

int TfrmStudyGroupWizard::GetPreviousPage(int index) {
  // Back from a failed run to the choice of classes.
  if (ActivePage() == tsResult() && !IsFinished) return qMax(index - 3, 0);
  return wizards::TfrmTemplateWizardSmall::GetPreviousPage(index);
}

void TfrmStudyGroupWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardSmall::RefreshButtons();
  const bool result = ActivePage() == tsResult();
  bbtnCancel()->setEnabled(!result && !IsFinished);
  btnPrevious()->setEnabled(!IsFirstPage() && !(result && IsFinished));
  if (result) btnNext()->setEnabled(true);
  if (ActivePage() == tsForms_) {
    if (!odsDepartment_->Active()) loadDepartments();
    const bool combos =
        !nextNeedsCombos() ||
        (dbcbParallel_->currentIndex() >= 0 && dbcbStudyYear_->currentIndex() >= 0);
    btnNext()->setEnabled(combos && checkedCount_ > 0);
  }
}

void TfrmStudyGroupWizard::showResult() {
  memResult_->setPlainText(resultLines().join('\n'));
}

void TfrmStudyGroupWizard::FinishWizard() {
  IsFinished = false;
  outcomes_.clear();
  memResult_->clear();
  prepareRun();
  ora::TOracleSession* session = odsDepartment_->Session;
  // Each class is one call, which the session undoes by itself when it fails; what was
  // divided before stays and is committed, so the result page stays true.
  auto endTransaction = [&] {
    bool divided = false;
    for (const TDivideOutcome& o : outcomes_)
      divided = divided || (!o.failed && o.error.toUpper() == "NONE");
    if (!session || !session->InTransaction()) return;
    if (divided) {
      session->Commit();
      dict::NotifyDictionaryChanged("STUDY_GROUP");
    } else {
      session->Rollback();
    }
  };
  for (int i = 0; i < depIds_.size(); ++i) {
    QString error;
    try {
      error = divideClass(depIds_[i]);
    } catch (const std::exception& e) {
      outcomes_ << TDivideOutcome{depNames_[i], GetOraExceptMessage(QString::fromUtf8(e.what())),
                                  true};
      endTransaction();
      showResult();
      throw;
    }
    outcomes_ << TDivideOutcome{depNames_[i], error, false};
  }
  endTransaction();
  showResult();
  IsFinished = succeeded();
}

// ---- by foreign language ---------------------------------------------------------------------

TfrmStudyGroupLangDepWizard::TfrmStudyGroupLangDepWizard(QWidget* parent)
    : TfrmStudyGroupWizard(parent) {
  setObjectName("frmStudyGroupLangDepWizard");
  setWindowTitle("Майстер поділу на групи іноземної мови");
  dbcbParallel()->setObjectName("dbcbDepParallel");
  startLayout()->addWidget(PageLabel("Майстер ділить класи на підгрупи іноземної мови для "
                                     "подальшого використання для розкладу та навантаження",
                                     tsStart(), true));
  startLayout()->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\n"
                                     "   - навчальні класи, в яких є учні у стані \"відвідує "
                                     "заняття\";\n   - іноземна мова;\n   - кількість підгруп;\n"
                                     "   - семестр(и).",
                                     tsStart()));
  startLayout()->addStretch(1);

  tsLang_ = AddPage("tsLang");
  auto* lang = new QVBoxLayout(tsLang_);
  lang->addWidget(PageLabel("Вибір параметрів поділу", tsLang_, true));
  lang->addWidget(PageLabel("Виберіть іноземну мову", tsLang_));
  dbcbLanguage_ = new QComboBox(tsLang_);
  dbcbLanguage_->setObjectName("dbcbLanguage");
  lang->addWidget(dbcbLanguage_);
  lang->addWidget(PageLabel("Вкажіть кількість підгруп", tsLang_));
  edtCount_ = new QLineEdit("2", tsLang_);
  edtCount_->setObjectName("edtCount");
  edtCount_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), edtCount_));
  lang->addWidget(edtCount_);
  lang->addWidget(PageLabel("Вкажіть семестр", tsLang_));
  dbcbSemester_ = new QComboBox(tsLang_);
  dbcbSemester_->setObjectName("dbcbSemester");
  lang->addWidget(dbcbSemester_);
  lang->addStretch(1);

  oqryDivide_ = std::make_unique<ora::TOracleQuery>(dmMain ? dmMain->ossnMain : nullptr);
  oqryDivide_->SQL = QStringList{kLangDivideSQL};
  for (const char* name : {"divide_id", "department_id", "divide_type_id", "error"})
    oqryDivide_->DeclareVariable(name, ora::VarType::String);
  for (const char* name : {"group_count", "semester_id"})
    oqryDivide_->DeclareVariable(name, ora::VarType::Integer);
}

void TfrmStudyGroupLangDepWizard::FormCreate() {
  TfrmStudyGroupWizard::FormCreate();
  controls::FillComboFromDictionary(dbcbLanguage_, "DIVIDE_TYPE_LANG");
}

void TfrmStudyGroupLangDepWizard::prepareRun() {
  bool ok = false;
  groupCount_ = edtCount_->text().toInt(&ok);
  if (!ok)
    throw ora::EConvertError::invalidInteger(edtCount_->text(), "Кількість підгруп");
}

QString TfrmStudyGroupLangDepWizard::divideClass(const QString& departmentId) {
  oqryDivide_->SetVariable("department_id", departmentId);
  oqryDivide_->SetVariable("divide_type_id", dbcbLanguage_->currentData());
  oqryDivide_->SetVariable("group_count", groupCount_);
  oqryDivide_->SetVariable("divide_id", QVariant());
  oqryDivide_->SetVariable("semester_id", dbcbSemester_->currentData());
  oqryDivide_->SetVariable("error", QVariant());
  oqryDivide_->Execute();
  return oqryDivide_->GetVariable("error").toString();
}

QStringList TfrmStudyGroupLangDepWizard::resultLines() const {
  return LangDivideResultLines(Outcomes());
}

bool TfrmStudyGroupLangDepWizard::succeeded() const { return LangDivideSucceeded(Outcomes()); }

// ---- by sex ---------------------------------------------------------------------------------

TfrmStudyGroupSexWizard::TfrmStudyGroupSexWizard(QWidget* parent) : TfrmStudyGroupWizard(parent) {
  setObjectName("frmStudyGroupSexWizard");
  setWindowTitle("Майстер поділу на групи по статі");
  startLayout()->addWidget(PageLabel("Майстер ділить класи на підгрупи по статі для подальшого "
                                     "використання для розкладу та навантаження",
                                     tsStart(), true));
  startLayout()->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\n"
                                     "   - навчальні класи;\n   - семестр(и).",
                                     tsStart()));
  startLayout()->addStretch(1);

  tsSemester_ = AddPage("tsSemester");
  auto* page = new QVBoxLayout(tsSemester_);
  page->addWidget(PageLabel("Вибір семестру, в якому будуть навчатися групи", tsSemester_, true));
  dbcbSemester_ = new QComboBox(tsSemester_);
  dbcbSemester_->setObjectName("dbcbSemester");
  page->addWidget(dbcbSemester_);
  page->addStretch(1);

  oqryDivide_ = std::make_unique<ora::TOracleQuery>(dmMain ? dmMain->ossnMain : nullptr);
  oqryDivide_->SQL = QStringList{kSexDivideSQL};
  for (const char* name : {"divide_id", "department_id", "error"})
    oqryDivide_->DeclareVariable(name, ora::VarType::String);
  oqryDivide_->DeclareVariable("semester_id", ora::VarType::Integer);
}

void TfrmStudyGroupSexWizard::showEvent(QShowEvent* event) {
  TfrmStudyGroupWizard::showEvent(event);
  SetFlagForAllRecords(odsDepartment(), chbSelectAll()->isChecked(), "IS_CHECKED");
}

QString TfrmStudyGroupSexWizard::divideClass(const QString& departmentId) {
  oqryDivide_->SetVariable("department_id", departmentId);
  oqryDivide_->SetVariable("divide_id", QVariant());
  oqryDivide_->SetVariable("semester_id", dbcbSemester_->currentData());
  oqryDivide_->SetVariable("error", QVariant());
  oqryDivide_->Execute();
  return oqryDivide_->GetVariable("error").toString();
}

QStringList TfrmStudyGroupSexWizard::resultLines() const {
  return SexDivideResultLines(Outcomes());
}

bool TfrmStudyGroupSexWizard::succeeded() const { return SexDivideSucceeded(Outcomes()); }

// ---- openers ---------------------------------------------------------------------------------

namespace {

template <typename Wizard>
void runWizard(QAction* item) {
  std::unique_ptr<Wizard> wizard(forms::CreateForm<Wizard>());
  if (item) forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

} // namespace

void StudyGroupLangDepWizardExecute(QAction* item) { runWizard<TfrmStudyGroupLangDepWizard>(item); }

void StudyGroupSexWizardExecute(QAction* item) { runWizard<TfrmStudyGroupSexWizard>(item); }

} // namespace school
