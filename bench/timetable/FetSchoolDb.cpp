// The school in our tables: written through the server's own routines (the dictionaries'
// editor, the class list, the divisions, the study plans, the employees' cards, the teaching
// load, the cabinets' links and the wishes), and read back from the tables.
#include <QHash>
#include <QMap>
#include <QSet>

#include "FetSchool.h"

namespace tavn::fetschool {

namespace {

QString lit(const QString& s) { return "'" + QString(s).replace('\'', "''") + "'"; }

QString num(int n) { return QString::number(n); }

// A count of pupils; none (0 in a FET file) is not known.
QString pupils(int n) { return n > 0 ? num(n) : QString("null"); }

// A key of ours: FS, a letter for the table, nine digits.
QString key(char table, int n) { return QString("FS%1%2").arg(table).arg(n, 9, 10, QChar('0')); }

// "" when it ran, else the server's message.
QString run(PGconn* conn, const QString& sql) {
  PGresult* r = PQexec(conn, sql.toUtf8().constData());
  const ExecStatusType status = PQresultStatus(r);
  QString error;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
  PQclear(r);
  return error;
}

QList<QStringList> rows(PGconn* conn, const QString& sql, QString* error) {
  PGresult* r = PQexec(conn, sql.toUtf8().constData());
  QList<QStringList> result;
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
  } else {
    for (int i = 0; i < PQntuples(r); ++i) {
      QStringList row;
      for (int j = 0; j < PQnfields(r); ++j) row << QString::fromUtf8(PQgetvalue(r, i, j));
      result << row;
    }
  }
  PQclear(r);
  return result;
}

// What a school written before left: its rows go, children first.
const char kClear[] = R"(
update tavn.schedule_job set state_id = 0, stop_requested = 0, worker_pid = null, heartbeat = null,
       schedules_catalog_id = null;
delete from tavn.schedule_automate;
delete from tavn.schedule_activity;
delete from tavn.schedule_error;
delete from tavn.schedule where study_group_id like 'FS%' or employee_id like 'FS%';
delete from tavn.schedules_catalog where schedules_catalog_nm like 'FET%';
delete from tavn.scdl_pref_employee where employee_id like 'FS%';
delete from tavn.scdl_preference_department where department_id like 'FS%';
delete from tavn.cabinet_discipline where cabinet_id like 'FS%';
delete from tavn.cabinet where cabinet_id like 'FS%';
delete from tavn.study_group_emp_disc where employee_id like 'FS%';
delete from tavn.emp_disc_group where employee_id like 'FS%';
delete from tavn.emp_personal where employee_id like 'FS%';
delete from tavn.employee where employee_id like 'FS%';
delete from tavn.study_group_discipline where study_group_id like 'FS%';
delete from tavn.study_group where department_id like 'FS%';
delete from tavn.divide where divide_id like 'FS%';
delete from tavn.dict_divide_type where divide_type_id like 'FS%';
delete from tavn.department where department_id like 'FS%';
delete from tavn.study_plan_discipline where study_plan_id like 'FS%';
delete from tavn.study_plan where study_plan_id like 'FS%';
delete from tavn.study_plan_typ_discipline where study_plan_typical_id like 'FS%';
delete from tavn.study_plan_typical where study_plan_typical_id like 'FS%';
)";

// The installation serves the school kSchoolId in study year kStudyYear, a week of `days`
// days, a first shift of `hours` lessons; the logon user is its administrator.
QString setUp(int days, int hours, const QString& name) {
  return QString(R"(
insert into tavn.dict_school (school_id, school_name) values (%1, %2)
  on conflict (school_id) do update set school_name = excluded.school_name;
update tavn.setting set setting_value = v.value
  from (values ('ORGANIZATION_KIND', '2'), ('SCHOOL_ID', '%1'), ('STUDY_YEAR', '%3'),
               ('SCHEDULE_WEEK_QUANTITY', '1'), ('JOB_MODE_ID', '%4')) as v(id, value)
 where setting.setting_id = v.id;
update tavn.dict_lesson_session set first_lesson = 1, lesson_quantity = %5 where lesson_session_id = 1;
insert into tavn.um_valid_user (user_usergroup_id, login, is_user)
select 'FSOWNER00001', session_user, 1
 where not exists (select from tavn.um_valid_user u where lower(u.login) = lower(session_user));
insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access)
select u.user_usergroup_id, o.operation_id, 1
  from tavn.um_valid_user u cross join tavn.um_operation o
 where lower(u.login) = lower(session_user)
on conflict do nothing;
)")
      .arg(kSchoolId)
      .arg(lit(name.left(200)))
      .arg(kStudyYear)
      .arg(days)
      .arg(hours);
}

// An employee's card with nothing but the name (pck_employee.employee_insert).
QString employeeInsert(const QString& id, const QString& name) {
  return QString(
             "call pck_employee.employee_insert(o_doa__rowid => null, i_employee_id => %1, "
             "i_last_name => %2, i_first_name => null, i_middle_name => null, i_sex_id => null, "
             "i_date_of_birth => null, i_address => null, i_phone => null, "
             "i_identification_code => null, i_child_before_18 => null, "
             "i_is_military_service => null, i_passport_serial => null, "
             "i_passport_number => null, i_passport_date => null, i_is_young_specialist => null, "
             "i_passport_organization => null, i_pension_id => null, "
             "i_is_pension_fasility => null, i_payment_type_id => null, i_clock_number => null, "
             "i_is_teach_ukr => null, i_is_work_speciality => null, i_decree_number => null, "
             "i_general_record_begin => null, i_general_record_year => null, "
             "i_general_record_month => null, i_general_record_day => null, "
             "i_pedagogic_record_begin => null, i_pedagogic_record_year => null, "
             "i_pedagogic_record_month => null, i_pedagogic_record_day => null, "
             "i_qualification_level_id => null, i_qualification_date => null, "
             "i_academic_status_id => null, i_academic_status_date => null, "
             "i_degree_id => null, i_degree_date => null, i_methodical_union_id => null, "
             "i_department_id => null, i_photo => null, i_is_new_photo => null, i_note => null, "
             "i_country_id => null, i_employee_type_id => 1, i_e_mail => null, "
             "i_place_type_id => null, i_is_met_union_leader => null, "
             "i_is_library_worker => null, i_custom1 => null, i_custom2 => null, "
             "i_custom3 => null, i_postal_code => null, o_row_version => null);\n")
      .arg(lit(id), lit(name));
}

}  // namespace

QString store(PGconn* conn, const School& s) {
  if (PQstatus(conn) != CONNECTION_OK) return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
  QString error = run(conn, "begin");
  if (!error.isEmpty()) return error;
  const auto fail = [&](const QString& what, const QString& why) {
    run(conn, "rollback");
    return what + ": " + why;
  };
  error = run(conn, QString(kClear) + setUp(s.days, s.hours, s.name));
  if (!error.isEmpty()) return fail("the installation", error);

  // Disciplines: the dictionary has no editor of its own; a name it has is taken as it is.
  QStringList names;
  for (const QString& sub : s.subjects) names << lit(sub);
  error = run(conn, QString("insert into tavn.dict_discipline (discipline_id, discipline_name) "
                            "select (select coalesce(max(discipline_id), 0) from tavn.dict_discipline) "
                            "       + row_number() over (order by n.o), n.name "
                            "  from unnest(array[%1]::varchar[]) with ordinality n(name, o) "
                            " where not exists (select from tavn.dict_discipline d "
                            "                    where d.discipline_name = n.name)")
                        .arg(names.join(',')));
  if (!error.isEmpty()) return fail("the disciplines", error);
  QHash<QString, int> disciplineOf;
  for (const QStringList& r :
       rows(conn, QString("select discipline_name, discipline_id from tavn.dict_discipline "
                          "where discipline_name = any(array[%1]::varchar[])").arg(names.join(',')),
            &error))
    disciplineOf.insert(r[0], r[1].toInt());
  if (!error.isEmpty()) return fail("the disciplines", error);
  const auto disc = [&](int subject) { return num(disciplineOf.value(s.subjects.value(subject))); };

  QString sql;
  // The typical plan names every discipline for every year of schooling; a class's plan gives
  // each discipline the hours of the class and the most of one of its groups.
  sql += QString("call pck_study_plan_typ_discipline.spt_insert(%1, %2, 'Типовий план з FET', null);\n")
             .arg(lit(key('T', 1)))
             .arg(kStudyYear);
  for (int sub = 0; sub < s.subjects.size(); ++sub)
    sql += QString("select pck_study_plan_typ_discipline.sptd_insert(%1, %2, array_fill(0::numeric, array[12]), "
                   "array_fill(99::numeric, array[12]));\n")
               .arg(lit(key('T', 1)), disc(sub));
  QList<QHash<int, int>> planHours(s.classes.size());
  {
    QHash<QPair<int, int>, int> whole;
    QMap<std::tuple<int, int, int>, int> perGroup;
    for (const Hours& h : s.lessons) {
      if (h.group < 0) whole[{h.cls, h.subject}] += h.count;
      else perGroup[{h.cls, h.group, h.subject}] += h.count;
    }
    for (auto it = whole.cbegin(); it != whole.cend(); ++it)
      planHours[it.key().first][it.key().second] += it.value();
    QHash<QPair<int, int>, int> most;
    for (auto it = perGroup.cbegin(); it != perGroup.cend(); ++it) {
      const auto [cls, group, subject] = it.key();
      int& m = most[{cls, subject}];
      m = std::max(m, it.value());
    }
    for (auto it = most.cbegin(); it != most.cend(); ++it)
      planHours[it.key().first][it.key().second] += it.value();
  }
  sql += QString("call pck_admin_dict.dict_divide_type_insert(null, %1, 'Поділ з FET', null);\n")
             .arg(lit(key('X', 1)));
  int planRow = 0, division = 0, group = 0;
  QList<Class> classes = s.classes;
  for (int ci = 0; ci < classes.size(); ++ci) {
    Class& c = classes[ci];
    c.id = key('D', ci + 1);
    const QString plan = key('P', ci + 1);
    sql += QString("call pck_study_plan.study_plan_insert(null, %1, %2, %3, %4, %5);\n")
               .arg(lit(plan), lit(("План " + c.name).left(200)), lit(key('T', 1)))
               .arg(kStudyYear)
               .arg(c.parallel);
    for (auto it = planHours[ci].cbegin(); it != planHours[ci].cend(); ++it)
      sql += QString("call pck_study_plan.study_plan_displ_ins_inv(null, %1, %2, %3, %4, %4);\n")
                 .arg(lit(key('Q', ++planRow)), lit(plan), disc(it.key()))
                 .arg(it.value());
    sql += QString("call pck_department.department_insert(null, %1, %2, null, %3, null, 0, %4, null, "
                   "%5, null, null, %6, null, 1, null);\n")
               .arg(lit(c.id))
               .arg(kStudyYear)
               .arg(c.parallel)
               .arg(lit(c.name), pupils(c.pupils), lit(plan));
    QHash<int, QString> divides;
    for (Group& g : c.groups) {
      if (!divides.contains(g.division)) {
        divides.insert(g.division, key('V', ++division));
        sql += QString("call pck_study_group.divide_insert(%1, %2, 3, %3, null);\n")
                   .arg(lit(divides.value(g.division)), lit(key('X', 1)),
                        lit(QString("%1: поділ %2").arg(c.name).arg(g.division + 1).left(100)));
      }
      g.id = key('G', ++group);
      sql += QString("call pck_study_group.study_group_insert(null, %1, %2, %3, %4, %5, null);\n")
                 .arg(lit(g.id), lit(g.name), pupils(g.pupils), lit(divides.value(g.division)), lit(c.id));
    }
  }
  error = run(conn, sql);
  if (!error.isEmpty()) return fail("the classes", error);
  // The study group of each whole class, made with the class.
  QHash<QString, QString> classGroup;
  for (const QStringList& r :
       rows(conn, "select department_id, study_group_id from tavn.study_group "
                  "where department_id like 'FS%' and is_department = 1", &error))
    classGroup.insert(r[0], r[1]);
  if (!error.isEmpty()) return fail("the classes", error);

  sql.clear();
  for (int t = 0; t < s.teachers.size(); ++t) sql += employeeInsert(key('E', t + 1), s.teachers[t]);
  QSet<QPair<QString, int>> learns;
  for (int i = 0; i < s.lessons.size(); ++i) {
    const Hours& h = s.lessons[i];
    const Class& c = classes.value(h.cls);
    const QString grp = h.group < 0 ? classGroup.value(c.id) : c.groups.value(h.group).id;
    if (h.group >= 0 && !learns.contains({grp, h.subject})) {
      learns.insert({grp, h.subject});
      sql += QString("call pck_study_group.link_group_disc(%1, %2);\n").arg(lit(grp), disc(h.subject));
    }
    sql += QString("call pck_employee.emp_disc_group_upsert(null, %1, %2, %3, %4, %5);\n")
               .arg(lit(key('H', i + 1)), lit(key('E', h.teacher + 1)), disc(h.subject), lit(grp))
               .arg(h.count);
    sql += QString("call pck_schedule.link_study_group_emp_disc(%1, %2, %3);\n")
               .arg(lit(grp), lit(key('E', h.teacher + 1)), disc(h.subject));
  }
  error = run(conn, sql);
  if (!error.isEmpty()) return fail("the teachers' hours", error);

  sql.clear();
  for (int r = 0; r < s.rooms.size(); ++r)
    sql += QString("call pck_admin_dict.dict_cabinet_insert(null, %1, %2, null, 1, %3, null, 0, null, null);\n")
               .arg(lit(key('C', r + 1)), lit(s.rooms[r].name),
                    s.rooms[r].capacity < 0 ? QString("null") : num(s.rooms[r].capacity));
  for (auto it = s.subjectRooms.cbegin(); it != s.subjectRooms.cend(); ++it)
    for (int r : it.value())
      sql += QString("call pck_schedule.link_cabinet_discipline(%1, %2);\n").arg(lit(key('C', r + 1)), disc(it.key()));
  error = run(conn, sql);
  if (!error.isEmpty()) return fail("the cabinets", error);

  sql.clear();
  for (auto it = s.teacherOff.cbegin(); it != s.teacherOff.cend(); ++it)
    for (int v : it.value())
      sql += QString("call pck_scdl_pref_emp.scdl_pref_emp_update(%1, %2, %3, 1, 3);\n")
                 .arg(lit(key('E', it.key() + 1)))
                 .arg(v / 100)
                 .arg(v % 100);
  for (auto it = s.classOff.cbegin(); it != s.classOff.cend(); ++it)
    for (int v : it.value())
      sql += QString("call pck_scdl_pref_dep.scdl_pref_dep_update(%1, %2, %3, 1, 3);\n")
                 .arg(lit(classes.value(it.key()).id))
                 .arg(v / 100)
                 .arg(v % 100);
  if (!sql.isEmpty()) {
    error = run(conn, sql);
    if (!error.isEmpty()) return fail("the wishes", error);
  }
  error = run(conn, "commit");
  return error.isEmpty() ? QString() : "the commit: " + error;
}

QString readBack(PGconn* conn, School* school) {
  if (PQstatus(conn) != CONNECTION_OK) return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
  School s;
  QString error;
  const QString where = QString("d.school_id = %1 and d.study_year_id = %2").arg(kSchoolId).arg(kStudyYear);
  const auto one = [&](const QString& sql) {
    const QList<QStringList> r = rows(conn, sql, &error);
    return r.isEmpty() ? QString() : r.first().value(0);
  };
  s.name = one(QString("select school_name from tavn.dict_school where school_id = %1").arg(kSchoolId));
  s.days = one("select pck_schedule_automate.working_days()").toInt();
  const QList<QStringList> shift =
      rows(conn, "select o_first, o_last from pck_schedule_automate.shift_lessons(1)", &error);
  if (!error.isEmpty() || shift.isEmpty()) return "the shift: " + error;
  const int first = shift[0][0].toInt();
  s.hours = shift[0][1].toInt() - first + 1;

  QHash<QString, int> classOf, groupOf, divideOf;
  for (const QStringList& r : rows(conn, QString(
           "select d.department_id, d.department_name, coalesce(d.pupil_count, 0), d.parallel_id, "
           "       (select min(sg.study_group_id) from tavn.study_group sg "
           "         where sg.department_id = d.department_id and sg.is_department = 1) "
           "  from tavn.department d where %1 order by d.department_id").arg(where), &error)) {
    classOf.insert(r[0], s.classes.size());
    Class c;
    c.id = r[0];
    c.name = r[1];
    c.pupils = r[2].toInt();
    c.parallel = r[3].toInt();
    c.groupId = r[4];
    groupOf.insert(c.groupId, -1);
    s.classes << c;
  }
  for (const QStringList& r : rows(conn, QString(
           "select sg.department_id, sg.study_group_id, sg.study_group_name, "
           "       coalesce(sg.pupil_count, 0), coalesce(sg.divide_id, '') "
           "  from tavn.study_group sg join tavn.department d on d.department_id = sg.department_id "
           " where %1 and sg.is_department = 0 order by sg.study_group_id").arg(where), &error)) {
    Class& c = s.classes[classOf.value(r[0])];
    const QString divideKey = r[0] + "|" + r[4];
    if (!divideOf.contains(divideKey)) {
      int n = 0;
      for (auto it = divideOf.cbegin(); it != divideOf.cend(); ++it)
        if (it.key().startsWith(r[0] + "|")) ++n;
      divideOf.insert(divideKey, n);
    }
    groupOf.insert(r[1], c.groups.size());
    c.groups << Group{r[2], r[3].toInt(), divideOf.value(divideKey), r[1]};
  }
  if (!error.isEmpty()) return "the classes: " + error;

  QHash<QString, int> teacherOf;
  for (const QStringList& r : rows(conn, QString(
           "select employee_id, concat_ws(' ', last_name, first_name, middle_name) "
           "  from tavn.employee where school_id = %1 order by employee_id").arg(kSchoolId), &error)) {
    teacherOf.insert(r[0], s.teachers.size());
    s.teacherIds << r[0];
    s.teachers << r[1];
  }
  QHash<int, int> subjectOf;
  const auto subject = [&](const QString& id, const QString& name) {
    if (!subjectOf.contains(id.toInt())) {
      subjectOf.insert(id.toInt(), s.subjects.size());
      s.subjects << name;
      s.subjectIds << id.toInt();
    }
    return subjectOf.value(id.toInt());
  };
  for (const QStringList& r : rows(conn, QString(
           "select g.employee_id, g.discipline_id, dd.discipline_name, sg.department_id, "
           "       g.study_group_id, round(g.teaching_load) "
           "  from tavn.emp_disc_group g "
           "  join tavn.study_group sg on sg.study_group_id = g.study_group_id "
           "  join tavn.department d on d.department_id = sg.department_id "
           "  join tavn.dict_discipline dd on dd.discipline_id = g.discipline_id "
           " where %1 and round(g.teaching_load) > 0 order by g.emp_disc_group_id").arg(where), &error)) {
    if (!teacherOf.contains(r[0])) continue;  // a teacher of another school
    s.lessons << Hours{teacherOf.value(r[0]), subject(r[1], r[2]), classOf.value(r[3]),
                       groupOf.value(r[4]), r[5].toInt()};
  }
  if (!error.isEmpty()) return "the teachers' hours: " + error;

  QHash<QString, int> roomOf;
  for (const QStringList& r : rows(conn, QString(
           "select cabinet_id, cabinet_name, coalesce(pupil_count, -1) from tavn.cabinet "
           " where school_id = %1 and is_used = 1 order by cabinet_order, cabinet_id").arg(kSchoolId), &error)) {
    roomOf.insert(r[0], s.rooms.size());
    s.rooms << Room{r[1], r[2].toInt(), r[0]};
  }
  for (const QStringList& r : rows(conn, QString(
           "select cd.cabinet_id, cd.discipline_id, dd.discipline_name from tavn.cabinet_discipline cd "
           "  join tavn.cabinet c on c.cabinet_id = cd.cabinet_id "
           "  join tavn.dict_discipline dd on dd.discipline_id = cd.discipline_id "
           " where c.school_id = %1 and c.is_used = 1 order by cd.discipline_id, cd.cabinet_id").arg(kSchoolId), &error))
    s.subjectRooms[subject(r[1], r[2])].insert(roomOf.value(r[0]));
  if (!error.isEmpty()) return "the cabinets: " + error;

  const auto inShift = [&](const QStringList& r) {
    const int day = r[1].toInt(), lesson = r[2].toInt() - first + 1;
    return day >= 1 && day <= s.days && lesson >= 1 && lesson <= s.hours ? day * 100 + lesson : 0;
  };
  for (const QStringList& r : rows(conn, QString(
           "select w.employee_id, w.day_id, w.lesson_number_id from tavn.scdl_pref_employee w "
           "  join tavn.employee e on e.employee_id = w.employee_id "
           " where e.school_id = %1 and w.week_schedule_id = 1 and w.desired_status_id = 3").arg(kSchoolId), &error))
    if (const int v = inShift(r)) s.teacherOff[teacherOf.value(r[0])].insert(v);
  for (const QStringList& r : rows(conn, QString(
           "select p.department_id, p.day_id, p.lesson_number_id "
           "  from tavn.scdl_preference_department p "
           "  join tavn.department d on d.department_id = p.department_id "
           " where %1 and p.week_schedule_id = 1 and p.desired_status_id = 3").arg(where), &error))
    if (const int v = inShift(r)) s.classOff[classOf.value(r[0])].insert(v);
  if (!error.isEmpty()) return "the wishes: " + error;
  if (s.classes.isEmpty()) return "the school has no classes";
  *school = s;
  return {};
}

}  // namespace tavn::fetschool
