#include "fTeachDiscClassLoadEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "SqlText.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uDB.h"
#include "uForms.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace school {

namespace {

const char kInstanceKey[] = "frmTeachDiscClassLoadEditor";

// The server makes the statements of the table for the school and the year.
const char kLoadSQLs[] =
    "begin pck_scdl_pref_emp.get_emp_load_sqls(i_school_id => :i_school_id, "
    "i_study_year_id => :study_year_id, i_header_sql => :header_sql, "
    "i_body_sql => :body_sql); end;";

const char kUpsertCell[] =
    "begin pck_employee.emp_disc_group_upsert(o_doa__rowid => :o_doa__rowid, "
    "i_emp_disc_group_id => :emp_disc_group_id, i_employee_id => :employee_id, "
    "i_discipline_id => :discipline_id, i_study_group_id => :study_group_id, "
    "i_teaching_load => :teaching_load); end;";

// A row's cells are written only when they are still what the table read (null: none), so
// that another user's hours of the same teacher and discipline are never overwritten or
// removed unseen (docs/concurrent-edits.md).
const char kCheckRow[] =
    "begin pck_employee.check_load_row(i_employee_id => :employee_id, "
    "i_discipline_id => :discipline_id, i_study_year_id => :study_year_id, "
    "i_row_version => :row_version); end;";

const char kDeleteCell[] =
    "begin pck_employee.emp_disc_group_delete(i_employee_id => :employee_id, "
    "i_discipline_id => :discipline_id, i_study_group_id => :study_group_id); end;";

// The teachers a row may name: every teacher who has hours in the year's classes of the
// school, and every employee of the school who works that year: whose last state before
// 1 September, or last state from 1 September to 30 June, is working, ill, on administrative,
// unpaid, tariff or study leave or on leave at his own expense.
const char kShowListSQL[] =
    "select e.employee_id, concat(e.last_name, ' ', e.first_name, '  ', e.middle_name) as pib "
    "from employee e "
    "where e.employee_id in (select g.employee_id from emp_disc_group g "
    "join study_group sg on sg.study_group_id = g.study_group_id "
    "join department d on d.department_id = sg.department_id "
    "where d.study_year_id = :study_year_id and d.school_id = :school_id) "
    "or (coalesce(e.school_id, :school_id) = :school_id and e.employee_id in ("
    "select h.employee_id from hist_emp_state h "
    "where h.employee_state_id in (1, 4, 5, 6, 9, 11, 17) "
    "and h.actual_from = (select max(h2.actual_from) from hist_emp_state h2 "
    "where h2.employee_id = h.employee_id "
    "and h2.actual_from < make_date(:study_year_id, 9, 1)) "
    "union "
    "select h.employee_id from hist_emp_state h "
    "where h.employee_state_id in (1, 4, 5, 6, 9, 11, 17) "
    "and h.actual_from = (select max(h2.actual_from) from hist_emp_state h2 "
    "where h2.employee_id = h.employee_id "
    "and h2.actual_from between make_date(:study_year_id, 9, 1) "
    "and make_date(:study_year_id + 1, 6, 30)))) "
    "order by e.last_name, e.first_name, e.middle_name";

const char kNotUsedDisciplineSQL[] =
    "select discipline_name, discipline_short_name, discipline_id from dict_discipline "
    "where is_used = 0 and discipline_id > 0 order by discipline_name";

const char kSchoolSQL[] =
    "select ds.school_id, ds.school_name from dict_school ds "
    "where exists ( select 1 from employee e where e.school_id = ds.school_id) "
    "order by ds.school_name";

const QString kEmployee = QStringLiteral("EMPLOYEE_ID");
const QString kDiscipline = QStringLiteral("DISCIPLINE_ID");
const QString kRowVersion = QStringLiteral("ROW_VERSION");

// The row's own columns, not hours of a group (the row version included).
bool isKeyField(const QString& name) {
  return name.compare(kEmployee, Qt::CaseInsensitive) == 0 ||
         name.compare(kDiscipline, Qt::CaseInsensitive) == 0 ||
         name.compare(kRowVersion, Qt::CaseInsensitive) == 0;
}

// The study group of a column: its field is "A" followed by the group's key.
QString studyGroupOf(const QString& fieldName) {
  const QString name = fieldName.trimmed();
  TAVN_DEVELOPER_CHECK(name.size() > 1 && name.startsWith('A'),
                       "Порушений механізм назві поля класу/групи:\r\nвідсутній префікс A в "
                       "назві поля. Назва поля = " + fieldName);
  return name.mid(1);
}

} // namespace

TfrmTeachDiscClassLoadEditor::TfrmTeachDiscClassLoadEditor(QWidget* parent)
    : TfrmTemplGNTavn(parent) {
  setObjectName("frmTeachDiscClassLoadEditor");
  setWindowTitle("Години");
  resize(900, 520);
  ConfirmSave = true;

  auto* header = new QWidget(this);
  header->setObjectName("pnlHeader");
  auto* headerLayout = new QVBoxLayout(header);
  headerLayout->setContentsMargins(4, 4, 4, 4);
  auto* choices = new QHBoxLayout();
  auto* lblYear = new QLabel("Рік:", header);
  dbcLoadYear_ = new QComboBox(header);
  dbcLoadYear_->setObjectName("dbcLoadYear");
  dbcLoadYear_->setMinimumWidth(110);
  auto* lblSchool = new QLabel("Школа:", header);
  dbcSchool_ = new QComboBox(header);
  dbcSchool_->setObjectName("dbcSchool");
  dbcSchool_->setMinimumWidth(300);
  dbcSchool_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  choices->addWidget(lblYear);
  choices->addWidget(dbcLoadYear_);
  choices->addSpacing(12);
  choices->addWidget(lblSchool);
  choices->addWidget(dbcSchool_, 1);
  headerLayout->addLayout(choices);
  lblWarningNoClass_ = new QLabel(
      "Увага! Для роботи  з формою потрібно створити класи на вибраний рік", header);
  lblWarningNoClass_->setObjectName("lblWarningNoClass");
  lblWarningNoClass_->hide();
  lblNeedOneHour_ = new QLabel("Увага! Записи, в яких не проставлено жодної години "
                               "навантаження, збережені не будуть.",
                               header);
  lblNeedOneHour_->setObjectName("lblNeedOneHour");
  lblNeedOneHour_->hide();
  for (QLabel* warning : {lblWarningNoClass_, lblNeedOneHour_}) {
    warning->setStyleSheet("color: #b00000");
    headerLayout->addWidget(warning);
  }
  GridAreaLayout()->insertWidget(0, header);

  auto dataSet = [this](const char* name) {
    auto* ds = new ora::TOracleDataSet(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->ReadOnly = true;
    return ds;
  };
  odsHeaderBuilder_ = dataSet("odsHeaderBuilder");
  odsShowList_ = dataSet("odsShowList");
  odsShowList_->SQL = QStringList{kShowListSQL};
  odsShowList_->DeclareVariable("study_year_id", ora::VarType::Integer);
  odsShowList_->DeclareVariable("school_id", ora::VarType::Integer);
  odsNotUsedDiscipline_ = dataSet("odsNotUsedDiscipline");
  odsNotUsedDiscipline_->SQL = QStringList{kNotUsedDisciplineSQL};
  odsSchool_ = dataSet("odsSchool");
  odsSchool_->SQL = QStringList{kSchoolSQL};

  odsLoad_ = new ora::TOracleDataSetEx(this);
  odsLoad_->setObjectName("odsLoad");
  odsLoad_->CachedUpdates = true;
  odsLoad_->AllowOperations = ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate |
                              ora::TOracleDataSetEx::OpDelete;
  odsLoad_->OnApplyRecord = [this](ora::TOracleDataSet*, QChar action, bool& applied, QString&) {
    odsLoadApplyRecord(action);
    applied = true;
  };
  odsLoad_->BeforePost = [this](ora::TOracleDataSet*) { odsLoadBeforePost(); };
  odsLoad_->AfterPost = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  odsLoad_->AfterOpen = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(odsLoad_, &ora::TOracleDataSetEx::IsModifiedChange, this,
          [this] { RefreshItemsState(); });
  connect(odsLoad_, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
  connect(odsLoad_, &ora::TOracleDataSet::CurrentChanged, this, [this] { RefreshItemsState(); });

  odsDeleteLoad_ = new ora::TOracleDataSetEx(this);
  odsDeleteLoad_->setObjectName("odsDeleteLoad");
  odsDeleteLoad_->CachedUpdates = true;
  odsDeleteLoad_->OnApplyRecord = [this](ora::TOracleDataSet*, QChar, bool& applied, QString&) {
    odsDeleteLoadApplyRecord();
    applied = true;
  };

  oqrySQLLobs_ = new ora::TOracleQuery(nullptr, this);
  oqrySQLLobs_->setObjectName("oqrySQLLobs");
  oqrySQLLobs_->SQL = QStringList{kLoadSQLs};
  oqryExecute_ = new ora::TOracleQuery(nullptr, this);
  oqryExecute_->setObjectName("oqryExecute");

  dbgMain()->SetDataSet(odsLoad_);
  dbgMain()->SetFooterRowCount(1);
  dbgMain()->SetTitleLines(6);

  bicLoad_ = new forms::TTBItemContainer("bicLoad", this);
  bicLoad_->SetImages(forms::dmImagesShared().ilMain);
  biSaveLoad_ = new forms::TTBItem("biSaveLoad", "Зберегти зміни", 3, bicLoad_);
  biSaveLoad_->setShortcut(QKeySequence("Ctrl+S"));
  biAddRecord_ = new forms::TTBItem("biAddRecord", "Додати запис", 5, bicLoad_);
  biEditRecord_ = new forms::TTBItem("biEditRecord", "Редагувати запис", 1, bicLoad_);
  biDeleteRecord_ = new forms::TTBItem("biDeleteRecord", "Видалити запис", 6, bicLoad_);
  biDeleteRecord_->setShortcut(QKeySequence(Qt::Key_Delete));
  bicLoad_->Add(biSaveLoad_);
  bicLoad_->AddSeparator();
  for (forms::TTBItem* item : {biAddRecord_, biEditRecord_, biDeleteRecord_}) bicLoad_->Add(item);
  for (forms::TTBItem* item : {biSaveLoad_, biAddRecord_, biEditRecord_, biDeleteRecord_}) {
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(item);
  }
  connect(biSaveLoad_, &QAction::triggered, this, [this] {
    if (saveLoad()) {
      odsDeleteLoad_->Close();
      RefreshItemsState();
    }
  });
  connect(biAddRecord_, &QAction::triggered, this, [this] { biAddRecordClick(); });
  connect(biEditRecord_, &QAction::triggered, this, [this] { biEditRecordClick(); });
  connect(biDeleteRecord_, &QAction::triggered, this, [this] { biDeleteRecordClick(); });
  tbtLoad_ = new forms::TTBToolbar("tbtLoad", this);
  tbtLoad_->SetImages(forms::dmImagesShared().ilMain);
  tbtLoad_->ShowItems(bicLoad_);
  FormLayout()->insertWidget(0, tbtLoad_);

  connect(dbcLoadYear_, &QComboBox::activated, this, [this] { dbcLoadYearChange(dbcLoadYear_); });
  connect(dbcSchool_, &QComboBox::activated, this, [this] { dbcLoadYearChange(dbcSchool_); });
}

void TfrmTeachDiscClassLoadEditor::FormCreate() {
  TfrmTemplGNTavn::FormCreate();
  if (!dmMain) return;
  for (ora::TOracleDataSet* ds : {odsHeaderBuilder_, odsShowList_, odsNotUsedDiscipline_,
                                  odsSchool_, static_cast<ora::TOracleDataSet*>(odsLoad_),
                                  static_cast<ora::TOracleDataSet*>(odsDeleteLoad_)})
    ds->Session = dmMain->ossnMain;
  oqrySQLLobs_->Session = dmMain->ossnMain;
  oqryExecute_->Session = dmMain->ossnMain;
}

void TfrmTeachDiscClassLoadEditor::showEvent(QShowEvent* event) {
  tbtLoad_->setVisible(FormStyle() != forms::fsMDIChild);
  TfrmTemplGNTavn::showEvent(event);
}

void TfrmTeachDiscClassLoadEditor::FormClose() {
  TfrmTemplGNTavn::FormClose();
  odsLoad_->Close();
}

int TfrmTeachDiscClassLoadEditor::chosenSchool() const {
  return dbcSchool_->currentIndex() < 0 ? -1 : dbcSchool_->currentData().toInt();
}

int TfrmTeachDiscClassLoadEditor::chosenYear() const {
  return dbcLoadYear_->currentIndex() < 0 ? -1 : dbcLoadYear_->currentData().toInt();
}

void TfrmTeachDiscClassLoadEditor::Prepare() {
  const prefs::TPreference* preference = GetPreference();
  organizationKind_ = preference ? preference->GetIntParamByNam("ORGANIZATION_KIND") : -1;
  FillComboBoxEhFromDataSet(odsSchool_, "SCHOOL_NAME", "SCHOOL_ID", true, dbcSchool_);
  dbcSchool_->setCurrentIndex(-1);
  if (dbcSchool_->count() > 0) {
    if (organizationKind_ == 2) {
      const int own = preference->GetIntParamByNam("SCHOOL_ID");
      dbcSchool_->setCurrentIndex(dbcSchool_->findData(own));
      SetReadOnly({dbcSchool_}, true);
    } else {
      odsLoad_->ReadOnly = true;
      odsLoad_->AllowOperations = {};
      SetReadOnly({dbgMain()}, true);
    }
  }
  if (organizationKind_ != 2) {
    // Outside a school the table is only viewed, whichever school is chosen.
    odsLoad_->ReadOnly = true;
    odsLoad_->AllowOperations = {};
    SetReadOnly({dbgMain()}, true);
  }
  dbcLoadYear_->clear();
  if (dict::TDictVarCollection* dictionaries = GetDictVarCollection()) {
    const TStrings& years = dictionaries->GetDictionary("STUDY_YEAR");
    for (int i = 0; i < years.Count(); ++i)
      dbcLoadYear_->addItem(years.Strings(i), years.Objects(i).toInt());
  }
  const QString year = preference ? preference->GetStrParamByName("STUDY_YEAR") : QString();
  dbcLoadYear_->setCurrentIndex(dbcLoadYear_->findData(year.trimmed().toInt()));
  lblNeedOneHour_->setVisible(organizationKind_ == 2);
  dbcLoadYearChange(dbcLoadYear_);
}

bool TfrmTeachDiscClassLoadEditor::editing() const {
  return odsLoad_->state() == ora::TOracleDataSet::dsEdit ||
         odsLoad_->state() == ora::TOracleDataSet::dsInsert;
}

void TfrmTeachDiscClassLoadEditor::dbcLoadYearChange(QComboBox* changed) {
  const int school = chosenSchool();
  const int year = chosenYear();
  if (school < 0) {
    RefreshItemsState();
    return;
  }
  if (school == loadedSchool_ && year == loadedYear_ && odsLoad_->Active()) return;
  if (editing()) PostIfEditing(odsLoad_, dbgMain());
  if (odsLoad_->Active() && odsLoad_->IsModified()) {
    const int answer = klarn::MessageDlg(
        QString("Зберегти проведені зміни даних для %1 року?").arg(yearText_),
        klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo});
    if (answer == klarn::mrYes && !saveLoad()) {
      // The changes stay: the choice goes back to the table they belong to.
      const QSignalBlocker blockSchool(dbcSchool_), blockYear(dbcLoadYear_);
      dbcSchool_->setCurrentIndex(dbcSchool_->findData(loadedSchool_));
      dbcLoadYear_->setCurrentIndex(dbcLoadYear_->findData(loadedYear_));
      return;
    }
    if (answer != klarn::mrYes) CancelDataSetUpdates({odsDeleteLoad_, odsLoad_}, true);
  }
  Q_UNUSED(changed);
  if (year >= 0 && loadTable(school, year)) yearText_ = dbcLoadYear_->currentText();
  RefreshItemsState();
}

bool TfrmTeachDiscClassLoadEditor::loadTable(int schoolId, int yearId) {
  lblWarningNoClass_->hide();
  dbgMain()->ExcludeExceptionFieldData(kDiscipline);
  if (odsDeleteLoad_->Active()) odsDeleteLoad_->CancelUpdates();
  odsDeleteLoad_->Close();
  loadedSchool_ = schoolId;
  loadedYear_ = yearId;

  ora::TOracleSession* session = odsLoad_->Session;
  const bool transactionWasOpen = session->InTransaction();
  oqrySQLLobs_->DeleteVariables();
  oqrySQLLobs_->DeclareVariable("i_school_id", ora::VarType::Integer);
  oqrySQLLobs_->DeclareVariable("study_year_id", ora::VarType::Integer);
  oqrySQLLobs_->DeclareVariable("header_sql", ora::VarType::String);
  oqrySQLLobs_->DeclareVariable("body_sql", ora::VarType::String);
  oqrySQLLobs_->SetVariable("i_school_id", schoolId);
  oqrySQLLobs_->SetVariable("study_year_id", yearId);
  oqrySQLLobs_->Execute();
  // The call only reads: it leaves no transaction open behind the window.
  if (!transactionWasOpen && session->InTransaction()) session->Rollback();
  const QString headerSQL = oqrySQLLobs_->GetVariable("header_sql").toString();
  const QString bodySQL = oqrySQLLobs_->GetVariable("body_sql").toString();

  odsLoad_->Close();
  odsHeaderBuilder_->Close();
  odsHeaderBuilder_->SQL = QStringList{headerSQL};
  odsLoad_->SQL = QStringList{bodySQL};
  odsLoad_->DeleteVariables();
  odsLoad_->DeclareVariable("dummy", ora::VarType::Integer);
  if (ora::FindVariables(bodySQL).contains("STUDY_YEAR_ID", Qt::CaseInsensitive)) {
    odsLoad_->DeclareVariable("study_year_id", ora::VarType::Integer);
    odsLoad_->SetVariable("study_year_id", yearId);
  }

  QStringList groupFields, hints;
  {
    const ora::TOracleDataSet::ControlsGuard quiet(odsLoad_);
    odsHeaderBuilder_->Open();
    odsLoad_->SetVariable("dummy", odsHeaderBuilder_->IsEmpty() ? 0 : 1);
    odsLoad_->Open();
    TAVN_DEVELOPER_CHECK(odsHeaderBuilder_->FindField("COL_NAME") &&
                             odsHeaderBuilder_->FindField("COL_HINT"),
                         "Запит заголовка таблиці, зроблений "
                         "pck_scdl_pref_emp.Get_Emp_Load_SQLs, не має полів COL_NAME і COL_HINT");
    for (odsHeaderBuilder_->First(); !odsHeaderBuilder_->Eof(); odsHeaderBuilder_->Next()) {
      const QString name = odsHeaderBuilder_->FieldByName("COL_NAME")->AsString();
      const QString hint = odsHeaderBuilder_->FieldByName("COL_HINT")->AsString();
      ora::TField* field = odsLoad_->FindField(name);
      TAVN_DEVELOPER_CHECK(field, "Запит таблиці, зроблений pck_scdl_pref_emp.Get_Emp_Load_SQLs, "
                                  "не має поля класу/групи " + name);
      studyGroupOf(name);
      field->DisplayLabel = "Класи|" + hint;
      field->Required = false;
      groupFields << field->FieldName;
      hints << hint;
    }
    if (!groupFields.isEmpty()) {
      odsLoad_->FieldByName(kEmployee)->DisplayLabel = "Вчитель";
      odsLoad_->FieldByName(kEmployee)->Required = true;
      odsLoad_->FieldByName(kDiscipline)->DisplayLabel = "Дисципліна";
      odsLoad_->FieldByName(kDiscipline)->Required = true;
    }
  }
  odsHeaderBuilder_->Close();
  if (groupFields.isEmpty()) {
    // No classes or groups in the year: no table.
    odsLoad_->Close();
    if (organizationKind_ == 2) lblWarningNoClass_->show();
    return false;
  }
  layOutColumns(groupFields, hints);
  return true;
}

void TfrmTeachDiscClassLoadEditor::layOutColumns(const QStringList& groupFields,
                                                 const QStringList& hints) {
  odsShowList_->Close();
  odsShowList_->SetVariable("study_year_id", loadedYear_);
  odsShowList_->SetVariable("school_id", loadedSchool_);
  QStringList teacherNames, teacherIds;
  std::unique_ptr<TStrings> teachers =
      CreateStringListWithKeys(odsShowList_, "PIB", kEmployee, false);
  SplitKeyList(teacherNames, teacherIds, *teachers);
  odsShowList_->Close();

  QStringList disciplineNames, disciplineIds;
  if (dict::TDictVarCollection* dictionaries = GetDictVarCollection()) {
    const TStrings& disciplines = dictionaries->GetDictionary("DISCIPLINE");
    for (int i = 0; i < disciplines.Count(); ++i) {
      disciplineNames << disciplines.Strings(i);
      disciplineIds << QString::number(disciplines.Objects(i).toInt());
    }
  }
  QList<ora::GridColumn> columns{
      grids::TColumn(kEmployee).Title("Вчитель").Width(210).Keys(teacherIds, teacherNames),
      grids::TColumn(kDiscipline).Title("Дисципліна").Width(210).Keys(disciplineIds,
                                                                      disciplineNames)};
  // A class's column shows its hours and their total whole ("12,5").
  const int hourWidth =
      qMax(30, dbgMain()->fontMetrics().horizontalAdvance(QStringLiteral("88,5")) + 10);
  for (int i = 0; i < groupFields.size(); ++i)
    columns << grids::TColumn(groupFields[i]).Title(hints[i]).Width(hourWidth).VerticalTitle();
  dbgMain()->SetColumns(columns);
  // Rows of disciplines no longer in use still show their names.
  odsNotUsedDiscipline_->Open();
  for (odsNotUsedDiscipline_->First(); !odsNotUsedDiscipline_->Eof();
       odsNotUsedDiscipline_->Next())
    dbgMain()->IncludeExceptionFieldData(
        kDiscipline, odsNotUsedDiscipline_->FieldByName("DISCIPLINE_ID")->AsString(),
        odsNotUsedDiscipline_->FieldByName("DISCIPLINE_NAME")->AsString());
  odsNotUsedDiscipline_->Close();
}

void TfrmTeachDiscClassLoadEditor::odsLoadBeforePost() {
  QString label;
  for (const QString& name : {kEmployee, kDiscipline}) {
    const ora::TField* field = odsLoad_->FieldByName(name);
    if (field->IsNull()) {
      klarn::MessageDlg(QString("Не заповнене обов'язкове поле %1").arg(field->displayName()),
                        klarn::mtError, {klarn::mbOK});
      throw ora::EAbort();
    }
  }
  // One row per teacher and discipline: a second row of the same pair would write over the
  // first one's hours.
  const QVariant employee = odsLoad_->FieldByName(kEmployee)->Value();
  const QString discipline = odsLoad_->FieldByName(kDiscipline)->AsString();
  const int employeeField = odsLoad_->FieldByName(kEmployee)->Index();
  const int disciplineField = odsLoad_->FieldByName(kDiscipline)->Index();
  for (int i = 0; i < odsLoad_->RecordCountRead(); ++i) {
    if (i == odsLoad_->CurrentIndex()) continue;
    if (odsLoad_->RecordValue(i, employeeField).toString() == employee.toString() &&
        odsLoad_->RecordValue(i, disciplineField).toString() == discipline) {
      klarn::MessageDlg("Для цього вчителя вже є рядок з цією дисципліною.", klarn::mtError,
                        {klarn::mbOK});
      throw ora::EAbort();
    }
  }
  if (odsLoad_->state() == ora::TOracleDataSet::dsEdit) recordOldKey();
}

// A loaded row moved to another teacher or discipline: its loaded key is kept, so that its
// cells under that key are removed when the table is saved. The key a row had when it was
// read is the one whose cells are the row's own, however often it changes before saving.
void TfrmTeachDiscClassLoadEditor::recordOldKey() {
  const ora::TField* employee = odsLoad_->FieldByName(kEmployee);
  const ora::TField* discipline = odsLoad_->FieldByName(kDiscipline);
  const QVariant oldEmployee = employee->OldValue();
  const QVariant oldDiscipline = discipline->OldValue();
  // A row not saved yet has no cells of its own.
  if (odsLoad_->UpdateStatus() == 'I' || oldEmployee.isNull() || oldDiscipline.isNull()) return;
  if (oldEmployee.toString() == employee->AsString() &&
      oldDiscipline.toString() == discipline->AsString())
    return;
  if (!odsDeleteLoad_->Active()) {
    odsDeleteLoad_->SQL = odsLoad_->SQL;
    odsDeleteLoad_->DeleteVariables();
    odsDeleteLoad_->DeclareVariable("dummy", ora::VarType::Integer);
    odsDeleteLoad_->SetVariable("dummy", 0);
    if (odsLoad_->VariableIndex("study_year_id") >= 0) {
      odsDeleteLoad_->DeclareVariable("study_year_id", ora::VarType::Integer);
      odsDeleteLoad_->SetVariable("study_year_id", loadedYear_);
    }
    odsDeleteLoad_->Open();
  }
  if (odsDeleteLoad_->Locate(kEmployee + ";" + kDiscipline, {oldEmployee, oldDiscipline}))
    return;
  odsDeleteLoad_->Append();
  odsDeleteLoad_->FieldByName(kEmployee)->SetValue(oldEmployee);
  odsDeleteLoad_->FieldByName(kDiscipline)->SetValue(oldDiscipline);
  odsDeleteLoad_->FieldByName(kRowVersion)
      ->SetValue(odsLoad_->FieldByName(kRowVersion)->OldValue());
  odsDeleteLoad_->Post();
}

void TfrmTeachDiscClassLoadEditor::checkRow(const QString& employeeId,
                                            const QVariant& disciplineId,
                                            const QVariant& rowVersion) {
  oqryExecute_->DeleteVariables();
  oqryExecute_->SQL = QStringList{kCheckRow};
  oqryExecute_->DeclareVariable("employee_id", ora::VarType::String);
  oqryExecute_->DeclareVariable("discipline_id", ora::VarType::Integer);
  oqryExecute_->DeclareVariable("study_year_id", ora::VarType::Integer);
  oqryExecute_->DeclareVariable("row_version", ora::VarType::String);
  oqryExecute_->SetVariable("employee_id", employeeId);
  oqryExecute_->SetVariable("discipline_id", disciplineId.toInt());
  oqryExecute_->SetVariable("study_year_id", loadedYear_);
  oqryExecute_->SetVariable("row_version", rowVersion);
  oqryExecute_->Execute();
}

void TfrmTeachDiscClassLoadEditor::writeCell(const QString& employeeId,
                                             const QVariant& disciplineId,
                                             const QString& fieldName, const QVariant& hours) {
  const QString group = studyGroupOf(fieldName);
  oqryExecute_->DeleteVariables();
  const bool upsert = !hours.isNull() && hours.toDouble() > 0;
  oqryExecute_->SQL = QStringList{upsert ? kUpsertCell : kDeleteCell};
  oqryExecute_->DeclareVariable("employee_id", ora::VarType::String);
  oqryExecute_->DeclareVariable("discipline_id", ora::VarType::String);
  oqryExecute_->DeclareVariable("study_group_id", ora::VarType::String);
  oqryExecute_->SetVariable("employee_id", employeeId);
  oqryExecute_->SetVariable("discipline_id", disciplineId.toString());
  oqryExecute_->SetVariable("study_group_id", group);
  if (upsert) {
    oqryExecute_->DeclareVariable("o_doa__rowid", ora::VarType::String);
    oqryExecute_->DeclareVariable("emp_disc_group_id", ora::VarType::String);
    oqryExecute_->DeclareVariable("teaching_load", ora::VarType::Float);
    oqryExecute_->SetVariable("emp_disc_group_id", tavn::GenerateRecordKey());
    oqryExecute_->SetVariable("teaching_load", hours.toDouble());
  }
  oqryExecute_->Execute();
}

// Every cell of the row: hours above zero are stored, an empty or zero cell is removed; a
// deleted row removes the cells of the key it was read with.
void TfrmTeachDiscClassLoadEditor::odsLoadApplyRecord(QChar action) {
  const bool deleting = action == 'D';
  const ora::TField* employee = odsLoad_->FieldByName(kEmployee);
  const ora::TField* discipline = odsLoad_->FieldByName(kDiscipline);
  const QString employeeId = (deleting ? employee->OldValue() : employee->Value()).toString();
  const QVariant disciplineId = deleting ? discipline->OldValue() : discipline->Value();
  if (employeeId.isEmpty() || disciplineId.isNull()) return;
  // The cells the row was read with, when it is still under its key; a new key had none.
  const bool sameKey = action != 'I' && employee->OldValue().toString() == employeeId &&
                       discipline->OldValue().toString() == disciplineId.toString();
  checkRow(employeeId, disciplineId,
           sameKey ? odsLoad_->FieldByName(kRowVersion)->OldValue() : QVariant());
  for (const ora::TField* field : odsLoad_->Fields()) {
    if (isKeyField(field->FieldName)) continue;
    writeCell(employeeId, disciplineId, field->FieldName,
              deleting ? QVariant() : field->Value());
  }
}

void TfrmTeachDiscClassLoadEditor::odsDeleteLoadApplyRecord() {
  const QString employeeId = odsDeleteLoad_->FieldByName(kEmployee)->AsString();
  const QVariant disciplineId = odsDeleteLoad_->FieldByName(kDiscipline)->Value();
  checkRow(employeeId, disciplineId, odsDeleteLoad_->FieldByName(kRowVersion)->Value());
  for (const ora::TField* field : odsDeleteLoad_->Fields())
    if (!isKeyField(field->FieldName))
      writeCell(employeeId, disciplineId, field->FieldName, QVariant());
}

bool TfrmTeachDiscClassLoadEditor::saveLoad() {
  if (!odsLoad_->Active()) return true;
  if (editing() && !PostIfEditing(odsLoad_, dbgMain())) return false;
  if (!odsLoad_->IsModified() && !odsLoad_->UpdatesPending()) return true;
  // The old keys' cells go first, so that a row moved to another key gets its new cells in
  // the same commit.
  QList<ora::TOracleDataSet*> dataSets;
  if (odsDeleteLoad_->Active()) dataSets << odsDeleteLoad_;
  dataSets << odsLoad_;
  if (!ApplyUpdatesWithMessage(dataSets, true, true)) return false;
  // The rows as stored now: their versions are the ones the next save sends.
  if (odsDeleteLoad_->Active()) odsDeleteLoad_->Close();
  ReopenDataSet(odsLoad_);
  odsLoad_->SetModified(false);
  ConfirmSave = true;
  return true;
}

bool TfrmTeachDiscClassLoadEditor::isSaveChanges() {
  const bool saved = saveLoad();
  RefreshItemsState();
  return saved;
}

void TfrmTeachDiscClassLoadEditor::RefreshItemsState() {
  if (!biSaveLoad_) return;
  const bool usable = organizationKind_ == 2 && odsLoad_->Active() && !odsLoad_->ReadOnly;
  const bool busy = editing();
  biSaveLoad_->setEnabled(usable && (odsLoad_->IsModified() || busy));
  biAddRecord_->setEnabled(usable && !busy);
  biEditRecord_->setEnabled(usable && !odsLoad_->IsEmpty() && !busy);
  biDeleteRecord_->setEnabled(usable && !odsLoad_->IsEmpty());
}

void TfrmTeachDiscClassLoadEditor::biAddRecordClick() {
  if (!biAddRecord_->isEnabled() || editing()) return;
  odsLoad_->Append();
  dbgMain()->setFocus();
}

void TfrmTeachDiscClassLoadEditor::biEditRecordClick() {
  if (!biEditRecord_->isEnabled() || editing()) return;
  odsLoad_->Edit();
  dbgMain()->setFocus();
}

void TfrmTeachDiscClassLoadEditor::biDeleteRecordClick() {
  if (!biDeleteRecord_->isEnabled()) return;
  if (klarn::ConfirmDeleteDlg("запис про навантаження") != klarn::mrYes) return;
  odsLoad_->Delete();
  RefreshItemsState();
}

TfrmTeachDiscClassLoadEditor* TeachDiscClassLoadEditorExecute() {
  auto* form = forms::CreateForm<TfrmTeachDiscClassLoadEditor>();
  try {
    form->Prepare();
  } catch (...) {
    delete form;
    throw;
  }
  form->InstanceKey = QString::fromLatin1(kInstanceKey);
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace school
