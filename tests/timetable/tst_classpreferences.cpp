// The classes' timetable preferences: the server's writes with their rights, school and
// versions (also the link writes of the timetabling inputs, called as plain SQL), and the
// class window of the main menu driven as a user paints, saves and moves between classes.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "DBGridEh.h"
#include "DBSchGrid.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "TreeFixture.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fDepartmentTreeAdv.h"
#include "fMainTavn.h"
#include "frSchPreference.h"
#include "isTree.h"
#include "uColors.h"
#include "uTimetableInputParts.h"
#include "uToolbar.h"

using namespace tavn::test;
using namespace timetable;

namespace {

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// The stored preferences of a class as "week/day/lesson=status", in order.
QString stored(const QString& department, const QString& where = "true") {
  return TestDatabase::instance()
      .rows("select week_schedule_id || '/' || day_id || '/' || lesson_number_id || '=' || "
            "desired_status_id from tavn.scdl_preference_department where department_id = '" +
            department + "' and " + where +
            " order by week_schedule_id, day_id, lesson_number_id")
      .join(' ');
}

// Every stored preference, cabinet link and group link, to see that a refused call wrote none.
QString inputsNow() {
  return TestDatabase::instance()
      .rows("select concat_ws(':', department_id, day_id, lesson_number_id, week_schedule_id, "
            "desired_status_id) from tavn.scdl_preference_department "
            "union all select concat_ws(':', cabinet_id, discipline_id) "
            "from tavn.cabinet_discipline "
            "union all select concat_ws(':', study_group_id, employee_id, discipline_id) "
            "from tavn.study_group_emp_disc order by 1")
      .join(' ');
}

int call(const QString& sql) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{sql};
  const int code = oraCode([&] { query.Execute(); });
  if (code)
    dmMain->ossnMain->Rollback();
  else if (dmMain->ossnMain->InTransaction())
    dmMain->ossnMain->Commit();
  return code;
}

int status(ora::TOracleDataSet* week, int lesson, const QString& day) {
  const QVariant value = week->Lookup("LESSON_NUMBER_ID", {lesson}, day);
  return value.isNull() ? -1 : value.toInt();
}

QColor shownColour(TDBSchGrid* grid, int row, int column) {
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  return grid->viewport()->grab().toImage().pixelColor(cell.center());
}

void clickCell(TDBSchGrid* grid, int row, int column) {
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

bool clickMenuItem(shell::TfrmMainTavn& main, const QString& itemName) {
  if (!main.isVisible()) {
    main.resize(1000, 760);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return false;
  }
  auto* item = main.findChild<QAction*>(itemName);
  if (!item || !item->isVisible() || !item->isEnabled()) return false;
  item->trigger();
  return true;
}

const char kQuestion[] =
    "Зберегти зміни в побажаннях до розкладу навчального класу \"%1 (2025/2026)\"?";

} // namespace

class TestClassPreferences : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmDepartmentTreeAdv* window_ = nullptr;
  TfrSchPreference* panel_ = nullptr;

  // "Навчальні класи" of the main menu, the classes of 2025/2026 listed.
  void open(const QString& user = timetableUsers().admin) {
    QVERIFY(logOnTimetable(**main_, user));
    QVERIFY(clickMenuItem(**main_, "biDepartment"));
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* found = qobject_cast<TfrmDepartmentTreeAdv*>(child)) window_ = found;
    QVERIFY(window_);
    panel_ = window_->pnlPreference;
    tree::TisTree* tree = window_->ftFilterTree();
    QTreeWidgetItem* year = walk(*tree, {"Навчальні роки", "2025/2026"});
    QVERIFY(year);
    tree->scrollToItem(year);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(year).center());
    QTRY_VERIFY(window_->odsList()->Active() && !window_->odsList()->IsEmpty());
    // The class's preferences come in on the turn after the list's rows: the user sees them
    // before he paints.
    if (window_->PreferencesShown()) QTRY_VERIFY(panel_->odsFirst->Active());
  }

  // The class's row of the list as the user sees it (-1 when not listed). Read from the grid:
  // walking the list's records would leave the row, as the user does, before he clicks.
  int rowOf(const QString& name) {
    const QAbstractItemModel* rows = window_->dbgMain()->model();
    for (int row = 0; row < rows->rowCount(); ++row)
      for (int column = 0; column < rows->columnCount(); ++column)
        if (rows->index(row, column).data().toString() == name) return row;
    return -1;
  }

  // Clicks the class's row, as the user moves to it.
  void clickRow(const QString& name) {
    int row = -1;
    QTRY_VERIFY2((row = rowOf(name)) >= 0, qPrintable(name));
    grids::TDBGridComboEh* grid = window_->dbgMain();
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }

  void goTo(const QString& name) {
    clickRow(name);
    QTRY_COMPARE(window_->odsList()->FieldByName("DEPARTMENT_NAME")->AsString(), name);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareTimetableTests();
    RegisterTimetableInputParts();
  }

  void init() { main_ = newMainWindow(kTimetableFixture); }

  void cleanup() {
    window_ = nullptr;
    panel_ = nullptr;
    main_.reset();
  }

  // ---- the server ------------------------------------------------------------------------------

  // A preference is stored whether or not one was there.
  void serverStoresAndOverwrites() {
    logOnMain(timetableUsers().admin, kTimetablePassword);
    const QString write =
        "begin pck_scdl_pref_dep.scdl_pref_dep_update('TTDEP0000006', 2, 3, 1, %1); end;";
    QCOMPARE(call(write.arg(1)), 0);
    QCOMPARE(call("begin pck_scdl_pref_dep.scdl_pref_dep_update('TTDEP0000005', 5, 6, 2, 3); "
                  "end;"),
             0);
    QCOMPARE(stored("TTDEP0000006"), QString("1/2/2=2 1/2/3=1"));
    QCOMPARE(stored("TTDEP0000005"), QString("2/5/6=3"));
  }

  // The writes of the timetabling inputs, called as plain SQL: only an administrator of a
  // school's installation, only for the school's own classes, cabinets, groups and teachers,
  // a week 1 or 2 and a status 1 to 3; nothing is written by a refused call.
  void serverRefusals_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    const TimetableUsers& users = timetableUsers();
    const QString pref = "begin pck_scdl_pref_dep.scdl_pref_dep_update('%1', 1, 1, %2, %3); end;";
    const QString cab = "begin pck_schedule.%1_cabinet_discipline('%2', %3); end;";
    const QString grp = "begin pck_schedule.%1_study_group_emp_disc('%2', '%3', %4); end;";
    QTest::newRow("preference, teacher") << users.teacher << "2"
                                         << pref.arg("TTDEP0000005").arg(1).arg(2) << 20741;
    QTest::newRow("preference, timetable right only")
        << users.editor << "2" << pref.arg("TTDEP0000005").arg(1).arg(2) << 20741;
    QTest::newRow("preference, not a school")
        << users.admin << "1" << pref.arg("TTDEP0000005").arg(1).arg(2) << 20731;
    QTest::newRow("preference, week 3") << users.admin << "2"
                                        << pref.arg("TTDEP0000005").arg(3).arg(2) << 20721;
    QTest::newRow("preference, status 4") << users.admin << "2"
                                          << pref.arg("TTDEP0000005").arg(1).arg(4) << 20721;
    QTest::newRow("preference, another school's class")
        << users.admin << "2" << pref.arg("TTDEP0000099").arg(1).arg(2) << 20127;
    QTest::newRow("link cabinet, teacher")
        << users.teacher << "2" << cab.arg("link", "TTCAB0000101").arg(9) << 20741;
    QTest::newRow("unlink cabinet, timetable right only")
        << users.editor << "2" << cab.arg("unlink", "TTCAB0000201").arg(4) << 20741;
    QTest::newRow("link cabinet, not a school")
        << users.admin << "1" << cab.arg("link", "TTCAB0000101").arg(9) << 20731;
    QTest::newRow("link cabinet of another school")
        << users.admin << "2" << cab.arg("link", "TTCAB0000999").arg(9) << 20127;
    QTest::newRow("link group, teacher")
        << users.teacher << "2" << grp.arg("link", "TTSG00000060", "TTEMP0000002").arg(1)
        << 20741;
    QTest::newRow("unlink group, timetable right only")
        << users.editor << "2" << grp.arg("unlink", "TTSG00000050", "TTEMP0000001").arg(9)
        << 20741;
    QTest::newRow("link group of another school")
        << users.admin << "2" << grp.arg("link", "TTSG00000990", "TTEMP0000002").arg(1)
        << 20127;
    QTest::newRow("link teacher of another school")
        << users.admin << "2" << grp.arg("link", "TTSG00000060", "TTEMP0000099").arg(1)
        << 20127;
  }
  void serverRefusals() {
    QFETCH(QString, user);
    QFETCH(QString, kind);
    QFETCH(QString, sql);
    QFETCH(int, code);
    // Another school's class, group, cabinet and teacher.
    setUp("insert into tavn.dict_school (school_id, school_name) values (8, 'Школа № 8') "
          "on conflict do nothing; "
          "insert into tavn.department (department_id, department_name, study_year_id, "
          "parallel_id, alpha, school_id) values ('TTDEP0000099', '9-А', 2025, 9, 'А', 8); "
          "insert into tavn.study_group (study_group_id, study_group_name, department_id, "
          "is_department) values ('TTSG00000990', '9-А', 'TTDEP0000099', 1); "
          "insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, "
          "building_floor_id, pupil_count, is_used, school_id) values "
          "('TTCAB0000999', '999', 9, 'TTBF00000011', 30, 1, 8); "
          "insert into tavn.employee (employee_id, last_name, first_name, middle_name, "
          "school_id, employee_type_id) values "
          "('TTEMP0000099', 'Чужий', 'Петро', 'Петрович', 8, 1); "
          "update tavn.setting set setting_value = '" + kind +
          "' where setting_id = 'ORGANIZATION_KIND'");
    const QString before = inputsNow();
    logOnMain(user, kTimetablePassword);
    QCOMPARE(call(sql), code);
    QCOMPARE(inputsNow(), before);
  }

  // A link or an unlink is a delta: ticking what another user ticked meanwhile, or clearing
  // what he cleared, changes nothing and fails nothing.
  void linksAreDeltas() {
    logOnMain(timetableUsers().admin, kTimetablePassword);
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(call("begin pck_schedule.link_cabinet_discipline('TTCAB0000101', 9); end;"), 0);
      QCOMPARE(call("begin pck_schedule.unlink_cabinet_discipline('TTCAB0000201', 4); end;"), 0);
      QCOMPARE(call("begin pck_schedule.link_study_group_emp_disc('TTSG00000060', "
                    "'TTEMP0000002', 1); end;"),
               0);
      QCOMPARE(call("begin pck_schedule.unlink_study_group_emp_disc('TTSG00000050', "
                    "'TTEMP0000001', 9); end;"),
               0);
    }
    QCOMPARE(db("select string_agg(cabinet_id || ':' || discipline_id, ' ' "
                "order by cabinet_id, discipline_id) "
                "from tavn.cabinet_discipline"),
             QString("TTCAB0000101:9 TTCAB0000102:66 TTCAB0000301:12"));
    QCOMPARE(db("select string_agg(study_group_id || ':' || employee_id || ':' || discipline_id, "
                "' ' order by study_group_id, employee_id, discipline_id) from tavn.study_group_emp_disc"),
             QString("TTSG00000051:TTEMP0000003:4 TTSG00000052:TTEMP0000003:4 "
                     "TTSG00000060:TTEMP0000002:1"));
  }

  // ---- the window ------------------------------------------------------------------------------

  void openerNeedsASession() {
    QVERIFY(!dmMain->ossnMain->Connected());
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QCOMPARE(DepartmentTreeAdvExecute(nullptr), nullptr);
    QCOMPARE(dialogs.texts(), QStringList{"DepartmentTreeAdvExecute error."});
  }

  // The menu opens the class window: 6-А's stored preferences in their colours, 1 elsewhere;
  // both weeks read the same stored values.
  void storedPreferencesInTheirColours() {
    setUp("insert into tavn.scdl_preference_department (department_id, day_id, "
          "lesson_number_id, week_schedule_id, desired_status_id) values "
          "('TTDEP0000006', 4, 1, 2, 3)");
    open();
    QVERIFY(window_->windowTitle().startsWith("Навчальні класи"));
    goTo("6-А");
    QCOMPARE(status(panel_->odsFirst, 2, "VT"), 2);
    QCOMPARE(status(panel_->odsFirst, 3, "VT"), 3);
    QCOMPARE(status(panel_->odsFirst, 3, "PN"), 1);
    QCOMPARE(status(panel_->odsSecond, 1, "CT"), 3);
    QCOMPARE(status(panel_->odsSecond, 3, "VT"), 1);
    QCOMPARE(panel_->odsFirst->RecordCount(), 14);
    const prefs::TPreference* preference = window_->GetPreference();
    const QColor impossible = util::ColorToQColor(
        qint64(preference->GetFloatParamByName("CL_SCDL_PREFER_IMPOSSIBLE")));
    QTRY_COMPARE(shownColour(panel_->dbgFirst, 2, 1), impossible);
    QVERIFY(window_->biSavePreferences->isVisible());
    QVERIFY(!window_->biSavePreferences->isEnabled());
  }

  // Painted preferences are saved per class with Ctrl+S; the other classes keep theirs.
  void paintedAndSavedPerClass() {
    open();
    goTo("5-А");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgSecond, 6, 4);
    QVERIFY(window_->biSavePreferences->isEnabled());
    window_->dbgMain()->setFocus();
    QTest::keyClick(window_->dbgMain(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!window_->biSavePreferences->isEnabled());
    QCOMPARE(stored("TTDEP0000005", "desired_status_id = 3"), QString("2/5/7=3"));
    QCOMPARE(stored("TTDEP0000005").split(' ').size(), 6);
    QCOMPARE(stored("TTDEP0000006"), QString("1/2/2=2 1/2/3=3"));
    goTo("6-А");
    goTo("5-А");
    QCOMPARE(status(panel_->odsSecond, 7, "PT"), 3);
  }

  // Leaving a class with changes asks with its name; "Ні" disables saving and the next class
  // drops them, "Так" saves them.
  void leavingClassAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no") << "Ні" << "";
    QTest::newRow("yes") << "Так" << "1/1/1=3 1/2/1=1 1/3/1=1 1/4/1=1 1/5/1=1 1/6/1=1";
  }
  void leavingClassAsks() {
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    open();
    goTo("5-А");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 0, 0);
    ScopedDialogResponder dialogs;
    dialogs.click(answer);
    goTo("7-Б");
    QCOMPARE(dialogs.texts(), QStringList{QString(kQuestion).arg("5-А")});
    QCOMPARE(::stored("TTDEP0000005"), stored);
    QVERIFY(!window_->biSavePreferences->isEnabled());
    QVERIFY(!panel_->IsModified());
    goTo("5-А");
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(status(panel_->odsFirst, 1, "PN"), answer == "Так" ? 3 : 1);
  }

  // Another node of the tree with unsaved preferences asks first.
  void treeNodeChangeAsks() {
    open();
    goTo("6-А");
    QTest::mouseClick(panel_->sbtnDesired, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 2, 1);
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    tree::TisTree* tree = window_->ftFilterTree();
    QTreeWidgetItem* node = walk(*tree, {"Навчальні роки", "2025/2026", "Паралелі", "7"});
    QVERIFY(node);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QTRY_COMPARE(listedRows(*window_, "DEPARTMENT_NAME"), QStringList{"7-Б"});
    QCOMPARE(dialogs.texts(), QStringList{QString(kQuestion).arg("6-А")});
    QCOMPARE(::stored("TTDEP0000006", "day_id = 2 and lesson_number_id = 3"),
             QString("1/2/3=1"));
  }

  // "Поновити дані" reads the list anew on its class without a question, and what was painted
  // stays to be saved.
  void refreshKeepsWhatWasPainted() {
    open();
    goTo("7-Б");
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 1, 1);
    ScopedDialogResponder dialogs;
    window_->biRefreshTree()->trigger();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(window_->odsList()->FieldByName("DEPARTMENT_NAME")->AsString(), QString("7-Б"));
    QVERIFY(panel_->IsModified());
    QCOMPARE(status(panel_->odsFirst, 2, "VT"), 3);
    window_->biSavePreferences->trigger();
    QCOMPARE(stored("TTDEP0000007", "desired_status_id = 3"), QString("1/2/2=3"));
  }

  // A user without administration sees the preferences greyed and has no save item.
  void greyedForANonAdministrator() {
    open(timetableUsers().editor);
    goTo("6-А");
    QVERIFY(panel_->dbgFirst->isVisible());
    QVERIFY(!panel_->dbgFirst->isEnabled());
    QVERIFY(!panel_->dbgSecond->isEnabled());
    QVERIFY(!panel_->sbtnImpossible->isEnabled());
    QVERIFY(!window_->biSavePreferences->isVisible());
    QCOMPARE(status(panel_->odsFirst, 3, "VT"), 3);
    clickCell(panel_->dbgFirst, 0, 0);
    QVERIFY(!panel_->IsModified());
  }

  // Outside a school the panel is not there at all.
  void noPanelOutsideASchool() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    QVERIFY(clickMenuItem(**main_, "biDepartment"));
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* found = qobject_cast<TfrmDepartmentTreeAdv*>(child)) window_ = found;
    QVERIFY(window_);
    QVERIFY(!window_->PreferencesOffered());
    QVERIFY(!window_->pnlPreference->isVisible());
    QVERIFY(!window_->biShowHidePref->isVisible());
    QVERIFY(!window_->biSavePreferences->isEnabled());
  }

  // Only a one-week school hides the second week; the synchronisation and the copy buttons
  // are there for two weeks or more.
  void weeksShown_data() {
    QTest::addColumn<QString>("weeks");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("tools");
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("1") << "1" << false << false;
    QTest::newRow("2") << "2" << true << true;
    QTest::newRow("3") << "3" << true << true;
  }
  void weeksShown() {
    QFETCH(QString, weeks);
    QFETCH(bool, second);
    QFETCH(bool, tools);
    setUp("update tavn.setting set setting_value = '" + weeks +
          "' where setting_id = 'SCHEDULE_WEEK_QUANTITY'");
    open();
    goTo("6-А");
    QCOMPARE(panel_->dbgSecond->isVisible(), second);
    QCOMPARE(panel_->lblSecondWeek->isVisible(), second);
    QCOMPARE(panel_->odsSecond->Active(), second);
    for (QWidget* tool : QList<QWidget*>{panel_->chbSyncronize, panel_->sbtnToSecond,
                                         panel_->sbtnToFirst})
      QCOMPARE(tool->isVisible(), tools);
    QCOMPARE(panel_->pnlTop->height(), second ? 40 : 25);
  }

  // A preference another user saved meanwhile refuses the save: nothing is written and the
  // user keeps his changes.
  void staleSaveRefused() {
    open();
    goTo("6-А");
    QTest::mouseClick(panel_->sbtnDesired, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 2, 1);
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 4, 0);
    setUp("update tavn.scdl_preference_department set desired_status_id = 1 "
          "where department_id = 'TTDEP0000006' and lesson_number_id = 3");
    const QString before = stored("TTDEP0000006");
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    window_->biSavePreferences->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("Запис змінено іншим користувачем"),
             qPrintable(dialogs.last().text));
    QCOMPARE(stored("TTDEP0000006"), before);
    QVERIFY(panel_->IsModified());
    QVERIFY(window_->biSavePreferences->isEnabled());
    QCOMPARE(status(panel_->odsFirst, 5, "PN"), 3);
  }

  // Leaving a class whose preferences another user saved meanwhile: "Так" is refused, and the
  // user stays on the class with what he painted. Read anew, his next save goes through.
  void refusedSaveOnLeavingStays() {
    open();
    goTo("6-А");
    QTest::mouseClick(panel_->sbtnDesired, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 2, 1);
    QTest::mouseClick(panel_->sbtnImpossible, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 4, 0);
    setUp("update tavn.scdl_preference_department set desired_status_id = 1 "
          "where department_id = 'TTDEP0000006' and lesson_number_id = 3");
    const QString before = stored("TTDEP0000006");
    ScopedDialogResponder dialogs;
    dialogs.click("Так").click("ОК");
    clickRow("7-Б");
    QTRY_COMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.texts().first(), QString(kQuestion).arg("6-А"));
    QVERIFY2(dialogs.last().text.contains("Запис змінено іншим користувачем"),
             qPrintable(dialogs.last().text));
    QCOMPARE(stored("TTDEP0000006"), before);
    // Still on 6-А, in the list as the user sees it too, with the preferences he painted.
    QCOMPARE(window_->odsList()->FieldByName("DEPARTMENT_NAME")->AsString(), QString("6-А"));
    QTRY_COMPARE(window_->dbgMain()->currentIndex().row(), rowOf("6-А"));
    QVERIFY(panel_->IsModified());
    QVERIFY(window_->biSavePreferences->isEnabled());
    QCOMPARE(status(panel_->odsFirst, 3, "VT"), 1);
    QCOMPARE(status(panel_->odsFirst, 5, "PN"), 3);
    const prefs::TPreference* preference = window_->GetPreference();
    const QColor impossible = util::ColorToQColor(
        qint64(preference->GetFloatParamByName("CL_SCDL_PREFER_IMPOSSIBLE")));
    QTRY_COMPARE(shownColour(panel_->dbgFirst, 4, 0), impossible);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));

    // He lets them go, comes back to the class as stored now and paints again.
    ScopedDialogResponder again;
    again.click("Ні");
    goTo("7-Б");
    goTo("6-А");
    QCOMPARE(again.count(), 1);
    QCOMPARE(status(panel_->odsFirst, 3, "VT"), 1);
    QCOMPARE(status(panel_->odsFirst, 5, "PN"), 1);
    clickCell(panel_->dbgFirst, 4, 0);
    window_->biSavePreferences->trigger();
    QVERIFY(!window_->biSavePreferences->isEnabled());
    QVERIFY(!panel_->IsModified());
    QCOMPARE(again.count(), 1);
    QCOMPARE(stored("TTDEP0000006", "desired_status_id = 3"), QString("1/1/5=3"));
  }

  // The current class's preferences are read as the list arrives, and so they go ahead with
  // the list: from the third opening on the same year (the first two tell what an opening
  // reads) the server has read them before the window is even made. They are what is stored
  // when the window opens: another user's preference stored between the openings shows.
  void preferencesGoAheadWithTheList() {
    open();
    const QString first = window_->odsList()->FieldByName("DEPARTMENT_ID")->AsString();
    const QString name = window_->odsList()->FieldByName("DEPARTMENT_NAME")->AsString();
    ora::TOracleQuery pidQuery(dmMain->ossnMain);
    pidQuery.SQL = QStringList{"select pg_backend_pid() from dual"};
    pidQuery.Execute();
    const QString pid = pidQuery.Field(0).toString();
    const auto lastStatement = [&] {
      return TestDatabase::instance()
          .rows("select query from pg_stat_activity where pid = " + pid)
          .value(0);
    };
    for (const bool sent : {false, true, true}) {
      QPointer<TfrmDepartmentTreeAdv> closed = window_;
      window_->PlacementWidget()->close();
      QTRY_VERIFY(!closed);
      if (sent)
        setUp("insert into tavn.scdl_preference_department (department_id, day_id, "
              "lesson_number_id, week_schedule_id, desired_status_id) values ('" +
              first + "', 1, 1, 1, 3) on conflict do nothing");
      pidQuery.SQL = QStringList{"select 'між вікнами' from dual"};
      pidQuery.Execute();
      QVERIFY(clickMenuItem(**main_, "biDepartment"));
      window_ = nullptr;
      for (QWidget* child : (*main_)->MdiChildren())
        if (auto* found = qobject_cast<TfrmDepartmentTreeAdv*>(child)) window_ = found;
      QVERIFY(window_);
      panel_ = window_->pnlPreference;
      // Made, its list waiting for the pause to run out (the events are left alone meanwhile):
      // what the server read last is the list's read, or the preferences sent behind it. The
      // waits only bound a failure.
      const auto readLast = [&](bool preferences) {
        QElapsedTimer waited;
        waited.start();
        QString last;
        while (!(last = lastStatement()).contains("v_scdl_preference_department") &&
               (preferences || !last.contains("dp.department_name")) && waited.elapsed() < 60000)
          QTest::qSleep(20);
        return last.contains("v_scdl_preference_department");
      };
      QCOMPARE(readLast(sent), sent);
      QVERIFY(!window_->odsList()->Active());
      QTRY_VERIFY(window_->odsList()->Active() && panel_->odsFirst->Active());
      QCOMPARE(window_->odsList()->FieldByName("DEPARTMENT_NAME")->AsString(), name);
      QCOMPARE(status(panel_->odsFirst, 1, "PN"), sent ? 3 : 1);
    }
  }

  // Once the class window is closed, the next one is made while the program is idle, and the
  // menu's next opening shows that one: on the node the user left, with what is stored at that
  // opening (a class another user renamed meanwhile, a preference he stored). What was made on
  // one logon is not shown on the next: that opening makes its own.
  void nextWindowMadeAhead() {
    const auto madeAhead = [] {
      QPointer<TfrmDepartmentTreeAdv> found;
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TfrmDepartmentTreeAdv*>(widget))
          if (!window->isVisible()) found = window;
      return found;
    };
    const auto close = [this] {
      QPointer<TfrmDepartmentTreeAdv> closed = window_;
      window_->PlacementWidget()->close();
      QTRY_VERIFY(!closed);
    };
    open();
    QVERIFY(!madeAhead());
    close();
    QPointer<TfrmDepartmentTreeAdv> ahead;
    QTRY_VERIFY((ahead = madeAhead()));
    setUp("update tavn.department set department_name = '7-В' "
          "where department_id = 'TTDEP0000007';"
          "insert into tavn.scdl_preference_department (department_id, day_id, "
          "lesson_number_id, week_schedule_id, desired_status_id) values "
          "('TTDEP0000007', 1, 1, 1, 3) on conflict do nothing");
    QVERIFY(clickMenuItem(**main_, "biDepartment"));
    QTRY_COMPARE((*main_)->ActiveMdiChild(), static_cast<QWidget*>(ahead.data()));
    window_ = ahead;
    panel_ = window_->pnlPreference;
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->ftFilterTree()->Selected()->text(0), QString("2025/2026"));
    QTRY_VERIFY(window_->odsList()->Active() && panel_->odsFirst->Active());
    QCOMPARE(rowOf("7-Б"), -1);
    goTo("7-В");
    QTRY_COMPARE(status(panel_->odsFirst, 1, "PN"), 3);

    close();
    QTRY_VERIFY((ahead = madeAhead()));
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    QVERIFY(!ahead);
    // The logon's dialog gone, the main window is active again, as for the user.
    (*main_)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&**main_));
    QVERIFY(clickMenuItem(**main_, "biDepartment"));
    window_ = nullptr;
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* found = qobject_cast<TfrmDepartmentTreeAdv*>(child)) window_ = found;
    QVERIFY(window_);
    QVERIFY(window_->isVisible());
    QTRY_VERIFY(window_->odsList()->Active());
    QVERIFY(rowOf("7-В") >= 0);
  }

  // Closing the window asks about unsaved preferences; "Так" saves them.
  void closingAsks() {
    open();
    goTo("7-Б");
    QTest::mouseClick(panel_->sbtnunDesired, Qt::LeftButton);
    clickCell(panel_->dbgFirst, 9, 2);
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    QPointer<TfrmDepartmentTreeAdv> window = window_;
    window_->PlacementWidget()->close();
    QTRY_VERIFY(!window || !window->isVisible());
    window_ = nullptr;
    QCOMPARE(dialogs.texts(), QStringList{QString(kQuestion).arg("7-Б")});
    QCOMPARE(stored("TTDEP0000007", "desired_status_id = 2"), QString("1/3/10=2"));
  }
};

TAVN_TEST_MAIN(TestClassPreferences)
#include "tst_classpreferences.moc"
