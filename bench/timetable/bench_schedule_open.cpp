// Opening "Основний розклад" of the demonstration school in the weekly timetable, as the
// catalogue opens it (ScheduleLoadExecute: the window made, shown in the main window, the week
// read at its first show and its grids painted), beside libpq running the window's week query
// alone. The runs alternate (window, query, window, ...); the tool prints the medians of the
// runs after a warm-up and their ratio. The goal: at most 1.5 times the query.
//
// It needs a database loaded with db/ (the demonstration school is loaded into it when it has
// none): TAVN_BENCH_DATABASE is a connection string of its owner, e.g. after
// `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=tavn_template user=postgres"
// Without it the tool says so and ends. TAVN_BENCH_RUNS sets the runs (7).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include "DBSchGrid.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "dmImages.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "dmSynonym.h"
#include "dmUtils.h"
#include "fMainAllTemplate.h"
#include "fMainTavn.h"
#include "fSchCatalogEditor.h"
#include "fSchedule.h"

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

bool ok(PGresult* r, const char* what) {
  const ExecStatusType status = PQresultStatus(r);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
  std::printf("libpq, %s: %s\n", what, PQresultErrorMessage(r));
  return false;
}

QByteArray one(PGconn* raw, const char* sql) {
  PGresult* r = PQexec(raw, sql);
  QByteArray value;
  if (ok(r, sql) && PQntuples(r) > 0) value = PQgetvalue(r, 0, 0);
  PQclear(r);
  return value;
}

// The demonstration school, as scripts/run loads it, when the database has none; the logon
// user (the database's owner) may change the timetable.
bool prepare(PGconn* raw) {
  PQclear(PQexec(raw, "set search_path = tavn, oracle, public"));
  if (one(raw, "select count(*) from tavn.schedule where schedules_catalog_id = 'DEMOSCHCAT01'")
          .toInt() == 0) {
    const QDir demo(QStringLiteral(TAVN_DEMO_DIR));
    for (const QString& name : demo.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
      QFile file(demo.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) return false;
      PGresult* r = PQexec(raw, ("begin;\n" + file.readAll() + "\ncommit;").constData());
      const bool loaded = ok(r, qPrintable(name));
      PQclear(r);
      if (!loaded) return false;
    }
  }
  PGresult* r = PQexec(raw,
                       "insert into tavn.um_valid_user (user_usergroup_id, login, is_user)"
                       " values ('BENCHOWNER02', current_user, 1) on conflict do nothing;"
                       "insert into tavn.um_valid_user_operation (user_usergroup_id,"
                       " operation_id, is_access) values ('BENCHOWNER02', 1, 1),"
                       " ('BENCHOWNER02', 8, 1) on conflict do nothing;"
                       "analyze;");
  const bool done = ok(r, "the user");
  PQclear(r);
  return done;
}

// Waits until the window's week has been read and shown: its rows all come, and the events
// the reading left (the first paint of the grids) are done.
void waitShown(timetable::TfrmSchedule* form) {
  while (!form->odsAllWeek->Active() || form->odsAllWeek->FetchPending())
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  form->odsAllWeek->FetchAll();
  QApplication::processEvents();
  form->ActiveGrid()->viewport()->repaint();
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
  const int runs = qEnvironmentVariableIsSet("TAVN_BENCH_RUNS")
                       ? qMax(1, qEnvironmentVariableIntValue("TAVN_BENCH_RUNS"))
                       : 7;
  PGconn* raw = PQconnectdb(conninfo.constData());
  if (PQstatus(raw) != CONNECTION_OK) {
    std::printf("cannot connect: %s\n", PQerrorMessage(raw));
    return 1;
  }
  if (!prepare(raw)) return 1;
  const QString year = QString::fromUtf8(one(
      raw,
      "select study_year_id from tavn.schedules_catalog where schedules_catalog_id = 'DEMOSCHCAT01'"));

  new shell::TdmImages(&app);
  forms::dmImagesShared();
  new shell::TdmSynonym(&app);
  new TdmMain(&app);
  new TdmUtils(&app);
  QTemporaryDir folder;
  std::unique_ptr<shell::TfrmMainTavn> main(shell::CreateMainForm<shell::TfrmMainTavn>());
  QCoreApplication::removePostedEvents(main.get());
  main->Preference()->SetIniFileName(folder.filePath("TAVN.ini"));
  dmMain->ossnMain->LogonDatabase = QString::fromUtf8(conninfo);
  dmMain->ossnMain->LogOn();
  main->Preference()->LoadSettings();
  main->Preference()->SetIntParamByName("SHOW_SCHEDULE_WIZARD", 0);
  main->resize(1600, 1000);
  main->show();
  QApplication::processEvents();

  std::vector<double> windowMs, queryMs;
  QByteArray sql;
  int rows = 0;
  int rawRows = 0;
  for (int i = 0; i <= runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    timetable::TfrmSchCatalogEditor* editor = timetable::CreateSchCatalogEditor(
        nullptr, "Основний розклад", "DEMOSCHCAT01", nullptr, false, year);
    timetable::TfrmSchedule* form = timetable::ScheduleLoadExecute(editor);
    if (!form) return 1;
    waitShown(form);
    const double opened = ms(timer);
    rows = form->odsAllWeek->RecordCountRead();
    if (sql.isEmpty())
      sql = form->odsAllWeek->SQL.join('\n')
                .replace(":version_schedule_id", "$1", Qt::CaseInsensitive)
                .toUtf8();
    form->ConfirmSave = false;
    main->findChild<QMdiArea*>()->closeAllSubWindows();
    QApplication::processEvents();

    timer.restart();
    const char* values[] = {"DEMOSCHCAT01"};
    PGresult* r = PQexecParams(raw, sql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
    rawRows = ok(r, "week") ? PQntuples(r) : -1;
    PQclear(r);
    const double query = ms(timer);
    if (i == 0) continue;
    windowMs.push_back(opened);
    queryMs.push_back(query);
  }

  dmMain->ossnMain->LogOff();
  QCoreApplication::removePostedEvents(main.get());
  main.reset();
  PQfinish(raw);

  std::printf("\"Основний розклад\" of the demonstration school, %d runs:\n", runs);
  std::printf("  libpq, the week query alone (%d rows):   %8.2f ms (runs %.2f-%.2f)\n", rawRows,
              median(queryMs), *std::min_element(queryMs.begin(), queryMs.end()),
              *std::max_element(queryMs.begin(), queryMs.end()));
  std::printf("  the window opened and shown (%d rows):  %8.2f ms (runs %.2f-%.2f)\n", rows,
              median(windowMs), *std::min_element(windowMs.begin(), windowMs.end()),
              *std::max_element(windowMs.begin(), windowMs.end()));
  std::vector<double> ratios;
  for (size_t i = 0; i < windowMs.size(); ++i) ratios.push_back(windowMs[i] / queryMs[i]);
  std::printf("  ratio of the medians %.2f; of the pairs: median %.2f, %.2f-%.2f\n",
              median(windowMs) / median(queryMs), median(ratios),
              *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  return rows == rawRows && rows > 0 ? 0 : 1;
}
