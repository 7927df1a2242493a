// How soon a list window's grid shows a list of 100 000 pupils, and how soon it shows the end
// of the list after Ctrl+End, beside libpq alone reading the same rows. A timed tool: it prints
// the medians of seven runs, each run of the grid followed by one of libpq. The grid is drawn
// for real, on the headless platform.
//
// It needs a database it may create a table in: TAVN_BENCH_DATABASE is a connection string,
// e.g. after `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=postgres user=postgres"
// Without it the tool says so and ends.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <libpq-fe.h>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 7;

// In the order of the key, and in the order of surnames (which the server sorts first).
const char* kList =
    "select l.pupil_id, l.surname, l.first_name, l.class_name, l.birth_date, l.sex_id,"
    "       l.is_active, l.average_mark, l.comment_text, l.rowid"
    "  from bench_grid_list l :order_by";
const char* kOrders[] = {"order by l.pupil_id", "order by l.surname, l.pupil_id"};

const char* kMake = R"(
set client_min_messages = warning;
create table if not exists bench_grid_list (pupil_id integer primary key,
  surname varchar(60) not null, first_name varchar(40), class_name varchar(10),
  birth_date date, sex_id integer, is_active varchar(1), average_mark numeric(4,2),
  comment_text text, rowid bigint generated always as identity unique);
insert into bench_grid_list (pupil_id, surname, first_name, class_name, birth_date, sex_id,
                             is_active, average_mark, comment_text)
select n, 'Учень-' || (n % 7919), 'Ім''я ' || (n % 211), (1 + n % 11) || '-' || chr(1040 + n % 4),
       date '2006-09-01' + (n % 4383), 1 + n % 2, (n % 3 > 0)::int::text, 4 + (n % 800) / 100.0,
       case when n % 17 = 0 then 'зауваження до запису ' || n end
  from generate_series(1, 100000) n
 where not exists (select 1 from bench_grid_list);
analyze bench_grid_list;
)";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// The connection of libpq alone, with the list's table made; null after saying why not.
PGconn* preparedConnection(const QByteArray& conninfo) {
  PGconn* raw = PQconnectdb(conninfo.constData());
  const char* failure = PQstatus(raw) == CONNECTION_OK ? nullptr : "cannot connect";
  if (!failure) {
    PGresult* made = PQexec(raw, kMake);
    if (PQresultStatus(made) != PGRES_COMMAND_OK) failure = "cannot make the table";
    PQclear(made);
  }
  if (!failure) return raw;
  std::printf("%s: %s\n", failure, PQerrorMessage(raw));
  PQfinish(raw);
  return nullptr;
}

QList<ora::GridColumn> columns() {
  using grids::TColumn;
  return {TColumn("SURNAME").Title("Прізвище").Width(140),
          TColumn("FIRST_NAME").Title("Ім'я").Width(100),
          TColumn("CLASS_NAME").Title("Клас").Width(50),
          TColumn("BIRTH_DATE").Title("Дата народження").Width(90),
          TColumn("SEX_ID").Title("Стать").Keys({"1", "2"}, {"чоловіча", "жіноча"}),
          TColumn("IS_ACTIVE").Title("Навчається").CheckBox(),
          TColumn("AVERAGE_MARK").Title("Середній бал").Footer(ora::FooterKind::Average),
          TColumn("COMMENT_TEXT").Title("Примітка").Width(200)};
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QByteArray conninfo = qgetenv("TAVN_BENCH_DATABASE");
  if (conninfo.isEmpty()) {
    std::printf("TAVN_BENCH_DATABASE is not set: nothing measured\n");
    return 0;
  }
  PGconn* raw = preparedConnection(conninfo);
  if (!raw) return 1;

  ora::TOracleSession session;
  session.LogonDatabase = QString::fromUtf8(conninfo);
  session.LogOn();
  bool allThere = true;
  for (const char* order : kOrders) {
    const QByteArray text = QByteArray(kList).replace(":order_by", order);
    std::vector<double> rawMs;
    int rawRows = 0;

    ora::TOracleDataSet ds;
    ds.Session = &session;
    ds.SQL = {QString::fromUtf8(kList)};
    ds.DeclareVariable("order_by", ora::VarType::Substitution);
    ds.SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{QString::fromUtf8(order)}));
    ds.QueryAllRecords = false;
    grids::TDBGridComboEh grid;
    grid.setObjectName("dbgMain");
    grid.SetDataSet(&ds);
    grid.SetColumns(columns());
    grid.SetFooterRowCount(1);
    grid.resize(1000, 600);
    grid.show();
    app.processEvents();

    std::vector<double> firstMs, endMs, jumpMs;
    int firstRows = 0, lastRow = 0;
    for (int i = 0; i <= kRuns; ++i) {
      ds.Close();
      app.processEvents();
      QElapsedTimer timer;
      timer.start();
      ds.Open();
      grid.viewport()->repaint(); // the rows the user sees, drawn
      const double first = ms(timer);
      firstRows = grid.model()->rowCount();
      QElapsedTimer jump;
      jump.start();
      QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
      QApplication::sendEvent(&grid, &end);
      grid.viewport()->repaint();
      const double last = ms(timer);
      lastRow = ds.RecNo();
      const double jumped = ms(jump);
      // libpq after each run of the grid, so that a change in the shared machine's load falls
      // on both alike.
      QElapsedTimer rawTimer;
      rawTimer.start();
      PGresult* r = PQexecParams(raw, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
      rawRows = PQntuples(r);
      PQclear(r);
      if (i == 0) continue; // the first runs warm the caches
      rawMs.push_back(ms(rawTimer));
      firstMs.push_back(first);
      endMs.push_back(last);
      jumpMs.push_back(jumped);
    }

    std::printf("%s: rows libpq %d, grid %d (first shown with %d, current after Ctrl+End %d)\n",
                order, rawRows, grid.model()->rowCount(), firstRows, lastRow);
    std::printf("  libpq, all rows in the client:            %8.2f ms\n", median(rawMs));
    std::printf("  grid, open to the first rows painted:     %8.2f ms\n", median(firstMs));
    std::printf(
        "  grid, open to the last row painted:       %8.2f ms (Ctrl+End itself %.2f ms;"
        " ratio to libpq %.2f)\n",
        median(endMs), median(jumpMs), median(endMs) / median(rawMs));
    allThere =
        allThere && rawRows == kRows && grid.model()->rowCount() == kRows && lastRow == kRows;
  }
  PQfinish(raw);
  return allThere ? 0 : 1;
}
