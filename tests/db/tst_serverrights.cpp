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
// its first), and an own pupil and employee to link with them: what exchanged data or an
// education department's database holds beside a school's own.
const char kOtherSchool[] = R"(
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, school_id, is_used)
  values ('XCAB00000001', 'Кабінет іншої школи', 1, %B%, 1);
insert into tavn.pupil (pupil_id, last_name, first_name, school_id, sex_id, date_of_birth)
  values ('XPUP00000001', 'Інший', 'Учень', %B%, 1, date '2012-03-04'),
         ('OPUP00000001', 'Свій', 'Учень', %A%, 1, date '2012-03-04');
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
  values ('XPUP00000001', timestamp '2020-09-01 08:00', 1),
         ('OPUP00000001', timestamp '2020-09-01 08:00', 1);
insert into tavn.pupil_forward_employment (pupil_forw_emp_id, pupil_id, forward_employment_id,
                                           actual_from)
  values ('XPFE00000001', 'XPUP00000001', %EMPLOYMENT%, date '2024-06-01');
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, street_id, house_and_appt_name,
                           sex_id, date_of_birth, date_of_register, school_id)
  values ('XALN00000001', 'Інша', 'Дитина', '%STREET%', '1', 0, date '2015-05-05',
          date '2021-01-01', %B%);
insert into tavn.mc_child (mc_child_id, mc_alien_id) values ('XALN00000001', 'XALN00000001');
insert into tavn.mc_interview (mc_interview_id, mc_child_id, study_year_id, study_school_id)
  values ('XINT00000001', 'XALN00000001', %YEAR%, %B%);
insert into tavn.mc_near_school (mc_near_school_id, psevdo, school_id)
  values (%B%, 'Сусідня', %B%);
insert into tavn.employee (employee_id, last_name, first_name, school_id)
  values ('XEMP00000001', 'Інший', 'Вчитель', %B%), ('OEMP00000001', 'Свій', 'Вчитель', %A%);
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
  values ('XSPT00000001', 'Типовий план іншої школи', %YEAR%, %B%);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_year_id, parallel_id,
                             study_plan_typical_id, school_id)
  values ('XSPL00000001', 'План іншої школи', %YEAR%, 5, 'XSPT00000001', %B%);
insert into tavn.ds_node (node_id, node_name, school_id)
  values ('XNOD00000001', 'Вузол іншої школи', %B%);
)";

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
      {"%EMPLOYMENT%", "select min(forward_employment_id) from tavn.dict_forward_employment"}};
  for (const auto& [name, query] : keys)
    if (sql.contains(name)) sql.replace(name, db.value(query));
  return sql;
}

// A write of each package whose rows belong to a school, aimed at the other school's row by a
// user who holds every right: the refusal it must meet. The call's keys as keyed() puts them,
// %V% the row's version (the query).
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
     "U0511"},
    {"child card deleted",
     "call pck_child.mc_alien_delete('XALN00000001', '%V%')",
     "select xmin from tavn.mc_alien where mc_alien_id = 'XALN00000001'",
     "U0511"},
    {"interview added",
     "call pck_child.mc_interview_insert(i_mc_interview_id => 'XINT00000002', "
     "i_mc_child_id => 'XALN00000001', i_study_year_id => %YEAR%, i_study_school_id => %B%, "
     "i_form_number => null, i_why_not_study_id => null, i_note => null)",
     nullptr,
     "U0511"},
    {"interview changed",
     "call pck_child.mc_interview_update(i_mc_interview_id => 'XINT00000001', "
     "i_mc_child_id => 'XALN00000001', i_study_year_id => %YEAR%, i_study_school_id => %B%, "
     "i_form_number => 5, i_why_not_study_id => null, i_note => 'змінено', "
     "i_row_version => '%V%')",
     "select xmin from tavn.mc_interview where mc_interview_id = 'XINT00000001'",
     "U0511"},
    {"interview deleted",
     "call pck_child.mc_interview_delete('XINT00000001', '%V%')",
     "select xmin from tavn.mc_interview where mc_interview_id = 'XINT00000001'",
     "U0511"},
    {"neighbouring school deleted",
     "call pck_child.mc_near_school_delete(%B%, '%V%')",
     "select xmin from tavn.mc_near_school where mc_near_school_id = %B%",
     "U0516"},
    {"pupil's state added",
     "call pck_admin_pupil.hist_pupil_state_insert(o_doa__rowid => null, "
     "i_pupil_id => 'XPUP00000001', i_actual_from => current_date, i_pupil_state_id => 2, "
     "i_note => null)",
     nullptr,
     "U0511"},
    {"pupil's parent added",
     "call pck_pupil.pupil_parent_insert(o_doa__rowid => null, "
     "i_pupil_parent_id => 'XPAR00000001', i_pupil_id => 'XPUP00000001', "
     "i_first_name => 'Мати', i_last_name => 'Інша', i_middle_name => null, "
     "i_date_of_birth => null, i_work_place => null, i_work_phone => null, "
     "i_work_address => null, i_position_job_id => null, i_parent_type_id => 1, "
     "i_parent_order => 1)",
     nullptr,
     "U0511"},
    {"pupil's employment deleted",
     "call pck_pupil.pupil_forw_employment_delete('XPFE00000001')",
     nullptr,
     "U0511"},
    {"own pupil into another school's club",
     "call pck_pupil.pupil_division_set(o_doa__rowid => null, i_division_id => 'XDIV00000001', "
     "i_pupil_id => 'OPUP00000001', i_is_division => 1)",
     nullptr,
     "U0491"},
    {"own employee into another school's club",
     "call pck_employee.emp_division_insert(o_doa__rowid => null, "
     "i_employee_id => 'OEMP00000001', i_division_id => 'XDIV00000001', i_hours => 2)",
     nullptr,
     "U0491"},
    {"teacher's timetable wish",
     "call pck_scdl_pref_emp.scdl_pref_emp_update('XEMP00000001', 1, 1, 1, 1, null)",
     nullptr,
     "U0602"},
    {"employee's attestation added",
     "call pck_emp_attestation.emp_attestation_insert(i_emp_attestation_id => 'XATT00000001', "
     "i_employee_id => 'XEMP00000001', i_org_attestation_id => null, i_position_id => null, "
     "i_attestation_type_id => 3, i_attestation_date => current_date, "
     "i_academic_status_id => null, i_qualification_level_id => null, "
     "i_emp_educ_discipline_id => null, o_row_version => null)",
     nullptr,
     "U0602"},
    {"order header changed",
     "call pck_order.upsert_header_footer_orders(o_doa__rowid => null, "
     "i_header_footer_id => 'XHDF00000001', i_header_footer_name => 'Змінено', "
     "i_header_footer_text => 'x', i_is_header => 1, i_header_footer_date => null, "
     "i_is_insert => 0, i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.dict_order_header_footer where header_footer_id = 'XHDF00000001'",
     "U0010"},
    {"order header deleted",
     "call pck_order.delete_header_footer_orders('XHDF00000001', '%V%')",
     "select xmin from tavn.dict_order_header_footer where header_footer_id = 'XHDF00000001'",
     "U0010"},
    {"order numerator changed",
     "call pck_order_numerator.order_numerator_update(i_order_numerator_id => 'XNUM00000001', "
     "i_order_numerator_name => 'x', i_order_numerator_mask => '#', "
     "i_mask_counter_position => 0, i_leading_nulls => 0, i_counter_year_reset => 0, "
     "i_simbols_count => 3, i_counter_cur_value => 1, i_is_used => 1, i_row_version => '%V%', "
     "o_row_version => null)",
     "select xmin from tavn.dict_order_numerator where order_numerator_id = 'XNUM00000001'",
     "U0803"},
    {"school passport",
     "call pck_setting_tavn.setting_tavn_upsert(i_school_id => %B%, o_row_version => null)",
     nullptr,
     "U0450"},
    {"pupil's mark history deleted",
     "call pck_test_result.htr_delete_by_4arguments('XPUP00000001', 1, 1, %YEAR%)",
     nullptr,
     "U0563"},
    {"pupil's year marks",
     "call pck_pupil_utils.set_no_rate(array['XPUP00000001'])",
     nullptr,
     "U0563"},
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
     "U0403"},
    {"study group's disciplines",
     "call pck_study_group.link_group_disc('XSGR00000001', 1)",
     nullptr,
     "U0461"},
    {"division changed",
     "call pck_division.division_update(i_division_id => 'XDIV00000001', "
     "i_study_year_id => %YEAR%, i_cabinet_id => 'XCAB00000001', "
     "i_educational_language_id => 1, i_division_type_id => 1, i_division_direction_id => 1, "
     "i_division_profile_id => 1, i_is_under_school => 0, i_division_name => 'x', "
     "i_division_short_name => 'x', i_pupil_count => 1, i_is_paid_division => 0, "
     "i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.division where division_id = 'XDIV00000001'",
     "U0491"},
    {"building changed",
     "call pck_admin_dict.dict_building_update(i_building_id => 'XBLD00000001', "
     "i_building_name => 'x', i_is_used => 1, i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.dict_building where building_id = 'XBLD00000001'",
     "U0122"},
    {"staffing table changed",
     "call pck_list_staff.list_staff_update(i_list_staff_id => 'XLST00000001', i_pay_rate => 2, "
     "i_position_id => %POSITION%, i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.list_staff where list_staff_id = 'XLST00000001'",
     "U0010"},
    {"typical plan changed",
     "call pck_study_plan_typ_discipline.spt_update(i_spt_id => 'XSPT00000001', "
     "i_year_id => %YEAR%, i_spt_name => 'x', i_row_version => '%V%', o_row_version => null)",
     "select xmin from tavn.study_plan_typical where study_plan_typical_id = 'XSPT00000001'",
     "U0477"},
    {"study plan changed",
     "call pck_study_plan.study_plan_update(i_study_plan_id => 'XSPL00000001', "
     "i_study_plan_name => 'x', i_study_year_id => %YEAR%, i_parallel_id => 5)",
     nullptr,
     "U0472"},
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
     "U0971"},
    {"exchange node deleted",
     "call pck_crypto.ds_node_delete('XNOD00000001', '%V%')",
     "select xmin from tavn.ds_node where node_id = 'XNOD00000001'",
     "U0971"},
};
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
