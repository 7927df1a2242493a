// What a program user may reach on the server. He reads what docs/public-data.md declares
// public and nothing else. Of the routines that run with their owner's rights, every one he may
// execute is listed in docs/definer-routines.md with the right it checks, and a user without
// that right is refused before the routine reads or locks anything; a user with every right
// still writes nothing of another school's. Nothing of the application is open to PUBLIC, and
// every routine the program's source names is open to program users; the routine that grants
// the program's group roles is closed to program users and grants no other role.
#include <iterator>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <libpq-fe.h>

#include "TestDatabase.h"
#include "TestMain.h"

using tavn::test::TestDatabase;

namespace {

const char kPassword[] = "rights-test-password";

struct ListedRoutine {
  QString right;
  QString refusal;  // "20111", or "" when the list says nobody is refused
};

// The rows of the list: routine name (schema.name) -> its right and refusal.
QMap<QString, ListedRoutine> listedRoutines(QString* error) {
  QFile file(qEnvironmentVariable("TAVN_SOURCE_DIR") + "/docs/definer-routines.md");
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    *error = "docs/definer-routines.md cannot be read";
    return {};
  }
  static const QRegularExpression row(
      R"(^\|\s*`(\w+\.\w+)`\s*\|([^|]*)\|\s*([^|]*?)\s*\|([^|]*)\|\s*$)");
  QMap<QString, ListedRoutine> routines;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    const auto m = row.match(line);
    if (!m.hasMatch()) continue;
    const QString refusal = m.captured(3);
    if (refusal != "—" && !QRegularExpression("^20\\d\\d\\d$").match(refusal).hasMatch()) {
      *error = "a refusal is a number 20nnn or \"—\": " + line;
      return {};
    }
    if (routines.contains(m.captured(1))) {
      *error = "listed twice: " + m.captured(1);
      return {};
    }
    routines.insert(m.captured(1), {m.captured(2).trimmed(), refusal == "—" ? "" : refusal});
  }
  return routines;
}

// What docs/public-data.md declares every program user may read: "schema.table.column".
QSet<QString> declaredPublic(QString* error) {
  QFile file(qEnvironmentVariable("TAVN_SOURCE_DIR") + "/docs/public-data.md");
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    *error = "docs/public-data.md cannot be read";
    return {};
  }
  static const QRegularExpression line(R"(^- `(\w+\.\w+)`(?: \([^)]*\))?: (.+)$)");
  QSet<QString> columns;
  for (const QString& text : QString::fromUtf8(file.readAll()).split('\n')) {
    const auto m = line.match(text);
    if (!m.hasMatch()) continue;
    for (const QString& column : m.captured(2).split(',', Qt::SkipEmptyParts))
      columns.insert(m.captured(1) + '.' + column.trimmed());
  }
  return columns;
}

// A session of a login role over TCP, as the program's.
class UserSession {
 public:
  explicit UserSession(const QString& user)
      : conn_(PQconnectdb(
            TestDatabase::instance().userConninfo(user, kPassword).toUtf8().constData())) {}
  ~UserSession() { PQfinish(conn_); }
  UserSession(const UserSession&) = delete;
  UserSession& operator=(const UserSession&) = delete;

  bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
  QString connectError() const { return QString::fromUtf8(PQerrorMessage(conn_)); }

  // Runs the statement; "" when it ran, else "SQLSTATE message".
  QString run(const QString& sql) {
    PGresult* res = PQexec(conn_, sql.toUtf8().constData());
    QString outcome;
    const auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      outcome = QString("%1 %2").arg(QString::fromUtf8(PQresultErrorField(res, PG_DIAG_SQLSTATE)),
                                     QString::fromUtf8(PQresultErrorField(
                                         res, PG_DIAG_MESSAGE_PRIMARY)));
    PQclear(res);
    return outcome;
  }
  // The statement in a transaction of its own that is rolled back whatever it did.
  QString runAndRollBack(const QString& sql) {
    run("begin");
    const QString outcome = run(sql);
    run("rollback");
    return outcome;
  }

 private:
  PGconn* conn_;
};

// Every routine with "security definer" of the application that tavn_user may execute:
// schema.name -> the call of each such overload with every argument null.
QMultiMap<QString, QString> executableDefinerRoutines() {
  QMultiMap<QString, QString> routines;
  const QStringList rows = TestDatabase::instance().rows(R"(
      select n.nspname || '.' || p.proname,
             case when p.prokind = 'p' then 'call ' else 'select ' end
               || quote_ident(n.nspname) || '.' || quote_ident(p.proname) || '('
               || coalesce((select string_agg(format('null::%s', format_type(a.t, null)), ', '
                                              order by a.o)
                              from unnest(case when p.prokind = 'p'
                                               then coalesce(p.proallargtypes,
                                                             p.proargtypes::oid[])
                                               else p.proargtypes::oid[] end)
                                   with ordinality a(t, o)), '')
               || ')'
        from pg_catalog.pg_proc p
        join pg_catalog.pg_namespace n on n.oid = p.pronamespace
       where (n.nspname in ('tavn', 'tavn_admin') or n.nspname like 'pck\_%')
         and p.prosecdef
         and has_function_privilege('tavn_user', p.oid, 'EXECUTE'))");
  for (const QString& row : rows) {
    const int bar = row.indexOf('|');
    routines.insert(row.left(bar), row.mid(bar + 1));
  }
  return routines;
}

// Rows of another school than the installation's (the register's last; the installation's is
// its first), keyed "X...": what exchanged data or an education department's database holds
// beside a school's own. The same rows of the installation's school (ownSchoolRows), keyed
// "O...", go with them.
const char kOtherSchool[] = R"(
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, school_id, is_used)
  values ('XCAB00000001', 'Кабінет іншої школи', 1, %B%, 1);
insert into tavn.pupil (pupil_id, last_name, first_name, school_id, sex_id, date_of_birth)
  values ('XPUP00000001', 'Інший', 'Учень', %B%, 1, date '2012-03-04');
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
  values ('XPUP00000001', timestamp '2020-09-01 08:00', 1);
insert into tavn.pupil_forward_employment (pupil_forw_emp_id, pupil_id, forward_employment_id,
                                           actual_from)
  values ('XPFE00000001', 'XPUP00000001', %EMPLOYMENT%, date '2024-06-01');
-- (The key as the middle name keeps this child apart from the own school's one.)
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                           house_and_appt_name, sex_id, date_of_birth, date_of_register,
                           school_id)
  values ('XALN00000001', 'Інша', 'Дитина', 'XALN00000001', '%STREET%', '1', 0,
          date '2015-05-05', date '2021-01-01', %B%);
insert into tavn.mc_child (mc_child_id, mc_alien_id) values ('XALN00000001', 'XALN00000001');
insert into tavn.mc_interview (mc_interview_id, mc_child_id, study_year_id, study_school_id)
  values ('XINT00000001', 'XALN00000001', %YEAR%, %B%);
insert into tavn.mc_near_school (mc_near_school_id, psevdo, school_id)
  values (%B%, 'Сусідня ' || 'XNSC00000001', %B%);
insert into tavn.employee (employee_id, last_name, first_name, school_id)
  values ('XEMP00000001', 'Інший', 'Вчитель', %B%);
insert into tavn.division (division_id, division_name, division_short_name, study_year_id,
  school_id, cabinet_id, division_type_id, division_direction_id, division_profile_id,
  educational_language_id, pupil_count, is_under_school, is_paid_division)
  values ('XDIV00000001', 'Гурток іншої школи', 'Гурток', %YEAR%, %B%, 'XCAB00000001', 1, 1, 1,
          1, 10, 0, 0);
insert into tavn.dict_order_header_footer (header_footer_id, header_footer_name,
                                           header_footer_date, is_header, header_footer_text,
                                           school_id)
  values ('XHDF00000001', 'Заголовок іншої школи', timestamp '2024-01-01', 1, 'текст', %B%);
insert into tavn.department (department_id, department_name, study_year_id, parallel_id,
                             school_id)
  values ('XDEP00000001', '5-А іншої школи', %YEAR%, 5, %B%);
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
  values ('XSGR00000001', 'Група іншої школи', 'XDEP00000001', 0);
insert into tavn.dict_building (building_id, building_name, school_id)
  values ('XBLD00000001', 'Корпус іншої школи', %B%);
insert into tavn.dict_order_numerator (order_numerator_id, order_numerator_name,
                                       order_numerator_mask, mask_counter_position, school_id)
  values ('XNUM00000001', 'Нумератор іншої школи', '#', 0, %B%);
insert into tavn.list_staff (list_staff_id, position_id, pay_rate, school_id)
  values ('XLST00000001', %POSITION%, 1, %B%);
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
                                     study_year_id, school_id)
  values ('XSPT00000001', 'Типовий план ' || 'XSPT00000001', %YEAR%, %B%);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_year_id, parallel_id,
                             study_plan_typical_id, school_id)
  values ('XSPL00000001', 'План ' || 'XSPL00000001', %YEAR%, 5, 'XSPT00000001', %B%);
insert into tavn.ds_node (node_id, node_name, school_id)
  values ('XNOD00000001', 'Вузол іншої школи', %B%);
insert into tavn.dict_floor (floor_id, floor_name, school_id)
  values ('XFLR00000001', 'Поверх іншої школи', %B%);
insert into tavn.dict_building_floor (building_floor_id, building_id, floor_id, school_id)
  values ('XBFL00000001', 'XBLD00000001', 'XFLR00000001', %B%);
insert into tavn.dict_street (street_id, street_name, school_id)
  values ('XSTR00000001', 'Вулиця іншої школи', %B%);
insert into tavn.dict_why_not_study (why_not_study_id, why_not_study_name, school_id)
  values ('XWNS00000001', 'Причина іншої школи', %B%);
insert into tavn.dict_att_course (att_course_id, att_course_name, school_id)
  values ('XATC00000001', 'Курс іншої школи', %B%);
insert into tavn.dict_custom_speciality (custom_speciality_id, custom_speciality_name, school_id)
  values ('XCSP00000001', 'Спеціальність іншої школи', %B%);
insert into tavn.dict_custom_vnz (custom_vnz_id, custom_vnz_name, school_id)
  values ('XCVZ00000001', 'ВНЗ іншої школи', %B%);
insert into tavn.dict_divide_type (divide_type_id, divide_name, school_id)
  values ('XDVT00000001', 'Поділ іншої школи', %B%);
insert into tavn.divide (divide_id, divide_type_id, divide_name)
  values ('XDVD00000001', 'XDVT00000001', 'Поділ 5-А іншої школи');
insert into tavn.dict_educ_commission (educ_commission_id, educ_commission_name, school_id)
  values ('XECM00000001', 'Комісія іншої школи', %B%);
insert into tavn.dict_org_attestation (org_attestation_id, org_attestation_name, school_id)
  values ('XORA00000001', 'Атестація іншої школи', %B%);
insert into tavn.dict_org_retraining (org_retraining_id, org_retraining_name, school_id)
  values ('XORR00000001', 'Перепідготовка іншої школи', %B%);
insert into tavn.dict_position_job (position_job_id, position_name, school_id)
  values ('XPJB00000001', 'Посада іншої школи', %B%);
insert into tavn.emp_educ_discipline (emp_educ_discipline_id, employee_id, discipline_id)
  values ('XEED00000001', 'XEMP00000001', %DISC%);
insert into tavn.emp_attestation (emp_attestation_id, employee_id, org_attestation_id,
                                  attestation_type_id, attestation_date, school_id)
  values ('XEAT00000001', 'XEMP00000001', 'XORA00000001', 3, date '2024-03-01', %B%);
insert into tavn.emp_att_course (emp_course_id, employee_id, course_id, course_date,
                                 certificate_number, school_id)
  values ('XECR00000001', 'XEMP00000001', 'XATC00000001', date '2024-03-01', '1', %B%);
insert into tavn.emp_retraining (emp_retraining_id, employee_id, org_retraining_id,
                                 desired_qual_level_id, date_begin, date_end, school_id)
  values ('XERT00000001', 'XEMP00000001', 'XORR00000001', %QUAL%, date '2024-03-01',
          date '2024-04-01', %B%);
insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, study_group_id,
                                 teaching_load)
  values ('XEDG00000001', 'XEMP00000001', %DISC%, 'XSGR00000001', 1);
insert into tavn.emp_discipline (emp_discipline_id, employee_id, discipline_id, date_begin)
  values ('XEDS00000001', 'XEMP00000001', %DISC%, date '2020-09-01');
insert into tavn.emp_education (emp_education_id, employee_id, date_begin, education_type_id,
                                emp_education_order)
  values ('XEDU00000001', 'XEMP00000001', date '2000-09-01', %EDUTYPE%, 1);
insert into tavn.emp_gov_award (emp_gov_award_id, employee_id, government_award_id, award_date)
  values ('XEGA00000001', 'XEMP00000001', %AWARD%, date '2020-09-01');
insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, actual_from)
  values ('XHEP00000001', 'XEMP00000001', %POSITION%, date '2020-09-01');
insert into tavn.pupil_parent (pupil_parent_id, pupil_id, parent_type_id, parent_order, last_name,
                               first_name)
  values ('XPPR00000001', 'XPUP00000001', %PARENTTYPE%, 1, 'Інша', 'Мати');
insert into tavn.pupil_competition (pupil_competition_id, pupil_id, competition_id,
                                    competition_date)
  values ('XPCM00000001', 'XPUP00000001', %COMPETITION%, date '2024-03-01');
insert into tavn.pupil_discipline_link (pupil_discipline_link_id, pupil_id, discipline_link_id)
  values ('XPDL00000001', 'XPUP00000001', %DISCLINK%);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                       hour_half_year1, hour_half_year2)
  values ('XSPD00000001', 'XSPL00000001', %DISC%, 2, 2);
insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
  values ('XSCC00000001', 'Розклад ' || 'XSCC00000001', %YEAR%);
insert into tavn.schedule (schedule_id, schedules_catalog_id, day_id, lesson_number_id,
                           week_schedule_id, employee_id, study_group_id, cabinet_id,
                           discipline_id)
  values ('XSCH00000001', 'XSCC00000001', 1, 1, 1, 'XEMP00000001', 'XSGR00000001',
          'XCAB00000001', %DISC%);
insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
                         cabinet_id, discipline_id)
  values ('XLES00000001', date '2024-03-04', 1, 'XEMP00000001', 'XSGR00000001', 'XCAB00000001',
          %DISC%);
insert into tavn.individual_lesson (individual_lesson_id, lesson_id, pupil_id)
  values ('XILS00000001', 'XLES00000001', 'XPUP00000001');
insert into tavn.sch_individual_lesson (sch_individual_lesson_id, lesson_id, pupil_id)
  values ('XSIL00000001', 'XSCH00000001', 'XPUP00000001');
insert into tavn.counter_reserved_number (reserved_number_id, reserved_number_val,
                                          order_numerator_id)
  values ('XRSV00000001', 7, 'XNUM00000001');
insert into tavn.dict_order_type (order_type_id, order_type_name, order_numerator_id, school_id)
  values ('XOTP00000001', 'Тип наказу іншої школи', 'XNUM00000001', %B%);
insert into tavn.order_tbl (order_id, order_type_id, order_state_id, order_date, school_id)
  values ('XORD00000001', 'XOTP00000001', 1, timestamp '2024-03-01 10:00', %B%);
insert into tavn.dict_order_paragraph (order_paragraph_id, order_paragraph_name,
                                       paragraph_type_id, school_id)
  values ('XOTM00000001', 'Шаблон іншої школи', 2, %B%);
insert into tavn.dict_order_instance_entity (instance_entity_id, order_entity_id,
                                             order_paragraph_id, number_instance)
  values ('XOIE00000001', 3, 'XOTM00000001', 1);
insert into tavn.dict_order_paragraph_prm (order_par_order_prm_id, instance_entity_id,
                                           order_parameter_id, parameter_order)
  values ('XOAT00000001', 'XOIE00000001', 301, 1);
insert into tavn.order_paragraph (paragraph_id, order_id, order_paragraph_id, priority)
  values ('XOPG00000001', 'XORD00000001', 'XOTM00000001', 1);
insert into tavn.order_paragraph_parameter (order_paragraph_parameter_id, paragraph_id,
                                            order_par_order_param_id, parameter_value,
                                            parameter_text)
  values ('XOPV00000001', 'XOPG00000001', 'XOAT00000001', 'XPUP00000001', 'Інший Учень');
)";

// The rows of kOtherSchool as the installation's school's own: "O..." for "X...", the
// installation's school for the other.
QString ownSchoolRows() {
  static const QRegularExpression key("'X([A-Z]{3}[0-9]{8})'");
  return QString::fromUtf8(kOtherSchool).replace(key, "'O\\1'").replace("%B%", "%A%");
}

// The text with the keys of the test's rows put in: %A% the installation's school (the
// register's first), %B% another (its last), and keys of the dictionaries.
QString keyed(QString sql) {
  const auto& db = TestDatabase::instance();
  const std::pair<const char*, const char*> keys[] = {
      {"%A%", "select min(school_id) from tavn.dict_school"},
      {"%B%", "select max(school_id) from tavn.dict_school"},
      {"%YEAR%", "select min(study_year_id) from tavn.dict_study_year"},
      {"%STREET%", "select min(street_id) from tavn.dict_street"},
      {"%POSITION%", "select min(position_id) from tavn.dict_position"},
      {"%EMPLOYMENT%", "select min(forward_employment_id) from tavn.dict_forward_employment"},
      {"%DISC%", "select min(discipline_id) from tavn.dict_discipline where discipline_id > 0"},
      {"%QUAL%", "select min(qualification_level_id) from tavn.dict_qualification_level"},
      {"%EDUTYPE%", "select min(education_type_id) from tavn.dict_education_type"},
      {"%AWARD%", "select min(government_award_id) from tavn.dict_government_award"},
      {"%PARENTTYPE%", "select min(parent_type_id) from tavn.dict_parent_type"},
      {"%COMPETITION%", "select min(competition_id) from tavn.dict_competition"},
      {"%DISCLINK%", "select quote_literal(min(discipline_link_id)) from tavn.dict_discipline_link"}};
  for (const auto& [name, query] : keys)
    if (sql.contains(name)) sql.replace(name, db.value(query));
  return sql;
}

// A write of each package whose rows belong to a school, aimed at the other school's row by a
// user who holds every right: the refusal it must meet (cnstErrOtherSchoolKey where a key
// names the row, the package's own where the other school is named by its number). The
// call's keys as keyed() puts them, %V% the row's version (the query).
struct ForeignWrite {
  const char* what;
  const char* call;
  const char* version;  // null when the call takes none
  const char* refusal;  // SQLSTATE
};
const ForeignWrite kForeignWrites[] = {
    {"child card changed",
     "call pck_child.mc_alien_update(i_mc_alien_id => 'XALN00000001', i_last_name => 'Змінена', "
     "i_first_name => 'Дитина', i_middle_name => null, i_street_id => '%STREET%', "
     "i_house_and_appt_name => '1', i_sex_id => 0, i_date_of_birth => date '2015-05-05', "
     "i_parent_last_name => null, i_parent_first_name => null, i_parent_middle_name => null, "
     "i_date_of_register => date '2021-01-01', i_date_of_depart => null, "
     "i_where_departed => null, i_row_version => '%V%')",
     "select xmin from tavn.mc_alien where mc_alien_id = 'XALN00000001'",
     "U0127"},
    {"child card deleted",
     "call pck_child.mc_alien_delete('XALN00000001', '%V%')",
     "select xmin from tavn.mc_alien where mc_alien_id = 'XALN00000001'",
     "U0127"},
    {"interview added",
     "call pck_child.mc_interview_insert(i_mc_interview_id => 'XINT00000002', "
     "i_mc_child_id => 'XALN00000001', i_study_year_id => %YEAR%, i_study_school_id => %B%, "
     "i_form_number => null, i_why_not_study_id => null, i_note => null)",
     nullptr,
     "U0127"},
    {"interview changed",
     "call pck_child.mc_interview_update(i_mc_interview_id => 'XINT00000001', "
     "i_mc_child_id => 'XALN00000001', i_study_year_id => %YEAR%, i_study_school_id => %B%, "
     "i_form_number => 5, i_why_not_study_id => null, i_note => 'змінено', "
     "i_row_version => '%V%')",
     "select xmin from tavn.mc_interview where mc_interview_id = 'XINT00000001'",
     "U0127"},
    {"interview deleted",
     "call pck_child.mc_interview_delete('XINT00000001', '%V%')",
     "select xmin from tavn.mc_interview where mc_interview_id = 'XINT00000001'",
     "U0127"},
    {"neighbouring school deleted",
     "call pck_child.mc_near_school_delete(%B%, '%V%')",
     "select xmin from tavn.mc_near_school where mc_near_school_id = %B%",
     "U0127"},
    {"pupil's state added",
     "call pck_admin_pupil.hist_pupil_state_insert(o_doa__rowid => null, "
     "i_pupil_id => 'XPUP00000001', i_actual_from => current_date, i_pupil_state_id => 2, "
     "i_note => null)",
     nullptr,
     "U0127"},
    {"pupil's parent added",
     "call pck_pupil.pupil_parent_insert(o_doa__rowid => null, "
     "i_pupil_parent_id => 'XPAR00000001', i_pupil_id => 'XPUP00000001', "
     "i_first_name => 'Мати', i_last_name => 'Інша', i_middle_name => null, "
     "i_date_of_birth => null, i_work_place => null, i_work_phone => null, "
     "i_work_address => null, i_position_job_id => null, i_parent_type_id => 1, "
     "i_parent_order => 1)",
     nullptr,
     "U0127"},
    {"pupil's employment deleted",
     "call pck_pupil.pupil_forw_employment_delete('XPFE00000001')",
     nullptr,
     "U0127"},
    {"own pupil into another school's club",
     "call pck_pupil.pupil_division_set(o_doa__rowid => null, i_division_id => 'XDIV00000001', "
     "i_pupil_id => 'OPUP00000001', i_is_division => 1)",
     nullptr,
     "U0127"},
    {"own employee into another school's club",
     "call pck_employee.emp_division_insert(o_doa__rowid => null, "
     "i_employee_id => 'OEMP00000001', i_division_id => 'XDIV00000001', i_hours => 2)",
     nullptr,
     "U0127"},
    {"teacher's timetable wish",
     "call pck_scdl_pref_emp.scdl_pref_emp_update('XEMP00000001', 1, 1, 1, 1, null)",
     nullptr,
     "U0127"},
    {"employee's attestation added",
     "call pck_emp_attestation.emp_attestation_insert(i_emp_attestation_id => 'XATT00000001', "
     "i_employee_id => 'XEMP00000001', i_org_attestation_id => null, i_position_id => null, "
     "i_attestation_type_id => 3, i_attestation_date => current_date, "
     "i_academic_status_id => null, i_qualification_level_id => null, "
     "i_emp_educ_discipline_id => null, o_row_version => null)",
     nullptr,
     "U0127"},
    {"order header changed",
     "call pck_order.upsert_header_footer_orders(o_doa__rowid => null, "
     "i_header_footer_id => 'XHDF00000001', i_header_footer_name => 'Змінено', "
     "i_header_footer_text => 'x', i_is_header => 1, i_header_footer_date => null, "
     "i_is_insert => 0, i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.dict_order_header_footer where header_footer_id = 'XHDF00000001'",
     "U0127"},
    {"order header deleted",
     "call pck_order.delete_header_footer_orders('XHDF00000001', '%V%')",
     "select xmin from tavn.dict_order_header_footer where header_footer_id = 'XHDF00000001'",
     "U0127"},
    {"order numerator changed",
     "call pck_order_numerator.order_numerator_update(i_order_numerator_id => 'XNUM00000001', "
     "i_order_numerator_name => 'x', i_order_numerator_mask => '#', "
     "i_mask_counter_position => 0, i_leading_nulls => 0, i_counter_year_reset => 0, "
     "i_simbols_count => 3, i_counter_cur_value => 1, i_is_used => 1, i_row_version => '%V%', "
     "o_row_version => null)",
     "select xmin from tavn.dict_order_numerator where order_numerator_id = 'XNUM00000001'",
     "U0127"},
    {"school passport",
     "call pck_setting_tavn.setting_tavn_upsert(i_school_id => %B%, o_row_version => null)",
     nullptr,
     "U0450"},
    {"pupil's mark history deleted",
     "call pck_test_result.htr_delete_by_4arguments('XPUP00000001', 1, 1, %YEAR%)",
     nullptr,
     "U0127"},
    {"pupil's year marks",
     "call pck_pupil_utils.set_no_rate(array['XPUP00000001'])",
     nullptr,
     "U0127"},
    {"return's defects of a school",
     "call pck_znz.znz_link_defect_school_ins(o_doa__rowid => null, i_defect_id => 1, "
     "i_school_id => %B%)",
     nullptr,
     "U0922"},
    {"class changed",
     "call pck_department.department_update(i_department_id => 'XDEP00000001', "
     "i_study_year_id => %YEAR%, i_cabinet_id => null, i_parallel_id => 5, "
     "i_educational_language_id => 1, i_is_under_school => 0, i_department_name => 'x', "
     "i_department_short_name => 'x', i_pupil_count => 1, i_specialization => null, "
     "i_study_class_type_id => null, i_study_plan_id => null, i_alpha => 'А', "
     "i_lesson_session_id => null, i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.department where department_id = 'XDEP00000001'",
     "U0127"},
    {"study group's disciplines",
     "call pck_study_group.link_group_disc('XSGR00000001', 1)",
     nullptr,
     "U0127"},
    {"division changed",
     "call pck_division.division_update(i_division_id => 'XDIV00000001', "
     "i_study_year_id => %YEAR%, i_cabinet_id => 'XCAB00000001', "
     "i_educational_language_id => 1, i_division_type_id => 1, i_division_direction_id => 1, "
     "i_division_profile_id => 1, i_is_under_school => 0, i_division_name => 'x', "
     "i_division_short_name => 'x', i_pupil_count => 1, i_is_paid_division => 0, "
     "i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.division where division_id = 'XDIV00000001'",
     "U0127"},
    {"building changed",
     "call pck_admin_dict.dict_building_update(i_building_id => 'XBLD00000001', "
     "i_building_name => 'x', i_is_used => 1, i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.dict_building where building_id = 'XBLD00000001'",
     "U0127"},
    {"staffing table changed",
     "call pck_list_staff.list_staff_update(i_list_staff_id => 'XLST00000001', i_pay_rate => 2, "
     "i_position_id => %POSITION%, i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.list_staff where list_staff_id = 'XLST00000001'",
     "U0127"},
    {"typical plan changed",
     "call pck_study_plan_typ_discipline.spt_update(i_spt_id => 'XSPT00000001', "
     "i_year_id => %YEAR%, i_spt_name => 'x', i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.study_plan_typical where study_plan_typical_id = 'XSPT00000001'",
     "U0127"},
    {"study plan changed",
     "call pck_study_plan.study_plan_update(i_study_plan_id => 'XSPL00000001', "
     "i_study_plan_name => 'x', i_study_year_id => %YEAR%, i_parallel_id => 5)",
     nullptr,
     "U0127"},
    {"exchange node added",
     "call pck_crypto.ds_node_insert(o_doa__rowid => null, i_node_id => 'XNOD00000002', "
     "i_parent_node => null, i_node_name => 'x', i_node_admin => null, i_node_status => null, "
     "i_school_id => %B%, o_row_version => null)",
     nullptr,
     "U0971"},
    {"exchange node changed",
     "call pck_crypto.ds_node_update(i_node_id => 'XNOD00000001', i_parent_node => null, "
     "i_node_name => 'x', i_node_admin => null, i_node_status => null, i_school_id => %A%, "
     "i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.ds_node where node_id = 'XNOD00000001'",
     "U0127"},
    {"exchange node deleted",
     "call pck_crypto.ds_node_delete('XNOD00000001', '%V%')",
     "select xmin from tavn.ds_node where node_id = 'XNOD00000001'",
     "U0127"},
};

// The kinds of school rows the writes take keys of (pck_school_key), with a key of each that
// names a row of the other school (kOtherSchool).
const QHash<QString, QString> kOtherSchoolKey = {
    {"employee", "XEMP00000001"},        {"pupil", "XPUP00000001"},
    {"cabinet", "XCAB00000001"},         {"department", "XDEP00000001"},
    {"study_group", "XSGR00000001"},     {"division", "XDIV00000001"},
    {"building", "XBLD00000001"},        {"building_floor", "XBFL00000001"},
    {"floor", "XFLR00000001"},           {"street", "XSTR00000001"},
    {"why_not_study", "XWNS00000001"},   {"att_course", "XATC00000001"},
    {"custom_speciality", "XCSP00000001"}, {"custom_vnz", "XCVZ00000001"},
    {"divide_type", "XDVT00000001"},     {"divide", "XDVD00000001"},
    {"educ_commission", "XECM00000001"}, {"org_attestation", "XORA00000001"},
    {"org_retraining", "XORR00000001"},  {"position_job", "XPJB00000001"},
    {"emp_attestation", "XEAT00000001"}, {"emp_att_course", "XECR00000001"},
    {"emp_retraining", "XERT00000001"},  {"emp_disc_group", "XEDG00000001"},
    {"emp_discipline", "XEDS00000001"},  {"emp_educ_discipline", "XEED00000001"},
    {"emp_education", "XEDU00000001"},   {"emp_gov_award", "XEGA00000001"},
    {"emp_position", "XHEP00000001"},    {"list_staff", "XLST00000001"},
    {"pupil_parent", "XPPR00000001"},    {"pupil_competition", "XPCM00000001"},
    {"pupil_discipline_link", "XPDL00000001"},
    {"pupil_forward_employment", "XPFE00000001"},
    {"mc_alien", "XALN00000001"},        {"mc_interview", "XINT00000001"},
    {"mc_near_school", "%B%"},           {"study_plan", "XSPL00000001"},
    {"study_plan_typical", "XSPT00000001"}, {"study_plan_discipline", "XSPD00000001"},
    {"lesson", "XLES00000001"},          {"schedule", "XSCH00000001"},
    {"individual_lesson", "XILS00000001"}, {"sch_individual_lesson", "XSIL00000001"},
    {"ds_node", "XNOD00000001"},         {"order", "XORD00000001"},
    {"order_paragraph", "XOPG00000001"}, {"order_value", "XOPV00000001"},
    {"order_type", "XOTP00000001"},      {"order_numerator", "XNUM00000001"},
    {"reserved_number", "XRSV00000001"}, {"header_footer", "XHDF00000001"},
    {"order_template", "XOTM00000001"},  {"order_instance", "XOIE00000001"},
    {"order_attribute", "XOAT00000001"},
};

// The arguments of the writes that take a key of a school's row, by name: the kinds of row
// each may name (a lesson's key names a dated lesson or a weekly timetable's lesson).
const QHash<QString, QStringList> kKeyArguments = {
    {"i_employee_id", {"employee"}},
    {"i_pupil_id", {"pupil"}},
    {"i_pupil_list", {"pupil"}},
    {"i_pupils_ids", {"pupil"}},
    {"i_cabinet_id", {"cabinet"}},
    {"i_department_id", {"department"}},
    {"i_source_department_id", {"department"}},
    {"i_dep_list", {"department"}},
    {"i_study_group_id", {"study_group"}},
    {"i_division_id", {"division"}},
    {"i_division_old_id", {"division"}},
    {"i_div_list", {"division"}},
    {"i_building_id", {"building"}},
    {"i_building_floor_id", {"building_floor"}},
    {"i_floor_id", {"floor"}},
    {"i_street_id", {"street"}},
    {"i_dict_street_id", {"street"}},
    {"i_why_not_study_id", {"why_not_study"}},
    {"i_att_course_id", {"att_course"}},
    {"i_course_id", {"att_course"}},
    {"i_custom_speciality_id", {"custom_speciality"}},
    {"i_custom_vnz_id", {"custom_vnz"}},
    {"i_divide_type_id", {"divide_type"}},
    {"i_divide_id", {"divide"}},
    {"i_educ_commission_id", {"educ_commission"}},
    {"i_educ_commission_id_1st_grdt", {"educ_commission"}},
    {"i_educ_commission_id_2nd_grdt", {"educ_commission"}},
    {"i_org_attestation_id", {"org_attestation"}},
    {"i_org_retraining_id", {"org_retraining"}},
    {"i_position_job_id", {"position_job"}},
    {"i_emp_attestation_id", {"emp_attestation"}},
    {"i_emp_course_id", {"emp_att_course"}},
    {"i_emp_retraining_id", {"emp_retraining"}},
    {"i_emp_disc_group_id", {"emp_disc_group"}},
    {"i_emp_discipline_id", {"emp_discipline"}},
    {"i_emp_educ_discipline_id", {"emp_educ_discipline"}},
    {"i_emp_education_id", {"emp_education"}},
    {"i_emp_gov_award_id", {"emp_gov_award"}},
    {"i_emp_position_id", {"emp_position"}},
    {"i_list_staff_id", {"list_staff"}},
    {"i_pupil_parent_id", {"pupil_parent"}},
    {"i_pupil_competition_id", {"pupil_competition"}},
    {"i_pupil_discipline_link_id", {"pupil_discipline_link"}},
    {"i_pupil_forw_emp_id", {"pupil_forward_employment"}},
    {"i_mc_alien_id", {"mc_alien"}},
    {"i_mc_child_id", {"mc_alien"}},
    {"i_mc_interview_id", {"mc_interview"}},
    {"i_mc_near_school_id", {"mc_near_school"}},
    {"i_old_mc_near_school_id", {"mc_near_school"}},
    {"i_study_plan_id", {"study_plan"}},
    {"i_spt_id", {"study_plan_typical"}},
    {"i_study_plan_typical_id", {"study_plan_typical"}},
    {"old_id", {"study_plan_typical"}},
    {"new_id", {"study_plan_typical"}},
    {"i_study_plan_discipline_id", {"study_plan_discipline"}},
    {"i_lesson_id", {"lesson", "schedule"}},
    {"i_schedule_id", {"schedule"}},
    {"i_individual_lesson_id", {"individual_lesson", "sch_individual_lesson"}},
    {"i_node_id", {"ds_node"}},
    {"i_parent_node", {"ds_node"}},
    {"i_order_id", {"order"}},
    {"i_paragraph_id", {"order_paragraph"}},
    {"i_order_paragraph_parameter_id", {"order_value"}},
    {"i_order_type_id", {"order_type"}},
    {"i_type_id", {"order_type"}},
    {"i_order_numerator_id", {"order_numerator"}},
    {"i_reserved_number_id", {"reserved_number"}},
    {"i_header_footer_id", {"header_footer"}},
    {"i_order_paragraph_id", {"order_template"}},
    {"i_templ_paragraph_id", {"order_template"}},
    {"i_instance_entity_id", {"order_instance"}},
    {"i_order_par_order_prm_id", {"order_attribute"}},
    {"i_order_par_order_param_id", {"order_attribute"}},
};

// Arguments whose names look like keys but name no row of a school: the central dictionaries
// every school shares, the register of schools, the timetable's versions (kept only by a
// school's installation, all of them its own), the accounts of the installation, row
// locators among the rows another key names, and values that are no keys.
const QSet<QString> kSharedKeyArguments = {
    "i_academic_status_id", "i_accreditation_level_id", "i_adv_salary_type_id",
    "i_attestation_type_id", "i_cabinet_spec_id", "i_catalog_id", "i_catalog_schedule_id",
    "i_schedules_catalog_id", "i_competition_id", "i_country_id", "i_day_id", "i_degree_id",
    "i_desired_qual_level_id", "i_desired_status_id", "i_dfm_id", "i_discipline_id",
    "i_old_discipline_id", "i_over_discipline_id", "i_sub_discipline_id", "i_subdiscipline_id",
    "i_division_direction_id", "i_division_profile_id", "i_division_type_id",
    "i_educ_institution_id", "i_education_type_id", "i_educational_language_id",
    "i_emp_group_privilege_id", "i_emp_privilege_id", "i_employee_state_id",
    "i_employee_type_id", "i_employment_id", "i_forward_employment_id",
    "i_government_award_id", "i_government_award_type_id", "i_lesson_number_id",
    "i_lesson_session_id", "i_methodical_union_id", "i_operation_id", "i_order_entity_id",
    "i_order_parameter_id", "i_order_state_id", "i_ownership_type_id", "i_paragraph_type_id",
    "i_parallel_id", "i_parent_type_id", "i_payment_type_id", "i_old_payment_type_id",
    "i_pension_id", "i_place_type_id", "i_position_id", "i_post_index_id", "i_privilege_id",
    "i_pup_group_privilege_id", "i_pup_privilege_id", "i_pupil_priv_list", "i_pupil_state_id",
    "i_qualification_level_id", "i_report_id", "i_row_id", "i_schedule_half_year_id",
    "i_schedule_session_id", "i_schedule_week_id", "i_school_id", "i_school_kind_id",
    "i_semester_id", "i_setting_id", "i_sex_id", "i_speciality_id", "i_study_class_profile_id",
    "i_study_class_type_id", "i_study_school_id", "i_study_year_id", "i_year_id",
    "new_year", "i_test_rate_id", "i_old_test_rate_id", "i_test_result_type_id",
    "i_user_par_group_id", "i_user_usergroup_id", "i_week_schedule_id", "i_node_admin",
    "i_node_name", "i_node_status", "icheck_essence_id", "ichecker_id",
    "icheck_message_type_id", "i_school_finish_number_1st_grd", "i_school_finish_number_2nd_grd",
};

// Packages whose writes follow a school rule of their own: an education department's
// installation keeps many schools' rows, and the exchange and the returns decide by the
// school each package or return belongs to (pck_exchange_data's checks, pck_znz's
// has_school_right).
const QStringList kOwnSchoolRulePackages = {"pck_exchange", "pck_exchange_data", "pck_znz",
                                            "pck_interpretator", "pck_package"};

// The key of the installation's school's row of the kind (ownSchoolRows).
QString ownKey(const QString& kind) {
  const QString other = kOtherSchoolKey.value(kind);
  return other == "%B%" ? QString("%A%") : "O" + other.mid(1);
}

// An argument name that looks like a key: one the lists above must classify.
bool looksLikeKey(const QString& name) {
  static const QRegularExpression key(R"(_id$|_ids$|_list$|_id_|^old_id$|^new_id$|_node$)");
  return key.match(name).hasMatch();
}

}  // namespace

class TestServerRights : public QObject {
  Q_OBJECT

  QString nobody_;   // a program user without any right
  QString teacher_;  // a program user with the pupils' and the staff's rights, no administration
  QString everyRight_;  // a program user with every right

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    // A school's installation, the school being one of the register.
    QCOMPARE(db.exec("update tavn.setting set setting_value = '2' "
                     " where setting_id = 'ORGANIZATION_KIND'; "
                     "update tavn.setting set setting_value = "
                     "  (select min(school_id)::text from tavn.dict_school) "
                     " where setting_id = 'SCHOOL_ID'"),
             QString());
    nobody_ = db.createUser("rightsnobody", kPassword, {"tavn_user"});
    teacher_ = db.createUser("rightsteacher", kPassword, {"tavn_user"});
    everyRight_ = db.createUser("rightsall", kPassword, {"tavn_user"});
    QCOMPARE(db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
                             "values ('RIGHTSNOBODY', '%1', 1), ('RIGHTSTEACHR', '%2', 1), "
                             "       ('RIGHTSALL000', '%3', 1); "
                             "insert into tavn.um_valid_user_operation "
                             "  (user_usergroup_id, operation_id, is_access) "
                             "select 'RIGHTSTEACHR', o, 1 from unnest(array[2, 3, 4, 6, 7, 8]) o "
                             "union all "
                             "select 'RIGHTSALL000', operation_id, 1 from tavn.um_operation; "
                             "select pck_um_admin_shared.sync_admin_role()")
                         .arg(nobody_, teacher_, everyRight_)),
             QString());
    QCOMPARE(db.exec(keyed(kOtherSchool)), QString());
    QCOMPARE(db.exec(keyed(ownSchoolRows())), QString());
  }

  // The list and the server agree: each routine with its owner's rights that program users
  // may execute is listed, and each listed routine is one of them.
  void everyDefinerRoutineOfProgramUsersIsListed() {
    QString error;
    const auto listed = listedRoutines(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(listed.size() > 100, "docs/definer-routines.md lists too few routines");
    const auto executable = executableDefinerRoutines();
    QStringList unlisted, stale;
    for (const QString& name : executable.uniqueKeys())
      if (!listed.contains(name)) unlisted << name;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
      if (!executable.contains(it.key())) stale << it.key();
    QVERIFY2(unlisted.isEmpty(),
             qPrintable("executable by program users but not in docs/definer-routines.md: " +
                        unlisted.join(", ")));
    QVERIFY2(stale.isEmpty(),
             qPrintable("listed in docs/definer-routines.md but not a routine with its owner's "
                        "rights that program users may execute: " +
                        stale.join(", ")));
  }

  // A program user without rights calls every listed routine that names a refusal, every
  // argument null: each refuses him with its right's error before anything else.
  void aUserWithoutTheRightIsRefused() {
    QString error;
    const auto listed = listedRoutines(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto executable = executableDefinerRoutines();
    UserSession session(nobody_);
    QVERIFY2(session.ok(), qPrintable(session.connectError()));
    QStringList wrong;
    int called = 0;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
      if (it.value().refusal.isEmpty()) continue;
      const QString expected = "U0" + it.value().refusal.right(3);
      for (const QString& call : executable.values(it.key())) {
        const QString outcome = session.runAndRollBack(call);
        ++called;
        if (!outcome.startsWith(expected + ' '))
          wrong << QString("%1: %2").arg(call, outcome.isEmpty() ? "ran" : outcome);
      }
    }
    QVERIFY2(called > 100, "too few routines were called");
    QVERIFY2(wrong.isEmpty(),
             qPrintable("not refused with the listed error:\n" + wrong.join('\n')));
  }

  // The orders name pupils and employees: a user with the pupils' and the staff's rights but
  // none of the orders' (the teacher here) is refused every write of the orders, their
  // templates, texts and numerators with its right's error, as a user without any right is;
  // neither reads the orders' tables, which a holder of every right reads.
  void theOrdersNeedTheirRights() {
    QString error;
    const auto listed = listedRoutines(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto executable = executableDefinerRoutines();
    QStringList wrong;
    int called = 0;
    for (const QString& user : {teacher_, nobody_}) {
      UserSession session(user);
      QVERIFY2(session.ok(), qPrintable(session.connectError()));
      for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        if (!it.key().startsWith("pck_order") || it.value().refusal.isEmpty()) continue;
        for (const QString& call : executable.values(it.key())) {
          const QString outcome = session.runAndRollBack(call);
          ++called;
          if (!outcome.startsWith("U0" + it.value().refusal.right(3) + ' '))
            wrong << QString("%1 %2: %3").arg(user, call, outcome.isEmpty() ? "ran" : outcome);
        }
      }
      for (const char* table : {"order_tbl", "order_paragraph", "order_paragraph_parameter",
                                "order_approve", "order_state_move"}) {
        const QString outcome = session.run(QString("select * from tavn.%1").arg(table));
        if (!outcome.startsWith("42501 "))
          wrong << QString("%1 reads %2: %3").arg(user, table, outcome.isEmpty() ? "ran" : outcome);
      }
    }
    QVERIFY2(called > 50, "too few routines of the orders were called");
    UserSession every(everyRight_);
    for (const char* table : {"order_tbl", "order_paragraph", "order_paragraph_parameter",
                              "order_approve", "order_state_move"})
      QCOMPARE(every.run(QString("select * from tavn.%1").arg(table)), QString());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
  }

  // Nothing of the application is executable by PUBLIC (PostgreSQL opens every new routine to
  // it), and the server's own maintenance not by program users.
  void nothingIsOpenToPublicOrTheMaintenance() {
    const QStringList open = TestDatabase::instance().rows(R"(
        select p.oid::regprocedure::text
          from pg_catalog.pg_proc p
          join pg_catalog.pg_namespace n on n.oid = p.pronamespace
         where (n.nspname in ('tavn', 'tavn_admin') or n.nspname like 'pck\_%')
           and (has_function_privilege('public', p.oid, 'EXECUTE')
                or (n.nspname = 'tavn_admin'
                    and has_function_privilege('tavn_user', p.oid, 'EXECUTE')))
         order by 1)");
    QVERIFY2(open.isEmpty(), qPrintable(open.join(", ")));
  }

  // Every routine of the packages that the program's source names (a statement of a window,
  // a data module or a report) is executable by program users: EXECUTE is granted routine by
  // routine, and a call whose grant was forgotten would fail only when a user reaches it. A
  // name in the source that is no routine of the server (a table, a word in a comment) is
  // not asked about. The timetabling worker (src/timetable/schworker) logs on as a member of
  // tavn_sch_worker, not as a program user: what it names must be executable by that role and
  // by no program user.
  void everyRoutineTheProgramNamesIsGranted() {
    const QString root = qEnvironmentVariable("TAVN_SOURCE_DIR") + "/src";
    QVERIFY2(QDir(root).exists(), qPrintable(root + " is missing"));
    static const QRegularExpression name(R"(\b(pck_\w+)\.(\w+)\b)",
                                         QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QString> named;  // schema.name -> the first file that names it
    QMap<QString, QString> workerNamed;
    QDirIterator files(root, {"*.cpp", "*.h", "*.sql", "*.txt"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
      const QString relative = QDir(root).relativeFilePath(file.fileName());
      auto& into = relative.startsWith("timetable/schworker/") ? workerNamed : named;
      const QString text = QString::fromUtf8(file.readAll());
      for (auto it = name.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString routine = (m.captured(1) + '.' + m.captured(2)).toLower();
        if (!into.contains(routine)) into.insert(routine, relative);
      }
    }
    QVERIFY2(!workerNamed.isEmpty(), "the timetabling worker names no routine");
    QStringList workerList;
    for (const QString& routine : workerNamed.keys()) workerList << "'" + routine + "'";
    const QStringList wrongForWorker = TestDatabase::instance().rows(QString(R"(
        select n.nspname || '.' || p.proname
          from pg_catalog.pg_proc p
          join pg_catalog.pg_namespace n on n.oid = p.pronamespace
         where n.nspname || '.' || p.proname in (%1)
         group by 1
        having not bool_or(has_function_privilege('tavn_sch_worker', p.oid, 'EXECUTE'))
            or bool_or(has_function_privilege('tavn_user', p.oid, 'EXECUTE'))
         order by 1)").arg(workerList.join(", ")));
    QVERIFY2(wrongForWorker.isEmpty(),
             qPrintable("the timetabling worker calls, but its role may not execute or program "
                        "users may: " + wrongForWorker.join(", ")));
    QVERIFY2(named.size() > 100, "the program's source names too few routines");
    QStringList list;
    for (const QString& routine : named.keys()) list << "'" + routine + "'";
    const QStringList closed = TestDatabase::instance().rows(QString(R"(
        select n.nspname || '.' || p.proname
          from pg_catalog.pg_proc p
          join pg_catalog.pg_namespace n on n.oid = p.pronamespace
         where n.nspname || '.' || p.proname in (%1)
         group by 1
        having not bool_or(has_function_privilege('tavn_user', p.oid, 'EXECUTE'))
         order by 1)").arg(list.join(", ")));
    QStringList where;
    for (const QString& routine : closed) where << routine + " (" + named.value(routine) + ")";
    QVERIFY2(where.isEmpty(),
             qPrintable("the program calls, but program users may not execute: " +
                        where.join(", ")));
  }

  // What a plain program user can read (schemas he may use, tables or columns he may select,
  // outside the server's own catalogues) is exactly what docs/public-data.md declares: a table
  // or column added later cannot show minors' or staff's personal data to everybody unseen.
  void whatEveryUserReadsIsDeclaredPublic() {
    QString error;
    const QSet<QString> declared = declaredPublic(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(declared.size() > 500, "docs/public-data.md declares too few columns");
    const QStringList rows = TestDatabase::instance().rows(R"(
        select n.nspname || '.' || c.relname || '.' || a.attname
          from pg_catalog.pg_class c
          join pg_catalog.pg_namespace n on n.oid = c.relnamespace
          join pg_catalog.pg_attribute a on a.attrelid = c.oid
         where c.relkind in ('r', 'v', 'm', 'p', 'f')
           and n.nspname <> 'information_schema' and n.nspname not like 'pg\_%'
           and a.attnum > 0 and not a.attisdropped
           and has_schema_privilege('tavn_user', n.oid, 'USAGE')
           and (has_table_privilege('tavn_user', c.oid, 'SELECT')
                or has_column_privilege('tavn_user', c.oid, a.attnum, 'SELECT')))");
    const QSet<QString> readable(rows.cbegin(), rows.cend());
    QStringList undeclared = (readable - declared).values();
    QStringList closed = (declared - readable).values();
    undeclared.sort();
    closed.sort();
    QVERIFY2(undeclared.isEmpty(),
             qPrintable("every program user can read, but docs/public-data.md does not declare: " +
                        undeclared.join(", ")));
    QVERIFY2(closed.isEmpty(),
             qPrintable("docs/public-data.md declares, but a plain program user cannot read: " +
                        closed.join(", ")));
  }

  // Each routine with its owner's rights runs with a fixed search path and as a role of the
  // application that is no superuser.
  void definerRoutinesRunAsTheApplicationsOwners() {
    const QStringList faulty = TestDatabase::instance().rows(R"(
        select p.oid::regprocedure::text || ' ' || r.rolname
          from pg_catalog.pg_proc p
          join pg_catalog.pg_namespace n on n.oid = p.pronamespace
          join pg_catalog.pg_roles r on r.oid = p.proowner
         where (n.nspname in ('tavn', 'tavn_admin') or n.nspname like 'pck\_%')
           and p.prosecdef
           and (r.rolsuper or r.rolname not in ('tavn_owner', 'tavn_role_admin')
                or not exists (select from unnest(p.proconfig) c
                                where c like 'search\_path=%'))
         order by 1)");
    QVERIFY2(faulty.isEmpty(), qPrintable(faulty.join(", ")));
  }

  // A user who holds every right still writes nothing of another school's: each write below
  // is refused before it changes the row.
  void aWriteToAnotherSchoolsRowIsRefused_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kForeignWrites)); ++i)
      QTest::newRow(kForeignWrites[i].what) << i;
  }
  void aWriteToAnotherSchoolsRowIsRefused() {
    QFETCH(int, index);
    const ForeignWrite& write = kForeignWrites[index];
    QString call = keyed(QString::fromUtf8(write.call));
    if (write.version) {
      const QString version =
          TestDatabase::instance().value(keyed(QString::fromUtf8(write.version)));
      QVERIFY2(!version.isEmpty(), "the other school's row is missing");
      call.replace("%V%", version);
    }
    UserSession session(everyRight_);
    QVERIFY2(session.ok(), qPrintable(session.connectError()));
    const QString outcome = session.runAndRollBack(call);
    QVERIFY2(outcome.startsWith(QString::fromUtf8(write.refusal) + ' '),
             qPrintable(outcome.isEmpty() ? QString("ran") : outcome));
  }

  // Every key a write takes names a row of the installation's school: each routine with its
  // owner's rights, called by a user who holds every right with another school's key in one
  // of its key arguments (the other keys the school's own rows, the school its own, every
  // other argument null), refuses that key (cnstErrOtherSchoolKey) before it does anything
  // else. An argument whose name looks like a key and that the lists above do not classify
  // fails the test, so a new write cannot take a key unseen.
  void everyKeyOfAnotherSchoolIsRefused() {
    const QStringList routines = TestDatabase::instance().rows(R"(
        select n.nspname || ';' || p.proname || ';' || p.prokind::text || ';'
                 || array_to_string(coalesce(p.proargnames, '{}'), ',') || ';'
                 || array_to_string(coalesce(p.proargmodes::text[],
                                             array_fill('i'::text, array[p.pronargs::integer])),
                                    ',') || ';'
                 || coalesce((select string_agg(format_type(a.t, null), ',' order by a.o)
                                from unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]))
                                     with ordinality a(t, o)), '')
          from pg_catalog.pg_proc p
          join pg_catalog.pg_namespace n on n.oid = p.pronamespace
         where n.nspname like 'pck\_%' and p.prosecdef
           and has_function_privilege('tavn_user', p.oid, 'EXECUTE')
         order by 1)");
    QVERIFY2(routines.size() > 100, "too few routines were found");
    UserSession session(everyRight_);
    QVERIFY2(session.ok(), qPrintable(session.connectError()));
    QStringList unclassified, accepted;
    int called = 0;
    for (const QString& row : routines) {
      const QStringList part = row.split(';');
      const QString schema = part[0], name = part[1];
      if (kOwnSchoolRulePackages.contains(schema)) continue;
      // It refuses every call, whatever it is given.
      if (schema + '.' + name == "pck_pupil.hist_pupil_state_delete") continue;
      const bool procedure = part[2] == "p";
      const QStringList names = part[3].split(',');
      const QStringList modes = part[4].split(',');
      const QStringList types = part[5].split(',', Qt::SkipEmptyParts);
      // The arguments of the call: a function's inputs, every argument of a procedure.
      QList<int> passed;
      for (int i = 0; i < types.size(); ++i) {
        const QString mode = modes.value(i, "i");
        if (mode == "t" || (!procedure && mode == "o")) continue;
        passed << i;
      }
      for (int i : passed) {
        const QString arg = names.value(i);
        if (modes.value(i, "i") == "o") continue;
        if (!kKeyArguments.contains(arg)) {
          if (looksLikeKey(arg) && !kSharedKeyArguments.contains(arg))
            unclassified << QString("%1.%2(%3)").arg(schema, name, arg);
          continue;
        }
        for (const QString& kind : kKeyArguments.value(arg)) {
          const QString key = keyed(kOtherSchoolKey.value(kind));
          QStringList values;
          for (int j : passed) {
            const QString type = types[j];
            const QString other = names.value(j);
            QString value;
            if (j == i)
              value = key;
            else if (kKeyArguments.contains(other) && modes.value(j, "i") != "o")
              value = keyed(ownKey(kKeyArguments.value(other).first()));
            else if (other == "i_school_id")
              value = keyed("%A%");
            if (value.isNull())
              values << QString("null::%1").arg(type);
            else if (type.endsWith("[]"))
              values << QString("array['%1']::%2").arg(value, type);
            else
              values << QString("'%1'::%2").arg(value, type);
          }
          const QString call = QString("%1 %2.%3(%4)")
                                   .arg(procedure ? "call" : "select", schema, name,
                                        values.join(", "));
          const QString outcome = session.runAndRollBack(call);
          ++called;
          if (!outcome.startsWith("U0127 "))
            accepted << QString("%1.%2(%3 = %4): %5")
                            .arg(schema, name, arg, kind, outcome.isEmpty() ? "ran" : outcome);
        }
      }
    }
    QVERIFY2(unclassified.isEmpty(),
             qPrintable("key arguments the test does not know (kKeyArguments or "
                        "kSharedKeyArguments): " + unclassified.join(", ")));
    QVERIFY2(called > 150, qPrintable(QString("only %1 calls were made").arg(called)));
    QVERIFY2(accepted.isEmpty(),
             qPrintable(QString("another school's key not refused (%1 of %2 calls):\n")
                            .arg(accepted.size()).arg(called) + accepted.join('\n')));
  }

  // The routines that make group roles follow the rights run as a role that may grant any
  // role but a superuser's: a program user, with or without rights, may call neither, and
  // they grant no role but the program's own group roles.
  void theGroupRolesAreOutOfProgramUsersReach_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("server programs") << "select pck_um_admin_shared.sync_operation_role("
                                        "'pg_execute_server_program')";
    QTest::newRow("every user's group") << "select pck_um_admin_shared.sync_operation_role("
                                           "'tavn_user')";
    QTest::newRow("pupils' group") << "select pck_um_admin_shared.sync_operation_role("
                                      "'um_tavn_pupil')";
    QTest::newRow("all groups") << "select pck_um_admin_shared.sync_admin_role()";
  }
  void theGroupRolesAreOutOfProgramUsersReach() {
    QFETCH(QString, call);
    for (const QString& user : {nobody_, teacher_}) {
      UserSession session(user);
      QVERIFY2(session.ok(), qPrintable(session.connectError()));
      const QString outcome = session.run(call);
      QVERIFY2(outcome.startsWith("42501 permission denied for function"),
               qPrintable(user + ": " + outcome));
    }
  }

  void onlyTheProgramsGroupRolesAreGranted() {
    auto& db = TestDatabase::instance();
    const QString memberships = QString(
        "select string_agg(r.rolname, ',' order by r.rolname) from pg_catalog.pg_auth_members m "
        "join pg_catalog.pg_roles r on r.oid = m.roleid "
        "where m.member = '%1'::regrole").arg(teacher_);
    const QString before = db.value(memberships);
    QVERIFY2(before.contains("um_tavn_pupil") && !before.contains("um_tavn_admin"),
             qPrintable(before));
    for (const char* role : {"pg_execute_server_program", "tavn_user", "tavn_owner", "admin"}) {
      const QString err =
          db.exec(QString("select pck_um_admin_shared.sync_operation_role('%1')").arg(role));
      QVERIFY2(err.contains("ORA-20194") || err.contains("U0194") ||
                   err.contains("не є групою прав програми"),
               qPrintable(QString(role) + ": " + err));
    }
    QCOMPARE(db.value(memberships), before);
    // Every user stays in tavn_user.
    QCOMPARE(db.value(QString("select pg_has_role('%1', 'tavn_user', 'MEMBER')").arg(nobody_)),
             QString("t"));
  }
};

TAVN_TEST_MAIN(TestServerRights)
#include "tst_serverrights.moc"
