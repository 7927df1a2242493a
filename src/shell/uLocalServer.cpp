#include "uLocalServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "uRegistry.h"

namespace shell {

namespace {

// The port of a running cluster is the fourth line of its postmaster.pid; a stopped one
// keeps it in its configuration.
int clusterPort(const QString& folder) {
  QFile pid(QDir(folder).filePath(QStringLiteral("postmaster.pid")));
  if (pid.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = pid.readAll().split('\n');
    bool ok = false;
    const int port = lines.size() > 3 ? lines.at(3).trimmed().toInt(&ok) : 0;
    if (ok && port > 0) return port;
  }
  static const QRegularExpression setting(QStringLiteral("^\\s*port\\s*=\\s*(\\d+)"),
                                          QRegularExpression::MultilineOption);
  int port = 5432;
  for (const char* name : {"postgresql.conf", "postgresql.auto.conf"}) {
    QFile config(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!config.open(QIODevice::ReadOnly)) continue;
    QRegularExpressionMatchIterator found =
        setting.globalMatch(QString::fromUtf8(config.readAll()));
    while (found.hasNext()) port = found.next().captured(1).toInt();  // the last one holds
  }
  return port;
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
  return QStringLiteral("127.0.0.1:%1/%2").arg(clusterPort(folder)).arg(database);
}

QString ResolveConnectString(const QString& connectString, const QString& defaultDatabase) {
  const QString text = connectString.trimmed();
  const bool alone = !text.contains(':') && !text.contains('/') && !text.contains('=');
  if (!alone) return text;
  const QString database = text.isEmpty() ? defaultDatabase : text;
  const QString local = LocalServerConnectString(database);
  return local.isEmpty() ? QStringLiteral("/") + database : local;
}

} // namespace shell
