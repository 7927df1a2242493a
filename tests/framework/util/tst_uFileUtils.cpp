#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QMessageBox>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "OraErrors.h"
#include "uFileUtils.h"

using namespace util;

namespace {

void makeFile(const QString& fileName, qint64 size = 1) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QByteArray(size, 'x'));
}

QStringList filesBelow(const QString& folder) {
  QStringList names;
  QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) names << QDir(folder).relativeFilePath(files.next());
  names.sort();
  return names;
}

// Sets an environment variable for one scope.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const QByteArray& value)
      : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~EnvironmentValue() {
    if (wasSet_)
      qputenv(name_, saved_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray saved_;
  bool wasSet_;
};

// Runs `act` on the modal window of type T once it is shown; a window that `act` leaves open
// (a failed check returns early) is closed, so that the test fails instead of hanging.
template <typename T>
void whenShown(std::function<void(T*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(window);
      if (window->isVisible()) window->reject();
    }
  });
  timer->start();
}

void typeFileName(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(edit);
  edit->clear();
  QTest::keyClicks(edit, name);
  // The completer may offer the name in a list: take it, as a user would.
  if (auto* completer = edit->completer(); completer && completer->popup()->isVisible())
    QTest::keyClick(completer->popup(), Qt::Key_Return);
  if (dialog->isVisible()) QTest::keyClick(edit, Qt::Key_Return);

}

}  // namespace

class TestUFileUtils : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void testExtractDBInitFileWritesResource();
  void testExtractDBInitFileFailures();
  void testStripTrailingBackslash_data();
  void testStripTrailingBackslash();
  void testTempFolders_data();
  void testTempFolders();
  void testTempImportDirIsFreshAndPrivate_data();
  void testTempImportDirIsFreshAndPrivate();
  void testPrivateFolder();

  void testMatchesFileMask_data();
  void testMatchesFileMask();
  void testDeleteFilesByMasks();
  void testDeleteFilesByMasksOneLevelDeep();
  void testDeleteFilesByMasksReportsFailure();
  void testSizes();
  void testDiskFreeSize();
  void testComputerName();

  void testRunAndWaitExitCodes_data();
  void testRunAndWaitExitCodes();
  void testRunAndWaitReportsProgress();
  void testRunCommandUsesNoShell();

  void testServiceStateFromClusterFolder_data();
  void testServiceStateFromClusterFolder();
  void testNoClusterIsNeitherOpenedNorStarted();

  void testCheckFileForWrite_data();
  void testCheckFileForWrite();

  void testFileDialogFilter_data();
  void testFileDialogFilter();
  void testSelectFileNameChoosesExistingFile();
  void testSelectFileNameRefusesMissingFileAndCancels();

 private:
  QTemporaryDir dir_;
  QString work_;
};

void TestUFileUtils::init() {
  work_ = dir_.filePath(QTest::currentTestFunction());
  QDir(work_).removeRecursively();
  QDir().mkpath(work_);
}

// ---- files and folders of imports ---------------------------------------------------------

void TestUFileUtils::testExtractDBInitFileWritesResource() {
  const QString target = work_ + "/IDAPI32.CFG";
  makeFile(target, 5000);
  QVERIFY(ExtractDBInitFile("TEST_CFG", target));
  QFile written(target);
  QVERIFY(written.open(QIODevice::ReadOnly));
  QCOMPARE(written.readAll(), QByteArray("[Init]\nPath=/tmp\n\0binary", 24));
}

void TestUFileUtils::testExtractDBInitFileFailures() {
  QVERIFY_THROWS_EXCEPTION(ora::Exception, ExtractDBInitFile("NO_SUCH", work_ + "/x.cfg"));
  QVERIFY(!QFile::exists(work_ + "/x.cfg"));
  QVERIFY(!ExtractDBInitFile("TEST_CFG", work_ + "/missing/folder/x.cfg"));
  QVERIFY(!ExtractDBInitFile("TEST_CFG", "/proc/version"));
}

void TestUFileUtils::testStripTrailingBackslash_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("stripped");
  QTest::newRow("one") << "/home/school/" << "/home/school";
  QTest::newRow("none") << "/home/school" << "/home/school";
  QTest::newRow("only one of two") << "/home//" << "/home/";
  QTest::newRow("root stays") << "/" << "/";
  QTest::newRow("empty") << "" << "";
}

void TestUFileUtils::testStripTrailingBackslash() {
  QFETCH(QString, path);
  QFETCH(QString, stripped);
  QCOMPARE(StripTrailingBackslash(path), stripped);
}

void TestUFileUtils::testTempFolders_data() {
  QTest::addColumn<QByteArray>("tmpdir");  // null: unset
  QTest::addColumn<QString>("withSlash");
  QTest::addColumn<QString>("withoutSlash");
  QTest::newRow("unset") << QByteArray() << "/tmp/" << "/tmp";
  QTest::newRow("no slash") << QByteArray("/var/tmp") << "/var/tmp/" << "/var/tmp";
  QTest::newRow("slash") << QByteArray("/var/tmp/") << "/var/tmp/" << "/var/tmp";
  QTest::newRow("empty counts as unset") << QByteArray("") << "/tmp/" << "/tmp";
}

void TestUFileUtils::testTempFolders() {
  QFETCH(QByteArray, tmpdir);
  QFETCH(QString, withSlash);
  QFETCH(QString, withoutSlash);
  const EnvironmentValue value("TMPDIR", tmpdir);
  QCOMPARE(GetTempDir(true), withSlash);
  QCOMPARE(GetTempDir(false), withoutSlash);
}

void TestUFileUtils::testTempImportDirIsFreshAndPrivate_data() {
  QTest::addColumn<bool>("viaTmpdir");   // the base folder given as TMPDIR, else as the file's
  QTest::addColumn<int>("baseMode");     // permissions of the base folder
  QTest::addColumn<bool>("otherOwner");  // the base folder belongs to another user
  QTest::addColumn<QString>("suffix");
  QTest::addColumn<bool>("made");
  QTest::newRow("folder of the package") << false << 0755 << false << "7" << true;
  QTest::newRow("TMPDIR") << true << 0700 << false << "7" << true;
  QTest::newRow("shared with sticky bit") << true << 01777 << false << "" << true;
  QTest::newRow("shared without sticky bit") << false << 0777 << false << "7" << false;
  QTest::newRow("group may write") << true << 0770 << false << "7" << false;
  QTest::newRow("suffix with a slash") << false << 0755 << false << "/../x" << false;
  if (::geteuid() == 0)
    QTest::newRow("another user's folder") << false << 0755 << true << "7" << false;
}

void TestUFileUtils::testTempImportDirIsFreshAndPrivate() {
  QFETCH(bool, viaTmpdir);
  QFETCH(int, baseMode);
  QFETCH(bool, otherOwner);
  QFETCH(QString, suffix);
  QFETCH(bool, made);
  const QString base = work_ + "/base";
  QVERIFY(QDir().mkpath(base));
  QVERIFY(::chmod(QFile::encodeName(base).constData(), mode_t(baseMode)) == 0);
  if (otherOwner) QVERIFY(::chown(QFile::encodeName(base).constData(), 65534, 65534) == 0);
  const EnvironmentValue value("TMPDIR", viaTmpdir ? base.toUtf8() : QByteArray());
  const QString package = base + "/school.SDPA";
  const QString first = GetTempImportDir(package, suffix);
  if (!made) {
    QCOMPARE(first, QString());
    QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    return;
  }
  const QString second = GetTempImportDir(package, suffix);
  QVERIFY2(first.startsWith(base + "/TempImport" + suffix + "-"), qPrintable(first));
  QVERIFY(second != first);
  for (const QString& folder : {first, second}) {
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(IsPrivateFolder(folder));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0700);
  }
}

void TestUFileUtils::testPrivateFolder() {
  const QString own = work_ + "/own";
  QVERIFY(QDir().mkpath(own));
  QVERIFY(::chmod(QFile::encodeName(own).constData(), 0700) == 0);
  QVERIFY(IsPrivateFolder(own));
  QVERIFY(::chmod(QFile::encodeName(own).constData(), 0755) == 0);
  QVERIFY(IsPrivateFolder(own));  // others may read, not write
  QVERIFY(::chmod(QFile::encodeName(own).constData(), 0757) == 0);
  QVERIFY(!IsPrivateFolder(own));
  QVERIFY(::chmod(QFile::encodeName(own).constData(), 0700) == 0);
  QVERIFY(QFile::link(own, work_ + "/link"));
  QVERIFY(!IsPrivateFolder(work_ + "/link"));
  QVERIFY(!IsPrivateFolder(work_ + "/absent"));
  makeFile(work_ + "/file");
  QVERIFY(!IsPrivateFolder(work_ + "/file"));
  if (::geteuid() == 0) {
    QVERIFY(::chown(QFile::encodeName(own).constData(), 65534, 65534) == 0);
    QVERIFY(!IsPrivateFolder(own));
  }
}

// ---- deleting by masks, sizes ---------------------------------------------------------------

void TestUFileUtils::testMatchesFileMask_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("mask");
  QTest::addColumn<bool>("matches");
  QTest::newRow("extension") << "PUPIL.DB" << "*.DB" << true;
  QTest::newRow("extension other case") << "pupil.db" << "*.DB" << true;
  QTest::newRow("other extension") << "PUPIL.MB" << "*.DB" << false;
  QTest::newRow("longer extension") << "PUPIL.DBX" << "*.DB" << false;
  QTest::newRow("all with dot") << "a.b" << "*.*" << true;
  QTest::newRow("all without dot") << "README" << "*.*" << true;
  QTest::newRow("no extension asked") << "README" << "*." << true;
  QTest::newRow("no extension, has one") << "a.zip" << "*." << false;
  QTest::newRow("question mark") << "f1.zip" << "f?.zip" << true;
  QTest::newRow("question mark needs one") << "f.zip" << "f?.zip" << false;
  QTest::newRow("regex characters literal") << "a+b(1).zip" << "a+b(1).zip" << true;
  QTest::newRow("dot is literal") << "aXzip" << "a.zip" << false;
  QTest::newRow("cyrillic") << "Звіт.XLSX" << "звіт.xlsx" << true;
}

void TestUFileUtils::testMatchesFileMask() {
  QFETCH(QString, name);
  QFETCH(QString, mask);
  QFETCH(bool, matches);
  QCOMPARE(MatchesFileMask(name, mask), matches);
}

void TestUFileUtils::testDeleteFilesByMasks() {
  // A folder without table files still loses its zip files.
  makeFile(work_ + "/package.zip");
  makeFile(work_ + "/PACKAGE2.ZIP");
  makeFile(work_ + "/keep.txt");
  makeFile(work_ + "/.hidden.zip");
  makeFile(work_ + "/noextension");
  QDir().mkpath(work_ + "/folder.zip");
  QVERIFY(ClearDirectory(work_, {"*.DB", "*.MB", "*.zip", "*."}));
  QCOMPARE(filesBelow(work_), QStringList{"keep.txt"});
  QVERIFY(QFileInfo(work_ + "/folder.zip").isDir());
  QVERIFY(DeleteFilesByMasks(work_ + "/absent", {"*.*"}, true));
  QVERIFY(ClearDirectory(work_, {"*.nothing"}));
}

void TestUFileUtils::testDeleteFilesByMasksOneLevelDeep() {
  makeFile(work_ + "/a.DB");
  makeFile(work_ + "/sub/b.DB");
  makeFile(work_ + "/sub/b.txt");
  makeFile(work_ + "/sub/deeper/c.DB");
  makeFile(dir_.filePath("outside/d.DB"));
  QVERIFY(QFile::link(dir_.filePath("outside"), work_ + "/link"));
  QVERIFY(DeleteFilesByMasks(work_, {"*.DB"}, true));
  QCOMPARE(filesBelow(work_), (QStringList{"sub/b.txt", "sub/deeper/c.DB"}));
  // A linked folder is never entered.
  QVERIFY(QFile::exists(dir_.filePath("outside/d.DB")));
  QVERIFY(QFileInfo(work_ + "/sub/deeper").isDir());
}

void TestUFileUtils::testDeleteFilesByMasksReportsFailure() {
  // Files of /proc cannot be deleted by anyone.
  QVERIFY(!DeleteFilesByMasks("/proc/self", {"stat*"}, false));
  QVERIFY(QFile::exists("/proc/self/stat"));
}

void TestUFileUtils::testSizes() {
  makeFile(work_ + "/a", 1000);
  makeFile(work_ + "/.b", 20);
  makeFile(work_ + "/sub/c", 300);
  makeFile(work_ + "/sub/.hidden/d", 4);
  QCOMPARE(GetFileSizeByName(work_ + "/a"), qint64(1000));
  QCOMPARE(GetFileSizeByName(work_ + "/none"), qint64(0));
  QCOMPARE(GetFileSizeByName(work_ + "/sub"), qint64(0));
  QCOMPARE(GetDirectorySize(work_), qint64(1324));
  QCOMPARE(GetDirectorySize(work_ + "/none"), qint64(0));
}

void TestUFileUtils::testDiskFreeSize() {
  QCOMPARE(GetDiskFreeSize("", 0), qint64(0));
  const qint64 bytes = QStorageInfo(work_).bytesAvailable();
  QVERIFY(bytes > 0);
  // The free space changes while other tests write: compare in megabytes, loosely.
  QVERIFY(qAbs(GetDiskFreeSize(work_, 20) - (bytes >> 20)) <= 64);
  // A file that is not there yet counts on the disk of its nearest folder.
  QVERIFY(qAbs(GetDiskFreeSize(work_ + "/new/folder/file.xls", 20) - (bytes >> 20)) <= 64);
  QVERIFY(GetDiskFreeSize(work_, 10) >= GetDiskFreeSize(work_, 20) * 1024);
}

void TestUFileUtils::testComputerName() {
  QCOMPARE(GetLocalComputerName(), QSysInfo::machineHostName().left(255));
  QVERIFY(!GetLocalComputerName().isEmpty());
}

// ---- processes ------------------------------------------------------------------------------

void TestUFileUtils::testRunAndWaitExitCodes_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("code");
  QTest::newRow("success") << "true" << QStringList{} << 0;
  QTest::newRow("exit code") << "sh" << QStringList{"-c", "exit 3"} << 3;
  QTest::newRow("output discarded") << "sh" << QStringList{"-c", "yes | head -c 1000000"} << 0;
  QTest::newRow("cannot start") << "/no/such/program" << QStringList{} << -1;
  QTest::newRow("killed") << "sh" << QStringList{"-c", "kill -9 $$"} << -1;
}

void TestUFileUtils::testRunAndWaitExitCodes() {
  QFETCH(QString, program);
  QFETCH(QStringList, arguments);
  QFETCH(int, code);
  QCOMPARE(RunAndWait(program, arguments), code);
}

void TestUFileUtils::testRunAndWaitReportsProgress() {
  QList<int> calls;
  QCOMPARE(RunAndWait("sleep", {"0.3"}, [&](int percent) { calls << percent; }, 50), 0);
  QVERIFY(calls.size() >= 2);
  QCOMPARE(calls.last(), 100);
  calls.removeLast();
  QVERIFY(std::all_of(calls.begin(), calls.end(), [](int percent) { return percent == 0; }));
  // A quick command: only the final call.
  calls.clear();
  QCOMPARE(RunAndWait("true", {}, [&](int percent) { calls << percent; }), 0);
  QCOMPARE(calls, QList<int>{100});
}

void TestUFileUtils::testRunCommandUsesNoShell() {
  QCOMPARE(RunCommand(QString("touch \"%1/a b\" %1/c;touch %1/d").arg(work_)), 0);
  QCOMPARE(filesBelow(work_), (QStringList{"a b", "c;touch", "d"}));
  QCOMPARE(RunCommand(""), -1);
}

// ---- the local database server --------------------------------------------------------------

void TestUFileUtils::testServiceStateFromClusterFolder_data() {
  QTest::addColumn<QByteArray>("pidFile");  // null: none
  QTest::addColumn<int>("state");
  const QByteArray pid = QByteArray::number(::getpid());
  const QByteArray lines = pid + "\n/x\n1\n5432\n/tmp\nlocalhost\n  1 2\n";
  QTest::newRow("no pid file") << QByteArray() << int(SERVICE_STOPPED);
  QTest::newRow("ready") << lines + "ready   \n" << int(SERVICE_RUNNING);
  QTest::newRow("standby") << lines + "standby \n" << int(SERVICE_RUNNING);
  QTest::newRow("starting") << lines + "starting\n" << int(SERVICE_START_PENDING);
  QTest::newRow("stopping") << lines + "stopping\n" << int(SERVICE_STOP_PENDING);
  QTest::newRow("state not written yet") << pid + "\n/x\n" << int(SERVICE_START_PENDING);
  // A pid file left behind by a crash names a process that is gone.
  QTest::newRow("stale") << QByteArray("999999999\n/x\n1\n5432\n/tmp\n*\n 1 2\nready   \n")
                         << int(SERVICE_STOPPED);
}

void TestUFileUtils::testServiceStateFromClusterFolder() {
  QFETCH(QByteArray, pidFile);
  QFETCH(int, state);
  makeFile(work_ + "/PG_VERSION");
  if (!pidFile.isNull()) {
    QFile file(work_ + "/postmaster.pid");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pidFile);
  }
  QCOMPARE(GetServiceState(work_), state);
  int error = -1;
  QVERIFY(CanOpenService(work_, SERVICE_QUERY_STATUS, &error));
  QCOMPARE(error, 0);
  // The owner (here the user running the tests) may start and stop it.
  QVERIFY(CanOpenService(work_, SERVICE_START | SERVICE_STOP));
}

void TestUFileUtils::testNoClusterIsNeitherOpenedNorStarted() {
  int error = 0;
  QVERIFY(!CanOpenService(work_, SERVICE_START, &error));
  QCOMPARE(error, ENOENT);
  QVERIFY(!CanOpenService("", SERVICE_QUERY_STATUS, &error));
  QCOMPARE(GetServiceState(work_), int(SERVICE_STATE_UNKNOWN));
  QCOMPARE(GetServiceState(work_ + "/absent"), int(SERVICE_STATE_UNKNOWN));
  QVERIFY(!StartServiceByName(work_));
  QVERIFY(!StopServiceByName(work_));
  // Nothing ran: no log of a start attempt appeared.
  QCOMPARE(filesBelow(work_), QStringList{});
  // A cluster named by a relative path, or by something that looks like an option of pg_ctl,
  // is not a server either.
  makeFile(work_ + "/cluster/PG_VERSION");
  QVERIFY(CanOpenService(work_ + "/cluster", SERVICE_QUERY_STATUS));
  const QString before = QDir::currentPath();
  QDir::setCurrent(work_);
  for (const QString& name : {QString("cluster"), QString("-Dcluster"), QString("./cluster")}) {
    const bool opened = CanOpenService(name, SERVICE_START, &error);
    const bool started = StartServiceByName(name);
    QDir::setCurrent(before);
    QVERIFY2(!opened && !started, qPrintable(name));
    QCOMPARE(error, ENOENT);
    QDir::setCurrent(work_);
  }
  QDir::setCurrent(before);
  QCOMPARE(filesBelow(work_), QStringList{"cluster/PG_VERSION"});
}

// ---- dialogs --------------------------------------------------------------------------------

void TestUFileUtils::testCheckFileForWrite_data() {
  QTest::addColumn<QString>("name");         // below the test's folder unless absolute
  QTest::addColumn<QStringList>("existing");  // files made first
  QTest::addColumn<QStringList>("answers");   // captions clicked, in order
  QTest::addColumn<QStringList>("texts");     // the windows shown ("%1": the test's folder)
  QTest::addColumn<bool>("result");
  QTest::addColumn<QStringList>("left");      // files below the folder afterwards
  const QString exists = "Файл %1/report.xls вже існує.\nБажаєте перезаписати?";
  const QString noFolder = "Директорія %1/new/deeper не існує.\nСтворити директорію?";
  QTest::newRow("new file") << "report.xls" << QStringList{} << QStringList{} << QStringList{}
                            << true << QStringList{};
  QTest::newRow("existing file, cancel")
      << "report.xls" << QStringList{"report.xls"} << QStringList{"Відміна"}
      << QStringList{exists} << false << QStringList{"report.xls"};
  // The check leaves the file as it was: the export replaces it only once written whole.
  QTest::newRow("existing file, overwrite")
      << "report.xls" << QStringList{"report.xls"} << QStringList{"ОК"} << QStringList{exists}
      << true << QStringList{"report.xls"};
  QTest::newRow("missing folder, cancel")
      << "new/deeper/report.xls" << QStringList{} << QStringList{"Відміна"}
      << QStringList{noFolder} << false << QStringList{};
  QTest::newRow("missing folder, make it")
      << "new/deeper/report.xls" << QStringList{} << QStringList{"ОК"} << QStringList{noFolder}
      << true << QStringList{};
  QTest::newRow("folder cannot be made")
      << "/dev/null/report.xls" << QStringList{} << QStringList{"ОК", "ОК"}
      << QStringList{"Директорія /dev/null не існує.\nСтворити директорію?",
                     "Неможливо створити директорію."}
      << false << QStringList{};
  QTest::newRow("file cannot be written")
      << "report.xls" << QStringList{"report.xls/inside"} << QStringList{"ОК", "ОК"}
      << QStringList{exists, "Неможливо створити або редагувати файл %1/report.xls."} << false
      << QStringList{"report.xls/inside"};
  QTest::newRow("read-only folder")
      << "readonly/report.xls" << QStringList{"readonly/old.txt"} << QStringList{"ОК"}
      << QStringList{"Неможливо створити або редагувати файл %1/readonly/report.xls."} << false
      << QStringList{"readonly/old.txt"};
  QTest::newRow("relative name")
      << "relative" << QStringList{} << QStringList{"ОК"}
      << QStringList{"Диск заповнено або він захищений від запису."} << false << QStringList{};
}

void TestUFileUtils::testCheckFileForWrite() {
  QFETCH(QString, name);
  QFETCH(QStringList, existing);
  QFETCH(QStringList, answers);
  QFETCH(QStringList, texts);
  QFETCH(bool, result);
  QFETCH(QStringList, left);
  for (const QString& file : existing) makeFile(work_ + "/" + file, 10);
  if (QTest::currentDataTag() == QByteArray("read-only folder"))
    QFile::setPermissions(work_ + "/readonly", QFile::ReadOwner | QFile::ExeOwner);
  QString fileName = name.startsWith('/') ? name : work_ + "/" + name;
  if (QTest::currentDataTag() == QByteArray("relative name")) fileName = name;
  tavn::test::ScopedDialogResponder dialogs;
  for (const QString& answer : answers) dialogs.click(answer);
  QCOMPARE(CheckFileForWrite(fileName), result);
  QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  QStringList shown;
  for (const QString& text : texts) shown << (text.contains("%1") ? text.arg(work_) : text);
  QCOMPARE(dialogs.texts(), shown);
  QCOMPARE(filesBelow(work_), left);
  if (QTest::currentDataTag() == QByteArray("existing file, cancel") ||
      QTest::currentDataTag() == QByteArray("existing file, overwrite"))
    QCOMPARE(GetFileSizeByName(fileName), qint64(10));
  if (QTest::currentDataTag() == QByteArray("missing folder, make it"))
    QVERIFY(QFileInfo(work_ + "/new/deeper").isDir());
  if (QTest::currentDataTag() == QByteArray("read-only folder"))
    QFile::setPermissions(work_ + "/readonly", QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner);
}

void TestUFileUtils::testFileDialogFilter_data() {
  QTest::addColumn<QString>("windows");
  QTest::addColumn<QString>("qt");
  QTest::newRow("one") << "MS Excel files|*.xls" << "MS Excel files (*.xls)";
  QTest::newRow("two, patterns named")
      << "Архіви БД (*.bkp)|*.bkp|Всі файли (*.*)|*.*" << "Архіви БД (*.bkp);;Всі файли (*)";
  QTest::newRow("several patterns") << "Малюнки|*.jpg;*.gif" << "Малюнки (*.jpg *.gif)";
  QTest::newRow("packages") << "Пакети: (*.SDPA)|*.SDPA" << "Пакети: (*.SDPA)";
  QTest::newRow("empty") << "" << "";
}

void TestUFileUtils::testFileDialogFilter() {
  QFETCH(QString, windows);
  QFETCH(QString, qt);
  QCOMPARE(FileDialogFilter(windows), qt);
}

void TestUFileUtils::testSelectFileNameChoosesExistingFile() {
  makeFile(work_ + "/school.SDPA");
  makeFile(work_ + "/other.txt");
  QString title;
  whenShown<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    QCOMPARE(dialog->directory().absolutePath(), work_);
    QCOMPARE(dialog->nameFilters(), QStringList{"Пакети: (*.SDPA)"});
    typeFileName(dialog, "school.SDPA");
  });
  const QString chosen =
      SelectFileName("Вибір пакетів АС \"Тарвін\"", "Пакети: (*.SDPA)|*.SDPA", work_);
  QCOMPARE(title, "Вибір пакетів АС \"Тарвін\"");
  QCOMPARE(chosen, work_ + "/school.SDPA");
}

void TestUFileUtils::testSelectFileNameRefusesMissingFileAndCancels() {
  QString warning;
  bool stayedOpen = false;
  whenShown<QFileDialog>([&](QFileDialog* dialog) {
    whenShown<QMessageBox>([&](QMessageBox* box) {
      warning = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    typeFileName(dialog, "absent.SDPA");
    stayedOpen = dialog->isVisible();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  QCOMPARE(SelectFileName("Вибір", "Пакети|*.SDPA", work_), "");
  QVERIFY(warning.contains("absent.SDPA"));
  QVERIFY(stayedOpen);
}

TAVN_TEST_MAIN(TestUFileUtils)
#include "tst_uFileUtils.moc"
