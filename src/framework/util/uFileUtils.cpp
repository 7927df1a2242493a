#include "uFileUtils.h"

#include <cerrno>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QThread>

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

// How long pg_ctl is given to start or stop the server ("-t 300").
constexpr int kServerWaitMs = 300 * 1000;

// The server's program beside the cluster's own pg_ctl ("" when pg_ctl is another's, such as
// a wrapper on the PATH).
QString postmasterFor(const QString& folder) {
  const QString pgCtl = pgCtlFor(folder);
  if (!pgCtl.startsWith(QStringLiteral("/usr/lib/postgresql/"))) return {};
  const QString postgres = QFileInfo(pgCtl).absolutePath() + QStringLiteral("/postgres");
  return QFileInfo(postgres).isExecutable() ? postgres : QString();
}

// The lines of the cluster's postmaster.pid (none when there is no such file).
QStringList pidFileLines(const QString& folder) {
  QFile pidFile(QDir(folder).filePath("postmaster.pid"));
  if (!pidFile.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(pidFile.readAll()).split('\n');
}

// Whether the process ended within waitMs (-1: no limit), seen by the kernel's handle of it
// (the moment it ends, a process left unreaped included), else by asking every 5 ms.
bool endedWithin(int handle, pid_t pid, qint64 waitMs) {
  if (handle >= 0) {
    pollfd ended{handle, POLLIN, 0};
    int ready = 0;
    const QDeadlineTimer deadline(waitMs);
    do {
      const qint64 left = deadline.remainingTime();
      ready = ::poll(&ended, 1, left < 0 ? -1 : int(qMin<qint64>(left, 1 << 30)));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
  }
  const QDeadlineTimer deadline(waitMs);
  while (processAlive(pid)) {
    if (deadline.hasExpired()) return false;
    const qint64 left = deadline.remainingTime();
    QThread::msleep(ulong(left < 0 ? 5 : qMin(left, qint64(5))));
  }
  return true;
}

class ProcessHandle {
 public:
  explicit ProcessHandle(pid_t pid) : pid_(pid), fd_(int(::syscall(SYS_pidfd_open, pid, 0))) {}
  ~ProcessHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  bool EndedWithin(qint64 waitMs) const { return endedWithin(fd_, pid_, waitMs); }

 private:
  pid_t pid_;
  int fd_;
};

// The process id of the cluster's running postmaster, verified as that: the process named by
// its postmaster.pid runs in the cluster's folder (where the server keeps its working folder)
// under the folder's owner. 0 when that cannot be shown.
pid_t verifiedPostmaster(const QString& folder) {
  const QStringList lines = pidFileLines(folder);
  bool ok = false;
  const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
  if (!ok || pid <= 1 || pid == ::getpid()) return 0;
  const QString proc = QStringLiteral("/proc/%1").arg(pid);
  struct stat process{};
  struct stat cluster{};
  if (::stat(QFile::encodeName(proc).constData(), &process) != 0 ||
      ::stat(QFile::encodeName(folder).constData(), &cluster) != 0 ||
      process.st_uid != cluster.st_uid)
    return 0;
  const QString workingFolder = QFileInfo(proc + QStringLiteral("/cwd")).canonicalFilePath();
  if (workingFolder.isEmpty() || workingFolder != QFileInfo(folder).canonicalFilePath()) return 0;
  return pid_t(pid);
}

// Starts the cluster's server as pg_ctl would ("pg_ctl start -D folder -l server.log -w"):
// the server's program of the cluster's version, in a session of its own, detached from this
// process, as the cluster's owner (the superuser hands it over), the log appended to
// server.log, and waits until the server says it is ready or its process ends. Nothing of
// pg_ctl's own (its check of the server's version, its polling every 100 ms). std::nullopt
// when it cannot be started so (pg_ctl is used then).
std::optional<bool> startPostmaster(const QString& folder) {
  const QString program = postmasterFor(folder);
  if (program.isEmpty()) return std::nullopt;
  const QFileInfo info(folder);
  const uid_t owner = info.ownerId();
  const bool handOver = ::geteuid() == 0;
  if (handOver && owner == 0) return std::nullopt;
  if (!handOver && owner != ::geteuid()) return std::nullopt;
  // Everything the new process needs is made here: after the fork it may only call the
  // system.
  const QByteArray path = QFile::encodeName(program);
  const QByteArray dataFolder = QFile::encodeName(folder);
  const QByteArray log = QFile::encodeName(QDir(folder).filePath("server.log"));
  const QByteArray dashD("-D");
  std::vector<char*> argv{const_cast<char*>(path.constData()), const_cast<char*>(dashD.constData()),
                          const_cast<char*>(dataFolder.constData()), nullptr};
  gid_t group = ::getegid();
  std::vector<gid_t> groups;
  QList<QByteArray> environment;
  if (handOver) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
      return std::nullopt;
    group = found->pw_gid;
    int count = 64;
    groups.resize(size_t(count));
    if (::getgrouplist(found->pw_name, group, groups.data(), &count) < 0) {
      groups.resize(size_t(count));
      if (::getgrouplist(found->pw_name, group, groups.data(), &count) < 0) return std::nullopt;
    }
    groups.resize(size_t(count));
    // As runuser gives them.
    for (char** variable = environ; *variable; ++variable) {
      const QByteArray line(*variable);
      if (!line.startsWith("HOME=") && !line.startsWith("USER=") &&
          !line.startsWith("LOGNAME=") && !line.startsWith("SHELL="))
        environment << line;
    }
    environment << QByteArray("HOME=") + found->pw_dir << QByteArray("USER=") + found->pw_name
                << QByteArray("LOGNAME=") + found->pw_name
                << QByteArray("SHELL=") + (*found->pw_shell ? found->pw_shell : "/bin/sh");
  } else {
    for (char** variable = environ; *variable; ++variable) environment << QByteArray(*variable);
  }
  std::vector<char*> envp;
  for (QByteArray& line : environment) envp.push_back(line.data());
  envp.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return std::nullopt;
  }
  if (child == 0) {
    // The first child starts a session and leaves; its child becomes the server, which no
    // process of the program waits for and no terminal's signal reaches.
    ::setsid();
    const pid_t server = ::fork();
    if (server != 0) {
      const ssize_t written = ::write(report[1], &server, sizeof server);
      ::_exit(written == ssize_t(sizeof server) && server > 0 ? 0 : 1);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    if (handOver && (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(group) != 0 ||
                     ::setuid(owner) != 0))
      ::_exit(126);
    ::umask(077);
    if (::chdir(dataFolder.constData()) != 0) ::_exit(126);
    const int input = ::open("/dev/null", O_RDONLY);
    const int output = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 ||
        ::dup2(output, 2) < 0)
      ::_exit(126);
    // None of the program's descriptors (the lock of the cluster's folder among them) may
    // live on in the server.
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
#endif
    {
      const long most = ::sysconf(_SC_OPEN_MAX);
      for (int fd = 3; fd < (most > 0 ? most : 65536); ++fd) ::close(fd);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(report[1]);
  pid_t server = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &server, sizeof server);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got != ssize_t(sizeof server) || server <= 0) return false;
  // Ready when its postmaster.pid, its own, says so; failed when it ends first.
  const ProcessHandle handle(server);
  const QDeadlineTimer deadline(kServerWaitMs);
  for (;;) {
    const QStringList lines = pidFileLines(folder);
    if (lines.value(0).trimmed().toLongLong() == server) {
      const QString state = lines.value(7).trimmed();
      if (state == "ready" || state == "standby") return true;
    }
    if (deadline.hasExpired() || handle.EndedWithin(5)) return false;
  }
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
  // A running server is not started again (pg_ctl refuses as well).
  const int state = GetServiceState(folder);
  if (state != SERVICE_STOPPED) return false;
  if (const std::optional<bool> started = startPostmaster(folder)) return *started;
  return runPgCtl(folder, {"start", "-D", folder, "-w", "-t", "300", "-l",
                           QDir(folder).filePath("server.log")}) == 0;
}

bool StopServiceByName(const QString& serviceName) {
  if (!CanOpenService(serviceName, SERVICE_STOP)) return false;
  const QString folder = QFileInfo(serviceName).absoluteFilePath();
  // The server's fast shutdown asked of its postmaster itself, as pg_ctl asks it, and its end
  // seen when it comes (pg_ctl looks every 100 ms).
  if (const pid_t postmaster = verifiedPostmaster(folder)) {
    const ProcessHandle handle(postmaster);
    if (::kill(postmaster, SIGINT) != 0) return errno == ESRCH;
    return handle.EndedWithin(kServerWaitMs);
  }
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
