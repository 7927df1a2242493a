// The history of an employee's card as an administrator corrects it: versions, states and
// appointments changed in the window and written only when the server's checks of the states
// pass; the removal of an employee with his last version; the server's words for every error
// the window expects.
#include <QApplication>
#include <QDateTimeEdit>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "StaffTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fEmpAnketaAdmin.h"
#include "fEmployeeAnketa.h"
#include "fEmployeeTree.h"
#include "fMainTavn.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

using namespace staff;
using namespace tavn::test;

namespace {

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

bool activate(QWidget* widget) {
  QWidget* window = widget->window();
  if (QApplication::activeWindow() == window) return true;
  if (!window->isVisible()) {
    window->resize(1000, 700);
    window->show();
  }
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

void clickCell(grids::TDBGridComboEh* grid, int row, int column) {
  grid->scrollTo(grid->model()->index(row, column));
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Opens the date cell's editor with F2, picks the date as from its calendar and presses Enter.
void enterDate(grids::TDBGridComboEh* grid, int row, const char* field, const QDate& date) {
  QVERIFY(activate(grid));
  clickCell(grid, row, grid->FindColumn(QString::fromLatin1(field)));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QDateTimeEdit*>(QApplication::focusWidget());
  QVERIFY(editor);
  editor->setDate(date);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  // A refused date leaves its editor open: the user gives it up with Esc.
  if (QApplication::focusWidget() == editor) QTest::keyClick(editor, Qt::Key_Escape);
}

TfrmEmpAnketaAdmin* lastHistory(shell::TfrmMainTavn& main) {
  TfrmEmpAnketaAdmin* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* history = qobject_cast<TfrmEmpAnketaAdmin*>(child)) found = history;
  return found;
}

// Runs a query on the program's session; the error it raised (empty: none), rolled back.
QString serverError(const QString& sql) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{sql};
  QString shown;
  try {
    query.Execute();
    dmMain->ossnMain->Rollback();
    return {};
  } catch (const std::exception& e) {
    dmMain->ossnMain->Rollback();
    if (!GetSuspectedErrorMessage(e, TfrmEmpAnketaAdmin::SuspectedErrors(), shown))
      return "not expected: " + QString::fromUtf8(e.what());
    return shown;
  }
}

// Two versions of Гнатенко's card (working, dismissed).
const char kVersions[] =
    "insert into tavn.hist_employee (employee_id, actual_from, last_name, first_name, "
    "middle_name) values ('TSEMP0000004', date '2019-09-01', 'Гнатенко', 'Іван', 'Олегович'), "
    "('TSEMP0000004', date '2023-06-30', 'Гнатенко', 'Іван', 'Олегович')";

} // namespace

class TestEmpHistory : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  // The history of the employee, opened from the staff list's item on his row.
  TfrmEmpAnketaAdmin* openHistory(const QString& id) {
    if (!logOnStaff(**main_, staffUsers().admin)) return nullptr;
    TfrmEmployeeTree* list = openStaffList(**main_);
    if (!list) return nullptr;
    if (!QTest::qWaitFor([list] { return list->odsList()->Active(); }, 5000)) return nullptr;
    if (!list->odsList()->Active() || !list->odsList()->Locate("EMPLOYEE_ID", {id}))
      return nullptr;
    list->RefreshItemsState();
    if (!list->biEditEmpHistory->isVisible() || !list->biEditEmpHistory->isEnabled())
      return nullptr;
    list->biEditEmpHistory->trigger();
    return lastHistory(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareStaffTests();
  }

  void init() { main_ = newMainWindow(kStaffFixture); }
  void cleanup() { main_.reset(); }

  // Each error the window expects reaches the user in the server's words.
  void expectedErrorsShowTheServersText_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("shown");
    QTest::newRow("same states") << "insert into tavn.hist_emp_state values (default, "
                                    "'TSHES0000012', 'TSEMP0000001', 1, date '2021-09-01')"
                                 << "select pck_admin_employee.is_same_states_far('TSEMP0000001')"
                                 << "Два стани співробітника, що йдуть один за одним, не можуть "
                                    "бути однаковими.";
    QTest::newRow("no state") << "delete from tavn.hist_emp_state where employee_id = "
                                 "'TSEMP0000003'"
                              << "select pck_admin_employee.is_atleast_one_state('TSEMP0000003')"
                              << "Співробітник повинен мати хоча б один стан.";
    QTest::newRow("first dismissed")
        << "update tavn.hist_emp_state set employee_state_id = 3 where employee_id = "
           "'TSEMP0000003'"
        << "select pck_admin_employee.is_last_and_1st_st_nt_frd('TSEMP0000003')"
        << "Перший і останній стани співробітника не можуть бути станом \"звільнений\". "
           "Звільняйте співробітника майстром звільнення.";
    QTest::newRow("two states a day")
        << ""
        << "call pck_admin_employee.hist_emp_state_insert(null, 'TSEMP0000002', "
           "date '2020-09-01', 2, null, null)"
        << "На одну дату не може бути зареєстровано два стани співробітника.";
    QTest::newRow("future state") << ""
                                  << "call pck_admin_employee.hist_emp_state_insert(null, "
                                     "'TSEMP0000002', current_date + 1, 2, null, null)"
                                  << "Дата прийняття на посаду не може бути більшою за поточну.";
    QTest::newRow("future end") << ""
                                << "call pck_admin_employee.hist_emp_position_insert(null, "
                                   "'TSPOS0000001', 'TSEMP0000002', 5, 1, date '2020-09-01', "
                                   "current_date + 1, null)"
                                << "Дата звільнення з посади не може бути більшою за поточну.";
    QTest::newRow("end before start")
        << ""
        << "call pck_admin_employee.hist_emp_position_insert(null, 'TSPOS0000001', "
           "'TSEMP0000002', 5, 1, date '2020-09-01', date '2020-08-01', null)"
        << "Дата звільнення з посади не може бути ранішою за дату призначення.";
    QTest::newRow("salaries") << ""
                              << "call pck_admin_employee.hist_emp_position_insert(null, "
                                 "'TSPOS0000001', 'TSEMP0000002', 5, 0, date '2020-09-01', null, null)"
                              << "Кількість окладів має бути більшою за нуль і меншою за 100.";
    QTest::newRow("no date") << ""
                             << "call pck_admin_employee.hist_emp_position_insert(null, "
                                "'TSPOS0000001', 'TSEMP0000002', 5, 1, null, null, null)"
                             << "Дата \"Актуально Від\" повинна бути заповнена.";
    QTest::newRow("teaching load")
        << "insert into tavn.hist_employee (employee_id, actual_from, last_name) values "
           "('TSEMP0000002', date '2020-09-01', 'Бойко'); insert into tavn.study_group "
           "(study_group_id, department_id, study_group_name, is_department) values "
           "('TSSGR0000001', 'TSDEP0000001', '5-А', 1) on conflict do nothing; "
           "insert into tavn.emp_disc_group values (default, 'TSEDG0000001', 'TSEMP0000002', 9, "
           "'TSSGR0000001', 2)"
        << "call pck_admin_employee.hist_employee_delete('TSEMP0000002', date '2020-09-01', "
           "'%VERSION%')"
        << "Співробітник має навантаження: спочатку зніміть з нього години.";
  }
  void expectedErrorsShowTheServersText() {
    QFETCH(QString, setup);
    QFETCH(QString, call);
    QFETCH(QString, shown);
    if (!setup.isEmpty()) setUp(setup);
    // A deletion sends the version the window read.
    call.replace("%VERSION%", db("select xmin::text from tavn.hist_employee where employee_id = "
                                 "'TSEMP0000002' and actual_from = '2020-09-01'"));
    logOnMain(staffUsers().admin, kStaffPassword);
    QCOMPARE(serverError(call), shown);
  }

  // The history's writes are the administration's; the checks answer 1 for a sound history.
  void writesNeedTheAdministration() {
    logOnMain(staffUsers().teacher, kStaffPassword);
    QVERIFY(serverError("call pck_admin_employee.hist_emp_state_insert(null, 'TSEMP0000002', "
                        "date '2021-01-10', 2, null, null)")
                .contains("20111"));
    logOnMain(staffUsers().admin, kStaffPassword);
    QCOMPARE(serverError("select pck_admin_employee.is_same_states_far('TSEMP0000004') + "
                         "pck_admin_employee.is_atleast_one_state('TSEMP0000004')"),
             QString());
    QCOMPARE(db("select pck_admin_employee.get_last_employee_state_id('TSEMP0000004')"),
             QString("3"));
  }

  // One of two versions goes; the employee stays.
  void deletingOneOfSeveralVersions() {
    setUp(kVersions);
    TfrmEmpAnketaAdmin* history = openHistory("TSEMP0000004");
    QVERIFY(history);
    QCOMPARE(history->odsAnketa->RecordCount(), 2);
    QVERIFY(history->biDeleteAnketa->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    history->biDeleteAnketa->trigger();
    QCOMPARE(dialogs.last().text, QString("Видалити запис з історії анкет співробітника?"));
    QVERIFY(history->biSaveHistory->isEnabled());
    QVERIFY(history->isSaveChanges());
    QCOMPARE(db("select string_agg(actual_from::text, ',') from tavn.hist_employee "
                "where employee_id = 'TSEMP0000004'"),
             QString("2019-09-01"));
    QCOMPARE(db("select count(*) from tavn.employee where employee_id = 'TSEMP0000004'"),
             QString("1"));
  }

  // The only version, with the employee's card open: the card is asked to close; kept open,
  // it keeps the version; closed, the employee is removed and the history closes.
  void deletingTheOnlyVersionAsksTheOpenCard() {
    setUp("insert into tavn.hist_employee (employee_id, actual_from, last_name, first_name, "
          "middle_name) values ('TSEMP0000003', date '2020-09-01', 'Василенко', 'Олена', "
          "'Сергіївна')");
    TfrmEmpAnketaAdmin* history = openHistory("TSEMP0000003");
    QVERIFY(history);
    EmployeeAnketaExecute("TSEMP0000003", "", nullptr);
    QVERIFY(lastCard(**main_));
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так").click("Так").click("Ні");
      history->biDeleteAnketa->trigger();
      QCOMPARE(dialogs.texts().value(1),
               QString("Усі дані, що стосуються даного співробітника будуть видалені."));
      QCOMPARE(dialogs.last().text,
               QString("Анкету співробітника Василенко Олена Сергіївна відкрито у редакторі. "
                       "Видалити?"));
      QCOMPARE(history->odsAnketa->RecordCount(), 1);
      QVERIFY(!history->AnketaDeleted());
      QVERIFY(lastCard(**main_));
    }
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так").click("Так").click("Так");
      history->biDeleteAnketa->trigger();
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
      QTRY_VERIFY(!lastCard(**main_));
      QVERIFY(history->AnketaDeleted());
      QVERIFY(!history->pcEmpAdmin->isTabVisible(history->pcEmpAdmin->indexOf(history->tsState)));
      QVERIFY(!history->biAddAnketa->isEnabled());
    }
    QPointer<TfrmEmpAnketaAdmin> watched(history);
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QVERIFY(!history->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("Оскільки анкету було видалено, форму слід закрити."));
    QTRY_VERIFY(!watched);
    QCOMPARE(db("select count(*) from tavn.employee where employee_id = 'TSEMP0000003'"),
             QString("0"));
  }

  // A teacher with hours cannot be removed: the server's text, nothing deleted, the deletion
  // still waits in the window.
  void teacherWithHoursIsKept() {
    setUp("insert into tavn.hist_employee (employee_id, actual_from, last_name) values "
          "('TSEMP0000002', date '2020-09-01', 'Бойко'); insert into tavn.study_group "
          "(study_group_id, department_id, study_group_name, is_department) values "
          "('TSSGR0000001', 'TSDEP0000001', '5-А', 1) on conflict do nothing; "
          "insert into tavn.emp_disc_group values (default, 'TSEDG0000001', 'TSEMP0000002', 9, "
          "'TSSGR0000001', 2)");
    TfrmEmpAnketaAdmin* history = openHistory("TSEMP0000002");
    QVERIFY(history);
    ScopedDialogResponder dialogs;
    dialogs.click("Так").click("Так").click("OK");
    history->biDeleteAnketa->trigger();
    QVERIFY(!history->isSaveChanges());
    QCOMPARE(dialogs.last().text,
             QString("Співробітник має навантаження: спочатку зніміть з нього години."));
    QCOMPARE(db("select count(*) from tavn.hist_employee where employee_id = 'TSEMP0000002'"),
             QString("1"));
    QVERIFY(history->biSaveHistory->isEnabled());
  }

  // Two states on one day are refused before anything is written.
  void sameDayStatesRefused() {
    TfrmEmpAnketaAdmin* history = openHistory("TSEMP0000004");
    QVERIFY(history);
    history->pcEmpAdmin->setCurrentWidget(history->tsState);
    QVERIFY(activate(history->dbgEmployeeState));
    history->biAddStateClick();
    ora::TOracleDataSet* states = history->odsEmpState;
    QVERIFY(states->state() == ora::TOracleDataSet::dsInsert);
    states->FieldByName("EMPLOYEE_STATE_ID")->SetValue(2);
    enterDate(history->dbgEmployeeState, 0, "ACTUAL_FROM1", QDate(2023, 6, 30));
    QCOMPARE(states->FieldByName("ACTUAL_FROM1")->AsDate(), QDate(2023, 6, 30));
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QVERIFY(!history->isSaveChanges());
    QCOMPARE(dialogs.last().text,
             QString("Дата \"Актуально Від\" повинна бути заповнена, та на одну дату не може "
                     "бути зареєстровано два статуси."));
    QCOMPARE(db("select count(*) from tavn.hist_emp_state where employee_id = 'TSEMP0000004'"),
             QString("2"));
  }

  // Tomorrow as the end of an appointment: refused in the cell, the old value kept; a state
  // corrected to another past date is written with the check of the server.
  void futureDatesRefusedInTheCells() {
    setUp("insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, "
          "quantity, actual_from) values ('TSPOS0000001', 'TSEMP0000002', 5, 1, "
          "date '2020-09-01')");
    TfrmEmpAnketaAdmin* history = openHistory("TSEMP0000002");
    QVERIFY(history);
    history->pcEmpAdmin->setCurrentWidget(history->tsPosition);
    QVERIFY(activate(history->dbgEmpPosition));
    const QDate tomorrow = GetServerDate(dmMain->ossnMain).addDays(1);
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    enterDate(history->dbgEmpPosition, 0, "ACTUAL_TO", tomorrow);
    QCOMPARE(dialogs.last().text,
             QString("Дата звільнення з посади не може буде більшою за поточну."));
    QVERIFY(history->odsPosition->FieldByName("ACTUAL_TO")->IsNull());
    dialogs.click("OK");
    enterDate(history->dbgEmpPosition, 0, "ACTUAL_FROM", tomorrow);
    QCOMPARE(dialogs.last().text,
             QString("Дата прийняття на посаду не може буде більшою за поточну."));
    QCOMPARE(history->odsPosition->FieldByName("ACTUAL_FROM")->AsDate(), QDate(2020, 9, 1));
    enterDate(history->dbgEmpPosition, 0, "ACTUAL_FROM", QDate(2020, 10, 1));
    QVERIFY(history->isSaveChanges());
    QCOMPARE(db("select actual_from from tavn.hist_emp_position where emp_position_id = "
                "'TSPOS0000001'"),
             QString("2020-10-01"));
  }

  // Another administrator saved the same appointment since the window read it: this save is
  // refused with the common message, nothing of it is written and the correction stays in the
  // grid; read anew, the same correction saves.
  void appointmentSavedMeanwhileIsNotOverwritten() {
    setUp("insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, "
          "quantity, actual_from) values ('TSPOS0000001', 'TSEMP0000002', 5, 1, "
          "date '2020-09-01')");
    TfrmEmpAnketaAdmin* history = openHistory("TSEMP0000002");
    QVERIFY(history);
    history->pcEmpAdmin->setCurrentWidget(history->tsPosition);
    QVERIFY(activate(history->dbgEmpPosition));
    enterDate(history->dbgEmpPosition, 0, "ACTUAL_FROM", QDate(2020, 10, 1));
    setUp("update tavn.hist_emp_position set quantity = 0.5 where emp_position_id = "
          "'TSPOS0000001'");
    {
      ScopedDialogResponder dialogs;
      dialogs.click("OK");
      QVERIFY(!history->isSaveChanges());
      QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    }
    QCOMPARE(db("select actual_from || ' ' || quantity from tavn.hist_emp_position "
                "where emp_position_id = 'TSPOS0000001'"),
             QString("2020-09-01 0.50"));
    QCOMPARE(history->odsPosition->FieldByName("ACTUAL_FROM")->AsDate(), QDate(2020, 10, 1));
    QVERIFY(history->biSaveHistory->isEnabled());

    history->ConfirmSave = false;
    history->close();
    QApplication::processEvents();
    history = openHistory("TSEMP0000002");
    QVERIFY(history);
    history->pcEmpAdmin->setCurrentWidget(history->tsPosition);
    QVERIFY(activate(history->dbgEmpPosition));
    enterDate(history->dbgEmpPosition, 0, "ACTUAL_FROM", QDate(2020, 10, 1));
    ScopedDialogResponder dialogs;
    QVERIFY2(history->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(db("select actual_from || ' ' || quantity from tavn.hist_emp_position "
                "where emp_position_id = 'TSPOS0000001'"),
             QString("2020-10-01 0.50"));
  }

  // The history's writes from plain SQL: a version other than the one read (another user's
  // save came first), or a record of another employee under this one's key, is refused and
  // changes nothing; the version read is taken. %ROWID:<state>% and %VERSION:<table>:<key>%
  // stand for the values the window would have read.
  void historyWritesTakeTheVersionRead_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("unchanged");
    const QString state = "select count(*) || ' ' || min(employee_state_id) from "
                          "tavn.hist_emp_state where employee_id = 'TSEMP0000004'";
    QTest::newRow("state changed")
        << "call pck_admin_employee.hist_emp_state_update('TSEMP0000004', date '2019-09-01', 2, "
           "null, %ROWID:TSHES0000041%, '%STALE%', null)"
        << state;
    QTest::newRow("state of another employee")
        << "call pck_admin_employee.hist_emp_state_update('TSEMP0000004', date '2019-09-01', 2, "
           "null, %ROWID:TSHES0000021%, '%VERSION:TSHES0000021%', null)"
        << "select count(*) || ' ' || min(employee_state_id) from tavn.hist_emp_state where "
           "employee_id = 'TSEMP0000002'";
    QTest::newRow("state deleted")
        << "call pck_admin_employee.hist_emp_state_delete('TSEMP0000004', %ROWID:TSHES0000041%, "
           "'%STALE%')"
        << state;
    QTest::newRow("appointment deleted")
        << "call pck_admin_employee.hist_emp_position_delete('TSPOS0000001', '%STALE%')"
        << "select count(*) from tavn.hist_emp_position where employee_id = 'TSEMP0000004'";
    QTest::newRow("version deleted")
        << "call pck_admin_employee.hist_employee_delete('TSEMP0000004', date '2019-09-01', "
           "'%STALE%')"
        << "select count(*) from tavn.hist_employee where employee_id = 'TSEMP0000004'";
  }
  void historyWritesTakeTheVersionRead() {
    QFETCH(QString, call);
    QFETCH(QString, unchanged);
    setUp(kVersions);
    setUp("insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, "
          "quantity, actual_from, actual_to) values ('TSPOS0000001', 'TSEMP0000004', 5, 1, "
          "date '2019-09-01', date '2023-06-30')");
    for (const char* id : {"TSHES0000041", "TSHES0000021"}) {
      const QString key = QString::fromLatin1(id);
      call.replace("%ROWID:" + key + "%",
                   db("select rowid from tavn.hist_emp_state where hist_emp_state_id = '" + key +
                      "'"));
      call.replace("%VERSION:" + key + "%",
                   db("select xmin::text from tavn.hist_emp_state where hist_emp_state_id = '" +
                      key + "'"));
    }
    const QString before = db(unchanged);
    logOnMain(staffUsers().admin, kStaffPassword);
    const QString refused = serverError(QString(call).replace("%STALE%", "0"));
    QVERIFY2(refused.contains("Запис змінено"), qPrintable(refused));
    QCOMPARE(db(unchanged), before);
    // The same write with the version as it is now goes through (rolled back).
    if (call.contains("%STALE%")) {
      const QString now =
          call.contains("hist_emp_state")
              ? db("select xmin::text from tavn.hist_emp_state where hist_emp_state_id = "
                   "'TSHES0000041'")
          : call.contains("hist_emp_position")
              ? db("select xmin::text from tavn.hist_emp_position where emp_position_id = "
                   "'TSPOS0000001'")
              : db("select xmin::text from tavn.hist_employee where employee_id = "
                   "'TSEMP0000004' and actual_from = date '2019-09-01'");
      QCOMPARE(serverError(QString(call).replace("%STALE%", now)), QString());
    }
  }

  // Closing with an unsaved correction asks: "Ні" drops it, "Так" writes it before the
  // window goes.
  void closingAsksToSave() {
    setUp("insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, "
          "quantity, actual_from) values ('TSPOS0000001', 'TSEMP0000002', 5, 1, "
          "date '2020-09-01')");
    const auto correctAndClose = [&](const QDate& date, const char* answer) {
      TfrmEmpAnketaAdmin* history = openHistory("TSEMP0000002");
      QVERIFY(history);
      history->pcEmpAdmin->setCurrentWidget(history->tsPosition);
      QVERIFY(activate(history->dbgEmpPosition));
      enterDate(history->dbgEmpPosition, 0, "ACTUAL_FROM", date);
      QPointer<TfrmEmpAnketaAdmin> closing = history;
      ScopedDialogResponder dialogs;
      dialogs.click(answer);
      history->close();
      QTRY_VERIFY(!closing);
      QCOMPARE(dialogs.count(), 1);
    };
    correctAndClose(QDate(2020, 10, 1), "Ні");
    QCOMPARE(db("select actual_from from tavn.hist_emp_position where emp_position_id = "
                "'TSPOS0000001'"),
             QString("2020-09-01"));
    correctAndClose(QDate(2020, 10, 1), "Так");
    QCOMPARE(db("select actual_from from tavn.hist_emp_position where emp_position_id = "
                "'TSPOS0000001'"),
             QString("2020-10-01"));
  }

  // Outside a school only the version editor is left.
  void viewOnlyOutsideASchool() {
    setUp(kVersions);
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    EmpAnketaAdminExecute("TSEMP0000004", nullptr);
    TfrmEmpAnketaAdmin* history = lastHistory(**main_);
    QVERIFY(history);
    QVERIFY(history->ViewOnly());
    QVERIFY(history->biEditAnketa->isEnabled());
    for (forms::TTBItem* item : {history->biRefresh, history->biSaveHistory, history->biAddAnketa,
                                 history->biDeleteAnketa})
      QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    history->pcEmpAdmin->setCurrentWidget(history->tsState);
    QVERIFY(!history->biAddState->isEnabled());
    QVERIFY(!history->biDeleteState->isEnabled());
  }
};

TAVN_TEST_MAIN(TestEmpHistory)
#include "tst_emphistory.moc"
