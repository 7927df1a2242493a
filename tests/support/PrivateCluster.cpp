#include "PrivateCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavn::test {

namespace {

const char* kBin = "/usr/lib/postgresql/15/bin/";

bool isRoot() { return geteuid() == 0; }

} // namespace

int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

PrivateCluster::PrivateCluster() : dir_(QDir::tempPath() + "/tavn-cluster-XXXXXX") {}

PrivateCluster::~PrivateCluster() {
  if (running_) stop("immediate");
}

QString PrivateCluster::run(const QString& program, const QStringList& args,
                           const QProcessEnvironment& env) const {
  QProcess p;
  if (!env.isEmpty()) p.setProcessEnvironment(env);
  if (isRoot()) {
    p.start("runuser", QStringList{"-u", "postgres", "--", kBin + program} + args);
  } else {
    p.start(kBin + program, args);
  }
  if (!p.waitForFinished(-1) || p.exitCode() != 0)
    return program + ": " +
           QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
  return QString();
}

QString PrivateCluster::start(const QStringList& hba) {
  if (!dir_.isValid()) return "no temporary folder";
  QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                         QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup);
  if (isRoot() && QProcess::execute("chown", {"postgres:postgres", dir_.path()}) != 0)
    return "chown failed";
  QString error = run("initdb", {"-D", dataDir(), "-U", "postgres", "-E", "UTF8", "-N",
                                 "--locale=C.UTF-8", "--lc-messages=C", "-A", "trust"});
  if (!error.isEmpty()) return error;
  port_ = freePort();
  QFile conf(dataDir() + "/postgresql.conf");
  if (!conf.open(QIODevice::Append)) return "postgresql.conf";
  conf.write(QStringLiteral("port = %1\nlisten_addresses = '127.0.0.1'\n"
                            "unix_socket_directories = '%2'\nfsync = off\n"
                            "shared_buffers = 16MB\nmax_connections = 20\n")
                 .arg(port_)
                 .arg(dir_.path())
                 .toUtf8());
  conf.close();
  QFile hbaFile(dataDir() + "/pg_hba.conf");
  if (!hbaFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) return "pg_hba.conf";
  hbaFile.write((hba.join('\n') + '\n').toUtf8());
  hbaFile.close();
  // The server's memory allocator keeps what a backend frees, as the servers of
  // scripts/pgcluster do (pg_start_cluster, docs/data-access.md): with glibc's defaults a new
  // backend gives the memory of its first statements back and page-faults it in again.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MALLOC_TRIM_THRESHOLD_", "8388608");
  env.insert("MALLOC_MMAP_THRESHOLD_", "2097152");
  error = run("pg_ctl",
              {"-D", dataDir(), "-l", dir_.path() + "/server.log", "-w", "-t", "60", "start"},
              env);
  running_ = error.isEmpty();
  return error;
}

QString PrivateCluster::stop(const QString& mode, bool wait) {
  QStringList args{"-D", dataDir(), "-m", mode};
  if (!wait) args << "-W";
  args << "stop";
  const QString error = run("pg_ctl", args);
  if (wait) running_ = false;
  return error;
}

QString PrivateCluster::exec(const QString& sql, const QString& database) const {
  const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=postgres dbname=%3")
                                  .arg(dir_.path())
                                  .arg(port_)
                                  .arg(database)
                                  .toUtf8();
  PGconn* conn = PQconnectdb(conninfo.constData());
  QString error;
  if (PQstatus(conn) != CONNECTION_OK) {
    error = QString::fromUtf8(PQerrorMessage(conn));
  } else {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
  }
  PQfinish(conn);
  return error;
}

QString PrivateCluster::createApplicationDatabase(const QString& name) const {
  QString error = exec(QStringLiteral("create database \"%1\"").arg(name));
  if (!error.isEmpty()) return error;
  QProcess load;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PGHOST", dir_.path());
  env.insert("PGPORT", QString::number(port_));
  env.insert("PGUSER", "postgres");
  load.setProcessEnvironment(env);
  load.start(qEnvironmentVariable("TAVN_SOURCE_DIR") + "/scripts/dbload", {"-d", name});
  if (!load.waitForFinished(-1) || load.exitStatus() != QProcess::NormalExit ||
      load.exitCode() != 0)
    return "dbload: " + QString::fromUtf8(load.readAllStandardError());
  return QString();
}

QString PrivateCluster::logonDatabase() const {
  return QStringLiteral("[%1]:%2/postgres").arg(dir_.path()).arg(port_);
}

} // namespace tavn::test
