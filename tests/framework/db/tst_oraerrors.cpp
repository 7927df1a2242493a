// The error table against the real server: each SQLSTATE the table knows, provoked by a
// statement, comes back as its Oracle number and first line.
#include <QtTest>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "OraErrors.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"

using namespace ora;
using tavn::test::TestDatabase;

class TestOraErrors : public QObject {
  Q_OBJECT

  static EOracleError errorOf(TOracleSession& session, const QString& sql) {
    try {
      session.ExecSQL(sql);
    } catch (const EOracleError& e) {
      return e;
    }
    return EOracleError(0, "no error");
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    QCOMPARE(db.exec("create table tavn.t_layer ("
                     "  id integer primary key,"
                     "  name varchar(5) constraint ak_t_layer_name unique,"
                     "  qty integer constraint ch_t_layer_qty check (qty >= 0),"
                     "  parent_id integer constraint fk_t_layer_parent references tavn.t_layer,"
                     "  note text default '-' not null);"
                     "grant select, insert, update, delete on tavn.t_layer to tavn_user;"
                     "insert into tavn.t_layer (id, name, parent_id) values"
                     "  (1, 'a', null), (10, 'p', null), (11, 'c', 10);"),
             QString());
  }

  void serverErrors_data() {
    QTest::addColumn<QString>("adminBefore"); // run as the superuser first
    QTest::addColumn<QString>("setup");       // run on the session first
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("adminAfter");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("firstLine");
    const QString none;
    QTest::newRow("unique") << none << none << "insert into t_layer (id, name) values (2, 'a')"
                            << none << 1
                            << "ORA-00001: unique constraint (TAVN.AK_T_LAYER_NAME) violated";
    QTest::newRow("primary key") << none << none << "insert into t_layer (id) values (1)" << none
                                 << 1
                                 << "ORA-00001: unique constraint (TAVN.T_LAYER_PKEY) violated";
    QTest::newRow("check") << none << none << "insert into t_layer (id, qty) values (3, -1)"
                           << none << 2290
                           << "ORA-02290: check constraint (TAVN.CH_T_LAYER_QTY) violated";
    QTest::newRow("parent key not found")
        << none << none << "insert into t_layer (id, parent_id) values (4, 999)" << none << 2291
        << "ORA-02291: integrity constraint (TAVN.FK_T_LAYER_PARENT) violated - parent key not "
           "found";
    QTest::newRow("parent key not found on update")
        << none << none << "update t_layer set parent_id = 999 where id = 11" << none << 2291
        << "ORA-02291: integrity constraint (TAVN.FK_T_LAYER_PARENT) violated - parent key not "
           "found";
    QTest::newRow("child record found")
        << none << none << "delete from t_layer where id = 10" << none << 2292
        << "ORA-02292: integrity constraint (TAVN.FK_T_LAYER_PARENT) violated - child record "
           "found";
    QTest::newRow("not null")
        << none << none << "insert into t_layer (id, note) values (5, null)" << none << 1400
        << "ORA-01400: cannot insert NULL into (\"TAVN\".\"T_LAYER\".\"NOTE\")";
    QTest::newRow("application error")
        << none << none << "select pck_error.raise_application_error(-20042, 'Клас не знайдено')"
        << none << 20042 << "ORA-20042: Клас не знайдено";
    QTest::newRow("plain raise") << none << none
                                 << "do $$begin raise exception 'Звичайна помилка'; end$$" << none
                                 << 20000 << "ORA-20000: Звичайна помилка";
    QTest::newRow("no data found")
        << none << none
        << "do $$declare x int; begin select 1 into strict x from dual where 1 = 0; end$$" << none
        << 1403 << "ORA-01403: no data found";
    QTest::newRow("too many rows")
        << none << none
        << "do $$declare x int; begin select 1 into strict x from generate_series(1, 2); end$$"
        << none << 1422 << "ORA-01422: exact fetch returns more than requested number of rows";
    QTest::newRow("single-row subquery")
        << none << none << "select (select 1 from generate_series(1, 2)) from dual" << none << 1427
        << "ORA-01427: single-row subquery returns more than one row";
    QTest::newRow("no table") << none << none << "select * from no_such_table" << none << 942
                              << "ORA-00942: table or view does not exist";
    QTest::newRow("no column") << none << none << "select no_such_column from dual" << none << 904
                               << "ORA-00904: invalid identifier";
    QTest::newRow("no privilege")
        << none << none
        << "insert into dict_messages (constraint_name, error_message) values ('X', 'y')" << none
        << 1031 << "ORA-01031: insufficient privileges";
    QTest::newRow("row locked")
        << "begin; select 1 from tavn.t_layer where id = 1 for update" << none
        << "select id from t_layer where id = 1 for update nowait"
        << "rollback" << 54
        << "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
    QTest::newRow("deadlock") << none << none << "do $$begin raise sqlstate '40P01'; end$$" << none
                              << 60 << "ORA-00060: deadlock detected while waiting for resource";
    QTest::newRow("serialization")
        << none << none << "do $$begin raise sqlstate '40001'; end$$" << none << 8177
        << "ORA-08177: can't serialize access for this transaction";
    QTest::newRow("value too long")
        << none << none << "insert into t_layer (id, name) values (6, 'задовга')" << none << 12899
        << "ORA-12899: value too large for column";
    QTest::newRow("number out of range")
        << none << none << "select 40000::smallint from dual" << none << 1438
        << "ORA-01438: value larger than specified precision allowed for this column";
    QTest::newRow("invalid number") << none << none << "select 'abc'::integer from dual" << none
                                    << 1722 << "ORA-01722: invalid number";
    QTest::newRow("invalid date") << none << none << "select 'xx'::date from dual" << none << 1861
                                  << "ORA-01861: literal does not match format string";
    QTest::newRow("division by zero") << none << none << "select 1 / 0 from dual" << none << 1476
                                      << "ORA-01476: divisor is equal to zero";
    QTest::newRow("statement cancelled")
        << none << "set statement_timeout = 50"
        << "select pg_sleep(5)" << none << 1013
        << "ORA-01013: user requested cancel of current operation";
    QTest::newRow("server crash (raised)")
        << none << none << "do $$begin raise sqlstate '57P02'; end$$" << none << 3113
        << "ORA-03113: end-of-file on communication channel";
    QTest::newRow("connection failure (raised)")
        << none << none << "do $$begin raise sqlstate '08006'; end$$" << none << 3113
        << "ORA-03113: end-of-file on communication channel";
    QTest::newRow("starting up (raised)")
        << none << none << "do $$begin raise sqlstate '57P03'; end$$" << none << 1033
        << "ORA-01033: database initialization or shutdown in progress";
    QTest::newRow("unmapped keeps the server's text")
        << none << none << "select pg_catalog.no_such_function() from dual" << none << 99999
        << "ORA-99999: function pg_catalog.no_such_function() does not exist";
  }
  void serverErrors() {
    QFETCH(QString, adminBefore);
    QFETCH(QString, setup);
    QFETCH(QString, statement);
    QFETCH(QString, adminAfter);
    QFETCH(int, code);
    QFETCH(QString, firstLine);
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    auto session = tavn::test::logOn();
    if (!adminBefore.isEmpty()) QCOMPARE(db.exec(adminBefore), QString());
    if (!setup.isEmpty()) session->ExecSQL(setup);
    const EOracleError e = errorOf(*session, statement);
    if (!adminAfter.isEmpty()) QCOMPARE(db.exec(adminAfter), QString());
    QCOMPARE(e.message().section('\n', 0, 0), firstLine);
    QCOMPARE(e.ErrorCode(), code);
    QVERIFY2(e.fullText().contains("SQLSTATE: "), qPrintable(e.fullText()));
    // Errors of statements leave the session working.
    QCOMPARE(tavn::test::queryValue(*session, "select 1 from dual").toInt(), 1);
  }

  void constraintFields() {
    TAVN_REQUIRE_DATABASE();
    auto session = tavn::test::logOn();
    const EOracleError e = errorOf(*session, "delete from t_layer where id = 10");
    QCOMPARE(e.sqlState(), QString("23503"));
    QCOMPARE(e.schemaName(), QString("TAVN"));
    QCOMPARE(e.tableName(), QString("T_LAYER"));
    QCOMPARE(e.constraintName(), QString("FK_T_LAYER_PARENT"));
    QVERIFY2(e.detail().contains("is still referenced"), qPrintable(e.detail()));
  }

  // The message table replaces the text of a violation when it has a row for the
  // constraint, the statement's action and the side of the foreign key.
  void messageTable_data() {
    QTest::addColumn<QString>("row"); // values of constraint_name, actions, parent_child
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("unique, any action") << "'AK_T_LAYER_NAME', null, null"
                                        << "insert into t_layer (id, name) values (2, 'a')"
                                        << "ORA-00001: Текст з таблиці (TAVN.AK_T_LAYER_NAME)";
    QTest::newRow("action does not match")
        << "'AK_T_LAYER_NAME', 'U', null"
        << "insert into t_layer (id, name) values (2, 'a')"
        << "ORA-00001: unique constraint (TAVN.AK_T_LAYER_NAME) violated";
    QTest::newRow("parent side") << "'FK_T_LAYER_PARENT', 'D', 'P'"
                                 << "delete from t_layer where id = 10"
                                 << "ORA-02292: Текст з таблиці (TAVN.FK_T_LAYER_PARENT)";
    QTest::newRow("child side only")
        << "'FK_T_LAYER_PARENT', null, 'C'"
        << "delete from t_layer where id = 10"
        << "ORA-02292: integrity constraint (TAVN.FK_T_LAYER_PARENT) violated - child record "
           "found";
  }
  void messageTable() {
    QFETCH(QString, row);
    QFETCH(QString, statement);
    QFETCH(QString, firstLine);
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    QCOMPARE(db.exec("delete from tavn.dict_messages; insert into tavn.dict_messages "
                     "(constraint_name, actions, parent_child, error_message) values (" +
                     row + ", 'Текст з таблиці')"),
             QString());
    auto session = tavn::test::logOn();
    session->MessageTable = "dict_messages";
    const EOracleError e = errorOf(*session, statement);
    QCOMPARE(e.message().section('\n', 0, 0), firstLine);
    QCOMPARE(db.exec("delete from tavn.dict_messages"), QString());
  }
};

TAVN_TEST_MAIN(TestOraErrors)
#include "tst_oraerrors.moc"
