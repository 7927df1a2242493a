// The demonstration school's timetable passes the program's own check: no gross error in
// either half-year of its weekly timetable, its individual lessons and its pupil by an own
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

  void weekHasNoGrossError() {
    QVERIFY(value("select count(*) from tavn.schedule").toInt() > 400);
    for (const char* halfYear : {"1", "2"}) {
      QCOMPARE(value(QString("select pck_schedule.write_check_findings(1, 'DEMOSCHCAT01', null,"
                             " %1)")
                         .arg(halfYear)),
               QString("0"));
      QCOMPARE(value("select count(*) from tavn.action_journal where action_id = 1"
                     " and msg_level = 1"),
               QString("0"));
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
