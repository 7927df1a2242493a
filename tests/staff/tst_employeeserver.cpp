// The staff's server routines as program users call them: who reads the personal data, who
// writes the cards, who may be dismissed by whom, what a dismissal removes and what the
// length of service says.
#include <QtTest>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "ShellTestSupport.h"
#include "StaffTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "uOracleDOA.h"

using namespace tavn::test;

namespace {

// Runs a block or a query on the program's session as the logged-on user: 0 when it
// succeeded (committed), else the server's error number (rolled back). A block takes only
// variables and constants as arguments, so `:today` is bound to the server's date.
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

QString value(const QString& sql) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{sql};
  query.Execute();
  return query.Eof() ? QString("<none>") : query.Field(0).toString();
}

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// The whole first row, its columns joined by '|' (db() gives only the first column).
QString row(const QString& sql) { return TestDatabase::instance().rows(sql).value(0); }

} // namespace

class TestEmployeeServer : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareStaffTests();
  }

  void init() { setUp(kStaffFixture); }

  // Names are everybody's; passports, tax numbers, addresses, phones and photos, the birth
  // date, the children under 18 and the notes, the diplomas' numbers, the awards' certificates
  // and the privileges' documents only the staff right's (operation 6), the editing right's
  // (7) or the administration's. The windows read the latter through views that show them
  // empty to anybody else; the columns themselves are refused to him.
  void personalDataNeedsTheRight_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QString>("passport");
    QTest::newRow("administrator") << true << "" << "АБ222222";
    QTest::newRow("no right") << false << "" << "";
    QTest::newRow("staff right") << false << "6" << "АБ222222";
    QTest::newRow("editing right") << false << "7" << "АБ222222";
  }
  void personalDataNeedsTheRight() {
    QFETCH(bool, admin);
    QFETCH(QString, grant);
    QFETCH(QString, passport);
    setUp("update tavn.employee set note = 'Ветеран' where employee_id = 'TSEMP0000002'; "
          "insert into tavn.emp_education (emp_education_id, employee_id, date_begin, "
          "  diploma_seria, diploma_number, education_type_id, emp_education_order) "
          "select 'TSEDU0000021', 'TSEMP0000002', date '2003-09-01', 'МВ', '123456', "
          "  min(education_type_id), 1 from tavn.dict_education_type; "
          "insert into tavn.emp_gov_award (emp_gov_award_id, employee_id, government_award_id, "
          "  award_date, certificate_number) "
          "select 'TSAWD0000021', 'TSEMP0000002', min(government_award_id), date '2015-05-05', "
          "  'А-77' from tavn.dict_government_award; "
          "insert into tavn.emp_privilege (employee_id, privilege_id, doc_series, doc_number) "
          "select 'TSEMP0000002', min(emp_privilege_id), 'УБД', 'УБД-42' "
          "  from tavn.dict_emp_privilege");
    if (!grant.isEmpty())
      setUp("insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
            "is_access) values ('STAFFTEACHER', " + grant + ", 1)");
    // The group roles follow the rights, as the users' administration keeps them.
    setUp("select pck_um_admin_shared.sync_admin_role()");
    logOnMain(admin ? staffUsers().admin : staffUsers().teacher, kStaffPassword);
    QCOMPARE(value("select e.last_name from employee e where e.employee_id = 'TSEMP0000002'"),
             QString("Бойко"));
    QCOMPARE(value("select coalesce(max(p.passport_serial || p.passport_number), '') "
                   "from employee e left join emp_personal p on p.employee_id = e.employee_id "
                   "where e.employee_id = 'TSEMP0000002'"),
             passport);
    const bool allowed = !passport.isEmpty();
    QCOMPARE(value("select coalesce(max(to_char(pv.date_of_birth, 'dd.mm.yyyy')), '') || '|' || "
                   "coalesce(max(pv.note), '') || '|' || "
                   "coalesce(max(eed.diploma_number), '') || '|' || "
                   "coalesce(max(egc.certificate_number), '') || '|' || "
                   "coalesce(max(epd.doc_number), '') "
                   "from employee e "
                   "left join employee_personal pv on pv.employee_id = e.employee_id "
                   "left join emp_education ee on ee.employee_id = e.employee_id "
                   "left join emp_education_diploma eed "
                   "on eed.emp_education_id = ee.emp_education_id "
                   "left join emp_gov_award ega on ega.employee_id = e.employee_id "
                   "left join emp_gov_award_certificate egc "
                   "on egc.emp_gov_award_id = ega.emp_gov_award_id "
                   "left join emp_privilege_document epd on epd.employee_id = e.employee_id "
                   "where e.employee_id = 'TSEMP0000002'"),
             allowed ? QString("02.03.1985|Ветеран|123456|А-77|УБД-42") : QString("||||"));
    for (const char* column : {"e.date_of_birth from employee e",
                               "e.child_before_18 from employee e", "e.note from employee e",
                               "ee.diploma_number from emp_education ee",
                               "ega.certificate_number from emp_gov_award ega",
                               "ep.doc_number from emp_privilege ep"})
      QCOMPARE(call(QString("select ") + column), allowed ? 0 : 1031);
  }

  // Writes need the editing right (7); without it the card is read-only for the server too.
  void writesNeedTheEditingRight() {
    logOnMain(staffUsers().teacher, kStaffPassword);
    QCOMPARE(value("select pck_employee.is_emp_editor_readonly('TSEMP0000003') from dual"),
             QString("1"));
    QCOMPARE(call("begin pck_employee.emp_division_delete(i_employee_id => 'TSEMP0000002', "
                  "i_division_id => 'TSDIV0000001'); end;"),
             20601);
    QCOMPARE(db("select count(*) from tavn.emp_division"), QString("1"));
    logOnMain(staffUsers().admin, kStaffPassword);
    QCOMPARE(value("select pck_employee.is_emp_editor_readonly('TSEMP0000003') from dual"),
             QString("0"));
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    QCOMPARE(value("select pck_employee.is_emp_editor_readonly('TSEMP0000003') from dual"),
             QString("1"));
  }

  // Nobody dismisses himself, an administrator neither; only an administrator dismisses an
  // administrator.
  void dismissalRefusals_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("employee");
    QTest::addColumn<int>("code");
    QTest::newRow("administrator himself") << true << "TSEMP0000001" << 20610;
    QTest::newRow("editor himself") << false << "TSEMP0000002" << 20610;
    QTest::newRow("editor, an administrator") << false << "TSEMP0000005" << 20611;
    QTest::newRow("administrator, an administrator") << true << "TSEMP0000005" << 0;
    QTest::newRow("editor, another employee") << false << "TSEMP0000003" << 0;
  }
  void dismissalRefusals() {
    QFETCH(bool, admin);
    QFETCH(QString, employee);
    QFETCH(int, code);
    setUp("insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
          "is_access) values ('STAFFTEACHER', 7, 1)");
    logOnMain(admin ? staffUsers().admin : staffUsers().teacher, kStaffPassword);
    QCOMPARE(call("begin pck_employee.employee_fire(i_employee_id => '" + employee +
                  "', i_date => :today, i_note => 'Наказ'); end;"),
             code);
    QCOMPARE(db("select employee_state_id from tavn.hist_emp_state where employee_id = '" +
                employee + "' order by actual_from desc limit 1"),
             QString(code ? "1" : "3"));
  }

  // A dismissal keeps the card as its version of the day and removes the class, divisions,
  // disciplines and supplements; a restoration takes the employee back on a later day only.
  void dismissalAndRestoration() {
    logOnMain(staffUsers().admin, kStaffPassword);
    QCOMPARE(call("begin pck_employee.employee_fire(i_employee_id => 'TSEMP0000002', "
                  "i_date => :today, i_note => 'За власним бажанням'); end;"),
             0);
    QCOMPARE(row("select concat_ws('|', (select count(*) from tavn.emp_division where employee_id "
                "= 'TSEMP0000002'), (select count(*) from tavn.emp_discipline where employee_id "
                "= 'TSEMP0000002'), (select count(*) from tavn.emp_adv_salary where employee_id "
                "= 'TSEMP0000002'), (select count(*) from tavn.hist_employee where employee_id = "
                "'TSEMP0000002' and actual_from = current_date), (select note from "
                "tavn.hist_emp_state where employee_id = 'TSEMP0000002' and employee_state_id = "
                "3))"),
             QString("0|0|0|1|За власним бажанням"));
    QCOMPARE(call("begin pck_employee.employee_fire(i_employee_id => 'TSEMP0000002', "
                  "i_date => :today, i_note => ''); end;"),
             20612);
    // The same day is no later than the dismissal.
    QCOMPARE(call("begin pck_employee.emp_restore_from_fired(i_employee_id => 'TSEMP0000002', "
                  "i_date => :today); end;"),
             20614);
    QCOMPARE(call("begin pck_employee.emp_restore_from_fired(i_employee_id => 'TSEMP0000003', "
                  "i_date => :today); end;"),
             20614);
    QCOMPARE(call("begin pck_employee.emp_restore_from_fired(i_employee_id => 'TSEMP0000004', "
                  "i_date => :today); end;"),
             0);
    QCOMPARE(db("select employee_state_id from tavn.hist_emp_state where employee_id = "
                "'TSEMP0000004' order by actual_from desc limit 1"),
             QString("1"));
  }

  // A state entered on the card today carries its moment of the day, after today's midnight:
  // neither a dismissal nor a restoration may fall on that day, and the refusal (in the
  // user's words, naming the day of the state) removes nothing of the employee.
  void noDismissalOnTheDayOfAState() {
    setUp("insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, "
          "actual_from) values ('TSHES0000022', 'TSEMP0000002', 2, current_date + time '10:30');"
          "update tavn.hist_emp_state set actual_from = current_date + time '09:15' "
          "where hist_emp_state_id = 'TSHES0000042'");
    logOnMain(staffUsers().admin, kStaffPassword);
    const QString today = db("select to_char(current_date, 'DD.MM.YYYY')");
    const auto refusal = [](const QString& sql) {
      ora::TOracleQuery query(dmMain->ossnMain);
      query.SQL = QStringList{sql};
      query.DeclareVariable("today", ora::VarType::Date);
      query.SetVariable("today", GetServerDate(dmMain->ossnMain));
      QString text;
      try {
        query.Execute();
      } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
      }
      dmMain->ossnMain->Rollback();
      return text;
    };
    const QString fire = refusal("begin pck_employee.employee_fire(i_employee_id => "
                                 "'TSEMP0000002', i_date => :today, i_note => ''); end;");
    QVERIFY2(fire.contains("ORA-20613") &&
                 fire.contains(QString("Дата звільнення має бути пізнішою за дату останнього "
                                       "стану співробітника (%1)").arg(today)),
             qPrintable(fire));
    QCOMPARE(row("select concat_ws('|', (select count(*) from tavn.emp_division where employee_id "
                 "= 'TSEMP0000002'), (select count(*) from tavn.emp_discipline where employee_id "
                 "= 'TSEMP0000002'), (select count(*) from tavn.emp_adv_salary where employee_id "
                 "= 'TSEMP0000002'), (select employee_state_id from tavn.hist_emp_state where "
                 "employee_id = 'TSEMP0000002' order by actual_from desc limit 1))"),
             QString("1|1|1|2"));
    const QString restore = refusal("begin pck_employee.emp_restore_from_fired(i_employee_id => "
                                    "'TSEMP0000004', i_date => :today); end;");
    QVERIFY2(restore.contains("ORA-20614") && restore.contains("Дата відновлення"),
             qPrintable(restore));
    QCOMPARE(db("select count(*) from tavn.hist_emp_state where employee_id = 'TSEMP0000004'"),
             QString("2"));
  }

  // A row of the card's lists that another user deleted is not "updated" with success.
  void aListRowGoneIsRefused() {
    logOnMain(staffUsers().admin, kStaffPassword);
    for (const QString& sql :
         {QString("begin pck_employee.emp_gov_award_update(i_emp_gov_award_id => 'TSAWDGONE001', "
                  "i_employee_id => 'TSEMP0000002', i_government_award_id => 1, "
                  "i_award_date => :today, i_certificate_number => '1'); end;"),
          QString("begin pck_employee.emp_division_update(i_employee_id => 'TSEMP0000002', "
                  "i_division_id => 'TSDIV0000001', i_division_old_id => 'TSDIVGONE001', "
                  "i_hours => 2); end;")})
      QCOMPARE(call(sql), 20010);
  }

  // The length of service until today less a break, as the card shows it.
  void lengthOfService_data() {
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("pause");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no break") << "current_date - interval '7 years 3 months'" << "0, 0, 0"
                              << "7 р. 3 міс. 0 дн.";
    QTest::newRow("a break") << "current_date - interval '7 years 3 months'" << "2, 1, 0"
                             << "5 р. 2 міс. 0 дн.";
    QTest::newRow("empty break") << "current_date - interval '1 year'" << "null, null, null"
                                 << "1 р. 0 міс. 0 дн.";
    QTest::newRow("break longer than service") << "current_date - interval '1 year'"
                                               << "3, 0, 0" << "0 р. 0 міс. 0 дн.";
    QTest::newRow("no start") << "null" << "0, 0, 0" << "";
  }
  void lengthOfService() {
    QFETCH(QString, begin);
    QFETCH(QString, pause);
    QFETCH(QString, expected);
    QCOMPARE(db("select coalesce(pck_employee.count_record((" + begin + ")::date, " + pause +
                "), '')"),
             expected);
  }
};

TAVN_TEST_MAIN(TestEmployeeServer)
#include "tst_employeeserver.moc"
