// How soon the class list of a district-sized database (2 000 classes over 10 study years)
// shows its rows: opened on the whole tree, and after the user chose one study year in it,
// each beside libpq alone running the same statement. A timed tool: it prints the medians of
// seven runs (fourteen for a year; for a new window nine openings after the session's fifth
// reading of the list, and apart the openings before), each run of the window followed by one
// of libpq, and their ratios: of the medians, and the median of the pairs' ratios. A new
// window's opening is timed twice: when its first rows are painted (the list open, what the
// user sees first) and when all its rows are read and the last painted. The window is drawn for real, on the headless platform; the 500 ms pause of the list
// window is left out (the measure starts when it ends).
//
// It needs a database loaded with db/ that it may add classes to (they are removed at the
// end): TAVN_BENCH_DATABASE is a connection string of its owner, e.g. after
// `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=tavn_template user=postgres"
// Without it the tool says so and ends.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "dmImages.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "dmSynonym.h"
#include "dmUtils.h"
#include "fDepartmentTree.h"
#include "fMainTavn.h"
#include "fMainAllTemplate.h"
#include "cPreference.h"
#include "isTree.h"

namespace {

constexpr int kRuns = 7;
constexpr int kFirstReadings = 5; // readings of a statement the server plans afresh
constexpr int kOpenRuns = 9;      // openings after them
constexpr int kFirstYear = 2016;

// 200 classes in each of 10 years: parallels 1-12 with up to 17 letters.
const char* kMake = R"(
set client_min_messages = warning;
insert into tavn.dict_school (school_id, school_name) values (99001, 'Школа для вимірів')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '99001' where setting_id = 'SCHOOL_ID';
delete from tavn.department where department_id like 'BENCHD%';
insert into tavn.department (department_id, department_name, department_short_name,
  study_year_id, parallel_id, alpha, school_id, educational_language_id, study_class_type_id,
  pupil_count)
select 'BENCHD' || lpad((y * 1000 + n)::text, 6, '0'),
       p || '-' || substr('АБВГДЕЄЖЗІЙЇКЛМНО', l, 1), p || '-' || substr('АБВГДЕЄЖЗІЙЇКЛМНО', l, 1),
       2016 + y, p, substr('АБВГДЕЄЖЗІЙЇКЛМНО', l, 1), 99001, 1, 1, 20 + n % 10
  from generate_series(0, 9) y,
       (select row_number() over (order by p, l) as n, p, l
          from generate_series(1, 12) p, generate_series(1, 17) l) c
 where c.n <= 200;
analyze tavn.department;
)";

const char* kDrop = "delete from tavn.department where department_id like 'BENCHD%'";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// The median of the ratios of the pairs (a run of the window, then libpq's).
double pairRatio(const std::vector<double>& window, const std::vector<double>& libpq) {
  std::vector<double> ratios;
  for (size_t i = 0; i < window.size() && i < libpq.size(); ++i)
    ratios.push_back(window[i] / libpq[i]);
  return ratios.empty() ? 0 : median(ratios);
}

// The list's statement run by libpq with the values the window binds: the year filter of the
// settings ($1) and, for a study year's node, the year ($2).
int rawRows(PGconn* raw, const QByteArray& sql, const QByteArray& filter, const char* year) {
  const char* values[] = {filter.isEmpty() ? nullptr : filter.constData(), year};
  PGresult* r = PQexecParams(raw, sql.constData(), year ? 2 : 1, nullptr, values, nullptr,
                             nullptr, 0);
  const int rows = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : -1;
  if (rows < 0) std::printf("libpq: %s\n", PQresultErrorMessage(r));
  PQclear(r);
  return rows;
}

void waitActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QElapsedTimer timer;
  timer.start();
  while (!window.isActiveWindow() && timer.elapsed() < 5000) QApplication::processEvents();
}

// The list follows the current node at once (the pause is over), all rows read and painted.
// With `since` and `firstRows`: the list's first rows are painted as soon as it is open (what
// the user sees first), and firstRows gets the time since `since` to then.
int showNode(school::TfrmDepartmentTree& form, const QElapsedTimer* since = nullptr,
             double* firstRows = nullptr) {
  form.tmrRefresh()->stop();
  QElapsedTimer t;
  t.start();
  form.tmrRefreshTimer();
  if (since && firstRows) {
    form.dbgMain()->viewport()->repaint();
    *firstRows = ms(*since);
  }
  const double opened = ms(t);
  ora::TOracleDataSet* list = form.odsList();
  list->FetchAll();
  const double fetched = ms(t);
  form.dbgMain()->scrollToBottom();
  form.dbgMain()->viewport()->repaint();
  if (qEnvironmentVariableIsSet("TAVN_BENCH_DETAIL"))
    std::printf("open %.2f fetched %.2f painted %.2f\n", opened, fetched, ms(t));
  return list->RecordCountRead();
}

// A new window, its tree read and the whole list shown.
long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

[[gnu::noipa]] int openOnTree(std::unique_ptr<school::TfrmDepartmentTree>& form,
                              const QElapsedTimer& timer, double* firstRows) {
  const long faultsBefore = minorFaults();
  form.reset(forms::CreateForm<school::TfrmDepartmentTree>());
  form->resize(1100, 700);
  const double made = ms(timer);
  form->ActivateTree();
  const double treeRead = ms(timer);
  const long faultsMade = minorFaults();
  waitActive(*form);
  const double shown = ms(timer);
  const long faultsShown = minorFaults();
  form->ftFilterTree()->setCurrentItem(form->ftFilterTree()->topLevelItem(0));
  const int rows = showNode(*form, &timer, firstRows);
  if (qEnvironmentVariableIsSet("TAVN_BENCH_DETAIL"))
    std::printf("made %.2f tree %.2f shown %.2f listed %.2f (page faults: made %ld, shown %ld)\n",
                made, treeRead, shown, ms(timer), faultsMade - faultsBefore,
                faultsShown - faultsMade);
  return rows;
}

// A study year's node change and the whole list's, each by a name of its own for a profiler's
// filter (noipa: the compiler would merge the two).
[[gnu::noipa]] int showYearNode(school::TfrmDepartmentTree& form) { return showNode(form); }
[[gnu::noipa]] int showWholeList(school::TfrmDepartmentTree& form) { return showNode(form); }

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
  // A database copied from the template does not take the template's search path (the
  // program's session sets its own at logon): without it libpq found no tables.
  PQclear(PQexec(raw, "set search_path = tavn, oracle, public"));
  PGresult* made = PQexec(raw, kMake);
  if (PQresultStatus(made) != PGRES_COMMAND_OK) {
    std::printf("cannot make the classes: %s\n", PQresultErrorMessage(made));
    return 1;
  }
  PQclear(made);

  new shell::TdmImages(&app);
  forms::dmImagesShared();
  new shell::TdmSynonym(&app);
  new TdmMain(&app);
  new TdmUtils(&app);
  // The program's main window, as the list's template needs it; its settings in a folder of
  // the tool's own.
  QTemporaryDir folder;
  std::unique_ptr<shell::TfrmMainTavn> main(shell::CreateMainForm<shell::TfrmMainTavn>());
  QCoreApplication::removePostedEvents(main.get());
  main->Preference()->SetIniFileName(folder.filePath("TAVN.ini"));
  dmMain->ossnMain->LogonDatabase = QString::fromUtf8(conninfo);
  dmMain->ossnMain->LogOn();
  // What a logon reads: the settings that say the installation serves a school.
  main->Preference()->LoadSettings();

  // ---- opened: a new window, its tree read and the whole list shown ------------------------
  // Each run of the window is followed by libpq running the list's own statement, so that a
  // change in the shared machine's load falls on both alike.
  // The session prepares the list's statement at its first reading; the server plans it
  // afresh for each of the next four (with the values of each) and from the sixth reuses the
  // plan it made. Openings after the fifth are a working session's; the four before are
  // measured apart.
  std::unique_ptr<school::TfrmDepartmentTree> form;
  QByteArray allSql, yearSql, filter;
  std::vector<double> openMs, rawAllMs, firstOpenMs, firstRawMs, openFirstRowsMs, firstOpenFirstRowsMs;
  int openRows = 0, rawAll = 0;
  for (int i = 0; i <= kFirstReadings + kOpenRuns - 1; ++i) {
    form.reset();
    QElapsedTimer timer;
    timer.start();
    double firstRows = 0;
    openRows = openOnTree(form, timer, &firstRows);
    const double open = ms(timer);
    if (i == 0) {
      QString base = form->odsList()->SQL.first();
      base.replace(":study_year_filter", "$1::integer");
      filter = form->odsList()->GetVariable("study_year_filter").toByteArray();
      allSql = (base + " order by dpt.department_name").toUtf8();
      yearSql =
          (base + " where dpt.study_year_id = $2::integer order by dpt.department_name").toUtf8();
    }
    timer.restart();
    rawAll = rawRows(raw, allSql, filter, nullptr);
    if (qEnvironmentVariableIsSet("TAVN_BENCH_DETAIL"))
      std::printf("opening %d: window %.2f (first rows %.2f), libpq %.2f\n", i + 1, open, firstRows,
                  ms(timer));
    if (i == 0) continue; // the first runs warm the caches
    (i < kFirstReadings ? firstOpenMs : openMs).push_back(open);
    (i < kFirstReadings ? firstOpenFirstRowsMs : openFirstRowsMs).push_back(firstRows);
    (i < kFirstReadings ? firstRawMs : rawAllMs).push_back(ms(timer));
  }
  tree::TisTree* tree = form->ftFilterTree();

  // ---- one study year chosen in the tree ---------------------------------------------------
  QTreeWidgetItem* years = tree->topLevelItem(0);
  if (!years) {
    std::printf("the class tree shows nothing (%d rows listed)\n", openRows);
    return 1;
  }
  tree->ExpandNode(years);
  if (years->childCount() < 2) {
    std::printf("the class tree shows %d study years\n", years->childCount());
    return 1;
  }
  std::vector<double> yearMs, rawYearMs;
  int yearRows = 0, rawYear = 0;
  const QByteArray yearIds[] = {QByteArray::number(kFirstYear + 9),
                                QByteArray::number(kFirstYear + 8)};
  for (int i = 0; i <= 2 * kRuns; ++i) {
    // Two years in turn, so that no run finds the same rows ready.
    QTreeWidgetItem* year = years->child(years->childCount() - 1 - i % 2);
    tree->setCurrentItem(year);
    QElapsedTimer timer;
    timer.start();
    yearRows = showYearNode(*form);
    const double node = ms(timer);
    timer.restart();
    rawYear = rawRows(raw, yearSql, filter, yearIds[i % 2].constData());
    if (i == 0) continue;
    yearMs.push_back(node);
    rawYearMs.push_back(ms(timer));
  }

  // ---- the whole list chosen again in the open window -------------------------------------
  // After a year each time, so that the list changes.
  std::vector<double> wholeMs, rawWholeMs;
  int wholeRows = 0;
  for (int i = 0; i <= kRuns; ++i) {
    tree->setCurrentItem(years->child(years->childCount() - 1 - i % 2));
    showNode(*form);
    tree->setCurrentItem(years);
    QElapsedTimer timer;
    timer.start();
    wholeRows = showWholeList(*form);
    const double node = ms(timer);
    timer.restart();
    rawAll = rawRows(raw, allSql, filter, nullptr);
    if (i == 0) continue;
    wholeMs.push_back(node);
    rawWholeMs.push_back(ms(timer));
  }

  form.reset();
  dmMain->ossnMain->LogOff();
  QCoreApplication::removePostedEvents(main.get());
  main.reset();
  PQclear(PQexec(raw, kDrop));
  PQfinish(raw);

  std::printf("class list of 2 000 classes over 10 study years:\n");
  std::printf("  libpq, every class (%d rows):                %8.2f ms\n", rawAll,
              median(rawAllMs));
  std::printf("  window, opened on the tree, %d rows painted: %8.2f ms (ratio %.2f; of the pairs "
              "%.2f)\n",
              openRows, median(openMs), median(openMs) / median(rawAllMs),
              pairRatio(openMs, rawAllMs));
  std::printf("    the same, openings 2-5 of the session:       %8.2f ms (ratio %.2f; of the pairs "
              "%.2f)\n",
              median(firstOpenMs), median(firstOpenMs) / median(firstRawMs),
              pairRatio(firstOpenMs, firstRawMs));
  std::printf("  window, opened on the tree, first rows painted: %8.2f ms (ratio %.2f; of the pairs "
              "%.2f)\n",
              median(openFirstRowsMs), median(openFirstRowsMs) / median(rawAllMs),
              pairRatio(openFirstRowsMs, rawAllMs));
  std::printf("    the same, openings 2-5 of the session:       %8.2f ms (ratio %.2f; of the pairs "
              "%.2f)\n",
              median(firstOpenFirstRowsMs), median(firstOpenFirstRowsMs) / median(firstRawMs),
              pairRatio(firstOpenFirstRowsMs, firstRawMs));
  std::printf("  window, the whole list chosen, %d painted:   %8.2f ms (ratio %.2f; of the pairs "
              "%.2f)\n",
              wholeRows, median(wholeMs), median(wholeMs) / median(rawWholeMs),
              pairRatio(wholeMs, rawWholeMs));
  std::printf("  libpq, one study year (%d rows):              %8.2f ms\n", rawYear,
              median(rawYearMs));
  std::printf("  window, a year chosen, %d rows painted:       %8.2f ms (ratio %.2f; of the pairs "
              "%.2f)\n",
              yearRows, median(yearMs), median(yearMs) / median(rawYearMs),
              pairRatio(yearMs, rawYearMs));
  return openRows >= 2000 && wholeRows >= 2000 && yearRows == 200 && rawYear == 200 ? 0 : 1;
}
