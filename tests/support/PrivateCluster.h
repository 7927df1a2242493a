#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tavn::test {

// A small PostgreSQL cluster of one test, for what the shared test cluster must never see:
// a server that stops under a session, one that shuts down, a pg_hba.conf that rejects, calls
// that may bring the server down. As root the cluster runs as the postgres user, as
// scripts/testdb does.
class PrivateCluster {
 public:
  PrivateCluster();
  ~PrivateCluster();

  // initdb and start; hba is the whole of pg_hba.conf. Returns an error text, empty on
  // success.
  QString start(const QStringList& hba);
  // pg_ctl stop -m mode; without wait it returns at once.
  QString stop(const QString& mode, bool wait = true);
  // Runs SQL as the superuser over the socket; returns the error text, empty on success.
  QString exec(const QString& sql, const QString& database = QStringLiteral("postgres")) const;
  // A new database loaded with db/ (scripts/dbload); returns an error text, empty on success.
  QString createApplicationDatabase(const QString& name) const;

  int port() const { return port_; }
  // The folder of the server's socket.
  QString socketFolder() const { return dir_.path(); }
  // The cluster's own folder (its data directory).
  QString dataFolder() const { return dataDir(); }
  // "[<socket folder>]:<port>/postgres"
  QString logonDatabase() const;

 private:
  QString run(const QString& program, const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment()) const;
  QString dataDir() const { return dir_.path() + "/data"; }

  QTemporaryDir dir_;
  int port_ = 0;
  bool running_ = false;
};

// A TCP port on 127.0.0.1 where nothing listens.
int freePort();

} // namespace tavn::test
