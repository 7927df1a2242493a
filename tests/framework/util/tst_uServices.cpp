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
  QVERIFY(StartServiceByName(cluster_));
  QCOMPARE(GetServiceState(cluster_), int(SERVICE_RUNNING));
  QVERIFY(QFileInfo(cluster_ + "/server.log").size() > 0);
  // Starting a running server fails, as a second "net start" did.
  QVERIFY(!StartServiceByName(cluster_));
  QVERIFY(StopServiceByName(cluster_));
  QCOMPARE(GetServiceState(cluster_), int(SERVICE_STOPPED));
  QVERIFY(!StopServiceByName(cluster_));
}

TAVN_TEST_MAIN(TestUServices)
#include "tst_uServices.moc"
