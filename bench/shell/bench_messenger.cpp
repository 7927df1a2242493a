// Change notices between two workstations, each with its own session.
//  - BM_BareNotifyRoundTrip: libpq alone, one connection NOTIFYs, another waits on its socket.
//  - BM_NoticeToDispatch/<quiet ms>: TEventMessager sends through pck_vkt_messager, the other
//    workstation's messenger receives it through the event loop and hands it to its listener
//    once the quiet period has passed (0: the mechanism alone; 1000: as the program runs).
//  - BM_BurstCoalesced: 10 000 notices of 100 dictionaries, each sent in a transaction of its
//    own, arrive and are dispatched once per dictionary, none lost.
//
// They need a database loaded with db/: TAVN_BENCH_DATABASE is a connection string, e.g.
// after `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=tavn_template user=postgres"
// Without it they are skipped.
#include <benchmark/benchmark.h>

#include <poll.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <libpq-fe.h>

#include "OracleSession.h"
#include "cEventMessager.h"

namespace {

QString database() { return qEnvironmentVariable("TAVN_BENCH_DATABASE"); }

std::unique_ptr<ora::TOracleSession> benchSession() {
  auto session = std::make_unique<ora::TOracleSession>();
  session->LogonDatabase = database();
  session->LogOn();
  session->ExecSQL("set search_path = tavn, oracle, public");
  return session;
}

PGconn* rawConnection() {
  PGconn* conn = PQconnectdb(database().toUtf8().constData());
  if (PQstatus(conn) != CONNECTION_OK) {
    PQfinish(conn);
    return nullptr;
  }
  return conn;
}

void exec(PGconn* conn, const char* sql) { PQclear(PQexec(conn, sql)); }

void BM_BareNotifyRoundTrip(benchmark::State& state) {
  if (database().isEmpty()) return state.SkipWithError("TAVN_BENCH_DATABASE is not set");
  PGconn* sender = rawConnection();
  PGconn* listener = rawConnection();
  exec(listener, "listen tavn_bench");
  for (auto _ : state) {
    exec(sender, "notify tavn_bench, 'TD#CABINET#DR'");
    for (;;) {
      PQconsumeInput(listener);
      if (PGnotify* notice = PQnotifies(listener)) {
        PQfreemem(notice);
        break;
      }
      pollfd p{PQsocket(listener), POLLIN, 0};
      ::poll(&p, 1, 1000);
    }
  }
  PQfinish(sender);
  PQfinish(listener);
}
BENCHMARK(BM_BareNotifyRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_NoticeToDispatch(benchmark::State& state) {
  if (database().isEmpty()) return state.SkipWithError("TAVN_BENCH_DATABASE is not set");
  auto sendingSession = benchSession();
  auto receivingSession = benchSession();
  shell::TEventMessager sender(sendingSession.get());
  shell::TEventMessager receiver(receivingSession.get());
  receiver.SetQuietPeriod(int(state.range(0)));
  int dispatched = 0;
  receiver.OnReceive = [&dispatched](const shell::TDataEventMessage&) { ++dispatched; };
  sender.Activate();
  receiver.Activate();
  for (auto _ : state) {
    const int before = dispatched;
    sender.SendMessage({"TD", "CABINET", "DR"});
    while (dispatched == before)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
}
BENCHMARK(BM_NoticeToDispatch)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoticeToDispatch)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BurstCoalesced(benchmark::State& state) {
  if (database().isEmpty()) return state.SkipWithError("TAVN_BENCH_DATABASE is not set");
  constexpr int kNotices = 10000;
  constexpr int kDictionaries = 100;
  PGconn* sender = rawConnection();
  auto receivingSession = benchSession();
  shell::TEventMessager receiver(receivingSession.get());
  receiver.SetQuietPeriod(200);
  QStringList dispatched;
  receiver.OnReceive = [&dispatched](const shell::TDataEventMessage& message) {
    dispatched << message.Name;
  };
  receiver.Activate();
  PQenterPipelineMode(sender);
  for (auto _ : state) {
    dispatched.clear();
    for (int i = 0; i < kNotices; ++i) {
      const QByteArray text = "TD#DICT_" + QByteArray::number(i % kDictionaries) + "#DR";
      const char* values[] = {"tavn_data_event", text.constData()};
      PQsendQueryParams(sender, "select pg_notify($1, $2)", 2, nullptr, values, nullptr,
                        nullptr, 0);
      PQpipelineSync(sender);  // each notice in a transaction of its own
    }
    PQflush(sender);
    int synced = 0;
    while (synced < kNotices) {
      PGresult* result = PQgetResult(sender);
      if (!result) continue;
      if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) ++synced;
      PQclear(result);
    }
    while (dispatched.size() < kDictionaries)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  const QSet<QString> distinct(dispatched.begin(), dispatched.end());
  if (dispatched.size() != kDictionaries || distinct.size() != kDictionaries)
    state.SkipWithError("a dictionary was lost or dispatched twice");
  state.counters["notices"] = kNotices;
  state.counters["dispatched"] = double(dispatched.size());
  state.SetItemsProcessed(state.iterations() * kNotices);
  PQfinish(sender);
}
BENCHMARK(BM_BurstCoalesced)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
