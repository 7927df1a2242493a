#include "libDebug.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTime>

namespace klarn {

QString DebugLogPath(const QString& fileName) {
  const QString name = fileName.isEmpty() ? QStringLiteral("debug.log") : fileName;
  if (QDir::isAbsolutePath(name)) return name;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  // The data folder is the log's home and may not exist yet on a fresh account; folders
  // inside it that a caller names must exist already.
  QDir().mkpath(folder);
  return QDir(folder).filePath(name);
}

bool DebugLog(const QString& msg, const QString& fileName, bool withTime) {
  QString line = msg;
  if (withTime) line += QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  line += u'\n';
  QFile file(DebugLogPath(fileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const QByteArray bytes = line.toUtf8();
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  return written && file.error() == QFileDevice::NoError;
}

} // namespace klarn
