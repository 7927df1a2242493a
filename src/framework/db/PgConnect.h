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

// How the server's certificate is checked over the network. With a CA file (named in the
// connection settings) libpq verifies the certificate against it and the server's name
// against the certificate (verify-full). Without one the certificate of the first logon that
// succeeded on a host and port is kept in `PinFolder` and every later logon there accepts
// that certificate only (verify-ca against it): a server that shows another one is refused
// before the password's proof is sent. The local server over its socket is not concerned.
struct ServerTrust {
  QString CaFile;
  QString PinFolder;  // empty: the user's data folder, "tavn/server-certificates"
};
void SetServerTrust(const ServerTrust& trust);
ServerTrust GetServerTrust();
// Where the certificate of host:port is kept.
QString PinnedCertificateFile(const QString& host, const QString& port);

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

  // After a logon that succeeded without a kept certificate: keeps the server's (only one
  // that is its own issuer; a certificate of a CA needs the CA file).
  void keepCertificate(pg_conn* conn) const;
  // The refusal of a server whose certificate did not pass, in Ukrainian; empty when the
  // message of libpq tells of something else.
  QString certificateRefusal(const QString& libpqMessage) const;

  const char* const* keywords() const { return keywordPtrs_.data(); }
  const char* const* values() const { return valuePtrs_.data(); }
  bool expandDbname() const { return expand_; }

 private:
  void rebuild();
  QVector<QByteArray> keys_, values_;
  QVector<const char*> keywordPtrs_, valuePtrs_;
  bool expand_ = false;
  QString target_;    // host:port of a network logon
  QString caFile_;    // verified against this CA
  QString pinFile_;   // the kept certificate (verified against it when `pinned_`)
  bool pinned_ = false;
};

// Waits until the socket can be read (or written); false when the deadline passed.
using SocketWaiter = std::function<bool(int socket, bool forWrite, QDeadlineTimer deadline)>;

// Connects without blocking the program; raises the Oracle-numbered logon error on failure.
pg_conn* ConnectAsync(const ConnectParams& params, QDeadlineTimer deadline,
                      const SocketWaiter& wait);

// The fields of a failed result, as ServerError takes them.
ServerErrorFields ErrorFieldsOf(const pg_result* result);

} // namespace ora
