// tavn-schworker: runs the automatic timetabling jobs of one database (see SchAutoWorker.h).
//   tavn-schworker [conninfo]
// The connection is a libpq connection string (else TAVN_SCHWORKER_CONNINFO, else libpq's own
// PG* variables). It names no password: the login role of the worker logs on through the
// server's socket or with a password file readable by its owner alone (passfile=...).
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
  if (argc > 2 || (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")))) {
    std::fprintf(stderr, "usage: tavn-schworker [libpq connection string]\n");
    return argc > 2 ? 2 : 0;
  }
  std::string conninfo;
  if (argc == 2) conninfo = argv[1];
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
  return worker.run(quit);
}
