// The staffing table as users meet it: opened from the main menu, a rate typed into a
// position's cell and saved, the stored row made, changed and removed by the rate alone; the
// rates only an administrator changes, and those the server refuses.
#include <QApplication>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "dmMain.h"
#include "PositionsTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fListStaffTree.h"
#include "fMainTavn.h"
#include "isTree.h"
#include "uToolbar.h"

using namespace staff;
using namespace tavn::test;

namespace {

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

} // namespace

class TestListStaff : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmlistStaffTree* form_ = nullptr;

  void open(const QString& user) {
    QVERIFY(logOnStaff(**main_, user));
    ScopedDialogResponder dialogs;
    QVERIFY(clickMenuItem(**main_, "biStaffList"));
    form_ = childOf<TfrmlistStaffTree>(**main_);
    QVERIFY(form_);
    QTRY_VERIFY(form_->odsList()->Active() || dialogs.count() > 0);
    QCOMPARE(dialogs.texts(), QStringList());
  }

  void goTo(const QString& position) {
    QVERIFY2(form_->odsList()->Locate("POSITION_NAME", {position}), qPrintable(position));
    goToColumn(form_->dbgMain(), "PAY_RATE");
  }

  QString key() const { return form_->odsList()->FieldByName("LIST_STAFF_ID")->AsString(); }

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

  // A position without a row gets one with a new key when its rate rises above 0, and loses it
  // when the rate returns to 0: the key "EMPTY" shows again without the list being read anew.
  void rateMakesAndRemovesTheRow() {
    open(staffUsers().admin);
    goTo("Вчитель-логопед");
    QCOMPARE(key(), QString("EMPTY"));
    enterIntoCell(form_->dbgMain(), "1.5");
    QVERIFY(form_->biSave->isEnabled());
    form_->biSave->trigger();
    QCOMPARE(db("select pay_rate::text from tavn.list_staff where position_id = 13"),
             QString("1.50"));
    const QString stored = db("select list_staff_id from tavn.list_staff where position_id = 13");
    QCOMPARE(key(), stored);
    QVERIFY(!form_->biSave->isEnabled());

    goToColumn(form_->dbgMain(), "PAY_RATE");
    enterIntoCell(form_->dbgMain(), "2");
    form_->biSave->trigger();
    QCOMPARE(db("select pay_rate::text from tavn.list_staff where position_id = 13"),
             QString("2.00"));

    goToColumn(form_->dbgMain(), "PAY_RATE");
    enterIntoCell(form_->dbgMain(), "0");
    form_->biSave->trigger();
    QCOMPARE(db("select count(*) from tavn.list_staff where position_id = 13"), QString("0"));
    QCOMPARE(key(), QString("EMPTY"));
  }

  void negativeRateIsNotPosted() {
    open(staffUsers().admin);
    goTo("Вчитель-логопед");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    enterIntoCell(form_->dbgMain(), "-1");
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("Кількість окладів не може бути меншою за нуль"));
    QVERIFY(!form_->odsList()->UpdatesPending());
    QCOMPARE(db("select count(*) from tavn.list_staff where position_id = 13"), QString("0"));
  }

  // Fewer rates than the assignments hold: the server's words, the save answers false and the
  // typed rate stays for the user to correct.
  void refusedSaveReportsFailure() {
    open(staffUsers().admin);
    goTo("Вчитель");
    enterIntoCell(form_->dbgMain(), "1");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!form_->isSaveChanges());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("призначено 1.50 окладів"),
             qPrintable(dialogs.last().text));
    QCOMPARE(db("select pay_rate::text from tavn.list_staff where position_id = 5"),
             QString("3.00"));
    QCOMPARE(form_->odsList()->FieldByName("PAY_RATE")->AsFloat(), 1.0);
    QVERIFY(form_->biSave->isEnabled());
  }

  void closingWithUnsavedRatesAsks() {
    open(staffUsers().admin);
    goTo("Бібліотекар");
    enterIntoCell(form_->dbgMain(), "2");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrNo);
    form_->close();
    QCOMPARE(dialogs.count(), 1);
    QTRY_VERIFY(!childOf<TfrmlistStaffTree>(**main_));
    form_ = nullptr;
    QCOMPARE(db("select pay_rate::text from tavn.list_staff where position_id = 14"),
             QString("1.00"));
  }

  // A user without administration only looks, and the server refuses him as well.
  void viewOnlyWithoutAdministration() {
    open(staffUsers().teacher);
    QVERIFY(form_->ViewOnly());
    QVERIFY(!form_->biSave->isVisible() || !form_->biSave->isEnabled());
    goTo("Бібліотекар");
    form_->dbgMain()->setFocus();
    QTest::keyClick(form_->dbgMain(), Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(form_->odsList()->FieldByName("PAY_RATE")->AsFloat(), 1.0);
    QVERIFY(!form_->odsList()->UpdatesPending());
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{"call pck_list_staff.list_staff_insert(null, 'TSLSTF000099', 1, 13, "
                            "null, null)"};
    QCOMPARE(oraCode([&] { query.Execute(); }), 20647);
    dmMain->ossnMain->Rollback();
  }
};

TAVN_TEST_MAIN(TestListStaff)
#include "tst_liststaff.moc"
