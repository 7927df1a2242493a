#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "OraErrors.h"
#include "PgConnect.h"
#include "ResultSet.h"
#include "Statement.h"

namespace ora {

// A dataset that keeps cached updates takes part in the session's apply protocol through
// this interface: the session decides when its rows are written, kept or dropped.
class ICachedUpdates {
 public:
  virtual ~ICachedUpdates() = default;
  // Writes every cached change (raises on the first error).
  virtual void ApplyCachedUpdates() = 0;
  // The transaction that holds the written changes committed: drop the change log.
  virtual void CommitCachedUpdates() = 0;
  // The written changes were rolled back: they count as not written again.
  virtual void RollbackCachedUpdates() = 0;
  // Throw the cached changes away.
  virtual void CancelCachedUpdates() = 0;
  // The apply that has just run failed and its own writes were undone; writes of earlier
  // applies in the same transaction stand.
  virtual void UndoFailedApply() { RollbackCachedUpdates(); }
};

// Takes the rows of a read that arrive in pieces (TOracleSession::RunInPieces).
class IRowReceiver {
 public:
  virtual ~IRowReceiver() = default;
  // One more piece, in order.
  virtual void RowsArrived(const ResultSet& rows) = 0;
  // The read is over: error is null when every row came.
  virtual void RowsEnded(const EOracleError* error) = 0;
};

enum class PingResult {
  Ok,         // the server accepts connections
  Rejected,   // it is starting up or shutting down
  NoResponse, // nothing answers at that address
  NoAttempt,  // the connection string is unusable
};

// The database session: one libpq connection with the behaviour the windows were written for.
//  - Reads run in autocommit; the first write, call or apply opens a transaction that lasts
//    until Commit or Rollback.
//  - Inside a transaction every statement runs under a savepoint: a failed statement undoes
//    only itself and the transaction goes on, as on Oracle.
//  - Every error is an EOracleError with an Oracle number (OraErrors.h).
//  - Calls run asynchronously: after LongCallThreshold ms the session signals LongCallStarted
//    and turns a local event loop (user input excluded by default) until the answer comes, so
//    a wait window stays painted; BreakExecution cancels the call (ORA-01013).
// A session is used from the main thread only; a call made while another is running (from a
// timer that fired inside the local loop) raises ORA-03127.
class TOracleSession : public QObject {
  Q_OBJECT
 public:
  explicit TOracleSession(QObject* parent = nullptr);
  ~TOracleSession() override;

  // Logon values. LogonDatabase is "host[:port][/database]" ("[::1]:5432/db" for IPv6), a
  // libpq connection string ("service=school", "host=/run/postgresql dbname=tavn") or a
  // postgresql:// URI; empty means libpq's defaults.
  QString LogonUsername;
  QString LogonDatabase;
  // Kept in memory only, never logged or shown.
  void setLogonPassword(const QString& password);
  void clearLogonPassword();

  bool RollbackOnDisconnect = true; // off: an open transaction is committed at LogOff
  bool TrimStringFields = false;    // read by datasets
  // Table with messages for constraint violations (columns constraint_name, actions,
  // parent_child, error_message); empty for none.
  QString MessageTable;
  int StatementCache = 40; // prepared statements kept per connection; 0 prepares none
  // A read in pieces whose statement's last reading had at most so many rows comes whole,
  // in one piece (a few milliseconds of the server's sending); 0 reads every list in pieces.
  int WholeReadRows = 5000;
  bool Debug = false;      // writes every statement to the log category "tavn.sql"
  int ConnectTimeoutMs = 15000;
  int LongCallThreshold = 300; // ms before LongCallStarted and the local event loop
  QEventLoop::ProcessEventsFlags CallEventFlags = QEventLoop::ExcludeUserInputEvents;
  // Above 0, a call waits for the server without the local event loop and without
  // LongCallStarted: a read made inside a paint (a second paint of the window in the loop
  // would end the first one's painter).
  int HeldLocalLoops = 0;

  // Run after every successful logon, before AfterLogOn is signalled; an exception it
  // raises leaves LogOn (the logon counts as failed, the connection stays open).
  std::function<void(TOracleSession*)> OnAfterLogOn;
  // Asked after connecting; true raises ORA-28001 from LogOn with the connection kept for
  // ChangePassword only (Connected() stays false).
  std::function<bool(TOracleSession*)> OnCheckPasswordExpired;

  void LogOn();
  void LogOff();
  bool Connected() const;
  // Probes the connection; when it is gone and reconnect is set, logs on again.
  bool CheckConnection(bool reconnect);

  bool InTransaction() const;
  void Commit();
  void Rollback();

  // Runs one statement; the variables of its text take the values in order of first
  // occurrence.
  void ExecSQL(const QString& sql, const QVariantList& values = {});

  // Writes the cached changes of the datasets in order inside the transaction (opened when
  // none is). On an error every dataset's writes are undone and the error passes on. With
  // commit the session commits; without, the datasets keep their logs until the next Commit
  // (and are told on Rollback that their writes are gone).
  void ApplyUpdates(const QList<ICachedUpdates*>& dataSets, bool commit);
  void CancelUpdates(const QList<ICachedUpdates*>& dataSets);
  // A dataset that is going away.
  void ForgetCachedUpdates(ICachedUpdates* dataSet);

  // Sets the logged-on user's password (also after ORA-28001). The server gets only a SCRAM
  // verifier; like Oracle DDL it commits an open transaction first. After the 28001 path
  // the held connection is closed: LogOn again with the new password.
  void ChangePassword(const QString& newPassword);

  bool Busy() const;
  // Cancels the running call; it ends with ORA-01013.
  void BreakExecution();

  // A second connection of the session's user to its database, for work that must not share
  // the session's transaction (the channel of change notices between workstations). The
  // caller owns it (PQfinish). Raises the errors of LogOn.
  pg_conn* ConnectAnother(const QByteArray& applicationName);

  // Whether a server answers at LogonDatabase, without logging on.
  static PingResult Ping(const QString& logonDatabase, int timeoutSeconds = 15);

  // Runs one bound statement under the rules above; queries and datasets call it.
  ResultSet Run(const BoundStatement& statement);

  // A read whose first firstRows rows are returned at once while the rest follow through
  // the event loop into receiver, piece by piece, so a window shows a large result without
  // waiting for all of it. The statement is prepared once (the statement cache) and runs as
  // one statement (inside the session's transaction under a savepoint); the server sends the
  // rows one by one, or all together when its last reading was short (WholeReadRows). Any
  // other call on the session first waits for the pending rows. Statements other than plain
  // reads run as Run does and come back whole.
  ResultSet RunInPieces(const BoundStatement& statement, int firstRows, IRowReceiver* receiver);
  // Sends a read and returns without waiting for it, so that the server works while the
  // window goes on: the next RunInPieces of the very same statement (text and values) takes
  // its rows instead of running it again. Any other call on the session first waits for the
  // read and drops its rows. Only a plain read of a statement this session has already
  // prepared goes ahead, one whose last reading was short (WholeReadRows) and none whose read
  // sent ahead was dropped before, and only outside a transaction; false when it did not go.
  bool SendAhead(const BoundStatement& statement);
  // Sends several reads at once, each of its own (one failing does not stop the others): the
  // next call of the session that runs the first of them (Run or RunInPieces of the very same
  // statement and values) takes its result, the call after it the second's, and so on. A call
  // of anything else first waits for the reads left and drops them; a SendAhead of the next
  // one finds it sent. The same rules as for one read, but a read dropped so is not barred
  // from going ahead again; false when they did not go.
  bool SendAhead(const QList<BoundStatement>& statements);

  // The reads a piece of work asks for, recorded from StartRecording on: the plain reads run
  // (Run, RunInPieces) and sent ahead, in order, for SendAhead to send ahead of the same work
  // the next time. Nothing when the work asked for anything else of the session (a write, a
  // read inside a transaction, a call that failed) or another recording began meanwhile.
  // A plain read that a SendAhead did not send only because the session cannot tell yet how
  // long it is (not prepared, or never read to its end) is recorded all the same: what the work
  // asked for, to be sent ahead of it the next time, when its length is known.
  quint64 StartRecording();
  std::optional<QList<BoundStatement>> StopRecording(quint64 recording);
  // Reads that are no part of the work being recorded (what is read once for the session and
  // kept, such as a tree's levels): between the two calls nothing is recorded, and the calls
  // made do not spoil the recording. Calls nest.
  void PauseRecording();
  void ResumeRecording();
  // The receiver is going away: the rows still to come are dropped.
  void DropReceiver(IRowReceiver* receiver);
  // Waits for the rows still to come of a read in pieces.
  void FinishPendingRows();
  bool RowsPending(const IRowReceiver* receiver) const;

 signals:
  void AfterLogOn();
  // The connection is gone (ORA-00028 or ORA-03113); every later call raises ORA-03114.
  void ConnectionLost(int oraCode);
  void LongCallStarted();
  void LongCallFinished();

 private:
  void addLogonParams(ConnectParams& params, const QByteArray& applicationName) const;

  struct Private;
  std::unique_ptr<Private> d;
};

// The extended session of the program: the SQL trace switch.
class TOracleSessionEx : public TOracleSession {
  Q_OBJECT
 public:
  using TOracleSession::TOracleSession;
  bool SqlTrace = false;
};

} // namespace ora
