#pragma once
// The timetabling worker: a program without windows beside the database server. It logs on
// as a member of tavn_sch_worker, reads a job's input and rehearses the store of a job's end
// once (so that its session's first reads and writes are not a job's), waits for a job (LISTEN tavn_sch_job, and a look every few seconds),
// takes it, places its lessons, reports what it placed with a heartbeat at least every 300 ms
// (so a stop asked for is confirmed within a second) and stores the new version in one
// transaction at the end. A lost connection is made again with a growing pause.
#include <atomic>
#include <string>

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

namespace tavn::schauto {

class Worker {
 public:
  explicit Worker(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // A pause after each day of a result reported, to follow a job's progress on a small school.
  void setPace(int milliseconds) { paceMs_ = milliseconds; }

  // The data folder of a local server the worker lives beside: it ends when that server stops
  // (its postmaster.pid is gone) instead of waiting for it.
  void setServerDir(const QString& dir) { serverDir_ = dir; }

  // Runs until `quit` is set (a signal); returns the program's exit code.
  int run(const std::atomic<bool>& quit);

 private:
  bool connect(const std::atomic<bool>& quit);
  // One job if one waits; false when the connection failed.
  bool takeAndRun(const std::atomic<bool>& quit);
  bool runJob(const std::atomic<bool>& quit);
  void waitForNotice(int milliseconds);
  // The first value of a statement with text parameters; false on an error (logged).
  bool query(const char* sql, const QList<QByteArray>& params, QByteArray* value,
             bool* hasRow = nullptr);
  bool serverGone() const;
  bool connected() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

  std::string conninfo_;
  PGconn* conn_ = nullptr;
  int paceMs_ = 0;
  QString serverDir_;
};

}  // namespace tavn::schauto
