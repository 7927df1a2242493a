// The main data module: the session's settings, the set-up after logon, the shared server
// statements and the single-value routines over them.
#include <QRegularExpression>
#include <QtTest>

#include "dmMain.h"
#include "dmUtils.h"
#include "libDOA.h"
#include "OraErrors.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "uOracleDOA.h"

using tavn::test::TestDatabase;

namespace {

const QString kPassword = QStringLiteral("Головний модуль 1");

QString logonDatabase() {
  const auto& db = TestDatabase::instance();
  return QStringLiteral("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
}

QVariant value(const QString& sql) {
  return OraQueryGetValue(sql, {QStringLiteral("V")}, dmMain->ossnMain);
}

} // namespace

class TestDmMain : public QObject {
  Q_OBJECT

  QString user_;
  QString admin_;

  void logOn(bool sqlTrace = false) {
    dmMain->ossnMain->LogOff();
    dmMain->ossnMain->LogonUsername = user_;
    dmMain->ossnMain->setLogonPassword(kPassword);
    dmMain->ossnMain->LogonDatabase = logonDatabase();
    dmMain->ossnMain->SqlTrace = sqlTrace;
    dmMain->ossnMain->LogOn();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    user_ = db.createUser("dmmain", kPassword, {"tavn_user"});
    // The user's own defaults differ from what the program needs.
    QCOMPARE(db.exec(QStringLiteral("alter role %1 set datestyle = 'ISO, MDY';"
                                    "alter role %1 set orafce.nls_date_format = 'YYYY-MM-DD';"
                                    "alter role %1 set search_path = public")
                         .arg(user_)),
             QString());
    admin_ = db.createUser("dmmain_admin", kPassword, {"tavn_user"});
    QCOMPARE(db.exec(QStringLiteral("insert into tavn.um_valid_user (user_usergroup_id, login, "
                                    "is_user) values ('DMMAINADMIN', '%1', 1);"
                                    "insert into tavn.um_valid_user_operation (user_usergroup_id, "
                                    "operation_id, is_access) values ('DMMAINADMIN', 1, 1)")
                         .arg(admin_)),
             QString());
    new TdmMain(qApp);
    new TdmUtils(qApp);
    QVERIFY(dmMain && dmUtils);
  }

  void startsWithoutLogonValues() {
    dmMain->ossnMain->LogonUsername = "someone";
    dmMain->ossnMain->LogonDatabase = "server:5432/school";
    dmMain->ossnMain->setLogonPassword("secret");
    dmMain->DataModuleCreate(dmMain);
    QVERIFY(dmMain->ossnMain->LogonUsername.isEmpty());
    QVERIFY(dmMain->ossnMain->LogonDatabase.isEmpty());
    QVERIFY(!dmMain->ossnMain->Connected());
    QCOMPARE(dmMain->ossnMain->MessageTable, QString("dict_messages"));
    QCOMPARE(dmMain->ossnMain->StatementCache, 40);
    QVERIFY(dmMain->ossnMain->RollbackOnDisconnect);
    // The password went with them: a logon with the user alone is refused.
    dmMain->ossnMain->LogonUsername = user_;
    dmMain->ossnMain->LogonDatabase = logonDatabase();
    QVERIFY_THROWS_EXCEPTION(ora::EOracleError, dmMain->ossnMain->LogOn());
  }

  void datesComeInTheProgramsFormat() {
    logOn();
    static const QRegularExpression format(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    const QString asText = value("select localtimestamp(0)::text as v from dual").toString();
    QVERIFY2(format.match(asText).hasMatch(), qPrintable(asText));
    const QString oracleStyle = value("select to_char(sysdate()) as v from dual").toString();
    QVERIFY2(format.match(oracleStyle).hasMatch(), qPrintable(oracleStyle));
    QCOMPARE(value("select to_char(date '2024-02-29') as v from dual").toString(),
             QString("29.02.2024 00:00:00"));
    // Typed dates still come back as dates.
    QCOMPARE(GetServerDate(dmMain->ossnMain), QDate::currentDate());
    QVERIFY(qAbs(GetServerDateTime(dmMain->ossnMain).secsTo(QDateTime::currentDateTime())) < 60);
  }

  void sortingIsUkrainian() {
    logOn();
    QCOMPARE(value("select string_agg(n, ',' order by n) as v from (values ('Ярема'), "
                   "('Ґанна'), ('Іван'), ('Єва'), ('Галина'), ('Їжак'), ('Ирина')) t(n)")
                 .toString(),
             QString("Галина,Ґанна,Єва,Ирина,Іван,Їжак,Ярема"));
  }

  void traceIdentifierPerLogon() {
    logOn();
    const QString name = value("select current_setting('application_name') as v").toString();
    QVERIFY2(QRegularExpression("^" + user_ + "_\\d{12}$").match(name).hasMatch(),
             qPrintable(name));
  }

  void failingRandomSeedDoesNotStopTheLogon() {
    auto& db = TestDatabase::instance();
    QCOMPARE(db.exec("revoke execute on function dbms_random.initialize(integer) from public"),
             QString());
    logOn();
    QVERIFY(dmMain->ossnMain->Connected());
    QCOMPARE(value("select 1 as v from dual").toInt(), 1);
    QCOMPARE(db.exec("grant execute on function dbms_random.initialize(integer) to public"),
             QString());
  }

  // The trace is the administrators': the server sets it for their own session only, and a
  // user who logs on while it is switched on works untraced, still logged on.
  void sqlTraceOnlyWhenSwitchedOn_data() {
    QTest::addColumn<bool>("administrator");
    QTest::newRow("administrator") << true;
    QTest::newRow("user") << false;
  }
  void sqlTraceOnlyWhenSwitchedOn() {
    QFETCH(bool, administrator);
    const QString user = user_;
    if (administrator) user_ = admin_;
    logOn(false);
    QCOMPARE(value("select current_setting('log_min_duration_statement') as v").toString(),
             QString("-1"));
    QVERIFY(!dmMain->ossnMain->Debug);
    logOn(true);
    QVERIFY(dmMain->ossnMain->Connected());
    QCOMPARE(value("select current_setting('log_min_duration_statement') as v").toString(),
             QString(administrator ? "0" : "-1"));
    QCOMPARE(dmMain->ossnMain->Debug, administrator);
    logOn(false);
    user_ = user;
  }

  // ---- dmUtils -----------------------------------------------------------------------------

  void userRoles() {
    logOn();
    QStringList roles;
    dmUtils->oqryGetUserRoles->Execute();
    for (; !dmUtils->oqryGetUserRoles->Eof(); dmUtils->oqryGetUserRoles->Next())
      roles << dmUtils->oqryGetUserRoles->Field("ROLE").toString();
    QCOMPARE(roles, QStringList{"TAVN_USER"});
  }

  void variablesRelation_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("relation");
    QTest::newRow("stored") << "DATE_FROM000"
                            << "DATE_TO00000" << -1;
    QTest::newRow("the other way round") << "DATE_TO00000"
                                         << "DATE_FROM000" << 1;
    QTest::newRow("with itself") << "DATE_FROM000"
                                 << "DATE_FROM000" << 0;
    QTest::newRow("unrelated") << "DATE_FROM000"
                               << "OTHER0000000" << 0;
  }
  void variablesRelation() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, relation);
    auto& db = TestDatabase::instance();
    db.exec(
        "insert into tavn.rm_variables (variable_id, var_title, var_field) values "
        "('DATE_FROM000', 'Дата з', 'DATE_FROM'), ('DATE_TO00000', 'Дата по', 'DATE_TO'),"
        "('OTHER0000000', 'Інше', 'OTHER') on conflict do nothing;"
        "insert into tavn.rm_variables_relation values ('DATE_FROM000', 'DATE_TO00000', -1) "
        "on conflict do nothing");
    logOn();
    auto* q = dmUtils->oqryVariablesRelation;
    q->SetVariable("var_id_1", first);
    q->SetVariable("var_id_2", second);
    q->Execute();
    QCOMPARE(q->GetVariable("result").toInt(), relation);
    dmMain->ossnMain->Rollback();
  }

  void variableTitles() {
    logOn();
    TestDatabase::instance().exec(
        "insert into tavn.rm_variables (variable_id, var_title, var_field) values "
        "('CLASS0000000', 'Клас', 'CLASS_ID') on conflict do nothing");
    auto* q = dmUtils->odsVarNameAndId;
    q->Execute();
    QStringList titles;
    for (; !q->Eof(); q->Next())
      titles << q->Field("VARIABLE_ID").toString() + "=" + q->Field("VAR_TITLE").toString();
    QVERIFY2(titles.contains("CLASS0000000=Клас"), qPrintable(titles.join(',')));
  }

  // ---- single values -----------------------------------------------------------------------

  void getValue_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("error");
    QTest::newRow("one field") << "select :a + 1 as x, 'b' as y from dual" << QStringList{"X"}
                               << QVariant(42) << QString();
    QTest::newRow("several fields")
        << "select :a + 1 as x, 'b' as y from dual" << QStringList{"y", "x"}
        << QVariant(QVariantList{"b", 42}) << QString();
    QTest::newRow("no row") << "select 1 as x from dual where :a = 0" << QStringList{"X"}
                            << QVariant() << "запит не повертає жодного рядка";
    QTest::newRow("two rows") << "select g as x from generate_series(1, :a) g" << QStringList{"X"}
                              << QVariant() << "запит повертає більше одного рядка";
  }
  void getValue() {
    QFETCH(QString, sql);
    QFETCH(QStringList, fields);
    QFETCH(QVariant, result);
    QFETCH(QString, error);
    logOn();
    try {
      QCOMPARE(OraQueryGetValue(sql, fields, dmMain->ossnMain, {41}, {"A"}), result);
      QVERIFY(error.isEmpty());
    } catch (const ora::Exception& e) {
      QCOMPARE(e.message(), "Помилка в функції OraQueryGetValue модуля uOracleDOA: " + error);
    }
  }

  void checkLogon() {
    QVERIFY(CheckLogon(user_, logonDatabase(), kPassword));
    QVERIFY(!CheckLogon(user_, logonDatabase(), "не той"));
  }

  void oracleReadyWithoutLoggingOn() {
    const auto& db = TestDatabase::instance();
    QVERIFY(IsOracleReady(QStringLiteral("127.0.0.1:%1/postgres").arg(db.port())));
  }

  void oraErrorTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one line") << "ORA-20001: Клас не знайдено"
                              << "Клас не знайдено";
    QTest::newRow("two server lines") << "ORA-20001: Клас не знайдено\nORA-06512: at line 5"
                                      << "Клас не знайдено";
    QTest::newRow("not a server error") << "Something else"
                                        << "!";
  }
  void oraErrorTexts() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(IsOraErrorText(text), shown != "!");
    if (shown == "!")
      QVERIFY_THROWS_EXCEPTION(ora::Exception, GetOraExceptMessage(text));
    else
      QCOMPARE(GetOraExceptMessage(text), shown);
  }
};

TAVN_TEST_MAIN(TestDmMain)
#include "tst_dmmain.moc"
