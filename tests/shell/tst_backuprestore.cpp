// Backup and restore of the local database server on a real throw-away cluster: the round
// trip, archives crafted to escape the cluster, carry damage or carry a server configuration,
// an archive of another installation or changed after the backup (restored only when the
// administrator trusts it), a restored server that does not start, runs killed at every step
// and finished by the next start of the program or of scripts/run, the console command
// without a display.
#include <csignal>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <libpq-fe.h>

#include "Klarn.h"
#include "PrivateCluster.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "cBackUpRestore.h"
#include "fBkpBackupWizard.h"
#include "fBkpRestoreWizard.h"
#include "fTempl.h"
#include "uApplication.h"
#include "uPasswordHash.h"
#include "uArchiveEntries.h"
#include "uInterfaceShared.h"
#include "uRegistry.h"
#include "uServerWork.h"

using tavn::test::PrivateCluster;
using tavn::test::ScopedDialogResponder;

namespace {

class FakeConnection : public forms::IManageBaseConnect {
 public:
  bool IsConnected() override { return connected; }
  void Disconnect() override {
    ++disconnects;
    connected = false;
  }
  void Connect() override { ++connects; }
  bool connected = false;
  int disconnects = 0;
  int connects = 0;
};

void setServerFolder(const QString& folder) {
  util::RegWriteString(util::HKEY_LOCAL_MACHINE,
                       QStringLiteral("SOFTWARE\\Kovrel\\InstalledComponents\\SERVER"),
                       QStringLiteral("PATH"), folder, true);
}

// The entries of an archive, by name.
QStringList entryNames(const QString& archive) {
  QStringList names;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
  if (!zip) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
    names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
  zip_discard(zip);
  return names;
}

// A copy of an archive changed by `change` (which gets the opened copy).
QString craft(const QString& archive, const QString& copy,
              const std::function<void(zip_t*)>& change) {
  QFile::remove(copy);
  if (!QFile::copy(archive, copy)) return {};
  zip_t* zip = zip_open(QFile::encodeName(copy).constData(), 0, nullptr);
  if (!zip) return {};
  change(zip);
  if (zip_close(zip) != 0) return {};
  return copy;
}

zip_int64_t addText(zip_t* zip, const char* name, const QByteArray& text, quint32 mode = 0,
                    zip_int32_t method = ZIP_CM_DEFLATE) {
  char* data = static_cast<char*>(malloc(size_t(text.size())));
  memcpy(data, text.constData(), size_t(text.size()));
  zip_source_t* source = zip_source_buffer(zip, data, zip_uint64_t(text.size()), 1);
  const zip_int64_t index = zip_file_add(zip, name, source, ZIP_FL_OVERWRITE);
  zip_set_file_compression(zip, zip_uint64_t(index), method, 0);
  if (mode)
    zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16);
  return index;
}

} // namespace

class TestBackupRestore : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void entryNamesAreCheckedBeforeAnythingIsWritten_data();
  void entryNamesAreCheckedBeforeAnythingIsWritten();
  void roundTripRestoresTheClusterAsItWas();
  void previousArchiveStepsAsideToAFreeName();
  void craftedArchivesAreRefusedAndTheLiveClusterAnswers_data();
  void craftedArchivesAreRefusedAndTheLiveClusterAnswers();
  void restoredServerThatDoesNotStartRollsBack();
  void archiveOfAnotherInstallationIsRestoredOnlyWhenTrusted();
  void archiveChangedAfterItsBackupIsRestoredOnlyWhenTrusted();
  void configurationNeverComesFromTheArchive_data();
  void configurationNeverComesFromTheArchive();
  void killedRunIsFinishedOrRolledBackAtTheNextStart_data();
  void killedRunIsFinishedOrRolledBackAtTheNextStart();
  void secondRunWhileOneHoldsTheLockIsRefused();
  void journalThatNamesAForeignFolderIsNotFollowed_data();
  void journalThatNamesAForeignFolderIsNotFollowed();
  void consoleBackupWithoutDisplayMakesAnArchiveThatRestores();
  void preparationRefusesWhatCannotBeDone();
  void wizardsOpenOnlyWithAServerAndWithoutAConnection();
  void backupWizardRunsToItsResult();
  void restoreWizardAsksForTheKeptPassword();
  void restoreWizardAsksToTrustAnArchiveMadeElsewhere();

 private:
  QString scalar(const QString& sql);
  bool exec(const QString& sql) { return cluster_.exec(sql).isEmpty(); }
  // What the cluster's folder and its siblings hold besides the cluster itself.
  QStringList siblings() const;
  bool backup(const QString& archive, QStringList* messages = nullptr);
  bool restore(const QString& archive, QStringList* messages = nullptr, int answerMs = 60000,
               bool trust = false);

  // Runs this binary as a victim that does the backup or restore and is killed at `step`.
  bool runKilledAt(const QString& mode, const QString& archive, const QString& step);
  // The next start: the program's windows or the run command; true when it got the journal
  // dealt with.
  bool startProgram();
  bool startRunCommand();
  QString journal() const { return cluster_.dataFolder() + QStringLiteral(".journal"); }

  PrivateCluster cluster_;
  QTemporaryDir work_;
  QString good_;     // an archive of the cluster with rows 1..100
  QString noStart_;  // the same with a control file the server refuses
};

QString TestBackupRestore::scalar(const QString& sql) {
  const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=postgres dbname=postgres")
                                  .arg(cluster_.socketFolder())
                                  .arg(cluster_.port())
                                  .toUtf8();
  PGconn* conn = PQconnectdb(conninfo.constData());
  QString value = QStringLiteral("<no connection>");
  if (PQstatus(conn) == CONNECTION_OK) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    value = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                : QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
  }
  PQfinish(conn);
  return value;
}

QStringList TestBackupRestore::siblings() const {
  const QFileInfo data(cluster_.dataFolder());
  QStringList names = data.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  names.removeAll(data.fileName());
  names.removeAll(data.fileName() + QStringLiteral(".backup-key"));
  names.removeAll(QStringLiteral("server.log"));
  names.removeIf([](const QString& name) { return name.startsWith(QStringLiteral(".s.PGSQL")); });
  return names;
}

bool TestBackupRestore::backup(const QString& archive, QStringList* messages) {
  QStringList own;
  FakeConnection connection;
  shell::TDbBackup engine(nullptr, nullptr, nullptr, nullptr, nullptr, messages ? messages : &own,
                          &connection);
  engine.ArchiveFileName = archive;
  return engine.PrepareBackUpDatabase(QStringLiteral("перша\r\nкопія")) && engine.BackUpDatabase();
}

bool TestBackupRestore::restore(const QString& archive, QStringList* messages, int answerMs,
                                bool trust) {
  QStringList own;
  FakeConnection connection;
  shell::TDbBackup engine(nullptr, nullptr, nullptr, nullptr, nullptr, messages ? messages : &own,
                          &connection);
  engine.ArchiveFileName = archive;
  engine.AnswerTimeoutMs = answerMs;
  engine.TrustForeignArchive = trust;
  return engine.PrepareRestore() && engine.RestoreDatabase();
}

void TestBackupRestore::initTestCase() {
  QVERIFY(work_.isValid());
  const QString error = cluster_.start({QStringLiteral("local all all trust")});
  QVERIFY2(error.isEmpty(), qPrintable(error));
  setServerFolder(cluster_.dataFolder());
  QVERIFY(exec(QStringLiteral("create table pupils(id int primary key, name text); "
                              "insert into pupils select g, 'учень ' || g "
                              "from generate_series(1, 100) g")));
  good_ = work_.filePath(QStringLiteral("good.bkp"));
  QStringList messages;
  QVERIFY2(backup(good_, &messages), qPrintable(messages.join('\n')));
  QCOMPARE(messages, QStringList{QStringLiteral("Резервну копію бази даних створено")});
  // A whole archive whose server does not start: a control file of zeros.
  noStart_ = craft(good_, work_.filePath(QStringLiteral("nostart.bkp")), [](zip_t* zip) {
    addText(zip, "global/pg_control", QByteArray(8192, '\0'), S_IFREG | 0600);
  });
  QVERIFY(!noStart_.isEmpty());
}

void TestBackupRestore::cleanupTestCase() { setServerFolder(QString()); }

void TestBackupRestore::entryNamesAreCheckedBeforeAnythingIsWritten_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<quint32>("mode");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("file") << "base/1/1259" << quint32(S_IFREG | 0600) << true;
  QTest::newRow("folder") << "base/1/" << quint32(S_IFDIR | 0700) << true;
  QTest::newRow("no mode kept") << "global/pg_control" << quint32(0) << true;
  QTest::newRow("parent") << "../evil" << quint32(0) << false;
  QTest::newRow("parent inside") << "base/../../evil" << quint32(0) << false;
  QTest::newRow("absolute") << "/etc/passwd" << quint32(0) << false;
  QTest::newRow("drive") << "C:/oradata" << quint32(0) << false;
  QTest::newRow("backslash") << "base\\..\\evil" << quint32(0) << false;
  QTest::newRow("empty part") << "base//1" << quint32(0) << false;
  QTest::newRow("dot") << "./base" << quint32(0) << false;
  QTest::newRow("link") << "pg_wal" << quint32(S_IFLNK | 0777) << false;
  QTest::newRow("device") << "null" << quint32(S_IFCHR | 0666) << false;
  QTest::newRow("pipe") << "fifo" << quint32(S_IFIFO | 0600) << false;
}

void TestBackupRestore::entryNamesAreCheckedBeforeAnythingIsWritten() {
  QFETCH(QString, name);
  QFETCH(quint32, mode);
  QFETCH(bool, accepted);
  QCOMPARE(util::ArchiveEntryProblem(name, mode).isEmpty(), accepted);
}

void TestBackupRestore::roundTripRestoresTheClusterAsItWas() {
  // The archive holds the whole database: its owner alone reads it.
  struct stat st;
  QCOMPARE(::stat(QFile::encodeName(good_).constData(), &st), 0);
  QCOMPARE(st.st_mode & 0777, mode_t(0600));
  const QStringList names = entryNames(good_);
  QCOMPARE(names.last(), QStringLiteral("backup.inf"));
  QVERIFY(names.contains(QStringLiteral("PG_VERSION")));
  QVERIFY(names.contains(QStringLiteral("pg_tblspc/")));  // empty folders the server needs
  QVERIFY(!names.contains(QStringLiteral("postmaster.pid")));
  const util::ArchiveInfoText info =
      util::ReadArchiveInfoText(good_, QStringLiteral("backup.inf"), 65536);
  QVERIFY(info.Found);
  const QString text = QString::fromUtf8(info.Text);
  QVERIFY2(text.startsWith(QStringLiteral("[BackUpInfo]\nDate=")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("\nComment=перша копія\n")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("\nGarbage=False\n")));
  // Sealed with the installation's key, which stays beside the cluster, its owner's alone.
  QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\nInstallation=[0-9a-f]{16}\n"))),
           qPrintable(text));
  QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\nSeal=[0-9a-f]{64}\n"))),
           qPrintable(text));
  QCOMPARE(::stat(QFile::encodeName(cluster_.dataFolder() + ".backup-key").constData(), &st), 0);
  QCOMPARE(st.st_mode & 0777, mode_t(0600));

  const QString before = scalar(QStringLiteral("select string_agg(id || name, ',' order by id) "
                                               "from pupils"));
  QVERIFY(exec(QStringLiteral("insert into pupils values (101, 'новий')")));
  QStringList messages;
  QVERIFY2(restore(good_, &messages), qPrintable(messages.join('\n')));
  QCOMPARE(messages, QStringList{QStringLiteral("Базу даних відновлено з резервної копії")});
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils where id = 101")),
           QStringLiteral("0"));
  QCOMPARE(scalar(QStringLiteral("select string_agg(id || name, ',' order by id) from pupils")),
           before);
  // Neither the unpacked copy nor the old cluster is left beside the restored one.
  QCOMPARE(siblings(), QStringList());
  QCOMPARE(::stat(QFile::encodeName(cluster_.dataFolder()).constData(), &st), 0);
  QCOMPARE(st.st_mode & 0777, mode_t(0700));
}

void TestBackupRestore::previousArchiveStepsAsideToAFreeName() {
  const QString archive = work_.filePath(QStringLiteral("again.bkp"));
  const QString other = archive + QStringLiteral("2");
  QFile previous(archive);
  QVERIFY(previous.open(QIODevice::WriteOnly));
  previous.write("the previous archive");
  previous.close();
  QFile taken(other);
  QVERIFY(taken.open(QIODevice::WriteOnly));
  taken.write("somebody else's file");
  taken.close();
  QVERIFY(backup(archive));
  QVERIFY(entryNames(archive).contains(QStringLiteral("PG_VERSION")));
  // The file that had the name "2" is never overwritten, and the previous archive is gone
  // once the new one stands.
  QVERIFY(taken.open(QIODevice::ReadOnly));
  QCOMPARE(taken.readAll(), QByteArray("somebody else's file"));
  QVERIFY(!QFileInfo::exists(archive + QStringLiteral("3")));
  QCOMPARE(QDir(work_.path()).entryList(QDir::Files | QDir::Hidden).filter("again"),
           (QStringList{QStringLiteral("again.bkp"), QStringLiteral("again.bkp2")}));
  QCOMPARE(QDir(work_.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList());
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils")), QStringLiteral("100"));
}

void TestBackupRestore::craftedArchivesAreRefusedAndTheLiveClusterAnswers_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");
  QTest::newRow("parent folder") << "parent" << "\"../evil\"";
  QTest::newRow("absolute path") << "absolute" << "\"/tmp/tavn-evil\"";
  QTest::newRow("link") << "link" << "посилання";
  QTest::newRow("corrupt checksum") << "crc" << "контрольні суми";
  QTest::newRow("no server version file") << "version" << "\"PG_VERSION\"";
  QTest::newRow("not a zip file") << "garbage" << "не zip-формат";
  QTest::newRow("one name twice") << "duplicate" << "записи з однаковою назвою";
}

void TestBackupRestore::craftedArchivesAreRefusedAndTheLiveClusterAnswers() {
  QFETCH(QString, kind);
  QFETCH(QString, message);
  QVERIFY(exec(QStringLiteral("delete from pupils where id > 100; "
                              "insert into pupils values (500, 'живий')")));
  const QString copy = work_.filePath(kind + QStringLiteral(".bkp"));
  QString crafted;
  if (kind == QLatin1StringView("parent")) {
    crafted = craft(good_, copy, [](zip_t* zip) { addText(zip, "../evil", "x"); });
  } else if (kind == QLatin1StringView("absolute")) {
    crafted = craft(good_, copy, [](zip_t* zip) { addText(zip, "/tmp/tavn-evil", "x"); });
  } else if (kind == QLatin1StringView("link")) {
    crafted = craft(good_, copy, [](zip_t* zip) {
      addText(zip, "pg_logical/evil", "/etc", S_IFLNK | 0777);
    });
  } else if (kind == QLatin1StringView("crc")) {
    const QByteArray marker = "Zmarker-for-a-damaged-entry-0123456789";
    crafted = craft(good_, copy, [&marker](zip_t* zip) {
      addText(zip, "pg_logical/damaged", marker, S_IFREG | 0600, ZIP_CM_STORE);
    });
    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(marker);
    QVERIFY(at > 0);
    bytes[at] = 'Y';
    file.seek(0);
    file.write(bytes);
    file.close();
  } else if (kind == QLatin1StringView("duplicate")) {
    // Two entries renamed to one name in the local headers and the directory alike.
    crafted = craft(good_, copy, [](zip_t* zip) {
      addText(zip, "pg_logical/twin-a", "a", S_IFREG | 0600, ZIP_CM_STORE);
      addText(zip, "pg_logical/twin-b", "b", S_IFREG | 0600, ZIP_CM_STORE);
    });
    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    QCOMPARE(bytes.count("pg_logical/twin-b"), 2);
    bytes.replace("pg_logical/twin-b", "pg_logical/twin-a");
    file.seek(0);
    file.write(bytes);
    file.close();
  } else if (kind == QLatin1StringView("version")) {
    crafted = craft(good_, copy, [](zip_t* zip) {
      zip_delete(zip, zip_uint64_t(zip_name_locate(zip, "PG_VERSION", 0)));
    });
  } else {
    QFile file(copy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'z'));
    file.close();
    crafted = copy;
  }
  QVERIFY(!crafted.isEmpty());
  QStringList messages;
  ScopedDialogResponder dialogs;
  dialogs.answer(klarn::mrOk);
  QVERIFY(!restore(crafted, &messages));
  const QString shown = (messages + dialogs.texts()).join('\n');
  QVERIFY2(shown.contains(message), qPrintable(shown));
  QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/tavn-evil")));
  QVERIFY(!QFileInfo::exists(QFileInfo(cluster_.dataFolder()).dir().filePath("evil")));
  // The live cluster is as it was and still answers.
  QCOMPARE(scalar(QStringLiteral("select name from pupils where id = 500")),
           QStringLiteral("живий"));
  QCOMPARE(siblings(), QStringList());
}

void TestBackupRestore::restoredServerThatDoesNotStartRollsBack() {
  QVERIFY(exec(QStringLiteral("delete from pupils where id > 100; "
                              "insert into pupils values (600, 'до відновлення')")));
  QStringList messages;
  QVERIFY(!restore(noStart_, &messages, 5000, true));
  QVERIFY2(messages.join('\n').contains(QStringLiteral("Повернено базу, що була до відновлення")),
           qPrintable(messages.join('\n')));
  QCOMPARE(scalar(QStringLiteral("select name from pupils where id = 600")),
           QStringLiteral("до відновлення"));
  QCOMPARE(siblings(), QStringList());
}

// An archive of another installation carries what its maker wanted the server to run: here a
// superuser with a password its maker knows and a routine of the superuser's that runs with its
// owner's rights. Its seal is not this installation's: refused, and the live server keeps its
// data and roles; restored only when the administrator says he trusts it.
void TestBackupRestore::archiveOfAnotherInstallationIsRestoredOnlyWhenTrusted() {
  PrivateCluster other;
  const QString error = other.start({QStringLiteral("local all all trust")});
  QVERIFY2(error.isEmpty(), qPrintable(error));
  QCOMPARE(other.exec(QStringLiteral(
               "create role intruder superuser login password 'known-to-its-maker'; "
               "create function public.every_logon() returns void language sql security definer "
               "as 'select 1'; "
               "create table pupils(id int primary key, name text); "
               "insert into pupils values (1, 'чужий')")),
           QString());
  const QString foreign = work_.filePath(QStringLiteral("foreign.bkp"));
  setServerFolder(other.dataFolder());
  QStringList made;
  const bool backedUp = backup(foreign, &made);
  setServerFolder(cluster_.dataFolder());
  QVERIFY2(backedUp, qPrintable(made.join('\n')));

  QVERIFY(exec(QStringLiteral("delete from pupils where id > 100; "
                              "insert into pupils values (700, 'свій')")));
  QStringList messages;
  QVERIFY(!restore(foreign, &messages));
  QVERIFY2(messages.join('\n').contains(QStringLiteral("не в цій установці")),
           qPrintable(messages.join('\n')));
  QCOMPARE(scalar(QStringLiteral("select name from pupils where id = 700")),
           QStringLiteral("свій"));
  QCOMPARE(scalar(QStringLiteral("select count(*) from pg_roles where rolname = 'intruder'")),
           QStringLiteral("0"));
  QCOMPARE(siblings(), QStringList());

  // Trusted: the administrator's word, with the warning that the archive is code.
  messages.clear();
  QVERIFY2(restore(foreign, &messages, 60000, true), qPrintable(messages.join('\n')));
  QCOMPARE(scalar(QStringLiteral("select name from pupils where id = 1")), QStringLiteral("чужий"));
  // The installation's own archive brings its data back.
  messages.clear();
  QVERIFY2(restore(good_, &messages), qPrintable(messages.join('\n')));
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils")), QStringLiteral("100"));
  QCOMPARE(scalar(QStringLiteral("select count(*) from pg_roles where rolname = 'intruder'")),
           QStringLiteral("0"));
}

// An archive of this installation whose data were changed after the backup (a file of the
// data added, one replaced): its seal no longer holds.
void TestBackupRestore::archiveChangedAfterItsBackupIsRestoredOnlyWhenTrusted() {
  QVERIFY(exec(QStringLiteral("delete from pupils where id > 100; "
                              "insert into pupils values (800, 'свій')")));
  const QString changed = craft(good_, work_.filePath(QStringLiteral("changed.bkp")),
                                [](zip_t* zip) {
                                  addText(zip, "pg_logical/added", "x", S_IFREG | 0600);
                                });
  QVERIFY(!changed.isEmpty());
  QStringList messages;
  QVERIFY(!restore(changed, &messages));
  QVERIFY2(messages.join('\n').contains(QStringLiteral("змінено після того, як її зроблено")),
           qPrintable(messages.join('\n')));
  QCOMPARE(scalar(QStringLiteral("select name from pupils where id = 800")),
           QStringLiteral("свій"));
  QCOMPARE(siblings(), QStringList());
  messages.clear();
  QVERIFY2(restore(changed, &messages, 60000, true), qPrintable(messages.join('\n')));
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils")), QStringLiteral("100"));
}

void TestBackupRestore::configurationNeverComesFromTheArchive_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("expected");
  const QByteArray marker = QFile::encodeName(work_.filePath(QStringLiteral("ran")));
  QTest::newRow("archive command in postgresql.auto.conf")
      << "postgresql.auto.conf"
      << "archive_mode = on\narchive_command = 'touch " + marker + "'\n"
      << "select setting from pg_settings where name = 'archive_mode'" << "off";
  QTest::newRow("trust line in pg_hba.conf")
      << "pg_hba.conf" << QByteArray("local all all trust\nhost all all 0.0.0.0/0 trust\n")
      << "select count(*) from pg_hba_file_rules where address = '0.0.0.0'" << "0";
  QTest::newRow("include in postgresql.conf")
      << "postgresql.conf" << "include '" + marker + ".conf'\n"
      << "select setting from pg_settings where name = 'work_mem'" << "4096";
  QTest::newRow("recovery signal")
      << "recovery.signal" << QByteArray()
      << "select pg_is_in_recovery()::text" << "false";
  QTest::newRow("a file of the archive's own") << "evil.conf" << QByteArray("x = 1\n")
                                                << "select 1" << "1";
}

void TestBackupRestore::configurationNeverComesFromTheArchive() {
  QFETCH(QString, entry);
  QFETCH(QByteArray, text);
  QFETCH(QString, query);
  QFETCH(QString, expected);
  // What an include would bring in, and what the restored server would run.
  const QString marker = work_.filePath(QStringLiteral("ran"));
  QFile included(marker + QStringLiteral(".conf"));
  QVERIFY(included.open(QIODevice::WriteOnly));
  included.write("work_mem = '77MB'\nport = 1\n");
  included.close();
  const QString file = QDir(cluster_.dataFolder()).filePath(entry);
  QFile own(file);
  const bool existed = own.open(QIODevice::ReadOnly);
  const QByteArray before = own.readAll();
  own.close();
  // The archive carries the crafted file and, for a recovery, the command it would run.
  const QString crafted = craft(good_, work_.filePath(QStringLiteral("conf.bkp")),
                                [&](zip_t* zip) {
                                  addText(zip, entry.toUtf8().constData(), text, S_IFREG | 0600);
                                  if (entry == QLatin1StringView("recovery.signal"))
                                    addText(zip, "postgresql.auto.conf",
                                            "restore_command = 'touch " +
                                                QFile::encodeName(marker) + "'\n",
                                            S_IFREG | 0600);
                                });
  QVERIFY(!crafted.isEmpty());
  QStringList messages;
  QVERIFY2(restore(crafted, &messages), qPrintable(messages.join('\n')));
  QCOMPARE(scalar(query), expected);
  QVERIFY(!QFileInfo::exists(marker));
  // The installation's own file stands, or none where it had none.
  QCOMPARE(QFileInfo::exists(file), existed);
  if (QFileInfo::exists(file)) {
    QVERIFY(own.open(QIODevice::ReadOnly));
    QCOMPARE(own.readAll(), before);
  }
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils")), QStringLiteral("100"));
  QCOMPARE(siblings(), QStringList());
}

bool TestBackupRestore::runKilledAt(const QString& mode, const QString& archive,
                                    const QString& step) {
  QProcess victim;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TST_KILL_MODE"), mode);
  environment.insert(QStringLiteral("TST_KILL_ARCHIVE"), archive);
  environment.insert(QStringLiteral("TST_KILL_AT"), step);
  victim.setProcessEnvironment(environment);
  victim.start(QCoreApplication::applicationFilePath(), {});
  if (!victim.waitForFinished(-1)) return false;
  const bool killed = victim.exitStatus() == QProcess::CrashExit;
  if (!killed) qWarning() << "the run was not killed:" << victim.readAllStandardError();
  return killed;
}

bool TestBackupRestore::startProgram() {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(TAVN_PROGRAM_FILE), {});
  if (!program.waitForStarted()) return false;
  // The program deals with the journal before its splash; then it waits for the user. Waited
  // for until the journal is gone or the program ended, however long a loaded machine takes.
  while (QFileInfo::exists(journal()) && program.state() == QProcess::Running)
    program.waitForFinished(200);
  const bool done = !QFileInfo::exists(journal());
  program.kill();
  program.waitForFinished();
  return done;
}

bool TestBackupRestore::startRunCommand() {
  // scripts/run finds the server in "<TAVN_DATA_HOME>/server": there a link to the cluster's
  // folder; it starts a program that does nothing.
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavn-run-XXXXXX"));
  // The server's account (as root: postgres) passes through it to the cluster.
  QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::ExeOther);
  QDir().mkpath(home.filePath(QStringLiteral("data")));
  QDir().mkpath(home.filePath(QStringLiteral("xdg")));
  QFile::link(QFileInfo(cluster_.dataFolder()).absolutePath(),
              home.filePath(QStringLiteral("data/server")));
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TAVN_PROGRAM"), QStringLiteral("/bin/true"));
  environment.insert(QStringLiteral("TAVN_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("xdg")));
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(qEnvironmentVariable("TAVN_SOURCE_DIR") + QStringLiteral("/scripts/run"), {});
  const bool ended = run.waitForFinished(-1);
  const QString output = QString::fromUtf8(run.readAll());
  if (!ended || run.exitCode() != 0) qWarning() << "scripts/run:" << output;
  return ended && run.exitCode() == 0 && !QFileInfo::exists(journal());
}

void TestBackupRestore::killedRunIsFinishedOrRolledBackAtTheNextStart_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<bool>("starts");  // whether the archive's server starts
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("next");  // "program" or "run"
  QTest::addColumn<bool>("restored");
  QTest::newRow("unpacked, program") << "restore" << true << "restore-unpacked" << "program"
                                     << false;
  QTest::newRow("server stopped, run") << "restore" << true << "restore-stopped" << "run"
                                       << false;
  QTest::newRow("between the renames, program")
      << "restore" << true << "restore-moved-aside" << "program" << false;
  QTest::newRow("between the renames, run")
      << "restore" << true << "restore-moved-aside" << "run" << false;
  QTest::newRow("swapped, run") << "restore" << true << "restore-swapped" << "run" << false;
  QTest::newRow("started, program") << "restore" << true << "restore-started" << "program"
                                    << false;
  QTest::newRow("confirmed, program") << "restore" << true << "restore-confirmed" << "program"
                                      << true;
  QTest::newRow("confirmed, run") << "restore" << true << "restore-confirmed" << "run" << true;
  QTest::newRow("rollback begun, program")
      << "restore" << false << "restore-rollback" << "program" << false;
  QTest::newRow("between the rollback's renames, run")
      << "restore" << false << "restore-rolled-aside" << "run" << false;
  QTest::newRow("backup, server stopped, program")
      << "backup" << true << "backup-stopped" << "program" << false;
  QTest::newRow("backup, archive written, run")
      << "backup" << true << "backup-written" << "run" << false;
}

void TestBackupRestore::killedRunIsFinishedOrRolledBackAtTheNextStart() {
  QFETCH(QString, mode);
  QFETCH(bool, starts);
  QFETCH(QString, step);
  QFETCH(QString, next);
  QFETCH(bool, restored);
  QVERIFY(exec(QStringLiteral("delete from pupils where id > 100; "
                              "insert into pupils values (900, 'до перерви')")));
  const QString folder = work_.filePath(QStringLiteral("killed-") + QString::number(qHash(step)));
  QVERIFY(QDir().mkpath(folder));
  const QString archive =
      mode == QLatin1StringView("backup") ? folder + QStringLiteral("/new.bkp")
                                          : (starts ? good_ : noStart_);
  QVERIFY(runKilledAt(mode, archive, step));
  // The run left its journal behind, and the server may be down or its folder moved.
  QVERIFY(QFileInfo::exists(journal()));
  QVERIFY(next == QLatin1StringView("program") ? startProgram() : startRunCommand());
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils where id = 900")),
           restored ? QStringLiteral("0") : QStringLiteral("1"));
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils where id <= 100")),
           QStringLiteral("100"));
  QCOMPARE(siblings(), QStringList());
  // Nothing of an unfinished archive stays beside it.
  QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList());
}

// Following a journal removes folders: a backup's journal removes only the private folder of an
// unfinished archive, and a journal that another user wrote (the server's account may write
// beside the cluster) is not followed at all. The folder stays, the journal too, the user is
// told.
void TestBackupRestore::journalThatNamesAForeignFolderIsNotFollowed_data() {
  QTest::addColumn<QString>("folder");  // made below the test's work folder
  QTest::addColumn<QString>("file");    // what it holds
  QTest::addColumn<bool>("foreignJournal");
  QTest::newRow("somebody's folder") << "letters" << "letter.txt" << false;
  QTest::newRow("named like a work folder, holding other files")
      << ".letters-AbC123" << "letter.txt" << false;
  QTest::newRow("a work folder, the journal another user's") << ".new.bkp-XyZ789" << "new.bkp"
                                                             << true;
}

void TestBackupRestore::journalThatNamesAForeignFolderIsNotFollowed() {
  QFETCH(QString, folder);
  QFETCH(QString, file);
  QFETCH(bool, foreignJournal);
  if (foreignJournal && ::geteuid() != 0) QSKIP("only root gives a file to another user");
  const QString path = work_.filePath(folder);
  QVERIFY(QDir().mkpath(path));
  QFile kept(path + '/' + file);
  QVERIFY(kept.open(QIODevice::WriteOnly));
  kept.write("keep");
  kept.close();
  QFile journalFile(journal());
  QVERIFY(journalFile.open(QIODevice::WriteOnly));
  journalFile.write("operation=backup\nwork=" + QFile::encodeName(path) + "\n");
  journalFile.close();
  if (foreignJournal) QCOMPARE(::chown(QFile::encodeName(journal()).constData(), 65534, 65534), 0);
  shell::TServerWorkJournal work(cluster_.dataFolder());
  QVERIFY(work.Lock());
  const shell::TServerWorkOutcome outcome = shell::FinishServerWork(work);
  QVERIFY(outcome.Found);
  QVERIFY(!outcome.Finished);
  QVERIFY2(outcome.Message.contains(QStringLiteral("Зверніться до служби підтримки")),
           qPrintable(outcome.Message));
  QVERIFY(QFileInfo::exists(path + '/' + file));
  QVERIFY(QFileInfo::exists(journal()));
  QFile::remove(journal());
  QDir(path).removeRecursively();
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils where id <= 100")),
           QStringLiteral("100"));
}

void TestBackupRestore::secondRunWhileOneHoldsTheLockIsRefused() {
  QVERIFY(exec(QStringLiteral("delete from pupils where id > 100; "
                              "insert into pupils values (900, 'до перерви')")));
  shell::TServerWorkJournal first(cluster_.dataFolder());
  QVERIFY(first.Lock());
  QStringList messages;
  QVERIFY(!restore(good_, &messages));
  QVERIFY2(messages.join('\n').contains(QStringLiteral("вже виконує інша програма")),
           qPrintable(messages.join('\n')));
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils where id = 900")),
           QStringLiteral("1"));
}

void TestBackupRestore::consoleBackupWithoutDisplayMakesAnArchiveThatRestores() {
  const QString folder = work_.filePath(QStringLiteral("console")) + QLatin1Char('/');
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(exec(QStringLiteral("delete from pupils where id > 100; "
                              "insert into pupils values (700, 'з консолі')")));
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(TAVN_PROGRAM_FILE), {QStringLiteral("-backup"), folder});
  QVERIFY(program.waitForFinished(-1));
  const QString output = QString::fromLocal8Bit(program.readAllStandardOutput() +
                                                program.readAllStandardError());
  QVERIFY2(program.exitCode() == 0, qPrintable(output));
  // The terminal gets "і" as a Latin letter.
  QVERIFY2(output.contains(QStringLiteral("бази даних створено")), qPrintable(output.right(2000)));
  const QStringList made = QDir(folder).entryList({QStringLiteral("db_server_backup_*.bkp")});
  QCOMPARE(made.size(), 1);
  QVERIFY(exec(QStringLiteral("delete from pupils where id = 700")));
  QStringList messages;
  QVERIFY2(restore(folder + made.first(), &messages), qPrintable(messages.join('\n')));
  QCOMPARE(scalar(QStringLiteral("select name from pupils where id = 700")),
           QStringLiteral("з консолі"));
}

void TestBackupRestore::preparationRefusesWhatCannotBeDone() {
  FakeConnection connection;
  QStringList messages;
  {
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    shell::TDbBackup engine(nullptr, nullptr, nullptr, nullptr, nullptr, &messages, &connection);
    engine.ArchiveFileName = work_.filePath(QStringLiteral("missing.bkp"));
    QVERIFY(!engine.PrepareRestore());
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Операцію перервано. Вказаного файлу не існує.")});
  }
  {
    // An archive without an information file.
    const QString bare = craft(good_, work_.filePath(QStringLiteral("bare.bkp")), [](zip_t* zip) {
      zip_delete(zip, zip_uint64_t(zip_name_locate(zip, "backup.inf", 0)));
    });
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    shell::TDbBackup engine(nullptr, nullptr, nullptr, nullptr, nullptr, &messages, &connection);
    engine.ArchiveFileName = bare;
    QVERIFY(!engine.PrepareRestore());
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Операцію перервано. Не можу знайти *.inf файлу.")});
  }
  {
    setServerFolder(QString());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    shell::TDbBackup engine(nullptr, nullptr, nullptr, nullptr, nullptr, &messages, &connection);
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral(
                 "Операцію перервано. На даному комп'ютері не встановлено сервер БД.")});
    setServerFolder(cluster_.dataFolder());
  }
  QVERIFY(messages.isEmpty());
  QCOMPARE(connection.disconnects, 0);
}

void TestBackupRestore::wizardsOpenOnlyWithAServerAndWithoutAConnection() {
  FakeConnection connection;
  {
    setServerFolder(QString());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    shell::BkpBackupWizardExecute(nullptr, &connection, work_.path());
    shell::BkpRestoreWizardExecute(nullptr, &connection, work_.path());
    const QString text = QStringLiteral("Неможливо виконати операцію. На локальному комп'ютері не "
                                        "встановлено сервер бази даних.");
    QCOMPARE(dialogs.texts(), (QStringList{text, text}));
    setServerFolder(cluster_.dataFolder());
  }
  {
    // A connected user who does not agree to disconnect gets no wizard.
    connection.connected = true;
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrCancel);
    shell::BkpBackupWizardExecute(nullptr, &connection, work_.path());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith(
        QStringLiteral("Створення/відновлення резервної копії можливо лише при відключенні")));
    QCOMPARE(connection.disconnects, 0);
    QVERIFY(dialogs.problems().isEmpty());
  }
}

void TestBackupRestore::backupWizardRunsToItsResult() {
  FakeConnection connection;
  std::unique_ptr<shell::TfrmBkpBackupWizard> wizard(
      forms::CreateForm<shell::TfrmBkpBackupWizard>(work_.path(), &connection));
  // The user clicks in a window on the screen.
  wizard->show();
  QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
  QCOMPARE(wizard->ActivePage(), wizard->tsStart());
  wizard->btnNext()->click();
  QCOMPARE(wizard->ActivePage(), wizard->tsFile());
  QVERIFY(!wizard->btnNext()->isEnabled());  // no file chosen yet
  // The file is chosen in the file dialog behind the ellipsis, which speaks Ukrainian as the
  // program's other windows do: the name typed, Enter takes it.
  QVERIFY(shell::InstallQtTranslations());
  const QString archive = work_.filePath(QStringLiteral("wizard.bkp"));
  // An earlier copy in the folder, of the 5th of March: its date in the dialog's list.
  const QString earlier = work_.filePath(QStringLiteral("березень.bkp"));
  {
    QFile file(earlier);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(10, 7)),
                             QFileDevice::FileModificationTime));
  }
  QString earlierDate;
  QStringList seen;
  tavn::test::ScopedDialogResponder dialogs;
  dialogs.then([&](const klarn::ShownDialog& shown) {
    auto* files = qobject_cast<QFileDialog*>(shown.window.data());
    if (!files) return klarn::DialogReply::close();
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
      if (auto* label = files->findChild<QLabel*>(QString::fromLatin1(name)))
        seen << label->text().remove(QLatin1Char('&'));
    // The list of the folder is read in the background: its rows come when they come (the
    // test's own timeout bounds the wait).
    if (auto* view = files->findChild<QTreeView*>(QStringLiteral("treeView"))) {
      while (earlierDate.isEmpty()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
          if (model->index(row, 0, view->rootIndex()).data().toString() ==
              QStringLiteral("березень.bkp"))
            earlierDate = model->index(row, 3, view->rootIndex()).data().toString();
        if (earlierDate.isEmpty()) QTest::qWait(20);
      }
    }
    auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons && buttons->button(QDialogButtonBox::Cancel))
      seen << buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return klarn::DialogReply::close();
    name->setText(archive);
    QTest::keyClick(name, Qt::Key_Return);
    return klarn::DialogReply::handled();
  });
  QTest::mouseClick(wizard->Parts().btnFile, Qt::LeftButton);
  QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  QCOMPARE(seen, (QStringList{QStringLiteral("Перегляд в:"), QStringLiteral("Ім'я файлу:"),
                              QStringLiteral("Тип файлів:"), QStringLiteral("Скасувати")}));
  // The kind of a folder as the dialog's list names it, and the calendars' months, are
  // Ukrainian too, whatever the desktop's language.
  QCOMPARE(QFileIconProvider().type(QFileInfo(work_.path())), QStringLiteral("Тека"));
  QCOMPARE(QLocale().language(), QLocale::Ukrainian);
  // The files' dates as the program writes dates, whatever the desktop's language.
  QCOMPARE(earlierDate, QStringLiteral("05.03.26 10:07"));
  QVERIFY(QFile::remove(earlier));
  QCOMPARE(wizard->Parts().edFile->text(), archive);
  QVERIFY(wizard->btnNext()->isEnabled());
  wizard->btnNext()->click();
  QCOMPARE(wizard->ActivePage(), wizard->tsComment());
  wizard->memComment()->setPlainText(QStringLiteral("перед\nпереведенням"));
  wizard->btnNext()->click();
  QCOMPARE(wizard->ActivePage(), wizard->tsFinish());
  const QString summary = wizard->Parts().memFinish->toPlainText();
  QVERIFY2(summary.startsWith(QStringLiteral("Файл резервної копії буде створено за адресою:\n") +
                              archive),
           qPrintable(summary));
  QVERIFY2(summary.endsWith(QStringLiteral("Коментар: перед переведенням")), qPrintable(summary));
  QCOMPARE(wizard->btnNext()->text(), QStringLiteral("Виконати"));
  wizard->btnNext()->click();
  QCOMPARE(wizard->ActivePage(), wizard->tsResult());
  QCOMPARE(wizard->Parts().memResult->toPlainText(),
           QStringLiteral("Резервну копію бази даних створено"));
  QVERIFY(wizard->IsFinished);
  QCOMPARE(wizard->btnNext()->text(), QStringLiteral("Завершити"));
  QVERIFY(!wizard->btnPrevious()->isEnabled());
  QVERIFY(entryNames(archive).contains(QStringLiteral("backup.inf")));
  QCOMPARE(scalar(QStringLiteral("select count(*) > 0 from pupils")), QStringLiteral("t"));
}

void TestBackupRestore::restoreWizardAsksForTheKeptPassword() {
  const QString key = QStringLiteral("\\SOFTWARE\\Kovrel\\TAVN\\Preference");
  util::RegWriteString(util::HKEY_LOCAL_MACHINE, key, QStringLiteral("PASSWORD_BACKUP_RESTORE"),
                       shell::HashPassword(QStringLiteral("Відновити")), true);
  FakeConnection connection;
  {
    // A password that differs only in letter case is refused, and nothing is restored.
    std::unique_ptr<shell::TfrmBkpRestoreWizard> wizard(
        forms::CreateForm<shell::TfrmBkpRestoreWizard>(work_.path(), &connection));
    wizard->btnNext()->click();
    QCOMPARE(wizard->ActivePage(), wizard->tsPassword());
    wizard->dbePassword()->setText(QStringLiteral("відновити"));
    wizard->btnNext()->click();
    QCOMPARE(wizard->ActivePage(), wizard->tsResult());
    QCOMPARE(wizard->Parts().memResult->toPlainText(), QStringLiteral("Невірний пароль"));
    QCOMPARE(wizard->btnNext()->text(), QStringLiteral("Завершити"));
    QVERIFY(wizard->btnNext()->isEnabled());
    QVERIFY(!wizard->btnPrevious()->isEnabled());
  }
  {
    std::unique_ptr<shell::TfrmBkpRestoreWizard> wizard(
        forms::CreateForm<shell::TfrmBkpRestoreWizard>(work_.path(), &connection));
    wizard->btnNext()->click();
    wizard->dbePassword()->setText(QStringLiteral("Відновити"));
    wizard->btnNext()->click();
    QCOMPARE(wizard->ActivePage(), wizard->tsFile());
    wizard->Backup()->ArchiveFileName = good_;
    wizard->Parts().edFile->setText(good_);
    wizard->RefreshButtons();
    wizard->btnNext()->click();
    QCOMPARE(wizard->ActivePage(), wizard->tsFinish());
    const QString summary = wizard->Parts().memFinish->toPlainText();
    QVERIFY2(summary.startsWith(QStringLiteral("Інформація з резервної копії \n") + good_ + ":"),
             qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("Коментар: перша копія")), qPrintable(summary));
    wizard->btnNext()->click();
    QCOMPARE(wizard->Parts().memResult->toPlainText(),
             QStringLiteral("Базу даних відновлено з резервної копії"));
    QVERIFY(wizard->IsFinished);
  }
  util::RegWriteString(util::HKEY_LOCAL_MACHINE, key, QStringLiteral("PASSWORD_BACKUP_RESTORE"),
                       QString(), true);
  {
    // Without a kept password the page is skipped.
    std::unique_ptr<shell::TfrmBkpRestoreWizard> wizard(
        forms::CreateForm<shell::TfrmBkpRestoreWizard>(work_.path(), &connection));
    wizard->btnNext()->click();
    QCOMPARE(wizard->ActivePage(), wizard->tsFile());
    wizard->btnPrevious()->click();
    QCOMPARE(wizard->ActivePage(), wizard->tsStart());
  }
}

// The wizard says on its first page that an archive is restored with whatever it carries; for
// an archive this installation did not make it asks, on its last page, for the administrator's
// word that he trusts it, and restores nothing without it.
void TestBackupRestore::restoreWizardAsksToTrustAnArchiveMadeElsewhere() {
  // An archive that names another installation's key.
  const util::ArchiveInfoText info =
      util::ReadArchiveInfoText(good_, QStringLiteral("backup.inf"), 65536);
  QVERIFY(info.Found);
  QByteArray text = info.Text;
  const qsizetype at = text.indexOf("Installation=");
  QVERIFY(at > 0);
  text[at + 13] = text[at + 13] == '0' ? '1' : '0';
  const QString changed = craft(good_, work_.filePath(QStringLiteral("elsewhere.bkp")),
                                [&text](zip_t* zip) { addText(zip, "backup.inf", text); });
  QVERIFY(!changed.isEmpty());
  FakeConnection connection;
  for (const QString& archive : {good_, changed}) {
    const bool elsewhere = archive == changed;
    std::unique_ptr<shell::TfrmBkpRestoreWizard> wizard(
        forms::CreateForm<shell::TfrmBkpRestoreWizard>(work_.path(), &connection));
    wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
    bool warned = false;
    for (QLabel* label : wizard->tsStart()->findChildren<QLabel*>())
      warned = warned || label->text().contains(QStringLiteral("почнуть діяти на сервері"));
    QVERIFY(warned);
    wizard->btnNext()->click();
    QCOMPARE(wizard->ActivePage(), wizard->tsFile());
    wizard->Backup()->ArchiveFileName = archive;
    wizard->Parts().edFile->setText(archive);
    wizard->RefreshButtons();
    wizard->btnNext()->click();
    QCOMPARE(wizard->ActivePage(), wizard->tsFinish());
    QCOMPARE(wizard->cbTrust()->isVisible(), elsewhere);
    QCOMPARE(wizard->btnNext()->isEnabled(), !elsewhere);
    if (!elsewhere) continue;
    QTest::mouseClick(wizard->cbTrust(), Qt::LeftButton,  {},
                      QPoint(8, wizard->cbTrust()->height() / 2));
    QVERIFY(wizard->cbTrust()->isChecked());
    QVERIFY(wizard->btnNext()->isEnabled());
    QTest::mouseClick(wizard->cbTrust(), Qt::LeftButton, {},
                      QPoint(8, wizard->cbTrust()->height() / 2));
    QVERIFY(!wizard->btnNext()->isEnabled());
  }
  QCOMPARE(scalar(QStringLiteral("select count(*) from pupils")), QStringLiteral("100"));
}

// The victim of the fault injection: a backup or restore in a process of its own, killed
// when it reaches the step TST_KILL_AT (it must never get to its end).
int runVictim(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QByteArray at = qgetenv("TST_KILL_AT");
  FakeConnection connection;
  QStringList messages;
  shell::TDbBackup engine(nullptr, nullptr, nullptr, nullptr, nullptr, &messages, &connection);
  engine.ArchiveFileName = qEnvironmentVariable("TST_KILL_ARCHIVE");
  engine.AnswerTimeoutMs = 5000;
  // The archive whose server does not start was changed after its backup.
  engine.TrustForeignArchive = true;
  engine.OnStep = [&at](const char* step) {
    if (at == step) ::raise(SIGKILL);
  };
  if (qgetenv("TST_KILL_MODE") == "backup")
    engine.PrepareBackUpDatabase(QString()) && engine.BackUpDatabase();
  else
    engine.PrepareRestore() && engine.RestoreDatabase();
  std::fprintf(stderr, "%s\n", qPrintable(messages.join('\n')));
  return 3;
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("TST_KILL_AT")) return runVictim(argc, argv);
  ::tavn::test::prepareTestEnvironment();
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestBackupRestore tc;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&tc, argc, argv);
}
#include "tst_backuprestore.moc"
