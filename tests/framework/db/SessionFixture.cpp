#include "SessionFixture.h"

#include <QTest>

#include "OracleQuery.h"
#include "TestDatabase.h"

namespace tavn::test {

const LayerUser& layerUser() {
  static const LayerUser user = [] {
    LayerUser u;
    u.password = QStringLiteral("Пароль-тесту 1");
    u.name = TestDatabase::instance().createUser("layer", u.password, {"tavn_user"});
    return u;
  }();
  return user;
}

QString logonDatabase() {
  const TestDatabase& db = TestDatabase::instance();
  return QStringLiteral("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
}

std::unique_ptr<ora::TOracleSession> newSession(const QString& user, const QString& password,
                                                const QString& database) {
  auto session = std::make_unique<ora::TOracleSession>();
  session->LogonUsername = user;
  session->setLogonPassword(password);
  session->LogonDatabase = database;
  return session;
}

std::unique_ptr<ora::TOracleSession> logOn() {
  auto session = newSession(layerUser().name, layerUser().password);
  session->LogOn();
  return session;
}

int errorCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const ora::EOracleError& e) {
    return e.ErrorCode();
  }
  return 0;
}

QVariant queryValue(ora::TOracleSession& session, const QString& sql) {
  ora::TOracleQuery query(&session);
  query.SQL = QStringList{sql};
  query.Execute();
  return query.Eof() ? QVariant() : query.Field(0);
}

} // namespace tavn::test
