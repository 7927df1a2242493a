#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "uFileUtils.h"

using namespace util;

// Starts and stops a real local database server: a PostgreSQL cluster made for the test.
class TestUServices : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void testStartAndStopTheCluster();
  void testAServerThatCannotStartFails();

 private:
  QTemporaryDir base_;
  QString cluster_;
};

void TestUServices::initTestCase() {
  QVERIFY(base_.isValid());
  cluster_ = base_.filePath("cluster");
  QStringList initdb{"/usr/lib/postgresql/15/bin/initdb", "-D", cluster_, "-A", "trust", "-E",
                     "UTF8", "--locale=C.UTF-8"};
  // PostgreSQL refuses to run as root: the cluster then belongs to the postgres user, as at a
  // school where the server runs under its own account.
  if (::geteuid() == 0) {
    QCOMPARE(RunAndWait("chown", {"postgres:postgres", base_.path()}), 0);
    initdb = QStringList{"-u", "postgres", "--"} + initdb;
    initdb.prepend("runuser");
  }
  QCOMPARE(RunAndWait(initdb.takeFirst(), initdb), 0);
  // No TCP port: the socket lies in the cluster's folder, so tests never collide.
  QFile config(cluster_ + "/postgresql.conf");
  QVERIFY(config.open(QIODevice::Append));
  config.write(QString("listen_addresses = ''\nunix_socket_directories = '%1'\n")
                   .arg(cluster_)
                   .toUtf8());
}

void TestUServices::cleanupTestCase() {
  if (GetServiceState(cluster_) != SERVICE_STOPPED) StopServiceByName(cluster_);
}

void TestUServices::testStartAndStopTheCluster() {
  QCOMPARE(GetServiceState(cluster_), int(SERVICE_STOPPED));
  QVERIFY(CanOpenService(cluster_, SERVICE_START | SERVICE_STOP));
  // A descriptor the program holds (as it holds the lock of the cluster's folder during a
  // restore) must not live on in the server.
  const QString held = base_.filePath("held");
  const int descriptor = ::open(QFile::encodeName(held).constData(), O_CREAT | O_RDWR, 0600);
  QVERIFY(descriptor >= 0);
  QVERIFY(StartServiceByName(cluster_));
  ::close(descriptor);
  QCOMPARE(GetServiceState(cluster_), int(SERVICE_RUNNING));
  QVERIFY(QFileInfo(cluster_ + "/server.log").size() > 0);
  // The server stands apart from the program: in a session of its own, no child of it, as
  // the cluster's owner, holding none of its descriptors.
  QFile pidFile(cluster_ + "/postmaster.pid");
  QVERIFY(pidFile.open(QIODevice::ReadOnly));
  const pid_t server = pid_t(pidFile.readLine().trimmed().toLongLong());
  pidFile.close();
  QVERIFY(server > 0);
  QVERIFY(::getsid(server) != ::getsid(0));
  // The fields of /proc/<pid>/stat after the name: state, parent, ... (none once reaped).
  const auto processStat = [](pid_t pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return QList<QByteArray>();
    return stat.readAll().split(')').last().trimmed().split(' ');
  };
  QVERIFY(processStat(server).value(1).toLongLong() != ::getpid());
  QCOMPARE(QFileInfo(QString("/proc/%1").arg(server)).ownerId(),
           QFileInfo(cluster_).ownerId());
  for (const QFileInfo& entry :
       QDir(QString("/proc/%1/fd").arg(server)).entryInfoList(
           QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    QVERIFY2(entry.symLinkTarget() != held, qPrintable(entry.filePath()));
  // Starting a running server fails, as a second "net start" did.
  QVERIFY(!StartServiceByName(cluster_));
  QVERIFY(StopServiceByName(cluster_));
  QCOMPARE(GetServiceState(cluster_), int(SERVICE_STOPPED));
  QVERIFY(!QFileInfo::exists(cluster_ + "/postmaster.pid"));
  // Ended (its parent may not have reaped it yet).
  const QList<QByteArray> ended = processStat(server);
  QVERIFY2(ended.isEmpty() || ended.first() == "Z", ended.value(0).constData());
  QVERIFY(!StopServiceByName(cluster_));
  // Started and stopped again, as a backup does.
  QVERIFY(StartServiceByName(cluster_));
  QCOMPARE(GetServiceState(cluster_), int(SERVICE_RUNNING));
  QVERIFY(StopServiceByName(cluster_));
  QCOMPARE(GetServiceState(cluster_), int(SERVICE_STOPPED));
}

// A server that ends at its start (here a setting it cannot take) is reported at once, not
// after the whole wait for its start; the cluster is left stopped and starts once mended.
void TestUServices::testAServerThatCannotStartFails() {
  const QString config = cluster_ + "/postgresql.auto.conf";
  QFile file(config);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray kept = file.readAll();
  file.close();
  QVERIFY(file.open(QIODevice::Append));
  file.write("shared_buffers = 'не число'\n");
  file.close();
  QVERIFY(!StartServiceByName(cluster_));
  QCOMPARE(GetServiceState(cluster_), int(SERVICE_STOPPED));
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(kept);
  file.close();
  QVERIFY(StartServiceByName(cluster_));
  QCOMPARE(GetServiceState(cluster_), int(SERVICE_RUNNING));
  QVERIFY(StopServiceByName(cluster_));
}

TAVN_TEST_MAIN(TestUServices)
#include "tst_uServices.moc"
