// The week query of the timetable windows: its shape for teacher and class rows, the query
// run on the server over the timetable's tables giving one row per teacher or class with a
// cell string per day and lesson; the names of the grid columns that show it; the dense wish
// views and the Monday of a week; the search for colliding lessons; the load cubes as painted;
// the observers.
#include <QtTest>

#include <QImage>
#include <QPainter>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "dmMain.h"
#include "uParserSQLResult.h"
#include "uTimeTableSQLGenerator.h"

using namespace tavn::test;
using namespace timetable;

namespace {

const QString kPassword = "Тиждень 44";

// Two teachers and a secretary (type 2, no teacher); the classes 5-А and 6-А with an English
// group of 6-А, and 7-Б of another class; version TSC000000001 of 2025 with three lessons and
// a lesson of week 1; Ткаченко finds Monday's first lesson of week 2 impossible.
const char kFixture[] = R"(
delete from tavn.schedule;
delete from tavn.schedules_catalog;
delete from tavn.scdl_pref_employee;
delete from tavn.scdl_preference_department;
delete from tavn.study_group;
delete from tavn.department;
delete from tavn.employee;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id) values ('TDEP00000006', '6-А', 2025, 6, 'А', 7),
  ('TDEP00000005', '5-А', 2025, 5, 'А', 7), ('TDEP00000007', '7-Б', 2025, 7, 'Б', 7);
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
values ('TSG000000006', '6-А', 'TDEP00000006', 1), ('TSG000000005', '5-А', 'TDEP00000005', 1),
       ('TSG000000061', '6-А англ. 1', 'TDEP00000006', 0),
       ('TSG000000007', '7-Б', 'TDEP00000007', 1);
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
  employee_type_id) values ('TEMP00000002', 'Ткаченко', 'Марія', 'Олексіївна', 7, 1),
  ('TEMP00000001', 'Бондар', 'Іван', 'Миколайович', 7, 3),
  ('TEMP00000003', 'Олійник', 'Ганна', null, 7, 2);
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, school_id) values
  ('TCAB00000001', '101', 1, 7) on conflict do nothing;
insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
  values ('TSC000000001', 'Основний', 2025);
insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
  cabinet_id, discipline_id, sub_discipline_id, day_id, lesson_number_id, week_schedule_id)
values ('TSCH00000001', 'TSC000000001', 'TEMP00000001', 'TSG000000061', 'TCAB00000001', 4, null, 1, 1, 2),
       ('TSCH00000002', 'TSC000000001', 'TEMP00000002', 'TSG000000005', null, 1, null, 5, 7, 2),
       ('TSCH00000003', 'TSC000000001', 'TEMP00000001', 'TSG000000006', null, 9, null, 1, 1, 1);
insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, week_schedule_id,
  desired_status_id) values ('TEMP00000002', 1, 1, 2, 3);
insert into tavn.scdl_preference_department (department_id, day_id, lesson_number_id,
  week_schedule_id, desired_status_id) values ('TDEP00000005', 6, 14, 1, 2);
)";

// Cell strings as the server builds them: an empty part stays empty.
QString cellOf(const QString& status) {
  return QString("concat_ws(',', coalesce(sch.schedule_id, ' '), %1, "
                 "coalesce(sch.study_group_id, ''), coalesce(sch.cabinet_id, ''), "
                 "coalesce(sch.discipline_id::text, ''), coalesce(sch.sub_discipline_id::text, ''), "
                 "coalesce(sch.employee_id, ''), coalesce(sch.subst_action_id::text, ''), '0')")
      .arg(status);
}

// The fragments of the rows of this test: teachers with their wishes, or classes.
void bindFragments(TTimeTableSQLGenerator& generator) {
  generator.OnMainSelect = [](const QString& main, QString& text) {
    text = "select week.* from (select" + main + " main_filter, ";
  };
  generator.OnLessonColumn = [](QString& text) {
    text = " max(case when LessonWeek = %d then info end) %s ";
  };
  if (generator.RowKind == 0) {
    generator.OnRowSource = [](QString& text) {
      text = " (select 1 in_year, e.employee_id from employee e where e.employee_type_id in "
             "(1, 3)) all_main, ";
    };
    generator.OnDaySelect = [](int day, int week, QString& text) {
      text = QString("select spe.lesson_number_id LessonWeek, %1 info, spe.employee_id, 1 in_year "
                     "from v_scdl_pref_employee spe left join (select * from schedule s where "
                     "s.schedules_catalog_id = 'TSC000000001') sch on sch.employee_id = "
                     "spe.employee_id and sch.lesson_number_id = spe.lesson_number_id and "
                     "sch.week_schedule_id = spe.week_schedule_id and sch.day_id = spe.day_id "
                     "where spe.day_id = %2 and spe.week_schedule_id = %3")
                 .arg(cellOf("spe.desired_status_id"))
                 .arg(day)
                 .arg(week);
    };
  } else {
    generator.OnRowSource = [](QString& text) {
      text = " (select 1 in_year, sg.study_group_id department_id from study_group sg where "
             "sg.is_department = 1) all_main, ";
    };
    generator.OnDaySelect = [](int day, int week, QString& text) {
      text = QString("select sch.lesson_number_id LessonWeek, %1 info, sch.study_group_id "
                     "department_id, 1 in_year from schedule sch where sch.schedules_catalog_id "
                     "= 'TSC000000001' and sch.day_id = %2 and sch.week_schedule_id = %3")
                 .arg(cellOf("1"))
                 .arg(day)
                 .arg(week);
    };
  }
}

QString errorText(const std::function<void()>& call) {
  try {
    call();
  } catch (const ora::Exception& e) {
    return e.message();
  }
  return {};
}

// A data set of the test's own rows, read through the program's session.
std::unique_ptr<ora::TOracleDataSet> rowsOf(const QString& sql) {
  auto ds = std::make_unique<ora::TOracleDataSet>();
  ds->Session = dmMain->ossnMain;
  ds->CachedUpdates = true;
  ds->SQL = QStringList{sql};
  ds->Open();
  return ds;
}

class Recorder : public TSchObserver {
 public:
  Recorder(QStringList& log, const QString& name, bool fail = false)
      : log_(log), name_(name), fail_(fail) {}
  void Update(TSynchDataSch* data, TParserSQLResult*) override {
    log_ << name_ + ":" + data->Cell;
    if (fail_) throw EUkrException("зупинено");
  }

 private:
  QStringList& log_;
  QString name_;
  bool fail_;
};

} // namespace

class TestWeekQuery : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    setUp(kFixture);
    const QString user = TestDatabase::instance().createUser("ttweek", kPassword, {"tavn_user"});
    new TdmMain(qApp);
    logOnMain(user, kPassword);
  }

  void cleanup() {
    if (dmMain->ossnMain->InTransaction()) dmMain->ossnMain->Rollback();
  }

  // Five days of seven lessons, week 2: a block per day left-joined on the main column, the
  // lesson columns MON1 … FRI7, each day's query asked for its day and week, teachers by name.
  void queryHasItsShape_data() {
    QTest::addColumn<int>("rowKind");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("ending");
    QTest::newRow("teachers") << 0 << 1 << "lesMON1 , lesMON2 , lesMON3 , lesMON4 , lesMON5 , "
                                            "lesMON6 , lesMON7 , lesTUE1 ,"
                              << " ) week  ,  employee e  where e.employee_id = week.main_filter "
                                 " order by week.in_year desc, e.last_name ";
    QTest::newRow("classes, second shift")
        << 1 << 8 << "lesMON8 , lesMON9 , lesMON10 , lesMON11 , lesMON12 , lesMON13 , lesMON14 , "
                     "lesTUE8 ,"
        << " ) week  ,      study_group sg,      department d where sg.study_group_id = "
           "week.main_filter and       d.department_id = sg.department_id order by "
           "week.in_year desc, d.parallel_id, sg.study_group_name ";
  }
  void queryHasItsShape() {
    QFETCH(int, rowKind);
    QFETCH(int, first);
    QFETCH(QString, columns);
    QFETCH(QString, ending);
    TTimeTableSQLGenerator generator;
    generator.DayCount = 5;
    generator.RowKind = quint8(rowKind);
    bindFragments(generator);
    QStringList asked;
    auto day = generator.OnDaySelect;
    generator.OnDaySelect = [&](int d, int w, QString& text) {
      asked << QString("%1/%2").arg(d).arg(w);
      day(d, w, text);
    };
    QString sql;
    const QString main = rowKind == 0 ? "employee_id" : "department_id";
    generator.BuildWeekSQL(main, 7, sql, 2, first);
    QCOMPARE(asked, (QStringList{"1/2", "2/2", "3/2", "4/2", "5/2"}));
    QVERIFY2(sql.contains(" main_filter, " + columns), qPrintable(sql));
    const QString last = QString("lesFRI%1 , all_main.in_year  from ").arg(first + 6);
    QVERIFY2(sql.contains(last), qPrintable(sql));
    QVERIFY(!sql.contains("SAT"));
    QCOMPARE(sql.count(" left join ( select " + main + ", in_year, "), 5);
    for (const QString code : {"MON", "TUE", "WEN", "THU", "FRI"})
      QVERIFY2(sql.contains(" in_year) " + code + "  on all_main." + main + "=" + code + "." +
                            main + " "),
               qPrintable(code));
    QVERIFY(!sql.contains("(+)"));
    QVERIFY2(sql.endsWith(ending), qPrintable(sql.right(200)));
  }

  // The query on the server: one row per teacher (types 1 and 3), current rows by name, each
  // lesson cell the teacher's lesson of week 2 or an empty slot with the teacher's wish.
  void teacherRowsPivotTheirLessons() {
    TTimeTableSQLGenerator generator;
    generator.DayCount = 5;
    bindFragments(generator);
    QString sql;
    generator.BuildWeekSQL("employee_id", 7, sql, 2, 1);
    auto week = rowsOf(sql);
    QStringList rows;
    for (week->First(); !week->Eof(); week->Next())
      rows << week->FieldByName("MAIN_FILTER")->AsString() + " MON1=" +
                  week->FieldByName("lesMON1")->AsString() + " FRI7=" +
                  week->FieldByName("lesFRI7")->AsString() + " WEN3=" +
                  week->FieldByName("lesWEN3")->AsString();
    QCOMPARE(rows, (QStringList{
                       "TEMP00000001 MON1=TSCH00000001,1,TSG000000061,TCAB00000001,4,,TEMP00000001,,0"
                       " FRI7= ,1,,,,,,,0 WEN3= ,1,,,,,,,0",
                       "TEMP00000002 MON1= ,3,,,,,,,0"
                       " FRI7=TSCH00000002,1,TSG000000005,,1,,TEMP00000002,,0 WEN3= ,1,,,,,,,0"}));
    QCOMPARE(week->FieldCount(), 1 + 35 + 1);
  }

  void classRowsComeByParallelAndName() {
    TTimeTableSQLGenerator generator;
    generator.DayCount = 6;
    generator.RowKind = 1;
    bindFragments(generator);
    QString sql;
    generator.BuildWeekSQL("department_id", 7, sql, 1, 1);
    auto week = rowsOf(sql);
    QStringList rows;
    for (week->First(); !week->Eof(); week->Next())
      rows << week->FieldByName("MAIN_FILTER")->AsString() + "=" +
                  week->FieldByName("lesMON1")->AsString();
    QCOMPARE(rows, (QStringList{"TSG000000005=", "TSG000000006=TSCH00000003,1,TSG000000006,,9,,"
                                                 "TEMP00000001,,0",
                                "TSG000000007="}));
  }

  // A row per teacher of types 1 and 3 (or class) × day × lesson × week, 1 where none is kept.
  void wishViewsAreDense_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("teachers' rows") << "select employee_id || ':' || count(*) from "
                                       "tavn.v_scdl_pref_employee group by employee_id order by 1"
                                    << "TEMP00000001:168 TEMP00000002:168";
    QTest::newRow("teacher's stored wish")
        << "select string_agg(distinct desired_status_id::text, ',') from tavn.v_scdl_pref_employee "
           "where employee_id = 'TEMP00000002' and day_id = 1 and lesson_number_id = 1 and "
           "week_schedule_id = 2"
        << "3";
    QTest::newRow("teachers' other times")
        << "select string_agg(distinct desired_status_id::text, ',') from tavn.v_scdl_pref_employee "
           "where not (employee_id = 'TEMP00000002' and day_id = 1 and lesson_number_id = 1 and "
           "week_schedule_id = 2)"
        << "1";
    QTest::newRow("classes' rows") << "select count(distinct department_id) || ':' || count(*) "
                                      "from tavn.v_scdl_preference_department"
                                   << "3:504";
    QTest::newRow("class's stored preference")
        << "select desired_status_id from tavn.v_scdl_preference_department where department_id "
           "= 'TDEP00000005' and day_id = 6 and lesson_number_id = 14 and week_schedule_id = 1"
        << "2";
    QTest::newRow("monday of a sunday") << "select tavn.week_start(date '2026-12-13')::text"
                                        << "2026-12-07";
    QTest::newRow("monday stays") << "select tavn.week_start(date '2026-12-07')::text"
                                  << "2026-12-07";
    QTest::newRow("saturday") << "select tavn.week_start(date '2026-12-12')::text"
                              << "2026-12-07";
  }
  void wishViewsAreDense() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(TestDatabase::instance().rows(sql).join(' '), expected);
  }

  // The week grid: day blocks of 14 columns after the two frozen ones; only the visible lesson
  // columns of the shift get names. A day grid names its columns from the shift's first lesson.
  void gridColumnsAreNamed() {
    grids::TDBGridComboEh grid;
    QList<ora::GridColumn> columns{grids::TColumn("MAIN_FILTER"), grids::TColumn("LOAD")};
    for (int i = 2; i < 2 + 14 * 6; ++i) {
      grids::TColumn column(QString("X%1").arg(i));
      if ((i - 2) % 14 >= 7) column.Hidden();
      columns << column;
    }
    grid.SetColumns(columns);
    TTimeTableSQLGenerator generator;
    QCOMPARE(errorText([&] { generator.NameGridColumns(&grid, "les", 255, 6, 1, 7); })
                 .contains("Изменилось кол-во статических колонок!"),
             true);
    grid.SetFrozenCols(2);
    generator.NameGridColumns(&grid, "les", 255, 6, 1, 7);
    QStringList names;
    for (int i = 0; i < grid.ColumnCount(); ++i) names << grid.Column(i).fieldName;
    QCOMPARE(names.mid(2, 7), (QStringList{"lesMON1", "lesMON2", "lesMON3", "lesMON4", "lesMON5",
                                           "lesMON6", "lesMON7"}));
    QCOMPARE(names.mid(9, 7), (QStringList{"X9", "X10", "X11", "X12", "X13", "X14", "X15"}));
    QCOMPARE(names.at(16), QString("lesTUE1"));
    QCOMPARE(names.at(22), QString("lesTUE7"));
    QCOMPARE(names.at(30), QString("lesWEN1"));
    QCOMPARE(names.at(2 + 14 * 5 + 6), QString("lesSAT7"));

    grids::TDBGridComboEh day;
    QList<ora::GridColumn> dayColumns{grids::TColumn("MAIN_FILTER"), grids::TColumn("LOAD")};
    for (int i = 2; i < 16; ++i) dayColumns << grids::TColumn(QString("X%1").arg(i));
    day.SetColumns(dayColumns);
    day.SetFrozenCols(2);
    generator.NameGridColumns(&day, "les", 1, 0, 8, 7);
    QCOMPARE(day.Column(2).fieldName, QString("lesTUE8"));
    QCOMPARE(day.Column(8).fieldName, QString("lesTUE14"));
    QCOMPARE(day.Column(9).fieldName, QString("X9"));
    QCOMPARE(DayOfLessonField("lesWEN12"), 3);
    QCOMPARE(DayOfLessonField("lesWED1"), -1);
    QCOMPARE(LessonOfLessonField("lesWEN12"), 12);
  }

  // The lessons of a column: a value is free when no row holds it in that part.
  void freeValuesAndContradictions() {
    TParserSQLResult parser("S,W,SG,C,DC,SD,E,SA,EM");
    TFilterLessSch filter;
    auto empty = rowsOf("select 'x'::text as lesMON1 where false");
    QCOMPARE(errorText([&] { filter.Prepare(empty->FieldByName("lesMON1"), nullptr); }),
             QString("Переданий обьект парсер - не створений!"));
    QCOMPARE(errorText([&] { filter.Prepare(nullptr, &parser); }),
             QString("Некоректні дані для перевірки суперечливих даних!"));
    filter.Prepare(empty->FieldByName("lesMON1"), &parser);
    QVERIFY(!filter.IsValueFree("SG", empty->FieldByName("lesMON1"), true, "TSG000000005"));
    QCOMPARE(errorText([&] { filter.IsValueFree("", empty->FieldByName("lesMON1"), true, "x"); }),
             QString("Некоректні дані для видалення суперечливих даних!"));

    auto week = rowsOf(
        "select * from (values ('TEMP00000001', 'TSCH00000001,1,TSG000000061,TCAB00000001,4,,"
        "TEMP00000001,,0'), ('TEMP00000002', ' ,1,,,,,TEMP00000002,,0')) v(main_filter, lesMON1)");
    filter.Prepare(week->FieldByName("lesMON1"), &parser);
    week->Last();
    int scrolled = 0;
    week->AfterScroll = [&](ora::TOracleDataSet*) { ++scrolled; };
    QVERIFY(!filter.IsValueFree("C", week->FieldByName("lesMON1"), true, "TCAB00000001"));
    QVERIFY(filter.IsValueFree("C", week->FieldByName("lesMON1"), true, "TCAB00000002"));
    QCOMPARE(week->RecNo(), 2);
    QCOMPARE(scrolled, 0);

    // A group found in the column takes every group of its class out of the candidates.
    auto groups = rowsOf("select study_group_id, 0 as is_busy from study_group order by 1");
    QCOMPARE(errorText([&] {
               filter.RemoveContradictions("SG", groups->FieldByName("STUDY_GROUP_ID"),
                                           week->FieldByName("lesMON1"), {});
             }),
             QString("Некоректні вхідні параметри для видалення суперечливих даних!"));
    QVERIFY(filter.RemoveContradictions("SG", groups->FieldByName("STUDY_GROUP_ID"), nullptr, {}));
    QStringList left;
    for (groups->First(); !groups->Eof(); groups->Next())
      left << groups->FieldByName("STUDY_GROUP_ID")->AsString();
    QCOMPARE(left, (QStringList{"TSG000000005", "TSG000000007"}));
    QCOMPARE(week->RecNo(), 2);

    // With a mark field the busy cabinet is marked; an ignored value is left alone.
    auto cabinets = rowsOf("select cabinet_id, 0 as is_busy from cabinet order by 1");
    QVERIFY(filter.RemoveContradictions("C", cabinets->FieldByName("CABINET_ID"),
                                        cabinets->FieldByName("IS_BUSY"), {"TCAB00000001"}));
    QVERIFY(cabinets->Locate("CABINET_ID", {"TCAB00000001"}));
    QCOMPARE(cabinets->FieldByName("IS_BUSY")->AsString(), QString("0"));
    QVERIFY(filter.RemoveContradictions("C", cabinets->FieldByName("CABINET_ID"),
                                        cabinets->FieldByName("IS_BUSY"), {}));
    QVERIFY(cabinets->Locate("CABINET_ID", {"TCAB00000001"}));
    QCOMPARE(cabinets->FieldByName("IS_BUSY")->AsString(), QString("1"));
  }

  // Planned against scheduled: red both, navy beyond the plan, green not yet scheduled; with
  // no plan only the background.
  void loadCubesAsPainted_data() {
    QTest::addColumn<int>("plan");
    QTest::addColumn<int>("fact");
    QTest::addColumn<QString>("cubes");
    QTest::newRow("3 planned, 5 given") << 3 << 5 << "RRRNN...";
    QTest::newRow("5 planned, 3 given") << 5 << 3 << "RRRGG...";
    QTest::newRow("nothing planned") << 0 << 4 << "........";
    QTest::newRow("more than fits") << 10 << 9 << "RRRRRRRR";
  }
  void loadCubesAsPainted() {
    QFETCH(int, plan);
    QFETCH(int, fact);
    QFETCH(QString, cubes);
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    TCubePressDraw draw;
    draw.Plan = qint16(plan);
    draw.Fact = qint16(fact);
    TCubePressDraw copy;
    copy.Assign(draw);
    {
      QPainter painter(&image);
      painter.setBrush(Qt::white);
      copy.Draw(painter, image.rect());
    }
    // Cube i spans x = 8i … 8i+6 (7 wide) and y = 4 … 15; its outline is black.
    QString seen;
    for (int i = 1; i <= 8; ++i) {
      const QColor c = image.pixelColor(8 * i + 3, 10);
      seen += c == QColor(Qt::red) ? 'R' : c == QColor(0, 0, 0x80) ? 'N'
              : c == QColor(0, 0x80, 0) ? 'G' : c == QColor(Qt::white) ? '.' : '?';
      if (seen.back() != '.') QCOMPARE(image.pixelColor(8 * i, 10), QColor(Qt::black));
    }
    QCOMPARE(seen, cubes);
    QCOMPARE(image.pixelColor(99, 0), QColor(Qt::white));
  }

  void observersAreToldInOrder() {
    QStringList log;
    Recorder first(log, "перший"), second(log, "другий"), failing(log, "збій", true);
    TObserverList list;
    list.Attach(&first);
    list.Attach(&second);
    list.Attach(&first);
    list.Attach(nullptr);
    QCOMPARE(list.Count(), 2);
    TSynchDataSch data;
    data.Cell = "a";
    list.NotifyAll(&data, nullptr);
    QCOMPARE(log, (QStringList{"перший:a", "другий:a"}));
    list.Detach(&first);
    list.Detach(nullptr);
    list.Attach(&failing);
    list.Attach(&first);
    log.clear();
    QCOMPARE(errorText([&] { list.NotifyAll(&data, nullptr); }), QString("зупинено"));
    QCOMPARE(log, (QStringList{"другий:a", "збій:a"}));
  }
};

TAVN_TEST_MAIN(TestWeekQuery)
#include "tst_weekquery.moc"
