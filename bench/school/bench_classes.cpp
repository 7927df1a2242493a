// How soon the class list of a district-sized database (2 000 classes over 10 study years)
// shows its rows: opened on the whole tree, and after the user chose one study year in it,
// each beside libpq running the same statement. A timed tool: it prints the medians of
// seven runs (fourteen for a year; for a new window nine openings after the session's fifth
// reading of the list, and apart the openings before), each run of the window followed by one
// of libpq, and their ratios: of the medians, and the median of the pairs' ratios. A new
// window's opening is timed twice: when its first rows are painted (the list open, what the
// user sees first) and when all its rows are read and the last painted. The window is drawn
// for real, on the headless platform; the 500 ms pause of the list window is left out (the
// measure starts when it ends).
//
// The list is opened as the user opens it: the main window shown, its menu item "Навчальні
// класи" triggered (the program's own registrations decide the window it opens: the class list
// with the classes' preferences for the timetable; with TAVN_BENCH_PLAIN_LIST set, the plain
// class list of the school's parts), the list a child window of the main window's area,
// drawn into the main window's backing store, and closed as the user closes it.
//
// libpq's time is taken twice after each run of the window: in the tool's own process, as
// before, and in a process of its own (the same tool started with --libpq-alone, one for the
// whole run, that reads the statement when told to on its standard input and answers with its
// time), which shares nothing with the window's process but the server and the machine. Each
// ratio is printed against both.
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

#include <malloc.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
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
#include "fDepartmentTreeAdv.h"
#include "fMainTavn.h"
#include "frSchPreference.h"
#include "fMainAllTemplate.h"
#include "cPreference.h"
#include "isTree.h"
#include "uSchoolParts.h"
#include "uTimetableInputParts.h"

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

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// libpq alone, in a process of its own: the same tool started with --libpq-alone and the
// statements in its environment. Told "all" or "year <id>" on a line, it reads the statement
// and answers "<ms> <rows> <page faults>".
// Its freed memory is kept for reuse: by default the C library gives the top of the heap back
// at each PQclear once the 2 000 rows' result is freed, and the next reading touches it anew
// (about 200 page faults a reading, 5-12 ms under load), a cost of the heap, not of libpq's
// reading, that the window's reads do not pay.
int libpqAlone() {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  PGconn* raw = PQconnectdb(qgetenv("TAVN_BENCH_DATABASE").constData());
  if (PQstatus(raw) != CONNECTION_OK) {
    std::fprintf(stderr, "cannot connect: %s\n", PQerrorMessage(raw));
    return 1;
  }
  PQclear(PQexec(raw, "set search_path = tavn, oracle, public"));
  const QByteArray allSql = qgetenv("TAVN_BENCH_ALL_SQL");
  const QByteArray yearSql = qgetenv("TAVN_BENCH_YEAR_SQL");
  const QByteArray filter = qgetenv("TAVN_BENCH_FILTER");
  char line[64];
  while (std::fgets(line, sizeof line, stdin)) {
    QByteArray asked = QByteArray(line).trimmed();
    const bool year = asked.startsWith("year ");
    const QByteArray id = year ? asked.mid(5) : QByteArray();
    const long faults = minorFaults();
    QElapsedTimer timer;
    timer.start();
    const int rows = rawRows(raw, year ? yearSql : allSql, filter, year ? id.constData() : nullptr);
    std::printf("%.4f %d %ld\n", ms(timer), rows, minorFaults() - faults);
    std::fflush(stdout);
  }
  PQfinish(raw);
  return 0;
}

// The tool's side of libpq alone.
class TLibpqAlone {
public:
  bool Start(const QByteArray& allSql, const QByteArray& yearSql, const QByteArray& filter) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAVN_BENCH_ALL_SQL", QString::fromUtf8(allSql));
    environment.insert("TAVN_BENCH_YEAR_SQL", QString::fromUtf8(yearSql));
    environment.insert("TAVN_BENCH_FILTER", QString::fromUtf8(filter));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--libpq-alone")});
    return process_.waitForStarted(-1);
  }
  // The time of one reading, in ms (negative when the process gave none).
  double Run(const char* year = nullptr, int* rows = nullptr, long* faults = nullptr) {
    process_.write(year ? QByteArray("year ") + year + '\n' : QByteArray("all\n"));
    process_.waitForBytesWritten(-1);
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(-1)) return -1;
    const QList<QByteArray> answer = process_.readLine().trimmed().split(' ');
    if (rows) *rows = answer.value(1).toInt();
    if (faults) *faults = answer.value(2).toLong();
    return answer.value(0).toDouble();
  }
  ~TLibpqAlone() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(-1)) process_.kill();
  }

private:
  QProcess process_;
};

void waitActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QElapsedTimer timer;
  timer.start();
  while (!window.isActiveWindow() && timer.elapsed() < 5000) QApplication::processEvents();
}

// The steps of an opening, each by a name of its own for a profiler's filter (noipa: the
// compiler would fold them into their caller).
[[gnu::noipa]] void paintFirstRows(school::TfrmDepartmentTree& form) {
  form.dbgMain()->viewport()->repaint();
}
[[gnu::noipa]] void makeFromMenu(QAction& menuItem) { menuItem.trigger(); }
[[gnu::noipa]] void drawShown(const QMdiSubWindow& child, const QElapsedTimer& timer) {
  QApplication::processEvents();
  while (!child.windowState().testFlag(Qt::WindowActive) && timer.elapsed() < 5000)
    QApplication::processEvents();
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
    paintFirstRows(form);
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

// The list opened from the main window's menu, as a child window of its area, its tree read,
// shown, and the whole list shown.
[[gnu::noipa]] int openOnTree(QAction& menuItem, QMdiArea& area,
                              QPointer<school::TfrmDepartmentTree>& form,
                              const QElapsedTimer& timer, double* firstRows) {
  const long faultsBefore = minorFaults();
  makeFromMenu(menuItem);
  QMdiSubWindow* child = area.activeSubWindow();
  if (child) form = qobject_cast<school::TfrmDepartmentTree*>(child->widget());
  if (!form) return -1;
  const double made = ms(timer);
  const long faultsMade = minorFaults();
  // One turn of the event loop draws it; more until the area has made it the active child.
  drawShown(*child, timer);
  const double shown = ms(timer);
  const long faultsShown = minorFaults();
  form->ftFilterTree()->setCurrentItem(form->ftFilterTree()->topLevelItem(0));
  const int rows = showNode(*form, &timer, firstRows);
  // The program's list shows its class's preferences on the turn of the event loop after its
  // rows: the window is open when they are in (what "all rows painted" times).
  if (auto* adv = qobject_cast<timetable::TfrmDepartmentTreeAdv*>(form.data()))
    while (!adv->pnlPreference->odsFirst->Active() && timer.elapsed() < 5000)
      QApplication::processEvents();
  if (qEnvironmentVariableIsSet("TAVN_BENCH_DETAIL"))
    std::printf("made and put in the area %.2f shown %.2f listed %.2f (page faults: made %ld, "
                "shown %ld, listed %ld)\n",
                made, shown, ms(timer), faultsMade - faultsBefore, faultsShown - faultsMade,
                minorFaults() - faultsShown);
  return rows;
}

// The list closed as the user closes it (its child window closed), and gone.
void closeList(QPointer<school::TfrmDepartmentTree>& form) {
  if (!form) return;
  form->PlacementWidget()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  delete form.data(); // when closing did not delete it
}

// A study year's node change and the whole list's, each by a name of its own for a profiler's
// filter (noipa: the compiler would merge the two).
[[gnu::noipa]] int showYearNode(school::TfrmDepartmentTree& form) { return showNode(form); }
[[gnu::noipa]] int showWholeList(school::TfrmDepartmentTree& form) { return showNode(form); }

} // namespace

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "--libpq-alone") == 0) return libpqAlone();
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
  // The menu's openers as the program registers them (the timetable's class list after the
  // school's plain one, in its place).
  school::RegisterSchoolParts();
  if (!qEnvironmentVariableIsSet("TAVN_BENCH_PLAIN_LIST")) timetable::RegisterTimetableInputParts();
  std::unique_ptr<shell::TfrmMainTavn> main(shell::CreateMainForm<shell::TfrmMainTavn>());
  QCoreApplication::removePostedEvents(main.get());
  main->Preference()->SetIniFileName(folder.filePath("TAVN.ini"));
  dmMain->ossnMain->LogonDatabase = QString::fromUtf8(conninfo);
  dmMain->ossnMain->LogOn();
  // What a logon reads: the settings that say the installation serves a school.
  main->Preference()->LoadSettings();
  // The main window shown, at a common screen's size (the headless screen is smaller).
  main->setGeometry(0, 0, 1280, 1024);
  waitActive(*main);
  QAction* menuItem = nullptr;
  for (QAction* item : main->findChildren<QAction*>())
    if (item->property("TavnOpener").toString() == QLatin1String("DepartmentTreeAdvExecute"))
      menuItem = item;
  if (!menuItem || !menuItem->isEnabled()) {
    std::printf("the main window's menu offers no class list\n");
    return 1;
  }
  TLibpqAlone alone;

  // ---- opened: a new window, its tree read and the whole list shown ------------------------
  // Each run of the window is followed by libpq running the list's own statement, in the
  // tool's process and then alone, so that a change in the shared machine's load falls on
  // all alike.
  // The session prepares the list's statement at its first reading; the server plans it
  // afresh for each of the next four (with the values of each) and from the sixth reuses the
  // plan it made. Openings after the fifth are a working session's; the four before are
  // measured apart.
  QPointer<school::TfrmDepartmentTree> form;
  QByteArray allSql, yearSql, filter;
  std::vector<double> openMs, rawAllMs, firstOpenMs, firstRawMs, openFirstRowsMs, firstOpenFirstRowsMs;
  std::vector<double> aloneAllMs, firstAloneMs;
  int openRows = 0, rawAll = 0;
  for (int i = 0; i <= kFirstReadings + kOpenRuns - 1; ++i) {
    closeList(form);
    QElapsedTimer timer;
    timer.start();
    double firstRows = 0;
    openRows = openOnTree(*menuItem, *main->mdiMain, form, timer, &firstRows);
    const double open = ms(timer);
    if (!form) {
      std::printf("the menu item opened no class list\n");
      return 1;
    }
    if (i == 0) {
      QString base = form->odsList()->SQL.first();
      base.replace(":study_year_filter", "$1::integer");
      filter = form->odsList()->GetVariable("study_year_filter").toByteArray();
      allSql = (base + " order by dpt.department_name").toUtf8();
      yearSql =
          (base + " where dpt.study_year_id = $2::integer order by dpt.department_name").toUtf8();
      if (!alone.Start(allSql, yearSql, filter)) {
        std::printf("libpq alone did not start\n");
        return 1;
      }
    }
    const long faults = minorFaults();
    timer.restart();
    rawAll = rawRows(raw, allSql, filter, nullptr);
    const double inProcess = ms(timer);
    const long rawFaults = minorFaults() - faults;
    long aloneFaults = 0;
    const double byItself = alone.Run(nullptr, nullptr, &aloneFaults);
    if (qEnvironmentVariableIsSet("TAVN_BENCH_DETAIL"))
      std::printf("opening %d: window %.2f (first rows %.2f), libpq %.2f (page faults %ld), alone "
                  "%.2f (page faults %ld)\n",
                  i + 1, open, firstRows, inProcess, rawFaults, byItself, aloneFaults);
    if (i == 0) continue; // the first runs warm the caches
    (i < kFirstReadings ? firstOpenMs : openMs).push_back(open);
    (i < kFirstReadings ? firstOpenFirstRowsMs : openFirstRowsMs).push_back(firstRows);
    (i < kFirstReadings ? firstRawMs : rawAllMs).push_back(inProcess);
    (i < kFirstReadings ? firstAloneMs : aloneAllMs).push_back(byItself);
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
  std::vector<double> yearMs, rawYearMs, aloneYearMs;
  int yearRows = 0, rawYear = 0, aloneYear = 0;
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
    const double inProcess = ms(timer);
    const double byItself = alone.Run(yearIds[i % 2].constData(), &aloneYear);
    if (i == 0) continue;
    yearMs.push_back(node);
    rawYearMs.push_back(inProcess);
    aloneYearMs.push_back(byItself);
  }

  // ---- the whole list chosen again in the open window -------------------------------------
  // After a year each time, so that the list changes.
  std::vector<double> wholeMs, rawWholeMs, aloneWholeMs;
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
    const double inProcess = ms(timer);
    const double byItself = alone.Run();
    if (i == 0) continue;
    wholeMs.push_back(node);
    rawWholeMs.push_back(inProcess);
    aloneWholeMs.push_back(byItself);
  }

  closeList(form);
  dmMain->ossnMain->LogOff();
  QCoreApplication::removePostedEvents(main.get());
  main.reset();
  PQclear(PQexec(raw, kDrop));
  PQfinish(raw);

  // A window's figure, its ratios to libpq in the tool's process and to libpq alone.
  const auto line = [](const char* what, const std::vector<double>& window,
                       const std::vector<double>& libpq, const std::vector<double>& alone) {
    std::printf("%s %8.2f ms (ratio %.2f; of the pairs %.2f; to libpq alone %.2f, pairs %.2f)\n",
                what, median(window), median(window) / median(libpq), pairRatio(window, libpq),
                median(window) / median(alone), pairRatio(window, alone));
  };
  const QByteArray opened = QByteArray("  window, opened on the tree, ") +
                            QByteArray::number(openRows) + " rows painted:";
  const QByteArray whole = QByteArray("  window, the whole list chosen, ") +
                           QByteArray::number(wholeRows) + " painted:  ";
  const QByteArray chosen = QByteArray("  window, a year chosen, ") + QByteArray::number(yearRows) +
                            " rows painted:      ";
  std::printf("class list of 2 000 classes over 10 study years (%s):\n",
              qEnvironmentVariableIsSet("TAVN_BENCH_PLAIN_LIST")
                  ? "the school's plain list"
                  : "the program's list, with the timetable's preferences");
  std::printf("  libpq, every class (%d rows):                %8.2f ms\n", rawAll,
              median(rawAllMs));
  std::printf("    libpq alone, in a process of its own:         %8.2f ms\n", median(aloneAllMs));
  std::printf("    the same, beside openings 2-5: %8.2f ms, alone %8.2f ms\n", median(firstRawMs),
              median(firstAloneMs));
  line(opened.constData(), openMs, rawAllMs, aloneAllMs);
  line("    the same, openings 2-5 of the session:      ", firstOpenMs, firstRawMs, firstAloneMs);
  line("  window, opened on the tree, first rows painted:", openFirstRowsMs, rawAllMs, aloneAllMs);
  line("    the same, openings 2-5 of the session:      ", firstOpenFirstRowsMs, firstRawMs,
       firstAloneMs);
  line(whole.constData(), wholeMs, rawWholeMs, aloneWholeMs);
  std::printf("  libpq, one study year (%d rows):              %8.2f ms\n", rawYear,
              median(rawYearMs));
  std::printf("    libpq alone, in a process of its own:         %8.2f ms\n", median(aloneYearMs));
  line(chosen.constData(), yearMs, rawYearMs, aloneYearMs);
  return openRows >= 2000 && wholeRows >= 2000 && yearRows == 200 && rawYear == 200 &&
                 aloneYear == 200
             ? 0
             : 1;
}
