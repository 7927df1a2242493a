// The demonstration school's timetable passes the program's own check: every hour of its
// teachers' hours laid out, no gross error in either half-year of its weekly timetable and no
// discipline with fewer lessons than the plan gives, its individual lessons and its pupil by an own
// study plan there for a timetable editor who may not read the pupils' records, and the
// classes' wishes of two study years for the wizard that clears them; the dated lessons of
// this week and the next with a substitution, which pass the dated lessons' check.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "OracleQuery.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "dmMain.h"
#include "uOracleDOA.h"

using namespace tavn::test;

class TestDemoTimetable : public QObject {
  Q_OBJECT

  static QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareTimetableTests();
    const QDir demo(TAVN_DEMO_DIR);
    for (const QString& file : demo.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
      QFile sql(demo.filePath(file));
      QVERIFY(sql.open(QIODevice::ReadOnly));
      setUp(QString::fromUtf8(sql.readAll()));
    }
  }

  // Every hour of the teachers' hours is a lesson of the weekly timetable: a half hour in the
  // first week only. The check finds no gross error and no discipline with fewer lessons than
  // the class's plan gives it.
  void everyHourLaidOutWithoutGrossError() {
    const QString year = value("select study_year_id from tavn.schedules_catalog"
                               " where schedules_catalog_id = 'DEMOSCHCAT01'");
    QVERIFY(!year.isEmpty());
    QCOMPARE(TestDatabase::instance()
                 .rows(QString("with hours as ("
                               " select g.employee_id, g.study_group_id, g.discipline_id, w.week,"
                               " case w.week when 1 then ceil(g.teaching_load)"
                               " else floor(g.teaching_load) end as n"
                               " from tavn.emp_disc_group g"
                               " join tavn.study_group sg using (study_group_id)"
                               " join tavn.department d using (department_id)"
                               " cross join (values (1), (2)) w(week)"
                               " where d.study_year_id = %1), lessons as ("
                               " select employee_id, study_group_id, discipline_id,"
                               " week_schedule_id as week, count(*) as n from tavn.schedule"
                               " where schedules_catalog_id = 'DEMOSCHCAT01'"
                               " and subst_action_id is distinct from 2 group by 1, 2, 3, 4) "
                               "select coalesce(h.employee_id, l.employee_id) || ' '"
                               " || coalesce(h.study_group_id, l.study_group_id) || ' '"
                               " || coalesce(h.discipline_id, l.discipline_id) || ' week '"
                               " || coalesce(h.week, l.week) || ': ' || coalesce(h.n, 0)"
                               " || ' <> ' || coalesce(l.n, 0)"
                               " from hours h full join lessons l"
                               " using (employee_id, study_group_id, discipline_id, week)"
                               " where coalesce(h.n, 0) <> coalesce(l.n, 0)")
                           .arg(year))
                 .join('\n'),
             QString());
    QVERIFY(value("select count(*) from tavn.schedule where schedules_catalog_id = 'DEMOSCHCAT01'")
                .toInt() > 1300);
    for (const char* halfYear : {"1", "2"}) {
      QCOMPARE(value(QString("select pck_schedule.write_check_findings(1, 'DEMOSCHCAT01', null,"
                             " %1)")
                         .arg(halfYear)),
               QString("0"));
      QCOMPARE(value("select string_agg(data_error, ' / ') from tavn.action_journal"
                     " where action_id = 1 and msg_level <= 2"),
               QString());
    }
  }

  // The dated lessons of this week and the next, made from the weekly timetable with a
  // substitution and the individual lessons, pass the dated lessons' check.
  void datedLessonsPassTheirCheck() {
    for (const char* week : {"current_date", "current_date + 7"}) {
      QVERIFY(value(QString("select count(*) from tavn.lesson where lesson_date >="
                            " tavn.week_start(%1) and lesson_date < tavn.week_start(%1) + 7")
                        .arg(week))
                  .toInt() > 100);
      QCOMPARE(value(QString("select pck_schedule.write_check_findings(2, null, %1, 1)")
                         .arg(week)),
               QString("0"));
      QCOMPARE(value(QString("select pck_schedule.checkpostteachingload(%1)").arg(week)),
               QString("1"));
    }
    QCOMPARE(value("select count(*) from tavn.lesson_substitution s join tavn.lesson l"
                   " on l.lesson_id = s.lesson_id and l.subst_action_id = 1"),
             QString("1"));
    QVERIFY(value("select count(*) from tavn.individual_lesson").toInt() > 0);
  }

  void individualLessonsForAnEditor() {
    QCOMPARE(value("select count(*) from tavn.sch_individual_lesson"), QString("4"));
    logOnMain(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(OraQueryGetValue("select string_agg(p.pib, ', ') as pibs from"
                              " pck_schedule.individual_lesson_pupils('DEMOSCHCAT01',"
                              " 'DEMODEPC1001', null) p",
                              {"PIBS"}, dmMain->ossnMain)
                 .toString(),
             QString("Гнатюк А.Р."));
    dmMain->ossnMain->LogOff();
  }

  void wishesOfTwoYears() {
    QCOMPARE(value("select count(distinct d.study_year_id) from tavn.scdl_preference_department p"
                   " join tavn.department d on d.department_id = p.department_id"),
             QString("2"));
  }
};

TAVN_TEST_MAIN(TestDemoTimetable)
#include "tst_demotimetable.moc"
