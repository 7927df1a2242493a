// Change notices between two workstations of one installation, each a program session of its
// own against the real server: a save in one marks the dictionary changed in the other once the
// quiet period has passed, whatever transaction the sender has open; equal notices are
// dispatched once, different ones in order; a notice from psql arrives; malformed texts and a
// lost connection change nothing; a lost listening connection comes back by itself.
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include "NotifyChannel.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDictionary.h"
#include "cEventMessager.h"
#include "cVarsShared.h"
#include "dataDictionaryTavn.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Повідомлення 5";

std::unique_ptr<ora::TOracleSession> logOn(const QString& user) {
  const TestDatabase& db = TestDatabase::instance();
  auto session = std::make_unique<ora::TOracleSession>();
  session->LogonUsername = user;
  session->setLogonPassword(kPassword);
  session->LogonDatabase = QString("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
  session->LogOn();
  session->ExecSQL("set search_path = tavn, oracle, public");
  return session;
}

// One workstation: its session, its messenger and what reached its listeners.
struct Workstation {
  explicit Workstation(const QString& user) : session(logOn(user)) {
    messenger = std::make_unique<TEventMessager>(session.get());
    messenger->OnReceive = [this](const TDataEventMessage& message) {
      received << FormatMessage(message);
      listener.HandleDataEvent(message);
    };
    messenger->Activate();
  }
  std::unique_ptr<ora::TOracleSession> session;
  std::unique_ptr<TEventMessager> messenger;
  dict::TDictVarCollection collection;
  TDictionaryListener listener{&collection};
  QStringList received;
};

int freePort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

TDataEventMessage notice(const QString& kind, const QString& name, const QString& action) {
  return {kind, name, action};
}

} // namespace

class TestEventMessager : public QObject {
  Q_OBJECT

  QString user_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    user_ = TestDatabase::instance().createUser("messenger", kPassword, {"tavn_user"});
  }

  // The school's administrator saves a cabinet: the other workstation's list of cabinets is
  // rebuilt at its next use, a quiet period after the notice, although the sender's session
  // keeps a transaction open meanwhile.
  void saveMarksTheOtherWorkstationsDictionary() {
    Workstation sender(user_);
    Workstation other(user_);
    TdmDictionaryTavn module(nullptr, other.session.get());
    RegisterDictionariesTavn(other.collection.DictionaryList(), &module);
    other.collection.GetDictionary("CABINET");
    QVERIFY(!other.collection.DictionaryList().Find("CABINET")->Changed);

    // A notice sent by the session inside its own transaction waits for its commit.
    ora::TOracleQuery inTransaction(sender.session.get());
    inTransaction.SQL = QStringList{"begin pck_vkt_messager.broadcast_message(i_message => "
                                    "'TD#FLOOR_EDITOR#DR', i_machine => 'ПК-1'); end;"};
    inTransaction.Execute();
    QVERIFY(sender.session->InTransaction());

    QElapsedTimer clock;
    clock.start();
    sender.messenger->SendMessage(notice("TD", "CABINET", "DR"));
    QCOMPARE(sender.messenger->LastSent(), QString("TD#CABINET#DR"));
    QTRY_COMPARE_WITH_TIMEOUT(other.messenger->QueueCount(), 1, 5000);
    QVERIFY(!other.collection.DictionaryList().Find("CABINET")->Changed);
    QTRY_VERIFY_WITH_TIMEOUT(other.collection.DictionaryList().Find("CABINET")->Changed, 5000);
    QVERIFY2(clock.elapsed() >= TEventMessager::kQuietPeriodMs - 50,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(other.received, QStringList{"TD#CABINET#DR"});
    // The sender hears nothing of its own.
    QCOMPARE(sender.messenger->QueueCount(), 0);

    sender.session->Commit();
    QTRY_COMPARE_WITH_TIMEOUT(other.received.size(), 2, 5000);
    QCOMPARE(other.received.last(), QString("TD#FLOOR_EDITOR#DR"));
  }

  // A notice is handed on no sooner than its quiet period after it came, whatever the period:
  // never early, as a coarse timer may be by a twentieth.
  void noticeWaitsOutTheWholeQuietPeriod_data() {
    QTest::addColumn<int>("periodMs");
    QTest::newRow("137 ms") << 137;
    QTest::newRow("400 ms") << 400;
    QTest::newRow("the default") << int(TEventMessager::kQuietPeriodMs);
  }
  void noticeWaitsOutTheWholeQuietPeriod() {
    QFETCH(int, periodMs);
    Workstation station(user_);
    station.messenger->SetQuietPeriod(periodMs);
    for (int i = 0; i < 3; ++i) {
      QElapsedTimer clock;
      clock.start();
      station.messenger->ReceiveMessage(QString("TD#CABINET_%1#DR").arg(i));
      QTRY_COMPARE_WITH_TIMEOUT(station.received.size(), i + 1, 5000);
      QVERIFY2(clock.elapsed() >= periodMs,
               qPrintable(QString("%1 ms of %2").arg(clock.elapsed()).arg(periodMs)));
    }
  }

  // Three equal notices within a second are dispatched once, after the last; different ones in
  // the order they arrived.
  void equalNoticesAreDispatchedOnce() {
    Workstation sender(user_);
    Workstation other(user_);
    for (const char* name : {"CABINET", "CABINET", "FLOOR_EDITOR", "CABINET"})
      sender.messenger->SendMessage(notice("TD", name, "DR"));
    QTRY_COMPARE_WITH_TIMEOUT(other.received.size(), 2, 5000);
    QTest::qWait(200);
    QCOMPARE(other.received, (QStringList{"TD#CABINET#DR", "TD#FLOOR_EDITOR#DR"}));
  }

  // What the server passes on, whoever sent it: a program user through the package in psql, or
  // a plain NOTIFY of the channel.
  void noticeFromPsqlArrives() {
    Workstation other(user_);
    const TestDatabase& db = TestDatabase::instance();
    QProcess psql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PGPASSWORD", kPassword);
    psql.setProcessEnvironment(environment);
    psql.start("psql", {"-X", "-q", "-h", "127.0.0.1", "-p", QString::number(db.port()), "-U",
                        user_, "-d", db.name(), "-c",
                        "call pck_vkt_messager.broadcast_message('TD#STREET#DR', 'psql')"});
    QVERIFY(psql.waitForFinished(-1));
    QVERIFY2(psql.exitCode() == 0, psql.readAllStandardError().constData());
    QTRY_COMPARE_WITH_TIMEOUT(other.received, QStringList{"TD#STREET#DR"}, 5000);
  }

  // Malformed and oversized texts never reach a listener; the channel goes on working.
  void malformedNoticesAreDropped() {
    Workstation other(user_);
    const TestDatabase& db = TestDatabase::instance();
    const QStringList junk{"TD#CABINET", "TD", "#CABINET#DR", "TD##DR", "TD#CABINET# ",
                           "   ", "TD#" + QString(1100, 'A') + "#DR"};
    for (const QString& text : junk)
      setUp("select pg_notify('tavn_data_event', '" + text + "')");
    setUp("select pg_notify('tavn_data_event', 'TD#CABINET#DR#X')");
    QTRY_COMPARE_WITH_TIMEOUT(other.received, QStringList{"TD#CABINET#DR"}, 5000);
    // The package refuses to send them at all.
    const auto session = logOn(user_);
    ora::TOracleQuery query(session.get());
    query.SQL = QStringList{"begin pck_vkt_messager.broadcast_message(i_message => :m, "
                            "i_machine => 'ПК-1'); end;"};
    query.DeclareVariable("m", ora::VarType::String);
    for (const QString& text : junk) {
      query.SetVariable("m", text);
      QCOMPARE(oraCode([&] { query.Execute(); }), 20125);
    }
    Q_UNUSED(db);
  }

  void parsingReceivedTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");
    QTest::newRow("notice") << "TD#CABINET#DR" << "TD|CABINET|DR";
    QTest::newRow("more after a third #") << "TD#CABINET#DR#X" << "TD|CABINET|DR";
    QTest::newRow("two fields") << "TD#CABINET" << "";
    QTest::newRow("no #") << "TDCABINETDR" << "";
    QTest::newRow("blank name") << "TD# #DR" << "";
    QTest::newRow("empty action") << "TD#CABINET#" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("oversized") << "TD#" + QString(TEventMessager::kMaxMessageLength, 'A') + "#DR"
                               << "";
  }
  void parsingReceivedTexts() {
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    TDataEventMessage message;
    const bool ok = ParseMessage(text, message);
    QCOMPARE(ok, !parsed.isEmpty());
    if (ok) QCOMPARE(message.Kind + "|" + message.Name + "|" + message.Action, parsed);
  }

  // Every notice reaches the listeners; the dictionary listener takes only ("TD", name, "DR").
  void dictionaryListenerTakesOnlyDictionaryNotices_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("marked");
    QTest::newRow("dictionary") << "TD" << "DR" << true;
    QTest::newRow("other kind") << "XX" << "DR" << false;
    QTest::newRow("other action") << "TD" << "XX" << false;
  }
  void dictionaryListenerTakesOnlyDictionaryNotices() {
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(bool, marked);
    dict::TDictVarCollection collection;
    collection.DictionaryList().AddDictionary("Кабінети", "CABINET", nullptr, "CABINET_NAME",
                                              "CABINET_ID", "", dict::kRecordKeys, true, false,
                                              0);
    TDictionaryListener listener(&collection);
    listener.HandleDataEvent(notice(kind, "CABINET", action));
    QCOMPARE(collection.DictionaryList().Find("CABINET")->Changed, marked);
  }

  // No server to send through: the notice is lost without a word and nothing is raised.
  void sendingWithoutAServerIsHarmless() {
    ora::TOracleSession nowhere;
    nowhere.LogonUsername = user_;
    nowhere.setLogonPassword(kPassword);
    nowhere.LogonDatabase = QString("127.0.0.1:%1/%2").arg(freePort()).arg("tavn");
    nowhere.ConnectTimeoutMs = 2000;
    TEventMessager messenger(&nowhere);
    messenger.SendMessage(notice("TD", "CABINET", "DR"));
    QCOMPARE(messenger.LastSent(), QString());
    QVERIFY(!messenger.Active());
  }

  // The server ended the listening connection: the next notice connects again and goes out,
  // and the workstation hears the others again.
  void channelComesBackAfterItsConnectionEnded() {
    Workstation sender(user_);
    Workstation other(user_);
    const int pid = sender.messenger->Channel()->BackendPid();
    setUp(QString("select pg_terminate_backend(%1)").arg(pid));
    QTRY_VERIFY_WITH_TIMEOUT(!sender.messenger->Active(), 5000);
    sender.messenger->SendMessage(notice("TD", "FLOOR_EDITOR", "DR"));
    QCOMPARE(sender.messenger->LastSent(), QString("TD#FLOOR_EDITOR#DR"));
    QTRY_COMPARE_WITH_TIMEOUT(other.received, QStringList{"TD#FLOOR_EDITOR#DR"}, 5000);
    other.messenger->SendMessage(notice("TD", "CABINET", "DR"));
    QTRY_COMPARE_WITH_TIMEOUT(sender.received, QStringList{"TD#CABINET#DR"}, 5000);
  }

  // A workstation that only listens: the server ends its notice connection. It listens again
  // by itself, after a pause that doubles while the server refuses it, takes every dictionary
  // as changed (the notices sent meanwhile are gone), and hears the others again; the user is
  // told nothing.
  void aListenerComesBackByItself() {
    Workstation sender(user_);
    Workstation listener(user_);
    listener.messenger->SetRetryDelays(100, 400);
    int resumed = 0;
    listener.messenger->OnResumed = [&] {
      ++resumed;
      listener.listener.HandleMissedEvents();
    };
    TdmDictionaryTavn module(nullptr, listener.session.get());
    RegisterDictionariesTavn(listener.collection.DictionaryList(), &module);
    listener.collection.GetDictionary("CABINET");
    listener.collection.GetDictionary("ORDER_TYPE");
    QVERIFY(!listener.collection.DictionaryList().Find("CABINET")->Changed);

    // While the server refuses new connections of the user, each try waits twice as long.
    struct LoginBack {
      QString user;
      ~LoginBack() { TestDatabase::instance().exec(QString("alter role %1 login").arg(user)); }
    } loginBack{user_};
    setUp(QString("alter role %1 nologin").arg(user_));
    setUp(QString("select pg_terminate_backend(%1)")
              .arg(listener.messenger->Channel()->BackendPid()));
    QTRY_VERIFY_WITH_TIMEOUT(listener.messenger->Reconnecting(), 5000);
    QVERIFY(!listener.messenger->Active());
    QTRY_COMPARE_WITH_TIMEOUT(listener.messenger->RetryDelay(), 400, 5000);
    QCOMPARE(resumed, 0);

    setUp(QString("alter role %1 login").arg(user_));
    QTRY_COMPARE_WITH_TIMEOUT(resumed, 1, 5000);
    QVERIFY(listener.messenger->Active());
    QVERIFY(!listener.messenger->Reconnecting());
    QCOMPARE(listener.messenger->RetryDelay(), 100);
    for (const char* name : {"CABINET", "ORDER_TYPE"})
      QVERIFY2(listener.collection.DictionaryList().Find(name)->Changed, name);

    sender.messenger->SendMessage(notice("TD", "FLOOR_EDITOR", "DR"));
    QTRY_COMPARE_WITH_TIMEOUT(listener.received, QStringList{"TD#FLOOR_EDITOR#DR"}, 5000);
  }

  // Logged off, a lost channel is not made again.
  void aDeactivatedMessengerDoesNotComeBack() {
    Workstation listener(user_);
    listener.messenger->SetRetryDelays(50, 50);
    const int pid = listener.messenger->Channel()->BackendPid();
    listener.messenger->Deactivate();
    setUp(QString("select pg_terminate_backend(%1)").arg(pid));
    QTest::qWait(200);
    QVERIFY(!listener.messenger->Reconnecting());
    QVERIFY(!listener.messenger->Active());
  }
};

TAVN_TEST_MAIN(TestEventMessager)
#include "tst_eventmessager.moc"
