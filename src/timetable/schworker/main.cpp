// tavn-schworker: runs the automatic timetabling jobs of one database (see SchAutoWorker.h).
//   tavn-schworker [--server-dir <folder>] [conninfo]
// The connection is a libpq connection string (else TAVN_SCHWORKER_CONNINFO, else libpq's own
// PG* variables). It names no password: the login role of the worker logs on through the
// server's socket or with a password file readable by its owner alone (passfile=...).
// With --server-dir it lives beside a local server and ends when that server stops.
// TAVN_SCHWORKER_PACE_MS pauses after each day of a result reported (to follow a job on a
// small school).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SchAutoWorker.h"

namespace {

std::atomic<bool> quit{false};

void onSignal(int) { quit = true; }

}  // namespace

int main(int argc, char** argv) {
  std::string serverDir;
  int first = 1;
  if (argc > 2 && !std::strcmp(argv[1], "--server-dir")) {
    serverDir = argv[2];
    first = 3;
  }
  if (argc - first > 1 ||
      (argc - first == 1 && (!std::strcmp(argv[first], "--help") || !std::strcmp(argv[first], "-h")))) {
    std::fprintf(stderr, "usage: tavn-schworker [--server-dir <local server's data folder>] "
                         "[libpq connection string]\n");
    return argc - first > 1 ? 2 : 0;
  }
  std::string conninfo;
  if (argc - first == 1) conninfo = argv[first];
  else if (const char* env = std::getenv("TAVN_SCHWORKER_CONNINFO")) conninfo = env;
  if (conninfo.find("password") != std::string::npos) {
    std::fprintf(stderr, "tavn-schworker: no password in the connection string; use a password "
                         "file readable by its owner alone (passfile=...)\n");
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  tavn::schauto::Worker worker(conninfo);
  worker.setServerDir(QString::fromStdString(serverDir));
  if (const char* pace = std::getenv("TAVN_SCHWORKER_PACE_MS")) worker.setPace(std::atoi(pace));
  return worker.run(quit);
}
