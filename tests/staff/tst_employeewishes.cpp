// The teachers' timetable wishes: the server procedure with its errors and rights, and the
// staff window's wish panel driven with the mouse as a user paints cells, days and lesson
// numbers, copies weeks, saves and moves between employees.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QToolButton>
#include <QtTest>

#include "DBGridEh.h"
#include "DBSchGrid.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "StaffTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fEmployeeTreeAdv.h"
#include "uRegistry.h"
#include "fMainTavn.h"
#include "frSchPreference.h"
#include "isTree.h"
#include "uColors.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

using namespace staff;
using namespace tavn::test;
using timetable::TDBSchGrid;
using timetable::TfrSchPreference;

namespace {

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// The stored wishes of an employee as "week/day/lesson=status", in order.
QString stored(const QString& employee, const QString& where = "true") {
  return TestDatabase::instance()
      .rows("select week_schedule_id || '/' || day_id || '/' || lesson_number_id || '=' || "
            "desired_status_id from tavn.scdl_pref_employee where employee_id = '" +
            employee + "' and " + where +
            " order by week_schedule_id, day_id, lesson_number_id")
      .join(' ');
}

int call(const QString& sql) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{sql};
  if (sql.contains(":today")) {
    query.DeclareVariable("today", ora::VarType::Date);
    query.SetVariable("today", GetServerDate(dmMain->ossnMain));
  }
  const int code = oraCode([&] { query.Execute(); });
  if (code)
    dmMain->ossnMain->Rollback();
  else if (dmMain->ossnMain->InTransaction())
    dmMain->ossnMain->Commit();
  return code;
}

QString update(const QString& employee, int day, int lesson, int week, int status) {
  return QString("begin pck_scdl_pref_emp.scdl_pref_emp_update('%1', %2, %3, %4, %5); end;")
      .arg(employee)
      .arg(day)
      .arg(lesson)
      .arg(week)
      .arg(status);
}

int status(ora::TOracleDataSet* week, int lesson, const QString& day) {
  const QVariant value = week->Lookup("LESSON_NUMBER_ID", {lesson}, day);
  return value.isNull() ? -1 : value.toInt();
}

// The colour a cell of the grid is painted in, as the user sees it.
QColor shownColour(TDBSchGrid* grid, int row, int column) {
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  return grid->viewport()->grab().toImage().pixelColor(cell.center());
}

void clickCell(TDBSchGrid* grid, int row, int column) {
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void clickTitle(TDBSchGrid* grid, int column) {
  QHeaderView* titles = grid->horizontalHeader();
  const int x = titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2;
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(x, titles->height() / 2));
}

void clickLessonNumber(TDBSchGrid* grid, int row) {
  QHeaderView* numbers = grid->verticalHeader();
  const int y = numbers->sectionViewportPosition(row) + numbers->sectionSize(row) / 2;
  QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, QPoint(numbers->width() / 2, y));
}

} // namespace

class TestEmployeeWishes : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmEmployeeTreeAdv* window_ = nullptr;
  TfrSchPreference* panel_ = nullptr;

  void open(const QString& user = staffUsers().admin) {
    QVERIFY(logOnStaff(**main_, user));
    TfrmEmployeeTree* list = openStaffList(**main_);
    window_ = qobject_cast<TfrmEmployeeTreeAdv*>(list);
    QVERIFY(window_);
    panel_ = window_->pnlPreference;
    window_->ftFilterTree()->setCurrentItem(
        walk(*window_->ftFilterTree(), {"Стани співробітників"}));
    QTRY_VERIFY(window_->odsList()->Active() && !window_->odsList()->IsEmpty());
    QTRY_VERIFY(panel_->isVisible());
  }

  // The employee's row of the list as the user sees it (-1 when not listed). Read from the grid:
  // walking the list's records would leave the row, as the user does, before he clicks.
  int rowOf(const QString& name) {
    const QAbstractItemModel* rows = window_->dbgMain()->model();
    for (int row = 0; row < rows->rowCount(); ++row)
      for (int column = 0; column < rows->columnCount(); ++column)
        if (rows->index(row, column).data().toString() == name) return row;
    return -1;
  }

  // Clicks the employee's row in the staff list, as the user moves to him.
  void clickRow(const QString& name) {
    int row = -1;
    QTRY_VERIFY2((row = rowOf(name)) >= 0, qPrintable(name));
    grids::TDBGridComboEh* grid = window_->dbgMain();
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }

  void goTo(const QString& name) {
    clickRow(name);
    QTRY_COMPARE(window_->odsList()->FieldByName("EMP_NAME")->AsString(), name);
  }

  void setWeeks(int weeks) {
    setUp(QString("update tavn.setting set setting_value = '%1' "
                  "where setting_id = 'SCHEDULE_WEEK_QUANTITY'")
              .arg(weeks));
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareStaffTests();
  }

  void init() {
    main_ = newMainWindow(kStaffFixture);
    setUp("delete from tavn.scdl_pref_employee; "
          "update tavn.setting set setting_value = '6' where setting_id = 'JOB_MODE_ID'; "
          "update tavn.setting set setting_value = '2' "
          "where setting_id = 'SCHEDULE_WEEK_QUANTITY'; "
          "update tavn.setting set setting_value = '1' where setting_id = 'LESSON_SESSION_ID'");
  }

  void cleanup() {
    window_ = nullptr;
    panel_ = nullptr;
    main_.reset();
  }

  // ---- the server ------------------------------------------------------------------------------

  // A status is stored whether or not one was there; the weeks show what is stored, 1 elsewhere.
  void serverStoresAndOverwrites() {
    logOnMain(staffUsers().admin, kStaffPassword);
    QCOMPARE(call(update("TSEMP0000002", 2, 3, 1, 3)), 0);
    QCOMPARE(call(update("TSEMP0000002", 2, 3, 1, 2)), 0);
    QCOMPARE(call(update("TSEMP0000002", 5, 1, 2, 1)), 0);
    QCOMPARE(stored("TSEMP0000002"), QString("1/2/3=2 2/5/1=1"));
    QCOMPARE(db("select string_agg(desired_status_id::text, '' order by week_schedule_id) "
                "from tavn.v_scdl_pref_employee where employee_id = 'TSEMP0000002' "
                "and day_id = 2 and lesson_number_id = 3"),
             QString("21"));
  }

  // Weeks and statuses out of range, a dismissed employee and a user without the right are
  // refused with their errors, and nothing is stored.
  void serverRefusals_data() {
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QString>("employee");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("code");
    QTest::newRow("week 3") << "7" << "TSEMP0000002" << 3 << 2 << 20721;
    QTest::newRow("week 0") << "7" << "TSEMP0000002" << 0 << 2 << 20721;
    QTest::newRow("status 4") << "7" << "TSEMP0000002" << 1 << 4 << 20721;
    QTest::newRow("status 0") << "7" << "TSEMP0000002" << 1 << 0 << 20721;
    QTest::newRow("dismissed") << "7" << "TSEMP0000004" << 1 << 2 << 20720;
    QTest::newRow("no right") << "" << "TSEMP0000002" << 1 << 2 << 20722;
    QTest::newRow("staff right only") << "6" << "TSEMP0000002" << 1 << 2 << 20722;
    QTest::newRow("timetable right") << "8" << "TSEMP0000002" << 1 << 2 << 0;
  }
  void serverRefusals() {
    QFETCH(QString, grant);
    QFETCH(QString, employee);
    QFETCH(int, week);
    QFETCH(int, status);
    QFETCH(int, code);
    if (!grant.isEmpty())
      setUp("insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
            "is_access) values ('STAFFTEACHER', " + grant + ", 1)");
    logOnMain(staffUsers().teacher, kStaffPassword);
    QCOMPARE(call(update(employee, 1, 1, week, status)), code);
    QCOMPARE(stored(employee), code ? QString() : QString("1/1/1=2"));
  }

  // A dismissal removes the employee's wishes.
  void dismissalRemovesWishes() {
    setUp("insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, "
          "week_schedule_id, desired_status_id) values ('TSEMP0000003', 1, 1, 1, 3), "
          "('TSEMP0000005', 2, 2, 2, 2)");
    logOnMain(staffUsers().admin, kStaffPassword);
    QCOMPARE(call("begin pck_employee.employee_fire(i_employee_id => 'TSEMP0000003', "
                  "i_date => :today, i_note => null); end;"),
             0);
    QCOMPARE(stored("TSEMP0000003"), QString());
    QCOMPARE(stored("TSEMP0000005"), QString("2/2/2=2"));
  }

  // ---- the window ------------------------------------------------------------------------------

  // Without a connected session the opener says so (the dialog ends the text with a full stop)
  // and opens nothing.
  void openerNeedsASession() {
    QVERIFY(!dmMain->ossnMain->Connected());
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QCOMPARE(EmployeeTreeAdvExecute(nullptr), nullptr);
    QCOMPARE(dialogs.texts(), QStringList{"frmEmployeeTreeAdv Error."});
  }

  // Outside a school (an education department) the panel and its view item are not offered.
  void notOfferedOutsideASchool() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    window_ = qobject_cast<TfrmEmployeeTreeAdv*>(openStaffList(**main_));
    QVERIFY(window_);
    QVERIFY(!window_->PreferencesOffered());
    QVERIFY(!window_->pnlPreference->isVisible());
    QVERIFY(!window_->biShowHidePref->isVisible());
    QVERIFY(!window_->biSavePreferences->isEnabled());
  }

  // "Співробітники" opens the staff window: a stored wish in its colour, status 1 elsewhere.
  void storedWishInItsColour() {
    setUp("insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, "
          "week_schedule_id, desired_status_id) values ('TSEMP0000002', 2, 3, 1, 3), "
          "('TSEMP0000002', 4, 1, 2, 2)");
    open();
    QCOMPARE(window_->windowTitle().startsWith("Співробітники"), true);
    goTo("Бойко Петро Іванович");
    QCOMPARE(status(panel_->odsFirst, 3, "VT"), 3);
    QCOMPARE(status(panel_->odsFirst, 3, "PN"), 1);
    QCOMPARE(status(panel_->odsSecond, 1, "CT"), 2);
    QCOMPARE(status(panel_->odsSecond, 3, "VT"), 1);
    QCOMPARE(panel_->odsFirst->RecordCount(), 8);
    const prefs::TPreference* preference = window_->GetPreference();
    const QColor impossible = util::ColorToQColor(
        qint64(preference->GetFloatParamByName("CL_SCDL_PREFER_IMPOSSIBLE")));
    const QColor desirable = util::ColorToQColor(
        qint64(preference->GetFloatParamByName("CL_SCDL_PREFER_DESIRABLE")));
    QTRY_COMPARE(shownColour(panel_->dbgFirst, 2, 1), impossible);
    QCOMPARE(shownColour(panel_->dbgFirst, 2, 2), desirable);
    QVERIFY(!window_->biSavePreferences->isEnabled());
  }

  // A click, a day's title and the lesson numbers paint with the pressed button's status; with
  // synchronisation the other week gets the same; a save writes every day of a changed row.
  void paintingGestures_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("expected");
    // Lesson 2, Wednesday: the cell; the day; the lesson number.
    QTest::newRow("cell") << "cell" << false << false << "1/3/2=3";
    QTest::newRow("cell, second week, synchronised") << "cell" << true << true << "1/3/2=3 2/3/2=3";
    QTest::newRow("day") << "day" << false << false << "1/3/*=3";
    QTest::newRow("day, synchronised") << "day" << false << true << "1/3/*=3 2/3/*=3";
    QTest::newRow("lesson") << "lesson" << false << false << "1/*/2=3";
    QTest::newRow("lesson, second week, synchronised")
        << "lesson" << true << true << "1/*/2=3 2/*/2=3";
  }
  void paintingGestures() {
    QFETCH(QString, gesture);
    QFETCH(bool, second);
    QFETCH(bool, sync);
    QFETCH(QString, expected);
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    if (sync) QTest::mouseClick(panel_->chbSyncronize, Qt::LeftButton);
    QCOMPARE(panel_->chbSyncronize->isChecked(), sync);
    TDBSchGrid* grid = second ? panel_->dbgSecond : panel_->dbgFirst;
    if (gesture == "cell") {
      clickCell(grid, 1, 2);
    } else if (gesture == "day") {
      clickTitle(grid, 2);
    } else {
      clickCell(grid, 1, 0);
      QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
      clickLessonNumber(grid, 1);
    }
    QVERIFY(window_->biSavePreferences->isEnabled());
    window_->biSavePreferences->trigger();
    QVERIFY(!window_->biSavePreferences->isEnabled());
    QVERIFY(!panel_->IsModified());

    // Every changed lesson number is written whole: its other days as desirable.
    QString impossible = stored("TSEMP0000002", "desired_status_id = 3");
    QStringList wanted;
    for (const QString& part : expected.split(' ')) {
      const QStringList pieces = part.split('/');
      if (pieces[1] == "*")
        for (int day = 1; day <= 6; ++day)
          wanted << QString("%1/%2/%3").arg(pieces[0]).arg(day).arg(pieces[2]);
      else if (pieces[2].startsWith("*"))
        for (int lesson = 1; lesson <= 8; ++lesson)
          wanted << QString("%1/%2/%3=3").arg(pieces[0], pieces[1]).arg(lesson);
      else
        wanted << part;
    }
    wanted.sort();
    QStringList got = impossible.split(' ', Qt::SkipEmptyParts);
    got.sort();
    QCOMPARE(got, wanted);
    const int rowsPerLesson = 6;
    const int changedRows = gesture == "day" ? 8 : 1;
    QCOMPARE(db("select count(*) from tavn.scdl_pref_employee where employee_id = "
                "'TSEMP0000002'"),
             QString::number(rowsPerLesson * changedRows * (sync ? 2 : 1)));
  }

  // The copy buttons copy a whole week into the other one.
  void copyButtons() {
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnunDesired, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgSecond, 4, 4);
    QVERIFY(panel_->sbtnToSecond->isVisible());
    QTest::mouseClick(panel_->sbtnToSecond, Qt::LeftButton);
    QCOMPARE(status(panel_->odsSecond, 1, "PN"), 2);
    QCOMPARE(status(panel_->odsSecond, 5, "PT"), 1);
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgSecond, 7, 5);
    QTest::mouseClick(panel_->sbtnToFirst, Qt::LeftButton);
    QCOMPARE(status(panel_->odsFirst, 8, "SB"), 3);
    QCOMPARE(status(panel_->odsFirst, 1, "PN"), 2);
  }

  // Painting a cell with the status it has changes nothing: the week stays unmodified.
  void ownStatusLeavesWeekUnmodified() {
    open();
    goTo("Бойко Петро Іванович");
    QVERIFY(panel_->sbtnDesired->isChecked());
    clickCell(panel_->dbgFirst, 3, 3);
    clickTitle(panel_->dbgFirst, 1);
    QVERIFY(!panel_->IsModified());
    QVERIFY(!window_->biSavePreferences->isEnabled());
  }

  // A five-day school hides Saturday but a changed lesson number still writes it.
  void fiveDaySchoolWritesSaturday() {
    setUp("update tavn.setting set setting_value = '5' where setting_id = 'JOB_MODE_ID'");
    open();
    goTo("Бойко Петро Іванович");
    QVERIFY(!panel_->dbgFirst->ColumnVisible(5));
    QVERIFY(!panel_->dbgSecond->ColumnVisible(5));
    QVERIFY(panel_->dbgFirst->ColumnVisible(4));
    QTest::mouseClick(panel_->sbtnunDesired, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickLessonNumber(panel_->dbgFirst, 0);
    window_->biSavePreferences->trigger();
    QCOMPARE(stored("TSEMP0000002"), QString("1/1/1=3 1/2/1=3 1/3/1=3 1/4/1=3 1/5/1=3 1/6/1=3"));
  }

  // A one-week school: one grid, no synchronisation or copy buttons, a lower title strip.
  void oneWeekSchool() {
    setWeeks(1);
    open();
    goTo("Бойко Петро Іванович");
    QVERIFY(panel_->dbgFirst->isVisible());
    for (QWidget* hidden : QList<QWidget*>{panel_->dbgSecond, panel_->chbSyncronize,
                                           panel_->sbtnToSecond, panel_->sbtnToFirst,
                                           panel_->lblFirstWeek, panel_->lblSecondWeek})
      QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    QVERIFY(panel_->sbtnImpossible->isVisible());
    QCOMPARE(panel_->pnlTop->height(), 25);
    QVERIFY(!panel_->odsSecond->Active());
  }

  // Only a working teacher (type 1 or 3) gets the grids and the tools.
  void onlyWorkingTeachersGetGrids_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("grids");
    QTest::newRow("teacher") << "Бойко Петро Іванович" << true;
    QTest::newRow("type 3") << "Дячук Марія Андріївна" << true;
    QTest::newRow("not a teacher") << "Василенко Олена Сергіївна" << false;
    QTest::newRow("dismissed") << "Гнатенко Іван Олегович" << false;
  }
  void onlyWorkingTeachersGetGrids() {
    QFETCH(QString, name);
    QFETCH(bool, grids);
    open();
    goTo(name);
    QCOMPARE(panel_->dbgFirst->isVisible(), grids);
    QCOMPARE(panel_->dbgSecond->isVisible(), grids);
    QCOMPARE(panel_->pnlTool->isVisible(), grids);
    QCOMPARE(panel_->chbSyncronize->isEnabled(), grids);
  }

  // Leaving a row with changes asks; "Ні" drops them, "Так" saves them.
  void leavingRowAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no") << "Ні" << "";
    QTest::newRow("yes") << "Так" << "1/1/1=3 1/2/1=1 1/3/1=1 1/4/1=1 1/5/1=1 1/6/1=1";
  }
  void leavingRowAsks() {
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    ScopedDialogResponder dialogs;
    dialogs.click(answer);
    goTo("Антоненко Ганна Петрівна");
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни в побажаннях?"});
    QCOMPARE(::stored("TSEMP0000002"), stored);
    QVERIFY(!panel_->IsModified());
    goTo("Бойко Петро Іванович");
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(status(panel_->odsFirst, 1, "PN"), answer == "Так" ? 3 : 1);
  }

  // Another node of the tree clicked with unsaved wishes asks once; "Так" saves them, "Ні"
  // drops them, and the list and the wishes are read anew.
  void treeNodeChangeAsksOnce_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no") << "Ні" << "";
    QTest::newRow("yes") << "Так" << "1/1/1=3 1/2/1=1 1/3/1=1 1/4/1=1 1/5/1=1 1/6/1=1";
  }
  void treeNodeChangeAsksOnce() {
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    QVERIFY(panel_->IsModified());
    ScopedDialogResponder dialogs;
    dialogs.click(answer);
    tree::TisTree* tree = window_->ftFilterTree();
    QTreeWidgetItem* node = walk(*tree, {"Стани співробітників", "Працює"});
    QVERIFY(node);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QTRY_VERIFY(window_->odsList()->Active() && !panel_->IsModified());
    QTest::qWait(700);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни в побажаннях?"});
    QCOMPARE(::stored("TSEMP0000002"), stored);
    goTo("Бойко Петро Іванович");
    QCOMPARE(status(panel_->odsFirst, 1, "PN"), answer == "Так" ? 3 : 1);
    QCOMPARE(dialogs.count(), 1);
  }

  // A click on a lesson number paints the lesson clicked, whichever row was current.
  void lessonNumberClickPaintsThatLesson() {
    open();
    goTo("Бойко Петро Іванович");
    QCOMPARE(panel_->odsFirst->RecNo(), 1);
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickLessonNumber(panel_->dbgFirst, 3);
    for (const char* day : {"PN", "VT", "SR", "CT", "PT", "SB"}) {
      QCOMPARE(status(panel_->odsFirst, 4, day), 3);
      QCOMPARE(status(panel_->odsFirst, 1, day), 1);
    }
    clickLessonNumber(panel_->dbgSecond, 6);
    QCOMPARE(status(panel_->odsSecond, 7, "PN"), 3);
    QCOMPARE(status(panel_->odsSecond, 1, "PN"), 1);
  }

  // The tree stands at the left of the list and the wishes below the list, also in a window
  // as large as the main window's area: the list shows its rows.
  void treeBesideTheListWishesBelow() {
    open();
    window_->PlacementWidget()->showMaximized();
    QTRY_VERIFY(window_->PlacementWidget()->isMaximized());
    grids::TDBGridComboEh* grid = window_->dbgMain();
    QWidget* tree = window_->ftFilterTree();
    QTRY_VERIFY(grid->isVisible() && tree->isVisible() && panel_->isVisible());
    auto inWindow = [this](QWidget* w) { return QRect(w->mapTo(window_, QPoint(0, 0)), w->size()); };
    const QRect treeRect = inWindow(tree), gridRect = inWindow(grid), panelRect = inWindow(panel_);
    QVERIFY2(treeRect.right() < gridRect.left(), "the tree is not left of the list");
    QVERIFY2(treeRect.right() < panelRect.left(), "the tree is not left of the wishes");
    QVERIFY2(gridRect.bottom() < panelRect.top(), "the wishes are not below the list");
    QVERIFY2(treeRect.height() > gridRect.height(), "the tree does not run beside both");
    QVERIFY(grid->viewport()->height() > 5 * grid->verticalHeader()->defaultSectionSize());
  }

  // At the size it opens with the list shows its rows above the wishes, also when a larger
  // window kept a taller panel.
  void listShowsItsRowsAtTheFirstSize() {
    open();
    for (const bool keptTaller : {false, true}) {
      if (keptTaller) {
        // The panel a maximised window kept: the window opened anew at its first size.
        const QString key = window_->RegistryBase() + window_->ClassName();
        window_->close();
        QTRY_VERIFY(window_ == nullptr || (*main_)->MdiChildren().isEmpty());
        util::TRegistry registry(util::HKEY_CURRENT_USER);
        QVERIFY(registry.OpenKey(key, true));
        registry.WriteInteger("PREF_EMP_PNL_HEIGHT", 480);
        window_ = qobject_cast<TfrmEmployeeTreeAdv*>(openStaffList(**main_));
        QVERIFY(window_);
        panel_ = window_->pnlPreference;
      }
      grids::TDBGridComboEh* grid = window_->dbgMain();
      QTRY_VERIFY(grid->isVisible() && panel_->isVisible());
      QTRY_VERIFY2(grid->viewport()->height() >= 5 * grid->verticalHeader()->defaultSectionSize(),
                   qPrintable(QString("the list is %1 high beside a panel of %2")
                                  .arg(grid->viewport()->height())
                                  .arg(panel_->height())));
      QVERIFY(panel_->height() >= 100);
    }
  }

  // Hiding the panel asks, and clears the marks whatever the answer; showing it reads anew.
  void hidingPanelAsks() {
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    window_->biShowHidePref->trigger();
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни в побажаннях?"});
    QVERIFY(!panel_->IsModified());
    QVERIFY(!panel_->isVisible());
    QVERIFY(!window_->biSavePreferences->isEnabled());
    QCOMPARE(window_->biShowHidePref->text(), QString("Показати побажання до розкладу"));
    window_->biShowHidePref->trigger();
    QVERIFY(panel_->isVisible());
    QCOMPARE(window_->biShowHidePref->text(), QString("Сховати побажання до розкладу"));
    QCOMPARE(status(panel_->odsFirst, 1, "PN"), 1);
    QCOMPARE(dialogs.count(), 1);
  }

  // The school went over to one week after the window opened: "Так" saves week 1 only, "Ні"
  // saves nothing.
  void oneWeekQuestion_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("yes") << "Так" << "1/1/1=3 1/2/1=1 1/3/1=1 1/4/1=1 1/5/1=1 1/6/1=1";
    QTest::newRow("no") << "Ні" << "";
  }
  void oneWeekQuestion() {
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    QTest::mouseClick(panel_->chbSyncronize, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    QCOMPARE(status(panel_->odsSecond, 1, "PN"), 3);
    window_->GetPreference()->SetStrParamByName("SCHEDULE_WEEK_QUANTITY", "1");
    ScopedDialogResponder dialogs;
    dialogs.click(answer);
    window_->biSavePreferences->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("Збережуться лише побажання на 1й тиждень,"));
    QCOMPARE(::stored("TSEMP0000002"), stored);
    QCOMPARE(panel_->IsModified(), answer == "Ні");
  }

  // A save the server refuses shows its text, writes nothing and keeps the changes.
  void refusedSaveKeepsChanges() {
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    clickCell(panel_->dbgSecond, 3, 3);
    // Another user dismisses him meanwhile.
    setUp("insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, "
          "actual_from) values ('TSHES0000022', 'TSEMP0000002', 3, current_date - 1)");
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    window_->biSavePreferences->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains(
                 "Неможливо змінити побажання до розкладу звільненого співробітника."),
             qPrintable(dialogs.last().text));
    QCOMPARE(stored("TSEMP0000002"), QString());
    QVERIFY(panel_->IsModified());
    QVERIFY(window_->biSavePreferences->isEnabled());
    QCOMPARE(status(panel_->odsFirst, 1, "PN"), 3);
    QVERIFY(window_->isVisible());
  }

  // Closing the window asks about unsaved wishes; "Так" saves them.
  void closingAsks() {
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgSecond, 0, 1);
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    QPointer<TfrmEmployeeTreeAdv> window = window_;
    window_->PlacementWidget()->close();
    QTRY_VERIFY(!window || !window->isVisible());
    window_ = nullptr;
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни в побажаннях?"});
    QCOMPARE(stored("TSEMP0000002", "desired_status_id = 3"), QString("2/2/1=3"));
  }

  // A save never overwrites a wish another user stored, changed or removed since the window
  // read it: the save is refused, nothing is written and the user keeps his changes. Saved
  // wishes are read back, so the next save of the same lesson number goes through.
  void staleSaveRefused_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("stored") << 1 << "insert into tavn.scdl_pref_employee (employee_id, day_id, "
                               "lesson_number_id, week_schedule_id, desired_status_id) values "
                               "('TSEMP0000002', 4, 2, 1, 2)";
    QTest::newRow("changed") << 0 << "update tavn.scdl_pref_employee set desired_status_id = 2 "
                                "where day_id = 2";
    QTest::newRow("removed") << 0 << "delete from tavn.scdl_pref_employee where day_id = 2";
  }
  void staleSaveRefused() {
    QFETCH(int, row);
    QFETCH(QString, meanwhile);
    setUp("insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, "
          "week_schedule_id, desired_status_id) values ('TSEMP0000002', 2, 1, 1, 3)");
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnunDesired, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    window_->biSavePreferences->trigger();
    QCOMPARE(stored("TSEMP0000002", "week_schedule_id = 1 and day_id <= 2"),
             QString("1/1/1=2 1/2/1=3"));
    clickCell(panel_->dbgFirst, row, 2);
    setUp(meanwhile);
    const QString before = stored("TSEMP0000002");
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    window_->biSavePreferences->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("Запис змінено іншим користувачем"),
             qPrintable(dialogs.last().text));
    QCOMPARE(stored("TSEMP0000002"), before);
    QVERIFY(panel_->IsModified());
    QCOMPARE(status(panel_->odsFirst, row + 1, "SR"), 2);
  }

  // Leaving an employee whose wish another user changed meanwhile: "Так" is refused, and the
  // user stays on the employee with what he painted. Read anew, his next save goes through.
  void refusedSaveOnLeavingStays() {
    setUp("insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, "
          "week_schedule_id, desired_status_id) values ('TSEMP0000002', 2, 1, 1, 3)");
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnunDesired, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 2);
    setUp("update tavn.scdl_pref_employee set desired_status_id = 2 where day_id = 2");
    const QString before = stored("TSEMP0000002");
    ScopedDialogResponder dialogs;
    dialogs.click("Так").click("ОК");
    clickRow("Антоненко Ганна Петрівна");
    QTRY_COMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.texts().first(), QString("Зберегти зміни в побажаннях?"));
    QVERIFY2(dialogs.last().text.contains("Запис змінено іншим користувачем"),
             qPrintable(dialogs.last().text));
    QCOMPARE(stored("TSEMP0000002"), before);
    // Still on him, in the list as the user sees it too, with the wish he painted.
    QCOMPARE(window_->odsList()->FieldByName("EMP_NAME")->AsString(),
             QString("Бойко Петро Іванович"));
    QTRY_COMPARE(window_->dbgMain()->currentIndex().row(), rowOf("Бойко Петро Іванович"));
    QVERIFY(panel_->IsModified());
    QVERIFY(window_->biSavePreferences->isEnabled());
    QCOMPARE(status(panel_->odsFirst, 1, "SR"), 2);
    const prefs::TPreference* preference = window_->GetPreference();
    const QColor undesirable = util::ColorToQColor(
        qint64(preference->GetFloatParamByName("CL_SCDL_PREFER_UNDESIRABLE")));
    QTRY_COMPARE(shownColour(panel_->dbgFirst, 0, 2), undesirable);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));

    // He lets it go, comes back to the wishes as stored now and paints again.
    ScopedDialogResponder again;
    again.click("Ні");
    goTo("Антоненко Ганна Петрівна");
    goTo("Бойко Петро Іванович");
    QCOMPARE(again.count(), 1);
    QCOMPARE(status(panel_->odsFirst, 1, "VT"), 2);
    QCOMPARE(status(panel_->odsFirst, 1, "SR"), 1);
    clickCell(panel_->dbgFirst, 0, 2);
    window_->biSavePreferences->trigger();
    QVERIFY(!panel_->IsModified());
    QCOMPARE(again.count(), 1);
    QCOMPARE(stored("TSEMP0000002", "week_schedule_id = 1 and lesson_number_id = 1"),
             QString("1/1/1=1 1/2/1=2 1/3/1=2 1/4/1=1 1/5/1=1 1/6/1=1"));
  }

  // A refusal the panel expects (the employee dismissed meanwhile) on leaving keeps the user on
  // the employee with what he painted, as the version check's does.
  void expectedRefusalOnLeavingStays() {
    open();
    goTo("Бойко Петро Іванович");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    setUp("insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, "
          "actual_from) values ('TSHES0000022', 'TSEMP0000002', 3, current_date - 1)");
    ScopedDialogResponder dialogs;
    dialogs.click("Так").click("ОК");
    clickRow("Антоненко Ганна Петрівна");
    QTRY_COMPARE(dialogs.count(), 2);
    QVERIFY2(dialogs.last().text.contains(
                 "Неможливо змінити побажання до розкладу звільненого співробітника."),
             qPrintable(dialogs.last().text));
    QCOMPARE(stored("TSEMP0000002"), QString());
    QCOMPARE(window_->odsList()->FieldByName("EMP_NAME")->AsString(),
             QString("Бойко Петро Іванович"));
    QTRY_COMPARE(window_->dbgMain()->currentIndex().row(), rowOf("Бойко Петро Іванович"));
    QVERIFY(panel_->IsModified());
    QCOMPARE(status(panel_->odsFirst, 1, "PN"), 3);
  }

  // The lesson numbers of the session stand in the indicator in the narrow font.
  void lessonNumbersOfTheSession() {
    setUp("update tavn.setting set setting_value = '2' where setting_id = 'LESSON_SESSION_ID'");
    open();
    goTo("Бойко Петро Іванович");
    QCOMPARE(panel_->odsFirst->RecordCount(), 7);
    QCOMPARE(panel_->odsFirst->FieldByName("LESSON_NUMBER_ID")->AsInteger(), 6);
    QCOMPARE(QFontInfo(TfrSchPreference::LessonNumberFont()).family(),
             QString("Liberation Sans Narrow"));
  }
};

TAVN_TEST_MAIN(TestEmployeeWishes)
#include "tst_employeewishes.moc"
