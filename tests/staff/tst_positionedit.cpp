// Positions and rates as users meet them: the window opened from the main menu, rates typed
// and refused against the staffing table, the free rates counted at once, assignments ended
// on a date, the director check and the dates the server takes, and the window outside a
// school.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include <libpq-fe.h>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "PositionsTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fPositionEditTree.h"
#include "isTree.h"
#include "uToolbar.h"

using namespace staff;
using namespace tavn::test;

namespace {

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

} // namespace

class TestPositionEdit : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmpositionEditTree* form_ = nullptr;

  void open(const QString& user = QString()) {
    QVERIFY(logOnStaff(**main_, user.isEmpty() ? staffUsers().admin : user));
    ScopedDialogResponder dialogs;
    QVERIFY(clickMenuItem(**main_, "biEmployeePositionEdit"));
    form_ = childOf<TfrmpositionEditTree>(**main_);
    QVERIFY(form_);
    QTRY_VERIFY(form_->odsList()->Active() || dialogs.count() > 0);
    QCOMPARE(dialogs.texts(), QStringList());
  }

  // The row of the employee on the position, its cell of the field current.
  void goTo(const QString& employee, const QString& position, const QString& field) {
    ora::TOracleDataSet* list = form_->odsList();
    bool found = false;
    for (list->First(); !list->Eof() && !found; list->Next())
      found = list->FieldByName("EMP_NAME")->AsString().startsWith(employee) &&
              list->FieldByName("POSITION_NAME")->AsString() == position;
    QVERIFY2(found, qPrintable(employee + " / " + position));
    list->Prior();
    if (!(list->FieldByName("EMP_NAME")->AsString().startsWith(employee))) list->Next();
    goToColumn(form_->dbgMain(), field);
  }

  // Types into the current cell and leaves it with Tab: the row stays in editing.
  void typeAndTab(const QString& field, const QString& text) {
    grids::TDBGridComboEh* grid = form_->dbgMain();
    goToColumn(grid, field);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
  }

  void choosePosition(const QString& name, Qt::Key commit = Qt::Key_Return) {
    grids::TDBGridComboEh* grid = form_->dbgMain();
    grid->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(grid->window()));
    goToColumn(grid, "POSITION_ID");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(combo);
    const int index = combo->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    combo->setCurrentIndex(index);
    QTest::keyClick(combo, commit);
    QApplication::processEvents();
  }

  void chooseFilter(const QString& text) {
    QComboBox* combo = form_->dbcbPosition();
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  // Ends the current assignment as of today, as the user does.
  void endAssignment() {
    ScopedDialogResponder dialogs;
    dialogs.click("Так").click("Зберегти");
    form_->biDeletePosition->trigger();
    QCOMPARE(dialogs.count(), 2);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  QString freeLabel() const { return form_->lbLastPayRate()->text(); }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareStaffTests();
  }
  void init() { main_ = newMainWindow(positionsFixture()); }
  void cleanup() {
    if (form_) form_->ConfirmSave = false;
    form_ = nullptr;
    main_.reset();
  }

  // The staffing table has no row for the position: every rate is refused, the text naming
  // the rate and the 0 left.
  void positionWithoutStaffingRowRefusesRates() {
    open();
    goTo("Бойко", "Вчитель", "POSITION_ID");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    choosePosition("Вчитель-логопед");
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith(
                 "Введене значення 1 перевищує залишок окладів по даній посаді: 0"),
             qPrintable(dialogs.last().text));
    QCOMPARE(form_->odsList()->FieldByName("POSITION_ID")->AsInteger(), 5);
  }

  // Teachers: 3 rates, 1.5 held. From 1 to 1.5 asks only 0.5 more; from 1 to 2.6 is 1.6.
  void raisingARateChecksOnlyTheDifference() {
    open();
    goTo("Бойко", "Вчитель", "QUANTITY");
    QCOMPARE(freeLabel(), QString("1.5"));
    enterIntoCell(form_->dbgMain(), "1.5");
    QCOMPARE(form_->odsList()->FieldByName("QUANTITY")->AsFloat(), 1.5);
    QCOMPARE(freeLabel(), QString("1"));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    goToColumn(form_->dbgMain(), "QUANTITY");
    enterIntoCell(form_->dbgMain(), "2.6");
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith(
                 "Введене значення 1.1 перевищує залишок окладів по даній посаді: 1"),
             qPrintable(dialogs.last().text));
    QCOMPARE(freeLabel(), QString("1"));
  }

  // Ending asks the date and gives the rates back before anything is saved; the save writes
  // the end date; "Всі" shows the current row's free rates again.
  void endingAnAssignmentReturnsItsRates() {
    open();
    chooseFilter("Вчитель");
    QCOMPARE(form_->odsList()->RecordCount(), 2);
    QCOMPARE(freeLabel(), QString("1.5"));
    goTo("Бойко", "Вчитель", "QUANTITY");
    endAssignment();
    QCOMPARE(freeLabel(), QString("2.5"));
    QCOMPARE(form_->odsList()->RecordCount(), 1);
    QVERIFY(form_->isSaveChanges());
    QCOMPARE(db("select actual_to = current_date from tavn.hist_emp_position "
                "where emp_position_id = 'TSPOS0000021'"),
             QString("t"));
    chooseFilter("Всі");
    goTo("Василенко", "Бібліотекар", "QUANTITY");
    form_->odsList()->SetCurrentIndex(form_->odsList()->CurrentIndex());
    QTRY_COMPARE(freeLabel(), QString("0"));
  }

  // Two saves at once: the other workstation's save holds the school's staffing rows while it
  // assigns a teacher's rate, so this window's save waits for it (here a bound of 300 ms runs
  // out: the common message, the changes kept); once the other save is committed, this one
  // counts its rate and is refused by the staffing table instead of assigning more rates than
  // it gives. With the other assignment ended again, the same changes save.
  void interleavedSavesSeeEachOther() {
    open();
    goTo("Бойко", "Вчитель", "QUANTITY");
    enterIntoCell(form_->dbgMain(), "2");
    QCOMPARE(form_->odsList()->FieldByName("QUANTITY")->AsFloat(), 2.0);
    dmMain->ossnMain->ExecSQL("select set_config('lock_timeout', '300ms', false) from dual");
    // Closed whatever the test's end, so that its locks never outlive it.
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection(
        PQconnectdb(TestDatabase::instance()
                        .userConninfo(staffUsers().admin, kStaffPassword)
                        .toUtf8()),
        &PQfinish);
    PGconn* other = connection.get();
    QCOMPARE(PQstatus(other), CONNECTION_OK);
    const auto otherExec = [other](const QString& sql) {
      PGresult* result = PQexec(other, sql.toUtf8());
      const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK ||
                      PQresultStatus(result) == PGRES_TUPLES_OK;
      const QString error = QString::fromUtf8(PQresultErrorMessage(result));
      PQclear(result);
      return ok ? QString() : error;
    };
    QCOMPARE(otherExec("begin; call pck_employee.emp_position_insert(null, 'TSPOS0000051', "
                       "'TSEMP0000005', 5, 1, current_date, null, null, null)"),
             QString());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!form_->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("Ці дані зараз змінює інший користувач, і вони "
                                          "заблоковані.\nСпробуйте ще раз трохи пізніше."));
    QVERIFY(form_->odsList()->UpdatesPending());
    QCOMPARE(otherExec("commit"), QString());
    dialogs.answer(klarn::mrOk);
    QVERIFY(!form_->isSaveChanges());
    QVERIFY2(dialogs.last().text.contains("штатний розклад дає їй лише 3.00"),
             qPrintable(dialogs.last().text));
    QCOMPARE(db("select quantity from tavn.hist_emp_position "
                "where emp_position_id = 'TSPOS0000021'"),
             QString("1.00"));
    QCOMPARE(form_->odsList()->FieldByName("QUANTITY")->AsFloat(), 2.0);
    QVERIFY(form_->biSave->isEnabled());
    connection.reset();
    setUp("delete from tavn.hist_emp_position where emp_position_id = 'TSPOS0000051'");
    QVERIFY2(form_->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(db("select quantity from tavn.hist_emp_position "
                "where emp_position_id = 'TSPOS0000021'"),
             QString("2.00"));
  }

  // No director, then two: the save is refused and rolled back, and the changes stay. The
  // save is undone before its message waits for OK: meanwhile the window holds no transaction,
  // and another administrator writes the very assignment it had changed without waiting.
  void directorCheckRefusesAndKeepsChanges() {
    TestDatabase::instance().exec(
        "update tavn.list_staff set pay_rate = 2 where list_staff_id = 'TSLSTF000001'");
    open();
    goTo("Антоненко", "Директор", "QUANTITY");
    endAssignment();
    ScopedDialogResponder dialogs;
    bool inTransaction = true;
    QString otherSave = "not asked";
    dialogs.then([&](const klarn::ShownDialog& shown) {
      inTransaction = dmMain->ossnMain->InTransaction();
      otherSave = TestDatabase::instance().exec(
          "begin; set local lock_timeout = '300ms'; "
          "update tavn.hist_emp_position set quantity = quantity where position_id = 1");
      TestDatabase::instance().exec("rollback");
      for (int i = 0; i < shown.buttons.size(); ++i)
        if (shown.buttons.at(i).modalResult == klarn::mrOk) return klarn::DialogReply::click(i);
      return klarn::DialogReply::close();
    });
    QVERIFY(!form_->isSaveChanges());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.contains("нема жодного директора"));
    QVERIFY(!inTransaction);
    QCOMPARE(otherSave, QString());
    QCOMPARE(db("select count(*) from tavn.hist_emp_position where position_id = 1 "
                "and actual_to is null"),
             QString("1"));
    QVERIFY(form_->odsList()->UpdatesPending());
    QVERIFY(form_->biSave->isEnabled());

    CancelUpdatesAndReread();
    goTo("Бойко", "Вчитель", "POSITION_ID");
    choosePosition("Директор");
    dialogs.answer(klarn::mrOk);
    QVERIFY(!form_->isSaveChanges());
    QVERIFY2(dialogs.last().text.contains("Зараз у вас є 2 директори"),
             qPrintable(dialogs.last().text));
    QCOMPARE(db("select position_id from tavn.hist_emp_position "
                "where emp_position_id = 'TSPOS0000021'"),
             QString("5"));
    QCOMPARE(form_->odsList()->FieldByName("POSITION_ID")->AsInteger(), 1);
  }

  // A new assignment: an entry date after today is refused, today is taken, and the server
  // stores it; the director's name is answered from the assignments.
  void entryDateMayNotLieAhead() {
    open();
    const int before = form_->odsList()->RecordCount();
    form_->biAddPosition->trigger();
    QCOMPARE(form_->odsList()->RecordCount(), before + 1);
    ora::TOracleDataSet* list = form_->odsList();
    list->FieldByName("EMP_NAME")->SetValue("Дячук Марія Андріївна");
    list->FieldByName("EMPLOYEE_ID")->SetValue("TSEMP0000005");
    ScopedDialogResponder dialogs;
    choosePosition("Вчитель", Qt::Key_Tab);
    typeAndTab("QUANTITY", "1");
    QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join('\n')));
    dialogs.answer(klarn::mrOk);
    // The date as the grid's date editor hands it over.
    ora::TField* from = list->FieldByName("ACTUAL_FROM");
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, from->SetValue(QDate::currentDate().addDays(1)));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Дата прийняття на посаду не може буде більшою"),
             qPrintable(dialogs.last().text));
    from->SetValue(QDate::currentDate());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(form_->isSaveChanges());
    QCOMPARE(db("select quantity::text || ' ' || (actual_from = current_date)::text "
                "from tavn.hist_emp_position where employee_id = 'TSEMP0000005'"),
             QString("1.00 true"));
    QCOMPARE(db("select pck_setting.get_school_director()"),
             QString("Антоненко Ганна Петрівна"));
  }

  // Delete in an open cell deletes a character; the assignment stays.
  void deleteInsideTheCellEditorKeepsTheAssignment() {
    open();
    goTo("Бойко", "Вчитель", "QUANTITY");
    form_->dbgMain()->setFocus();
    QTest::keyClick(form_->dbgMain(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setCursorPosition(0);
    ScopedDialogResponder dialogs;
    QTest::keyClick(editor, Qt::Key_Delete);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QVERIFY(form_->HandleShortCut(key));
    QCOMPARE(editor->text(), QString(""));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!form_->odsList()->UpdatesPending());
    QCOMPARE(form_->odsList()->RecordCount(), 4);
  }

  // An education department only looks: the schools' column, no free rates, no editing.
  void viewOnlyOutsideASchool() {
    TestDatabase::instance().exec(
        "update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    open();
    QVERIFY(form_->ViewOnly());
    QVERIFY(form_->dbgMain()->Column(form_->dbgMain()->FindColumn("SCHOOL_NAME")).visible);
    QVERIFY(!form_->lbLastPayRate()->isVisible());
    QVERIFY(!form_->biAddPosition->isEnabled());
    QVERIFY(!form_->biDeletePosition->isEnabled());
    QVERIFY(form_->dbcbPosition()->isEnabled());
  }

 private:
  void CancelUpdatesAndReread() {
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    form_->biRefreshTree()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(!form_->odsList()->UpdatesPending());
  }
};

TAVN_TEST_MAIN(TestPositionEdit)
#include "tst_positionedit.moc"
