#include "uServerWork.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "uFileUtils.h"
#include "uLocalServer.h"

namespace shell {

namespace {

bool present(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isRealFolder(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool renameNoReplace(const QString& from, const QString& to) {
  return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                     QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0;
}

void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A folder the journal names: removed only when it is a folder (never a link) and was named
// as one of the run's own.
bool removeFolder(const QString& path) {
  if (path.isEmpty() || !present(path)) return true;
  if (!isRealFolder(path)) return false;
  return QDir(path).removeRecursively();
}

// Whether the file (never a link) belongs to the one who runs this program: a journal written
// by anybody else (the server's account, another user who may write the folder) is not
// followed, since following it removes folders.
bool ownedByUs(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
         st.st_uid == ::geteuid();
}

// The private folder of an unfinished archive as the backup makes it: "<folder>/.<name>-XXXXXX"
// beside the chosen archive "<folder>/<name>", ours, holding nothing but that archive's files
// (the archive and the temporary file it is written through). Anything else the journal names
// is not removed.
bool isUnfinishedArchiveFolder(const QString& path) {
  static const QRegularExpression made(QStringLiteral("^\\.(.+)-[A-Za-z0-9]{6}$"));
  const QFileInfo info(path);
  const auto name = made.match(info.fileName());
  if (!info.isAbsolute() || !name.hasMatch()) return false;
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::geteuid())
    return false;
  const QString archive = name.captured(1);
  const QFileInfoList entries = QDir(path).entryInfoList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries)
    if (entry.isSymLink() || !entry.isFile() ||
        (entry.fileName() != archive && !entry.fileName().startsWith(archive + '.')))
      return false;
  return true;
}

bool serverRunning(const QString& cluster) {
  const int state = util::GetServiceState(cluster);
  return state == util::SERVICE_RUNNING || state == util::SERVICE_START_PENDING ||
         state == util::SERVICE_STOP_PENDING;
}

// The cluster runs and answers (started when it does not run).
bool startServer(const QString& cluster) {
  if (!serverRunning(cluster) && !util::StartServiceByName(cluster)) return false;
  return LocalServerAnswers(cluster, 60000);
}

bool stopServer(const QString& cluster) {
  if (!present(cluster) || !serverRunning(cluster)) return true;
  return util::StopServiceByName(cluster);
}

const QString kFailed = QStringLiteral(
    "Перерване резервне копіювання або відновлення бази не вдалося завершити: %1 Зверніться до "
    "служби підтримки; папки сервера залишено як є.");

} // namespace

// ---- the journal ---------------------------------------------------------------------------

TServerWorkJournal::TServerWorkJournal(const QString& cluster) {
  QString folder = cluster;
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  cluster_ = folder;
  parent_ = QFileInfo(folder).absolutePath();
}

TServerWorkJournal::~TServerWorkJournal() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing the folder releases its lock
}

bool TServerWorkJournal::Lock() {
  if (lockFd_ >= 0) return true;
  const int fd = ::open(QFile::encodeName(parent_).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

QString TServerWorkJournal::FileName() const { return cluster_ + QStringLiteral(".journal"); }

QString TServerWorkJournal::FreeSibling(const QString& infix) const {
  for (int n = 1;; ++n) {
    const QString candidate = cluster_ + infix + QString::number(n);
    if (!present(candidate)) return candidate;
  }
}

QMap<QString, QString> TServerWorkJournal::Read() const {
  QMap<QString, QString> values;
  QFile file(FileName());
  if (!file.open(QIODevice::ReadOnly)) return values;
  for (const QByteArray& line : file.read(65536).split('\n')) {
    const qsizetype equals = line.indexOf('=');
    if (equals > 0)
      values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
  }
  return values;
}

bool TServerWorkJournal::Write(const QMap<QString, QString>& values) {
  QByteArray text;
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
  const QByteArray fresh = QFile::encodeName(FileName() + QStringLiteral(".new"));
  ::unlink(fresh.constData());
  const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(fresh.constData(), QFile::encodeName(FileName()).constData()) == 0;
  if (!ok) ::unlink(fresh.constData());
  syncFolder(parent_);
  return ok;
}

void TServerWorkJournal::Remove() {
  QFile::remove(FileName());
  syncFolder(parent_);
}

// ---- finishing what a run left -------------------------------------------------------------

TServerWorkOutcome FinishServerWork(TServerWorkJournal& journal) {
  Q_ASSERT(journal.Locked());
  TServerWorkOutcome outcome;
  QMap<QString, QString> values = journal.Read();
  if (values.isEmpty() && !present(journal.FileName())) return outcome;
  outcome.Found = true;
  const QString cluster = journal.Cluster();
  if (!ownedByUs(journal.FileName()))
    return {true, false,
            kFailed.arg(QStringLiteral("журнал %1 записав не цей користувач.")
                            .arg(journal.FileName()))};
  const QString base = QFileInfo(cluster).fileName();
  // Folders of a restore are siblings of the cluster named after it; anything else in the
  // journal is not a name this program wrote.
  const auto sibling = [&](const QString& key, QString& path) {
    const QString name = values.value(key);
    path.clear();
    if (name.isEmpty()) return true;
    if (name.contains('/') || !name.startsWith(base + '.') || name.size() <= base.size() + 1)
      return false;
    path = journal.Parent() + '/' + name;
    return true;
  };
  const auto fail = [&](const QString& why) {
    outcome.Message = kFailed.arg(why);
    return outcome;
  };

  const QString operation = values.value(QStringLiteral("operation"));
  if (operation == QLatin1StringView("backup")) {
    const QString work = values.value(QStringLiteral("work"));
    if (!work.isEmpty() && present(work) &&
        (!isUnfinishedArchiveFolder(work) || !removeFolder(work)))
      return fail(QStringLiteral("папку незавершеної копії %1 не вдалося видалити.").arg(work));
    if (!startServer(cluster))
      return fail(QStringLiteral("сервер бази даних не запускається."));
    journal.Remove();
    outcome.Finished = true;
    outcome.Message = QStringLiteral(
        "Резервне копіювання бази було перервано. Незавершену копію видалено, сервер бази даних "
        "запущено.");
    return outcome;
  }
  if (operation != QLatin1StringView("restore"))
    return fail(QStringLiteral("журнал %1 не прочитано.").arg(journal.FileName()));

  QString staging, old, failed;
  if (!sibling(QStringLiteral("staging"), staging) || !sibling(QStringLiteral("old"), old) ||
      !sibling(QStringLiteral("failed"), failed))
    return fail(QStringLiteral("журнал %1 не прочитано.").arg(journal.FileName()));
  QString state = values.value(QStringLiteral("state"));
  bool restored = false;

  if (state == QLatin1StringView("unpacking")) {
    // The live cluster was never touched.
  } else if (state == QLatin1StringView("confirmed")) {
    restored = true;
  } else if (state == QLatin1StringView("swapping") || state == QLatin1StringView("rollback")) {
    if (!stopServer(cluster)) return fail(QStringLiteral("сервер бази даних не зупиняється."));
    if (state == QLatin1StringView("swapping") && !old.isEmpty() && present(old) &&
        present(cluster)) {
      // Both renames were done, and the restored cluster never answered: it steps aside as a
      // rollback would move it.
      values.insert(QStringLiteral("state"), QStringLiteral("rollback"));
      failed = journal.FreeSibling(QStringLiteral(".failed-restore-"));
      values.insert(QStringLiteral("failed"), QFileInfo(failed).fileName());
      if (!journal.Write(values))
        return fail(QStringLiteral("журнал %1 не вдалося записати.").arg(journal.FileName()));
      state = QStringLiteral("rollback");
    }
    if (!old.isEmpty() && present(old)) {
      if (present(cluster)) {
        if (failed.isEmpty() || present(failed) || !renameNoReplace(cluster, failed))
          return fail(QStringLiteral("папку %1 не вдалося відсунути.").arg(cluster));
      }
      if (!renameNoReplace(old, cluster))
        return fail(QStringLiteral("папку %1 не вдалося повернути.").arg(old));
      syncFolder(journal.Parent());
    } else if (!present(cluster)) {
      return fail(QStringLiteral("немає ні папки %1, ні папки попередньої бази.").arg(cluster));
    }
  } else {
    return fail(QStringLiteral("журнал %1 не прочитано.").arg(journal.FileName()));
  }

  // What is left of the run besides the cluster that stays.
  const QString leftOver = restored ? old : failed;
  if (!removeFolder(staging) || !removeFolder(leftOver))
    return fail(QStringLiteral("папку, що залишилася від відновлення, не вдалося видалити."));
  if (!startServer(cluster)) return fail(QStringLiteral("сервер бази даних не запускається."));
  journal.Remove();
  outcome.Finished = true;
  outcome.Message =
      restored ? QStringLiteral("Відновлення бази з резервної копії було перервано після запуску "
                                "відновленої бази; його завершено.")
               : QStringLiteral("Відновлення бази з резервної копії було перервано. Повернено "
                                "базу, що була до відновлення; вона працює.");
  return outcome;
}

TServerWorkOutcome FinishInterruptedServerWork() {
  const QString cluster = LocalServerPath();
  if (cluster.isEmpty()) return {};
  TServerWorkJournal journal(cluster);
  if (!present(journal.FileName())) return {};
  // Only who may change the cluster's folder can finish the run; a run still going holds
  // the lock.
  if (::access(QFile::encodeName(journal.Parent()).constData(), W_OK) != 0 || !journal.Lock())
    return {};
  return FinishServerWork(journal);
}

} // namespace shell
