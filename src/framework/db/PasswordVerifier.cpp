#include "PasswordVerifier.h"

#include <cstring>
#include <memory>

#include <libpq-fe.h>

#include "OraErrors.h"

namespace ora {

QString ScramPasswordVerifier(const QString& password) {
  // libpq builds the verifier itself; it wants a connection object only to hold its error
  // text. An unknown option makes one that stops before it reaches any network.
  const std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb("tavn_no_server=1"),
                                                          &PQfinish);
  if (!conn) throw ClientError(code::Unmapped, QStringLiteral("out of memory"));
  char* verifier = PQencryptPasswordConn(conn.get(), password.toUtf8().constData(), "",
                                         "scram-sha-256");
  if (!verifier)
    throw ClientError(code::Unmapped, QString::fromUtf8(PQerrorMessage(conn.get())));
  const QString text = QString::fromUtf8(verifier);
  PQfreemem(verifier);
  return text;
}

void ForgetPassword(QString& password) {
  if (!password.isEmpty() && password.isDetached())
    explicit_bzero(password.data(), size_t(password.size()) * sizeof(QChar));
  password.clear();
}

} // namespace ora
