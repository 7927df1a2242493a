// The session and the query against the real server: transactions with statement-level
// rollback, binds, calls, LOBs, long calls and the apply protocol of cached updates.
#include <ctime>

#include <QScopeGuard>
#include <QTimeZone>
#include <QtTest>

#include "LOBLocator.h"
#include "OracleQuery.h"
#include "OracleScript.h"
#include "OracleSession.h"
#include "OraErrors.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"

using namespace ora;
using tavn::test::errorCode;
using tavn::test::logOn;
using tavn::test::queryValue;
using tavn::test::TestDatabase;

namespace {

QString adminValue(const QString& sql) { return TestDatabase::instance().value(sql); }

// A dataset stand-in: writes its rows with one statement each and records what the session
// told it.
class FakeDataSet : public ICachedUpdates {
 public:
  FakeDataSet(TOracleSession& session, QStringList statements)
      : session_(session), statements_(std::move(statements)) {}
  void ApplyCachedUpdates() override {
    ++applied;
    for (const QString& sql : statements_) session_.ExecSQL(sql);
  }
  void CommitCachedUpdates() override { ++committed; }
  void RollbackCachedUpdates() override { ++rolledBack; }
  void CancelCachedUpdates() override { ++cancelled; }
  int applied = 0, committed = 0, rolledBack = 0, cancelled = 0;

 private:
  TOracleSession& session_;
  QStringList statements_;
};

} // namespace

class TestSession : public QObject {
  Q_OBJECT

  int rows(const QString& where) {
    return adminValue("select count(*) from tavn.t_rows where " + where).toInt();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    QCOMPARE(db.exec("create table tavn.t_rows (id integer primary key, name varchar(40), "
                     "  note text default '-' not null, born date, data bytea);"
                     "grant select, insert, update, delete on tavn.t_rows to tavn_user;"
                     "create schema pck_layer_test; grant usage on schema pck_layer_test "
                     "  to tavn_user;"
                     "create procedure pck_layer_test.twice(i_a integer, out o_b integer, "
                     "  out o_c text) language plpgsql as $$ begin o_b := i_a * 2; "
                     "  o_c := 'x' || i_a; end $$;"
                     "create procedure pck_layer_test.sqls(i_id integer, inout i_header_sql text,"
                     "  inout i_body_sql text) language plpgsql as $$ begin "
                     "  i_header_sql := 'select ' || i_id; i_body_sql := null; end $$;"
                     "create function pck_layer_test.add_row(i_id integer, i_name text) "
                     "  returns integer language sql as $$ insert into tavn.t_rows (id, name) "
                     "  values (i_id, i_name) returning id $$;"
                     "grant execute on all routines in schema pck_layer_test to tavn_user;"),
             QString());
  }

  void init() { TestDatabase::instance().exec("delete from tavn.t_rows"); }

  // ---- transactions ------------------------------------------------------------------------

  void readsRunInAutocommitWritesOpenATransaction() {
    auto s = logOn();
    QCOMPARE(queryValue(*s, "select count(*) from t_rows").toInt(), 0);
    QVERIFY(!s->InTransaction());
    s->ExecSQL("insert into t_rows (id) values (1)");
    QVERIFY(s->InTransaction());
    QCOMPARE(rows("id = 1"), 0); // not committed yet
    QCOMPARE(queryValue(*s, "select count(*) from t_rows").toInt(), 1);
    s->Commit();
    QVERIFY(!s->InTransaction());
    QCOMPARE(rows("id = 1"), 1);
  }

  void failedStatementUndoesOnlyItself() {
    auto s = logOn();
    s->ExecSQL("insert into t_rows (id) values (1)");
    QCOMPARE(errorCode([&] { s->ExecSQL("insert into t_rows (id) values (1)"); }), 1);
    QVERIFY(s->InTransaction());
    // Reads and writes go on in the same transaction; the first write is still there.
    QCOMPARE(errorCode([&] { s->ExecSQL("select 1 / 0 from dual"); }), 1476);
    s->ExecSQL("insert into t_rows (id) values (2)");
    QCOMPARE(queryValue(*s, "select count(*) from t_rows").toInt(), 2);
    s->Commit();
    QCOMPARE(rows("true"), 2);
  }

  void rollbackUndoesTheWholeTransaction() {
    auto s = logOn();
    s->ExecSQL("insert into t_rows (id) values (1)");
    QCOMPARE(errorCode([&] { s->ExecSQL("insert into t_rows (id) values (1)"); }), 1);
    s->ExecSQL("insert into t_rows (id) values (2)");
    s->Rollback();
    QVERIFY(!s->InTransaction());
    QCOMPARE(queryValue(*s, "select count(*) from t_rows").toInt(), 0);
    QCOMPARE(rows("true"), 0);
  }

  void failedFirstWriteLeavesNoTransaction() {
    auto s = logOn();
    QCOMPARE(errorCode([&] { s->ExecSQL("insert into t_rows (id) values (null)"); }), 1400);
    QVERIFY(!s->InTransaction());
  }

  void commitAndRollbackTextsGoToTheSession() {
    auto s = logOn();
    s->ExecSQL("insert into t_rows (id) values (1)");
    s->ExecSQL("commit");
    QVERIFY(!s->InTransaction());
    QCOMPARE(rows("id = 1"), 1);
    s->ExecSQL("delete from t_rows");
    s->ExecSQL("rollback");
    QCOMPARE(rows("id = 1"), 1);
    QVERIFY_THROWS_EXCEPTION(EStatementRefused, s->ExecSQL("savepoint mine"));
  }

  void ddlCommitsFirst() {
    auto s = logOn();
    s->ExecSQL("insert into t_rows (id) values (1)");
    s->ExecSQL("create temp table t_scratch (a integer)");
    QVERIFY(!s->InTransaction());
    QCOMPARE(rows("id = 1"), 1);
  }

  void callsRunInATransaction() {
    auto s = logOn();
    TOracleQuery q(s.get());
    q.SQL = QStringList{"begin :r := pck_layer_test.add_row(i_id => :id, i_name => :name); end;"};
    q.DeclareVariable("r", VarType::Integer);
    q.DeclareVariable("ID", VarType::Integer);
    q.DeclareVariable("name", VarType::String);
    q.SetVariable("id", 7);
    q.SetVariable("Name", "Ґанна");
    QVERIFY(q.IsCall());
    q.Execute();
    QCOMPARE(q.GetVariable("r").toInt(), 7);
    QVERIFY(s->InTransaction());
    QCOMPARE(rows("id = 7"), 0);
    s->Commit();
    QCOMPARE(adminValue("select name from tavn.t_rows where id = 7"), QString("Ґанна"));
  }

  void procedureOutValues() {
    auto s = logOn();
    TOracleQuery q(s.get());
    q.SQL =
        QStringList{"begin", "  pck_layer_test.twice(i_a => :a, o_b => :b, o_c => :c);", "end;"};
    q.DeclareVariable("a", VarType::Integer);
    q.DeclareVariable("b", VarType::Integer);
    q.DeclareVariable("c", VarType::String);
    q.SetVariable("a", 21);
    q.Execute();
    QCOMPARE(q.GetVariable("b").toInt(), 42);
    QCOMPARE(q.GetVariable("c").toString(), QString("x21"));
    s->Rollback();
  }

  void clobOutValues() {
    auto s = logOn();
    TOracleQuery q(s.get());
    q.SQL = QStringList{
        "begin pck_layer_test.sqls(i_id => :id, i_header_sql => :header_sql, "
        "i_body_sql => :body_sql); end;"};
    q.DeclareVariable("id", VarType::Integer);
    q.DeclareVariable("header_sql", VarType::Clob);
    q.DeclareVariable("body_sql", VarType::Clob);
    std::unique_ptr<TLOBLocator> header(TLOBLocator::CreateTemporary(s.get(), VarType::Clob));
    std::unique_ptr<TLOBLocator> body(TLOBLocator::CreateTemporary(s.get(), VarType::Clob));
    body->SetAsString("було");
    q.SetComplexVariable("header_sql", header.get());
    q.SetComplexVariable("body_sql", body.get());
    q.SetVariable("id", 5);
    q.Execute();
    QCOMPARE(header->AsString(), QString("select 5"));
    QVERIFY(body->IsNull());
  }

  // ---- binds -------------------------------------------------------------------------------

  void emptyStringArrivesAsNull() {
    auto s = logOn();
    TOracleQuery q(s.get());
    q.SQL = QStringList{"select coalesce(:v::text, 'NULL') from dual"};
    q.DeclareVariable("v", VarType::String);
    q.SetVariable("v", QString(""));
    q.Execute();
    QCOMPARE(q.Field(0).toString(), QString("NULL"));
    // As on Oracle, '' into a NOT NULL column is a NULL there.
    QCOMPARE(errorCode([&] {
               s->ExecSQL("insert into t_rows (id, note) values (:id, :note)", {1, QString()});
             }),
             1400);
  }

  void valuesNeverBecomeSql() {
    auto s = logOn();
    s->ExecSQL("insert into t_rows (id, name) values (:id, :name)", {1, "x'; drop table t_rows"});
    s->Commit();
    TOracleQuery q(s.get());
    q.SQL = QStringList{"select count(*) from t_rows where name = :name"};
    q.DeclareVariable("name", VarType::String);
    q.SetVariable("name", "x' or '1' = '1");
    q.Execute();
    QCOMPARE(q.Field(0).toInt(), 0);
    QCOMPARE(rows("name = 'x''; drop table t_rows'"), 1);
    // An SqlFragment through positional values is refused before anything is sent.
    QVERIFY_THROWS_EXCEPTION(EStatementRefused,
                             s->ExecSQL("select * from t_rows where id = :id",
                                        {QVariant::fromValue(SqlFragment{"1 or 1 = 1"})}));
  }

  void sortClauseSubstitution() {
    auto s = logOn();
    s->ExecSQL("insert into t_rows (id, name) values (1, 'Ярема'), (2, 'Ґанна'), (3, 'Іван')");
    TOracleQuery q(s.get());
    q.SQL = QStringList{"select name from t_rows", ":order_by"};
    q.DeclareVariable("order_by", VarType::Substitution);
    q.SetVariable("order_by", QVariant::fromValue(SqlFragment{" ORDER BY NAME DESC"}));
    q.Execute();
    QStringList names;
    for (; !q.Eof(); q.Next()) names << q.Field("name").toString();
    QCOMPARE(names, (QStringList{"Ярема", "Іван", "Ґанна"}));
    q.SetVariable("order_by", QVariant::fromValue(SqlFragment{"order by name; delete from t"}));
    QVERIFY_THROWS_EXCEPTION(EStatementRefused, q.Execute());
    s->Rollback();
  }

  // ---- values ------------------------------------------------------------------------------

  void columnNamesAndTypes() {
    auto s = logOn();
    TOracleQuery q(s.get());
    q.SQL = QStringList{
        "select 1 as abc, 2::numeric(9) as n9, 3::numeric(12, 2) as n12,"
        " count(*) over () as cnt, 'т' as \"MixedCase\", 'ї' as \"ім'я\","
        " date '2024-02-29' as d, timestamp '2024-02-29 10:20:30' as ts"
        " from dual"};
    q.Execute();
    QCOMPARE(q.FieldName(0), QString("ABC"));
    QCOMPARE(q.FieldName(4), QString("MixedCase"));
    QCOMPARE(q.FieldName(5), QString("ім'я"));
    QCOMPARE(q.Field("abc").metaType().id(), QMetaType::Int);
    QCOMPARE(q.Field("N9").metaType().id(), QMetaType::Int);
    QCOMPARE(q.Field("N12"), QVariant(3.0));
    QCOMPARE(q.Field("CNT").metaType().id(), QMetaType::LongLong);
    QCOMPARE(q.Field("D"), QVariant(QDate(2024, 2, 29)));
    QCOMPARE(q.Field("TS"), QVariant(QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30))));
  }

  void datesWhateverTheDateStyle_data() {
    QTest::addColumn<QString>("dateStyle");
    QTest::newRow("ISO") << "ISO, DMY";
    QTest::newRow("German") << "German, DMY";
  }
  void datesWhateverTheDateStyle() {
    QFETCH(QString, dateStyle);
    auto s = logOn();
    s->ExecSQL("select set_config('datestyle', :s, false)", {dateStyle});
    const QDateTime when(QDate(2024, 1, 31), QTime(23, 59, 58));
    s->ExecSQL("insert into t_rows (id, born) values (1, :born)", {when.date()});
    TOracleQuery q(s.get());
    q.SQL = QStringList{"select born, :when::timestamp as ts from t_rows"};
    q.DeclareVariable("when", VarType::Date);
    q.SetVariable("when", when);
    q.Execute();
    QCOMPARE(q.Field("BORN"), QVariant(when.date()));
    QCOMPARE(q.Field("TS"), QVariant(when));
    s->Rollback();
  }

  // Timestamps read as the same local time as a QDateTime made of their date and time in the
  // user's zone, on both sides of the change to summer time and back, in the skipped hour and in
  // the hour that comes twice; times with a zone read as that instant in local time.
  void timestampsAcrossSummerTime_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("withZone");
    QTest::newRow("winter") << "2024-01-15 10:00:00" << false;
    QTest::newRow("summer") << "2024-07-15 10:00:00.25" << false;
    QTest::newRow("last second of winter time") << "2024-03-31 02:59:59" << false;
    QTest::newRow("skipped hour") << "2024-03-31 03:30:00" << false;
    QTest::newRow("first hour of summer time") << "2024-03-31 04:00:00" << false;
    QTest::newRow("hour that comes twice") << "2024-10-27 03:30:00" << false;
    QTest::newRow("after it") << "2024-10-27 04:00:01" << false;
    QTest::newRow("leap day long ago") << "1904-02-29 12:00:00" << false;
    QTest::newRow("zoned, before the change") << "2024-03-31 00:30:00+00" << true;
    QTest::newRow("zoned, after the change") << "2024-03-31 01:30:00+00" << true;
    QTest::newRow("zoned, first of the twice hour") << "2024-10-27 00:30:00+00" << true;
    QTest::newRow("zoned, second of the twice hour") << "2024-10-27 01:30:00+00" << true;
  }
  void timestampsAcrossSummerTime() {
    QFETCH(QString, value);
    QFETCH(bool, withZone);
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    auto restore = qScopeGuard([&] {
      if (hadZone)
        qputenv("TZ", savedZone);
      else
        qunsetenv("TZ");
      tzset();
    });
    qputenv("TZ", "Europe/Kyiv");
    tzset();
    auto s = logOn();
    QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Kyiv")); // the user's own zone stays
    const QDateTime read =
        queryValue(*s, QString("select timestamp%1 '%2'").arg(withZone ? "tz" : "", value))
            .toDateTime();
    QDateTime expected;
    if (withZone) {
      const QDateTime utc = QDateTime::fromString(value.left(19), "yyyy-MM-dd HH:mm:ss");
      expected = QDateTime(utc.date(), utc.time(), Qt::UTC).toLocalTime();
    } else {
      // What the layer has always made of a timestamp: its date and time in local time.
      expected = QDateTime(QDate::fromString(value.left(10), Qt::ISODate),
                           QTime::fromString(value.mid(11), Qt::ISODateWithMs));
    }
    QCOMPARE(read.isValid(), expected.isValid());
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
    QCOMPARE(read.date(), expected.date());
    QCOMPARE(read.time(), expected.time());
    if (expected.isValid()) {
      QCOMPARE(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
      QCOMPARE(read.offsetFromUtc(), expected.offsetFromUtc());
    }
  }

  // Without a zone of the user's the session fixes the machine's zone at logon: the same zone
  // as before, named as the C library would find it.
  void machineZoneFixedAtLogon() {
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    auto restore = qScopeGuard([&] {
      if (hadZone)
        qputenv("TZ", savedZone);
      else
        qunsetenv("TZ");
      tzset();
    });
    qunsetenv("TZ");
    tzset();
    const QByteArray zoneBefore = QTimeZone::systemTimeZoneId();
    const QDateTime before(QDate(2024, 7, 15), QTime(10, 0));
    auto s = logOn();
    QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    QCOMPARE(QTimeZone::systemTimeZoneId(), zoneBefore);
    const QDateTime read =
        queryValue(*s, "select timestamp '2024-07-15 10:00:00'").toDateTime();
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
    QCOMPARE(read.toMSecsSinceEpoch(), before.toMSecsSinceEpoch());
    // A second logon takes the zone again and leaves one pin.
    s->LogOn();
    QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
  }

  // Cursors are planned for all their rows in the program's sessions. A reconnection keeps
  // that.
  void cursorsArePlannedForAllRows() {
    auto s = logOn();
    QCOMPARE(queryValue(*s, "select current_setting('cursor_tuple_fraction')").toString(),
             QString("1"));
    TestDatabase::instance().exec(
        QString("select pg_terminate_backend(pid) from pg_stat_activity "
                "where usename = '%1' and pid <> pg_backend_pid()")
            .arg(tavn::test::layerUser().name));
    QVERIFY(s->CheckConnection(true));
    QCOMPARE(queryValue(*s, "select current_setting('cursor_tuple_fraction')").toString(),
             QString("1"));
  }

  void blobRoundTrip() {
    auto s = logOn();
    QByteArray bytes(256, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i);
    TOracleQuery insert(s.get());
    insert.SQL = QStringList{"insert into t_rows (id, data) values (1, :data)"};
    insert.DeclareVariable("data", VarType::Blob);
    insert.SetVariable("data", bytes);
    insert.Execute();
    QCOMPARE(insert.RowsProcessed(), 1);
    QCOMPARE(queryValue(*s, "select data from t_rows where id = 1").toByteArray(), bytes);
    QCOMPARE(queryValue(*s, "select length(data) from t_rows").toInt(), 256);
    s->Rollback();
  }

  // A text with a NUL or a lone half of a surrogate pair cannot reach the server as the user
  // wrote it (the NUL would end it, the half become "?"): it is refused before anything is
  // sent, with a message the user can act on.
  void unstorableTextsAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("NUL inside") << QString("ab") + QChar(0) + QString("cd");
    QTest::newRow("NUL alone") << QString(QChar(0));
    QTest::newRow("lone high surrogate") << QString("a") + QChar(0xD800) + QString("b");
    QTest::newRow("lone low surrogate") << QString(QChar(0xDC00));
  }
  void unstorableTextsAreRefused() {
    QFETCH(QString, text);
    auto s = logOn();
    try {
      s->ExecSQL("insert into t_rows (id, name) values (:id, :name)", {1, text});
      QFAIL(qPrintable("stored as " + queryValue(*s, "select coalesce(name, 'NULL') "
                                                      "from t_rows").toString()));
    } catch (const EOracleError& e) {
      QFAIL(qPrintable("the server was asked: " + e.message()));
    } catch (const EDatabaseError& e) {
      QVERIFY2(e.message().contains("недопустимий символ"), qPrintable(e.message()));
    }
    QVERIFY(!s->InTransaction());
    // A whole pair is a character like any other.
    s->ExecSQL("insert into t_rows (id, name) values (:id, :name)", {2, QString("ок 😀")});
    s->Commit();
    QCOMPARE(adminValue("select name from t_rows"), QString("ок 😀"));
  }

  // A value beyond the protocol's limit would make the server drop the connection ("the
  // connection is lost, the program will close"): it is refused before sending and the
  // session goes on.
  void valueBeyondTheProtocolLimitIsRefused() {
    auto s = logOn();
    TOracleQuery insert(s.get());
    insert.SQL = QStringList{"insert into t_rows (id, data) values (1, :data)"};
    insert.DeclareVariable("data", VarType::Blob);
    insert.SetVariable("data", QByteArray(qsizetype(1) << 30, 'x'));
    try {
      insert.Execute();
      QFAIL("sent");
    } catch (const EOracleError& e) {
      QFAIL(qPrintable("the server got it: " + e.message()));
    } catch (const EDatabaseError& e) {
      QVERIFY2(e.message().contains("завеликі"), qPrintable(e.message()));
    }
    insert.SetVariable("data", QByteArray());
    QVERIFY(s->Connected());
    QCOMPARE(queryValue(*s, "select 1 from dual").toInt(), 1);
  }

  // ---- statements --------------------------------------------------------------------------

  void queryWalksRows() {
    auto s = logOn();
    TOracleQuery q(s.get());
    q.SQL = QStringList{"select g from generate_series(1, 3) g"};
    q.Execute();
    int sum = 0;
    for (; !q.Eof(); q.Next()) sum += q.Field(0).toInt();
    QCOMPARE(sum, 6);
    q.First();
    QCOMPARE(q.Field("G").toInt(), 1);
    QCOMPARE(q.RowsProcessed(), 3);
    QVERIFY_THROWS_EXCEPTION(Exception, q.Field("nothing"));
  }

  void statementCacheKeepsItsSize() {
    auto s = logOn();
    s->StatementCache = 5;
    for (int round = 0; round < 3; ++round)
      for (int i = 0; i < 8; ++i)
        QCOMPARE(queryValue(*s, QStringLiteral("select %1 + 0 from dual").arg(i)).toInt(), i);
    QVERIFY(queryValue(*s, "select count(*) from pg_prepared_statements").toInt() <= 5);
  }

  void preparedStatementSurvivesATableChange() {
    auto& db = TestDatabase::instance();
    QCOMPARE(db.exec("create table tavn.t_shape (a integer);"
                     "grant select on tavn.t_shape to tavn_user"),
             QString());
    auto s = logOn();
    QCOMPARE(queryValue(*s, "select * from t_shape").isValid(), false);
    QCOMPARE(db.exec("alter table tavn.t_shape add column b integer;"
                     "insert into tavn.t_shape values (1, 2)"),
             QString());
    TOracleQuery q(s.get());
    q.SQL = QStringList{"select * from t_shape"};
    q.Execute();
    QCOMPARE(q.FieldCount(), 2);
    QCOMPARE(q.Field("B").toInt(), 2);
  }

  void scriptRunsUntilTheFirstError() {
    auto s = logOn();
    TOracleScript script(s.get());
    script.Lines = QStringList{
        "insert into t_rows (id) values (1);",
        "begin pck_layer_test.twice(1, null, null); end;",
        "/",
        "select pck_error.raise_application_error(-20007, 'Стоп; далі не йти');",
        "insert into t_rows (id) values (2);",
    };
    try {
      script.Execute();
      QFAIL("no error");
    } catch (const EOracleError& e) {
      QCOMPARE(e.ErrorCode(), 20007);
    }
    QCOMPARE(queryValue(*s, "select string_agg(id::text, ',') from t_rows").toString(),
             QString("1"));
    s->Rollback();
  }

  // ---- long calls --------------------------------------------------------------------------

  void longCallKeepsTheEventLoopTurning() {
    auto s = logOn();
    s->LongCallThreshold = 20;
    QSignalSpy started(s.get(), &TOracleSession::LongCallStarted);
    QSignalSpy finished(s.get(), &TOracleSession::LongCallFinished);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    s->ExecSQL("select pg_sleep(0.3)");
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    // A short call stays below the threshold: no signals.
    s->LongCallThreshold = 10000;
    s->ExecSQL("select 1 from dual");
    QCOMPARE(started.count(), 1);
    // Held (a read inside a paint): a long call runs no timer and signals nothing.
    s->LongCallThreshold = 0;
    ++s->HeldLocalLoops;
    ticks = 0;
    s->ExecSQL("select pg_sleep(0.1)");
    --s->HeldLocalLoops;
    QCOMPARE(ticks, 0);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
  }

  void longCallCanBeCancelled() {
    auto s = logOn();
    s->LongCallThreshold = 0;
    s->ExecSQL("insert into t_rows (id) values (1)");
    int busyCode = 0;
    const auto connection = QObject::connect(s.get(), &TOracleSession::LongCallStarted, [&] {
      QTimer::singleShot(30, [&] {
        // Another call while one runs is refused; then the running one is cancelled.
        busyCode = errorCode([&] { s->ExecSQL("select 1 from dual"); });
        s->BreakExecution();
      });
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(errorCode([&] { s->ExecSQL("select pg_sleep(30)"); }), 1013);
    QObject::disconnect(connection);
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(busyCode, 3127);
    // The cancelled statement undid only itself.
    QVERIFY(s->InTransaction());
    QCOMPARE(queryValue(*s, "select count(*) from t_rows").toInt(), 1);
    s->Rollback();
  }

  // ---- cached updates ----------------------------------------------------------------------

  void applyWithoutCommitKeepsLogsUntilCommit() {
    auto s = logOn();
    FakeDataSet master(*s, {"insert into t_rows (id) values (1)"});
    FakeDataSet detail(*s, {"insert into t_rows (id) values (2)"});
    s->ApplyUpdates({&master, &detail}, false);
    QVERIFY(s->InTransaction());
    QCOMPARE(master.committed + detail.committed, 0);
    s->Commit();
    QCOMPARE(master.committed, 1);
    QCOMPARE(detail.committed, 1);
    QCOMPARE(rows("true"), 2);
  }

  void rollbackAfterApplyTellsTheDataSets() {
    auto s = logOn();
    FakeDataSet ds(*s, {"insert into t_rows (id) values (1)"});
    s->ApplyUpdates({&ds}, false);
    s->Rollback();
    QCOMPARE(ds.rolledBack, 1);
    QCOMPARE(ds.committed, 0);
    // The next save applies the rows again and commits them once.
    s->ApplyUpdates({&ds}, true);
    QCOMPARE(ds.applied, 2);
    QCOMPARE(ds.committed, 1);
    QCOMPARE(rows("true"), 1);
  }

  void failedApplyUndoesItsWritesOnly() {
    auto s = logOn();
    s->ExecSQL("insert into t_rows (id) values (100)"); // earlier work of the transaction
    FakeDataSet good(*s, {"insert into t_rows (id) values (1)"});
    FakeDataSet bad(*s,
                    {"insert into t_rows (id) values (2)", "insert into t_rows (id) values (1)"});
    QCOMPARE(errorCode([&] { s->ApplyUpdates({&good, &bad}, true); }), 1);
    QCOMPARE(good.rolledBack, 1);
    QCOMPARE(bad.rolledBack, 1);
    QCOMPARE(good.committed, 0);
    QVERIFY(s->InTransaction());
    QCOMPARE(queryValue(*s, "select string_agg(id::text, ',') from t_rows").toString(),
             QString("100"));
    s->Rollback();
  }

  // A handler that ends the transaction while several datasets are written would keep half
  // of the save (and the next save would write that half twice and never succeed): inside an
  // apply every end of the transaction is refused and the whole save is undone.
  void noTransactionEndInsideAnApply_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("commit") << "commit";
    QTest::newRow("rollback") << "rollback";
    QTest::newRow("DDL, which commits") << "create temp table t_inside (a integer)";
  }
  void noTransactionEndInsideAnApply() {
    QFETCH(QString, ending);
    auto s = logOn();
    FakeDataSet first(*s, {"insert into t_rows (id) values (1)"});
    FakeDataSet second(*s, {"insert into t_rows (id) values (2)", ending,
                            "insert into t_rows (id) values (3)"});
    QVERIFY_THROWS_EXCEPTION(EStatementRefused, s->ApplyUpdates({&first, &second}, true));
    QVERIFY(!s->InTransaction());
    QCOMPARE(rows("true"), 0);
    QCOMPARE(first.rolledBack + second.rolledBack, 2);
    // The next save writes every row once.
    FakeDataSet mended(*s, {"insert into t_rows (id) values (2)"});
    s->ApplyUpdates({&first, &mended}, true);
    QCOMPARE(adminValue("select string_agg(id::text, ',' order by id) from t_rows"),
             QString("1,2"));
  }

  void cancelDropsTheLogs() {
    auto s = logOn();
    FakeDataSet ds(*s, {"insert into t_rows (id) values (1)"});
    s->ApplyUpdates({&ds}, false);
    s->CancelUpdates({&ds});
    QCOMPARE(ds.cancelled, 1);
    s->Commit();
    QCOMPARE(ds.committed, 0); // no longer known to the session
  }
};

TAVN_TEST_MAIN(TestSession)
#include "tst_session.moc"
