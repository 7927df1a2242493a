// The statistics collection of the administrators' menu command: an administrator, who owns no
// table, gets every table of the application schema analyzed, and nothing else; other program
// users get nothing analyzed.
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

// A program user; an administrator holds the operation "Адміністрування".
std::unique_ptr<ora::TOracleSession> programUser(bool administrator) {
  TestDatabase& db = TestDatabase::instance();
  const QString user = db.createUser(administrator ? "analyst_admin" : "analyst", "Пароль-1",
                                     {"tavn_user"});
  if (administrator)
    db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
                    "values ('ANALYSTADMIN', '%1', 1);"
                    "insert into tavn.um_valid_user_operation (user_usergroup_id, "
                    "operation_id, is_access) values ('ANALYSTADMIN', 1, 1)")
                .arg(user));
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
  void testAdministratorAnalyzesTheApplicationTables();
  void testNotLoggedOnRaises();
};

void TestAnalyzeSchema::testAdministratorAnalyzesTheApplicationTables() {
  TAVN_REQUIRE_DATABASE();
  TestDatabase& db = TestDatabase::instance();
  QCOMPARE(db.exec("create table tavn.util_stats_plain(x int);"
                   "insert into tavn.util_stats_plain select generate_series(1, 100);"
                   "create table tavn.\"util Stats; drop table x\"(x int);"
                   "insert into tavn.\"util Stats; drop table x\" select generate_series(1, 7);"
                   "create table public.util_stats_elsewhere(x int);"
                   "insert into public.util_stats_elsewhere select generate_series(1, 10);"
                   // As loading db/ leaves every table of the application schema.
                   "alter table tavn.util_stats_plain owner to tavn_owner;"
                   "alter table tavn.\"util Stats; drop table x\" owner to tavn_owner;"
                   "alter table public.util_stats_elsewhere owner to tavn_owner;"),
           QString());
  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "-1");

  // A user who is not an administrator is refused.
  const auto user = programUser(false);
  try {
    util::AnalyzeSchemaTables(user.get(), "TAVN");
    QFAIL("no error");
  } catch (const ora::EOracleError& error) {
    QCOMPARE(error.ErrorCode(), 20111);
  }
  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "-1");

  const auto session = programUser(true);
  // An administrator may not analyze a table himself (the server skips it with a warning) ...
  session->ExecSQL("analyze tavn.util_stats_plain", {});
  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "-1");
  // ... but the statistics command does it for the schema named as on the old server.
  util::AnalyzeSchemaTables(session.get(), "TAVN");
  QVERIFY(!session->InTransaction());

  QCOMPARE(rowEstimate("tavn.util_stats_plain"), "100");
  QCOMPARE(rowEstimate("tavn.\"util Stats; drop table x\""), "7");
  // The routine's owner owns a table of another schema too: only the schema named is analyzed.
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
