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
