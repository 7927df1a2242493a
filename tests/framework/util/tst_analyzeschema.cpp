// The statistics collection of the administrators' menu command: a program user, who owns no
// table, gets every table of the application schema analyzed, and nothing else.
#include <memory>

#include <QTest>

#include "OraErrors.h"
#include "OracleSession.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "uUtils.h"

using tavn::test::TestDatabase;

namespace {

// reltuples is -1 until a table has been analyzed, then its row count.
QString rowEstimate(const QString& table) {
  return TestDatabase::instance().value(
      QString("select reltuples::bigint from pg_class where oid = '%1'::regclass").arg(table));
}

std::unique_ptr<ora::TOracleSession> programUser() {
  TestDatabase& db = TestDatabase::instance();
  static const QString user = db.createUser("analyst", "Пароль-1", {"tavn_user"});
  auto session = std::make_unique<ora::TOracleSession>();
  session->LogonUsername = user;
  session->setLogonPassword("Пароль-1");
  session->LogonDatabase = QString("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
  session->LogOn();
  return session;
}

}  // namespace

class TestAnalyzeSchema : public QObject {
  Q_OBJECT

 private slots:
  void testProgramUserAnalyzesTheApplicationTables();
  void testNotLoggedOnRaises();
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
  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "-1");

  const auto session = programUser();
  // The user may not analyze a table himself (the server skips it with a warning) ...
  session->ExecSQL("analyze tavn.util_stats_plain", {});
  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "-1");
  // ... but the statistics command does it for the schema named as on the old server.
  util::AnalyzeSchemaTables(session.get(), "TAVN");
  QVERIFY(!session->InTransaction());

  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "100");
  QCOMPARE(rowEstimate("tavn.\"util Stats; drop table x\""), "7");
  QCOMPARE(rowEstimate("public.util_stats_elsewhere"), "-1");
}

void TestAnalyzeSchema::testNotLoggedOnRaises() {
  ora::TOracleSession session;
  try {
    util::AnalyzeSchemaTables(&session, "TAVN");
    QFAIL("no error");
  } catch (const ora::EOracleError& error) {
    QCOMPARE(error.ErrorCode(), 1012);
  }
}

TAVN_TEST_MAIN(TestAnalyzeSchema)
#include "tst_analyzeschema.moc"
