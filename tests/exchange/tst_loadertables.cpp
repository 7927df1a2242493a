// The loader's table access against the test server: the base side on the program's session
// (datasets, procedures and functions with bound values, the transaction, the error hook) and
// the same values read back from the temporary tables in the same text form.
#include <QCoreApplication>
#include <QTest>

#include "LoaderTestKit.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cInterfacedTable.h"
#include "cPackParamsStorage.h"
#include "uDbInitialization.h"

using namespace tavn::exchange;
using tavn::crypto::TPackParamsStorage;
using tavn::exchange::test::errorOf;
using tavn::test::TestDatabase;

class TestLoaderTables : public QObject {
  Q_OBJECT

  ora::TOracleSession* session_ = nullptr;
  std::shared_ptr<test::RecordingShowInfo> show_ = std::make_shared<test::RecordingShowInfo>();
  std::shared_ptr<IDbInitialization> init_;

  QString superValue(const QString& sql) { return TestDatabase::instance().value(sql); }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    TestDatabase& db = TestDatabase::instance();
    const QString error = db.exec(R"(
      create schema tst_exch;
      grant usage on schema tst_exch to tavn_user;
      create table tst_exch.pupil (id text primary key, surname text, height numeric(6,2),
                                   weight float8, born timestamp, photo bytea);
      grant select on tst_exch.pupil to tavn_user;
      insert into tst_exch.pupil values
        ('P1', 'Коваленко', 1.45, 0.1::float8 + 0.2::float8, '2012-03-09 08:30:15.250', '\x00ff10'),
        ('P2', null, null, 1e20, null, null);
      create table tst_exch.received (txt text, data bytea, num float8, dt timestamp);
      grant select on tst_exch.received to tavn_user;
      create procedure tst_exch.put(p_text text, p_data bytea, p_num float8, p_dt timestamp)
        language sql security definer
        as $$ insert into tst_exch.received values (p_text, p_data, p_num, p_dt) $$;
      create function tst_exch.twice(p_num float8) returns numeric language sql
        as $$ select (p_num * 2)::numeric $$;
      create function tst_exch.greeting(p_name text) returns text language sql
        as $$ select 'Вітаю, ' || p_name $$;
      create procedure tst_exch.agent_keys(i_agent text, inout o_key text) language plpgsql
        as $$ begin o_key := 'KEY-' || i_agent; end $$;
      create table tst_exch.kept (n serial, a text, b text);
      grant select on tst_exch.kept to tavn_user;
      create procedure tst_exch.keep(p_a text, p_b text) language sql security definer
        as $$ insert into tst_exch.kept (a, b) values (p_a, p_b) $$;
      create procedure tst_exch.fail(p_text text) language plpgsql
        as $$ begin raise exception 'відмова: %', p_text; end $$;
    )");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto session = tavn::test::logOn();
    session_ = session.release();
    session_->setParent(QCoreApplication::instance());
    session_->setObjectName("ossnMain");
    auto& params = TPackParamsStorage::CreateInstance();
    params.SetStructureFile(TAVN_EXCHANGE_FIXTURES "/Tables.xml");
    params.SetBaseDbSessionName("ossnMain");
    init_ = CreateDbInitialization(show_);
    init_->Initialize();
  }
  void cleanupTestCase() {
    init_.reset();
    TPackParamsStorage::FreeInstance();
  }

  // The structure's connection values and password are never used: the base side is the
  // program's session, whose transaction it shares and which it leaves connected.
  void baseSideIsTheMainSession() {
    {
      auto base = CreateBaseTable(show_);
      auto* table = dynamic_cast<TInterfacedTable*>(base.get());
      QCOMPARE(int(table->AccessKind()), int(akDOA));
      QCOMPARE(static_cast<TDOATable&>(table->Access()).Session(), session_);
      QString path = "x";
      base->GetDatabasePath(path);
      QVERIFY(path.isEmpty());
      QVERIFY(!base->InTransaction());
      TLoaderProcedure put{"tst_exch.put",
                           {{"P_TEXT", TFieldType::String, "в транзакції", {}},
                            {"P_DATA", TFieldType::Blob, {}, {}},
                            {"P_NUM", TFieldType::Float, {}, {}},
                            {"P_DT", TFieldType::DateTime, {}, {}}},
                           {}};
      base->ExecuteProcedure(put);
      QVERIFY(base->InTransaction());
      QVERIFY(session_->InTransaction());
      base->EndTransaction(false);
      QVERIFY(!session_->InTransaction());
    }
    QVERIFY(session_->Connected());
    QCOMPARE(superValue("select count(*) from tst_exch.received where txt = 'в транзакції'"), "0");

    auto& params = TPackParamsStorage::CreateInstance();
    params.SetBaseDbSessionName("no_such_session");
    QVERIFY(
        errorOf([&] { CreateBaseTable(show_); })
            .startsWith("Неможливо під'єднатись до бази даних : elsewhere.\r\nНевірні параметри "
                        "з'єднання.\r\nПомилка : сеанс програми no_such_session не знайдено"));
    params.SetBaseDbSessionName("ossnMain");
  }

  void procedureWithBoundValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<double>("num");
    QTest::addColumn<QDateTime>("dt");
    QTest::addColumn<QString>("stored");
    QTest::newRow("all values") << "Ґанок 'лапки' ; drop table x"
                                << QByteArray("\x00\x01\xfe\xff", 4) << 0.1
                                << QDateTime(QDate(2026, 9, 1), QTime(8, 0, 5))
                                << "\\x0001feff|0.1|2026-09-01 08:00:05";
    QTest::newRow("large number") << "n" << QByteArray("z") << 1e20 << QDateTime()
                                  << "\\x7a|1e+20|";
  }
  void procedureWithBoundValues() {
    QFETCH(QString, text);
    QFETCH(QByteArray, data);
    QFETCH(double, num);
    QFETCH(QDateTime, dt);
    QFETCH(QString, stored);
    auto base = CreateBaseTable(show_);
    TLoaderProcedure put{
        "tst_exch.put",
        {{"P_TEXT", TFieldType::String, text, {}},
         {"P_DATA", TFieldType::Blob, {}, data},
         {"P_NUM", TFieldType::Float, num, {}},
         {"P_DT", TFieldType::DateTime, dt.isValid() ? QVariant(dt) : QVariant(), {}}},
        {}};
    base->ExecuteProcedure(put);
    base->EndTransaction(true);
    const QStringList rows = TestDatabase::instance().rows(
        "select data, num, coalesce(dt::text, '') from tst_exch.received where txt = " +
        QString("'%1'").arg(QString(text).replace("'", "''")));
    QCOMPARE(rows, QStringList{stored});
  }

  // Many rows in one call: the server reads every value as it was sent (the JSON text of the
  // batch escapes quotes, backslashes and control characters; a null stays apart from "").
  void procedureRowsKeepTheirValues() {
    const QList<QStringList> rows = {
        {"лапки \" і \\ скісна \\\"", "рядок\nдругий\tтаб\x01\x1f кінець"},
        {QString(), ""},
        {"Ґ😀 [\"],{}", "u\\u0041 не escape"},
    };
    TProcedureRows batch;
    batch.Name = "tst_exch.keep";
    batch.Rows = rows;
    auto base = CreateBaseTable(show_);
    base->ExecuteProcedureRows(batch);
    QVERIFY2(batch.FailedRow == 0, qPrintable(batch.Message));
    base->EndTransaction(true);
    ora::TOracleQuery q(session_);
    q.SQL = QStringList{"select a, b from tst_exch.kept order by n"};
    q.Execute();
    QList<QStringList> stored;
    for (; !q.Eof(); q.Next())
      stored << QStringList{q.FieldIsNull(0) ? "<null>" : q.Field(0).toString(),
                            q.FieldIsNull(1) ? "<null>" : q.Field(1).toString()};
    QList<QStringList> expected = rows;
    expected[1] = QStringList{"<null>", ""};
    QCOMPARE(stored, expected);
  }

  void functionsAndOutValues() {
    auto base = CreateBaseTable(show_);
    TLoaderProcedure twice{"tst_exch.twice", {{"P_NUM", TFieldType::Float, 2.5, {}}}, {true, {}}};
    base->ExecuteProcedure(twice);
    QCOMPARE(twice.Result.Value, "5"); // a number answers its text
    TLoaderProcedure greeting{"TST_EXCH.GREETING", {{"P_NAME", {}, "Оксано", {}}}, {true, {}}};
    base->ExecuteProcedure(greeting);
    QCOMPARE(greeting.Result.Value, "Вітаю, Оксано");
    TLoaderProcedure keys{
        "tst_exch.agent_keys", {{"I_AGENT", {}, "A7", {}}, {"O_KEY", {}, {}, {}}}, {}};
    base->ExecuteProcedure(keys);
    QCOMPARE(keys.Params[1].Value.toString(), "KEY-A7");
    base->EndTransaction(true);
  }

  // Without the hook the error is wrapped with the procedure's name; a hook that asks for it
  // gets the server's error itself.
  void errorHook() {
    auto base = CreateBaseTable(show_);
    TLoaderProcedure fail{"tst_exch.fail", {{"P_TEXT", {}, "рядок 3", {}}}, {}};
    const QString wrapped = errorOf([&] { base->ExecuteProcedure(fail); });
    QVERIFY2(wrapped.startsWith("Помилка у методі: 'TInterfacedTable.ExecuteProcedure'! \r\n"
                                "Процедура : 'tst_exch.fail'. \r\nORA-"),
             qPrintable(wrapped));
    QVERIFY(wrapped.contains("відмова: рядок 3"));
    int calls = 0;
    base->SetOnError([&calls](bool& reRaise) {
      ++calls;
      reRaise = true;
    });
    try {
      base->ExecuteProcedure(fail);
      QFAIL("no error");
    } catch (const ora::EOracleError& e) {
      QVERIFY(e.message().contains("відмова: рядок 3"));
    }
    QCOMPARE(calls, 1);
    base->EndTransaction(false);
  }

  void unsafeNamesAreRefused_data() {
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("parameter");
    QTest::newRow("statement in the name") << "tst_exch.put(null,null,null,null); drop table x --"
                                           << "P_TEXT";
    QTest::newRow("quoted name") << "\"tst_exch\".\"put\""
                                 << "P_TEXT";
    QTest::newRow("three parts") << "a.b.c"
                                 << "P_TEXT";
    QTest::newRow("parameter with an expression") << "tst_exch.greeting"
                                                  << "P => 1, X";
    QTest::newRow("parameter named RESULT") << "tst_exch.greeting"
                                            << "result";
  }
  void unsafeNamesAreRefused() {
    QFETCH(QString, procedure);
    QFETCH(QString, parameter);
    auto base = CreateBaseTable(show_);
    TLoaderProcedure p{procedure, {{parameter, {}, "x", {}}}, {true, {}}};
    const QString text = errorOf([&] { base->ExecuteProcedure(p); });
    QVERIFY2(text.contains("Недопустима назва"), qPrintable(text));
    QVERIFY(!session_->InTransaction());
    QVERIFY(
        errorOf([&] { base->CreateDataSet("pupil; drop table x", {}); }).contains("Недопустима"));
  }

  // A row read from the server and the same row in a temporary table give the same texts.
  void valueTextsAgreeOnBothSides() {
    auto base = CreateBaseTable(show_);
    auto tmp = CreateTmpTable(show_);
    QString select;
    base->GetDefaultSelect("tst_exch.pupil", select);
    QCOMPARE(select, " select t.* from tst_exch.pupil t where :no_data_condition");
    auto source = base->CreateDataSet("tst_exch.pupil",
                                      " select t.* from tst_exch.pupil t where 1 = 1 order by id");
    source->Open();
    tmp->CreateTable("PUPIL", *source);
    QVERIFY(source->Active());
    auto dest = tmp->CreateDataSet("PUPIL", " select t.* from PUPIL t where 1 = 0");
    dest->Open();
    QCOMPARE(dest->Fields().size(), source->Fields().size());
    QList<QStringList> serverTexts;
    for (; !source->Eof(); source->Next()) {
      QStringList texts;
      dest->Append();
      for (int i = 0; i < int(source->Fields().size()); ++i) {
        dest->SetValue(dest->FieldIndex(source->Fields()[size_t(i)].Name), source->Value(i));
        texts << source->ValueText(i);
      }
      dest->Post();
      serverTexts << texts;
    }
    dest->Close();
    QCOMPARE(serverTexts.size(), 2);
    QCOMPARE(serverTexts[0], QStringList({"P1", "Коваленко", "1.45", "0.30000000000000004",
                                          "09.03.2012 08:30:15", "00FF10"}));
    QCOMPARE(serverTexts[1], QStringList({"P2", "", "", "1e+20", "", ""}));
    // Another reader of the folder opens the file as a received one, checked against the
    // structure.
    auto reader = CreateTmpTable(show_);
    auto back = reader->CreateDataSet("PUPIL", " select t.* from PUPIL t where 1 = 1");
    back->Open();
    QList<QStringList> fileTexts;
    for (; !back->Eof(); back->Next()) {
      QStringList texts;
      for (int i = 0; i < int(back->Fields().size()); ++i) texts << back->ValueText(i);
      fileTexts << texts;
    }
    QCOMPARE(fileTexts, serverTexts);
    QVERIFY(!session_->InTransaction());
  }
};

TAVN_TEST_MAIN(TestLoaderTables)
#include "tst_loadertables.moc"
