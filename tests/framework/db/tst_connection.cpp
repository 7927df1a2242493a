// Logon and connection errors: each becomes the Oracle number the program's logon and its
// lost-connection handling look for.
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <libpq-fe.h>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "OraErrors.h"
#include "PgConnect.h"
#include "PrivateCluster.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"

using namespace ora;
using tavn::test::layerUser;
using tavn::test::errorCode;
using tavn::test::logOn;
using tavn::test::newSession;
using tavn::test::PrivateCluster;
using tavn::test::queryValue;
using tavn::test::TestDatabase;

Q_DECLARE_METATYPE(ora::PingResult)

namespace {

// A listening socket that never answers: connections complete in the kernel and then hear
// nothing, as behind a firewall that swallows the traffic.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

int backendPid(TOracleSession& s) { return queryValue(s, "select pg_backend_pid()").toInt(); }

// Plays a database server that asks for the password in clear text (what anybody may do who
// took the server's port or put a socket in its place), and keeps all that the client sends
// after the request.
class ClearTextAsker {
 public:
  // Over TCP on 127.0.0.1, or on a Unix socket "<folder>/.s.PGSQL.<port>".
  explicit ClearTextAsker(const QString& socketFolder = {}) {
    if (socketFolder.isEmpty()) {
      fd_ = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      socklen_t len = sizeof addr;
      getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
      port_ = ntohs(addr.sin_port);
    } else {
      port_ = 54999;
      fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      const QByteArray path = QFile::encodeName(socketFolder + "/.s.PGSQL.54999");
      qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
      bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    listen(fd_, 4);
    thread_ = std::thread([this] { serve(); });
  }
  ~ClearTextAsker() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
  }
  int port() const { return port_; }
  bool contacted() const { return contacted_; }
  QByteArray received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  static bool ready(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && !(p.revents & (POLLERR | POLLNVAL));
  }
  static bool readExactly(int fd, char* into, int size) {
    for (int got = 0; got < size;) {
      if (!ready(fd, 5000)) return false;
      const ssize_t n = ::read(fd, into + got, size_t(size - got));
      if (n <= 0) return false;
      got += int(n);
    }
    return true;
  }
  static quint32 bigEndian(const char* p) {
    return (quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) |
           (quint32(uchar(p[2])) << 8) | quint32(uchar(p[3]));
  }

  void serve() {
    if (!ready(fd_, 15000)) return;
    const int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    for (;;) {
      char head[8];
      if (!readExactly(client, head, 8)) break;
      contacted_ = true;
      const quint32 length = bigEndian(head);
      const quint32 code = bigEndian(head + 4);
      if (length < 8 || length > 10000) break;
      QByteArray rest(int(length - 8), '\0');
      if (!readExactly(client, rest.data(), int(rest.size()))) break;
      if (code == 80877103 || code == 80877104) { // TLS or GSSAPI asked for: neither here
        (void)::write(client, "N", 1);
        continue;
      }
      // The startup packet: ask for the password in clear text.
      const char request[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
      (void)::write(client, request, sizeof request);
      char buffer[4096];
      while (ready(client, 2000)) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buffer, int(n));
      }
      break;
    }
    close(client);
  }

  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> contacted_{false};
  mutable std::mutex mutex_;
  QByteArray received_;
};

// Plays a database server with a certificate of its own (made here) on 127.0.0.1: it answers
// the request for TLS, and, when the client goes on past the handshake, asks for SCRAM with
// channel binding and keeps what the client sends (its first SCRAM message, after which a
// real attacker would get the proof to guess the password from).
class FakeTlsServer {
 public:
  explicit FakeTlsServer(const QString& folder) {
    const QString key = folder + "/fake.key";
    const QString certificate = folder + "/fake.crt";
    QProcess::execute("openssl", {"req", "-new", "-x509", "-days", "2", "-nodes", "-subj",
                                  "/CN=localhost", "-newkey", "ec", "-pkeyopt",
                                  "ec_paramgen_curve:prime256v1", "-keyout", key, "-out",
                                  certificate});
    context_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(context_, QFile::encodeName(certificate).constData(),
                                 SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(context_, QFile::encodeName(key).constData(), SSL_FILETYPE_PEM);
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 4);
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeTlsServer() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
    SSL_CTX_free(context_);
  }
  int port() const { return port_; }
  bool valid() const { return context_ && port_ > 0; }
  // Whether the client went past the TLS handshake and sent its startup message.
  bool startedUp() const { return startedUp_; }
  QByteArray received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  static bool ready(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && !(p.revents & (POLLERR | POLLNVAL));
  }

  void serve() {
    if (!ready(fd_, 30000)) return;
    const int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    char request[8];
    if (::recv(client, request, 8, MSG_WAITALL) == 8) {
      (void)::write(client, "S", 1);
      SSL* ssl = SSL_new(context_);
      SSL_set_fd(ssl, client);
      if (SSL_accept(ssl) == 1) {
        char buffer[4096];
        const int n = SSL_read(ssl, buffer, sizeof buffer);  // the startup message
        if (n > 0) {
          startedUp_ = true;
          // AuthenticationSASL: SCRAM-SHA-256 with channel binding.
          const char sasl[] = "R\0\0\0\x1c\0\0\0\x0aSCRAM-SHA-256-PLUS\0";
          SSL_write(ssl, sasl, sizeof sasl);  // the closing zero ends the list
          const int m = SSL_read(ssl, buffer, sizeof buffer);
          if (m > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.append(buffer, m);
          }
        }
      }
      SSL_free(ssl);
    }
    close(client);
  }

  SSL_CTX* context_ = nullptr;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> startedUp_{false};
  mutable std::mutex mutex_;
  QByteArray received_;
};

} // namespace

class TestConnection : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }

  void logOnForms_data() {
    QTest::addColumn<QString>("database");
    QTest::newRow("host:port/database") << "127.0.0.1:%port/%db";
    QTest::newRow("connection string") << "host=127.0.0.1 port=%port dbname=%db";
    QTest::newRow("URI") << "postgresql://127.0.0.1:%port/%db";
  }
  void logOnForms() {
    QFETCH(QString, database);
    const auto& db = TestDatabase::instance();
    database.replace("%port", QString::number(db.port())).replace("%db", db.name());
    auto s = newSession(layerUser().name, layerUser().password, database);
    QSignalSpy loggedOn(s.get(), &TOracleSession::AfterLogOn);
    s->LogOn();
    QVERIFY(s->Connected());
    QCOMPARE(loggedOn.count(), 1);
    QCOMPARE(queryValue(*s, "select current_user").toString(), layerUser().name);
  }

  // A password typed into the connection string would be remembered with it and shown in the
  // title; such a string is refused before anything is sent, right password or not.
  void connectionStringWithPasswordIsRefused_data() {
    QTest::addColumn<QString>("database");
    QTest::newRow("connection string")
        << "host=127.0.0.1 port=%port dbname=%db password='%password'";
    QTest::newRow("URI") << "postgresql://%user:%password@127.0.0.1:%port/%db";
    QTest::newRow("URI parameter") << "postgresql://127.0.0.1:%port/%db?password=%password";
  }
  void connectionStringWithPasswordIsRefused() {
    QFETCH(QString, database);
    const auto& db = TestDatabase::instance();
    database.replace("%port", QString::number(db.port()))
        .replace("%db", db.name())
        .replace("%user", layerUser().name)
        .replace("%password", layerUser().password);
    auto s = newSession(layerUser().name, QString(), database);
    try {
      s->LogOn();
      QFAIL("a connection string with a password was accepted");
    } catch (const ora::EOracleError& e) {
      QFAIL(qPrintable("refused as a server error: " + e.message()));
    } catch (const ora::Exception& e) {
      QVERIFY2(e.message().contains("пароль"), qPrintable(e.message()));
    }
    QVERIFY(!s->Connected());
  }

  void logOnErrors_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("code");
    QTest::newRow("wrong password") << "%user"
                                    << "wrong"
                                    << "127.0.0.1:%port/%db" << 1017;
    QTest::newRow("unknown user") << "nobody_here"
                                  << "x"
                                  << "127.0.0.1:%port/%db" << 1017;
    QTest::newRow("no password") << "%user"
                                 << ""
                                 << "127.0.0.1:%port/%db" << 1017;
    QTest::newRow("account locked") << "%locked"
                                    << "Замкнено 1"
                                    << "127.0.0.1:%port/%db" << 28000;
    QTest::newRow("unknown database") << "%user"
                                      << "%password"
                                      << "127.0.0.1:%port/no_such_db" << 12514;
    QTest::newRow("nothing listens") << "%user"
                                     << "%password"
                                     << "127.0.0.1:%free/%db" << 12541;
    QTest::newRow("socket folder without server")
        << "%user"
        << "%password"
        << "host=/nonexistent port=%port dbname=%db" << 12541;
    QTest::newRow("unknown host") << "%user"
                                  << "%password"
                                  << "nosuchhost.invalid:%port/%db" << 12154;
    QTest::newRow("no answer") << "%user"
                               << "%password"
                               << "127.0.0.1:%silent/%db" << 12170;
  }
  void logOnErrors() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(int, code);
    auto& db = TestDatabase::instance();
    static const QString locked = [&db] {
      const QString name = db.createUser("locked", "Замкнено 1", {"tavn_user"});
      db.exec("alter role " + name + " nologin");
      return name;
    }();
    SilentServer silent;
    // Only the server that never answers waits for the timeout; the others answer at once.
    const bool waitsForTimeout = database.contains("%silent");
    user.replace("%user", layerUser().name).replace("%locked", locked);
    password.replace("%password", layerUser().password);
    database.replace("%port", QString::number(db.port()))
        .replace("%db", db.name())
        .replace("%free", QString::number(tavn::test::freePort()))
        .replace("%silent", QString::number(silent.port()));
    auto s = newSession(user, password, database);
    if (waitsForTimeout) s->ConnectTimeoutMs = 300;
    QCOMPARE(errorCode([&] { s->LogOn(); }), code);
    QVERIFY(!s->Connected());
  }

  // Whatever listens at the server's address and asks for the password in clear text gets
  // nothing of it: over the network the server must prove itself by channel binding first,
  // and a socket must belong to the owner of its folder. The logon fails with a reason.
  void clearTextPasswordRequestGetsNothing_data() {
    QTest::addColumn<bool>("overSocket");
    QTest::newRow("port taken over TCP") << false;
    QTest::newRow("socket in another user's folder") << true;
  }
  void clearTextPasswordRequestGetsNothing() {
    QFETCH(bool, overSocket);
    QTemporaryDir folder;
    if (overSocket) {
      // The folder belongs to one user, the socket in it to another.
      if (geteuid() != 0) QSKIP("a folder of another user needs the superuser");
      QVERIFY(QProcess::execute("chown", {"nobody", folder.path()}) == 0);
    }
    ClearTextAsker asker(overSocket ? folder.path() : QString());
    const QString database = overSocket
                                 ? QString("[%1]:%2/tavn").arg(folder.path()).arg(asker.port())
                                 : QString("127.0.0.1:%1/tavn").arg(asker.port());
    const QString password = "Таємниця пароля 7";
    auto s = newSession(layerUser().name, password, database);
    QCOMPARE(errorCode([&] { s->LogOn(); }), 28040);
    QVERIFY(!s->Connected());
    // The socket's owner is checked before anything goes; over TCP libpq stops at the latest
    // at the clear-text request.
    if (overSocket) QVERIFY(!asker.contacted());
    const QByteArray sent = asker.received();
    QVERIFY2(!sent.contains(password.toUtf8()) && !sent.startsWith('p'),
             qPrintable("the listener got: " + QString::fromUtf8(sent.toHex())));
  }

  // Over the network the server's certificate is checked before anything of the password
  // goes out: the first logon keeps it, a later server with another one is refused with a
  // clear message and hears nothing; with a CA file the certificate must come from that CA and
  // name the server.
  void serverCertificateIsCheckedBeforeThePassword() {
    QTemporaryDir folder;
    ora::SetServerTrust({QString(), folder.filePath("pins")});
    const auto& db = TestDatabase::instance();
    const QString real = QString("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
    const QString pin = PinnedCertificateFile("127.0.0.1", QString::number(db.port()));
    {
      auto s = newSession(layerUser().name, layerUser().password, real);
      s->LogOn();
      QVERIFY(s->Connected());
    }
    QVERIFY2(QFileInfo(pin).isFile(), qPrintable(pin));
    QCOMPARE(QFileInfo(pin).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    {
      // The kept certificate is the one the server shows: the next logon passes.
      auto s = newSession(layerUser().name, layerUser().password, real);
      s->LogOn();
      QVERIFY(s->Connected());
    }

    // Another server takes the address (its certificate is its own).
    FakeTlsServer fake(folder.path());
    QVERIFY(fake.valid());
    QVERIFY(QFile::copy(pin, PinnedCertificateFile("127.0.0.1", QString::number(fake.port()))));
    {
      auto s = newSession(layerUser().name, "Таємниця 8",
                          QString("127.0.0.1:%1/tavn").arg(fake.port()));
      QString shown;
      try {
        s->LogOn();
      } catch (const ora::Exception& e) {
        shown = e.message();
      }
      QVERIFY2(shown.contains("показав інший сертифікат") && shown.contains("пароль серверу не "
                                                                             "надіслано"),
               qPrintable(shown));
      QVERIFY(!s->Connected());
    }
    QVERIFY(!fake.startedUp());
    QCOMPARE(fake.received(), QByteArray());

    // With a CA file (here the real server's own certificate, which is its own CA) the
    // real server passes under its name, the other server does not.
    const QString ca = folder.filePath("ca.crt");
    QVERIFY(QFile::copy(pin, ca));
    ora::SetServerTrust({ca, folder.filePath("pins")});
    {
      auto s = newSession(layerUser().name, layerUser().password,
                          QString("localhost:%1/%2").arg(db.port()).arg(db.name()));
      s->LogOn();
      QVERIFY(s->Connected());
    }
    FakeTlsServer other(folder.path());
    {
      auto s = newSession(layerUser().name, "Таємниця 9",
                          QString("localhost:%1/tavn").arg(other.port()));
      QString shown;
      try {
        s->LogOn();
      } catch (const ora::Exception& e) {
        shown = e.message();
      }
      QVERIFY2(shown.contains("не підтверджено центром сертифікації"), qPrintable(shown));
    }
    QVERIFY(!other.startedUp());
    ora::SetServerTrust({});
  }

  void notLoggedOn() {
    auto s = newSession(layerUser().name, layerUser().password);
    QCOMPARE(errorCode([&] { s->ExecSQL("select 1 from dual"); }), 1012);
    s->LogOn();
    s->LogOff();
    QVERIFY(!s->Connected());
    QCOMPARE(errorCode([&] { s->ExecSQL("select 1 from dual"); }), 1012);
    QCOMPARE(errorCode([&] { s->Commit(); }), 1012);
  }

  void killedDuringACall() {
    auto s = logOn();
    const int pid = backendPid(*s);
    s->LongCallThreshold = 0;
    QSignalSpy lost(s.get(), &TOracleSession::ConnectionLost);
    QTimer::singleShot(50, [pid] {
      TestDatabase::instance().exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    });
    QCOMPARE(errorCode([&] { s->ExecSQL("select pg_sleep(30)"); }), 28);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first().first().toInt(), 28);
    QVERIFY(!s->Connected());
    QCOMPARE(errorCode([&] { s->ExecSQL("select 1 from dual"); }), 3114);
    // A rollback after the loss does not hide it behind another error.
    s->Rollback();
    s->LogOn();
    QCOMPARE(queryValue(*s, "select 1 from dual").toInt(), 1);
  }

  void killedWhileIdle() {
    auto s = logOn();
    const int pid = backendPid(*s);
    QCOMPARE(
        TestDatabase::instance().value(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)),
        QString("t"));
    // The server has said why before closing: the next call reads it.
    QTRY_VERIFY(
        TestDatabase::instance().value(
            QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)) ==
        "0");
    QCOMPARE(errorCode([&] { s->ExecSQL("select 1 from dual"); }), 28);
    QCOMPARE(errorCode([&] { s->ExecSQL("select 1 from dual"); }), 3114);
    QVERIFY(s->CheckConnection(true));
    QCOMPARE(queryValue(*s, "select 2 from dual").toInt(), 2);
  }

  void idleTransactionTimeout() {
    auto s = logOn();
    const int pid = backendPid(*s);
    s->ExecSQL("set idle_in_transaction_session_timeout = 50");
    s->ExecSQL("lock table dual in access share mode");
    QVERIFY(s->InTransaction());
    QTRY_VERIFY(
        TestDatabase::instance().value(
            QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)) ==
        "0");
    QCOMPARE(errorCode([&] { s->ExecSQL("select 1 from dual"); }), 3113);
    QVERIFY(!s->InTransaction());
  }

  void checkConnectionWithoutReconnect() {
    auto s = logOn();
    QVERIFY(s->CheckConnection(false));
    TestDatabase::instance().exec(
        QStringLiteral("select pg_terminate_backend(%1)").arg(backendPid(*s)));
    QTRY_VERIFY(!s->CheckConnection(false));
  }

  void ping_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<PingResult>("result");
    QTest::newRow("server") << "127.0.0.1:%port/postgres" << PingResult::Ok;
    QTest::newRow("nothing listens") << "127.0.0.1:%free/postgres" << PingResult::NoResponse;
  }
  void ping() {
    QFETCH(QString, database);
    QFETCH(PingResult, result);
    database.replace("%port", QString::number(TestDatabase::instance().port()))
        .replace("%free", QString::number(tavn::test::freePort()));
    QCOMPARE(TOracleSession::Ping(database, 2), result);
  }

  // Settings a user stored on his own role (alter role ... set, which outranks the database's)
  // hold in none of the program's sessions: without the bound wait for a lock and the end of
  // an idle transaction, his session could keep rows locked for ever.
  void settingsStoredOnTheRoleGiveWayToTheDatabases() {
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("stored_settings", "Налаштування 2", {"tavn_user"});
    QCOMPARE(db.exec(QString("alter role %1 set lock_timeout = 0; "
                             "alter role %1 set idle_in_transaction_session_timeout = 0; "
                             "alter role %1 set search_path = public")
                         .arg(user)),
             QString());
    auto s = newSession(user, "Налаштування 2");
    s->LogOn();
    const QString database = db.name();
    const auto databases = [&](const QString& name) {
      return db.value(QString("select substr(c, strpos(c, '=') + 1) from pg_db_role_setting s, "
                              "unnest(s.setconfig) c where s.setrole = 0 and s.setdatabase = "
                              "(select oid from pg_database where datname = '%1') "
                              "and c like '%2=%'")
                          .arg(database, name));
    };
    for (const char* name : {"lock_timeout", "idle_in_transaction_session_timeout"}) {
      QVERIFY2(!databases(name).isEmpty(), name);
      QCOMPARE(queryValue(*s, QString("select current_setting('%1') from dual").arg(name))
                   .toString(),
               databases(name));
    }
    QCOMPARE(queryValue(*s, "select current_setting('search_path') from dual").toString(),
             databases("search_path"));
  }

  // Once a connection is made libpq keeps no copy of the password (the session holds it only
  // sealed, for its second connections), and a second connection still logs on.
  void noCopyOfThePasswordOutlivesTheLogon() {
    auto s = logOn();
    pg_conn* other = s->ConnectAnother("tavn test");
    QVERIFY(PQstatus(other) == CONNECTION_OK);
    QCOMPARE(QByteArray(PQpass(other)), QByteArray());
    PQfinish(other);
    s->LogOff();
    s->LogOn();
    QVERIFY(s->Connected());
  }

  void changePassword() {
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("changer", "Старий 1", {"tavn_user"});
    auto s = newSession(user, "Старий 1");
    s->LogOn();
    s->ExecSQL("lock table dual in access share mode"); // opens a transaction
    s->ChangePassword("Новий пароль 2");
    QVERIFY(!s->InTransaction());
    QVERIFY(db.value("select rolpassword from pg_authid where rolname = '" + user + "'")
                .startsWith("SCRAM-SHA-256$"));
    s->LogOff();
    s->LogOn(); // with the new password, kept by the session
    QVERIFY(s->Connected());
    auto old = newSession(user, "Старий 1");
    QCOMPARE(errorCode([&] { old->LogOn(); }), 1017);
  }

  void expiredPassword() {
    auto& db = TestDatabase::instance();
    const QString user = db.createUser("expired", "Застарілий 1", {"tavn_user"});
    auto s = newSession(user, "Застарілий 1");
    bool expired = true;
    s->OnCheckPasswordExpired = [&](TOracleSession* session) {
      // The check runs on the new connection.
      return expired && queryValue(*session, "select 1 from dual").toInt() == 1;
    };
    QSignalSpy loggedOn(s.get(), &TOracleSession::AfterLogOn);
    QCOMPARE(errorCode([&] { s->LogOn(); }), 28001);
    QVERIFY(!s->Connected());
    QCOMPARE(loggedOn.count(), 0);
    QCOMPARE(errorCode([&] { s->ExecSQL("select 1 from dual"); }), 28001);
    s->ChangePassword("Оновлений 2");
    expired = false;
    s->LogOn();
    QVERIFY(s->Connected());
    QCOMPARE(loggedOn.count(), 1);
  }

  // A logon whose set-up fails (the program's session set-up, the expiry check) is no logon:
  // the error passes on and no connection stays behind for a session that looks connected.
  void failedSetUpLeavesNoConnection_data() {
    QTest::addColumn<bool>("inExpiryCheck");
    QTest::newRow("after-logon set-up") << false;
    QTest::newRow("expiry check") << true;
  }
  void failedSetUpLeavesNoConnection() {
    QFETCH(bool, inExpiryCheck);
    auto& db = TestDatabase::instance();
    const QString user = db.createUser(inExpiryCheck ? "setup_check" : "setup_fails",
                                       "Налаштування 1", {"tavn_user"});
    auto s = newSession(user, "Налаштування 1");
    const auto failing = [](TOracleSession* session) {
      session->ExecSQL("select no_such_function() from dual");
      return false;
    };
    if (inExpiryCheck)
      s->OnCheckPasswordExpired = failing;
    else
      s->OnAfterLogOn = [&failing](TOracleSession* session) { failing(session); };
    QSignalSpy loggedOn(s.get(), &TOracleSession::AfterLogOn);
    QVERIFY(errorCode([&] { s->LogOn(); }) != 0);
    QVERIFY(!s->Connected());
    QCOMPARE(loggedOn.count(), 0);
    QCOMPARE(errorCode([&] { s->ExecSQL("select 1 from dual"); }), 1012);
    QTRY_COMPARE(db.value("select count(*) from pg_stat_activity where usename = '" + user + "'"),
                 QString("0"));
  }

  // A cluster of this test: stopped under a session, shutting down, rejecting by pg_hba.
  void privateCluster() {
    PrivateCluster cluster;
    const QString started =
        cluster.start({"local all blocked reject", "local all all trust"});
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QCOMPARE(cluster.exec("create role blocked login password 'Заблоковано 1'"), QString());

    auto blocked = newSession("blocked", "Заблоковано 1", cluster.logonDatabase());
    QCOMPARE(errorCode([&] { blocked->LogOn(); }), 1017);

    auto first = newSession("postgres", QString(), cluster.logonDatabase());
    first->LogOn();
    auto second = newSession("postgres", QString(), cluster.logonDatabase());
    second->LogOn();

    // A smart shutdown waits for the sessions but admits no new one.
    QCOMPARE(cluster.stop("smart", false), QString());
    auto late = newSession("postgres", QString(), cluster.logonDatabase());
    QTRY_COMPARE(errorCode([&] { late->LogOn(); }), 1033);
    QCOMPARE(TOracleSession::Ping(cluster.logonDatabase(), 2), PingResult::Rejected);
    QCOMPARE(queryValue(*first, "select 1").toInt(), 1);

    // Stopped under the sessions: the connection is gone, then not connected.
    second->ExecSQL("create temp table t (a int)");
    QCOMPARE(cluster.stop("immediate"), QString());
    QCOMPARE(errorCode([&] { first->ExecSQL("select 1"); }), 3113);
    QCOMPARE(errorCode([&] { first->ExecSQL("select 1"); }), 3114);
    QCOMPARE(errorCode([&] { second->ExecSQL("insert into t values (1)"); }), 3113);
    QVERIFY(!second->InTransaction());
    QCOMPARE(errorCode([&] { late->LogOn(); }), 12541);
  }
};

TAVN_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
