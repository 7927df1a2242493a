// The client-side work of one call (reading a statement, binding its variables, converting
// values) and the round trips of a call against a server.
//
// The server benchmarks need a database: TAVN_BENCH_DATABASE is a connection string for the
// session, e.g. after `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=tavn_template user=postgres"
// Without it they are skipped.
#include <benchmark/benchmark.h>

#include <QString>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "PlsqlCall.h"
#include "ResultSet.h"
#include "Statement.h"
#include "Variables.h"

namespace {

const QString kListSelect = QStringLiteral(
    "select p.pupil_id, p.surname, p.first_name, p.patronymic, p.birth_date, d.department_name,"
    "       -- the class of the pupil in the chosen year\n"
    "       s.state_name, p.card_code, p.sex_id, p.is_active\n"
    "  from pupil p, department d, dict_pupil_state s\n"
    " where p.department_id = d.department_id and s.state_id = p.state_id\n"
    "   and d.study_year_id = :study_year_id and p.school_id = :school_id\n"
    "   and (:surname is null or upper(p.surname) like upper(:surname))\n"
    "   and p.birth_date between :date_from and :date_to\n"
    "   and p.state_id in (:state_1, :state_2, :state_3) :filter_str\n"
    " :order_by");

ora::VariableSet listVariables() {
  ora::VariableSet vars;
  const auto set = [&vars](const char* name, ora::VarType type, const QVariant& value) {
    vars.DeclareVariable(QString::fromLatin1(name), type);
    vars.SetVariable(QString::fromLatin1(name), value);
  };
  set("study_year_id", ora::VarType::Integer, 2024);
  set("school_id", ora::VarType::String, QStringLiteral("QW12ER34TY56"));
  set("surname", ora::VarType::String, QStringLiteral("Ковал%"));
  set("date_from", ora::VarType::Date, QDate(2010, 1, 1));
  set("date_to", ora::VarType::Date, QDate(2018, 12, 31));
  set("state_1", ora::VarType::Integer, 1);
  set("state_2", ora::VarType::Integer, 2);
  set("state_3", ora::VarType::Integer, 5);
  set("filter_str", ora::VarType::Substitution,
      QVariant::fromValue(ora::SqlFragment{QStringLiteral(" and p.sex_id = :sex_id")}));
  set("sex_id", ora::VarType::Integer, 1);
  set("order_by", ora::VarType::Substitution,
      QVariant::fromValue(ora::SqlFragment{QStringLiteral(" ORDER BY SURNAME NULLS FIRST, 2")}));
  return vars;
}

void BM_ReadStatement(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ora::SqlStatement(kListSelect));
}
BENCHMARK(BM_ReadStatement);

void BM_BindStatement(benchmark::State& state) {
  const ora::SqlStatement statement(kListSelect);
  const ora::VariableSet vars = listVariables();
  for (auto _ : state) benchmark::DoNotOptimize(statement.bind(vars));
}
BENCHMARK(BM_BindStatement);

void BM_TranslateBlock(benchmark::State& state) {
  const QString block = QStringLiteral(
      "begin pck_pupil.pupil_update(i_pupil_id => :pupil_id, i_surname => :surname, "
      "i_first_name => :first_name, i_birth_date => :birth_date, o_doa__rowid => "
      ":o_doa__rowid); end;");
  for (auto _ : state) benchmark::DoNotOptimize(ora::TranslatePlsqlBlock(block));
}
BENCHMARK(BM_TranslateBlock);

void BM_DecodeValues(benchmark::State& state) {
  const QByteArray date("31.01.2024 10:20:30"), number("123456"), text("Коваленко");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ora::DecodeValue(ora::ColumnKind::DateTime, date.constData(),
                                              int(date.size())));
    benchmark::DoNotOptimize(ora::DecodeValue(ora::ColumnKind::Integer, number.constData(),
                                              int(number.size())));
    benchmark::DoNotOptimize(ora::DecodeValue(ora::ColumnKind::String, text.constData(),
                                              int(text.size())));
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_DecodeValues);

// ---- round trips ---------------------------------------------------------------------------

std::unique_ptr<ora::TOracleSession> benchSession(int statementCache) {
  const QString database = qEnvironmentVariable("TAVN_BENCH_DATABASE");
  if (database.isEmpty()) return nullptr;
  auto session = std::make_unique<ora::TOracleSession>();
  session->LogonDatabase = database;
  session->StatementCache = statementCache;
  session->LogOn();
  return session;
}

// One select by key, as a card reads its record: args = statement cache size, in transaction.
void BM_SelectByKey(benchmark::State& state) {
  auto session = benchSession(int(state.range(0)));
  if (!session) {
    state.SkipWithError("TAVN_BENCH_DATABASE is not set");
    return;
  }
  if (state.range(1)) session->ExecSQL("lock table dual in access share mode");
  ora::TOracleQuery query(session.get());
  query.SQL = QStringList{QStringLiteral(
      "select c.oid, c.relname, c.relkind from pg_class c where c.oid = :id")};
  query.DeclareVariable(QStringLiteral("id"), ora::VarType::Integer);
  query.SetVariable(QStringLiteral("id"), 1259);
  for (auto _ : state) {
    query.Execute();
    benchmark::DoNotOptimize(query.Field(1));
  }
  if (state.range(1)) session->Rollback();
}
BENCHMARK(BM_SelectByKey)
    ->ArgNames({"cache", "inTransaction"})
    ->Args({0, 0})
    ->Args({40, 0})
    ->Args({40, 1});

// A list of many rows read into the client and walked.
void BM_ReadRows(benchmark::State& state) {
  auto session = benchSession(40);
  if (!session) {
    state.SkipWithError("TAVN_BENCH_DATABASE is not set");
    return;
  }
  ora::TOracleQuery query(session.get());
  query.SQL = QStringList{QStringLiteral(
      "select g as id, 'Прізвище ' || g as surname, date '2010-01-01' + g % 3000 as born "
      "from generate_series(1, :n) g")};
  query.DeclareVariable(QStringLiteral("n"), ora::VarType::Integer);
  query.SetVariable(QStringLiteral("n"), int(state.range(0)));
  for (auto _ : state) {
    query.Execute();
    for (; !query.Eof(); query.Next()) {
      benchmark::DoNotOptimize(query.Field(1));
      benchmark::DoNotOptimize(query.Field(2));
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadRows)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
