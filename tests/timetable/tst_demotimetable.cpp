// The demonstration school's timetable passes the program's own check: every hour of its
// teachers' hours laid out, no gross error in either half-year of its weekly timetable and no
// discipline with fewer lessons than the plan gives, its individual lessons and its pupil by an own
// study plan there for a timetable editor who may not read the pupils' records, and the
// classes' wishes of two study years for the wizard that clears them; the dated lessons of
// this week and the next with a substitution, which pass the dated lessons' check; every lesson
// in a cabinet. In the windows, a user with "Розклад занять" moves a lesson of "Основний
// розклад" and a dated lesson and substitutes a teacher, each saved; a user without the right
// sees them read-only.
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "DBSchGrid.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fAddLesSubstWizard.h"
#include "fMainTavn.h"
#include "fSchCatalogEditor.h"
#include "fSchedule.h"
#include "fTeachingLoad.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uTimeTableSQLGenerator.h"

using namespace tavn::test;

namespace {

// The cell of the row and field as the grid shows it, scrolled into sight.
QRect cellRect(timetable::TfrmTimetableParent& window, timetable::TDBSchGrid* grid,
               const QString& row, const QString& field) {
  ora::TOracleDataSet* ds = window.odsAllWeek;
  if (!ds->Locate("MAIN_FILTER", {row})) return {};
  const int record = ds->RecNo() - 1;
  for (int column = 0; column < grid->ColumnCount(); ++column)
    if (grid->Column(column).fieldName.compare(field, Qt::CaseInsensitive) == 0) {
      const QModelIndex index = grid->model()->index(record, column);
      grid->scrollTo(index);
      return grid->visualRect(index);
    }
  return {};
}

// Drags the lesson of a row from one of its cells to another, as the mouse does.
void drag(timetable::TfrmTimetableParent& window, timetable::TDBSchGrid* grid, const QString& row,
          const QString& from, const QString& to) {
  const QRect source = cellRect(window, grid, row, from);
  QVERIFY2(source.isValid(), qPrintable(from));
  QCursor::setPos(grid->viewport()->mapToGlobal(source.center()));
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, source.center());
  QTRY_VERIFY(grid->IsDragging());
  const QRect target = cellRect(window, grid, row, to);
  QVERIFY2(target.isValid(), qPrintable(to));
  QCursor::setPos(grid->viewport()->mapToGlobal(target.center()));
  QMouseEvent move(QEvent::MouseMove, target.center(),
                   grid->viewport()->mapToGlobal(target.center()), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &move);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, target.center());
}

timetable::TDBSchGrid* dayGrid(timetable::TfrmTimetableParent& window, int day) {
  window.pcTimetable->setCurrentIndex(day);
  timetable::TDBSchGrid* grid = window.dbgDays[day - 1];
  grid->setFocus();
  QApplication::processEvents();
  return grid;
}

} // namespace

class TestDemoTimetable : public QObject {
  Q_OBJECT

  static QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

  // A lesson of the table (schedule of "Основний розклад" or lesson of this week) and a time of
  // its day at which its teacher, its class (each group of it) and its cabinet are free, and
  // nobody wishes it impossible: "key|teacher|day|lesson|free lesson".
  static QStringList movable(bool dated) {
    const QString lessons =
        dated ? "select l.lesson_id as id, l.employee_id, l.study_group_id, l.cabinet_id,"
                " extract(isodow from l.lesson_date)::integer as day_id, l.lesson_number_id,"
                " 1 as week, l.lesson_date as at from tavn.lesson l"
                " where l.lesson_date >= tavn.week_start(current_date)"
                " and l.lesson_date < tavn.week_start(current_date) + 5"
                " and l.subst_action_id is null"
              : "select s.schedule_id as id, s.employee_id, s.study_group_id, s.cabinet_id,"
                " s.day_id, s.lesson_number_id, s.week_schedule_id as week, null::date as at"
                " from tavn.schedule s where s.schedules_catalog_id = 'DEMOSCHCAT01'"
                " and s.week_schedule_id = 1 and s.subst_action_id is null";
    const QString others =
        dated ? "select o.employee_id, o.cabinet_id, o.study_group_id from tavn.lesson o"
                " where o.lesson_date = x.at and o.lesson_number_id = m"
              : "select o.employee_id, o.cabinet_id, o.study_group_id from tavn.schedule o"
                " where o.schedules_catalog_id = 'DEMOSCHCAT01' and o.week_schedule_id = 1"
                " and o.day_id = x.day_id and o.lesson_number_id = m";
    return TestDatabase::instance()
        .value(QString("select concat_ws('|', x.id, x.employee_id, x.day_id, x.lesson_number_id, m)"
                       " from (%1) x"
                       " join tavn.study_group g on g.study_group_id = x.study_group_id"
                       "  and g.is_department = 1"
                       " join tavn.department d on d.department_id = g.department_id"
                       " join tavn.dict_lesson_session ls"
                       "  on ls.lesson_session_id = d.lesson_session_id"
                       " cross join generate_series(1, 7) m"
                       " where m between ls.first_lesson"
                       "  and ls.first_lesson + ls.lesson_quantity - 1"
                       " and m <> x.lesson_number_id"
                       " and not exists (select from (%2) o"
                       "  left join tavn.study_group og on og.study_group_id = o.study_group_id"
                       "  where o.employee_id = x.employee_id or o.cabinet_id = x.cabinet_id"
                       "   or og.department_id = d.department_id)"
                       " and not exists (select from tavn.scdl_pref_employee p"
                       "  where p.employee_id = x.employee_id and p.day_id = x.day_id"
                       "   and p.lesson_number_id = m and p.desired_status_id = 3)"
                       " and not exists (select from tavn.scdl_preference_department p"
                       "  where p.department_id = d.department_id and p.day_id = x.day_id"
                       "   and p.lesson_number_id = m and p.desired_status_id = 3)"
                       " order by x.id, m limit 1")
                   .arg(lessons, others))
        .split('|');
  }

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

  // Every lesson of the weekly timetable's versions and of the dated lessons has its cabinet
  // (but individual lessons, which have none), one seating its class or group.
  void everyLessonInACabinet() {
    QCOMPARE(value("select count(*) from tavn.schedule where cabinet_id is null"
                   " and subst_action_id is distinct from 2"),
             QString("0"));
    QCOMPARE(value("select count(*) from tavn.lesson where cabinet_id is null"
                   " and subst_action_id is distinct from 2"),
             QString("0"));
    QCOMPARE(value("select count(*) from tavn.schedule s"
                   " join tavn.study_group g on g.study_group_id = s.study_group_id"
                   " join tavn.cabinet c on c.cabinet_id = s.cabinet_id"
                   " where c.pupil_count < g.pupil_count"),
             QString("0"));
  }

  // A user with "Розклад занять" (the school's administrator has every right) moves a lesson
  // of "Основний розклад" and a dated lesson of this week and gives a dated lesson a substitute,
  // each saved through the server; a user without the right opens both windows read-only.
  void editedAndSavedInTheWindows_data() {
    QTest::addColumn<bool>("allowed");
    QTest::newRow("with the right") << true;
    QTest::newRow("without it") << false;
  }
  void editedAndSavedInTheWindows() {
    QFETCH(bool, allowed);
    auto main = newMainWindow("select 1");
    (*main)->resize(1280, 860);
    (*main)->show();
    QVERIFY(logOnTimetable(**main, allowed ? timetableUsers().admin : timetableUsers().teacher));
    prefs::TPreference* preference =
        forms::MainFormInterface<forms::IMainFormServices>()->GetPreference();
    preference->SetIntParamByName("SHOW_SCHEDULE_WIZARD", 0);
    preference->SetIntParamByName("SHOW_SCHEDULE_WARNING", 0);
    ScopedDialogResponder dialogs;

    // The weekly timetable, opened as the catalogue opens it.
    const QStringList weekly = movable(false);
    QCOMPARE(weekly.size(), 5);
    timetable::TfrmSchCatalogEditor* editor = timetable::CreateSchCatalogEditor(
        nullptr, "Основний розклад", "DEMOSCHCAT01", nullptr, false,
        value("select study_year_id from tavn.schedules_catalog"
              " where schedules_catalog_id = 'DEMOSCHCAT01'"));
    QVERIFY(editor);
    timetable::TfrmSchedule* schedule = timetable::ScheduleLoadExecute(editor);
    QVERIFY(schedule);
    QVERIFY(QTest::qWaitForWindowExposed(schedule));
    QTRY_VERIFY(schedule->odsAllWeek->Active());
    QCOMPARE(schedule->lblReadOnly->isVisible(), !allowed);
    const int day = weekly[2].toInt();
    const QString from = "les" + timetable::DayCode(day) + weekly[3];
    const QString to = "les" + timetable::DayCode(day) + weekly[4];
    if (!allowed) dialogs.click("ОК");
    drag(*schedule, dayGrid(*schedule, day), weekly[1], from, to);
    if (allowed) {
      QVERIFY(schedule->biSave->isEnabled());
      schedule->biSave->trigger();
      QVERIFY(!schedule->odsAllWeek->IsModified());
      QCOMPARE(value(QString("select count(*) from tavn.schedule"
                             " where schedules_catalog_id = 'DEMOSCHCAT01' and week_schedule_id = 1"
                             " and employee_id = '%1' and day_id = %2 and lesson_number_id = %3")
                         .arg(weekly[1], weekly[2], weekly[4])),
               QString("1"));
      QCOMPARE(value("select count(*) from tavn.schedule where schedule_id = '" + weekly[0] + "'"),
               QString("0"));
    } else {
      QVERIFY(dialogs.count() == 1 && dialogs.last().text.startsWith("Недостатньо прав"));
      QVERIFY(!schedule->biSave->isVisible());
    }

    // The dated lessons of this week, from the main menu.
    const QStringList dated = movable(true);
    QCOMPARE(dated.size(), 5);
    (*main)->biTeachingLoad->trigger();
    auto* area = (*main)->findChild<QMdiArea*>();
    timetable::TfrmTeachingLoad* load = nullptr;
    QTRY_VERIFY((load = qobject_cast<timetable::TfrmTeachingLoad*>(
                     area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr)));
    QVERIFY(QTest::qWaitForWindowExposed(load));
    QTRY_VERIFY(load->odsAllWeek->Active());
    QCOMPARE(load->lblReadOnly->isVisible(), !allowed);
    QCOMPARE(load->biAddSubst->isEnabled(), allowed);
    const int date = dated[2].toInt();
    if (!allowed) dialogs.click("ОК");
    drag(*load, dayGrid(*load, date), dated[1], "les" + timetable::DayCode(date) + dated[3],
         "les" + timetable::DayCode(date) + dated[4]);
    if (!allowed) {
      QCOMPARE(dialogs.count(), 2);
      QVERIFY(!load->odsAllWeek->IsModified());
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
      return;
    }
    load->biSave->trigger();
    QVERIFY(!load->odsAllWeek->IsModified());
    QCOMPARE(value("select lesson_number_id from tavn.lesson where lesson_id = '" + dated[0] + "'"),
             QString());
    QCOMPARE(value(QString("select count(*) from tavn.lesson where employee_id = '%1'"
                           " and lesson_number_id = %2 and lesson_date ="
                           " tavn.week_start(current_date) + %3 - 1")
                       .arg(dated[1], dated[4], dated[2])),
             QString("1"));

    // A substitute free at the time, for a lesson in its cabinet.
    const QStringList lesson =
        value("select concat_ws('|', l.lesson_id, l.employee_id,"
              " extract(isodow from l.lesson_date)::integer, l.lesson_number_id, e.employee_id)"
              " from tavn.lesson l join tavn.employee e on e.employee_type_id in (1, 3)"
              "  and e.employee_id <> l.employee_id and e.school_id = 1"
              " where l.lesson_date >= tavn.week_start(current_date)"
              " and l.lesson_date < tavn.week_start(current_date) + 5"
              " and l.subst_action_id is null and l.cabinet_id is not null"
              " and l.study_group_id is not null"
              " and (select h.employee_state_id from tavn.hist_emp_state h"
              "      where h.employee_id = e.employee_id and h.actual_from <= l.lesson_date"
              "      order by h.actual_from desc limit 1) = 1"
              " and not exists (select from tavn.lesson o where o.lesson_date = l.lesson_date"
              "  and o.lesson_number_id = l.lesson_number_id and o.employee_id = e.employee_id)"
              " and not exists (select from tavn.lesson_substitution ls join tavn.lesson o"
              "  on o.lesson_id = ls.lesson_id where o.lesson_date = l.lesson_date"
              "  and o.lesson_number_id = l.lesson_number_id and ls.employee_id = e.employee_id)"
              " order by l.lesson_date, l.lesson_number_id, e.employee_id limit 1")
            .split('|');
    QCOMPARE(lesson.size(), 5);
    const int substDay = lesson[2].toInt();
    timetable::TDBSchGrid* grid = dayGrid(*load, substDay);
    const QRect cell = cellRect(*load, grid, lesson[1],
                                "les" + timetable::DayCode(substDay) + lesson[3]);
    QVERIFY(cell.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* wizard =
          qobject_cast<timetable::TfrmAddLesSubstWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      ran = true;
      const auto next = [wizard] { QTest::mouseClick(wizard->btnNext(), Qt::LeftButton); };
      next();
      next();
      QVERIFY(wizard->odsTeacher->Locate("EMPLOYEE_ID", {lesson[4]}));
      const QRect row = wizard->dbgTeacher->visualRect(
          wizard->dbgTeacher->model()->index(wizard->odsTeacher->CurrentIndex(), 0));
      wizard->dbgTeacher->scrollTo(
          wizard->dbgTeacher->model()->index(wizard->odsTeacher->CurrentIndex(), 0));
      QTest::mouseClick(wizard->dbgTeacher->viewport(), Qt::LeftButton, {},
                        wizard->dbgTeacher->visualRect(wizard->dbgTeacher->model()->index(
                                                           wizard->odsTeacher->CurrentIndex(), 0))
                            .center());
      Q_UNUSED(row);
      next();
      next();
      next();
    });
    load->biAddSubst->trigger();
    QVERIFY(ran);
    load->biSave->trigger();
    QCOMPARE(value("select concat_ws('|', s.employee_id, coalesce(s.cabinet_id, '-'),"
                   " l.subst_action_id) from tavn.lesson_substitution s"
                   " join tavn.lesson l on l.lesson_id = s.lesson_id"
                   " where s.lesson_id = '" + lesson[0] + "'"),
             lesson[4] + "|-|1");
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    for (QWidget* window : {static_cast<QWidget*>(schedule), static_cast<QWidget*>(load)})
      static_cast<timetable::TfrmTimetableParent*>(window)->ConfirmSave = false;
    area->closeAllSubWindows();
  }

  void wishesOfTwoYears() {
    QCOMPARE(value("select count(distinct d.study_year_id) from tavn.scdl_preference_department p"
                   " join tavn.department d on d.department_id = p.department_id"),
             QString("2"));
  }
};

TAVN_TEST_MAIN(TestDemoTimetable)
#include "tst_demotimetable.moc"
