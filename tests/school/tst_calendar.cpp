// The working-days calendar as users meet it: opened from "Довідники" - "Календар" on today's
// month, the days off of the working mode red, the work-off line of the chosen day, the day
// fitted to a shorter month or a year that is not a leap year, the year editor's keys, and a
// grid that never paints its header or its empty cells.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "ClrCalendar.h"
#include "MainWindowSupport.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cPreference.h"
#include "fCalendar.h"
#include "fMainTavn.h"

using namespace school;
using namespace tavn::test;

namespace {

// March 2024 of the five-day week: 2, 3, 8 and 11 are days off, 11 worked off on 16 March;
// 12 March has a row without a work-off date. The six-day week has 3 and 10. April has no
// rows at all.
const char kFixture[] = R"(
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '5' where setting_id = 'JOB_MODE_ID';
delete from tavn.dict_calendar where calendar_date between date '2024-03-01' and date '2024-04-30';
insert into tavn.dict_calendar (calendar_id, calendar_date, is_weekend, work_date, job_mode_id)
values (9000001, date '2024-03-02', 1, null, 5), (9000002, date '2024-03-03', 1, null, 5),
       (9000003, date '2024-03-08', 1, null, 5), (9000004, date '2024-03-11', 1, date '2024-03-16', 5),
       (9000005, date '2024-03-12', 0, null, 5), (9000006, date '2024-03-16', 0, null, 5),
       (9000011, date '2024-03-03', 1, null, 6), (9000012, date '2024-03-10', 1, null, 6);
)";

TDaySet days(std::initializer_list<int> list) {
  TDaySet set;
  for (int day : list) set.set(std::size_t(day));
  return set;
}

void clickDay(TClrCalendar* grid, int day) {
  int column = 0, row = 0;
  QVERIFY(grid->DayCell(day, column, row));
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(column, row).center());
}

void typeYear(TfrmCalendar* form, const QString& year) {
  QLineEdit* edit = form->dbneYear();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, year);
  QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestCalendar : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmCalendar* open() {
    if (!logOnAs(**main_, schoolUsers().teacher)) return nullptr;
    if (!clickMenuItem(**main_, "biDict_CALENDAR")) return nullptr;
    return openChild<TfrmCalendar>(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareSchoolTests();
  }

  void init() {
    main_ = newMainWindow(kFixture);
  }

  void cleanup() { main_.reset(); }

  void opensOnTodayOnceAsAReferenceWindow() {
    TfrmCalendar* form = open();
    QVERIFY(form);
    const QDate today = QDate::currentDate();
    QCOMPARE(form->windowTitle(), QString("Перегляд. Довідник \"Календар\""));
    QCOMPARE(form->dbneYear()->text(), QString::number(today.year()));
    QCOMPARE(form->cbMonth()->currentText(), form->cbMonth()->itemText(today.month() - 1));
    QCOMPARE(form->cCalendar()->Day(), today.day());
    QCOMPARE(form->cCalendar()->Month(), today.month());
    QVERIFY(form->cbMonth()->isEnabled());
    QVERIFY(!form->dbneYear()->isReadOnly());
    // Today's days off come from the seeded calendar: at least the Sundays.
    const QDate first(today.year(), today.month(), 1);
    for (QDate d = first; d.month() == today.month(); d = d.addDays(1))
      if (d.dayOfWeek() == 7) QVERIFY(form->cCalendar()->ColoredDays().test(std::size_t(d.day())));
    // A second click brings the window forward.
    QVERIFY(clickMenuItem(**main_, "biDict_CALENDAR"));
    int calendars = 0;
    for (QWidget* child : (*main_)->MdiChildren()) calendars += qobject_cast<TfrmCalendar*>(child) ? 1 : 0;
    QCOMPARE(calendars, 1);
  }

  void redDaysFollowTheWorkingMode() {
    TfrmCalendar* form = open();
    QVERIFY(form);
    typeYear(form, "2024");
    form->cbMonth()->setCurrentIndex(2);
    QCOMPARE(form->cCalendar()->Year(), 2024);
    QCOMPARE(form->cCalendar()->Month(), 3);
    QCOMPARE(form->cCalendar()->ColoredDays(), days({2, 3, 8, 11}));
    // The working mode is read at each change of month.
    form->GetPreference()->SetIntParamByName("JOB_MODE_ID", 6);
    form->cbMonth()->setCurrentIndex(3);
    QCOMPARE(form->cCalendar()->ColoredDays(), TDaySet());
    form->cbMonth()->setCurrentIndex(2);
    QCOMPARE(form->cCalendar()->ColoredDays(), days({3, 10}));
  }

  void workOffLineFollowsTheChosenDay() {
    TfrmCalendar* form = open();
    QVERIFY(form);
    typeYear(form, "2024");
    form->cbMonth()->setCurrentIndex(2);
    clickDay(form->cCalendar(), 11);
    QCOMPARE(form->cCalendar()->Day(), 11);
    QVERIFY(form->lblWorkDate()->isVisibleTo(form));
    QCOMPARE(form->lblWorkDate()->text(), QString("Дата відпрацювання: 16.03.2024"));
    clickDay(form->cCalendar(), 12);  // a row without a work-off date
    QVERIFY(!form->lblWorkDate()->isVisibleTo(form));
    clickDay(form->cCalendar(), 11);
    QVERIFY(form->lblWorkDate()->isVisibleTo(form));
    QTest::keyClick(form->cCalendar(), Qt::Key_Right);  // 12 March by the keyboard
    QCOMPARE(form->cCalendar()->Day(), 12);
    QVERIFY(!form->lblWorkDate()->isVisibleTo(form));
    clickDay(form->cCalendar(), 20);  // no row at all
    QVERIFY(!form->lblWorkDate()->isVisibleTo(form));
  }

  void dayFitsAShorterMonthAndYear() {
    TfrmCalendar* form = open();
    QVERIFY(form);
    typeYear(form, "2024");
    form->cbMonth()->setCurrentIndex(0);
    clickDay(form->cCalendar(), 31);
    form->cbMonth()->setCurrentIndex(1);
    QCOMPARE(form->cCalendar()->Day(), 29);
    QCOMPARE(form->cCalendar()->Month(), 2);
    typeYear(form, "2023");
    QCOMPARE(form->cCalendar()->Year(), 2023);
    QCOMPARE(form->cCalendar()->Day(), 28);
    form->cbMonth()->setCurrentIndex(2);
    clickDay(form->cCalendar(), 31);
    form->cbMonth()->setCurrentIndex(3);
    QCOMPARE(form->cCalendar()->Day(), 30);
  }

  void emptyYearSwitchesTheGridOffAndTheKeysAreFiltered() {
    TfrmCalendar* form = open();
    QVERIFY(form);
    QLineEdit* year = form->dbneYear();
    year->setFocus();
    year->selectAll();
    QTest::keyClick(year, Qt::Key_Backspace);
    QCOMPARE(year->text(), QString());
    QTest::keyClick(year, Qt::Key_Return);
    QVERIFY(!form->cbMonth()->isEnabled());
    QVERIFY(!form->cCalendar()->isEnabled());
    QCOMPARE(form->cCalendar()->palette().color(QPalette::Base), form->GetReadOnlyColor());
    typeText(year, "2o2х4");
    QCOMPARE(year->text(), QString("224"));
    QTest::keyClick(year, Qt::Key_Backspace);
    QCOMPARE(year->text(), QString("22"));
    QVERIFY(!form->cbMonth()->isEnabled());  // nothing changes before Enter
    typeYear(form, "2024");
    QVERIFY(form->cbMonth()->isEnabled());
    QVERIFY(form->cCalendar()->isEnabled());
    QCOMPARE(form->cCalendar()->Year(), 2024);
    // The month can't be cleared.
    const int month = form->cbMonth()->currentIndex();
    QTest::keyClick(form->cbMonth(), Qt::Key_Backspace);
    QTest::keyClick(form->cbMonth(), Qt::Key_Delete);
    QCOMPARE(form->cbMonth()->currentIndex(), month);
    QVERIFY(form->isVisible());
  }

  // Every day number highlighted: only day cells take the colour.
  void headerAndEmptyCellsAreNeverPainted() {
    TClrCalendar grid;
    grid.SetStartOfWeek(1);
    grid.SetUseCurrentDate(false);
    grid.SetYear(2024);
    grid.SetMonth(2);  // 1 February 2024 is a Thursday: three empty cells before it
    grid.SetDay(1);
    grid.resize(280, 210);
    TDaySet all;
    all.set();
    grid.SetColoredDays(all);
    grid.SetCellColor(QColor(255, 0, 0));
    const QImage image = grid.grab().toImage();
    auto colourAt = [&](int column, int row) {
      QRect r = grid.CellRect(column, row);
      return image.pixelColor(r.left() + 5, r.top() + 5);
    };
    for (int column = 0; column < 7; ++column) QVERIFY(colourAt(column, 0) != QColor(255, 0, 0));
    for (int column = 0; column < 3; ++column) {
      QCOMPARE(grid.CellText(column, 1), QString());
      QVERIFY(colourAt(column, 1) != QColor(255, 0, 0));
    }
    QCOMPARE(grid.CellText(3, 1), QString("1"));
    QCOMPARE(colourAt(3, 1), QColor(255, 0, 0));  // the chosen day keeps the colour
    QCOMPARE(colourAt(4, 1), QColor(255, 0, 0));
    QCOMPARE(grid.CellText(3, 5), QString("29"));
    QCOMPARE(colourAt(3, 5), QColor(255, 0, 0));
    QCOMPARE(grid.CellText(4, 5), QString());
    QVERIFY(colourAt(4, 5) != QColor(255, 0, 0));
    QVERIFY(colourAt(0, 6) != QColor(255, 0, 0));
    // Values the grid can't take are ignored.
    grid.SetDay(30);
    grid.SetMonth(13);
    grid.SetYear(0);
    QCOMPARE(grid.Day(), 1);
    QCOMPARE(grid.Month(), 2);
    QCOMPARE(grid.Year(), 2024);
  }
};

TAVN_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
