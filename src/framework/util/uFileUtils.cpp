#include "uFileUtils.h"

#include <cerrno>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>

#include "OracleDataSet.h"
#include "libDialogs.h"
#include "uUtils.h"

namespace util {

// ---- files and folders of imports ---------------------------------------------------------

bool ExtractDBInitFile(const QString& resourceName, const QString& fileName) {
  const QByteArray content = ReadResource("DB_INIT_FILES", resourceName);
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(content) == content.size() && file.flush();
}

QString StripTrailingBackslash(const QString& path) {
  if (path.size() > 1 && path.endsWith('/')) return path.left(path.size() - 1);
  return path;
}

namespace {

// A folder to make work folders in: one's own or the superuser's, and, when others may write
// it, with the sticky bit, so that no one else can rename or remove what is made there.
bool isSafeParentFolder(const QString& folder) {
  struct stat info {};
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  if (info.st_uid != ::geteuid() && info.st_uid != 0) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0;
}

} // namespace

QString GetTempImportDir(const QString& fileName, const QString& suffix) {
  if (suffix.contains('/')) return {};
  const QString temp = qEnvironmentVariable("TMPDIR");
  const QString base =
      temp.isEmpty() ? QFileInfo(fileName).absolutePath() : StripTrailingBackslash(temp);
  if (!isSafeParentFolder(base)) return {};
  QByteArray pattern = QFile::encodeName(base + "/TempImport" + suffix + "-XXXXXX");
  if (!::mkdtemp(pattern.data())) return {};  // made with mode 0700
  const QString made = QFile::decodeName(pattern);
  return IsPrivateFolder(made) ? made : QString();
}

bool IsPrivateFolder(const QString& folder) {
  struct stat info {};
  if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &info) != 0)
    return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool MatchesFileMask(const QString& fileName, const QString& mask) {
  if (mask == "*" || mask == "*.*") return true;
  // "*." asks for names without an extension, as the old file dialogs knew it.
  if (mask == "*.") return !fileName.contains('.');
  QString pattern;
  for (const QChar c : mask) {
    if (c == '*')
      pattern += ".*";
    else if (c == '?')
      pattern += '.';
    else
      pattern += QRegularExpression::escape(QString(c));
  }
  const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
  return expression.match(fileName).hasMatch();
}

bool DeleteFilesByMasks(const QString& folder, const QStringList& masks, bool withSubfolders) {
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) return true;
  if (withSubfolders) {
    const QFileInfoList subfolders =
        dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& subfolder : subfolders)
      if (!subfolder.isSymLink() && !DeleteFilesByMasks(subfolder.filePath(), masks, false))
        return false;
  }
  bool deleted = true;
  const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& mask : masks)
    for (const QFileInfo& file : files)
      if (MatchesFileMask(file.fileName(), mask) && QFileInfo::exists(file.filePath()))
        deleted = QFile::remove(file.filePath()) && deleted;
  return deleted;
}

bool ClearDirectory(const QString& folder, const QStringList& masks) {
  return DeleteFilesByMasks(folder, masks, false);
}

// ---- disk, processes, files ---------------------------------------------------------------

QString GetLocalComputerName() { return QSysInfo::machineHostName().left(255); }

qint64 GetDiskFreeSize(const QString& path, int shift) {
  if (path.isEmpty()) return 0;
  QFileInfo existing(QFileInfo(path).absoluteFilePath());
  while (!existing.exists() && !existing.isRoot()) existing.setFile(existing.absolutePath());
  const QStorageInfo storage(existing.absoluteFilePath());
  if (!storage.isValid()) return 0;
  return storage.bytesAvailable() >> shift;
}

QString GetTempDir(bool withBackslash) {
  QString temp = qEnvironmentVariable("TMPDIR");
  if (temp.isEmpty()) temp = "/tmp";
  if (withBackslash) return temp.endsWith('/') ? temp : temp + '/';
  return StripTrailingBackslash(temp);
}

int RunAndWait(const QString& program, const QStringList& arguments, const RunProgress& progress,
               int stepMs) {
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, arguments);
  if (!process.waitForStarted(-1)) return -1;
  while (!process.waitForFinished(stepMs)) {
    if (process.state() == QProcess::NotRunning) break;
    if (progress) progress(0);
  }
  if (progress) progress(100);
  if (process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}

int RunCommand(const QString& commandLine) {
  QStringList arguments = QProcess::splitCommand(commandLine);
  if (arguments.isEmpty()) return -1;
  const QString program = arguments.takeFirst();
  return RunAndWait(program, arguments);
}

qint64 GetFileSizeByName(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.isFile() ? info.size() : 0;
}

qint64 GetDirectorySize(const QString& folder) {
  qint64 total = 0;
  QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) total += GetFileSizeByName(files.next());
  return total;
}

// ---- the local database server ------------------------------------------------------------

namespace {

// A server is named by the absolute path of its cluster's folder (the machine setting's value):
// a relative name would depend on the folder the program was started in.
bool isCluster(const QString& folder) {
  return !folder.isEmpty() && QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir() &&
         QFileInfo(QDir(folder).filePath("PG_VERSION")).isReadable();
}

// pg_ctl of the cluster's own PostgreSQL version, else the one on the PATH.
QString pgCtlFor(const QString& folder) {
  QFile versionFile(QDir(folder).filePath("PG_VERSION"));
  if (versionFile.open(QIODevice::ReadOnly)) {
    const QString version = QString::fromLatin1(versionFile.readAll()).trimmed();
    const QString pgCtl = "/usr/lib/postgresql/" + version + "/bin/pg_ctl";
    if (QFileInfo(pgCtl).isExecutable()) return pgCtl;
  }
  return QStandardPaths::findExecutable("pg_ctl");
}

// pg_ctl runs as the owner of the cluster; the superuser hands it over to that owner.
int runPgCtl(const QString& folder, const QStringList& arguments) {
  const QString pgCtl = pgCtlFor(folder);
  if (pgCtl.isEmpty()) return -1;
  const QFileInfo info(folder);
  if (::geteuid() == 0 && info.ownerId() != 0)
    return RunAndWait("runuser", QStringList{"-u", info.owner(), "--", pgCtl} + arguments);
  return RunAndWait(pgCtl, arguments);
}

bool processAlive(qint64 pid) {
  return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

bool CanOpenService(const QString& serviceName, int access, int* lastError) {
  int error = 0;
  if (!isCluster(serviceName))
    error = ENOENT;
  else if ((access & (SERVICE_START | SERVICE_STOP)) && ::geteuid() != 0 &&
           QFileInfo(serviceName).ownerId() != ::geteuid())
    error = EACCES;
  if (lastError) *lastError = error;
  return error == 0;
}

int GetServiceState(const QString& serviceName) {
  if (!isCluster(serviceName)) return SERVICE_STATE_UNKNOWN;
  QFile pidFile(QDir(serviceName).filePath("postmaster.pid"));
  if (!pidFile.exists()) return SERVICE_STOPPED;
  if (!pidFile.open(QIODevice::ReadOnly)) return SERVICE_STATE_UNKNOWN;
  // Line 1 is the postmaster's process id, line 8 its state (PostgreSQL 10 and later).
  const QStringList lines = QString::fromLatin1(pidFile.readAll()).split('\n');
  if (!processAlive(lines.value(0).trimmed().toLongLong())) return SERVICE_STOPPED;
  const QString state = lines.value(7).trimmed();
  if (state == "ready" || state == "standby") return SERVICE_RUNNING;
  if (state == "stopping") return SERVICE_STOP_PENDING;
  return SERVICE_START_PENDING;
}

bool StartServiceByName(const QString& serviceName) {
  if (!CanOpenService(serviceName, SERVICE_START)) return false;
  const QString folder = QFileInfo(serviceName).absoluteFilePath();
  return runPgCtl(folder, {"start", "-D", folder, "-w", "-t", "300", "-l",
                           QDir(folder).filePath("server.log")}) == 0;
}

bool StopServiceByName(const QString& serviceName) {
  if (!CanOpenService(serviceName, SERVICE_STOP)) return false;
  const QString folder = QFileInfo(serviceName).absoluteFilePath();
  return runPgCtl(folder, {"stop", "-D", folder, "-w", "-t", "300", "-m", "fast"}) == 0;
}

// ---- dialogs -------------------------------------------------------------------------------

QString FileDialogFilter(const QString& windowsFilter) {
  const QStringList parts = windowsFilter.split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == "*.*") pattern = "*";
    }
    const QString list = "(" + patterns.join(' ') + ")";
    QString text = parts[i].trimmed();
    // "Архіви БД (*.bkp)" already names its patterns.
    if (text.endsWith(')') && text.contains('('))
      text = text.left(text.lastIndexOf('(')).trimmed();
    filters << text + " " + list;
  }
  return filters.join(";;");
}

void ForEachRecord(ora::TOracleDataSet* dataSet, const std::function<void()>& method) {
  if (!dataSet || !method || !dataSet->Active()) return;
  ora::TOracleDataSet::ControlsGuard quiet(dataSet);
  const ora::TOracleDataSet::Bookmark back = dataSet->GetBookmark();
  const auto returnBack = [&] {
    if (dataSet->Active() && dataSet->BookmarkValid(back)) dataSet->GotoBookmark(back);
  };
  try {
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) method();
  } catch (...) {
    try {
      returnBack(); // the first failure is the one to report
    } catch (...) {
    }
    throw;
  }
  returnBack();
}

bool CheckFileForWrite(const QString& fileName) {
  using namespace klarn;
  const QFileInfo file(fileName);
  // A name without a folder of its own would land wherever the program happens to run.
  if (file.isRelative() || GetDiskFreeSize(file.absolutePath(), 10) == 0) {
    MessageDlg("Диск заповнено або він захищений від запису.", mtError, {mbOK});
    return false;
  }
  bool result = true;
  const QString folder = file.absolutePath();
  const auto cannotWrite = [&] {
    MessageDlg(QString("Неможливо створити або редагувати файл %1.").arg(fileName), mtError,
               {mbOK});
    return false;
  };
  if (!QFileInfo(folder).isDir()) {
    if (MessageDlg(QString("Директорія %1 не існує.\r\nСтворити директорію?").arg(folder),
                   mtConfirmation, {mbOK, mbCancel}) == mrCancel)
      return false;
    if (!QDir().mkpath(folder)) {
      MessageDlg("Неможливо створити директорію.", mtError, {mbOK});
      result = false;
    }
  }
  if (result && file.exists())
    result = MessageDlg(QString("Файл %1 вже існує.\r\nБажаєте перезаписати?").arg(fileName),
                        mtConfirmation, {mbOK, mbCancel}) == mrOk;
  if (result) {
    // A folder that no one may write is read-only for the superuser too, as on the disks the
    // program was made for; otherwise a user running as root would write where others cannot.
    constexpr QFile::Permissions writeBits =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!(QFileInfo(folder).permissions() & writeBits)) return cannotWrite();
    // The test must not cost the user the file he has: an existing one is opened for
    // appending and left as it is (the export replaces it only once it is written whole); a
    // new one is made and removed again.
    const bool existed = file.exists();
    QFile probe(fileName);
    if (!probe.open(existed ? QIODevice::WriteOnly | QIODevice::Append
                            : QIODevice::WriteOnly | QIODevice::NewOnly))
      return cannotWrite();
    probe.close();
    if (!existed) probe.remove();
  }
  return result;
}

QString SelectFileName(const QString& title, const QString& filter, const QString& initialDir) {
  QFileDialog dialog(nullptr, title, initialDir, FileDialogFilter(filter));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace util
