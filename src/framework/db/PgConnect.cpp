#include "PgConnect.h"

#include <cerrno>
#include <cstring>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>

#include <vector>

#include <fcntl.h>
#include <libintl.h>
#include <libpq-fe.h>
#include <netdb.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <pwd.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ora {

// ---- the server's certificate --------------------------------------------------------------

namespace {

QMutex trustLock;
ServerTrust& trustSetting() {
  static ServerTrust trust;
  return trust;
}

} // namespace

void SetServerTrust(const ServerTrust& trust) {
  QMutexLocker lock(&trustLock);
  trustSetting() = trust;
}

ServerTrust GetServerTrust() {
  QMutexLocker lock(&trustLock);
  return trustSetting();
}

QString PinnedCertificateFile(const QString& host, const QString& port) {
  QString folder = GetServerTrust().PinFolder;
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
             QStringLiteral("/tavn/server-certificates");
  const QByteArray key = (host + QLatin1Char(':') + port).toUtf8();
  return folder + QLatin1Char('/') +
         QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex()) +
         QStringLiteral(".pem");
}

void ConnectParams::keepCertificate(pg_conn* conn) const {
  if (pinFile_.isEmpty() || pinned_ || !conn) return;
  auto* ssl = static_cast<SSL*>(PQsslStruct(conn, "OpenSSL"));
  if (!ssl) return;
  X509* certificate = SSL_get1_peer_certificate(ssl);
  if (!certificate) return;
  // Only a certificate that is its own issuer can stand for the server alone.
  if (X509_check_issued(certificate, certificate) == X509_V_OK) {
    const QFileInfo file(pinFile_);
    QDir().mkpath(file.absolutePath());
    QFile::setPermissions(file.absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray fresh = QFile::encodeName(pinFile_ + QStringLiteral(".new"));
    ::unlink(fresh.constData());
    const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (FILE* out = fd >= 0 ? ::fdopen(fd, "w") : nullptr) {
      const bool written = PEM_write_X509(out, certificate) == 1;
      if (::fclose(out) == 0 && written)
        ::rename(fresh.constData(), QFile::encodeName(pinFile_).constData());
      else
        ::unlink(fresh.constData());
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  X509_free(certificate);
}

QString ConnectParams::certificateRefusal(const QString& message) const {
  if (target_.isEmpty() || (!pinned_ && caFile_.isEmpty())) return {};
  const bool refused = message.contains(QLatin1StringView("certificate verify failed")) ||
                       message.contains(QLatin1StringView("does not match host name")) ||
                       message.contains(QLatin1StringView("could not read root certificate"));
  if (!refused) return {};
  if (pinned_)
    return QStringLiteral(
               "Сервер бази даних %1 показав інший сертифікат, ніж під час першого входу до "
               "програми. Підключення перервано, пароль серверу не надіслано: можливо, на його "
               "місці інший комп'ютер. Якщо сертифікат сервера справді замінили, адміністратор "
               "має вказати файл сертифіката центру сертифікації в параметрах підключення або "
               "видалити збережений сертифікат %2.")
        .arg(target_, pinFile_);
  return QStringLiteral(
             "Сертифікат сервера бази даних %1 не підтверджено центром сертифікації з файлу %2 "
             "(або він виданий для іншого імені сервера). Підключення перервано, пароль серверу "
             "не надіслано.")
      .arg(target_, caFile_);
}

// ---- connection string ---------------------------------------------------------------------

namespace {

bool carriesPassword(const QString& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
  PQfreemem(error);
  if (!options) return false;  // libpq reports the malformed string when it connects
  bool found = false;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val) found = true;
  PQconninfoFree(options);
  return found;
}

} // namespace

ConnectParams::ConnectParams(const QString& logonDatabase) {
  const QString db = logonDatabase.trimmed();
  if (db.isEmpty()) {
    rebuild();
    return;
  }
  if (db.contains('=') || db.startsWith(QLatin1StringView("postgresql://")) ||
      db.startsWith(QLatin1StringView("postgres://"))) {
    // The connection string is remembered and shown in the window's title: a password in it
    // would be kept and shown in the clear. Passwords come from the logon dialog (or .pgpass).
    if (carriesPassword(db))
      throw Exception(QStringLiteral("Рядок підключення не може містити пароль: пароль "
                                     "вводять у вікні входу до програми."));
    // libpq reads it; keywords added later (user, password) override its own.
    add("dbname", db.toUtf8());
    expand_ = true;
    return;
  }
  // host[:port][/database], the shape of an Oracle easy-connect string.
  static const QRegularExpression easy(
      QStringLiteral("^(?://)?(\\[[^\\]]*\\]|[^:/]*)(?::(\\d+))?(?:/(.*))?$"));
  const QRegularExpressionMatch m = easy.match(db);
  if (!m.hasMatch()) {
    add("dbname", db.toUtf8());
    return;
  }
  QString host = m.captured(1);
  if (host.startsWith('[')) host = host.mid(1, host.size() - 2);
  if (!host.isEmpty()) add("host", host.toUtf8());
  if (!m.captured(2).isEmpty()) add("port", m.captured(2).toUtf8());
  if (!m.captured(3).isEmpty()) add("dbname", m.captured(3).toUtf8());
}

namespace {

// libpq's own default, for a connection that names no host: the socket folder of Debian's
// PostgreSQL.
constexpr const char* kDefaultSocketFolder = "/var/run/postgresql";

QByteArray ownerOf(const QByteArray& folder) {
  struct stat st {};
  if (::stat(folder.constData(), &st) != 0) return {};
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
    return QByteArray("#") + QByteArray::number(qulonglong(st.st_uid));
  return QByteArray(found->pw_name);
}

} // namespace

void ConnectParams::guardPassword() {
  // Where libpq will connect: the expanded connection string first, then the keywords after it
  // (which override it), then the environment, then libpq's default.
  QByteArray host, hostaddr, port;
  bool service = false;
  for (int i = 0; i < keys_.size(); ++i) {
    if (i == 0 && expand_ && keys_[i] == "dbname") {
      char* error = nullptr;
      PQconninfoOption* options = PQconninfoParse(values_[i].constData(), &error);
      PQfreemem(error);
      for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (!o->val) continue;
        if (qstrcmp(o->keyword, "host") == 0) host = o->val;
        if (qstrcmp(o->keyword, "hostaddr") == 0) hostaddr = o->val;
        if (qstrcmp(o->keyword, "port") == 0) port = o->val;
        if (qstrcmp(o->keyword, "service") == 0 && *o->val) service = true;
      }
      if (options) PQconninfoFree(options);
      continue;
    }
    if (keys_[i] == "host") host = values_[i];
    if (keys_[i] == "hostaddr") hostaddr = values_[i];
    if (keys_[i] == "port") port = values_[i];
    if (keys_[i] == "service" && !values_[i].isEmpty()) service = true;
  }
  if (port.isEmpty()) port = qgetenv("PGPORT");
  if (port.isEmpty()) port = "5432";
  if (host.isEmpty()) host = qgetenv("PGHOST");
  if (hostaddr.isEmpty()) hostaddr = qgetenv("PGHOSTADDR");
  if (!qgetenv("PGSERVICE").isEmpty()) service = true;
  if (host.isEmpty() && hostaddr.isEmpty() && !service) host = kDefaultSocketFolder;

  // A service of pg_service.conf may name any address: it is taken as a network one.
  bool network = service || !hostaddr.isEmpty();
  QByteArray peer;
  for (const QByteArray& one : host.split(',')) {
    const QByteArray entry = one.trimmed();
    if (!entry.startsWith('/')) {
      network = true;
      continue;
    }
    const QByteArray owner = ownerOf(entry);
    if (owner.isEmpty()) continue; // no such folder: nothing listens there either
    if (owner.startsWith('#'))
      throw Exception(QStringLiteral("Власника теки сокета сервера бази даних (%1) не знайдено "
                                     "серед користувачів комп'ютера: підключення не захищене.")
                          .arg(QString::fromLocal8Bit(entry)));
    if (!peer.isEmpty() && peer != owner)
      throw Exception(QStringLiteral("Теки сокетів сервера бази даних належать різним "
                                     "користувачам: підключення не захищене."));
    peer = owner;
  }
  if (!peer.isEmpty()) add("requirepeer", peer);
  if (network) {
    add("channel_binding", "require");
    // Channel binding needs TLS: an encryption of GSSAPI in its place would leave none.
    add("gssencmode", "disable");
    // Channel binding proves nothing about a server with a certificate of its own: its
    // certificate is checked before anything of the password goes out.
    target_ = QString::fromUtf8((hostaddr.isEmpty() ? host : hostaddr) + ':' + port);
    const ServerTrust trust = GetServerTrust();
    if (!trust.CaFile.isEmpty()) {
      caFile_ = trust.CaFile;
      add("sslmode", "verify-full");
      add("sslrootcert", QFile::encodeName(caFile_));
    } else {
      pinFile_ = PinnedCertificateFile(QString::fromUtf8(hostaddr.isEmpty() ? host : hostaddr),
                                       QString::fromUtf8(port));
      pinned_ = QFileInfo(pinFile_).isFile();
      if (pinned_) {
        add("sslmode", "verify-ca");
        add("sslrootcert", QFile::encodeName(pinFile_));
      } else {
        // The first logon: the certificate is kept when the logon succeeds.
        add("sslmode", "require");
      }
    }
  }
}

void ConnectParams::add(const char* keyword, const QByteArray& value) {
  keys_ << QByteArray(keyword);
  values_ << value;
  rebuild();
}

void ConnectParams::rebuild() {
  keywordPtrs_.clear();
  valuePtrs_.clear();
  for (int i = 0; i < keys_.size(); ++i) {
    keywordPtrs_ << keys_[i].constData();
    valuePtrs_ << values_[i].constData();
  }
  keywordPtrs_ << nullptr;
  valuePtrs_ << nullptr;
}

// ---- classification of a failed logon ------------------------------------------------------

namespace {

// What the server said, in English (lc_messages = 'C' on the server): libpq puts it after
// the severity, behind a prefix of its own that may be in the client's language.
struct ServerRefusal {
  const char* marker;
  const char* also; // a second text the message must hold ("" for none)
  const char* sqlState;
};
constexpr ServerRefusal kRefusals[] = {
    {"password authentication failed", "", "28P01"},
    {"is not permitted to log in", "", "28000"},
    {"pg_hba.conf rejects connection", "", "28000"},
    {"no pg_hba.conf entry", "", "28000"},
    {"role \"", "does not exist", "28000"},
    {"database \"", "does not exist", "3D000"},
    {"permission denied for database", "", "42501"},
    {"the database system is starting up", "", "57P03"},
    {"the database system is shutting down", "", "57P03"},
    {"the database system is in recovery mode", "", "57P03"},
    {"the database system is not yet accepting connections", "", "57P03"},
    {"the database system is not accepting connections", "", "57P03"},
    {"too many clients already", "", "53300"},
    {"remaining connection slots are reserved", "", "53300"},
};

QString serverPart(const QString& message) {
  const int fatal = message.indexOf(QLatin1StringView("FATAL:"));
  QString text = fatal >= 0 ? message.mid(fatal + 6) : message;
  return text.trimmed().section('\n', 0, 0);
}

// libpq's own texts, in whatever language it speaks to this process (its messages are
// translated, the server's are not).
QString libpqText(const char* text) {
  static const QByteArray domain = "libpq5-" + QByteArray::number(PQlibVersion() / 10000);
  QString translated = QString::fromUtf8(dgettext(domain.constData(), text));
  // Up to the first value put into the text.
  const qsizetype value = translated.indexOf(QLatin1StringView("%s"));
  if (value >= 0) translated.truncate(value);
  return translated.trimmed();
}

// The connection was refused so as not to give the password to a server that did not prove
// itself (guardPassword): no channel binding, or a socket held by another user.
bool refusedForThePassword(const QString& message) {
  static const char* const kTexts[] = {
      "channel binding required, but server authenticated client without channel binding\n",
      "channel binding required but not supported by server's authentication request\n",
      "channel binding required, but SSL not in use\n",
      "channel binding is required, but server did not offer an authentication method that "
      "supports channel binding\n",
      "requirepeer specifies \"%s\", but actual peer user name is \"%s\"\n",
      // The certificate is checked, so TLS is required outright.
      "server does not support SSL, but SSL was required\n",
  };
  for (const char* text : kTexts) {
    const QString english = QString::fromLatin1(text).section(QLatin1StringView("%s"), 0, 0)
                                .trimmed();
    const QString translated = libpqText(text);
    if (message.contains(english) || (!translated.isEmpty() && message.contains(translated)))
      return true;
  }
  return false;
}

enum class Probe { Open, Refused, TimedOut, Unresolved };

// A TCP connect of our own: libpq's reasons come in the client's language, ours do not.
Probe probeTcp(const QByteArray& host, const QByteArray& port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.constData(), port.constData(), &hints, &list) != 0 || !list)
    return Probe::Unresolved;
  Probe result = Probe::Refused;
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) continue;
    int rc = connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      rc = poll(&p, 1, timeoutMs);
      if (rc == 0) {
        result = Probe::TimedOut;
        close(fd);
        continue;
      }
      int err = 0;
      socklen_t len = sizeof err;
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
      rc = err == 0 ? 0 : -1;
    }
    close(fd);
    if (rc == 0) {
      result = Probe::Open;
      break;
    }
  }
  freeaddrinfo(list);
  return result;
}

EOracleError classify(PGconn* conn, bool timedOut) {
  const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
  if (timedOut) return ClientError(code::ConnectTimeout, message);
  ServerErrorFields fields;
  fields.primary = serverPart(message);
  fields.detail = message;
  for (const ServerRefusal& r : kRefusals) {
    if (message.contains(QLatin1StringView(r.marker)) &&
        message.contains(QLatin1StringView(r.also))) {
      fields.sqlState = QString::fromLatin1(r.sqlState);
      return ServerError(fields);
    }
  }
  if (refusedForThePassword(message))
    return ClientError(code::NoMatchingAuthentication, message);
  if (PQconnectionNeedsPassword(conn)) {
    fields.sqlState = QStringLiteral("28P01");
    return ServerError(fields);
  }
  const QByteArray host = PQhost(conn) ? QByteArray(PQhost(conn)) : QByteArray();
  const QByteArray port = PQport(conn) && *PQport(conn) ? QByteArray(PQport(conn)) : "5432";
  if (host.isEmpty() || host.startsWith('/')) {
    const QString socketFile = QString::fromUtf8(host.isEmpty() ? "/var/run/postgresql" : host) +
                               "/.s.PGSQL." + QString::fromLatin1(port);
    if (!QFileInfo::exists(socketFile)) return ClientError(code::NoListener, message);
    return ServerError(fields);
  }
  switch (probeTcp(host, port, 3000)) {
    case Probe::Unresolved:
      return ClientError(code::CannotResolve, message);
    case Probe::Refused:
      return ClientError(code::NoListener, message);
    case Probe::TimedOut:
      return ClientError(code::ConnectTimeout, message);
    case Probe::Open:
      break;
  }
  return ServerError(fields);
}

} // namespace

PGconn* ConnectAsync(const ConnectParams& params, QDeadlineTimer deadline,
                     const SocketWaiter& wait) {
  PGconn* conn =
      PQconnectStartParams(params.keywords(), params.values(), params.expandDbname() ? 1 : 0);
  if (!conn) throw ClientError(code::NoListener, QStringLiteral("out of memory"));
  bool timedOut = false;
  if (PQstatus(conn) != CONNECTION_BAD) {
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
      if (!wait(PQsocket(conn), state == PGRES_POLLING_WRITING, deadline)) {
        timedOut = true;
        break;
      }
      state = PQconnectPoll(conn);
    }
    if (!timedOut && state == PGRES_POLLING_OK) {
      // libpq keeps the password for a later PQreset, which the program never calls: its copy
      // is overwritten in place (PQpass hands out libpq's own buffer).
      if (char* kept = PQpass(conn); kept && *kept) explicit_bzero(kept, strlen(kept));
      return conn;
    }
  }
  const QString refusal =
      timedOut ? QString() : params.certificateRefusal(QString::fromUtf8(PQerrorMessage(conn)));
  if (!refusal.isEmpty()) {
    PQfinish(conn);
    throw Exception(refusal);
  }
  const EOracleError error = classify(conn, timedOut);
  PQfinish(conn);
  throw error;
}

ServerErrorFields ErrorFieldsOf(const PGresult* r) {
  const auto field = [r](int code) {
    const char* v = PQresultErrorField(r, code);
    return v ? QString::fromUtf8(v) : QString();
  };
  ServerErrorFields f;
  f.sqlState = field(PG_DIAG_SQLSTATE);
  f.severity = field(PG_DIAG_SEVERITY_NONLOCALIZED);
  f.primary = field(PG_DIAG_MESSAGE_PRIMARY);
  f.detail = field(PG_DIAG_MESSAGE_DETAIL);
  f.hint = field(PG_DIAG_MESSAGE_HINT);
  f.context = field(PG_DIAG_CONTEXT);
  f.schema = field(PG_DIAG_SCHEMA_NAME);
  f.table = field(PG_DIAG_TABLE_NAME);
  f.column = field(PG_DIAG_COLUMN_NAME);
  f.constraint = field(PG_DIAG_CONSTRAINT_NAME);
  if (f.primary.isEmpty()) f.primary = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
  return f;
}

} // namespace ora
