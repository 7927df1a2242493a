// The server's statistics collection for the administrators' menu command: a program user, who
// owns no table, gets every table of the application schema analyzed, and nothing else.
#include <libpq-fe.h>

#include <QTest>

#include "TestDatabase.h"
#include "TestMain.h"

using tavn::test::TestDatabase;

namespace {

// reltuples is -1 until a table has been analyzed, then its row count.
QString rowEstimate(const QString& table) {
  return TestDatabase::instance().value(
      QString("select reltuples::bigint from pg_class where oid = '%1'::regclass").arg(table));
}

}  // namespace

class TestAnalyzeSchema : public QObject {
  Q_OBJECT

 private slots:
  void testProgramUserAnalyzesTheApplicationTables();
};

void TestAnalyzeSchema::testProgramUserAnalyzesTheApplicationTables() {
  TAVN_REQUIRE_DATABASE();
  TestDatabase& db = TestDatabase::instance();
  QCOMPARE(db.exec("create table tavn.util_stats_plain(x int);"
                   "insert into tavn.util_stats_plain select generate_series(1, 100);"
                   "create table tavn.\"util Stats; drop table x\"(x int);"
                   "insert into tavn.\"util Stats; drop table x\" select generate_series(1, 7);"
                   "create table public.util_stats_elsewhere(x int);"
                   "insert into public.util_stats_elsewhere select generate_series(1, 10);"),
           QString());
  const QString odd = "tavn.\"util Stats; drop table x\"";
  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "-1");

  const QString user = db.createUser("analyst", "Пароль-1", {"tavn_user"});
  PGconn* connection = PQconnectdb(db.userConninfo(user, "Пароль-1").toUtf8());
  QCOMPARE(PQstatus(connection), CONNECTION_OK);
  // The user may not analyze a table himself ...
  PQclear(PQexec(connection, "set client_min_messages = error"));
  PQclear(PQexec(connection, "analyze tavn.util_stats_plain"));
  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "-1");
  // ... but the routine does it for the schema the client names as it did on Oracle.
  const char* owner[] = {"TAVN"};
  PGresult* result =
      PQexecParams(connection, "select pck_admin.analyze_schema(i_owner => $1)", 1, nullptr,
                   owner, nullptr, nullptr, 0);
  QCOMPARE(PQresultStatus(result), PGRES_TUPLES_OK);
  PQclear(result);
  PQfinish(connection);

  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "100");
  QCOMPARE(rowEstimate(odd), "7");
  QCOMPARE(rowEstimate("public.util_stats_elsewhere"), "-1");
}

TAVN_TEST_MAIN(TestAnalyzeSchema)
#include "tst_analyzeschema.moc"
