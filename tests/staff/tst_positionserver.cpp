// The server's side of positions, the staffing table and attestations, as program users call
// the routines: the rights, the dates, the checks at the end of a save and a stale row.
#include <QtTest>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "PositionsTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"

using namespace tavn::test;

namespace {

// 0 when the statement ran (committed), else the server's error number (rolled back).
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

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

QString position(const QString& key, const QString& employee, int positionId,
                 const QString& from, const QString& to = "null",
                 const QString& version = "null") {
  return QString("call pck_employee.emp_position_insert(null, '%1', '%2', %3, 1, %4, %5, %6, "
                 "null)")
      .arg(key, employee)
      .arg(positionId)
      .arg(from, to, version);
}

} // namespace

class TestPositionServer : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareStaffTests();
  }
  void init() { setUp(positionsFixture()); }

  void assignmentWrites_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::newRow("today") << "admin"
                           << position("TSPOS0000099", "TSEMP0000005", 5, "current_date") << 0;
    QTest::newRow("tomorrow") << "admin"
                              << position("TSPOS0000099", "TSEMP0000005", 5, "current_date + 1")
                              << 20643;
    QTest::newRow("ended before it began")
        << "admin"
        << position("TSPOS0000099", "TSEMP0000005", 5, "current_date", "current_date - 1")
        << 2290;
    QTest::newRow("without the editing right")
        << "teacher" << position("TSPOS0000099", "TSEMP0000005", 5, "current_date") << 20601;
    QTest::newRow("stored row without its version")
        << "admin" << position("TSPOS0000021", "TSEMP0000002", 5, "date '2020-09-01'") << 20010;
    QTest::newRow("staffing table without administration")
        << "teacher"
        << QString("call pck_list_staff.list_staff_insert(null, 'TSLSTF000099', 1, 13, null, "
                   "null)")
        << 20647;
    QTest::newRow("rates below those held")
        << "admin"
        << QString("call pck_list_staff.list_staff_update('TSLSTF000005', 1, 5, '%VERSION%', "
                   "null)")
        << 20642;
  }
  void assignmentWrites() {
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(int, code);
    logOnMain(user == "admin" ? staffUsers().admin : staffUsers().teacher, kStaffPassword);
    sql.replace("%VERSION%", db("select xmin::text from tavn.list_staff "
                                "where list_staff_id = 'TSLSTF000005'"));
    QCOMPARE(call(sql), code);
  }

  // The end of a save: one position twice, more rates than the table gives; the director is
  // the one the assignments name.
  void checksAtTheEndOfASave() {
    logOnMain(staffUsers().admin, kStaffPassword);
    QCOMPARE(call("call pck_employee.is_valid_emp_position()"), 0);
    QCOMPARE(db("select pck_setting.check_unique_director()"), QString("1"));
    QCOMPARE(db("select pck_setting.get_school_director()"), QString("Антоненко Ганна Петрівна"));
    setUp("insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, "
          "quantity, actual_from) values ('TSPOS0000022', 'TSEMP0000002', 5, 0.5, "
          "date '2021-09-01')");
    QCOMPARE(call("call pck_employee.is_valid_emp_position()"), 20640);
    setUp("update tavn.hist_emp_position set position_id = 14, employee_id = 'TSEMP0000005' "
          "where emp_position_id = 'TSPOS0000022'");
    QCOMPARE(call("call pck_employee.is_valid_emp_position()"), 20641);
  }

  // The fields of an attestation must fit its type, its discipline must be the employee's.
  void attestationFieldsFitTheType_data() {
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("category with the discipline")
        << "1, date '2024-01-10', null, 3, 'TSEDS0000021'" << 0;
    QTest::newRow("category without the discipline") << "1, date '2024-01-10', null, 3, null"
                                                     << 20648;
    QTest::newRow("title with a category") << "2, date '2024-01-10', 1, 3, null" << 20648;
    QTest::newRow("title") << "2, date '2024-01-10', 1, null, null" << 0;
  }
  void attestationFieldsFitTheType() {
    QFETCH(QString, args);
    QFETCH(int, code);
    const QStringList a = args.split(", ");
    logOnMain(staffUsers().admin, kStaffPassword);
    QCOMPARE(call(QString("call pck_emp_attestation.emp_attestation_insert('TSATT0000099', "
                          "'TSEMP0000002', 'TSORGAT00001', null, %1, %2, %3, %4, %5, null)")
                      .arg(a[0], a[1], a[2], a[3], a[4])),
             code);
  }
};

TAVN_TEST_MAIN(TestPositionServer)
#include "tst_positionserver.moc"
