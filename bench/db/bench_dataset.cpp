// Opening a dataset of 100 000 rows of a pupil-like table against reading the same select
// through libpq alone, and how soon a grid's model has its first rows when the rows arrive
// in pieces. A timed tool: it prints the medians of seven runs, interleaved with libpq's, and
// their ratios.
//
// It needs a database it may create a table in: TAVN_BENCH_DATABASE is a connection string,
// e.g. after `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=postgres user=postgres"
// Without it the tool says so and ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <libpq-fe.h>

#include "DataSetModel.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 7;

const char* kSelect =
    "select pupil_id, pupil_key, surname, first_name, patronymic, birth_date, sex_id,"
    "       department_id, card_code, is_active, state_id, note, created"
    "  from bench_pupil order by pupil_id";

const char* kTable = R"(
set client_min_messages = warning;
create table if not exists bench_pupil (pupil_id integer primary key,
  pupil_key varchar(12) not null, surname varchar(60) not null, first_name varchar(40),
  patronymic varchar(40), birth_date date, sex_id integer, department_id integer,
  card_code varchar(20), is_active integer, state_id integer, note text,
  created timestamp(0));
insert into bench_pupil
select g, lpad(to_hex(g), 12, '0'), 'Прізвище' || (g % 5000), 'Ім''я' || (g % 300),
       'По батькові' || (g % 200), date '2005-01-01' + (g % 4000), 1 + g % 2, g % 60,
       'К-' || g, g % 2, 1 + g % 5, case when g % 10 = 0 then 'примітка ' || g end,
       timestamp '2020-01-01 08:00:00' + g * interval '1 minute'
  from generate_series(1, 100000) g
 where not exists (select 1 from bench_pupil);
analyze bench_pupil;
)";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The runs of the measures interleaved (first, second, ..., first, second, ...), so that a
// change in the shared machine's load falls on all of them alike; the median of each.
std::vector<double> interleavedRuns(const std::vector<std::function<void()>>& runs) {
  std::vector<std::vector<double>> ms(runs.size());
  for (const auto& run : runs) run(); // warm the caches and the server's plan
  for (int i = 0; i < kRuns; ++i) {
    for (std::size_t k = 0; k < runs.size(); ++k) {
      QElapsedTimer t;
      t.start();
      runs[k]();
      ms[k].push_back(t.nsecsElapsed() / 1e6);
    }
  }
  std::vector<double> medians;
  for (const auto& m : ms) medians.push_back(median(m));
  return medians;
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QByteArray conninfo = qgetenv("TAVN_BENCH_DATABASE");
  if (conninfo.isEmpty()) {
    std::printf("TAVN_BENCH_DATABASE is not set: nothing measured\n");
    return 0;
  }
  PGconn* raw = PQconnectdb(conninfo.constData());
  if (PQstatus(raw) != CONNECTION_OK) {
    std::printf("cannot connect: %s\n", PQerrorMessage(raw));
    return 1;
  }
  PGresult* made = PQexec(raw, kTable);
  if (PQresultStatus(made) != PGRES_COMMAND_OK) {
    std::printf("cannot make the table: %s\n", PQresultErrorMessage(made));
    return 1;
  }
  PQclear(made);

  ora::TOracleSession session;
  session.LogonDatabase = QString::fromUtf8(conninfo);
  session.LogOn();

  ora::TOracleDataSet ds;
  ds.Session = &session;
  ds.SQL = {QString::fromUtf8(kSelect)};
  int rawRows = 0, dsRows = 0;
  const std::vector<double> medians = interleavedRuns({
      // libpq alone: the rows of the select in the client.
      [&] {
        PGresult* r = PQexecParams(raw, kSelect, 0, nullptr, nullptr, nullptr, nullptr, 0);
        rawRows = PQntuples(r);
        PQclear(r);
      },
      // libpq alone, every value read and converted as a program would.
      [&] {
        PGresult* r = PQexecParams(raw, kSelect, 0, nullptr, nullptr, nullptr, nullptr, 0);
        long long sum = 0;
        for (int row = 0; row < PQntuples(r); ++row)
          for (int col = 0; col < PQnfields(r); ++col) {
            const char* v = PQgetvalue(r, row, col);
            sum += std::strtoll(v, nullptr, 10) + (PQgetisnull(r, row, col) ? 0 : 1);
          }
        PQclear(r);
        if (sum == 42) std::printf(" ");
      },
      [&] {
        ds.Close();
        ds.Open();
        dsRows = ds.RecordCountRead();
      },
      [&] {
        ds.Close();
        ds.Open();
        int count = 0;
        for (int row = 0; row < ds.RecordCountRead(); ++row)
          for (int col = 0; col < ds.FieldCount(); ++col)
            count += ds.RecordValue(row, col).isNull() ? 0 : 1;
        if (count == 42) std::printf(" ");
      },
  });
  const double rawOpen = medians[0], rawWalk = medians[1], dsOpen = medians[2],
               dsWalk = medians[3];

  // Rows in pieces under a grid's model: the first rows, then all of them.
  ora::TOracleDataSet pieces;
  pieces.Session = &session;
  pieces.SQL = ds.SQL;
  pieces.QueryAllRecords = false;
  ora::TDataSetModel model(&pieces);
  std::vector<double> firstMs, allMs;
  int firstRows = 0;
  for (int i = 0; i <= kRuns; ++i) {
    pieces.Close();
    QElapsedTimer t;
    t.start();
    pieces.Open();
    const double first = t.nsecsElapsed() / 1e6;
    firstRows = model.rowCount();
    while (pieces.FetchPending()) app.processEvents(QEventLoop::WaitForMoreEvents);
    const double all = t.nsecsElapsed() / 1e6;
    if (i == 0) continue;
    firstMs.push_back(first);
    allMs.push_back(all);
  }

  std::printf("rows: libpq %d, dataset %d, grid model %d\n", rawRows, dsRows, model.rowCount());
  std::printf("open, all rows in the client:  libpq %8.2f ms   dataset %8.2f ms   ratio %.2f\n",
              rawOpen, dsOpen, dsOpen / rawOpen);
  std::printf("open and read every value:     libpq %8.2f ms   dataset %8.2f ms   ratio %.2f\n",
              rawWalk, dsWalk, dsWalk / rawWalk);
  std::printf(
      "in pieces under a grid model:  first %d rows shown after %.2f ms, "
      "all %d after %.2f ms (ratio to libpq %.2f)\n",
      firstRows, median(firstMs), model.rowCount(), median(allMs), median(allMs) / rawOpen);
  PQfinish(raw);
  return rawRows == kRows && dsRows == kRows && model.rowCount() == kRows ? 0 : 1;
}
