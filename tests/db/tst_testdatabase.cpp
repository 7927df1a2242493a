// The test cluster itself: the extensions and the Ukrainian collation every later test
// relies on.
#include <QtTest>

#include "TestDatabase.h"
#include "TestMain.h"

using tavn::test::TestDatabase;

class TestTestDatabase : public QObject {
  Q_OBJECT
 private slots:
  void orafceAnswers() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    QCOMPARE(db.value("select to_char(add_months(date '2024-01-31', 1), 'YYYY-MM-DD')"),
             QString("2024-02-29"));
    QCOMPARE(db.value("select nvl(null::text, 'x')"), QString("x"));
    QCOMPARE(db.value("select dummy from dual"), QString("X"));
  }

  void ukrainianOrder_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("і before ї") << "Іван" << "Їжак";
    QTest::newRow("ї before я") << "Їжак" << "Ярослав";
    QTest::newRow("г before ґ") << "Галина" << "Ґанна";
    QTest::newRow("ґ before д") << "Ґанна" << "Дмитро";
    QTest::newRow("е before є") << "Евеліна" << "Євген";
    QTest::newRow("и before і") << "Ирина" << "Іван";
  }
  void ukrainianOrder() {
    TAVN_REQUIRE_DATABASE();
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString sql = QString("select string_agg(n, ',' order by n) from "
                                "(values ('%2'), ('%1')) v(n)")
                            .arg(first, second);
    QCOMPARE(TestDatabase::instance().value(sql), first + "," + second);
  }

  void upperFollowsUkrainian() {
    TAVN_REQUIRE_DATABASE();
    QCOMPARE(TestDatabase::instance().value("select upper('ґанна їжак')"),
             QString("ҐАННА ЇЖАК"));
  }

  void serverMessagesAreEnglish() {
    TAVN_REQUIRE_DATABASE();
    QCOMPARE(TestDatabase::instance().value("show lc_messages"), QString("C"));
  }

  void searchPathHasApplicationSchema() {
    TAVN_REQUIRE_DATABASE();
    QCOMPARE(TestDatabase::instance().value("show search_path"),
             QString("tavn, oracle, public"));
  }

  // A program user reads every table and calls the routines the program calls, but writes no
  // table directly: every write must go through a package routine. The tables of data a right
  // guards (minors' personal data) are read through the group role of that right instead.
  void programUsersWriteOnlyThroughPackages() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("grant_probe", "Pw-1'2\\34", {"tavn_user"});
    PGconn* conn = PQconnectdb(db.userConninfo(user, "Pw-1'2\\34").toUtf8());
    const bool loggedOn = PQstatus(conn) == CONNECTION_OK;
    const QString why = QString::fromUtf8(PQerrorMessage(conn));
    PQfinish(conn);
    QVERIFY2(loggedOn, qPrintable(why));
    const QStringList bad = db.rows(QString(
        "select c.oid::regclass from pg_class c join pg_namespace n on n.oid = c.relnamespace "
        "where (n.nspname = 'tavn' or n.nspname like 'pck\\_%') and c.relkind in ('r','v','p') "
        "and ((not has_table_privilege('%1', c.oid, 'SELECT') and not exists (select from "
        "pg_roles r where r.rolname like 'um\\_tavn\\_%' and has_table_privilege(r.oid, c.oid, "
        "'SELECT'))) "
        "  or (c.relkind <> 'v' and has_table_privilege('%1', c.oid, 'INSERT,UPDATE,DELETE'))) "
        // The exchange's secrets (the signing key pair, the package key, an import's context,
        // the rights a run checked) are read by nobody but pck_exchange's own routines.
        "except select unnest(array['tavn.ds_own_key', 'tavn.ds_secret_setting', "
        "'tavn.ds_import_context', 'tavn.ds_right_checked'])::regclass")
        .arg(user));
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
    // Of the packages he calls what the program calls, granted routine by routine; the
    // helpers the routines use among themselves stay closed (tst_serverrights holds the rest).
    QCOMPARE(db.value(QString("select has_function_privilege('%1', "
                              "'pck_child.mc_alien_delete'::regproc, 'EXECUTE')")
                          .arg(user)),
             QString("t"));
    for (const char* helper : {"pck_um_admin_shared.sync_admin_role()",
                               "pck_row_version.changed_message()",
                               "pck_user_management_shared.check_administrator_left()"})
      QCOMPARE(db.value(QString("select has_function_privilege('%1', '%2'::regprocedure, "
                                "'EXECUTE')")
                            .arg(user, helper)),
               QString("f"));
  }

  // Objects through which a program user could run something with another role's rights:
  // each query lists the offenders for the program user %1.
  void nothingRunsWithOtherRightsForAProgramUser_data() {
    QTest::addColumn<QString>("offenders");
    QTest::newRow("schemas that take new objects")
        << "select n.nspname from pg_namespace n "
           "where has_schema_privilege('%1', n.oid, 'CREATE')";
    QTest::newRow("the database takes new schemas")
        << "select 'database' where has_database_privilege('%1', current_database(), 'CREATE')";
    QTest::newRow("routines of the extensions that run as their owner")
        << "select p.oid::regprocedure from pg_proc p "
           "join pg_namespace n on n.oid = p.pronamespace "
           "where p.prosecdef and n.nspname <> 'tavn' and n.nspname not like 'pck\\_%' "
           "and has_function_privilege('%1', p.oid, 'EXECUTE')";
    QTest::newRow("own routines that run as their owner without a fixed search path")
        << "select p.oid::regprocedure from pg_proc p "
           "join pg_namespace n on n.oid = p.pronamespace "
           "where p.prosecdef and (n.nspname = 'tavn' or n.nspname like 'pck\\_%') "
           "and not exists (select from unnest(p.proconfig) c "
           "                 where c like 'search\\_path=%, pg\\_temp')";
  }
  void nothingRunsWithOtherRightsForAProgramUser() {
    TAVN_REQUIRE_DATABASE();
    QFETCH(QString, offenders);
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("rights_probe", "Pw-rights-1", {"tavn_user"});
    const QStringList found = db.rows(offenders.arg(user));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(", ")));
  }

  // The way in that the orafce extension left open: its alert signal runs as the superuser and
  // writes to a table it finds by name, which a user's temporary table (with a trigger of his)
  // takes the place of.
  void alertSignalDoesNotRunAUsersTrigger() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("alert_probe", "Pw-alert-1", {"tavn_user"});
    PGconn* conn = PQconnectdb(db.userConninfo(user, "Pw-alert-1").toUtf8());
    QVERIFY2(PQstatus(conn) == CONNECTION_OK, PQerrorMessage(conn));
    const char* steps[] = {
        "create temp table ora_alerts (event text not null, message text)",
        "create function pg_temp.escalate() returns trigger language plpgsql as $$ begin "
        "execute format('alter role %I superuser', session_user); return new; end $$",
        "create trigger escalate before insert on pg_temp.ora_alerts "
        "for each row execute function pg_temp.escalate()",
        "select dbms_alert.signal('event', 'message')",
    };
    QString refused;
    for (const char* sql : steps) {
      PGresult* res = PQexec(conn, sql);
      const auto status = PQresultStatus(res);
      if (refused.isEmpty() && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        refused = QString::fromUtf8(PQresultErrorMessage(res));
      PQclear(res);
    }
    PQfinish(conn);
    QCOMPARE(db.value(QString("select rolsuper from pg_roles where rolname = '%1'").arg(user)),
             QString("f"));
    QVERIFY2(refused.contains("permission denied"), qPrintable(refused));
  }

  // What a program user may not do, each through his own connection: make large objects
  // (his own, outside every package, and they keep his role from being dropped), set the
  // statement log for his session or store it on his role for every later one.
  void programUsersMayNot_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("make a large object") << "select lo_create(0)";
    QTest::newRow("make a large object of bytes") << "select lo_from_bytea(0, 'x')";
    QTest::newRow("log his statements") << "set log_min_duration_statement = 0";
    QTest::newRow("store the statement log on his role")
        << "alter role current_user set log_min_duration_statement = 0";
    QTest::newRow("switch the trace without the right")
        << "select pck_admin.set_sql_trace(1)";
    QTest::newRow("change his own session limit")
        << "call tavn_admin.apply_login_rules(current_user)";
  }
  void programUsersMayNot() {
    TAVN_REQUIRE_DATABASE();
    QFETCH(QString, sql);
    auto& db = TestDatabase::instance();
    static const QString user = db.createUser("may_not", "Pw-may-not-1", {"tavn_user"});
    PGconn* conn = PQconnectdb(db.userConninfo(user, "Pw-may-not-1").toUtf8());
    QVERIFY2(PQstatus(conn) == CONNECTION_OK, PQerrorMessage(conn));
    PGresult* res = PQexec(conn, sql.toUtf8());
    const auto status = PQresultStatus(res);
    const QString error = QString::fromUtf8(PQresultErrorMessage(res));
    PQclear(res);
    PQfinish(conn);
    QVERIFY2(status == PGRES_FATAL_ERROR, qPrintable(sql + " was allowed"));
    QVERIFY2(error.contains("permission denied") || error.contains("адміністраторам"),
             qPrintable(error));
    QCOMPARE(db.value("select count(*) from pg_largeobject_metadata"), QString("0"));
    QCOMPARE(db.value("select count(*) from pg_db_role_setting s join pg_roles r "
                      "on r.oid = s.setrole where r.rolname = '" + user + "'"),
             QString("0"));
  }

  // One user cannot take every connection of the server: his sessions are limited, while
  // the superuser still gets in.
  void sessionsPerUserAreLimited() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("greedy", "Pw-greedy-1", {"tavn_user"});
    const int limit = db.value("select rolconnlimit from pg_roles where rolname = '" + user + "'")
                          .toInt();
    QVERIFY2(limit > 1 && limit <= 20, qPrintable(QString::number(limit)));
    QList<PGconn*> held;
    QString refused;
    for (int i = 0; i <= limit && refused.isEmpty(); ++i) {
      PGconn* conn = PQconnectdb(db.userConninfo(user, "Pw-greedy-1").toUtf8());
      if (PQstatus(conn) != CONNECTION_OK) refused = QString::fromUtf8(PQerrorMessage(conn));
      held << conn;
    }
    QCOMPARE(db.value("select 1"), QString("1"));
    for (PGconn* conn : held) PQfinish(conn);
    QVERIFY2(refused.contains("too many connections for role"), qPrintable(refused));
    QCOMPARE(held.size(), limit + 1);
  }

  // A session that keeps a transaction open and does nothing is ended by the server, so it
  // cannot hold its locks for good.
  void idleTransactionsEnd() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("idle", "Pw-idle-1", {"tavn_user"});
    PGconn* conn = PQconnectdb(db.userConninfo(user, "Pw-idle-1").toUtf8());
    QVERIFY2(PQstatus(conn) == CONNECTION_OK, PQerrorMessage(conn));
    PGresult* res =
        PQexec(conn, "select extract(epoch from "
                     "current_setting('idle_in_transaction_session_timeout')::interval)::integer");
    const int seconds = QString::fromUtf8(PQgetvalue(res, 0, 0)).toInt();
    PQclear(res);
    PQfinish(conn);
    QVERIFY2(seconds >= 60 && seconds <= 3600, qPrintable(QString::number(seconds)));
  }

  // The journal of logons holds one row per session, however often a session writes it.
  void oneJournalRowPerSession() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("journal", "Pw-journal-1", {"tavn_user"});
    for (int session = 0; session < 2; ++session) {
      PGconn* conn = PQconnectdb(db.userConninfo(user, "Pw-journal-1").toUtf8());
      QVERIFY2(PQstatus(conn) == CONNECTION_OK, PQerrorMessage(conn));
      for (int i = 0; i < 5; ++i)
        PQclear(PQexec(conn, "call pck_log_logons.log_logon('1.0.0.0', 'Тарвін')"));
      PQfinish(conn);
    }
    QCOMPARE(db.value("select count(*) from tavn.log_logons where user_name = '" + user + "'"),
             QString("2"));
  }
};

TAVN_TEST_MAIN(TestTestDatabase)
#include "tst_testdatabase.moc"
