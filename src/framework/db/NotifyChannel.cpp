#include "NotifyChannel.h"

#include <QSocketNotifier>
#include <QVector>

#include <libpq-fe.h>

#include "OraErrors.h"
#include "OracleSession.h"
#include "PgConnect.h"
#include "Statement.h"
#include "Variables.h"

namespace ora {

namespace {

// The layer's error for a failed result of the channel's connection.
EOracleError resultError(PGresult* result, pg_conn* conn) {
  ServerErrorFields fields;
  if (result) fields = ErrorFieldsOf(result);
  if (fields.primary.isEmpty()) fields.primary = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
  return ServerError(fields);
}

} // namespace

TNotifyChannel::TNotifyChannel(TOracleSession* session, QObject* parent)
    : QObject(parent), session_(session) {}

TNotifyChannel::~TNotifyChannel() { Close(); }

bool TNotifyChannel::Active() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

int TNotifyChannel::BackendPid() const { return conn_ ? PQbackendPID(conn_) : 0; }

void TNotifyChannel::Close() {
  // The channel may be closed from the notifier's own signal (the connection found lost).
  if (notifier_) {
    notifier_->setEnabled(false);
    notifier_.release()->deleteLater();
  }
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

void TNotifyChannel::Listen(const QString& channel) {
  if (!Active()) {
    Close();
    conn_ = session_->ConnectAnother("tavn notices");
    notifier_ = std::make_unique<QSocketNotifier>(PQsocket(conn_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Poll(); });
  }
  const QByteArray name = channel.toUtf8();
  char* quoted = PQescapeIdentifier(conn_, name.constData(), size_t(name.size()));
  if (!quoted) throw resultError(nullptr, conn_);
  const QByteArray sql = QByteArray("listen ") + quoted;
  PQfreemem(quoted);
  PGresult* result = PQexec(conn_, sql.constData());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) {
    const EOracleError error = resultError(result, conn_);
    PQclear(result);
    throw error;
  }
  PQclear(result);
}

void TNotifyChannel::Execute(const QString& sql, const VariableSet& variables) {
  if (!Active()) throw ClientError(code::NotConnected);
  const SqlStatement statement(sql);
  const BoundStatement bound = statement.bind(variables);
  const int n = int(bound.params.size());
  QVector<Oid> types(n);
  QVector<const char*> values(n);
  QVector<int> lengths(n), formats(n);
  for (int i = 0; i < n; ++i) {
    const EncodedValue& value = bound.params[i];
    types[i] = value.typeOid;
    values[i] = value.isNull ? nullptr : value.bytes.constData();
    lengths[i] = int(value.bytes.size());
    formats[i] = value.format;
  }
  PGresult* result = PQexecParams(conn_, bound.text.constData(), n, types.data(), values.data(),
                                  lengths.data(), formats.data(), 0);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const EOracleError error = resultError(result, conn_);
    PQclear(result);
    if (PQstatus(conn_) != CONNECTION_OK) {
      Close();
      emit Lost();
    }
    throw error;
  }
  PQclear(result);
  // A notice this connection sent may be in the answer: take it now.
  Poll();
}

void TNotifyChannel::Poll() {
  if (!conn_) return;
  // A connection the server ended may first hand over its last message: it is lost all the
  // same once libpq has seen the end.
  if (!PQconsumeInput(conn_) || PQstatus(conn_) != CONNECTION_OK) {
    Close();
    emit Lost();
    return;
  }
  while (PGnotify* notice = PQnotifies(conn_)) {
    const QString channel = QString::fromUtf8(notice->relname);
    const QString payload = QString::fromUtf8(notice->extra);
    const int pid = notice->be_pid;
    PQfreemem(notice);
    emit Notified(channel, payload, pid);
    if (!conn_) return;  // a receiver closed the channel
  }
}

} // namespace ora
