// How soon a list window shows its rows after the user chose another node of its filter tree
// (a node with 100 000 rows under a three-level tree: years, parallels, classes), and how
// long a hierarchic level of 5 000 values takes to expand, each beside libpq alone running
// the same statement. A timed tool: it prints the medians of several runs and their ratios.
// The window is drawn for real, on the headless platform; the 500 ms pause of the list window
// is left out (the measure starts when it ends).
//
// It needs a database it may create tables in: TAVN_BENCH_DATABASE is a connection string,
// e.g. after `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=tavn_template user=postgres"
// Without it the tool says so and ends.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <libpq-fe.h>

#include "OracleSession.h"
#include "TGDTree.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "uTreeSQL.h"

namespace {

constexpr int kRuns = 7;

const char* kMake = R"(
set client_min_messages = warning;
create table if not exists treenode_type (node_type_id integer primary key,
  node_text varchar(100), node_field_id varchar(30), node_field varchar(30), node_table text,
  node_optimize_method integer default 0 not null,
  is_node_field_id_string integer default 0 not null, is_hierarchic integer default 0 not null,
  parent_field varchar(30), node_icon bytea);
create table if not exists treenode_bond (tree_type_id integer not null,
  node_from integer not null, node_to integer not null,
  primary key (tree_type_id, node_from, node_to));
insert into treenode_type (node_type_id, node_text) values (0, 'Корінь') on conflict do nothing;
create table if not exists bench_tree_year (year_id integer primary key, year_name varchar(20));
create table if not exists bench_tree_parallel (parallel_id integer primary key,
  parallel_name varchar(20));
create table if not exists bench_tree_class (class_id integer primary key,
  class_name varchar(20), year_id integer, parallel_id integer);
create table if not exists bench_tree_unit (unit_id integer primary key,
  unit_name varchar(40), parent_id integer);
create table if not exists bench_tree_pupil (pupil_id integer primary key,
  surname varchar(60), first_name varchar(40), birth_date date, class_id integer,
  unit_id integer);
insert into bench_tree_year
select y, y || '/' || (y + 1) from generate_series(2023, 2024) y
 where not exists (select 1 from bench_tree_year);
insert into bench_tree_parallel
select p, p || ' паралель' from generate_series(1, 11) p
 where not exists (select 1 from bench_tree_parallel);
insert into bench_tree_class
select y * 1000 + p * 10 + l, p || '-' || chr(1040 + l), y, p
  from generate_series(2023, 2024) y, generate_series(1, 11) p, generate_series(0, 9) l
 where not exists (select 1 from bench_tree_class);
insert into bench_tree_unit
select u, 'Підрозділ ' || u, case when u > 5000 then (u - 5001) % 5000 + 1 end
  from generate_series(1, 15000) u
 where not exists (select 1 from bench_tree_unit);
insert into bench_tree_pupil
select n, 'Учень-' || (n % 7919), 'Ім''я ' || (n % 211), date '2008-09-01' + (n % 4000),
       (case when n <= 100000 then 2023 else 2024 end) * 1000 + (1 + n % 11) * 10 + n % 10,
       5001 + n % 10000
  from generate_series(1, 200000) n
 where not exists (select 1 from bench_tree_pupil);
create index if not exists bench_tree_pupil_class on bench_tree_pupil (class_id);
create index if not exists bench_tree_pupil_unit on bench_tree_pupil (unit_id);
create index if not exists bench_tree_unit_parent on bench_tree_unit (parent_id);
analyze bench_tree_year; analyze bench_tree_parallel; analyze bench_tree_class;
analyze bench_tree_unit; analyze bench_tree_pupil;
delete from treenode_bond where tree_type_id in (99100, 99200);
delete from treenode_type where node_type_id between 99001 and 99004;
insert into treenode_type (node_type_id, node_text, node_field_id, node_field, node_table,
                           node_optimize_method, is_hierarchic, parent_field) values
  (99001, 'Навчальні роки', 'YEAR_ID', 'YEAR_NAME', 'bench_tree_year', 0, 0, null),
  (99002, 'Паралелі', 'PARALLEL_ID', 'PARALLEL_NAME', 'bench_tree_parallel', 1, 0, null),
  (99003, 'Класи', 'CLASS_ID', 'CLASS_NAME', 'select class_id, class_name from bench_tree_class',
   0, 0, null),
  (99004, 'Підрозділи', 'UNIT_ID', 'UNIT_NAME', 'bench_tree_unit', 0, 1, 'PARENT_ID');
insert into treenode_bond values (99100, 0, 99001), (99100, 99001, 99002),
  (99100, 99002, 99003), (99200, 0, 99004);
)";

const QString kBase = QStringLiteral(
    "select p.pupil_id, p.surname, p.first_name, p.birth_date, c.year_id, c.parallel_id,\n"
    "       p.class_id, c.class_name, p.unit_id\n"
    "  from bench_tree_pupil p join bench_tree_class c on c.class_id = p.class_id");
const QString kList = QStringLiteral("select p.* from (\n") + kBase + QStringLiteral("\n) p");
const char* kOrder = "order by p.pupil_id";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// Runs once to warm the caches, then kRuns times; the median.
double timeRuns(const std::function<void()>& run) {
  run();
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    QElapsedTimer timer;
    timer.start();
    run();
    times.push_back(ms(timer));
  }
  return median(times);
}

int rawRows(PGconn* raw, const QByteArray& sql, const char* value) {
  const char* values[] = {value};
  PGresult* r = PQexecParams(raw, sql.constData(), value ? 1 : 0, nullptr,
                             value ? values : nullptr, nullptr, nullptr, 0);
  const int rows = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : -1;
  if (rows < 0) std::printf("libpq: %s\n", PQresultErrorMessage(r));
  PQclear(r);
  return rows;
}

void rawExec(PGconn* raw, const char* sql) { PQclear(PQexec(raw, sql)); }

// The first rows through a cursor, as a list read on demand gets them.
int rawFirstRows(PGconn* raw, const QByteArray& sql, const char* value) {
  rawExec(raw, "begin");
  const char* values[] = {value};
  PQclear(PQexecParams(raw, ("declare bench_rows no scroll cursor for " + sql).constData(), 1,
                       nullptr, values, nullptr, nullptr, 0));
  PGresult* r = PQexec(raw, "fetch 100 from bench_rows");
  const int rows = PQntuples(r);
  PQclear(r);
  rawExec(raw, "close bench_rows");
  rawExec(raw, "commit");
  return rows;
}

class TfrmBenchList : public grids::TfrmTemplateTreeGridDataset {
 public:
  explicit TfrmBenchList(ora::TOracleSession* session) : session_(session) {
    ftFilterTree()->SetTreeID(99100);
    ftFilterTree()->SQLBaseTableAlias = "p";
    ftFilterTree()->SetSQL({kBase});
    odsList()->SQL = {kList, ":filter_str", ":order_by"};
    odsList()->SetVariable("order_by",
                           QVariant::fromValue(ora::SqlFragment{QString::fromLatin1(kOrder)}));
    dbgMain()->SetColumns({grids::TColumn("SURNAME").Title("Прізвище").Width(140),
                           grids::TColumn("FIRST_NAME").Title("Ім'я").Width(100),
                           grids::TColumn("BIRTH_DATE").Title("Дата народження").Width(90),
                           grids::TColumn("CLASS_NAME").Title("Клас").Width(50)});
  }

 protected:
  ora::TOracleSession* ListSession() const override { return session_; }

 private:
  ora::TOracleSession* session_;
};

void waitActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QElapsedTimer timer;
  timer.start();
  while (!window.isActiveWindow() && timer.elapsed() < 5000) QApplication::processEvents();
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
  PGconn* raw = PQconnectdb(conninfo.constData());
  if (PQstatus(raw) != CONNECTION_OK) {
    std::printf("cannot connect: %s\n", PQerrorMessage(raw));
    return 1;
  }
  PGresult* made = PQexec(raw, kMake);
  if (PQresultStatus(made) != PGRES_COMMAND_OK) {
    std::printf("cannot make the tables: %s\n", PQresultErrorMessage(made));
    return 1;
  }
  PQclear(made);
  ora::TOracleSession session;
  session.LogonDatabase = QString::fromUtf8(conninfo);
  session.LogOn();

  // ---- a node change of the list window --------------------------------------------------
  TfrmBenchList form(&session);
  form.AfterConstruction();
  form.resize(1100, 700);
  form.ftFilterTree()->SetActive(true);
  waitActive(form);
  tree::TisTree* tree = form.ftFilterTree();
  QTreeWidgetItem* years = tree->topLevelItem(0);
  tree->ExpandNode(years);
  QTreeWidgetItem* year[] = {years->child(0), years->child(1)};
  grids::TDBGridComboEh* grid = form.dbgMain();
  ora::TOracleDataSet* list = form.odsList();
  // Both years have 100 000 pupils; the one of the later ids makes the server pass over the
  // other's first, so the runs take the two in turn, libpq as the window.
  int turn = 0;
  std::vector<double> openMs, firstMs, allMs;
  int firstRows = 0, allRows = 0;
  for (int i = 0; i <= 2 * kRuns; ++i) {
    tree->setCurrentItem(year[turn]);
    turn = 1 - turn;
    form.tmrRefresh()->stop();
    QElapsedTimer timer;
    timer.start();
    form.tmrRefreshTimer(); // the 500 ms are over: the list follows the node
    const double open = ms(timer);
    grid->viewport()->repaint();
    const double first = ms(timer);
    firstRows = list->RecordCountRead();
    list->FetchAll();
    grid->scrollToBottom();
    grid->viewport()->repaint();
    const double all = ms(timer);
    allRows = list->RecordCountRead();
    if (i == 0) continue;
    openMs.push_back(open);
    firstMs.push_back(first);
    allMs.push_back(all);
  }
  const QByteArray listSql = (kList + QStringLiteral(" where p.YEAR_ID = $1 ") +
                              QString::fromLatin1(kOrder))
                                 .toUtf8();
  const char* yearIds[] = {"2023", "2024"};
  int rawAll = 0, rawFirst = 0;
  std::vector<double> rawAllMs, rawFirstMs;
  for (int i = 0; i <= 2 * kRuns; ++i) {
    QElapsedTimer timer;
    timer.start();
    rawFirst = rawFirstRows(raw, listSql, yearIds[i % 2]);
    const double first = ms(timer);
    timer.restart();
    rawAll = rawRows(raw, listSql, yearIds[i % 2]);
    if (i == 0) continue;
    rawFirstMs.push_back(first);
    rawAllMs.push_back(ms(timer));
  }
  std::printf("list window, a node change to a node of %d rows (three-level tree):\n", allRows);
  std::printf("  libpq, the first %d rows through a cursor:  %8.2f ms\n", rawFirst,
              median(rawFirstMs));
  std::printf("  window, the list open with %d rows:         %8.2f ms (ratio %.2f)\n", firstRows,
              median(openMs), median(openMs) / median(rawFirstMs));
  std::printf("  window, those rows painted:                 %8.2f ms (ratio %.2f)\n",
              median(firstMs), median(firstMs) / median(rawFirstMs));
  std::printf("  libpq, all %d rows in the client:        %8.2f ms\n", rawAll,
              median(rawAllMs));
  std::printf("  window, the last row painted:               %8.2f ms (ratio %.2f)\n",
              median(allMs), median(allMs) / median(rawAllMs));

  // ---- a hierarchic level of 5 000 values expanded ------------------------------------------
  tree::TisTreePipelineDOA pipeline;
  pipeline.SetSession(&session);
  tree::TisTree units;
  units.SQLBaseTableAlias = "p";
  units.SetSQL({kBase});
  units.SetTreeID(99200);
  units.SetPipeline(&pipeline);
  units.resize(300, 700);
  units.SetActive(true);
  units.show();
  QTreeWidgetItem* level = units.topLevelItem(0);
  int values = 0;
  const double expandMs = timeRuns([&] {
    units.ExpandNode(level);
    units.viewport()->repaint();
    values = level->childCount();
  });
  const QByteArray childrenSql = tree::ChildrenSQL(*tree::TisTree::GetFilterNode(level), false)
                                     .toUtf8();
  int rawValues = 0;
  const double rawChildrenMs =
      timeRuns([&] { rawValues = rawRows(raw, childrenSql, nullptr); });
  std::printf("a hierarchic level expanded (%d values):\n", values);
  std::printf("  libpq, the values' statement (%d rows):    %8.2f ms\n", rawValues, rawChildrenMs);
  std::printf("  tree, the level expanded and painted:      %8.2f ms (ratio %.2f)\n", expandMs,
              expandMs / rawChildrenMs);
  PQfinish(raw);
  const bool right = allRows == 100000 && rawAll == 100000 && values == 5000 && rawValues == 5000;
  return right ? 0 : 1;
}
