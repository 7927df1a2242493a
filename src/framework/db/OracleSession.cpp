#include "OracleSession.h"

#include <limits>

#include <cerrno>
#include <cstring>
#include <optional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <libpq-fe.h>
#include <poll.h>

#include "PgConnect.h"
#include "SealedSecret.h"
#include "Variables.h"

Q_LOGGING_CATEGORY(lcSql, "tavn.sql", QtInfoMsg)

namespace ora {

namespace {

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

bool pollSocket(int fd, bool forWrite, int timeoutMs) {
  pollfd p{fd, short(forWrite ? POLLOUT : POLLIN), 0};
  int rc;
  do {
    rc = ::poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

bool failed(const PGresult* r) {
  const ExecStatusType s = PQresultStatus(r);
  return s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_EMPTY_QUERY;
}

void noticeToLog(void*, const PGresult* r) {
  qCDebug(lcSql).noquote() << QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
}

// The server takes no protocol message over 1 GB less two bytes and drops the connection
// on one (the statement text travels in one message, its values in another). Checked before
// anything is sent, with room for the message's own fields and the statement's name.
constexpr qint64 kMaxMessage = 0x3FFFFFFE;

void checkMessageSize(const BoundStatement& st) {
  qint64 values = 64 + 6 * qint64(st.params.size());
  for (const EncodedValue& p : st.params) values += p.bytes.size();
  const qint64 text = 64 + st.text.size() + 4 * qint64(st.params.size());
  const qint64 largest = qMax(values, text);
  if (largest <= kMaxMessage) return;
  throw EDatabaseError(
      QStringLiteral("Дані завеликі для сервера бази даних: запит зі значеннями займає %1 МБ, "
                     "а сервер приймає не більше %2 МБ за раз. Нічого з цього запиту не "
                     "надіслано.")
          .arg((largest + (1 << 20) - 1) >> 20)
          .arg(kMaxMessage >> 20));
}

// A statement with its values, byte for byte: what a read sent ahead is matched by.
QByteArray statementIdentity(const BoundStatement& st) {
  QByteArray id = st.text;
  for (const EncodedValue& p : st.params) {
    id.append('\0').append(QByteArray::number(p.typeOid)).append(',');
    id.append(QByteArray::number(p.format)).append(',');
    if (p.isNull)
      id.append('-');
    else
      id.append(QByteArray::number(p.bytes.size())).append(':').append(p.bytes);
  }
  return id;
}

bool isIdentifierPath(const QString& name) {
  static const QRegularExpression re(
      QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
  return re.match(name).hasMatch();
}

} // namespace

// ---- private state -------------------------------------------------------------------------

struct TOracleSession::Private {
  TOracleSession* q;
  PGconn* conn = nullptr;
  SealedSecret password;
  // The clear password of the logon being made, shared with its parameters; wiped once the
  // connection is made or refused (LogonSecretScope).
  QByteArray logonSecret;
  bool everLoggedOn = false;
  bool dead = false;            // lost: calls raise ORA-03114 until LogOn or LogOff
  bool passwordExpired = false; // held for ChangePassword only
  bool inTransaction = false;
  bool busy = false;
  int applying = 0; // datasets' changes being written (ApplyUpdates): the transaction stays
  int callDepth = 0;
  bool longCall = false;
  QElapsedTimer callTimer;
  QList<ICachedUpdates*> applied; // applied in the open transaction, logs kept until Commit

  // A read in pieces whose later rows are still coming (RunInPieces): the server sends them
  // one by one and the session gathers them into pieces.
  struct Stream {
    bool active = false;
    IRowReceiver* receiver = nullptr;
    bool guarded = false; // inside the session's transaction, under a savepoint
    int chunk = 0;        // rows handed over together
    ResultPtr batch{nullptr, &PQclear}; // rows gathered, not yet handed over
    QByteArray key;                     // the statement's key in the cache
    int rows = 0;                       // rows that came
    std::optional<EOracleError> error;
    std::unique_ptr<QSocketNotifier> notifier;
    // A read sent ahead (SendAhead): the statement and values it ran with, and its name in
    // the cache; nothing of it has been received yet. Empty for a read in pieces.
    QByteArray aheadOf;
    QByteArray aheadName;
    bool aheadBroken = false; // the connection broke while it was being sent
    bool speculative = false; // one of several sent together: dropped, it is not barred
    int planSettings = 0;     // results of the plan setting still ahead of its rows
  } stream;
  // Reads sent ahead together behind the one in the stream, in the order of their results;
  // the pipeline stays open until the last is taken or dropped.
  struct AheadRead {
    QByteArray identity;
    QByteArray key;
    QByteArray name;
    bool broken = false;
    int planSettings = 0;
  };
  QList<AheadRead> aheadQueue;

  // The reads of a piece of work (StartRecording): top-level calls are counted, so that one
  // that was not recorded (anything but a plain read) shows.
  quint64 topCalls = 0;
  struct Recording {
    quint64 id = 0;
    bool on = false;
    bool spoiled = false;
    quint64 callsAtStart = 0;
    quint64 callsRecorded = 0;
    int paused = 0;             // PauseRecording calls not yet resumed
    quint64 callsAtPause = 0;
    QList<BoundStatement> statements;
  } recording;
  quint64 recordings = 0;
  // A statement asked for since callsBefore; one that did not reach the server counts only
  // when it was sent ahead already (asked for again: its SendAhead).
  void record(const BoundStatement& st, quint64 callsBefore, bool sentBefore = false) {
    if (!recording.on || recording.paused > 0 || (topCalls == callsBefore && !sentBefore))
      return;
    // A recording nobody stops (a window that never sends its list) ends by itself.
    constexpr int kMaxRecorded = 32;
    if (st.kind != StatementKind::Read || st.isCall || inTransaction ||
        recording.statements.size() >= kMaxRecorded) {
      recording.spoiled = true;
      return;
    }
    recording.statements << st;
    recording.callsRecorded += topCalls - callsBefore;
  }

  struct Prepared {
    QByteArray name;
    quint64 lastUse = 0;
    int lastRows = -1; // rows of its last read in pieces that ended well
    bool inPieces = false;     // read in pieces: a list, of no known length before lastRows
    bool aheadDropped = false; // a read of it sent ahead was dropped
  };
  QHash<QByteArray, Prepared> prepared; // statement text + parameter types -> name
  quint64 useCounter = 0;
  quint64 nameCounter = 0;

  explicit Private(TOracleSession* owner) : q(owner) {}

  // A commit or rollback while the datasets' changes are written would end the transaction
  // with half of them: a commit keeps that half for good (the next save writes it twice), a
  // rollback drops it while the datasets count it as written.
  void refuseEndInsideApply(const char* what) const {
    if (applying > 0)
      throw EStatementRefused(
          QStringLiteral("Розробнику, під час запису змін наборів даних транзакцію не можна "
                         "завершувати (%1): зміни записалися б наполовину.")
              .arg(QLatin1StringView(what)));
  }

  void ensureUsable(bool allowExpired = false) const {
    if (busy) throw ClientError(code::OperationInProgress);
    if (dead) throw ClientError(code::NotConnected);
    if (!conn) throw ClientError(code::NotLoggedOn);
    if (passwordExpired && !allowExpired) throw ClientError(code::PasswordExpired);
  }

  bool waitSocket(int fd, bool forWrite, QDeadlineTimer deadline);

  // One pipeline: commands queued with the send functions, then sync() runs them in one
  // round trip and returns their results in order.
  void enterPipeline();
  void sendPlain(const char* sql);
  void sendStatement(const BoundStatement& st, const QByteArray& name, bool prepareFirst);
  bool sendSync();
  bool flushAll();
  std::vector<ResultPtr> sync(bool* broken);
  std::vector<ResultPtr> runPlain(std::initializer_list<const char*> commands);

  struct Outcome {
    ResultSet result;
    std::optional<EOracleError> error;
    bool retry = false;
  };
  Outcome runStatement(const BoundStatement& st);
  // Runs a statement by one of the two above, again once when the first attempt asks for it
  // (a prepared statement the server had dropped or whose table changed), and logs each attempt
  // when asked to; raises the error of the last.
  ResultSet runTwice(const BoundStatement& st, QLatin1StringView what,
                     const std::function<Outcome()>& attempt);
  Outcome readInPieces(const BoundStatement& st, int firstRows, IRowReceiver* receiver);

  // A statement's prepared name from the cache (empty when the cache is off), and what must
  // happen first: the statement prepared, the least used ones dropped.
  struct Naming {
    QByteArray key;
    QByteArray name;
    bool prepareNow = false;
    QList<QByteArray> evicted;
    int lastRows = -1;
  };
  Naming nameStatement(const BoundStatement& st);
  // What follows the sending of a read in pieces: the results of the ahead commands (a
  // savepoint, evictions, the prepare), then the first rows.
  struct Sent {
    Naming naming;
    bool guarded = false;
    int ahead = 0;
    int firstEviction = 0;
    bool broken = false;
    bool forRun = false; // taken by Run: read whole, its rows not noted for reads in pieces
  };
  Outcome receivePieces(const BoundStatement& st, const Sent& sent, int firstRows,
                        IRowReceiver* receiver);
  // Whether the stream is a read sent ahead of this very statement (text and values).
  bool sentAhead(const BoundStatement& st) const;
  // Takes the read sent ahead off the stream, to be received.
  Sent takeAhead();
  // The next read sent ahead together becomes the stream's, once the one before is done.
  void startNextAhead();
  void watchAhead();
  // Sends a read ahead on the prepared statement's kept plan; the results of the setting
  // that come before its rows.
  int sendAheadRead(const BoundStatement& st, const QByteArray& name);
  // Reads the reads sent ahead together that are still to come to their end, and drops them.
  void dropAheadReads();
  // A read sent ahead taken by Run.
  ResultSet runAhead(const BoundStatement& st);
  // The statement's key in the cache: its text and its parameters' types.
  static QByteArray cacheKey(const BoundStatement& st) {
    QByteArray key = st.text;
    key += '\0';
    for (const EncodedValue& p : st.params) key += QByteArray::number(p.typeOid) + ',';
    return key;
  }
  void keepPrepared(const Naming& naming) {
    if (naming.prepareNow) prepared.insert(naming.key, Prepared{naming.name, ++useCounter});
  }
  void noteRows(const QByteArray& key, int rows) {
    if (auto it = prepared.find(key); it != prepared.end()) it->lastRows = rows;
  }
  // What a failed statement comes to once its savepoint is undone.
  Outcome failure(const ServerErrorFields& fields, const Naming& naming, bool inEviction,
                  QChar action);
  ResultPtr nextResult(bool* broken);
  class CallScope;
  EOracleError withConstraintMessage(const EOracleError& error, QChar action);
  [[noreturn]] void connectionLost(const std::vector<ResultPtr>& results);
  void closeConnection();
  void finishApplied(bool committed);
  void beginTransaction();

  void handOver();
  bool streamStep(bool yield);
  void stepLater();
  void streamLost();
  void endStream();
  void finishStream();
  void resetStream() {
    // The notifier may be the very sender whose signal is being handled.
    if (stream.notifier) stream.notifier.release()->deleteLater();
    stream = Stream{};
  }
};

// Marks a call: the session is busy, and a call that outlasts the threshold is announced.
// The housekeeping commands of a call (a savepoint rollback) nest inside its scope.
class TOracleSession::Private::CallScope {
 public:
  explicit CallScope(TOracleSession::Private& d) : d_(d) {
    if (d_.callDepth++ > 0) return;
    ++d_.topCalls;
    d_.busy = true;
    d_.longCall = false;
    d_.callTimer.start();
  }
  ~CallScope() {
    if (--d_.callDepth > 0) return;
    d_.busy = false;
    if (d_.longCall) {
      d_.longCall = false;
      emit d_.q->LongCallFinished();
    }
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  TOracleSession::Private& d_;
};

bool TOracleSession::Private::waitSocket(int fd, bool forWrite, QDeadlineTimer deadline) {
  const auto remaining = [&deadline] {
    return deadline.isForever() ? -1 : int(qMax<qint64>(0, deadline.remainingTime()));
  };
  if (q->HeldLocalLoops > 0) return pollSocket(fd, forWrite, remaining());
  if (!longCall) {
    qint64 fast = qMax<qint64>(0, q->LongCallThreshold - callTimer.elapsed());
    if (!deadline.isForever()) fast = qMin<qint64>(fast, remaining());
    if (pollSocket(fd, forWrite, int(fast))) return true;
    if (deadline.hasExpired()) return false;
    if (!QCoreApplication::instance()) return pollSocket(fd, forWrite, remaining());
    longCall = true;
    emit q->LongCallStarted();
  }
  // The handler of LongCallStarted may have taken a while: look before waiting.
  if (pollSocket(fd, forWrite, 0)) return true;
  if (!QCoreApplication::instance()) return pollSocket(fd, forWrite, remaining());

  QEventLoop loop;
  bool ready = false;
  QSocketNotifier notifier(fd, forWrite ? QSocketNotifier::Write : QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
    ready = true;
    loop.quit();
  });
  QTimer timer;
  timer.setSingleShot(true);
  if (!deadline.isForever()) {
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(remaining());
  }
  loop.exec(q->CallEventFlags);
  return ready || pollSocket(fd, forWrite, 0);
}

void TOracleSession::Private::enterPipeline() {
  if (!PQenterPipelineMode(conn)) throw ClientError(code::EndOfFile, PQerrorMessage(conn));
}

void TOracleSession::Private::sendPlain(const char* sql) {
  PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
}

void TOracleSession::Private::sendStatement(const BoundStatement& st, const QByteArray& name,
                                            bool prepareFirst) {
  const int n = st.params.size();
  QVector<Oid> types(n);
  QVector<const char*> values(n);
  QVector<int> lengths(n), formats(n);
  for (int i = 0; i < n; ++i) {
    const EncodedValue& p = st.params[i];
    types[i] = p.typeOid;
    values[i] = p.isNull ? nullptr : p.bytes.constData();
    lengths[i] = int(p.bytes.size());
    formats[i] = p.format;
  }
  if (name.isEmpty()) {
    PQsendQueryParams(conn, st.text.constData(), n, types.data(), values.data(), lengths.data(),
                      formats.data(), 0);
    return;
  }
  if (prepareFirst) PQsendPrepare(conn, name.constData(), st.text.constData(), n, types.data());
  PQsendQueryPrepared(conn, name.constData(), n, values.data(), lengths.data(), formats.data(), 0);
}

// Ends the pipeline's commands with a sync and sends them all; false when the connection broke.
bool TOracleSession::Private::sendSync() {
  if (!PQpipelineSync(conn)) return false;
  return flushAll();
}

bool TOracleSession::Private::flushAll() {
  for (;;) {
    const int flushed = PQflush(conn);
    if (flushed == 0) return true;
    if (flushed < 0 || !waitSocket(PQsocket(conn), true, QDeadlineTimer::Forever)) return false;
  }
}

// The next result of the pipeline, waiting for it; null between two commands' results
// (and when the connection broke).
ResultPtr TOracleSession::Private::nextResult(bool* broken) {
  while (PQisBusy(conn)) {
    if (!waitSocket(PQsocket(conn), false, QDeadlineTimer::Forever) || !PQconsumeInput(conn)) {
      *broken = true;
      return ResultPtr(nullptr, &PQclear);
    }
  }
  ResultPtr r(PQgetResult(conn), &PQclear);
  if (!r && PQstatus(conn) == CONNECTION_BAD) *broken = true;
  return r;
}

std::vector<ResultPtr> TOracleSession::Private::sync(bool* broken) {
  std::vector<ResultPtr> results;
  *broken = !sendSync();
  while (!*broken) {
    ResultPtr r = nextResult(broken);
    if (!r) continue; // between the results of two commands, or the connection is gone
    if (PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC) break;
    results.push_back(std::move(r));
  }
  if (PQstatus(conn) == CONNECTION_BAD) *broken = true;
  if (!*broken) PQexitPipelineMode(conn);
  return results;
}

std::vector<ResultPtr> TOracleSession::Private::runPlain(
    std::initializer_list<const char*> commands) {
  CallScope scope(*this);
  enterPipeline();
  for (const char* sql : commands) sendPlain(sql);
  bool broken = false;
  std::vector<ResultPtr> results = sync(&broken);
  if (broken) connectionLost(results);
  for (const ResultPtr& r : results)
    if (failed(r.get())) throw ServerError(ErrorFieldsOf(r.get()));
  return results;
}

void TOracleSession::Private::connectionLost(const std::vector<ResultPtr>& results) {
  std::optional<EOracleError> error;
  for (const ResultPtr& r : results) {
    if (!failed(r.get()) || PQresultStatus(r.get()) == PGRES_PIPELINE_ABORTED) continue;
    const EOracleError e = ServerError(ErrorFieldsOf(r.get()));
    if (IsConnectionLostCode(e.ErrorCode())) error = e;
    break;
  }
  if (!error) error = ClientError(code::EndOfFile, QString::fromUtf8(PQerrorMessage(conn)));
  closeConnection();
  dead = true;
  finishApplied(false);
  emit q->ConnectionLost(error->ErrorCode());
  throw *error;
}

void TOracleSession::Private::closeConnection() {
  if (stream.active) {
    IRowReceiver* receiver = std::exchange(stream.receiver, nullptr);
    resetStream();
    if (receiver) {
      const EOracleError lost = ClientError(code::NotConnected);
      receiver->RowsEnded(&lost);
    }
  }
  aheadQueue.clear();
  if (conn) PQfinish(conn);
  conn = nullptr;
  inTransaction = false;
  passwordExpired = false;
  prepared.clear();
}

void TOracleSession::Private::finishApplied(bool committed) {
  const QList<ICachedUpdates*> sets = std::exchange(applied, {});
  for (ICachedUpdates* ds : sets) {
    if (committed)
      ds->CommitCachedUpdates();
    else
      ds->RollbackCachedUpdates();
  }
}

void TOracleSession::Private::beginTransaction() {
  runPlain({"BEGIN"});
  inTransaction = true;
}

TOracleSession::Private::Outcome TOracleSession::Private::runStatement(const BoundStatement& st) {
  const bool needsTransaction = st.isCall || st.kind == StatementKind::Write;
  const bool opening = needsTransaction && !inTransaction;
  const bool guarded = inTransaction;

  const Naming naming = nameStatement(st);
  const QByteArray& name = naming.name;
  const bool prepareNow = naming.prepareNow;
  const QList<QByteArray>& evicted = naming.evicted;

  // Order matters: inside a transaction the savepoint comes first, so that whatever fails
  // after it (an eviction included) is undone by rolling back to it.
  enterPipeline();
  int index = 0;
  if (opening) {
    sendPlain("BEGIN");
    ++index;
  }
  if (guarded) {
    sendPlain("SAVEPOINT ora_stmt");
    ++index;
  }
  const int firstEviction = index;
  for (const QByteArray& old : evicted) sendPlain("DEALLOCATE " + old);
  index += int(evicted.size());
  if (prepareNow) ++index;
  sendStatement(st, name, prepareNow);
  if (guarded) sendPlain("RELEASE SAVEPOINT ora_stmt");
  bool broken = false;
  std::vector<ResultPtr> results = sync(&broken);
  if (broken) connectionLost(results);

  int failedAt = -1;
  for (int i = 0; i < int(results.size()); ++i) {
    if (failed(results[i].get())) {
      failedAt = i;
      break;
    }
  }
  if (failedAt < 0 && index < int(results.size())) {
    keepPrepared(naming);
    if (opening) inTransaction = true;
    ResultSet result(results[index].release());
    return Outcome{result, std::nullopt, false};
  }

  const ServerErrorFields fields =
      failedAt >= 0 ? ErrorFieldsOf(results[failedAt].get()) : ServerErrorFields{};
  if (guarded)
    runPlain({"ROLLBACK TO SAVEPOINT ora_stmt", "RELEASE SAVEPOINT ora_stmt"});
  else if (opening)
    runPlain({"ROLLBACK"});
  return failure(fields, naming,
                 failedAt >= firstEviction && failedAt < firstEviction + int(evicted.size()),
                 st.action);
}

TOracleSession::Private::Naming TOracleSession::Private::nameStatement(const BoundStatement& st) {
  // The statement cache: prepared once per text and parameter types, least recently used
  // dropped first.
  Naming naming;
  if (q->StatementCache <= 0) return naming;
  naming.key = cacheKey(st);
  if (auto it = prepared.find(naming.key); it != prepared.end()) {
    it->lastUse = ++useCounter;
    naming.name = it->name;
    naming.lastRows = it->lastRows;
    return naming;
  }
  naming.prepareNow = true;
  naming.name = "ora_" + QByteArray::number(++nameCounter);
  while (prepared.size() >= q->StatementCache) {
    auto oldest = prepared.begin();
    for (auto i = prepared.begin(); i != prepared.end(); ++i)
      if (i->lastUse < oldest->lastUse) oldest = i;
    naming.evicted << oldest->name;
    prepared.erase(oldest);
  }
  return naming;
}

TOracleSession::Private::Outcome TOracleSession::Private::failure(const ServerErrorFields& fields,
                                                                  const Naming& naming,
                                                                  bool inEviction, QChar action) {
  // An evicted statement the server had already dropped: the eviction is done, try again.
  if (inEviction) return Outcome{ResultSet(), ServerError(fields), true};

  // A prepared statement the server no longer has, or whose result shape changed under it
  // (a table altered): prepare it again once.
  const bool stalePlan =
      fields.sqlState == QLatin1StringView("26000") ||
      (fields.sqlState == QLatin1StringView("0A000") &&
       fields.primary.contains(QLatin1StringView("cached plan must not change result type")));
  if (stalePlan && !naming.key.isEmpty() && !naming.prepareNow) {
    // What runs now must not go behind reads sent ahead with the failed one.
    dropAheadReads();
    prepared.remove(naming.key);
    try {
      runPlain({QByteArray("DEALLOCATE " + naming.name).constData()});
    } catch (const EOracleError& e) {
      if (IsConnectionLostCode(e.ErrorCode())) throw;
    }
    return Outcome{ResultSet(), ServerError(fields), true};
  }
  return Outcome{ResultSet(), withConstraintMessage(ServerError(fields), action), false};
}

// The message table of the Oracle components: a row for the violated constraint replaces
// the server's text, keeping "ORA-nnnnn: " and "(OWNER.NAME)" for the client's parsing.
EOracleError TOracleSession::Private::withConstraintMessage(const EOracleError& error,
                                                            QChar action) {
  if (!IsConstraintCode(error.ErrorCode()) || error.constraintName().isEmpty() ||
      !isIdentifierPath(q->MessageTable))
    return error;
  const QByteArray sql =
      "select error_message from " + q->MessageTable.toUtf8() +
      " where upper(constraint_name) = $1"
      " and (parent_child is null or upper(parent_child) = $2)"
      " and ($3::text is null or actions is null or strpos(upper(actions), $3) > 0)"
      " limit 1";
  BoundStatement lookup;
  lookup.source = QString::fromUtf8(sql);
  lookup.text = sql;
  lookup.kind = StatementKind::Read;
  const QString side = error.ErrorCode() == code::ParentKeyNotFound  ? QStringLiteral("C")
                       : error.ErrorCode() == code::ChildRecordFound ? QStringLiteral("P")
                                                                     : QString();
  lookup.params = {EncodeValue(error.constraintName(), false), EncodeValue(side, false),
                   EncodeValue(action.isNull() ? QString() : QString(action), false)};
  const Outcome found = runStatement(lookup);
  if (found.error || found.result.rowCount() == 0 || found.result.isNull(0, 0)) return error;
  const QString owner = error.schemaName().isEmpty() ? QString() : error.schemaName() + '.';
  const QString text = found.result.value(0, 0).toString() + QStringLiteral(" (") + owner +
                       error.constraintName() + ')';
  return EOracleError(error.ErrorCode(), OraText(error.ErrorCode(), text), error.serverFields());
}

// ---- reads in pieces -----------------------------------------------------------------------
//
// A read in pieces runs its prepared statement once, in the session's statement cache like any
// other, and the server sends the rows one by one (libpq's single-row mode) while the session
// gathers them into pieces: the first piece is returned, the rest follow through the event loop.
// A cursor would have let the client ask for each piece, but the server plans a cursor's
// statement at every opening, and for the lists' joins the planning took longer than the read.
// The server stops sending while the socket is full, as it would wait for the next FETCH.
// A statement whose last reading was short comes whole, in one result.

namespace {
constexpr int kMaxPiece = 50000;

int rowsOf(const PGresult* r) { return r ? PQntuples(r) : 0; }

// Adds the rows of a result to the rows gathered so far (into is empty at first).
void appendRows(ResultPtr& into, ResultPtr rows) {
  if (!into) {
    if (PQresultStatus(rows.get()) == PGRES_TUPLES_OK) {
      into = std::move(rows);
      return;
    }
    into.reset(PQcopyResult(rows.get(), PG_COPYRES_ATTRS));
    if (!into) throw ClientError(code::EndOfFile, QStringLiteral("out of memory"));
  }
  const int fields = PQnfields(rows.get());
  for (int row = 0; row < PQntuples(rows.get()); ++row) {
    const int at = PQntuples(into.get());
    for (int f = 0; f < fields; ++f) {
      const bool null = PQgetisnull(rows.get(), row, f);
      if (!PQsetvalue(into.get(), at, f, null ? nullptr : PQgetvalue(rows.get(), row, f),
                      null ? -1 : PQgetlength(rows.get(), row, f)))
        throw ClientError(code::EndOfFile, QStringLiteral("out of memory"));
    }
  }
}
} // namespace

TOracleSession::Private::Outcome TOracleSession::Private::readInPieces(const BoundStatement& st,
                                                                       int firstRows,
                                                                       IRowReceiver* receiver) {
  Sent sent;
  sent.guarded = inTransaction;
  sent.naming = nameStatement(st);
  enterPipeline();
  if (sent.guarded) {
    sendPlain("SAVEPOINT ora_stmt");
    ++sent.ahead;
  }
  sent.firstEviction = sent.ahead;
  for (const QByteArray& old : sent.naming.evicted) sendPlain(("DEALLOCATE " + old).constData());
  sent.ahead += int(sent.naming.evicted.size());
  if (sent.naming.prepareNow) ++sent.ahead;
  sendStatement(st, sent.naming.name, sent.naming.prepareNow);
  if (sent.guarded) sendPlain("RELEASE SAVEPOINT ora_stmt");
  sent.broken = !sendSync();
  return receivePieces(st, sent, firstRows, receiver);
}

TOracleSession::Private::Outcome TOracleSession::Private::receivePieces(const BoundStatement& st,
                                                                        const Sent& sent,
                                                                        int firstRows,
                                                                        IRowReceiver* receiver) {
  const Naming& naming = sent.naming;
  const bool guarded = sent.guarded;
  const int ahead = sent.ahead;
  const int firstEviction = sent.firstEviction;
  std::vector<ResultPtr> failures; // for the connection's last words
  bool broken = sent.broken;
  int failedAt = -1;
  ServerErrorFields fields;
  const auto fail = [&](int at, ResultPtr r) {
    if (failedAt >= 0 || !failed(r.get()) || PQresultStatus(r.get()) == PGRES_PIPELINE_ABORTED)
      return;
    failedAt = at;
    fields = ErrorFieldsOf(r.get());
    failures.push_back(std::move(r));
  };
  for (int i = 0; i < ahead && !broken; ++i) {
    fail(i, nextResult(&broken));
    if (!broken) nextResult(&broken); // the end of that command's results
  }
  // The rows one by one; should libpq refuse, they come whole, which is as good. A statement
  // whose last reading was short is read whole: taking rows one by one costs libpq a result
  // of its own for each, several times the work of reading it.
  const bool whole =
      sent.forRun || (naming.lastRows >= 0 && naming.lastRows <= q->WholeReadRows);
  if (!broken && failedAt < 0 && !whole) PQsetSingleRowMode(conn);
  ResultPtr rows(nullptr, &PQclear);
  bool readDone = false;
  while (!broken && !readDone && rowsOf(rows.get()) < firstRows) {
    ResultPtr r = nextResult(&broken);
    if (broken) break;
    switch (r ? PQresultStatus(r.get()) : PGRES_PIPELINE_ABORTED) {
      case PGRES_SINGLE_TUPLE:
        appendRows(rows, std::move(r));
        continue;
      case PGRES_TUPLES_OK:
      case PGRES_COMMAND_OK:
        appendRows(rows, std::move(r));
        break;
      case PGRES_PIPELINE_ABORTED:
        break;
      default:
        rows.reset();
        fail(ahead, std::move(r));
        break;
    }
    readDone = true;
    nextResult(&broken); // the end of the read's results
  }
  if (!broken && readDone) {
    // The rest of the pipeline: the savepoint's release, then the sync.
    for (;;) {
      ResultPtr r = nextResult(&broken);
      if (broken || (r && PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC)) break;
      if (r) fail(ahead + 1, std::move(r));
    }
    // Reads sent ahead with it still follow in the pipeline.
    if (!broken && aheadQueue.isEmpty()) PQexitPipelineMode(conn);
  }
  if (broken) connectionLost(failures);

  if (readDone) {
    if (failedAt >= 0) {
      if (guarded) runPlain({"ROLLBACK TO SAVEPOINT ora_stmt", "RELEASE SAVEPOINT ora_stmt"});
      return failure(fields, naming,
                     failedAt >= firstEviction &&
                         failedAt < firstEviction + int(naming.evicted.size()),
                     st.action);
    }
    keepPrepared(naming);
    if (!sent.forRun) noteRows(naming.key, rowsOf(rows.get()));
    return Outcome{ResultSet(rows.release()), std::nullopt, false};
  }
  // More rows are coming.
  keepPrepared(naming);
  stream.key = naming.key;
  stream.rows = rowsOf(rows.get());
  stream.active = true;
  stream.receiver = receiver;
  stream.guarded = guarded;
  stream.chunk = qMin(firstRows * 8, kMaxPiece);
  return Outcome{ResultSet(rows.release()), std::nullopt, false};
}

bool TOracleSession::Private::sentAhead(const BoundStatement& st) const {
  return stream.active && !stream.aheadOf.isEmpty() && stream.aheadOf == statementIdentity(st);
}

TOracleSession::Private::Sent TOracleSession::Private::takeAhead() {
  Sent sent;
  sent.naming.key = stream.key;
  sent.naming.name = stream.aheadName;
  if (auto it = prepared.find(stream.key); it != prepared.end()) {
    it->lastUse = ++useCounter;
    sent.naming.lastRows = it->lastRows;
  }
  sent.broken = stream.aheadBroken;
  sent.ahead = stream.planSettings;
  resetStream();
  return sent;
}

void TOracleSession::Private::handOver() {
  ResultPtr rows = std::move(stream.batch);
  stream.batch.reset();
  if (stream.receiver && rowsOf(rows.get()) > 0)
    stream.receiver->RowsArrived(ResultSet(rows.release()));
}

// The next step of the stream from the event loop: rows may wait in libpq, where the socket's
// notifier cannot see them.
void TOracleSession::Private::stepLater() {
  QMetaObject::invokeMethod(
      q,
      [this] {
        if (stream.active && !busy) streamStep(true);
      },
      Qt::QueuedConnection);
}

// Takes every result that is complete; true when the read is over. With yield it returns to
// the event loop after each piece handed over, so that the window shows it.
bool TOracleSession::Private::streamStep(bool yield) {
  while (stream.active && !PQisBusy(conn)) {
    PGresult* raw = PQgetResult(conn);
    if (!raw) {
      if (PQstatus(conn) == CONNECTION_BAD) {
        streamLost();
        return true;
      }
      continue;
    }
    ResultPtr r(raw, &PQclear);
    switch (PQresultStatus(raw)) {
      case PGRES_PIPELINE_SYNC:
        endStream();
        // A read sent ahead with it follows: drained with the rest, else left to its taker.
        if (!yield && stream.active) continue;
        return true;
      case PGRES_SINGLE_TUPLE:
        ++stream.rows;
        if (!stream.receiver || stream.error) break;
        appendRows(stream.batch, std::move(r));
        if (rowsOf(stream.batch.get()) >= stream.chunk) {
          handOver();
          stream.chunk = qMin(stream.chunk * 8, kMaxPiece);
          if (yield && stream.active) {
            stepLater();
            return false;
          }
        }
        break;
      case PGRES_TUPLES_OK:
        if (stream.planSettings > 0) {
          --stream.planSettings;
          break;
        }
        stream.rows += PQntuples(raw);
        if (!stream.receiver || stream.error) break;
        appendRows(stream.batch, std::move(r));
        handOver();
        break;
      case PGRES_COMMAND_OK:
      case PGRES_PIPELINE_ABORTED:
        break;
      default: {
        const EOracleError error = ServerError(ErrorFieldsOf(raw));
        if (IsConnectionLostCode(error.ErrorCode())) {
          stream.error = error;
          streamLost();
          return true;
        }
        // The rows of a read that failed are not handed over.
        stream.batch.reset();
        if (!stream.error) stream.error = error;
        break;
      }
    }
  }
  return !stream.active;
}

void TOracleSession::Private::streamLost() {
  const EOracleError error =
      stream.error && IsConnectionLostCode(stream.error->ErrorCode())
          ? *stream.error
          : ClientError(code::EndOfFile, QString::fromUtf8(PQerrorMessage(conn)));
  IRowReceiver* receiver = std::exchange(stream.receiver, nullptr);
  resetStream();
  closeConnection();
  dead = true;
  finishApplied(false);
  if (receiver) receiver->RowsEnded(&error);
  emit q->ConnectionLost(error.ErrorCode());
}

// Every result of the read is in: leave the pipeline, undo what a failed read left behind,
// and tell the receiver.
void TOracleSession::Private::endStream() {
  if (aheadQueue.isEmpty()) PQexitPipelineMode(conn);
  IRowReceiver* receiver = std::exchange(stream.receiver, nullptr);
  const bool guarded = stream.guarded;
  std::optional<EOracleError> error = stream.error;
  if (!error) noteRows(stream.key, stream.rows);
  resetStream();
  startNextAhead();
  if (PQtransactionStatus(conn) == PQTRANS_INERROR) {
    try {
      if (guarded)
        runPlain({"ROLLBACK TO SAVEPOINT ora_stmt", "RELEASE SAVEPOINT ora_stmt"});
      else
        runPlain({"ROLLBACK"});
    } catch (const EOracleError& e) {
      if (!error) error = e;
    }
  }
  if (receiver) receiver->RowsEnded(error ? &*error : nullptr);
}

void TOracleSession::Private::finishStream() {
  if (!stream.active) return;
  // A window that reads something else before it takes the read it sent ahead would only
  // wait for it each time: it is not sent ahead again in this session.
  if (!stream.aheadOf.isEmpty() && !stream.speculative)
    if (auto it = prepared.find(stream.key); it != prepared.end()) it->aheadDropped = true;
  if (stream.notifier) stream.notifier->setEnabled(false);
  CallScope scope(*this);
  while (stream.active) {
    if (streamStep(false)) break;
    if (!waitSocket(PQsocket(conn), false, QDeadlineTimer::Forever) || !PQconsumeInput(conn)) {
      streamLost();
      break;
    }
  }
}

bool TOracleSession::SendAhead(const BoundStatement& st) {
  const quint64 callsBefore = d->topCalls;
  // Sent already, with others before it that were taken.
  if (d->sentAhead(st)) {
    d->record(st, callsBefore, true);
    return true;
  }
  if (d->busy || st.kind != StatementKind::Read) return false;
  d->finishStream();
  if (!Connected() || d->inTransaction) return false;
  // Only a statement this session has prepared: a prepare or an eviction that failed would
  // have to be answered by a call that is not waiting for it.
  const QByteArray key = Private::cacheKey(st);
  const auto found = d->prepared.constFind(key);
  if (StatementCache <= 0) return false;
  if (found == d->prepared.constEnd()) {
    // Not read yet, so of no known length: what the work asks for all the same.
    d->record(st, callsBefore, true);
    return false;
  }
  // A read that is dropped is still read to its end: only a short one goes ahead, and none
  // that was dropped before.
  if (found->lastRows < 0 || found->lastRows > WholeReadRows || found->aheadDropped) {
    // Its length not known yet: what the work asks for all the same (StartRecording).
    if (found->lastRows < 0) d->record(st, callsBefore, true);
    return false;
  }
  try {
    checkMessageSize(st);
  } catch (const EDatabaseError&) {
    return false;
  }
  {
    Private::CallScope scope(*d);
    if (!PQenterPipelineMode(d->conn)) return false;
    d->stream.planSettings = d->sendAheadRead(st, found->name);
    const bool sent = d->sendSync();
    d->stream.active = true;
    d->stream.key = key;
    d->stream.aheadOf = statementIdentity(st);
    d->stream.aheadName = found->name;
    d->stream.aheadBroken = !sent;
    d->watchAhead();
  }
  d->record(st, callsBefore);
  return true;
}

bool TOracleSession::SendAhead(const QList<BoundStatement>& statements) {
  if (d->busy || statements.isEmpty()) return false;
  d->finishStream();
  if (!Connected() || d->inTransaction || StatementCache <= 0) return false;
  QList<Private::AheadRead> reads;
  for (const BoundStatement& st : statements) {
    if (st.kind != StatementKind::Read || st.isCall) return false;
    const QByteArray key = Private::cacheKey(st);
    const auto found = d->prepared.constFind(key);
    if (found == d->prepared.constEnd()) return false;
    // A list never read to its end is of no known length (recorded before its first reading).
    if (found->lastRows > WholeReadRows || (found->inPieces && found->lastRows < 0)) return false;
    try {
      checkMessageSize(st);
    } catch (const EDatabaseError&) {
      return false;
    }
    reads << Private::AheadRead{statementIdentity(st), key, found->name};
  }
  Private::CallScope scope(*d);
  if (!PQenterPipelineMode(d->conn)) return false;
  bool sent = true;
  for (int i = 0; i < statements.size() && sent; ++i) {
    // Each with its sync: one that fails leaves the others to run.
    reads[i].planSettings = d->sendAheadRead(statements[i], reads[i].name);
    sent = PQpipelineSync(d->conn) == 1;
  }
  sent = sent && d->flushAll();
  d->aheadQueue = reads;
  for (Private::AheadRead& read : d->aheadQueue) read.broken = !sent;
  d->startNextAhead();
  return true;
}

// A read sent ahead repeats, value for value, one the window made at its last opening: the
// server runs it on the plan it keeps with the prepared statement instead of planning it
// afresh for the values, as it would for the first five readings of a statement: the first
// read sent ahead builds that plan, the next ones find it, and a list whose joins take long
// to plan opens that much sooner. The setting holds for the read's own transaction only (up
// to its sync), so a read not sent ahead is planned for its values as ever.
int TOracleSession::Private::sendAheadRead(const BoundStatement& st, const QByteArray& name) {
  int settings = 0;
  if (PQserverVersion(conn) >= 120000) { // plan_cache_mode came with PostgreSQL 12
    sendPlain("select pg_catalog.set_config('plan_cache_mode', 'force_generic_plan', true)");
    settings = 1;
  }
  sendStatement(st, name, false);
  return settings;
}

// What the server sends is taken in as it comes, so that it does not wait on a full socket
// with the read's snapshot held for as long as the window waits, and libpq reads the rows out
// of it meanwhile (neither call waits): the opening that takes the read finds them read.
void TOracleSession::Private::watchAhead() {
  stream.notifier = std::make_unique<QSocketNotifier>(PQsocket(conn), QSocketNotifier::Read);
  QObject::connect(stream.notifier.get(), &QSocketNotifier::activated, q, [this] {
    if (!stream.active || stream.aheadOf.isEmpty() || busy) return;
    if (!PQconsumeInput(conn)) {
      streamLost();
      return;
    }
    PQisBusy(conn);
  });
}

void TOracleSession::Private::startNextAhead() {
  if (stream.active || aheadQueue.isEmpty()) return;
  const AheadRead next = aheadQueue.takeFirst();
  stream.active = true;
  stream.key = next.key;
  stream.aheadOf = next.identity;
  stream.aheadName = next.name;
  stream.aheadBroken = next.broken;
  stream.speculative = true;
  stream.planSettings = next.planSettings;
  watchAhead();
}

ResultSet TOracleSession::RunInPieces(const BoundStatement& st, int firstRows,
                                      IRowReceiver* receiver) {
  const bool plainRead = st.kind == StatementKind::Read && firstRows > 0 && receiver;
  if (!plainRead) {
    d->finishStream();
    checkMessageSize(st);
    return Run(st);
  }
  const quint64 callsBefore = d->topCalls;
  const bool sentAhead = d->sentAhead(st);
  if (!sentAhead) d->finishStream();
  checkMessageSize(st);
  d->ensureUsable();
  std::optional<Private::Sent> ahead;
  if (sentAhead) ahead = d->takeAhead();
  ResultSet first;
  try {
    first = d->runTwice(st, QLatin1StringView(", first rows"), [&] {
      // A read sent ahead is taken once; should it fail for a stale plan, it runs again
      // afresh, after the reads sent ahead with it.
      if (std::optional<Private::Sent> sent = std::exchange(ahead, std::nullopt))
        return d->receivePieces(st, *sent, firstRows, receiver);
      d->dropAheadReads();
      return d->readInPieces(st, firstRows, receiver);
    });
  } catch (...) {
    d->startNextAhead();
    throw;
  }
  if (auto it = d->prepared.find(Private::cacheKey(st)); it != d->prepared.end())
    it->inPieces = true;
  if (d->stream.active) {
    d->stream.notifier =
        std::make_unique<QSocketNotifier>(PQsocket(d->conn), QSocketNotifier::Read);
    QObject::connect(d->stream.notifier.get(), &QSocketNotifier::activated, this, [this] {
      if (!d->stream.active || d->busy) return;
      if (!PQconsumeInput(d->conn)) {
        d->streamLost();
        return;
      }
      d->streamStep(true);
    });
    // Rows that came with the first ones wait in libpq, where the notifier cannot see them.
    d->stepLater();
  } else {
    d->startNextAhead();
  }
  d->record(st, callsBefore);
  return first;
}

ResultSet TOracleSession::Private::runAhead(const BoundStatement& st) {
  ensureUsable();
  std::optional<Sent> ahead = takeAhead();
  ahead->forRun = true;
  try {
    const ResultSet result = runTwice(st, QLatin1StringView(), [&] {
      if (std::optional<Sent> sent = std::exchange(ahead, std::nullopt))
        return receivePieces(st, *sent, std::numeric_limits<int>::max(), nullptr);
      dropAheadReads();
      return runStatement(st);
    });
    startNextAhead();
    return result;
  } catch (...) {
    startNextAhead();
    throw;
  }
}

void TOracleSession::Private::dropAheadReads() {
  startNextAhead();
  finishStream();
}

quint64 TOracleSession::StartRecording() {
  d->recording = Private::Recording{};
  d->recording.id = ++d->recordings;
  d->recording.on = true;
  d->recording.callsAtStart = d->topCalls;
  return d->recording.id;
}

std::optional<QList<BoundStatement>> TOracleSession::StopRecording(quint64 recording) {
  Private::Recording& r = d->recording;
  if (!r.on || r.id != recording) return std::nullopt;
  r.on = false;
  if (r.spoiled || d->topCalls - r.callsAtStart != r.callsRecorded) return std::nullopt;
  return std::exchange(r.statements, {});
}

void TOracleSession::PauseRecording() {
  Private::Recording& r = d->recording;
  if (r.on && r.paused++ == 0) r.callsAtPause = d->topCalls;
}

void TOracleSession::ResumeRecording() {
  Private::Recording& r = d->recording;
  if (r.on && r.paused > 0 && --r.paused == 0) r.callsRecorded += d->topCalls - r.callsAtPause;
}

ResultSet TOracleSession::Private::runTwice(const BoundStatement& st, QLatin1StringView what,
                                            const std::function<Outcome()>& attempt) {
  QElapsedTimer timer;
  timer.start();
  for (int tried = 0;; ++tried) {
    Outcome outcome;
    {
      CallScope scope(*this);
      outcome = attempt();
    }
    if (q->Debug || st.trace)
      qCInfo(lcSql).noquote() << st.source.simplified()
                              << QStringLiteral("(%1 ms%2%3)")
                                     .arg(timer.elapsed())
                                     .arg(what)
                                     .arg(outcome.error ? ", " + outcome.error->message()
                                                        : QString());
    if (!outcome.error) return outcome.result;
    if (!(outcome.retry && tried == 0)) throw *outcome.error;
  }
}

void TOracleSession::DropReceiver(IRowReceiver* receiver) {
  if (d->stream.active && d->stream.receiver == receiver) {
    d->stream.receiver = nullptr;
  }
}

void TOracleSession::FinishPendingRows() { d->finishStream(); }

bool TOracleSession::RowsPending(const IRowReceiver* receiver) const {
  return d->stream.active && d->stream.receiver == receiver;
}

// ---- the session ---------------------------------------------------------------------------

TOracleSession::TOracleSession(QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this)) {}

TOracleSession::~TOracleSession() { d->closeConnection(); }

void TOracleSession::setLogonPassword(const QString& password) { d->password.seal(password); }

void TOracleSession::clearLogonPassword() { d->password.clear(); }

namespace {

// Wipes the clear password of one logon when the logon is over, however it ended.
struct LogonSecretScope {
  QByteArray& secret;
  ~LogonSecretScope() { wipeShared(secret); }
};

} // namespace

// The parameters keep pointers into themselves: filled in place, never copied.
void TOracleSession::addLogonParams(ConnectParams& params,
                                    const QByteArray& applicationName) const {
  if (!LogonUsername.isEmpty()) params.add("user", LogonUsername.toUtf8());
  if (!d->password.isEmpty()) {
    d->logonSecret = d->password.open();
    params.add("password", d->logonSecret);
  }
  params.add("client_encoding", "UTF8");
  params.add("application_name", applicationName);
  params.guardPassword();
}

pg_conn* TOracleSession::ConnectAnother(const QByteArray& applicationName) {
  if (d->busy) throw ClientError(code::OperationInProgress);
  ConnectParams params(LogonDatabase);
  LogonSecretScope secret{d->logonSecret};
  addLogonParams(params, applicationName);
  Private::CallScope scope(*d);
  pg_conn* conn = ConnectAsync(params, QDeadlineTimer(ConnectTimeoutMs),
                               [this](int fd, bool forWrite, QDeadlineTimer deadline) {
                                 return d->waitSocket(fd, forWrite, deadline);
                               });
  params.keepCertificate(conn);
  PQsetNoticeReceiver(conn, noticeToLog, nullptr);
  return conn;
}

void TOracleSession::LogOn() {
  if (d->busy) throw ClientError(code::OperationInProgress);
  d->finishStream();
  if (d->conn) LogOff();
  d->dead = false;

  ConnectParams params(LogonDatabase);
  {
    LogonSecretScope secret{d->logonSecret};
    addLogonParams(params, "tavn");
    Private::CallScope scope(*d);
    d->conn = ConnectAsync(params, QDeadlineTimer(ConnectTimeoutMs),
                           [this](int fd, bool forWrite, QDeadlineTimer deadline) {
                             return d->waitSocket(fd, forWrite, deadline);
                           });
  }
  // The certificate of a server's first logon is kept for the next ones.
  params.keepCertificate(d->conn);
  PQsetnonblocking(d->conn, 1);
  PQsetNoticeReceiver(d->conn, noticeToLog, nullptr);
  d->everLoggedOn = true;
  TakeLocalTimeZone();
  try {
    // A cursor is otherwise planned for a tenth of its rows: for a join of many tables the
    // planner then searched far longer than the read took, and whoever opens one here (the
    // server routines' loops) reads every row anyway.
    //
    // What the program relies on in every session (the bound wait for a lock, the end of a
    // transaction left idle, the schema path) are the database's settings; one that a user
    // stored on his own role (alter role ... set) outranks them, so they are set anew here.
    d->runPlain({"SET cursor_tuple_fraction = 1",
                 "select pg_catalog.set_config(p.name, substr(c, strpos(c, '=') + 1), false) "
                 "from pg_catalog.pg_db_role_setting s, unnest(s.setconfig) c "
                 "join pg_catalog.pg_settings p on p.name = split_part(c, '=', 1) "
                 "where s.setrole = 0 and p.context = 'user' and s.setdatabase = "
                 "(select oid from pg_catalog.pg_database where datname = current_database())"});
    if (OnCheckPasswordExpired && OnCheckPasswordExpired(this)) {
      d->passwordExpired = true;
      throw ClientError(code::PasswordExpired);
    }
    if (OnAfterLogOn) OnAfterLogOn(this);
  } catch (...) {
    // A logon whose set-up failed is no logon: no connection may stay behind a session that
    // would look connected. An expired password keeps it for ChangePassword only.
    if (!d->passwordExpired) d->closeConnection();
    throw;
  }
  emit AfterLogOn();
}

void TOracleSession::LogOff() {
  if (d->busy) throw ClientError(code::OperationInProgress);
  d->finishStream();
  if (d->conn && d->inTransaction && !d->passwordExpired && !RollbackOnDisconnect) Commit();
  d->closeConnection();
  d->dead = false;
  d->finishApplied(false);
}

bool TOracleSession::Connected() const { return d->conn && !d->dead && !d->passwordExpired; }

bool TOracleSession::CheckConnection(bool reconnect) {
  if (d->busy) return true;
  d->finishStream();
  if (Connected()) {
    try {
      d->runPlain({""});
      return true;
    } catch (const EOracleError& e) {
      if (!IsConnectionLostCode(e.ErrorCode())) return true;
    }
  }
  if (!reconnect || !d->everLoggedOn) return false;
  try {
    LogOn();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TOracleSession::InTransaction() const { return d->inTransaction; }

void TOracleSession::Commit() {
  d->finishStream();
  d->ensureUsable();
  d->refuseEndInsideApply("commit");
  if (d->inTransaction) {
    try {
      d->runPlain({"COMMIT"});
    } catch (const EOracleError&) {
      // A commit that fails (a deferred check, a serialization failure) ends the
      // transaction all the same: nothing of it was kept.
      d->inTransaction = false;
      d->finishApplied(false);
      throw;
    }
    d->inTransaction = false;
  }
  d->finishApplied(true);
}

void TOracleSession::Rollback() {
  if (d->busy) throw ClientError(code::OperationInProgress);
  d->refuseEndInsideApply("rollback");
  d->finishStream();
  // A rollback after a lost connection has nothing to undo and must not hide the error that
  // led to it.
  const bool open = d->conn && !d->dead && d->inTransaction;
  d->inTransaction = false;
  try {
    if (open) d->runPlain({"ROLLBACK"});
  } catch (...) {
    d->finishApplied(false);
    throw;
  }
  d->finishApplied(false);
}

void TOracleSession::ExecSQL(const QString& sql, const QVariantList& values) {
  const SqlStatement statement(sql);
  const QStringList names = statement.variables();
  if (values.size() > names.size())
    throw Exception(QStringLiteral("Розробнику, значень більше, ніж змінних у тексті: %1")
                        .arg(sql.simplified().left(200)));
  VariableSet vars;
  for (int i = 0; i < names.size(); ++i) {
    const QVariant value = values.value(i);
    // Positional values cannot declare a substitution: an SqlFragment here is refused.
    VarType type = VarTypeToOraType(value);
    if (type == VarType::Substitution) type = VarType::String;
    vars.DeclareVariable(names[i], type);
    vars.SetVariable(names[i], value);
  }
  if (statement.isNoOp()) return;
  Run(statement.bind(vars));
}

ResultSet TOracleSession::Run(const BoundStatement& st) {
  const quint64 callsBefore = d->topCalls;
  if (st.kind == StatementKind::Read && d->sentAhead(st)) {
    ResultSet result = d->runAhead(st);
    d->record(st, callsBefore);
    return result;
  }
  d->finishStream();
  checkMessageSize(st);
  switch (st.kind) {
    case StatementKind::Empty:
      d->ensureUsable();
      return ResultSet();
    case StatementKind::Commit:
      Commit();
      return ResultSet();
    case StatementKind::Rollback:
      Rollback();
      return ResultSet();
    case StatementKind::TransactionControl:
      throw EStatementRefused(
          QStringLiteral("Розробнику, транзакціями й точками збереження керує сесія "
                         "(Commit, Rollback): %1")
              .arg(st.source.simplified().left(200)));
    case StatementKind::Ddl:
      // Oracle commits around DDL.
      d->ensureUsable();
      if (d->inTransaction) Commit();
      break;
    default:
      break;
  }
  d->ensureUsable();
  ResultSet result =
      d->runTwice(st, QLatin1StringView(), [&] { return d->runStatement(st); });
  d->record(st, callsBefore);
  return result;
}

void TOracleSession::ApplyUpdates(const QList<ICachedUpdates*>& dataSets, bool commit) {
  d->finishStream();
  d->ensureUsable();
  const bool wasOpen = d->inTransaction;
  if (wasOpen)
    d->runPlain({"SAVEPOINT ora_apply"});
  else
    d->beginTransaction();
  try {
    struct Applying {
      int& depth;
      explicit Applying(int& counter) : depth(counter) { ++depth; }
      ~Applying() { --depth; }
    } applying(d->applying);
    for (ICachedUpdates* ds : dataSets) ds->ApplyCachedUpdates();
  } catch (...) {
    // Undo this apply only; the error that stopped it is the one that passes on.
    try {
      if (d->conn && !d->dead && d->inTransaction) {
        if (wasOpen) {
          d->runPlain({"ROLLBACK TO SAVEPOINT ora_apply", "RELEASE SAVEPOINT ora_apply"});
        } else {
          d->inTransaction = false;
          d->runPlain({"ROLLBACK"});
        }
      }
    } catch (const EOracleError&) {
    }
    for (ICachedUpdates* ds : dataSets) {
      if (wasOpen)
        ds->UndoFailedApply();
      else
        ds->RollbackCachedUpdates();
    }
    throw;
  }
  if (wasOpen) d->runPlain({"RELEASE SAVEPOINT ora_apply"});
  for (ICachedUpdates* ds : dataSets)
    if (!d->applied.contains(ds)) d->applied << ds;
  if (commit) Commit();
}

void TOracleSession::CancelUpdates(const QList<ICachedUpdates*>& dataSets) {
  for (ICachedUpdates* ds : dataSets) {
    d->applied.removeAll(ds);
    ds->CancelCachedUpdates();
  }
}

void TOracleSession::ForgetCachedUpdates(ICachedUpdates* dataSet) {
  d->applied.removeAll(dataSet);
}

void TOracleSession::ChangePassword(const QString& newPassword) {
  d->finishStream();
  d->ensureUsable(true);
  if (d->inTransaction && !d->passwordExpired) Commit();
  const QByteArray user = LogonUsername.toUtf8();
  QByteArray clearText = newPassword.toUtf8();
  char* verifier =
      PQencryptPasswordConn(d->conn, clearText.constData(), user.constData(), "scram-sha-256");
  wipeShared(clearText);
  if (!verifier) throw ClientError(code::Unmapped, QString::fromUtf8(PQerrorMessage(d->conn)));
  char* literal = PQescapeLiteral(d->conn, verifier, strlen(verifier));
  PQfreemem(verifier);
  if (!literal) throw ClientError(code::Unmapped, QString::fromUtf8(PQerrorMessage(d->conn)));
  BoundStatement st;
  st.source = QStringLiteral("alter role current_user password ...");
  st.text = QByteArray("alter role current_user password ") + literal;
  st.kind = StatementKind::Ddl;
  PQfreemem(literal);
  Private::Outcome outcome;
  {
    Private::CallScope scope(*d);
    outcome = d->runStatement(st);
  }
  if (outcome.error) throw *outcome.error;
  setLogonPassword(newPassword);
  if (d->passwordExpired) d->closeConnection();
}

bool TOracleSession::Busy() const { return d->busy; }

void TOracleSession::BreakExecution() {
  if (!d->busy || !d->conn) return;
  PGcancel* cancel = PQgetCancel(d->conn);
  if (!cancel) return;
  char error[256];
  PQcancel(cancel, error, sizeof error);
  PQfreeCancel(cancel);
}

PingResult TOracleSession::Ping(const QString& logonDatabase, int timeoutSeconds) {
  ConnectParams params(logonDatabase);
  params.add("connect_timeout", QByteArray::number(timeoutSeconds));
  switch (PQpingParams(params.keywords(), params.values(), params.expandDbname() ? 1 : 0)) {
    case PQPING_OK:
      return PingResult::Ok;
    case PQPING_REJECT:
      return PingResult::Rejected;
    case PQPING_NO_RESPONSE:
      return PingResult::NoResponse;
    case PQPING_NO_ATTEMPT:
      break;
  }
  return PingResult::NoAttempt;
}

} // namespace ora
