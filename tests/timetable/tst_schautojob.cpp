// Automatic timetabling against the test cluster: the input check of a small school finds
// each kind of fault; the job's routines refuse users without administration, parameters out
// of range, a name taken and a second start; and the real worker, started by the test, places
// the school's lessons without breaking a rule (checked by a query of its own over the stored
// version and by the worker's check), goes 1 -> 2 -> 6, stops on request, continues, is
// cancelled, ends in 5 with errors where the rules leave lessons out, and a killed worker's job
// reads as stopped. The check of a result is itself tried on broken results. The
// demonstration school, in a database of its own, has nothing to mend and is placed whole.
#include <signal.h>
#include <sys/prctl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <libpq-fe.h>

#include "SchoolGenerator.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "uSchAutoModel.h"

using tavn::test::TestDatabase;
namespace schauto = tavn::schauto;

namespace {

const char kPassword[] = "schauto-test-password";

// What a school of the tests leaves: its rows (keys "TA..."), versions ("ТА ..."), the job's
// tables; the settings of a school's installation with a five-day week of one week.
const char kClean[] = R"(
delete from tavn.schedule where schedules_catalog_id in
  (select schedules_catalog_id from tavn.schedules_catalog where schedules_catalog_nm like 'ТА %');
delete from tavn.schedules_catalog where schedules_catalog_nm like 'ТА %';
delete from tavn.schedule_automate;
delete from tavn.schedule_activity;
delete from tavn.schedule_error;
update tavn.schedule_job set state_id = 0, stop_requested = 0, worker_pid = null, heartbeat = null;
delete from tavn.scdl_pref_employee where employee_id like 'TA%';
delete from tavn.scdl_preference_department where department_id like 'TA%';
delete from tavn.cabinet_discipline where cabinet_id like 'TA%';
delete from tavn.cabinet where cabinet_id like 'TA%';
delete from tavn.emp_disc_group where employee_id like 'TA%';
delete from tavn.employee where employee_id like 'TA%';
delete from tavn.study_group_discipline where study_group_id like 'TA%';
delete from tavn.study_group where study_group_id like 'TA%';
delete from tavn.divide where divide_id like 'TA%';
delete from tavn.dict_divide_type where divide_type_id like 'TA%';
delete from tavn.department where department_id like 'TA%';
delete from tavn.study_plan_discipline where study_plan_id like 'TA%';
delete from tavn.study_plan where study_plan_id like 'TA%';
delete from tavn.study_plan_typical where study_plan_typical_id like 'TA%';
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = (select min(school_id)::text from tavn.dict_school)
 where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '5' where setting_id = 'JOB_MODE_ID';
update tavn.setting set setting_value = '1' where setting_id = 'SCHEDULE_WEEK_QUANTITY';
)";

// A school of three classes of study year 2025 in the first shift of a five-day week: 5-А
// learns English in two groups of one division and German in two groups of another; teachers
// share the classes; the mathematician cannot teach Monday's first two lessons; 6-А is not
// at school on Friday's sixth lesson.
const char kSchool[] = R"(
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name, study_year_id)
values ('TAPT00000001', 'ТА типовий', 2025);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
select p.id, p.name, 'TAPT00000001', (select min(school_id) from tavn.dict_school), 2025, p.par
  from (values ('TAPLAN00005A', 'ТА 5-А', 5), ('TAPLAN00005B', 'ТА 5-Б', 5),
               ('TAPLAN000006', 'ТА 6-А', 6)) p(id, name, par);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1, hour_half_year2)
select 'TA' || p.id || d.id, p.plan, d.id, d.h, d.h
  from (values ('5A', 'TAPLAN00005A'), ('5B', 'TAPLAN00005B'), ('6A', 'TAPLAN000006')) p(id, plan),
       (values (1, 4), (2, 2), (9, 5), (4, 3), (12, 3), (13, 2)) d(id, h)
union all
select 'TA5AG5', 'TAPLAN00005A', 5, 2, 2;

insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, lesson_session_id, study_plan_id, pupil_count)
select d.id, d.name, 2025, d.par, d.alpha, (select min(school_id) from tavn.dict_school), 1,
       d.plan, d.pupils
  from (values ('TADEP0000001', '5-А', 5, 'А', 'TAPLAN00005A', 26),
               ('TADEP0000002', '5-Б', 5, 'Б', 'TAPLAN00005B', 24),
               ('TADEP0000003', '6-А', 6, 'А', 'TAPLAN000006', 25)) d(id, name, par, alpha, plan,
                                                                       pupils);
insert into tavn.dict_divide_type (divide_type_id, divide_name)
values ('TADT00000001', 'ТА мовні групи');
insert into tavn.divide (divide_id, divide_type_id, divide_name)
values ('TADIV0000001', 'TADT00000001', 'Англійська'), ('TADIV0000002', 'TADT00000001', 'Німецька');
insert into tavn.study_group (study_group_id, study_group_name, department_id, divide_id,
                              pupil_count, is_department)
values ('TASG00000001', '5-А', 'TADEP0000001', null, null, 1),
       ('TASG00000002', '5-Б', 'TADEP0000002', null, null, 1),
       ('TASG00000003', '6-А', 'TADEP0000003', null, null, 1),
       ('TASG00000011', 'Англійська 1', 'TADEP0000001', 'TADIV0000001', 13, 0),
       ('TASG00000012', 'Англійська 2', 'TADEP0000001', 'TADIV0000001', 13, 0),
       ('TASG00000021', 'Німецька 1', 'TADEP0000001', 'TADIV0000002', 12, 0),
       ('TASG00000022', 'Німецька 2', 'TADEP0000001', 'TADIV0000002', 14, 0);
insert into tavn.study_group_discipline (study_group_id, discipline_id)
values ('TASG00000011', 4), ('TASG00000012', 4), ('TASG00000021', 5), ('TASG00000022', 5);

insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
                           employee_type_id)
select e.id, e.last, e.first, e.middle, (select min(school_id) from tavn.dict_school), 1
  from (values ('TAEMP0000001', 'Коваль', 'Олена', 'Петрівна'),
               ('TAEMP0000002', 'Шевчук', 'Ігор', 'Іванович'),
               ('TAEMP0000003', 'Бондар', 'Ірина', 'Олегівна'),
               ('TAEMP0000004', 'Мельник', 'Оксана', 'Ярославівна'),
               ('TAEMP0000005', 'Олійник', 'Сергій', 'Миколайович'),
               ('TAEMP0000006', 'Ткач', 'Андрій', 'Павлович')) e(id, last, first, middle);
insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, study_group_id,
                                 teaching_load)
select 'TAEDG' || lpad(row_number() over ()::text, 7, '0'), h.emp, h.disc, h.grp, h.hours
  from (values ('TAEMP0000001', 1, 'TASG00000001', 4), ('TAEMP0000001', 2, 'TASG00000001', 2),
               ('TAEMP0000001', 1, 'TASG00000002', 4), ('TAEMP0000001', 2, 'TASG00000002', 2),
               ('TAEMP0000001', 1, 'TASG00000003', 4), ('TAEMP0000001', 2, 'TASG00000003', 2),
               ('TAEMP0000002', 9, 'TASG00000001', 5), ('TAEMP0000002', 9, 'TASG00000002', 5),
               ('TAEMP0000002', 9, 'TASG00000003', 5),
               ('TAEMP0000003', 4, 'TASG00000011', 3), ('TAEMP0000004', 4, 'TASG00000012', 3),
               ('TAEMP0000003', 4, 'TASG00000002', 3), ('TAEMP0000003', 4, 'TASG00000003', 3),
               ('TAEMP0000004', 5, 'TASG00000021', 2), ('TAEMP0000006', 5, 'TASG00000022', 2),
               ('TAEMP0000005', 12, 'TASG00000001', 3), ('TAEMP0000005', 12, 'TASG00000002', 3),
               ('TAEMP0000005', 12, 'TASG00000003', 3),
               ('TAEMP0000006', 13, 'TASG00000001', 2), ('TAEMP0000006', 13, 'TASG00000002', 2),
               ('TAEMP0000006', 13, 'TASG00000003', 2)) h(emp, disc, grp, hours);

insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, pupil_count, school_id)
select c.id, c.name, c.ord, c.seats, (select min(school_id) from tavn.dict_school)
  from (values ('TACAB0000001', 'ТА 11', 1, 30), ('TACAB0000002', 'ТА 12', 2, 30),
               ('TACAB0000003', 'ТА 21', 3, 15), ('TACAB0000004', 'ТА 22', 4, 15),
               ('TACAB0000005', 'ТА 23', 5, 30), ('TACAB0000006', 'ТА зал', 6, 60))
       c(id, name, ord, seats);
insert into tavn.cabinet_discipline (cabinet_id, discipline_id)
values ('TACAB0000001', 1), ('TACAB0000001', 2), ('TACAB0000001', 13), ('TACAB0000002', 1),
       ('TACAB0000002', 9), ('TACAB0000003', 4), ('TACAB0000003', 5), ('TACAB0000004', 4),
       ('TACAB0000004', 5), ('TACAB0000005', 4), ('TACAB0000006', 12);

insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, week_schedule_id,
                                     desired_status_id)
values ('TAEMP0000002', 1, 1, 1, 3), ('TAEMP0000002', 1, 2, 1, 3), ('TAEMP0000005', 3, 1, 1, 2);
insert into tavn.scdl_preference_department (department_id, day_id, lesson_number_id,
                                             week_schedule_id, desired_status_id)
values ('TADEP0000003', 5, 6, 1, 3);
)";

// Every rule a stored version of a school may break, each broken row as a line of words.
// Written apart from the worker's own check. %1 is the version's name; %2 1 for a full
// timetable, %3 the lessons of a discipline a day (2 for paired lessons, which run; more when
// its hours exceed the working days). The job's week, the working days (JOB_MODE_ID) and
// each class's shift are read as they are.
const char kBrokenRules[] = R"(
with job as (
  select j.week_schedule_id as week,
         case when (select nullif(setting_value, '') from tavn.setting
                     where setting_id = 'JOB_MODE_ID') = '6' then 6 else 5 end as days
    from tavn.schedule_job j
),
v as (
  select s.*, sg.department_id, sg.is_department, sg.divide_id,
         coalesce(sg.pupil_count, d.pupil_count) as pupils, d.parallel_id,
         coalesce(ls.first_lesson, 1) as first_lesson,
         coalesce(ls.first_lesson, 1) + coalesce(ls.lesson_quantity, 8) - 1 as last_lesson
    from tavn.schedule s
    join tavn.schedules_catalog c on c.schedules_catalog_id = s.schedules_catalog_id
    join tavn.study_group sg on sg.study_group_id = s.study_group_id
    join tavn.department d on d.department_id = sg.department_id
    left join tavn.dict_lesson_session ls
           on ls.lesson_session_id = coalesce(d.lesson_session_id, 1)
   where c.schedules_catalog_nm = '%1'
)
select 'teacher twice ' || employee_id || ' ' || day_id || '/' || lesson_number_id
  from v group by employee_id, day_id, lesson_number_id having count(*) > 1
union all
select 'cabinet twice ' || cabinet_id || ' ' || day_id || '/' || lesson_number_id
  from v group by cabinet_id, day_id, lesson_number_id having count(*) > 1
union all
select 'group twice ' || study_group_id from v
 group by study_group_id, day_id, lesson_number_id having count(*) > 1
union all
select 'class beside a group or two divisions ' || a.department_id || ' ' || a.day_id || '/'
       || a.lesson_number_id
  from v a join v b on a.department_id = b.department_id and a.day_id = b.day_id
                   and a.lesson_number_id = b.lesson_number_id and a.schedule_id < b.schedule_id
 where a.is_department = 1 or b.is_department = 1 or a.divide_id is distinct from b.divide_id
union all
select 'not a working day, outside the class''s shift or another week ' || schedule_id
  from v, job
 where v.day_id not between 1 and job.days
    or v.lesson_number_id not between v.first_lesson and v.last_lesson
    or v.week_schedule_id is distinct from job.week
union all
select 'impossible time ' || v.schedule_id from v, job
 where exists (select from tavn.scdl_pref_employee w
                where w.employee_id = v.employee_id and w.day_id = v.day_id
                  and w.lesson_number_id = v.lesson_number_id and w.desired_status_id = 3
                  and w.week_schedule_id = job.week)
    or exists (select from tavn.scdl_preference_department p
                where p.department_id = v.department_id and p.day_id = v.day_id
                  and p.lesson_number_id = v.lesson_number_id and p.desired_status_id = 3
                  and p.week_schedule_id = job.week)
union all
select 'cabinet not linked or too small ' || v.schedule_id from v
 where not exists (select from tavn.cabinet_discipline cd join tavn.cabinet c using (cabinet_id)
                    where cd.cabinet_id = v.cabinet_id and cd.discipline_id = v.discipline_id
                      and coalesce(c.pupil_count, 99) >= coalesce(v.pupils, 0))
union all
select 'more lessons than hours ' || v.study_group_id || ' ' || v.discipline_id from v
 group by v.study_group_id, v.employee_id, v.discipline_id
having count(*) > (select round(g.teaching_load) from tavn.emp_disc_group g
                    where g.study_group_id = v.study_group_id and g.employee_id = v.employee_id
                      and g.discipline_id = v.discipline_id)
union all
select 'gap or too many lessons ' || department_id || ' day ' || day_id from v
 where %2 = 1
 group by department_id, parallel_id, day_id
having max(lesson_number_id) - min(lesson_number_id) + 1 <> count(distinct lesson_number_id)
    or count(distinct lesson_number_id) > (select m.max_day_lessons from tavn.dict_sanitary_day_max m
                                           where m.parallel_id = v.parallel_id)
union all
select 'a discipline too often a day ' || study_group_id || ' ' || discipline_id || ' day '
       || day_id
  from v, job where %2 = 1
 group by study_group_id, discipline_id, employee_id, day_id, job.days
having count(*) > greatest(%3, ceil((select round(g.teaching_load) from tavn.emp_disc_group g
                                      where g.study_group_id = v.study_group_id
                                        and g.discipline_id = v.discipline_id
                                        and g.employee_id = v.employee_id) / job.days))
    or (%3 = 2 and count(*) = 2 and max(lesson_number_id) - min(lesson_number_id) <> 1)
)";

// A connection of one login role, for statements as a program user or the worker.
class Session {
 public:
  explicit Session(const QString& user, const TestDatabase& db = TestDatabase::instance())
      : conn_(PQconnectdb(db.userConninfo(user, kPassword).toUtf8().constData())) {}
  ~Session() { PQfinish(conn_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
  // "" when it ran, else "SQLSTATE message".
  QString run(const QString& sql) {
    PGresult* res = PQexec(conn_, sql.toUtf8().constData());
    QString outcome;
    const auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      outcome = QString("%1 %2").arg(
          QString::fromUtf8(PQresultErrorField(res, PG_DIAG_SQLSTATE)),
          QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)));
    PQclear(res);
    return outcome;
  }

 private:
  PGconn* conn_;
};

QString createJob(const QString& name, int full = 1, int sparen = 1, int cont = 0,
                  int week = 1, int shift = 1) {
  return QString("call pck_schedule_automate.create_job('%1', %5, 1, %6, %2, %3, 2025, %4)")
      .arg(name)
      .arg(full)
      .arg(cont)
      .arg(sparen)
      .arg(week)
      .arg(shift);
}

// A school the placing reads (bench/timetable's generator) as rows of the database, every
// key with "TA" before it: its classes of study year 2025 (lettered within their year in
// the order of their first lesson), groups and divisions, teachers and their hours, cabinets
// with their disciplines and the wishes of the first week.
QString schoolSql(const schauto::Input& in) {
  const QString school = "(select min(school_id) from tavn.dict_school)";
  const QString letters = "АБВГДЕЖЗИКЛМНОПРСТУФ";
  QStringList sql{"insert into tavn.dict_divide_type (divide_type_id, divide_name) "
                  "values ('TADT00000001', 'ТА групи')"};
  QHash<QString, int> classPupils;
  for (const schauto::Activity& a : in.activities)
    classPupils[a.classId] = std::max(classPupils.value(a.classId),
                                      a.divide.isEmpty() ? a.pupils : 2 * a.pupils);
  QHash<int, int> ofYear;
  QSet<QString> seen;
  int hours = 0;
  for (const schauto::Activity& a : in.activities) {
    if (!seen.contains("class " + a.classId)) {
      seen.insert("class " + a.classId);
      const QChar letter = letters.at(ofYear[a.parallel]++);
      sql << QString("insert into tavn.department (department_id, department_name, "
                     "study_year_id, parallel_id, alpha, school_id, lesson_session_id, "
                     "pupil_count) values ('TA%1', '%2-%3', 2025, %2, '%3', %4, %5, %6)")
                 .arg(a.classId).arg(a.parallel).arg(letter).arg(school).arg(a.session)
                 .arg(classPupils.value(a.classId));
      sql << QString("insert into tavn.study_group (study_group_id, study_group_name, "
                     "department_id, is_department) values ('TA%1', '%2-%3', 'TA%1', 1)")
                 .arg(a.classId).arg(a.parallel).arg(letter);
    }
    if (!a.divide.isEmpty() && !seen.contains("divide " + a.divide)) {
      seen.insert("divide " + a.divide);
      sql << QString("insert into tavn.divide (divide_id, divide_type_id, divide_name) "
                     "values ('TA%1', 'TADT00000001', 'ТА %1')").arg(a.divide);
    }
    if (!a.divide.isEmpty() && !seen.contains("group " + a.group)) {
      seen.insert("group " + a.group);
      sql << QString("insert into tavn.study_group (study_group_id, study_group_name, "
                     "department_id, divide_id, pupil_count, is_department) "
                     "values ('TA%1', 'ТА %1', 'TA%2', 'TA%3', %4, 0)")
                 .arg(a.group, a.classId, a.divide).arg(a.pupils);
    }
    if (!seen.contains("teacher " + a.teacher)) {
      seen.insert("teacher " + a.teacher);
      sql << QString("insert into tavn.employee (employee_id, last_name, first_name, middle_name, "
                     "school_id, employee_type_id) values ('TA%1', 'Вчитель', '%1', 'ТА', %2, 1)")
                 .arg(a.teacher, school);
    }
    sql << QString("insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, "
                   "discipline_id, study_group_id, teaching_load) "
                   "values ('TAEDG%1', 'TA%2', %3, 'TA%4', %5)")
               .arg(++hours, 7, 10, QChar('0')).arg(a.teacher).arg(a.discipline)
               .arg(a.divide.isEmpty() ? a.classId : a.group).arg(a.hours);
  }
  int order = 0;
  for (const schauto::Cabinet& c : in.cabinets) {
    sql << QString("insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, "
                   "pupil_count, school_id) values ('TA%1', 'ТА %1', %2, %3, %4)")
               .arg(c.id).arg(++order).arg(c.seats < 0 ? "null" : QString::number(c.seats))
               .arg(school);
    for (int d : c.disciplines)
      sql << QString("insert into tavn.cabinet_discipline (cabinet_id, discipline_id) "
                     "values ('TA%1', %2)").arg(c.id).arg(d);
  }
  const auto wishes = [&](const QHash<QString, QHash<int, int>>& all, const char* table,
                          const char* key) {
    for (auto who = all.cbegin(); who != all.cend(); ++who)
      for (auto at = who.value().cbegin(); at != who.value().cend(); ++at)
        sql << QString("insert into tavn.%1 (%2, day_id, lesson_number_id, week_schedule_id, "
                       "desired_status_id) values ('TA%3', %4, %5, 1, %6)")
                   .arg(QString(table), QString(key), who.key())
                   .arg(at.key() / 100)
                   .arg(at.key() % 100)
                   .arg(at.value());
  };
  wishes(in.teacherWishes, "scdl_pref_employee", "employee_id");
  wishes(in.classWishes, "scdl_preference_department", "department_id");
  return sql.join(";\n") + ";";
}

// A Latin-square school of eight classes (bench/timetable's latinSchool) whose first teacher
// cannot teach Monday's first lesson: he has a lesson at every time of the week, so one lesson
// at least cannot be placed.
schauto::Input impossibleLatinSchool() {
  schauto::Input in = tavn::bench::latinSchool(8, 7);
  in.teacherWishes[in.activities.first().teacher][101] = 3;
  return in;
}

QString state(const TestDatabase& db = TestDatabase::instance()) {
  return db.value("select pck_setting.get_is_sch_job_running()");
}

// The lessons of the version of that name.
int versionSize(const QString& name) {
  return TestDatabase::instance()
      .value(QString("select count(*) from tavn.schedule s join tavn.schedules_catalog c "
                     "using (schedules_catalog_id) where c.schedules_catalog_nm = '%1'")
                 .arg(name))
      .toInt();
}

// Waits until the job reads one of `wanted` (at most `ms`); the states seen on the way.
QStringList waitFor(const QStringList& wanted, int ms,
                    const TestDatabase& db = TestDatabase::instance()) {
  QStringList seen;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    const QString now = state(db);
    if (seen.isEmpty() || seen.last() != now) seen << now;
    if (wanted.contains(now)) break;
    QTest::qWait(50);
  }
  return seen;
}
QStringList waitFor(const QString& wanted, int ms) { return waitFor(QStringList{wanted}, ms); }

}  // namespace

class TestSchAutoJob : public QObject {
  Q_OBJECT

  QString admin_, nobody_, workerRole_;
  QTemporaryDir dir_;
  QProcess* worker_ = nullptr;

  void setUpSchool(const QString& change = {}) {
    QCOMPARE(TestDatabase::instance().exec(kClean), QString());
    QCOMPARE(TestDatabase::instance().exec(kSchool), QString());
    if (!change.isEmpty()) QCOMPARE(TestDatabase::instance().exec(change), QString());
  }

  void setUpGenerated(const schauto::Input& in) {
    QCOMPARE(TestDatabase::instance().exec(kClean), QString());
    QCOMPARE(TestDatabase::instance().exec(schoolSql(in)), QString());
  }

  // The worker, logging on with a password file only its owner reads.
  void startWorker(int paceMs = 0, const TestDatabase& db = TestDatabase::instance()) {
    QFile pass(dir_.filePath("pgpass"));
    QVERIFY(pass.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pass.write(QString("*:*:%1:%2:%3\n").arg(db.name(), workerRole_, kPassword).toUtf8());
    pass.close();
    QVERIFY(pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    worker_ = new QProcess(this);
    worker_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVN_SCHWORKER_PACE_MS", QString::number(paceMs));
    worker_->setProcessEnvironment(env);
    // A test that dies takes its worker with it.
    worker_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    worker_->start(TAVN_SCHWORKER,
                   {QString("host=127.0.0.1 port=%1 dbname=%2 user=%3 passfile=%4")
                        .arg(db.port())
                        .arg(db.name(), workerRole_, pass.fileName())});
    QVERIFY(worker_->waitForStarted());
  }

  void stopWorker() {
    if (!worker_) return;
    worker_->terminate();
    if (!worker_->waitForFinished(5000)) worker_->kill();
    worker_->waitForFinished();
    delete worker_;
    worker_ = nullptr;
  }

  QStringList broken(const QString& name, int full, int sparen = 1,
                     const TestDatabase& db = TestDatabase::instance()) {
    return db.rows(QString(kBrokenRules).arg(name).arg(full).arg(sparen == 1 ? 1 : 2));
  }

  // The program's users of this test in a database: an administrator and one without
  // administration.
  QString addUsers(const TestDatabase& db) {
    return db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
                           "values ('SCHAUTOADMIN', '%1', 1), ('SCHAUTONOBOD', '%2', 1); "
                           "insert into tavn.um_valid_user_operation "
                           "  (user_usergroup_id, operation_id, is_access) "
                           "values ('SCHAUTOADMIN', 1, 1), ('SCHAUTONOBOD', 8, 1); "
                           "select pck_um_admin_shared.sync_admin_role()")
                       .arg(admin_, nobody_));
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QVERIFY(dir_.isValid());
    auto& db = TestDatabase::instance();
    admin_ = db.createUser("schautoadmin", kPassword, {"tavn_user"});
    nobody_ = db.createUser("schautonobody", kPassword, {"tavn_user"});
    workerRole_ = db.createUser("schautoworker", kPassword, {"tavn_sch_worker"});
    QCOMPARE(addUsers(db), QString());
  }

  void cleanup() { stopWorker(); }

  // The check of the input: the school as it is has nothing to mend; each fault below is
  // found and named.
  void inputCheck_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");  // "type|text", "" for no error
    QTest::newRow("complete") << QString() << QString();
    QTest::newRow("class without plan")
        << "update tavn.department set study_plan_id = null where department_id = 'TADEP0000002'"
        << "1|Клас 5-Б: не вказано навчальний план.";
    QTest::newRow("preparatory class, for which no plan can be made")
        << "insert into tavn.department (department_id, department_name, study_year_id, "
           "parallel_id, alpha, school_id, lesson_session_id, pupil_count) "
           "select 'TADEP0000004', '0-А', 2025, 13, 'А', min(school_id), 1, 18 "
           "from tavn.dict_school"
        << QString();
    QTest::newRow("more hours than free lessons")
        << "insert into tavn.scdl_preference_department (department_id, day_id, lesson_number_id, "
           "week_schedule_id, desired_status_id) select 'TADEP0000003', d, l, 1, 3 "
           "from generate_series(1, 4) d, generate_series(1, 8) l"
        << "1|Клас 6-А: за навчальним планом 19 год. на тиждень, а вільних уроків 7.";
    QTest::newRow("class discipline without teacher")
        << "delete from tavn.emp_disc_group where study_group_id = 'TASG00000002' "
           "and discipline_id = 9"
        << "2|Клас 5-Б, Математика: не призначено вчителя.";
    QTest::newRow("group without teacher")
        << "delete from tavn.emp_disc_group where study_group_id = 'TASG00000012'"
        << "2|Клас 5-А, група «Англійська 2», Англійська мова: не призначено вчителя.";
    QTest::newRow("teacher with too many hours")
        << "insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, "
           "week_schedule_id, desired_status_id) select 'TAEMP0000001', d, l, 1, 3 "
           "from generate_series(1, 4) d, generate_series(1, 12) l"
        << "2|Вчитель Коваль Олена Петрівна: 18 год. на тиждень, а уроків, які він може "
           "провести, 12.";
    QTest::newRow("discipline without cabinet")
        << "delete from tavn.cabinet_discipline where discipline_id = 12"
        << "3|Дисципліна Фізична культура: не вказано жодного кабінету.";
    QTest::newRow("cabinet too small")
        << "update tavn.cabinet set pupil_count = 24 where cabinet_id = 'TACAB0000005'"
        << "3|Дисципліна Англійська мова: жоден кабінет не вміщує клас 6-А (25 учнів).";
  }
  void inputCheck() {
    QFETCH(QString, change);
    QFETCH(QString, expected);
    setUpSchool(change);
    Session admin(admin_);
    QVERIFY(admin.ok());
    QCOMPARE(admin.run("call pck_schedule_automate.prepare_schedule(2025)"), QString());
    const QStringList errors = TestDatabase::instance().rows(
        "select error_type || '|' || error_text from tavn.schedule_error order by error_text");
    QCOMPARE(errors.join('\n'), expected);
  }

  // Who may do what, and what the job's routines refuse.
  void refusals_data() {
    QTest::addColumn<bool>("asAdmin");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");
    const QString notAdmin = "U0761 Складати розклад автоматично може лише адміністратор.";
    QTest::newRow("check without administration")
        << false << "call pck_schedule_automate.prepare_schedule(2025)" << notAdmin;
    QTest::newRow("start without administration") << false << createJob("ТА 1") << notAdmin;
    QTest::newRow("stop without administration")
        << false << "call pck_schedule_automate.change_flag(3)" << notAdmin;
    QTest::newRow("cancel without administration")
        << false << "call pck_schedule_automate.cancelschautocreate()" << notAdmin;
    QTest::newRow("worker's routine by a program user")
        << true << "select * from pck_schedule_automate.worker_take_job()"
        << "42501 permission denied for function worker_take_job";
    QTest::newRow("worker's rehearsal by a program user")
        << true << "select pck_schedule_automate.worker_rehearse()"
        << "42501 permission denied for function worker_rehearse";
    QTest::newRow("no name") << true << createJob(" ")
                             << "U0763 Параметри складання розкладу вказано не повністю або "
                                "невірно.";
    QTest::newRow("second week of a one-week school")
        << true << "call pck_schedule_automate.create_job('ТА 1', 2, 1, 1, 1, 0, 2025, 1)"
        << "U0763 Параметри складання розкладу вказано не повністю або невірно.";
    QTest::newRow("name of another year's version")
        << true << createJob("ТА є")
        << "U0764 Розклад з такою назвою вже існує. Змініть назву розкладу.";
    QTest::newRow("continue what was never stopped")
        << true << createJob("ТА 1", 1, 1, 1)
        << "U0762 Продовжити можна лише зупинений процес складання розкладу.";
  }
  void refusals() {
    QFETCH(bool, asAdmin);
    QFETCH(QString, call);
    QFETCH(QString, expected);
    setUpSchool("insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, "
                "study_year_id) values ('TASCHCAT0001', 'ТА є', 2024)");
    Session session(asAdmin ? admin_ : nobody_);
    QVERIFY(session.ok());
    QCOMPARE(session.run(call), expected);
    QCOMPARE(state(), QString("0"));
  }

  // Two administrators start at once: the second waits for the first's lock (no longer than
  // its lock timeout) and is refused once the first started.
  void secondStartIsRefused() {
    setUpSchool();
    Session first(admin_), second(admin_);
    QVERIFY(first.ok() && second.ok());
    QCOMPARE(first.run("begin"), QString());
    QCOMPARE(first.run(createJob("ТА перший")), QString());
    QCOMPARE(second.run("set lock_timeout = '300ms'"), QString());
    QVERIFY(second.run(createJob("ТА другий")).startsWith("55P03 "));
    QCOMPARE(first.run("commit"), QString());
    QCOMPARE(second.run(createJob("ТА другий")),
             QString("U0762 Розклад вже складається. Дочекайтесь завершення створення розкладу."));
    QCOMPARE(TestDatabase::instance().value("select schedule_name from tavn.schedule_job"),
             QString("ТА перший"));
    // No worker took it: a stop stops it at once, and it can be cancelled.
    QCOMPARE(second.run("call pck_schedule_automate.change_flag(3)"), QString());
    QCOMPARE(state(), QString("3"));
    QCOMPARE(second.run("call pck_schedule_automate.cancelschautocreate()"), QString());
    QCOMPARE(state(), QString("0"));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.schedule_activity"),
             QString("0"));
  }

  // The store of a job's result holds the version to the collision rules itself, whatever the
  // worker sent: a result that breaks one is refused whole with the check's message, nothing
  // is stored and the job stays the worker's; one that keeps them is stored (groups of one
  // division, other classes and a free cabinet at the same time; one teacher, group and
  // cabinet at two lessons; lessons in the cabinet "Не визначено", which seats any number). A
  // later write into the stored version is checked at its commit as any other. All on Monday,
  // at its third lesson unless a row says otherwise.
  void storeChecksTheVersion_data() {
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QString>("expected");
    // A place of a teacher's hours of a discipline in a group, in a cabinet.
    // The cabinet "0" is the one of that id ("Не визначено").
    const auto place = [](const char* teacher, const char* group, int discipline,
                          const char* cabinet, int lesson = 3) {
      return QString("jsonb_build_object('activity', (select activity_id from"
                     " tavn.schedule_activity where employee_id = 'TAEMP000000%1'"
                     " and study_group_id = 'TASG000000%2' and discipline_id = %3),"
                     " 'day', 1, 'lesson', %4, 'cabinet', '%5')")
          .arg(teacher, group)
          .arg(discipline)
          .arg(lesson)
          .arg(QString(cabinet) == "0" ? QString("0") : "TACAB000000" + QString(cabinet));
    };
    const QString slot = ": Понеділок, 3-й урок";
    QTest::newRow("a teacher twice")
        << QStringList{place("1", "01", 1, "1"), place("1", "02", 1, "2")}
        << "U0735 Вчитель Коваль Олена Петрівна вже має урок у цей час" + slot;
    QTest::newRow("a cabinet twice")
        << QStringList{place("1", "01", 1, "1"), place("6", "02", 13, "1")}
        << "U0735 Кабінет ТА 11 вже зайнятий у цей час" + slot;
    QTest::newRow("a class beside its group")
        << QStringList{place("1", "01", 1, "1"), place("3", "11", 4, "3")}
        << "U0735 Клас 5-А має урок у час уроку своєї групи" + slot;
    QTest::newRow("groups of two divisions")
        << QStringList{place("3", "11", 4, "3"), place("4", "21", 5, "4")}
        << "U0735 Групи різних поділів класу 5-А мають уроки в один час" + slot;
    QTest::newRow("a group twice")
        << QStringList{place("2", "01", 9, "2"), place("5", "01", 12, "6")}
        << "U0735 Клас (група) 5-А вже має урок у цей час" + slot;
    QTest::newRow("a teacher twice among lessons of other times")
        << QStringList{place("1", "01", 1, "1", 2), place("2", "02", 9, "2", 2),
                       place("1", "02", 1, "1", 4), place("2", "02", 9, "2"),
                       place("1", "03", 1, "1"), place("5", "01", 12, "6", 4),
                       place("1", "01", 2, "5")}
        << "U0735 Вчитель Коваль Олена Петрівна вже має урок у цей час" + slot;
    QTest::newRow("no collision")
        << QStringList{place("3", "11", 4, "3"), place("4", "12", 4, "4"),
                       place("1", "02", 1, "1"), place("2", "03", 9, "2")}
        << QString();
    QTest::newRow("one teacher, group and cabinet at two times")
        << QStringList{place("1", "01", 1, "1"), place("1", "01", 2, "1", 4),
                       place("2", "02", 9, "2"), place("2", "02", 9, "2", 5)}
        << QString();
    QTest::newRow("lessons without a cabinet at one time")
        << QStringList{place("1", "01", 1, "0"), place("2", "02", 9, "0"),
                       place("5", "03", 12, "0")}
        << QString();
  }
  void storeChecksTheVersion() {
    QFETCH(QStringList, places);
    QFETCH(QString, expected);
    setUpSchool();
    Session admin(admin_), worker(workerRole_);
    QVERIFY(admin.ok() && worker.ok());
    QCOMPARE(admin.run(createJob("ТА перевірка")), QString());
    QCOMPARE(worker.run("select * from pck_schedule_automate.worker_take_job()"), QString());
    auto& db = TestDatabase::instance();
    // The places as the worker sends them (it reads no table itself).
    const QString sent = db.value("select jsonb_build_array(" + places.join(", ") + ")::text");
    const QString result = worker.run(
        QString("select pck_schedule_automate.worker_finish('%1', '[]')").arg(sent));
    if (!expected.isEmpty()) {
      QVERIFY2(result.startsWith(expected), qPrintable(result));
      QCOMPARE(versionSize("ТА перевірка"), 0);
      QCOMPARE(state(), QString("1"));  // taken, nothing reported yet
      return;
    }
    QCOMPARE(result, QString());
    QCOMPARE(state(), QString("6"));
    QCOMPARE(versionSize("ТА перевірка"), places.size());
    // Коваль once more at that time, in another transaction: refused at its commit.
    const QString later = db.exec(
        "insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
        " study_group_id, cabinet_id, discipline_id, day_id, lesson_number_id, week_schedule_id)"
        " select 'TASCHLATER01', c.schedules_catalog_id, 'TAEMP0000001', 'TASG00000003',"
        " 'TACAB0000005', 1, 1, 3, 1 from tavn.schedules_catalog c"
        " where c.schedules_catalog_nm = 'ТА перевірка'");
    QVERIFY2(later.contains("Вчитель Коваль Олена Петрівна вже має урок у цей час"),
             qPrintable(later));
    QCOMPARE(versionSize("ТА перевірка"), places.size());
  }

  // The worker places the whole school, under every kind of timetable, in both shifts, a
  // six-day week and the second week, breaking no rule; the job goes from 1 through 2 to 6.
  void wholeSchool_data() {
    QTest::addColumn<int>("full");
    QTest::addColumn<int>("sparen");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("shift");
    QTest::newRow("full, single lessons") << 1 << 1 << QString() << 1 << 1;
    QTest::newRow("full, paired lessons") << 1 << 0 << QString() << 1 << 1;
    QTest::newRow("first possible") << 0 << 1 << QString() << 1 << 1;
    // 6-А learns from the sixth lesson to the twelfth, beside teachers of the first shift.
    QTest::newRow("both shifts, six days")
        << 1 << 1
        << "update tavn.department set lesson_session_id = 2 where department_id = 'TADEP0000003';"
           "update tavn.setting set setting_value = '6' where setting_id = 'JOB_MODE_ID'"
        << 1 << 3;
    // The wishes of the second week: Коваль cannot on Monday, 5-А not at the first two
    // lessons of Tuesday (those of the first week do not count).
    QTest::newRow("second week")
        << 1 << 1
        << "update tavn.setting set setting_value = '2' where setting_id = 'SCHEDULE_WEEK_QUANTITY';"
           "insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, "
           "week_schedule_id, desired_status_id) select 'TAEMP0000001', 1, l, 2, 3 "
           "from generate_series(1, 12) l;"
           "insert into tavn.scdl_preference_department (department_id, day_id, "
           "lesson_number_id, week_schedule_id, desired_status_id) "
           "values ('TADEP0000001', 2, 1, 2, 3), ('TADEP0000001', 2, 2, 2, 3)"
        << 2 << 1;
  }
  void wholeSchool() {
    QFETCH(int, full);
    QFETCH(int, sparen);
    QFETCH(QString, change);
    QFETCH(int, week);
    QFETCH(int, shift);
    setUpSchool(change);
    startWorker(100);
    Session admin(admin_);
    QCOMPARE(admin.run(createJob("ТА повний", full, sparen, 0, week, shift)), QString());
    const QStringList seen = waitFor("6", 30000);
    QCOMPARE(seen.last(), QString("6"));
    QVERIFY2(seen.first() == "1" && seen.contains("2"), qPrintable(seen.join(" ")));
    auto& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from tavn.schedule s join tavn.schedules_catalog c "
                      "using (schedules_catalog_id) where c.schedules_catalog_nm = 'ТА повний' "
                      "and c.study_year_id = 2025"),
             QString("64"));
    QCOMPARE(broken("ТА повний", full, sparen).join('\n'), QString());
    QCOMPARE(db.value("select pck_schedule_automate.get_percent()"), QString("100"));
    QCOMPARE(db.value("select count(*) from tavn.schedule_error"), QString("0"));
    // A second job may start now; the name of the version made is taken.
    QCOMPARE(admin.run(createJob("ТА повний")),
             QString("U0764 Розклад з такою назвою вже існує. Змініть назву розкладу."));
  }

  // Tight schools that need every time of the week of every class and teacher, with two
  // cabinets for each discipline (bench/timetable's latinSchool): the day-by-day round of the
  // placing left 7 to 10 of their 320 lessons out; each is placed whole.
  void tightSchoolWhole_data() {
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2") << 2u;
    QTest::newRow("seed 3") << 3u;
  }
  void tightSchoolWhole() {
    QFETCH(unsigned, seed);
    setUpGenerated(tavn::bench::latinSchool(8, seed));
    startWorker();
    Session admin(admin_);
    QCOMPARE(admin.run(createJob("ТА тісний")), QString());
    QCOMPARE(waitFor("6", 30000).last(), QString("6"));
    auto& db = TestDatabase::instance();
    QCOMPARE(versionSize("ТА тісний"), 320);
    QCOMPARE(broken("ТА тісний", 1).join('\n'), QString());
    QCOMPARE(db.value("select count(*) from tavn.schedule_error"), QString("0"));
  }

  // A school that cannot be placed whole ends by itself in 5, what it placed keeping every
  // rule: the one lesson left out is named, and with it the version makes the whole school.
  void impossibleSchoolEnds() {
    setUpGenerated(impossibleLatinSchool());
    startWorker();
    Session admin(admin_);
    QCOMPARE(admin.run(createJob("ТА неможливий")), QString());
    QCOMPARE(waitFor("5", 60000).last(), QString("5"));
    QCOMPARE(broken("ТА неможливий", 1).join('\n'), QString());
    auto& db = TestDatabase::instance();
    const QStringList errors =
        db.rows("select error_type || '|' || error_text from tavn.schedule_error");
    QCOMPARE(errors.size(), 1);
    const QRegularExpression named(
        "^4\\|Клас 11-., .+, Вчитель LT\\d+: не вдалося розмістити 1 з [456] уроків\\.$");
    QVERIFY2(named.match(errors.first()).hasMatch(), qPrintable(errors.first()));
    QCOMPARE(versionSize("ТА неможливий"), 319);
  }

  // "Зупинити" while the placing searches is confirmed within the bound; what was kept at
  // the stop keeps the rules and stays where it is when the job goes on to its end. The
  // school (20 generated classes, one of which is not at school on Friday and so has three
  // lessons too many) cannot be placed whole, so the search goes on for seconds; it is
  // stopped as soon as the server holds the first result it reported.
  void stopWhileSearching() {
    schauto::Input in = tavn::bench::generateSchool(20, 5);
    const QString crowded = in.activities.last().classId;
    for (int lesson = 1; lesson <= 14; ++lesson) in.classWishes[crowded][500 + lesson] = 3;
    setUpGenerated(in);
    startWorker();
    Session admin(admin_);
    QCOMPARE(admin.run(createJob("ТА перерваний пошук")), QString());
    QCOMPARE(waitFor("2", 10000).last(), QString("2"));
    auto& db = TestDatabase::instance();
    QTRY_VERIFY_WITH_TIMEOUT(db.value("select count(*) from tavn.schedule_automate").toInt() > 0,
                             10000);
    QCOMPARE(state(), QString("2"));
    QCOMPARE(admin.run("call pck_schedule_automate.change_flag(3)"), QString());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(waitFor("3", 5000).last(), QString("3"));
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    const QStringList kept = db.rows(
        "select a.employee_id || ' ' || a.study_group_id || ' ' || a.discipline_id || ' ' || "
        "f.day_id || '/' || f.lesson_number_id || ' ' || f.cabinet_id "
        "from tavn.schedule_automate f join tavn.schedule_activity a using (activity_id)");
    QVERIFY2(!kept.isEmpty(), "nothing kept at the stop");

    QCOMPARE(admin.run(createJob("ТА перерваний пошук", 1, 1, 1)), QString());
    QCOMPARE(waitFor("5", 60000).last(), QString("5"));
    QCOMPARE(broken("ТА перерваний пошук", 1).join('\n'), QString());
    const QStringList version = db.rows(
        "select s.employee_id || ' ' || s.study_group_id || ' ' || s.discipline_id || ' ' || "
        "s.day_id || '/' || s.lesson_number_id || ' ' || s.cabinet_id from tavn.schedule s "
        "join tavn.schedules_catalog c using (schedules_catalog_id) "
        "where c.schedules_catalog_nm = 'ТА перерваний пошук'");
    const QSet<QString> all(version.begin(), version.end());
    for (const QString& place : kept) QVERIFY2(all.contains(place), qPrintable(place));
  }

  // Where the rules leave lessons out the job ends in 5 with each left-out lesson named, and
  // what it placed still keeps every rule.
  void impossibleInput_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cabinet too small")
        << "update tavn.cabinet set pupil_count = 24 where cabinet_id = 'TACAB0000005'"
        << "4|Клас 6-А, Англійська мова, Бондар Ірина: не вдалося розмістити 3 з 3 уроків.";
    QTest::newRow("teacher free on one lesson only")
        << "insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, "
           "week_schedule_id, desired_status_id) select 'TAEMP0000005', d, l, 1, 3 "
           "from generate_series(1, 5) d, generate_series(1, 12) l where (d, l) <> (2, 3) "
           "on conflict (employee_id, day_id, lesson_number_id, week_schedule_id) "
           "do update set desired_status_id = 3"
        << QString();  // which class gets the one lesson is the placing's choice
  }
  void impossibleInput() {
    QFETCH(QString, change);
    QFETCH(QString, expected);
    setUpSchool(change);
    startWorker();
    Session admin(admin_);
    QCOMPARE(admin.run(createJob("ТА неповний")), QString());
    QCOMPARE(waitFor("5", 30000).last(), QString("5"));
    QCOMPARE(broken("ТА неповний", 1).join('\n'), QString());
    QStringList errors = TestDatabase::instance().rows(
        "select error_type || '|' || error_text from tavn.schedule_error order by error_text");
    if (expected.isEmpty()) {
      // Nine lessons of physical education, one of them placed.
      QCOMPARE(errors.size(), 3);
      QCOMPARE(TestDatabase::instance().value(
                   "select sum((regexp_match(error_text, 'розмістити (\\d+)'))[1]::int) "
                   "from tavn.schedule_error"),
               QString("8"));
      return;
    }
    QCOMPARE(errors.join('\n'), expected);
  }

  // "Зупинити" is confirmed by the worker within a second; "Продовжити" goes on from what was
  // placed (4) to the end (6); a stopped job can instead be cancelled (0).
  void stopContinueCancel() {
    setUpSchool();
    startWorker(700);
    Session admin(admin_);
    QCOMPARE(admin.run(createJob("ТА зупинений")), QString());
    QCOMPARE(waitFor("2", 10000).last(), QString("2"));
    QCOMPARE(admin.run("call pck_schedule_automate.change_flag(3)"), QString());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(waitFor("3", 5000).last(), QString("3"));
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    auto& db = TestDatabase::instance();
    const int placed = db.value("select count(*) from tavn.schedule_automate").toInt();
    QVERIFY2(placed < 64, qPrintable(QString::number(placed)));
    // What is kept is a whole result the placing reported, or none: never the first days of
    // one (a day is reported every 700 ms here, and the worker's heartbeat comes every 300).
    const QString days = db.value("select count(distinct day_id) from tavn.schedule_automate");
    QVERIFY2(placed == 0 || days == "5", qPrintable(QString("%1 on %2 days").arg(placed).arg(days)));
    // Continued with what was placed: the worker fills the rest.
    QCOMPARE(admin.run(createJob("ТА зупинений", 1, 1, 1)), QString());
    QCOMPARE(state(), QString("4"));
    const QStringList seen = waitFor("6", 30000);
    QCOMPARE(seen.last(), QString("6"));
    QCOMPARE(broken("ТА зупинений", 1).join('\n'), QString());
    QCOMPARE(versionSize("ТА зупинений"), 64);

    // Another job stopped, then given up.
    QCOMPARE(admin.run(createJob("ТА відмінений")), QString());
    QCOMPARE(waitFor("2", 10000).last(), QString("2"));
    QCOMPARE(admin.run("call pck_schedule_automate.cancelschautocreate()"),
             QString("U0762 Розклад ще складається: спершу зупиніть процес."));
    QCOMPARE(admin.run("call pck_schedule_automate.change_flag(3)"), QString());
    QCOMPARE(waitFor("3", 5000).last(), QString("3"));
    QCOMPARE(admin.run("call pck_schedule_automate.cancelschautocreate()"), QString());
    QCOMPARE(state(), QString("0"));
    QCOMPARE(db.value("select count(*) from tavn.schedule_automate"), QString("0"));
    QCOMPARE(db.value("select count(*) from tavn.schedules_catalog "
                      "where schedules_catalog_nm = 'ТА відмінений'"),
             QString("0"));
  }

  // A worker killed in the middle of a job falls silent: the job reads as stopped, is marked
  // so on the next opening of the progress window, and another worker continues it (its
  // rehearsal of a store at its logon changing nothing of the stopped job).
  void killedWorker() {
    setUpSchool();
    startWorker(1000);
    Session admin(admin_);
    QCOMPARE(admin.run(createJob("ТА перерваний")), QString());
    QCOMPARE(waitFor("2", 10000).last(), QString("2"));
    ::kill(pid_t(worker_->processId()), SIGKILL);
    worker_->waitForFinished();
    QCOMPARE(waitFor("3", 15000).last(), QString("3"));
    auto& db = TestDatabase::instance();
    QCOMPARE(db.value("select state_id from tavn.schedule_job"), QString("2"));
    Session nobody(nobody_);
    QCOMPARE(nobody.run("call pck_setting.set_break_if_sch_job_bad_break()"), QString());
    QCOMPARE(db.value("select state_id from tavn.schedule_job"), QString("3"));
    stopWorker();
    // The next worker's rehearsal of a store at its logon leaves the stopped job as it was.
    const QString job = "select (select count(*) from tavn.schedule_automate) || ' '"
                        " || (select count(*) from tavn.schedule_activity) || ' '"
                        " || (select count(*) from tavn.schedules_catalog) || ' '"
                        " || (select state_id from tavn.schedule_job)";
    const QString stopped = db.value(job);
    startWorker();
    QTRY_COMPARE_WITH_TIMEOUT(
        db.value(QString("select count(*) from pg_stat_activity where usename = '%1'"
                         " and datname = current_database() and state = 'idle'"
                         " and query like '%worker_take_job%'")
                     .arg(workerRole_)),
        QString("1"), 15000);
    QCOMPARE(db.value(job), stopped);
    QCOMPARE(admin.run(createJob("ТА перерваний", 1, 1, 1)), QString());
    QCOMPARE(waitFor("6", 30000).last(), QString("6"));
    QCOMPARE(broken("ТА перерваний", 1).join('\n'), QString());
  }

  // The demonstration school as scripts/dbload gives it, in a database of its own: the input
  // check of its current year finds nothing to mend, and a full timetable of both shifts is
  // placed whole by the worker, every lesson of every teacher's hours, breaking no rule.
  void demonstrationSchool() {
    TestDatabase& db = TestDatabase::second();
    QVERIFY2(db.available(), qPrintable(db.errorText()));
    const QDir demo(TAVN_DEMO_DIR);
    const QStringList files = demo.entryList({"*.sql"}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString& file : files) {
      QFile sql(demo.filePath(file));
      QVERIFY(sql.open(QIODevice::ReadOnly));
      const QString error = db.exec(QString::fromUtf8(sql.readAll()));
      QVERIFY2(error.isEmpty(), qPrintable(file + ": " + error));
    }
    QCOMPARE(addUsers(db), QString());
    const QString year = db.value("select study_year_id from tavn.schedules_catalog "
                                  "where schedules_catalog_id = 'DEMOSCHCAT01'");
    QVERIFY(!year.isEmpty());

    Session admin(admin_, db);
    QVERIFY(admin.ok());
    QCOMPARE(admin.run(QString("call pck_schedule_automate.prepare_schedule(%1)").arg(year)),
             QString());
    QCOMPARE(db.rows("select error_type || '|' || error_text from tavn.schedule_error "
                     "order by error_text").join('\n'),
             QString());

    startWorker(0, db);
    const QString name = "Автоматичний розклад";
    QCOMPARE(admin.run(QString("call pck_schedule_automate.create_job('%1', 1, 1, 3, 1, 0, %2, "
                               "1)")
                           .arg(name, year)),
             QString());
    // Every hour of the year's teachers who work is a lesson to place, in both shifts.
    QCOMPARE(db.value("select sum(hour_half_year) from tavn.schedule_activity"),
             db.value(QString("select sum(round(g.teaching_load)) from tavn.emp_disc_group g "
                              "join tavn.study_group sg using (study_group_id) "
                              "join tavn.department d using (department_id) "
                              "where d.study_year_id = %1 "
                              "and pck_schedule_automate.is_working(g.employee_id)")
                          .arg(year)));
    QCOMPARE(db.value("select count(distinct lesson_session_id) from tavn.schedule_activity"),
             QString("2"));
    const QStringList seen = waitFor({"5", "6"}, 120000, db);
    QVERIFY2(seen.last() == "5" || seen.last() == "6", qPrintable(seen.join(" ")));

    QCOMPARE(broken(name, 1, 1, db).join('\n'), QString());
    // Each teacher's hours are placed or named in the errors for what is left out.
    const QString versionLessons =
        QString("select s.employee_id, s.study_group_id, s.discipline_id, count(*) as n "
                "from tavn.schedule s join tavn.schedules_catalog c using (schedules_catalog_id) "
                "where c.schedules_catalog_nm = '%1' group by 1, 2, 3")
            .arg(name);
    QCOMPARE(db.rows(QString("with placed as (%1), left_out as ("
                             " select employee_id, group_id as study_group_id, discipline_id,"
                             " sum((regexp_match(error_text, 'розмістити (\\d+) з'))[1]::integer)"
                             " as n from tavn.schedule_error where error_type = 4"
                             " group by 1, 2, 3) "
                             "select a.employee_id || ' ' || a.study_group_id || ' '"
                             " || a.discipline_id || ': ' || a.hour_half_year || ' <> '"
                             " || coalesce(p.n, 0) || ' + ' || coalesce(l.n, 0) "
                             "from tavn.schedule_activity a"
                             " left join placed p using (employee_id, study_group_id, discipline_id)"
                             " left join left_out l using (employee_id, study_group_id, discipline_id)"
                             " where a.hour_half_year <> coalesce(p.n, 0) + coalesce(l.n, 0)")
                         .arg(versionLessons))
                 .join('\n'),
             QString());
    const QString placed =
        db.value(QString("select count(*) from tavn.schedule s join tavn.schedules_catalog c "
                         "using (schedules_catalog_id) where c.schedules_catalog_nm = '%1'")
                     .arg(name));
    const QString total = db.value("select sum(hour_half_year) from tavn.schedule_activity");
    QVERIFY2(seen.last() == "6",
             qPrintable(QString("the job ended in state %1 with %2 of %3 lessons placed")
                            .arg(seen.last(), placed, total)));
    QCOMPARE(placed, total);
    QCOMPARE(db.value("select count(*) from tavn.schedule_error"), QString("0"));
  }

  // The worker's own check finds each kind of broken rule in a result.
  void checkFindsBrokenRules_data() {
    QTest::addColumn<QString>("places");  // activity:day:lesson:cabinet, ...
    QTest::addColumn<QString>("fault");
    QTest::newRow("kept") << "1:1:1:C1,3:1:2:C1,4:1:3:C2" << "";
    QTest::newRow("teacher twice") << "1:1:1:C1,4:1:1:C2" << "one teacher twice";
    QTest::newRow("cabinet twice") << "1:1:1:C1,3:1:1:C1" << "one cabinet twice";
    QTest::newRow("class beside its group") << "1:1:1:C1,2:1:1:C2" << "a class beside its group";
    QTest::newRow("two divisions at once") << "2:1:1:C2,6:1:1:C3" << "groups of two divisions";
    QTest::newRow("impossible time") << "1:2:1:C1" << "the teacher cannot then";
    QTest::newRow("outside the shift") << "1:1:9:C1" << "outside the class's shift";
    QTest::newRow("Saturday") << "1:6:1:C1" << "not a working day";
    QTest::newRow("cabinet too small") << "5:1:1:C3" << "does not seat the group";
    QTest::newRow("cabinet of another discipline") << "3:1:1:C2"
                                                   << "not one of the discipline's";
    QTest::newRow("gap in the day") << "1:1:1:C1,3:1:3:C1" << "a gap between lessons";
    QTest::newRow("discipline twice a day") << "1:1:1:C1,1:1:2:C1"
                                            << "the discipline too often a day";
    QTest::newRow("more than its hours") << "4:1:1:C1,4:2:1:C1,4:3:1:C1"
                                         << "more lessons than its hours";
  }
  void checkFindsBrokenRules() {
    QFETCH(QString, places);
    QFETCH(QString, fault);
    // Class K: activities 1 (teacher T1, the whole class, discipline 1), 3 (T2, discipline 2);
    // groups G1, G2 of division D1 (activities 2 and 5, discipline 4) and G3 of division D2
    // (activity 6); activity 4 of T1 in another class. T1 cannot on day 2, lesson 1.
    schauto::Input in;
    in.days = 5;
    in.full = true;
    in.sessions.insert(1, {1, 8});
    in.dayMax.insert(5, 6);
    const auto act = [](int id, const char* teacher, const char* group, const char* cls,
                        const char* divide, int discipline, int hours, int pupils) {
      schauto::Activity a;
      a.id = id;
      a.teacher = teacher;
      a.group = group;
      a.classId = cls;
      a.divide = divide;
      a.discipline = discipline;
      a.hours = hours;
      a.pupils = pupils;
      a.parallel = 5;
      return a;
    };
    in.activities = {act(1, "T1", "K", "K", "", 1, 4, 25), act(2, "T3", "G1", "K", "D1", 4, 2, 12),
                     act(3, "T2", "K", "K", "", 2, 2, 25), act(4, "T1", "L", "L", "", 1, 2, 20),
                     act(5, "T4", "G2", "K", "D1", 4, 2, 25), act(6, "T5", "G3", "K", "D2", 4, 2, 12)};
    in.cabinets = {{"C1", 30, {1, 2}}, {"C2", 30, {1, 4}}, {"C3", 15, {4}}};
    in.teacherWishes["T1"][201] = 3;
    QList<schauto::Place> list;
    for (const QString& p : places.split(',')) {
      const QStringList f = p.split(':');
      list << schauto::Place{f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3]};
    }
    QStringList found;
    for (const schauto::Fault& f : schauto::checkResult(in, list)) found << f.text;
    if (fault.isEmpty()) QCOMPARE(found.join('\n'), QString());
    else QVERIFY2(found.join('\n').contains(fault), qPrintable(found.join('\n')));
  }
};

TAVN_TEST_MAIN(TestSchAutoJob)
#include "tst_schautojob.moc"
