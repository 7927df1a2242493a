// What the timetable windows ask of the server while they read (pck_schedule): the class a
// group belongs to and its study plan, the wish stored for a time, the loads of the rows (a
// class counting a time once however many of its groups learn then; a teacher whose lessons
// were substituted, or who substitutes, "planned/given"), the cell of a class whose groups
// learn at one time, and what each answers for a key that is null or not there, run as a
// program user without any right (every one of them reads only); what the writes refuse a
// program user's own SQL, the collisions of a version's lessons refused at the commit, every
// right check of the timetable refusing outside a school's installation, and the row versions
// the writes of individual lessons and lessons take.
#include <QtTest>

#include "OracleQuery.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "dmMain.h"
#include "uOracleDOA.h"

using namespace tavn::test;

namespace {

// The dated lessons of the week of Monday 1 September 2025: Бондар's two lessons in 5-А (one
// substituted by Ткаченко), Шевчук's and Бондар's lessons of groups 1 and 2 at the same time,
// and Ткаченко substituting in 6-А on Tuesday (a lesson of Коваль's).
const char kDated[] = R"(
delete from tavn.lesson;
insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
  cabinet_id, discipline_id, subst_action_id) values
  ('TTLES0000001', date '2025-09-01', 1, 'TTEMP0000001', 'TTSG00000050', null, 9, null),
  ('TTLES0000002', date '2025-09-02', 2, 'TTEMP0000001', 'TTSG00000050', null, 9, 1),
  ('TTLES0000003', date '2025-09-01', 3, 'TTEMP0000003', 'TTSG00000051', 'TTCAB0000201', 4, null),
  ('TTLES0000004', date '2025-09-01', 3, 'TTEMP0000001', 'TTSG00000052', null, 9, null),
  ('TTLES0000005', date '2025-09-02', 4, 'TTEMP0000004', 'TTSG00000060', null, 12, 1),
  ('TTLES0000006', date '2025-09-08', 1, 'TTEMP0000001', 'TTSG00000050', null, 9, null);
insert into tavn.lesson_substitution (lesson_substitution_id, lesson_id, employee_id) values
  ('TTLSU0000002', 'TTLES0000002', 'TTEMP0000002'),
  ('TTLSU0000005', 'TTLES0000005', 'TTEMP0000002');
)";

QString value(const QString& sql) {
  return OraQueryGetValue("select (" + sql + ")::text as v from dual", {"V"}, dmMain->ossnMain)
      .toString();
}

} // namespace

class TestScheduleServer : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareTimetableTests();
    setUp(kTimetableFixture);
    setUp(kDated);
    logOnMain(timetableUsers().teacher, kTimetablePassword);
  }

  // Each function with a key that is there, null, and one that is not there.
  void answers_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, const QString& call, const QString& expected) {
      QTest::newRow(name) << call << expected;
    };
    row("class group of a group", "pck_schedule.Get_Dep_Group_By_Group_id('TTSG00000052')",
        "TTSG00000050");
    row("class group of a class", "pck_schedule.Get_Dep_Group_By_Group_id('TTSG00000060')",
        "TTSG00000060");
    row("class group of null", "pck_schedule.Get_Dep_Group_By_Group_id(null)", "");
    row("class group unknown", "pck_schedule.Get_Dep_Group_By_Group_id('NOSUCHGROUP1')", "");
    row("class of a group", "pck_schedule.Get_Department_By_Group_id('TTSG00000053')",
        "TTDEP0000005");
    row("class of null", "pck_schedule.Get_Department_By_Group_id(null)", "");
    row("plan of a group", "pck_schedule.Get_Study_Plan_By_Group_ID('TTSG00000051')",
        "TTPLAN000005");
    row("plan of a class without one", "pck_schedule.Get_Study_Plan_By_Group_ID('TTSG00000060')",
        "");
    row("plan of null", "pck_schedule.Get_Study_Plan_By_Group_ID(null)", "");
    row("plan by class", "pck_schedule.Get_Study_Plan_By_Dep_ID('TTDEP0000005')",
        "TTPLAN000005");
    row("plan by a group's id", "pck_schedule.Get_Study_Plan_By_Dep_ID('TTSG00000050')",
        "TTPLAN000005");
    row("plan by unknown", "pck_schedule.Get_Study_Plan_By_Dep_ID('NOSUCHCLASS1')", "");
    row("study year in June", "pck_schedule.study_year_of(date '2026-06-30')", "2025");
    row("study year in July", "pck_schedule.study_year_of(date '2026-07-01')", "2026");
    row("study year of null", "pck_schedule.study_year_of(null)", "");
    // The loads: a teacher's lessons of a week, a class's times.
    row("teacher, week 1", "pck_schedule.get_sched_teacher_load('TTEMP0000001', 1, 'TTSCHCAT0001')",
        "2");
    row("teacher, week 2", "pck_schedule.get_sched_teacher_load('TTEMP0000004', 2, 'TTSCHCAT0001')",
        "1");
    row("teacher, other version",
        "pck_schedule.get_sched_teacher_load('TTEMP0000001', 1, 'NOSUCHVERSIO')", "0");
    row("teacher null", "pck_schedule.get_sched_teacher_load(null, 1, 'TTSCHCAT0001')", "0");
    row("class with groups at one time",
        "pck_schedule.get_sched_dep_load('TTSG00000050', 1, 'TTSCHCAT0001')", "2");
    row("class unknown", "pck_schedule.get_sched_dep_load('NOSUCHGROUP1', 1, 'TTSCHCAT0001')",
        "0");
    row("dated teacher substituted",
        "pck_schedule.get_les_teacher_load('TTEMP0000001', date '2025-09-03')", "3/2");
    row("dated substitute", "pck_schedule.get_les_teacher_load('TTEMP0000002', date '2025-09-01')",
        "0/2");
    row("dated plain", "pck_schedule.get_les_teacher_load('TTEMP0000003', date '2025-09-07')",
        "1");
    row("dated next week", "pck_schedule.get_les_teacher_load('TTEMP0000001', date '2025-09-08')",
        "1");
    row("dated teacher null", "pck_schedule.get_les_teacher_load(null, date '2025-09-01')", "0");
    row("dated date null", "pck_schedule.get_les_teacher_load('TTEMP0000001', null)", "0");
    row("dated class", "pck_schedule.get_les_dep_load('TTSG00000050', date '2025-09-01')", "3");
    row("dated class unknown", "pck_schedule.get_les_dep_load('NOSUCHGROUP1', date '2025-09-01')",
        "0");
    // The wishes: teacher Бондар cannot on Tuesday's first lesson of week 1; 6-А would rather
    // not on Tuesday's second and cannot on its third; nothing stored is desirable.
    row("teacher impossible",
        "pck_schedule.Get_Not_Want_Work(i_id_essence => 'TTEMP0000001', i_id_lesson_number => 1,"
        " i_id_day => 2, i_id_week => 1, i_mode_work => 1)",
        "3");
    row("teacher other week",
        "pck_schedule.Get_Not_Want_Work(i_id_essence => 'TTEMP0000001', i_id_lesson_number => 1,"
        " i_id_day => 2, i_id_week => 2, i_mode_work => 1)",
        "1");
    row("day and lesson not crossed",
        "pck_schedule.Get_Not_Want_Work(i_id_essence => 'TTEMP0000001', i_id_lesson_number => 2,"
        " i_id_day => 1, i_id_week => 1, i_mode_work => 1)",
        "1");
    row("class by a group, impossible",
        "pck_schedule.Get_Not_Want_Work(i_id_essence => 'TTSG00000060', i_id_lesson_number => 3,"
        " i_id_day => 2, i_id_week => 1, i_mode_work => 0, i_is_group_id => 1)",
        "3");
    row("class by its id, undesirable",
        "pck_schedule.Get_Not_Want_Work(i_id_essence => 'TTDEP0000006', i_id_lesson_number => 2,"
        " i_id_day => 2, i_id_week => 1, i_mode_work => 0, i_is_group_id => 0)",
        "2");
    row("the record itself",
        "pck_schedule.Get_Not_Want_Work(row('TTDEP0000006', 3, 2, 1, 0, 0)"
        "::pck_schedule.TSchParamPref)",
        "3");
    row("wish of null", "pck_schedule.Get_Not_Want_Work(null, 1, 1, 1, 1)", "1");
    row("wish of unknown", "pck_schedule.Get_Not_Want_Work('NOSUCHEMPLOY', 1, 1, 1, 1)", "1");
    // Cells: a class whose groups learn at one time is one cell of both lessons.
    row("one lesson in the slot",
        "pck_schedule.get_info_groups_sch(1, 1, 'TTSG00000050', 1, 'TTSCHCAT0001')",
        "TTSCH0000011,1,TTSG00000050,TTCAB0000101,9,,TTEMP0000001,,00000000");
    row("two groups at one time",
        "pck_schedule.get_info_groups_sch(1, 3, 'TTSG00000050', 1, 'TTSCHCAT0001')",
        "TTSCH0000013,1,TTSG00000051,TTCAB0000201,4,,TTEMP0000003,,00000000\\\\;;"
        "TTSCH0000014,1,TTSG00000052,TTCAB0000101,9,,TTEMP0000001,,00000000");
    row("slot without lessons",
        "pck_schedule.get_info_groups_sch(1, 5, 'TTSG00000050', 1, 'TTSCHCAT0001')", "");
    row("cell of unknown class",
        "pck_schedule.get_info_groups_sch(1, 3, 'NOSUCHGROUP1', 1, 'TTSCHCAT0001')", "");
    row("dated two groups at one time",
        "pck_schedule.get_info_for_groups(date '2025-09-03', 3, 'TTSG00000050', 1)",
        "TTLES0000003,6,TTSG00000051,TTCAB0000201,4,TTEMP0000003,,00000000\\\\;;"
        "TTLES0000004,6,TTSG00000052,,9,TTEMP0000001,,00000000");
    row("dated cell of null date",
        "pck_schedule.get_info_for_groups(null, 3, 'TTSG00000050', 1)", "");
  }
  void answers() {
    QFETCH(QString, call);
    QFETCH(QString, expected);
    // The record form is for the server's own routines: program users may not call it, so the
    // superuser asks it.
    const QString got =
        call.contains("TSchParamPref")
            ? TestDatabase::instance().value("select (" + call + ")::text")
            : value(call);
    QCOMPARE(got, expected);
  }

  // What a program user may not do, typed as plain SQL in a session of his own: without
  // "Розклад занять" no write, check or list of pupils; without administration no bulk
  // deletion; no individual lesson of an unknown kind; no lesson at a time its teacher is
  // taken, neither at once nor, with the checks postponed, at the commit.
  void refusals_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    const TimetableUsers& users = timetableUsers();
    const QString noRight = "Недостатньо прав для зміни розкладу занять";
    const QString noAdmin = "може лише адміністратор";
    QTest::newRow("individual lesson, no right")
        << users.teacher
        << "call pck_edit_schedule.add_individual_lesson('TTSIL0000009', 'TTPUP0000001',"
           " 'TTSCH0000011', -1)"
        << noRight;
    QTest::newRow("lesson, no right")
        << users.teacher << "call pck_edit_schedule.schedule_delete('TTSCH0000011', null)"
        << noRight;
    QTest::newRow("weekly check, no right")
        << users.teacher << "select pck_schedule.ScheduleCheck('TTSCHCAT0001', 1)" << noRight;
    QTest::newRow("dated check, no right")
        << users.teacher << "select pck_schedule.lessoncheck(date '2025-09-01')" << noRight;
    QTest::newRow("pupils, no right")
        << users.teacher
        << "select * from pck_schedule.individual_lesson_pupils('TTSCHCAT0001',"
           " 'TTDEP0000005', null)"
        << noRight;
    QTest::newRow("classes' wishes, no administration")
        << users.editor << "call pck_scdl_pref_dep.scdl_pref_dpts_del(array['TTDEP0000006'])"
        << noAdmin;
    QTest::newRow("timetable, no administration")
        << users.editor << "call pck_edit_schedule.all_schedule_delete('TTSCHCAT0001')"
        << noAdmin;
    QTest::newRow("dated lessons, no administration")
        << users.editor
        << "call pck_schedule.delete_teaching_load(date '2025-07-01', date '2026-06-30')"
        << noAdmin;
    QTest::newRow("unknown kind")
        << users.editor
        << "call pck_edit_schedule.add_individual_lesson('TTSIL0000009', 'TTPUP0000001',"
           " 'TTSCH0000011', 0)"
        << "Невідомий вид індивідуального уроку";
    const QString taken =
        "call pck_edit_schedule.schedule_insert('TTSCH0000099', 1, null, 9, null, 1,"
        " 'TTEMP0000001', 1, 'TTSG00000060', 'TTSCHCAT0001')";
    QTest::newRow("teacher taken") << users.editor << taken
                                   << "Вчитель Бондар Іван Миколайович вже має урок у цей час";
    QTest::newRow("teacher taken, checked at the commit")
        << users.editor
        << "begin; call pck_edit_schedule.set_not_check_schedule_local(1); " + taken +
               "; commit"
        << "Вчитель Бондар Іван Миколайович вже має урок у цей час";
  }
  void refusals() {
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    const QString before =
        TestDatabase::instance().value("select md5(string_agg(t::text, ',' order by t::text))"
                                       " from (select * from tavn.schedule) t");
    SecondSession session(user, kTimetablePassword);
    const QString error = session.exec(sql);
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(TestDatabase::instance().value(
                 "select md5(string_agg(t::text, ',' order by t::text))"
                 " from (select * from tavn.schedule) t"),
             before);
  }

  // A save that postponed the checks writes its lessons and is refused at the commit, with the
  // message of the first collision of a lesson: teacher, cabinet, the class or group itself, a
  // class's lesson at its group's time (either way round), groups of two divisions of a class,
  // in that order when a lesson meets several. A lesson without any commits. The fixture's
  // Monday of week 1: lesson 1 Бондар in 5-А (101), lesson 2 Ткаченко in 6-А (201), lesson 3
  // Шевчук in 5-А гр.1 (201) and Бондар in 5-А гр.2 (101); here 5-А also has a second division
  // whose group "5-А інф.1" learns nothing yet.
  void collisionsAtTheCommit_data() {
    QTest::addColumn<QStringList>("lessons");
    QTest::addColumn<QString>("message");
    const QString bondar = "TTEMP0000001", tkachenko = "TTEMP0000002", shevchuk = "TTEMP0000003";
    const QString class5 = "TTSG00000050", group1 = "TTSG00000051", group3 = "TTSG00000053",
                  informatics = "TTSG00000054", class6 = "TTSG00000060", class7 = "TTSG00000070";
    const QString cab101 = "TTCAB0000101", cab102 = "TTCAB0000102", cab201 = "TTCAB0000201";
    int key = 0;
    // A lesson of Monday (day 1) with its teacher, group (null for an individual lesson),
    // cabinet, lesson number and week.
    const auto lesson = [&key](const QString& teacher, const QString& group,
                               const QString& cabinet, int number, int week = 1) {
      return QString("call pck_edit_schedule.schedule_insert(i_schedule_id => 'TTSCH00000C%1',"
                     " i_lesson_number_id => %2, i_cabinet_id => '%3', i_discipline_id => 9,"
                     " i_subdiscipline_id => null, i_week_schedule_id => %4,"
                     " i_employee_id => '%5', i_day_id => 1, i_study_group_id => %6,"
                     " i_schedules_catalog_id => 'TTSCHCAT0001')")
          .arg(++key % 10)
          .arg(number)
          .arg(cabinet)
          .arg(week)
          .arg(teacher)
          .arg(group.isEmpty() ? QString("null") : "'" + group + "'");
    };
    const auto row = [&key](const char* name, const QStringList& lessons,
                            const QString& message) {
      QTest::newRow(name) << lessons << message;
      key = 0;
    };
    const QString first = ": Понеділок, 1-й урок, 1-й тиждень";
    const QString third = ": Понеділок, 3-й урок, 1-й тиждень";
    const QString teacherBondar = "Вчитель Бондар Іван Миколайович вже має урок у цей час";
    const QString classAtGroupsTime = "Клас 5-А має урок у час уроку своєї групи";

    row("teacher", {lesson(bondar, class6, cab102, 1)}, teacherBondar + first);
    row("cabinet", {lesson(tkachenko, class7, cab101, 1)},
        "Кабінет 101 вже зайнятий у цей час" + first);
    row("the class itself", {lesson(tkachenko, class5, cab102, 1)},
        "Клас (група) 5-А вже має урок у цей час" + first);
    row("the group itself", {lesson(tkachenko, group1, cab102, 3)},
        "Клас (група) 5-А гр.1 вже має урок у цей час" + third);
    row("class at its groups' time", {lesson(tkachenko, class5, cab102, 3)},
        classAtGroupsTime + third);
    row("group at its class's time", {lesson(shevchuk, group3, cab102, 1)},
        classAtGroupsTime + first);
    row("groups of two divisions", {lesson(tkachenko, informatics, cab102, 3)},
        "Групи різних поділів класу 5-А мають уроки в один час" + third);
    row("two lessons of the save", {lesson(tkachenko, class7, cab102, 5),
                                    lesson(tkachenko, class6, cab201, 5)},
        "Вчитель Ткаченко Марія Олексіївна вже має урок у цей час"
        ": Понеділок, 5-й урок, 1-й тиждень");
    // Several kinds met: the first of the order is told.
    row("teacher and cabinet of one lesson", {lesson(bondar, class7, cab101, 1)},
        teacherBondar + first);
    row("teacher of one lesson, cabinet of another", {lesson(bondar, class7, cab201, 3)},
        teacherBondar + third);
    row("cabinet, and group at its class's time", {lesson(tkachenko, group3, cab101, 1)},
        "Кабінет 101 вже зайнятий у цей час" + first);
    // No collision.
    row("a free teacher, class and cabinet", {lesson(tkachenko, class7, cab102, 1)}, "");
    row("the same time of the other week", {lesson(bondar, class6, cab101, 1, 2)}, "");
    row("the next lesson", {lesson(bondar, class7, cab101, 2)}, "");
    row("groups of one division", {lesson(tkachenko, group3, cab102, 3)}, "");
    row("no cabinet stated, twice",
        {lesson(tkachenko, class7, "0", 4), lesson(shevchuk, class6, "0", 4)}, "");
    row("an individual lesson beside the class's", {lesson(tkachenko, "", cab102, 1)}, "");
  }
  void collisionsAtTheCommit() {
    QFETCH(QStringList, lessons);
    QFETCH(QString, message);
    setUp("insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name)"
          " values ('TTDIV0000052', '1', 1, 'Інформатика на дві') on conflict do nothing;"
          " insert into tavn.study_group (study_group_id, study_group_name, department_id,"
          " divide_id, pupil_count, is_department) values ('TTSG00000054', '5-А інф.1',"
          " 'TTDEP0000005', 'TTDIV0000052', 14, 0) on conflict do nothing");
    struct Cleanup {
      ~Cleanup() {
        setUp("delete from tavn.schedule where schedule_id like 'TTSCH00000C%';"
              " delete from tavn.study_group where study_group_id = 'TTSG00000054';"
              " delete from tavn.divide where divide_id = 'TTDIV0000052'");
      }
    } cleanup;
    const auto stored = [] {
      return TestDatabase::instance().value(
          "select count(*) from tavn.schedule where schedule_id like 'TTSCH00000C%'");
    };

    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(editor.exec("begin; call pck_edit_schedule.set_not_check_schedule_local(1); " +
                         lessons.join("; ")),
             QString());
    const QString error = editor.exec("commit");
    if (message.isEmpty()) {
      QCOMPARE(error, QString());
      QCOMPARE(stored(), QString::number(lessons.size()));
    } else {
      QCOMPARE(error.section('\n', 0, 0), "ERROR:  " + message);
      QCOMPARE(editor.lastState(), QString("U0735"));
      QCOMPARE(stored(), QString("0"));
    }
  }

  // Outside a school's installation (here an education department's) the timetable is not
  // kept: each of the timetable's right checks refuses a caller who holds its right, with the
  // one error 20731, and nothing is written.
  void onlyInASchoolsInstallation_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    const TimetableUsers& users = timetableUsers();
    static const QString worker = TestDatabase::instance().createUser(
        "schserverworker", kTimetablePassword, {"tavn_sch_worker"});
    QTest::newRow("a lesson, \"Розклад занять\"")
        << users.editor << "call pck_edit_schedule.schedule_delete('TTSCH0000011', null)";
    QTest::newRow("a version's lessons, administration")
        << users.admin << "call pck_edit_schedule.all_schedule_delete('TTSCHCAT0001')";
    QTest::newRow("automatic timetabling, administration")
        << users.admin << "call pck_schedule_automate.cancelschautocreate()";
    QTest::newRow("the timetabling worker")
        << worker << "select * from pck_schedule_automate.worker_take_job()";
    QTest::newRow("a cabinet's disciplines, administration")
        << users.admin << "call pck_schedule.link_cabinet_discipline('TTCAB0000101', 9)";
  }
  void onlyInASchoolsInstallation() {
    QFETCH(QString, user);
    QFETCH(QString, sql);
    const QString written =
        "select md5(concat((select string_agg(t::text, ',' order by t::text)"
        " from (select * from tavn.schedule) t),"
        " (select string_agg(t::text, ',' order by t::text)"
        " from (select * from tavn.cabinet_discipline) t)))";
    const QString before = TestDatabase::instance().value(written);
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    struct Restore {
      ~Restore() {
        setUp("update tavn.setting set setting_value = '2'"
              " where setting_id = 'ORGANIZATION_KIND'");
      }
    } restore;
    SecondSession session(user, kTimetablePassword);
    const QString error = session.exec(sql);
    QCOMPARE(error.section('\n', 0, 0),
             QString("ERROR:  Розклад занять ведеться лише в установці, що обслуговує школу."));
    QCOMPARE(session.lastState(), QString("U0731"));
    QCOMPARE(TestDatabase::instance().value(written), before);
  }

  // An individual lesson's pupil row changed by another user since it was read: neither the
  // update nor the delete with the version read goes through; with the version now they do.
  void individualLessonTakesTheVersionRead() {
    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(editor.exec("call pck_edit_schedule.add_individual_lesson('TTSIL0000009',"
                         " 'TTPUP0000001', 'TTSCH0000011', -1)"),
             QString());
    const auto version = [] {
      return TestDatabase::instance().value(
          "select xmin::text from tavn.sch_individual_lesson"
          " where sch_individual_lesson_id = 'TTSIL0000009'");
    };
    const QString read = version();
    setUp("update tavn.sch_individual_lesson set pupil_id = 'TTPUP0000004'"
          " where sch_individual_lesson_id = 'TTSIL0000009'");
    const QString changed = "Запис змінено іншим користувачем";
    QVERIFY(editor
                .exec(QString("call pck_edit_schedule.update_individual_lesson('TTSIL0000009',"
                              " 'TTPUP0000002', 'TTSCH0000011', -1, '%1')")
                          .arg(read))
                .contains(changed));
    QVERIFY(editor
                .exec(QString("call pck_edit_schedule.delete_individual_lesson('TTSIL0000009',"
                              " -1, '%1')")
                          .arg(read))
                .contains(changed));
    QCOMPARE(value("(select pupil_id from tavn.sch_individual_lesson"
                   " where sch_individual_lesson_id = 'TTSIL0000009')"),
             QString("TTPUP0000004"));
    QCOMPARE(editor.exec(QString("call pck_edit_schedule.delete_individual_lesson("
                                 "'TTSIL0000009', -1, '%1')")
                             .arg(version())),
             QString());
    QCOMPARE(value("(select count(*) from tavn.sch_individual_lesson)"), QString("0"));
  }

  // A lesson of the week changed by another user since it was read is neither updated nor
  // deleted with the version read.
  void lessonTakesTheVersionRead() {
    const QString read = TestDatabase::instance().value(
        "select xmin::text from tavn.schedule where schedule_id = 'TTSCH0000025'");
    setUp("update tavn.schedule set cabinet_id = null where schedule_id = 'TTSCH0000025'");
    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    QVERIFY(editor
                .exec(QString("call pck_edit_schedule.schedule_update('TTSCH0000025', 5, null,"
                              " 12, null, 2, 'TTEMP0000004', 5, 'TTSG00000060', '%1')")
                          .arg(read))
                .contains("Запис змінено іншим користувачем"));
    QVERIFY(editor
                .exec(QString("call pck_edit_schedule.schedule_delete('TTSCH0000025', '%1')")
                          .arg(read))
                .contains("Запис змінено іншим користувачем"));
    QCOMPARE(value("(select lesson_number_id from tavn.schedule"
                   " where schedule_id = 'TTSCH0000025')"),
             QString("4"));
  }
};

TAVN_TEST_MAIN(TestScheduleServer)
#include "tst_scheduleserver.moc"
