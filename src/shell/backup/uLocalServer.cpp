#include "uLocalServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <libpq-fe.h>

#include "uRegistry.h"

namespace shell {

namespace {

struct ClusterAddress {
  int port = 5432;
  QString socketFolder;
};

// The last value of a setting in the cluster's configuration files ("" when none).
QString configured(const QString& folder, const QString& name) {
  const QRegularExpression setting(
      QStringLiteral("^\\s*%1\\s*=\\s*('(?:[^']|'')*'|[^\\s#]*)").arg(name),
      QRegularExpression::MultilineOption);
  QString value;
  for (const char* file : {"postgresql.conf", "postgresql.auto.conf"}) {
    QFile config(QDir(folder).filePath(QString::fromLatin1(file)));
    if (!config.open(QIODevice::ReadOnly)) continue;
    QRegularExpressionMatchIterator found =
        setting.globalMatch(QString::fromUtf8(config.readAll()));
    while (found.hasNext()) value = found.next().captured(1);  // the last one holds
  }
  if (value.startsWith('\'') && value.size() >= 2)
    value = value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  return value;
}

// A running cluster names its port and its (first) socket folder in the fourth and fifth
// lines of its postmaster.pid; a stopped one keeps them in its configuration.
ClusterAddress clusterAddress(const QString& folder) {
  ClusterAddress address;
  QFile pid(QDir(folder).filePath(QStringLiteral("postmaster.pid")));
  if (pid.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = pid.readAll().split('\n');
    bool ok = false;
    const int port = lines.size() > 3 ? lines.at(3).trimmed().toInt(&ok) : 0;
    if (ok && port > 0) {
      address.port = port;
      if (lines.size() > 4) address.socketFolder = QString::fromLocal8Bit(lines.at(4).trimmed());
      if (!address.socketFolder.isEmpty()) return address;
    }
  }
  bool ok = false;
  const int port = configured(folder, QStringLiteral("port")).toInt(&ok);
  if (ok && port > 0) address.port = port;
  address.socketFolder =
      configured(folder, QStringLiteral("unix_socket_directories")).section(',', 0, 0).trimmed();
  // The server's own default.
  if (address.socketFolder.isEmpty()) address.socketFolder = QStringLiteral("/var/run/postgresql");
  return address;
}

QString conninfoQuoted(QString value) {
  value.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("\\'"));
  return '\'' + value + '\'';
}

} // namespace

QString LocalServerPath() {
  return util::RegReadString(util::HKEY_LOCAL_MACHINE,
                             QStringLiteral("SOFTWARE\\Kovrel\\InstalledComponents\\SERVER"),
                             QStringLiteral("PATH"))
      .trimmed();
}

bool IsServerInstalled() { return !LocalServerPath().isEmpty(); }

QString LocalServerConnectString(const QString& database) {
  const QString folder = LocalServerPath();
  if (folder.isEmpty()) return {};
  const ClusterAddress address = clusterAddress(folder);
  if (!address.socketFolder.contains(']') && !database.contains('/'))
    return QStringLiteral("[%1]:%2/%3").arg(address.socketFolder).arg(address.port).arg(database);
  return QStringLiteral("host=%1 port=%2 dbname=%3")
      .arg(conninfoQuoted(address.socketFolder))
      .arg(address.port)
      .arg(conninfoQuoted(database));
}

QString ResolveConnectString(const QString& connectString, const QString& defaultDatabase) {
  const QString text = connectString.trimmed();
  const bool alone = !text.contains(':') && !text.contains('/') && !text.contains('=');
  if (!alone) return text;
  const QString database = text.isEmpty() ? defaultDatabase : text;
  const QString local = LocalServerConnectString(database);
  return local.isEmpty() ? QStringLiteral("/") + database : local;
}

bool LocalServerAnswers(const QString& folder, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const ClusterAddress address = clusterAddress(folder);
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 dbname=postgres connect_timeout=2")
                                    .arg(conninfoQuoted(address.socketFolder))
                                    .arg(address.port)
                                    .toUtf8();
    const PGPing answer = PQping(conninfo.constData());
    if (answer == PQPING_OK) return true;
    if (answer == PQPING_NO_ATTEMPT || deadline.hasExpired()) return false;
    // A ping is one connection over the local socket: asked often, the answer is seen as soon
    // as the server takes connections.
    QThread::msleep(10);
  }
}

} // namespace shell
