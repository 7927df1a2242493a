#include "SchAutoWorker.h"

#include <sys/select.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "uSchAutoPlacer.h"

namespace tavn::schauto {

namespace {

void say(const QString& text) {
  std::fprintf(stderr, "tavn-schworker: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

// How often the worker reports and asks whether to stop.
constexpr int kBeatMs = 300;

}  // namespace

Worker::~Worker() {
  if (conn_) PQfinish(conn_);
}

bool Worker::serverGone() const {
  return !serverDir_.isEmpty() && !QFile::exists(serverDir_ + "/postmaster.pid");
}

bool Worker::connect(const std::atomic<bool>& quit) {
  int pauseMs = 1000;
  while (!quit && !serverGone()) {
    if (conn_) PQfinish(conn_);
    conn_ = PQconnectdb(conninfo_.c_str());
    if (connected()) {
      PGresult* res = PQexec(conn_, "listen tavn_sch_job");
      const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
      PQclear(res);
      if (ok) {
        say("connected");
        // A new session pays for its first reads and writes: the routines compiled and
        // planned, the foreign keys' checks prepared, the server's caches of the tables they
        // touch filled. The worker reads a job's input once now, and rehearses the store of a
        // job's end (undone on the server at once), long before a job comes, rather than in its
        // first job.
        query("select pck_schedule_automate.worker_input()::text", {}, nullptr);
        query("select pck_schedule_automate.worker_rehearse()", {}, nullptr);
        return true;
      }
    }
    say(QString("no connection (%1); next try in %2 s")
            .arg(QString::fromUtf8(PQerrorMessage(conn_)).trimmed())
            .arg(pauseMs / 1000));
    for (int waited = 0; waited < pauseMs && !quit; waited += 100) QThread::msleep(100);
    pauseMs = std::min(pauseMs * 2, 60000);
  }
  return false;
}

bool Worker::query(const char* sql, const QList<QByteArray>& params, QByteArray* value,
                   bool* hasRow) {
  std::vector<const char*> values;
  for (const QByteArray& p : params) values.push_back(p.constData());
  PGresult* res = PQexecParams(conn_, sql, int(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
  const auto status = PQresultStatus(res);
  const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
  if (!ok) say(QString::fromUtf8(PQresultErrorMessage(res)).trimmed());
  if (hasRow) *hasRow = ok && PQntuples(res) > 0;
  if (ok && value && PQntuples(res) > 0 && PQnfields(res) > 0)
    *value = QByteArray(PQgetvalue(res, 0, 0), PQgetlength(res, 0, 0));
  PQclear(res);
  return ok;
}

void Worker::waitForNotice(int milliseconds) {
  const int socket = PQsocket(conn_);
  if (socket < 0) return;
  fd_set read;
  FD_ZERO(&read);
  FD_SET(socket, &read);
  timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
  select(socket + 1, &read, nullptr, nullptr, &timeout);
  PQconsumeInput(conn_);
  while (PGnotify* notice = PQnotifies(conn_)) PQfreemem(notice);
}

int Worker::run(const std::atomic<bool>& quit) {
  while (!quit) {
    if (serverGone()) {
      say("the server stopped");
      break;
    }
    if (!connected() && !connect(quit)) break;
    if (!takeAndRun(quit)) continue;  // the connection is made again
    if (!quit) waitForNotice(2000);
  }
  return 0;
}

bool Worker::takeAndRun(const std::atomic<bool>& quit) {
  // A job after a job: one at a time, as long as there are any.
  for (;;) {
    bool hasRow = false;
    if (!query("select state_id from pck_schedule_automate.worker_take_job()", {}, nullptr,
               &hasRow))
      return connected();
    if (!hasRow || quit) return true;
    if (!runJob(quit)) return connected();
  }
}

bool Worker::runJob(const std::atomic<bool>& quit) {
  // Where a job's time goes, for its last message: reading the input, placing, storing.
  QElapsedTimer phase;
  phase.start();
  QByteArray json;
  if (!query("select pck_schedule_automate.worker_input()::text", {}, &json)) return false;
  Input input;
  QString error;
  if (!parseInput(json, &input, &error)) {
    say(error);
    return false;
  }
  say(QString("a job: %1 lessons of %2 activities, %3 placed before")
          .arg(std::accumulate(input.activities.cbegin(), input.activities.cend(), 0,
                               [](int n, const Activity& a) { return n + a.hours; }))
          .arg(input.activities.size())
          .arg(input.placed.size()));
  const qint64 readMs = phase.restart();

  // What the server is to hold besides what it has, or (`replace`) instead of it: a result
  // the placing reported, the job's places as stopped first.
  QList<Place> unreported;
  bool replace = false;
  bool stopped = false;
  bool failed = false;
  QElapsedTimer sinceBeat;
  const auto beat = [&]() {
    QByteArray answer;
    if (!query("select pck_schedule_automate.worker_heartbeat($1::jsonb, $2::integer)",
               {placesJson(unreported), replace ? "1" : "0"}, &answer)) {
      failed = true;
      return false;
    }
    unreported.clear();
    replace = false;
    sinceBeat.restart();
    if (answer == "1") stopped = true;
    return !stopped;
  };
  const auto keepGoing = [&]() {
    if (quit || failed || stopped) return false;
    return sinceBeat.elapsed() < kBeatMs || beat();
  };
  sinceBeat.start();
  if (!beat()) {
    say(stopped ? "the job was stopped before it began" : "the job could not begin");
    return !failed;
  }

  // A report of the placing (its restart, then each day) goes to the server whole: a
  // heartbeat in its middle sends none of it, so the server always holds a whole result, the
  // one a stop keeps.
  QList<Place> reporting;
  int daysToReport = 0;
  const auto reported = [&] {
    unreported = reporting;
    replace = true;
  };
  Placer placer(input);
  placer.run(
      [&](const QList<Place>& found) {  // a day of the best result so far
        reporting << found;
        if (daysToReport > 0 && --daysToReport == 0) reported();
        if (paceMs_ > 0) {
          QElapsedTimer paused;
          paused.start();
          while (paused.elapsed() < paceMs_) {
            if (!keepGoing()) return false;
            QThread::msleep(50);
          }
        }
        return keepGoing();
      },
      keepGoing,
      [&]() {
        // A better result replaces what was reported before at the next heartbeat once all its
        // days are in, which so always leaves a result that keeps the rules (the job's places
        // as stopped stay).
        reporting = input.placed;
        daysToReport = input.days;
        if (daysToReport <= 0) reported();
        return keepGoing();
      });
  if (failed) return false;
  if (stopped || quit) {
    say("the job is stopped");
    return true;
  }

  // The result is held to the rules once more, apart from the placing: the places of an
  // activity that breaks one are dropped and stored as not placed. The end stores the whole
  // result anew (what was reported on the way only showed the progress).
  QList<Place> places = placer.places();
  for (int round = 0; round < 20; ++round) {
    const QList<Fault> faults = checkResult(input, places);
    if (faults.isEmpty()) break;
    QSet<int> dropped;
    for (const Fault& f : faults) {
      say("a rule broken, its lessons are left out: " + f.text);
      for (int id : f.activities) dropped.insert(id);
    }
    places.erase(std::remove_if(places.begin(), places.end(),
                                [&](const Place& p) { return dropped.contains(p.activity); }),
                 places.end());
  }
  const qint64 placeMs = phase.restart();
  QByteArray answer;
  if (!query("select pck_schedule_automate.worker_finish($1::jsonb, $2::jsonb)",
             {placesJson(places), unplacedJson(missingLessons(input, places))}, &answer))
    return false;
  say(answer == "1" ? QString("the job is done: %1 lessons placed (input read in %2 ms, placed in "
                              "%3 ms, stored in %4 ms)")
                          .arg(places.size())
                          .arg(readMs)
                          .arg(placeMs)
                          .arg(phase.elapsed())
                    : QString("the job was stopped at its end"));
  return true;
}

}  // namespace tavn::schauto
