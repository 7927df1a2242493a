#pragma once

#include <functional>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QVector>

#include "OraErrors.h"

struct pg_conn;
struct pg_result;

namespace ora {

// libpq keyword/value pairs for a logon.
class ConnectParams {
 public:
  // From the session's connection string (see TOracleSession::LogonDatabase).
  explicit ConnectParams(const QString& logonDatabase);
  void add(const char* keyword, const QByteArray& value);
  // No password may reach a server in clear text, whoever listens at the address. Over the
  // network the server must prove, by SCRAM with channel binding over TLS, that it knows the
  // user's password verifier: libpq then answers no other request (a clear-text one included).
  // Over a Unix socket the server process must run as the owner of the socket's folder (only
  // that user can have put a socket there), checked before anything is sent. Call after the
  // other keywords: it overrides what they say about either.
  void guardPassword();

  const char* const* keywords() const { return keywordPtrs_.data(); }
  const char* const* values() const { return valuePtrs_.data(); }
  bool expandDbname() const { return expand_; }

 private:
  void rebuild();
  QVector<QByteArray> keys_, values_;
  QVector<const char*> keywordPtrs_, valuePtrs_;
  bool expand_ = false;
};

// Waits until the socket can be read (or written); false when the deadline passed.
using SocketWaiter = std::function<bool(int socket, bool forWrite, QDeadlineTimer deadline)>;

// Connects without blocking the program; raises the Oracle-numbered logon error on failure.
pg_conn* ConnectAsync(const ConnectParams& params, QDeadlineTimer deadline,
                      const SocketWaiter& wait);

// The fields of a failed result, as ServerError takes them.
ServerErrorFields ErrorFieldsOf(const pg_result* result);

} // namespace ora
