#include "PrefsFixture.h"

#include <QDir>
#include <QFile>

#include "TestDatabase.h"

namespace tavn::test {

std::unique_ptr<ora::TOracleSession> logOnAs(const QString& user, const QString& password) {
  const auto& db = TestDatabase::instance();
  auto session = std::make_unique<ora::TOracleSession>();
  session->LogonUsername = user;
  session->setLogonPassword(password);
  session->LogonDatabase = QStringLiteral("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
  session->LogOn();
  return session;
}

int errorCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ora::EOracleError& e) {
    return e.ErrorCode();
  }
  return 0;
}

void clearRegistries() {
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    QDir(qEnvironmentVariable(variable).split(':').first() + "/Kovrel").removeRecursively();
}

QByteArray fileText(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& fileName, const QByteArray& text) {
  QFile file(fileName);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
}

} // namespace tavn::test
