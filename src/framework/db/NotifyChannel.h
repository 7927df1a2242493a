#pragma once

#include <memory>

#include <QObject>
#include <QSocketNotifier>
#include <QString>

struct pg_conn;
class QSocketNotifier;

namespace ora {

class TOracleSession;
class VariableSet;

// A channel of notices between the program's sessions over the server's LISTEN and NOTIFY. It
// has a connection of its own (the session's user, the session's database) that always runs in
// autocommit, so a notice sent while the session has a transaction open leaves at once, and
// what arrives is read as the event loop runs: no port is opened and no thread is started.
class TNotifyChannel : public QObject {
  Q_OBJECT
 public:
  explicit TNotifyChannel(TOracleSession* session, QObject* parent = nullptr);
  ~TNotifyChannel() override;

  // Connects when not connected and listens on the channel (quoted as a name). Raises the
  // errors of the logon and of the server.
  void Listen(const QString& channel);
  bool Active() const;
  // Stops listening and closes the connection.
  void Close();
  // The server process of the channel's connection: the notices it sends come back to it
  // with this number.
  int BackendPid() const;

  // Runs one statement on the channel's connection, bound from the variables as the session
  // binds (a PL/SQL block becomes its call). Raises EOracleError.
  void Execute(const QString& sql, const VariableSet& variables);

  // Reads what has arrived without waiting for the event loop (the socket notifier calls it).
  void Poll();

 signals:
  void Notified(const QString& channel, const QString& payload, int senderPid);
  // The connection broke; the channel is closed.
  void Lost();

 private:
  TOracleSession* session_;
  pg_conn* conn_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace ora
