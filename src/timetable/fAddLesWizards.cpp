// The two variants of the lesson wizard and the lists each reads for the weekly timetable (a
// version) and for the dated lessons (a date).
#include <QCheckBox>
#include <QLineEdit>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cExceptions.h"
#include "fAddLessonWizard.h"
#include "uParserSQLResult.h"

namespace timetable {

namespace {

const char kWishWarning[] = "Призначення уроку суперечить побажанням!";

// The wish of a row's status, as the lists show it.
const char kWishName[] =
    "case %1 when 1 then 'Бажаний' when 2 then 'Небажаний' when 3 then 'Неможливий' end";

// The teacher's short name: surname, the initials.
const char kPib[] =
    "concat(e.last_name, ' ', substr(e.first_name, 1, 1), '. ', substr(e.middle_name, 1, 1),"
    " '.')";

// The study year of the weekly lists (the version's) or of the dated ones (the date's).
QString studyYear(bool dated) {
  return dated ? QStringLiteral("pck_schedule.study_year_of(:base_date)")
               : QStringLiteral("(select sc.study_year_id from schedules_catalog sc"
                                " where sc.schedules_catalog_id = :catalog_id)");
}

void declare(ora::TOracleDataSet* ds, const QString& name, ora::VarType type) {
  if (ds->VariableIndex(name) < 0) ds->DeclareVariable(name, type);
}

// Reopens a list with its statement and the wizard's values for the variables it names.
void reopen(TfrmAddLessonWizard* wizard, ora::TOracleDataSet* ds, const QString& sql) {
  ds->Close();
  ds->DeleteVariables();
  ds->SQL = QStringList{sql};
  const QString lower = sql.toLower();
  const auto has = [&lower](const char* name) {
    return lower.contains(QStringLiteral(":") + QString::fromLatin1(name));
  };
  if (has("employee_id")) {
    declare(ds, "EMPLOYEE_ID", ora::VarType::String);
    ds->SetVariable("EMPLOYEE_ID", wizard->PartValue("E").isEmpty() ? wizard->GetMainID()
                                                                    : wizard->PartValue("E"));
  }
  if (has("discipline_id")) {
    declare(ds, "DISCIPLINE_ID", ora::VarType::Integer);
    const QString discipline = wizard->GetDisciplineID();
    ds->SetVariable("DISCIPLINE_ID",
                    discipline.isEmpty() ? QVariant() : QVariant(discipline.toInt()));
  }
  if (has("day_id")) {
    declare(ds, "DAY_ID", ora::VarType::Integer);
    ds->SetVariable("DAY_ID", wizard->GetDay());
  }
  if (has("lesson_number_id")) {
    declare(ds, "LESSON_NUMBER_ID", ora::VarType::Integer);
    ds->SetVariable("LESSON_NUMBER_ID", wizard->GetLessonNumber());
  }
  if (has("week_schedule_id")) {
    declare(ds, "WEEK_SCHEDULE_ID", ora::VarType::Integer);
    ds->SetVariable("WEEK_SCHEDULE_ID", wizard->WeekNumber);
  }
  if (has("catalog_id")) {
    declare(ds, "CATALOG_ID", ora::VarType::String);
    ds->SetVariable("CATALOG_ID", wizard->CatalogID());
  }
  if (has("base_date")) {
    declare(ds, "BASE_DATE", ora::VarType::Date);
    ds->SetVariable("BASE_DATE", wizard->BaseDate().date());
  }
  if (has("department_id")) {
    declare(ds, "DEPARTMENT_ID", ora::VarType::String);
    ds->SetVariable("DEPARTMENT_ID", wizard->GetMainID());
  }
  ds->Open();
}

void showColumn(grids::TDBGridComboEh* grid, const QString& field, bool shown) {
  const int column = grid->FindColumn(field);
  if (column >= 0) grid->SetColumnVisible(column, shown);
}

QString disciplinesOfTeacher(bool dated) {
  return QStringLiteral(
             "select dd.discipline_id, dd.discipline_name, dd.discipline_short_name,"
             " case when exists (select 1 from emp_discipline ed"
             "   where ed.employee_id = :employee_id and ed.discipline_id = dd.discipline_id)"
             "  then 1 else 0 end as emp_disc, %1 as emp_educ"
             " from dict_discipline dd where dd.is_used = 1 and dd.discipline_id > 0"
             " order by %2")
      .arg(dated ? QStringLiteral("case when exists (select 1 from emp_educ_discipline ee"
                                  "   where ee.employee_id = :employee_id"
                                  "     and ee.discipline_id = dd.discipline_id)"
                                  "  then 1 else 0 end")
                 : QStringLiteral("0"),
           dated ? QStringLiteral("emp_disc desc, emp_educ desc, dd.discipline_name")
                 : QStringLiteral("emp_disc desc, dd.discipline_name"));
}

QString groupsOfTeacher(bool dated) {
  return QStringLiteral(
             "select sg.study_group_id, sg.study_group_name, sg.is_department,"
             " case when exists (select 1 from study_group_emp_disc ged"
             "   where ged.study_group_id = sg.study_group_id"
             "     and ged.employee_id = :employee_id) then 1 else 0 end as emp_study_group,"
             " case when exists (select 1 from study_group_discipline sgd"
             "   where sgd.study_group_id = sg.study_group_id"
             "     and sgd.discipline_id = :discipline_id) then 1 else 0 end as is_link_disc,"
             " spd.desired_status_id, %1 as desired_status_name"
             " from v_scdl_preference_department spd"
             " join department d on d.department_id = spd.department_id"
             " join study_group sg on sg.department_id = d.department_id"
             " where d.study_year_id = %2"
             " and spd.day_id = :day_id and spd.lesson_number_id = :lesson_number_id"
             " and spd.week_schedule_id = :week_schedule_id"
             " order by sg.is_department desc, emp_study_group desc, spd.desired_status_id,"
             " sg.study_group_name")
      .arg(QString::fromUtf8(kWishName).arg("spd.desired_status_id"), studyYear(dated));
}

// Working teachers with their wish for the lesson's time. The dated lessons take the state on
// the lesson's day and show every column.
QString teachersOfGroup(bool dated) {
  const QString state =
      dated ? QStringLiteral("(select max(hi.actual_from) from hist_emp_state hi"
                             "  where hi.employee_id = e.employee_id"
                             "    and hi.actual_from < tavn.week_start(:base_date) + :day_id)")
            : QStringLiteral("(select max(hi.actual_from) from hist_emp_state hi"
                             "  where hi.employee_id = e.employee_id)");
  return QStringLiteral(
             "select e.employee_id, %1 as pib,"
             " case when exists (select 1 from emp_discipline ed"
             "   where ed.employee_id = e.employee_id and ed.discipline_id = :discipline_id)"
             "  then 1 else 0 end as emp_disc, %2 as emp_educ,"
             " vspe.desired_status_id, %3 as desired_status_name, %4 as real_work"
             " from employee e"
             " join v_scdl_pref_employee vspe on vspe.employee_id = e.employee_id"
             "  and vspe.day_id = :day_id and vspe.lesson_number_id = :lesson_number_id"
             "  and vspe.week_schedule_id = :week_schedule_id"
             " join hist_emp_state hes on hes.employee_id = e.employee_id"
             "  and hes.actual_from = %5"
             " where hes.employee_state_id <> 3"
             " order by %6")
      .arg(QString::fromUtf8(kPib),
           dated ? QStringLiteral("case when exists (select 1 from emp_educ_discipline ee"
                                  "   where ee.employee_id = e.employee_id"
                                  "     and ee.discipline_id = :discipline_id)"
                                  "  then 1 else 0 end")
                 : QStringLiteral("0"),
           QString::fromUtf8(kWishName).arg("vspe.desired_status_id"),
           dated ? QStringLiteral("case hes.employee_state_id when 1 then 1 else 0 end")
                 : QStringLiteral("0"),
           state,
           dated ? QStringLiteral("real_work desc, emp_disc desc, emp_educ desc,"
                                  " vspe.desired_status_id, e.last_name")
                 : QStringLiteral("emp_disc desc, e.last_name"));
}

bool impossibleWish(ora::TOracleDataSet* list) {
  if (!list->Active() || list->IsEmpty()) return false;
  return list->FieldByName("DESIRED_STATUS_ID")->AsString() == QLatin1String("3");
}

bool confirmWish() {
  return klarn::MessageDlg(QString::fromUtf8(kWishWarning), klarn::mtWarning,
                           {klarn::mbOK, klarn::mbCancel}) == klarn::mrOk;
}

} // namespace

// ---- the teacher wizard ------------------------------------------------------------------------

class TfrmAddLesTeacherWizard::TScheduleQueryController : public TQueryController {
 public:
  using TQueryController::TQueryController;
  bool Dated() const override { return false; }
  void LoadDisciplines() override {
    reopen(wizard_, wizard_->odsDiscipline, disciplinesOfTeacher(Dated()));
    showColumn(wizard_->dbgDiscipline, "EMP_EDUC", Dated());
    wizard_->LocateKey(wizard_->odsDiscipline, "DISCIPLINE_ID", "DC");
    wizard_->RefreshButtons();
  }
  void LoadGroups() override {
    wizard_->ApplyGroupFilter();
    reopen(wizard_, wizard_->odsGroup, groupsOfTeacher(Dated()));
    wizard_->AfterListOpen(wizard_->odsGroup, "SG");
  }
};

class TfrmAddLesTeacherWizard::TLoadQueryController
    : public TfrmAddLesTeacherWizard::TScheduleQueryController {
 public:
  using TScheduleQueryController::TScheduleQueryController;
  bool Dated() const override { return true; }
};

TfrmAddLesTeacherWizard::TfrmAddLesTeacherWizard(QWidget* parent)
    : TfrmAddLessonWizard(parent, false) {
  setObjectName("frmAddLesTeacherWizard");
  setWindowTitle("Майстер додавання/редагування уроків");
  dbgDiscipline->SetColumns(
      {grids::TColumn("DISCIPLINE_NAME").Title("Дисципліна").Width(200),
       grids::TColumn("DISCIPLINE_SHORT_NAME").Title("Коротка назва").Width(90),
       grids::TColumn("EMP_DISC").Title("Викладає").Width(70).CheckBox(),
       grids::TColumn("EMP_EDUC").Title("Може викладати").Width(80).CheckBox().Hidden(),
       grids::TColumn("DISCIPLINE_ID").Hidden()});
  dbgSubDiscipline->SetColumns(
      {grids::TColumn("DISCIPLINE_NAME").Title("Дисципліна").Width(200),
       grids::TColumn("DISCIPLINE_SHORT_NAME").Title("Коротка назва").Width(90),
       grids::TColumn("DISCIPLINE_ID").Hidden()});
  dbgGroup->SetColumns(
      {grids::TColumn("STUDY_GROUP_NAME").Title("Навчальні групи").Width(130),
       grids::TColumn("EMP_STUDY_GROUP").Title("Призначений групі").Width(70).CheckBox(),
       grids::TColumn("IS_DEPARTMENT").Title("Чи клас").Width(50).CheckBox(),
       grids::TColumn("IS_LINK_DISC").Title("Зв'язана з дисципліною").Width(80).CheckBox(),
       grids::TColumn("DESIRED_STATUS_NAME").Title("Побажання").Width(90),
       grids::TColumn("STUDY_GROUP_ID").Hidden()});
  paintWish(dbgGroup);
  odsDiscipline->SetFilter([](const ora::TOracleDataSet::RecordView& r) {
    return r.Text("EMP_DISC") == "1" || r.Text("EMP_EDUC") == "1";
  });
}

std::unique_ptr<TQueryController> TfrmAddLesTeacherWizard::MakeController(bool dated) {
  if (dated) return std::make_unique<TLoadQueryController>(this);
  return std::make_unique<TScheduleQueryController>(this);
}

void TfrmAddLesTeacherWizard::SetMainID(const QString& id) {
  TfrmAddLessonWizard::SetMainID(id);
  if (id.isEmpty()) return;
  QString cell = Result().Value("Res");
  if (parser_) {
    parser_->SetCell(cell);
    if (parser_->GetPart("E") != id) cell = parser_->SetPart("E", cell, 0, id);
  }
  SetResult(cell);
  if (!IsMultiple() && controller_) controller_->LoadDisciplines();
}

void TfrmAddLesTeacherWizard::PageShown(QWidget* page) {
  if (page == tsGroup && !IsMultiple() && controller_) controller_->LoadGroups();
  TfrmAddLessonWizard::PageShown(page);
}

bool TfrmAddLesTeacherWizard::ConfirmWish(QWidget* page) {
  if (page != tsGroup || IsMultiple() || !impossibleWish(odsGroup)) return true;
  return confirmWish();
}

QString TfrmAddLesTeacherWizard::FinishTeacherText() {
  return parser_ ? parser_->GetDictionaryText("EMPLOYEE_PIB", GetMainID()) : QString();
}

void TfrmAddLesTeacherWizard::PrepareMultipleGroupGrid() {
  // The division's groups have no teacher's mark of their own and no wish.
  QList<ora::GridColumn> columns;
  bool wish = false;
  for (int c = 0; c < dbgGroup->ColumnCount(); ++c) {
    ora::GridColumn column = dbgGroup->Column(c);
    if (column.fieldName.compare("EMP_STUDY_GROUP", Qt::CaseInsensitive) == 0) continue;
    if (column.fieldName.compare("DESIRED_STATUS_NAME", Qt::CaseInsensitive) == 0) {
      column.visible = false;
      wish = true;
    }
    columns << column;
  }
  TAVN_DEVELOPER_CHECK(wish, "Изменился индекс колонки пожеланий. TMultipleLes.Create");
  dbgGroup->SetColumns(columns);
}

void TfrmAddLesTeacherWizard::FinishWizard() {
  TfrmAddLessonWizard::FinishWizard();
  if (IsMultiple())
    multiple_->NextGroup();
  else
    CompleteWizard();
}

// ---- the group wizard --------------------------------------------------------------------------

class TfrmAddLesGroupWizard::TScheduleQueryController : public TQueryController {
 public:
  using TQueryController::TQueryController;
  bool Dated() const override { return false; }
  void LoadTeachers() override {
    wizard_->odsTeacher->SetFiltered(!wizard_->chbAllTeacher->isChecked());
    reopen(wizard_, wizard_->odsTeacher, teachersOfGroup(Dated()));
    for (const char* field : {"EMP_EDUC", "REAL_WORK"})
      showColumn(wizard_->dbgTeacher, QString::fromLatin1(field), Dated());
    wizard_->AfterListOpen(wizard_->odsTeacher, "E");
  }
};

class TfrmAddLesGroupWizard::TLoadQueryController
    : public TfrmAddLesGroupWizard::TScheduleQueryController {
 public:
  using TScheduleQueryController::TScheduleQueryController;
  bool Dated() const override { return true; }
};

TfrmAddLesGroupWizard::TfrmAddLesGroupWizard(QWidget* parent)
    : TfrmAddLessonWizard(parent, true) {
  setObjectName("frmAddLesGroupWizard");
  setWindowTitle("Майстер додавання/редагування уроків");
  dbgDiscipline->SetColumns(
      {grids::TColumn("DISCIPLINE_NAME").Title("Дисципліна").Width(200),
       grids::TColumn("DISCIPLINE_SHORT_NAME").Title("Коротка назва").Width(90),
       grids::TColumn("DEP_DISC").Title("Запланована").Width(80).CheckBox(),
       grids::TColumn("DISCIPLINE_ID").Hidden()});
  dbgSubDiscipline->SetColumns(
      {grids::TColumn("DISCIPLINE_NAME").Title("Дисципліна").Width(200),
       grids::TColumn("DISCIPLINE_SHORT_NAME").Title("Коротка назва").Width(90),
       grids::TColumn("DISCIPLINE_ID").Hidden()});
  dbgGroup->SetColumns(
      {grids::TColumn("STUDY_GROUP_NAME").Title("Навчальні групи").Width(150),
       grids::TColumn("IS_DEPARTMENT").Title("Чи клас").Width(50).CheckBox(),
       grids::TColumn("IS_LINK_DISC").Title("Зв'язана з дисципліною").Width(80).CheckBox(),
       grids::TColumn("STUDY_GROUP_ID").Hidden()});
  dbgTeacher->SetColumns(
      {grids::TColumn("PIB").Title("Викладач").Width(160),
       grids::TColumn("EMP_DISC").Title("Викладає").Width(70).CheckBox(),
       grids::TColumn("EMP_EDUC").Title("Може викладати").Width(80).CheckBox().Hidden(),
       grids::TColumn("DESIRED_STATUS_NAME").Title("Побажання").Width(90),
       grids::TColumn("REAL_WORK").Title("Працює").Width(60).CheckBox().Hidden(),
       grids::TColumn("EMPLOYEE_ID").Hidden()});
  paintWish(dbgTeacher);
  odsDiscipline->SetFilter(
      [](const ora::TOracleDataSet::RecordView& r) { return r.Text("DEP_DISC") == "1"; });
}

std::unique_ptr<TQueryController> TfrmAddLesGroupWizard::MakeController(bool dated) {
  if (dated) return std::make_unique<TLoadQueryController>(this);
  return std::make_unique<TScheduleQueryController>(this);
}

void TfrmAddLesGroupWizard::SetResult(const QString& cell) {
  TfrmAddLessonWizard::SetResult(cell);
  TakePartFromResult("E");
}

void TfrmAddLesGroupWizard::SetMainID(const QString& id) {
  TfrmAddLessonWizard::SetMainID(id);
  if (id.isEmpty() || IsMultiple()) return;
  reopen(this, odsDiscipline,
         "select dd.discipline_id, dd.discipline_name, dd.discipline_short_name,"
         " case when exists (select 1 from study_plan_discipline spd"
         "   where spd.discipline_id = dd.discipline_id"
         "     and spd.study_plan_id = pck_schedule.Get_Study_Plan_By_Group_ID(:department_id))"
         "  then 1 else 0 end as dep_disc"
         " from dict_discipline dd where dd.is_used = 1 and dd.discipline_id > 0"
         " order by dd.discipline_name");
  LocateKey(odsDiscipline, "DISCIPLINE_ID", "DC");
  RefreshButtons();
}

void TfrmAddLesGroupWizard::PageShown(QWidget* page) {
  if (page == tsTeacher && controller_) controller_->LoadTeachers();
  if (page == tsGroup && !IsMultiple()) {
    ApplyGroupFilter();
    reopen(this, odsGroup,
           "select sg.study_group_id, sg.study_group_name, sg.is_department,"
           " case when exists (select 1 from study_group_discipline sgd"
           "   where sgd.study_group_id = sg.study_group_id"
           "     and sgd.discipline_id = :discipline_id) then 1 else 0 end as is_link_disc"
           " from study_group sg"
           " where sg.department_id = pck_schedule.Get_Department_By_Group_id(:department_id)"
           " order by sg.is_department desc, sg.study_group_name");
    LocateKey(odsGroup, "STUDY_GROUP_ID", "SG");
    DropMissingKey(odsGroup, "SG", "STUDY_GROUP_ID");
    RefreshButtons();
  }
  TfrmAddLessonWizard::PageShown(page);
}

bool TfrmAddLesGroupWizard::ConfirmWish(QWidget* page) {
  if (page != tsTeacher || !impossibleWish(odsTeacher)) return true;
  return confirmWish();
}

QString TfrmAddLesGroupWizard::FinishTeacherText() {
  const QString teacher = Result().Value("E");
  if (teacher.isEmpty() || !odsTeacher->Active()) return QString();
  const bool filtered = odsTeacher->Filtered();
  odsTeacher->SetFiltered(false);
  const QString pib = odsTeacher->Lookup("EMPLOYEE_ID", {teacher}, "PIB").toString();
  odsTeacher->SetFiltered(filtered);
  return pib;
}

void TfrmAddLesGroupWizard::FinishWizard() {
  TfrmAddLessonWizard::FinishWizard();
  ApplyPart("E");
  if (IsMultiple())
    multiple_->NextGroup();
  else
    CompleteWizard();
}

} // namespace timetable
