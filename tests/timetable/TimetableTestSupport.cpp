#include "TimetableTestSupport.h"

#include <QtTest>

#include "DBSchGrid.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "SchStringGrid.h"
#include "TestDatabase.h"
#include "fAddLessonWizard.h"
#include "fMainTavn.h"
#include "fScheduleCell.h"
#include "uDictionaryParts.h"
#include "uSchoolParts.h"
#include "uStaffParts.h"
#include "uTimetableParts.h"
#include "uWeeklyLessonWrites.h"
#include "uToolbar.h"
#include "fAddIndivLesWizard.h"
#include "dmMain.h"
#include "OracleQuery.h"

namespace tavn::test {

const QString kTimetablePassword = "Розклад 2026";

const TimetableUsers& timetableUsers() {
  static const TimetableUsers created = [] {
    TimetableUsers users;
    static_cast<ProgramUsers&>(users) = makeProgramUsers("timetabl", kTimetablePassword);
    TestDatabase& db = TestDatabase::instance();
    users.editor = db.createUser("timetableditor", kTimetablePassword, {"tavn_user"});
    db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                    "('TIMETABLEDIT', '%1', 1); "
                    "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                    "is_access) values ('TIMETABLADMI', 8, 1), ('TIMETABLEDIT', 8, 1)")
                .arg(users.editor));
    return users;
  }();
  return created;
}

void prepareTimetableTests() {
  shell::RegisterDictionaryParts();
  school::RegisterSchoolParts();
  staff::RegisterStaffParts();
  timetable::RegisterTimetableParts();
  makeDataModules();
  timetableUsers();
}

bool logOnTimetable(shell::TfrmMainTavn& main, const QString& user) {
  return logOnAs(main, user, kTimetablePassword);
}

ModalWatch::ModalWatch(std::function<bool(QWidget*)> steps) : steps_(std::move(steps)) {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // The steps may open windows of their own: the watch stops before they run.
    timer_.stop();
    if (steps_(modal))
      ran_ = true;
    else
      timer_.start();
  });
  timer_.start();
}

ModalWatch::~ModalWatch() { timer_.stop(); }

const char kTimetableFixture[] = R"(
delete from tavn.lesson;
delete from tavn.schedule;
delete from tavn.pupil where pupil_id like 'TT%';
delete from tavn.schedules_catalog;
delete from tavn.scdl_pref_employee;
delete from tavn.scdl_preference_department;
delete from tavn.study_group_emp_disc;
delete from tavn.cabinet_discipline;
delete from tavn.study_group_discipline;
delete from tavn.emp_disc_group;
delete from tavn.emp_discipline;
delete from tavn.emp_educ_discipline;
delete from tavn.hist_emp_state;
update tavn.um_valid_user set employee_id = null;
delete from tavn.employee;
delete from tavn.study_group;
delete from tavn.divide where divide_id like 'TT%';
delete from tavn.department;
delete from tavn.study_plan_discipline where study_plan_id like 'TT%';
delete from tavn.study_plan where study_plan_id like 'TT%';
delete from tavn.study_plan_typical where study_plan_typical_id like 'TT%';
delete from tavn.cabinet where cabinet_id like 'TT%';
delete from tavn.dict_building_floor where building_floor_id like 'TT%';
delete from tavn.dict_floor where floor_id like 'TT%';
delete from tavn.dict_building where building_id like 'TT%';
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
update tavn.setting set setting_value = v.value
  from (values ('ORGANIZATION_KIND', '2'), ('SCHOOL_ID', '7'), ('STUDY_YEAR', '2025'),
               ('SCHEDULE_WEEK_QUANTITY', '2'), ('JOB_MODE_ID', '6'),
               ('LESSON_SESSION_ID', '3')) as v(id, value)
 where setting.setting_id = v.id;
update tavn.dict_lesson_session set first_lesson = 1, lesson_quantity = 7
 where lesson_session_id = 1;
update tavn.dict_lesson_session set first_lesson = 8, lesson_quantity = 7
 where lesson_session_id = 2;
update tavn.dict_lesson_session set first_lesson = 1, lesson_quantity = 14
 where lesson_session_id = 3;
update tavn.dict_discipline_link set is_used = 0 where over_discipline_id = 68;
update tavn.dict_discipline_link set is_used = 1 where over_discipline_id <> 68;
insert into tavn.dict_building (building_id, building_name, is_used, school_id) values
  ('TTBLD0000001', 'Головний корпус', 1, 7), ('TTBLD0000002', 'Спортивний корпус', 1, 7);
insert into tavn.dict_floor (floor_id, floor_name, floor_number, is_used, school_id) values
  ('TTFLR0000001', 'Перший поверх', 1, 1, 7), ('TTFLR0000002', 'Другий поверх', 2, 1, 7);
insert into tavn.dict_building_floor (building_floor_id, building_id, floor_id, school_id) values
  ('TTBF00000011', 'TTBLD0000001', 'TTFLR0000001', 7),
  ('TTBF00000012', 'TTBLD0000001', 'TTFLR0000002', 7),
  ('TTBF00000021', 'TTBLD0000002', 'TTFLR0000001', 7);
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, building_floor_id,
  pupil_count, is_used, school_id) values
  ('TTCAB0000101', '101', 1, 'TTBF00000011', 30, 1, 7),
  ('TTCAB0000102', '102', 2, 'TTBF00000011', 30, 1, 7),
  ('TTCAB0000201', '201', 3, 'TTBF00000012', 30, 1, 7),
  ('TTCAB0000301', 'Спортзал', 4, 'TTBF00000021', 60, 1, 7);
insert into tavn.cabinet_discipline (cabinet_id, discipline_id) values
  ('TTCAB0000201', 4), ('TTCAB0000102', 66), ('TTCAB0000301', 12);
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id, is_centralized, is_used, school_id) values
  ('TTSPT0000001', 'План ліцею', 2025, 0, 1, 7);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
  study_year_id, parallel_id) values
  ('TTPLAN000005', 'План 5-х класів', 'TTSPT0000001', 7, 2025, 5);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
  hour_half_year1, hour_half_year2) values
  ('TTSPD0000051', 'TTPLAN000005', 1, 3, 3), ('TTSPD0000054', 'TTPLAN000005', 4, 3, 3),
  ('TTSPD0000059', 'TTPLAN000005', 9, 4, 4);
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id, lesson_session_id, study_plan_id) values
  ('TTDEP0000005', '5-А', 2025, 5, 'А', 7, 1, 'TTPLAN000005'),
  ('TTDEP0000006', '6-А', 2025, 6, 'А', 7, 1, null),
  ('TTDEP0000007', '7-Б', 2025, 7, 'Б', 7, 2, null);
insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name)
  values ('TTDIV0000051', '1', 1, 'Англійська на три');
insert into tavn.study_group (study_group_id, study_group_name, department_id, divide_id,
  pupil_count, is_department) values
  ('TTSG00000050', '5-А', 'TTDEP0000005', null, null, 1),
  ('TTSG00000051', '5-А гр.1', 'TTDEP0000005', 'TTDIV0000051', 9, 0),
  ('TTSG00000052', '5-А гр.2', 'TTDEP0000005', 'TTDIV0000051', 9, 0),
  ('TTSG00000053', '5-А гр.3', 'TTDEP0000005', 'TTDIV0000051', 9, 0),
  ('TTSG00000060', '6-А', 'TTDEP0000006', null, null, 1),
  ('TTSG00000070', '7-Б', 'TTDEP0000007', null, null, 1);
insert into tavn.study_group_discipline (study_group_id, discipline_id) values
  ('TTSG00000051', 4), ('TTSG00000052', 4);
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
  employee_type_id) values
  ('TTEMP0000001', 'Бондар', 'Іван', 'Миколайович', 7, 1),
  ('TTEMP0000002', 'Ткаченко', 'Марія', 'Олексіївна', 7, 1),
  ('TTEMP0000003', 'Шевчук', 'Олег', 'Петрович', 7, 1),
  ('TTEMP0000004', 'Коваль', 'Ірина', 'Василівна', 7, 3),
  ('TTEMP0000005', 'Лисенко', 'Павло', 'Ігорович', 7, 1);
insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from)
select 'TTHES' || substr(e.employee_id, 8, 5) || '1', e.employee_id, 1, timestamp '2015-08-25'
  from tavn.employee e
union all
select 'TTHES000053', 'TTEMP0000005', 3, timestamp '2024-06-30';
insert into tavn.emp_discipline (emp_discipline_id, employee_id, discipline_id, date_begin) values
  ('TTED00000019', 'TTEMP0000001', 9, date '2015-09-01'),
  ('TTED00000021', 'TTEMP0000002', 1, date '2015-09-01'),
  ('TTED00000022', 'TTEMP0000002', 2, date '2015-09-01'),
  ('TTED00000034', 'TTEMP0000003', 4, date '2015-09-01'),
  ('TTED00000412', 'TTEMP0000004', 12, date '2015-09-01');
insert into tavn.emp_educ_discipline (emp_educ_discipline_id, employee_id, discipline_id) values
  ('TTEE00000023', 'TTEMP0000002', 3);
insert into tavn.study_group_emp_disc (study_group_id, employee_id, discipline_id) values
  ('TTSG00000051', 'TTEMP0000003', 4), ('TTSG00000052', 'TTEMP0000003', 4),
  ('TTSG00000050', 'TTEMP0000001', 9);
insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
  values ('TTSCHCAT0001', 'Основний', 2025);
insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
  cabinet_id, discipline_id, day_id, lesson_number_id, week_schedule_id) values
  ('TTSCH0000011', 'TTSCHCAT0001', 'TTEMP0000001', 'TTSG00000050', 'TTCAB0000101', 9, 1, 1, 1),
  ('TTSCH0000012', 'TTSCHCAT0001', 'TTEMP0000002', 'TTSG00000060', 'TTCAB0000201', 1, 1, 2, 1),
  ('TTSCH0000013', 'TTSCHCAT0001', 'TTEMP0000003', 'TTSG00000051', 'TTCAB0000201', 4, 1, 3, 1),
  ('TTSCH0000014', 'TTSCHCAT0001', 'TTEMP0000001', 'TTSG00000052', 'TTCAB0000101', 9, 1, 3, 1),
  ('TTSCH0000025', 'TTSCHCAT0001', 'TTEMP0000004', 'TTSG00000060', 'TTCAB0000301', 12, 5, 4, 2);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, department_id,
  school_id) values
  ('TTPUP0000001', 'Гребенюк', 'Олена', 'Іванівна', 'TTDEP0000005', 7),
  ('TTPUP0000002', 'Савчук', 'Андрій', 'Петрович', null, 7),
  ('TTPUP0000003', 'Мельник', 'Ігор', 'Олегович', 'TTDEP0000005', 7),
  ('TTPUP0000004', 'Кравець', 'Софія', 'Романівна', 'TTDEP0000006', 7);
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, middle_name,
  department_id, study_plan_id) values
  ('TTPUP0000001', date '2025-09-01', 'Гребенюк', 'Олена', 'Іванівна', 'TTDEP0000005',
   'TTPLAN000005'),
  ('TTPUP0000002', date '2025-09-01', 'Савчук', 'Андрій', 'Петрович', null, 'TTPLAN000005'),
  ('TTPUP0000003', date '2025-09-01', 'Мельник', 'Ігор', 'Олегович', 'TTDEP0000005', null),
  ('TTPUP0000004', date '2025-09-01', 'Кравець', 'Софія', 'Романівна', 'TTDEP0000006',
   'TTPLAN000005');
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select pupil_id, date '2025-09-01', 1 from tavn.pupil where pupil_id like 'TTPUP%';
insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, week_schedule_id,
  desired_status_id) values ('TTEMP0000001', 2, 1, 1, 3);
insert into tavn.scdl_preference_department (department_id, day_id, lesson_number_id,
  week_schedule_id, desired_status_id) values
  ('TTDEP0000006', 2, 2, 1, 2), ('TTDEP0000006', 2, 3, 1, 3);
)";

} // namespace tavn::test

namespace timetable {

namespace {

// A lesson's cell string from the row of schedule s, the wish coming from the given column;
// a free cell of a teacher row carries its row's teacher, as the weekly timetable's cells do.
QString cellOf(const QString& wish, const QString& group,
               const QString& teacher = QStringLiteral("coalesce(s.employee_id, '')")) {
  return QString("concat_ws(',', coalesce(s.schedule_id, ''), %1::text, %2,"
                 " coalesce(s.cabinet_id, ''), coalesce(s.discipline_id::text, ''),"
                 " coalesce(s.sub_discipline_id::text, ''), %3,"
                 " coalesce(s.subst_action_id::text, ''), '0')")
      .arg(wish, group, teacher);
}

class TestController : public TTeachingController {
 public:
  TestController(TfrmTimetableParent* form, bool teachers)
      : TTeachingController(form), teachers_(teachers) {}

  QString GetDayQuery(int day, int week) override {
    if (teachers_)
      return QString(
                 "select spe.lesson_number_id as lessonweek, %1 as info, spe.employee_id,"
                 " 1 as in_year from v_scdl_pref_employee spe"
                 " left join schedule s on s.employee_id = spe.employee_id"
                 "  and s.lesson_number_id = spe.lesson_number_id"
                 "  and s.week_schedule_id = spe.week_schedule_id and s.day_id = spe.day_id"
                 "  and s.schedules_catalog_id = :version_schedule_id"
                 " where spe.day_id = %2 and spe.week_schedule_id = %3")
          .arg(cellOf("spe.desired_status_id", "coalesce(s.study_group_id, '')",
                      "spe.employee_id"))
          .arg(day)
          .arg(week);
    return QString(
               "select x.lesson_number_id as lessonweek,"
               " case when x.n > 1 then pck_schedule.get_info_groups_sch(%3,"
               "   x.lesson_number_id, x.department_id, %2, :version_schedule_id)"
               "  else x.info end as info, x.department_id, 1 as in_year"
               " from (select spd.lesson_number_id, c.study_group_id as department_id,"
               "   %1 as info, count(s.schedule_id) over (partition by c.study_group_id,"
               "   spd.lesson_number_id) as n"
               "  from v_scdl_preference_department spd"
               "  join study_group c on c.department_id = spd.department_id"
               "   and c.is_department = 1"
               "  left join (select s.*, pck_schedule.Get_Dep_Group_By_Group_id("
               "     s.study_group_id) as class_group from schedule s"
               "    where s.schedules_catalog_id = :version_schedule_id and s.day_id = %2"
               "      and s.week_schedule_id = %3) s"
               "   on s.class_group = c.study_group_id"
               "   and s.lesson_number_id = spd.lesson_number_id"
               "  where spd.day_id = %2 and spd.week_schedule_id = %3) x")
        .arg(cellOf("spd.desired_status_id", "coalesce(s.study_group_id, c.study_group_id)"))
        .arg(day)
        .arg(week);
  }
  void ShowWeekRegion(TSubRegionCell, const QString& cell, TDataRgnDraw& data) override {
    if (data.DataCol == 0) {
      data.Text = teachers_ ? form_->GetEmployeeText(cell) : form_->GetGroupText(cell);
      data.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (data.DataCol == 1) {
      data.Text = cell;
    } else {
      data.Text = form_->GetMultiLessonText(teachers_ ? "SG" : "DC", cell);
    }
  }
  void ShowDayRegion(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override {
    if (data.DataCol <= 1) {
      ShowWeekRegion(region, cell, data);
      return;
    }
    TParserSQLResult* parser = form_->Parser();
    switch (region) {
      case srTop: {
        QString text = parser->GetPartText("SD");
        data.Text = text.isEmpty() ? parser->GetPartText("DC") : text;
        break;
      }
      case srBottomLeft:
        data.Text = parser->GetPartText(teachers_ ? "SG" : "E");
        break;
      case srBottomRight:
        data.Text = parser->GetPartText("C");
        break;
      default:
        data.Text.clear();
    }
  }
  bool CompareWithActive(const QString& cell, const QString& active) override {
    TParserSQLResult* parser = form_->Parser();
    const QString code = teachers_ ? "SG" : "E";
    parser->SetCell(cell);
    const QString mine = parser->GetPart(code);
    parser->SetCell(active);
    return !mine.isEmpty() && mine == parser->GetPart(code);
  }
  QString BuildRowQuery(int week) override {
    QString sql;
    const TfrmTimetableParent::TShift shift = form_->CurrentShift();
    form_->Generator()->BuildWeekSQL(teachers_ ? "employee_id" : "department_id",
                                     shift.LessonCount, sql, week, shift.FirstLesson);
    return sql;
  }
  QString GetQueryHead(const QString& main, int week) override {
    return QString("select week.*%1 from (select%2 as main_filter, pck_schedule.%3(%2, %4,"
                   " :version_schedule_id) as load, ")
        .arg(teachers_ ? "" : ", d.parallel_id", main,
             teachers_ ? "get_sched_teacher_load" : "get_sched_dep_load")
        .arg(week);
  }
  void StartLessonWizard() override { form_->CallLessonWizard(GetRowKeyCode()); }
  void StartDeleteGroupWizard() override { form_->CallDeleteGroupWizard(GetRowKeyCode()); }
  QString GetBaseCode() const override { return teachers_ ? "SG" : "E"; }
  void FillLoadCell(TSchGridCell* cell) override {
    ora::TOracleDataSet* press = form_->odsPress;
    cell->RegionTop()->SetText(press->FieldByName("DEPARTMENT_NAME")->AsString());
    CWrapperDataRgn* bottom = cell->RegionBottom();
    bottom->SetOptions(rdPicture);
    TCubePressDraw cubes;
    cubes.Plan = qint16(press->FieldByName("NORM")->AsInteger());
    cubes.Fact = qint16(press->FieldByName("SM")->AsInteger());
    bottom->AssignUserObject(&cubes);
  }
  quint8 GetCellChange(const QString& cell) override {
    return form_->Parser()->AnalyzeCell(
        cell, {teachers_ ? "E" : "SG", "S", "W", "SA", "EM"});
  }
  bool IsFreeCell(const QString& cell) override {
    return form_->Parser()->IsEmptyExcept(cell, {"S", "W", "EM", "SA", teachers_ ? "E" : "SG"});
  }
  void ShowPickerBase(TfrmGetCell* picker) override {
    picker->lblBase->setText(teachers_ ? "Співробітник" : "Навчальний клас");
    picker->dbeBase->setText(teachers_ ? form_->GetEmployeeText(picker->BaseID())
                                       : form_->GetGroupText(picker->BaseID()));
  }
  void ShowFooterPages() override {
    QTabWidget* footer = form_->pcFooter;
    footer->setTabVisible(footer->indexOf(form_->tsTeacher), !teachers_);
    footer->setTabVisible(footer->indexOf(form_->tsTeachingLoad), teachers_);
    footer->setTabVisible(footer->indexOf(form_->tsClass), teachers_);
  }
  void RefreshRowFooter() override {}
  QString GetRowSourceText() override {
    if (teachers_)
      return " (select 1 as in_year, e.employee_id from employee e"
             " where e.employee_type_id in (1, 3)) all_main, ";
    return " (select 1 as in_year, sg.study_group_id as department_id from study_group sg"
           " join department d on d.department_id = sg.department_id"
           " join schedules_catalog sc on sc.study_year_id = d.study_year_id"
           "  and sc.schedules_catalog_id = :version_schedule_id"
           " where sg.is_department = 1) all_main, ";
  }
  void SetupRowFilters() override {}
  QString GetLessonTemplate() override {
    return " max(case when lessonweek = %d then info end) %s ";
  }

 private:
  bool teachers_;
};

} // namespace

TfrmTestTimetable::TfrmTestTimetable(QWidget* parent) : TfrmTimetableParent(parent) {
  setObjectName("frmTestTimetable");
  setWindowTitle("Розклад уроків");
  odsAllWeek->DeclareVariable("VERSION_SCHEDULE_ID", ora::VarType::String);
}

void TfrmTestTimetable::FormCreate() {
  TfrmTimetableParent::FormCreate();
  SetWeeklyLessonStatements(this);
  SetWeeklyIndividualLessons(this);
  auto* item = new forms::TTBItem("biIndividualLesson", "Індивідуальне заняття", -1, bicSchedule);
  bicSchedule->Add(item);
  connect(item, &QAction::triggered, this, [this] { IndividualLessons()->EditIndividualLesson(); });
  IndividualLessonAction = item;
  parser_->SetPartCodes("S,W,SG,C,DC,SD,E,SA,EM");
  parser_->SetMessage("Урок %2 класу %0 в кабінеті %1 проводить викладач %3 ",
                      {"SG", "C", "DC", "E"});
}

QMap<QString, TTeachingController*> TfrmTestTimetable::CreateControllers() {
  return {{"Teacher", new TestController(this, true)},
          {"Department", new TestController(this, false)}};
}

void TfrmTestTimetable::PassIndividualLessonContext(TfrmAddIndivLesWizard* wizard) {
  PupilLessonSetCatalogID(wizard, Version);
}

void TfrmTestTimetable::PrepareInsert(ora::TField* field) {
  TfrmTimetableParent::PrepareInsert(field);
  PrepareWeeklyInsert(this, Version, WeekTag() < 0 ? 0 : WeekTag());
}

void TfrmTestTimetable::PrepareUpdate(ora::TField* field) {
  TfrmTimetableParent::PrepareUpdate(field);
  PrepareWeeklyUpdate(this, field, WeekTag() < 0 ? 0 : WeekTag());
}

void TfrmTestTimetable::PrepareDelete(ora::TField* field) {
  TfrmTimetableParent::PrepareDelete(field);
  PrepareWeeklyDelete(this);
}

bool TfrmTestTimetable::CheckSavedSchedule() {
  odsCheckScheduleSaved->SetVariable("WEEK_SCHEDULE_ID", WeekTag() < 0 ? 1 : WeekTag() + 1);
  odsCheckScheduleSaved->SetVariable("SCHEDULES_CATALOG_ID", Version);
  odsCheckScheduleSaved->Execute();
  return odsCheckScheduleSaved->GetVariable("RES").toInt() == 1;
}

bool TfrmTestTimetable::IsTeacherView() {
  return Controller() && Controller()->GetRowKeyCode() == QLatin1String("E");
}

void TfrmTestTimetable::GetIndividualLessonInfo(const QString& key, QString& pupils) {
  pupils = WeeklyIndividualLessonPupils(this, key);
}

void TfrmTestTimetable::SetIndividualLessonVariables() {
  odsIndividualLesson->SetVariable("SCH_CATALOG_ID", Version);
}

void TfrmTestTimetable::PassWizardContext(TfrmAddLessonWizard* wizard) {
  wizard->SetSubDisciplines(true);
  wizard->SetCatalogID(Version);
}

QString TfrmTestTimetable::GetPartDisplayText(const QString& code) {
  if (IsIndividualLessonsOpen() && parser_->GetPart("SA") == QLatin1String("2"))
    return GetIndividualLessonText(code);
  return parser_->GetPartText(code);
}

void TfrmTestTimetable::PrepareWeekQuery() {
  TfrmTimetableParent::PrepareWeekQuery();
  const int week = WeekTag() < 0 ? 1 : WeekTag() + 1;
  odsAllWeek->Close();
  odsAllWeek->SQL = QStringList{Controller()->BuildRowQuery(week)};
  odsAllWeek->SetVariable("VERSION_SCHEDULE_ID", Version);
  SetWeeklyLessonVersion(this, Version);
}

bool TfrmTestTimetable::biChooseClick() {
  if (!TfrmTimetableParent::biChooseClick()) return false;
  PrepareWeekQuery();
  NameLessonColumns();
  odsAllWeek->Open();
  ReadLessonVersions();
  IndividualLessons()->PrepareIndividualQuery();
  IndividualLessons()->OpenIndividualLessons();
  Controller()->SetupRowFilters();
  RefreshFooterData();
  FilterFooter();
  RefreshItemsState();
  return true;
}

} // namespace timetable
