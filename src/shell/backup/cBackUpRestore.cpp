#include "cBackUpRestore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <openssl/evp.h>

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageAuthenticationCode>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSet>
#include <QStorageInfo>
#include <QThread>

#include "Klarn.h"
#include "cProgressControler.h"
#include "uArchiveEntries.h"
#include "uFileDialogs.h"
#include "uFileUtils.h"
#include "uInterfaceShared.h"
#include "uLocalServer.h"
#include "uServerWork.h"
#include "uVersionInfo.h"

namespace shell {

namespace {

constexpr char kInfoName[] = "backup.inf";
constexpr char kSection[] = "BackUpInfo";
const QString kFilter = QStringLiteral("Архіви БД (*.bkp)|*.bkp|Всі файли (*.*)|*.*");
constexpr qint64 kMegabyte = 1048576;
// The largest information file read from an archive: it holds a few short lines.
constexpr zip_uint64_t kMaxInfoSize = 65536;

// Dialog kinds of ShowMessage, as the message library numbers them.
constexpr int kError = 1;

QString dateText(const QDateTime& moment) { return moment.toString(QStringLiteral("dd.MM.yyyy")); }
QString timeText(const QDateTime& moment) { return moment.toString(QStringLiteral("HH:mm:ss")); }

// Files of a running or stopped cluster that belong to the server process, not to the data:
// its process id and options, its sockets and their lock files.
bool isServerProcessFile(const QString& relative) {
  return relative == QLatin1StringView("postmaster.pid") ||
         relative == QLatin1StringView("postmaster.opts") ||
         relative.startsWith(QLatin1StringView(".s.PGSQL."));
}

// Renames without replacing anything that exists under the new name.
bool renameNoReplace(const QString& from, const QString& to) {
  return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                     QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0;
}

// The first of name + "2", name + "3", … that names nothing.
QString freeName(const QString& name) {
  for (int n = 2;; ++n) {
    const QString candidate = name + QString::number(n);
    struct stat st;
    if (::lstat(QFile::encodeName(candidate).constData(), &st) != 0 && errno == ENOENT)
      return candidate;
  }
}

// A new folder readable by its maker alone, named after `base` with a random ending.
QString makePrivateFolder(const QString& base) {
  QByteArray pattern = QFile::encodeName(base + QStringLiteral("-XXXXXX"));
  if (!::mkdtemp(pattern.data())) return {};
  return QFile::decodeName(pattern);
}

// Gives every file and folder below (and including) `folder` to the owner of `like`: the
// superuser restores a cluster that belongs to the server's own account.
void giveToOwnerOf(const QString& folder, const QString& like) {
  if (::geteuid() != 0) return;
  struct stat owner;
  if (::stat(QFile::encodeName(like).constData(), &owner) != 0) return;
  const auto give = [&](const QString& path) {
    if (::lchown(QFile::encodeName(path).constData(), owner.st_uid, owner.st_gid) != 0)
      return;
  };
  give(folder);
  QDirIterator all(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDirIterator::Subdirectories);
  while (all.hasNext()) give(all.next());
}

// ---- the seal of a backup ---------------------------------------------------------------------
// What tells an archive this installation made from any other. A restore puts back
// everything the archive's data hold, the server's roles, passwords and routines among them:
// restoring an archive is running whatever it carries on the server. So every backup is sealed
// with a key of the installation, which never leaves the computer (a file beside the cluster,
// "<cluster>.backup-key", its owner's alone), and a restore takes an archive whose seal it
// cannot confirm only when the administrator says explicitly that he trusts it. The seal is an
// HMAC-SHA-256, under the key, of the names and the SHA-256 of the contents of every entry of
// the cluster's data proper (the only part a restore takes), in name order: the backup
// computes it over the stopped cluster before packing it, the restore over what it unpacked,
// before anything of the live server is touched.

struct TBackupKey {
  QByteArray Key;   // empty when there is none (or it cannot be used)
  QString Problem;  // why it cannot be used, for the user; empty when it is fine or absent
};

constexpr qsizetype kKeySize = 32;

QString keyFile(const QString& cluster) {
  QString folder = cluster;
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder + QStringLiteral(".backup-key");
}

// The key as the file holds it; empty when the file is not a regular file of ours (never
// followed through a link) or does not hold a key.
QByteArray readKey(const QByteArray& path, bool* foreign) {
  *foreign = false;
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *foreign = errno != ENOENT;
    return {};
  }
  struct stat st;
  QByteArray key;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 077) == 0) {
    key.resize(kKeySize + 1);
    const ssize_t n = ::read(fd, key.data(), size_t(key.size()));
    key.resize(n == kKeySize ? kKeySize : 0);
  }
  ::close(fd);
  *foreign = key.isEmpty();
  return key;
}

// What of a cluster's folder is the data proper: the only entries a restore takes from an
// archive. The server's configuration (postgresql.conf, postgresql.auto.conf, pg_hba.conf, an
// included file, the certificate), recovery and signal files and anything else stay the
// installation's own: an archive could carry an archive_command, a "trust" line or a recovery
// that runs a command.
const QStringList& clusterDataProper() {
  static const QStringList names = {
      QStringLiteral("PG_VERSION"),   QStringLiteral("base"),         QStringLiteral("global"),
      QStringLiteral("pg_commit_ts"), QStringLiteral("pg_dynshmem"),  QStringLiteral("pg_logical"),
      QStringLiteral("pg_multixact"), QStringLiteral("pg_notify"),    QStringLiteral("pg_replslot"),
      QStringLiteral("pg_serial"),    QStringLiteral("pg_snapshots"), QStringLiteral("pg_stat"),
      QStringLiteral("pg_stat_tmp"),  QStringLiteral("pg_subtrans"),  QStringLiteral("pg_tblspc"),
      QStringLiteral("pg_twophase"),  QStringLiteral("pg_wal"),       QStringLiteral("pg_xact")};
  return names;
}

// The installation's key beside the cluster. With `create`, a missing one is made (32 random
// bytes, mode 0600). A file that is not a regular file of the user who runs the program (the
// server's account may write the folder) is never read: with `create` it is replaced, without
// it the key counts as absent.
TBackupKey installationBackupKey(const QString& cluster, bool create) {
  TBackupKey result;
  const QByteArray path = QFile::encodeName(keyFile(cluster));
  bool foreign = false;
  result.Key = readKey(path, &foreign);
  if (!result.Key.isEmpty() || !create) return result;
  // Not there, or not ours: a key of our own takes its place. Whoever could put a key there
  // (the server's account) must not know the one the archives are sealed with.
  if (foreign && ::unlink(path.constData()) != 0 && errno != ENOENT) {
    result.Problem = QStringLiteral("Ключ резервних копій %1 належить іншому користувачу, і його "
                                    "не вдалося замінити.")
                         .arg(QFile::decodeName(path));
    return result;
  }
  QByteArray key(kKeySize, Qt::Uninitialized);
  QRandomGenerator* random = QRandomGenerator::system();
  for (char& byte : key) byte = char(random->bounded(256));
  const int fd =
      ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool written = fd >= 0 && ::write(fd, key.constData(), size_t(key.size())) == kKeySize;
  if (fd >= 0) written = ::fsync(fd) == 0 && ::close(fd) == 0 && written;
  if (!written) {
    if (fd >= 0) ::unlink(path.constData());
    result.Problem = QStringLiteral("Ключ резервних копій %1 не вдалося записати.")
                         .arg(QFile::decodeName(path));
    return result;
  }
  result.Key = key;
  return result;
}

// A short name of the key that an archive records, so that the restore's wizard can tell at
// once whether an archive says it was made here (hex, 16 characters).
QString backupKeyId(const QByteArray& key) {
  if (key.isEmpty()) return {};
  return QString::fromLatin1(
      QCryptographicHash::hash("tavn backup key\n" + key, QCryptographicHash::Sha256)
          .toHex()
          .left(16));
}

// The seal (hex) of the data proper of the cluster in `folder`; empty when a file of it cannot
// be read or there is no key.
// The SHA-256 of each file, in the order given; an empty one for a file that cannot be read.
// The files are hashed a few at a time, by OpenSSL (which uses the processor's SHA
// instructions): a cluster of 300 MB took Qt's own SHA-256, one file after the other, about a
// second of the restore and of the server's stop during a backup.
std::vector<QByteArray> fileDigests(const QStringList& files) {
  std::vector<QByteArray> digests(std::size_t(files.size()));
  std::atomic<qsizetype> next{0};
  const auto work = [&] {
    std::vector<char> buffer(1 << 20);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    for (qsizetype i = next++; i < files.size() && context; i = next++) {
      const int fd = ::open(QFile::encodeName(files[i]).constData(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      bool ok = EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
      for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || !ok) { ok = false; break; }
        ok = EVP_DigestUpdate(context, buffer.data(), std::size_t(n)) == 1;
      }
      ::close(fd);
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned int length = 0;
      if (ok && EVP_DigestFinal_ex(context, digest, &length) == 1)
        digests[std::size_t(i)] = QByteArray(reinterpret_cast<const char*>(digest), int(length));
    }
    EVP_MD_CTX_free(context);
  };
  const int helpers = std::clamp(QThread::idealThreadCount(), 1, 4) - 1;
  std::vector<std::thread> pool;
  for (int t = 0; t < helpers; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return digests;
}

QString clusterSeal(const QString& folder, const QByteArray& key) {
  if (key.isEmpty()) return {};
  const QDir root(folder);
  QStringList paths;
  for (const QString& name : clusterDataProper()) {
    const QString top = root.filePath(name);
    const QFileInfo info(top);
    if (!info.exists() && !info.isSymLink()) continue;
    paths << top;
    if (!info.isDir() || info.isSymLink()) continue;
    QDirIterator below(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (below.hasNext()) paths << below.next();
  }
  std::sort(paths.begin(), paths.end());
  // Each path is a link or a special file ("?"), a folder ("/"), or a file with its content's
  // hash.
  QList<char> kinds;
  QStringList files;
  for (const QString& path : std::as_const(paths)) {
    const QFileInfo info(path);
    // A link or a special file: neither the backup nor the restore takes one.
    const char kind = info.isSymLink() || !(info.isFile() || info.isDir()) ? '?' : info.isDir() ? '/' : 'f';
    kinds << kind;
    if (kind == 'f') files << path;
  }
  const std::vector<QByteArray> digests = fileDigests(files);
  QMessageAuthenticationCode seal(QCryptographicHash::Sha256, key);
  seal.addData("tavn backup seal 1\n");
  std::size_t file = 0;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    seal.addData(root.relativeFilePath(paths[i]).toUtf8());
    seal.addData("\n");
    if (kinds[i] != 'f') {
      seal.addData(kinds[i] == '?' ? "?\n" : "/\n");
      continue;
    }
    const QByteArray& digest = digests[file++];
    if (digest.isEmpty()) return {};
    seal.addData(digest.toHex());
    seal.addData("\n");
  }
  return QString::fromLatin1(seal.result().toHex());
}

// Entries of the live cluster that are neither data nor configuration: the running server's
// own files, recovery and signal files, logs.
bool isRunOrRecoveryFile(const QString& name) {
  static const QStringList names = {
      QStringLiteral("postmaster.pid"),  QStringLiteral("postmaster.opts"),
      QStringLiteral("backup_label"),    QStringLiteral("tablespace_map"),
      QStringLiteral("current_logfiles"), QStringLiteral("server.log"),
      QStringLiteral("log"),             QStringLiteral("pg_log")};
  return names.contains(name) || name.endsWith(QLatin1StringView(".signal")) ||
         name.startsWith(QLatin1StringView(".s.PGSQL."));
}

bool copyTree(const QString& from, const QString& to) {
  const QFileInfo info(from);
  if (info.isDir()) {
    if (::mkdir(QFile::encodeName(to).constData(), 0700) != 0) return false;
    const QStringList names =
        QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
      if (!copyTree(from + '/' + name, to + '/' + name)) return false;
    return true;
  }
  // QFile::copy keeps the permissions (the key stays its owner's alone).
  return info.isFile() && QFile::copy(from, to);
}

// The installation's own configuration, from the live cluster into the unpacked copy.
bool copyConfiguration(const QString& live, const QString& staging, QString* failed) {
  const QStringList names =
      QDir(live).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    if (clusterDataProper().contains(name) || isRunOrRecoveryFile(name)) continue;
    if (!copyTree(live + '/' + name, staging + '/' + name)) {
      *failed = name;
      return false;
    }
  }
  return true;
}

QString readVersionFile(const QString& folder) {
  QFile file(QDir(folder).filePath(QStringLiteral("PG_VERSION")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.read(64)).trimmed();
}

struct ZipCallbackState {
  TDbBackup* owner;
  std::function<void(int)> progress;
  std::function<bool()> cancelled;
};

void zipProgress(zip_t*, double done, void* state) {
  auto* s = static_cast<ZipCallbackState*>(state);
  s->progress(int(done * 100));
}

int zipCancel(zip_t*, void* state) {
  return static_cast<ZipCallbackState*>(state)->cancelled() ? 1 : 0;
}

} // namespace

ENotStartServer::ENotStartServer()
    : EUkrException(QStringLiteral("Невдалий запуск серверу бази даних")) {}

TDbBackup::TDbBackup(QProgressBar* totalBar, QProgressBar* detailBar, QWidget* totalCaption,
                     QWidget* detailCaption, QAbstractButton* cancelButton,
                     QStringList* messages, forms::IManageBaseConnect* connection)
    : totalBar_(totalBar),
      detailBar_(detailBar),
      totalCaption_(totalCaption),
      detailCaption_(detailCaption),
      cancelButton_(cancelButton),
      messages_(messages),
      connection_(connection) {
  Q_ASSERT(messages_ && connection_);
  serverPath_ = GetServerPath();
}

TDbBackup::~TDbBackup() { endProgress(); }

qint64 TDbBackup::Megabytes(qint64 bytes) { return (bytes + kMegabyte - 1) / kMegabyte; }

// ---- the journal ---------------------------------------------------------------------------

bool TDbBackup::openJournal() {
  journal_ = std::make_unique<TServerWorkJournal>(serverPath_);
  if (!journal_->Lock()) {
    journal_.reset();
    ShowMessage(QStringLiteral("Операцію перервано. Резервне копіювання або відновлення бази "
                               "вже виконує інша програма."),
                kError);
    return false;
  }
  const TServerWorkOutcome left = FinishServerWork(*journal_);
  if (left.Found) ShowMessage(left.Message, left.Finished ? 2 : kError);
  if (left.Found && !left.Finished) {
    journal_.reset();
    return false;
  }
  return true;
}

void TDbBackup::closeJournal() {
  if (!journal_) return;
  journal_->Remove();
  journal_.reset();
}

// ---- dialogs and messages ------------------------------------------------------------------

void TDbBackup::showDialog(const QString& text, int dialogType) const {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    klarn::MessageDlg(text, klarn::TMsgDlgType(dialogType), {klarn::mbOK});
    return;
  }
  // The console command runs without a window system: its dialogs go to the terminal.
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

void TDbBackup::ShowMessage(const QString& text, int) { messages_->append(text); }

QString TDbBackup::GetServerPath() {
  QString folder = LocalServerPath();
  if (folder.isEmpty()) {
    showDialog(QStringLiteral(
        "Операцію перервано. На даному комп'ютері не встановлено сервер БД"));
    return {};
  }
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder;
}

QString TDbBackup::GetServiceName() { return serverPath_; }

qint64 TDbBackup::GetDatabaseSize(const QString& serverFolder) {
  return util::GetDirectorySize(serverFolder);
}

QString TDbBackup::GetDrive() const {
  if (!drive_.isEmpty()) return drive_;
  return serverPath_.isEmpty() ? QString() : QStorageInfo(serverPath_).rootPath();
}

// ---- progress ------------------------------------------------------------------------------

void TDbBackup::startProgress(const QString& totalPrefix) {
  lastPercent_ = -1;
  if (totalBar_ && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    grids::CreateProgressControler(totalBar_, detailBar_, totalCaption_, detailCaption_,
                                   cancelButton_, totalPrefix, QString());
    progressShown_ = true;
  }
}

void TDbBackup::endProgress() {
  if (progressShown_) grids::FreeProgressControler();
  progressShown_ = false;
}

void TDbBackup::setTotal(int percent) {
  if (progressShown_) grids::SetTotalProgress(0, 100, percent);
}

void TDbBackup::setDetail(const QString& caption, int percent) {
  if (!progressShown_) return;
  grids::SetDetailCaption(caption);
  grids::SetDetailProgress(0, 100, percent);
  QCoreApplication::processEvents();
}

bool TDbBackup::cancelRequested() {
  if (progressShown_ && grids::IsProgressCancelled()) cancelled_ = true;
  return cancelled_;
}

void TDbBackup::setProgress(int percent) {
  percent = qBound(0, percent, 100);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  if (OnProgress) {
    OnProgress(percent);
    return;
  }
  if (!progressShown_) return;
  grids::SetDetailProgress(0, 100, percent);
  int total = 0;
  switch (stage_) {
    case StageZip: total = percent * 70 / 100 + (mode_ == BackupMode ? 5 : 25); break;
    case StageCheck: total = percent * 20 / 100 + (mode_ == BackupMode ? 75 : 5); break;
    case StageRestart: total = 95; break;
    default: total = 0;
  }
  grids::SetTotalProgress(0, 100, total);
  QCoreApplication::processEvents();
}

// ---- choosing the archive ------------------------------------------------------------------

bool TDbBackup::SelectArchiveFile(int mode) {
  QWidget* owner = totalBar_ ? totalBar_->window() : nullptr;
  if (mode == BackupMode) {
    QString name = QStringLiteral("db_tavn_") + dateText(QDateTime::currentDateTime()) +
                   QStringLiteral(".bkp");
    if (!controls::PromptForFileName(owner, QStringLiteral("bkp"), kFilter, false, name,
                                     QString(), initialDir_))
      return false;
    if (QFileInfo(name).suffix() != QLatin1StringView("bkp")) {
      showDialog(QStringLiteral("Операцію перервано. Розширення файла має бути .bkp"));
      return false;
    }
    ArchiveFileName = name;
    if (QFileInfo::exists(name)) {
      return klarn::MessageDlg(QStringLiteral("Вказаний файл вже існує. Замінити?"),
                               klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) ==
             klarn::mrYes;
    }
    return true;
  }
  if (serverPath_.isEmpty()) return false;
  QString name;
  if (!controls::PromptForFileName(owner, QStringLiteral("bkp"), kFilter, true, name, QString(),
                                   initialDir_))
    return false;
  ArchiveFileName = name;
  return true;
}

// ---- backup --------------------------------------------------------------------------------

bool TDbBackup::PrepareBackUpDatabase(const QString& comment) {
  Q_ASSERT(!ArchiveFileName.isEmpty());
  serverPath_ = GetServerPath();
  if (serverPath_.isEmpty()) return false;
  mode_ = BackupMode;
  const qint64 needed = Megabytes(GetDatabaseSize(serverPath_));
  const QString archiveFolder = QFileInfo(ArchiveFileName).absolutePath();
  const qint64 free = util::GetDiskFreeSize(archiveFolder, 20);
  if (!(free > needed / 6)) {
    showDialog(QStringLiteral("Операцію перервано. Не вистачає місця на диску для створення "
                              "файлу копії\r\nНеобхідно: ") +
               QString::number(needed / 6 + 1) + QStringLiteral("Mb\r\nДоступно: ") +
               QString::number(free) + QStringLiteral("Mb"));
    return false;
  }
  const QDateTime now = QDateTime::currentDateTime();
  date_ = dateText(now);
  time_ = timeText(now);
  comment_ = QString(comment).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  sizeMb_ = needed;
  drive_ = QStorageInfo(serverPath_).rootPath();
  computerName_ = util::GetLocalComputerName();
  forms::TFileVersionInfo info;
  try {
    version_ = forms::GetExeVersionInfo(info) ? info.FileVersion : QString();
  } catch (const std::exception&) {
    version_ = info.FileVersion;
  }
  return true;
}

QByteArray TDbBackup::ArchiveInformation() const {
  QString text = QStringLiteral("[%1]\n").arg(QLatin1StringView(kSection));
  const auto line = [&text](const char* key, const QString& value) {
    QString clean = value;
    clean.replace('\r', ' ').replace('\n', ' ');
    text += QLatin1StringView(key) + QLatin1Char('=') + clean + QLatin1Char('\n');
  };
  line("Date", date_);
  line("Time", time_);
  line("Drive", drive_);
  line("Size(MByte)", QString::number(sizeMb_));
  line("Comment", comment_);
  line("Localhost", computerName_);
  line("Version", version_);
  line("Garbage", garbage_ ? QStringLiteral("True") : QStringLiteral("False"));
  // What the restore checks the archive's data against (uBackupSeal.h).
  if (!seal_.isEmpty()) {
    line("Installation", installation_);
    line("Seal", seal_);
  }
  return text.toUtf8();
}

bool TDbBackup::stopServer() {
  const QString service = GetServiceName();
  if (util::GetServiceState(service) == util::SERVICE_STOPPED) return true;
  // A running server is never archived: files copied under it would not restore.
  if (!util::StopServiceByName(service) ||
      util::GetServiceState(service) != util::SERVICE_STOPPED) {
    ShowMessage(QStringLiteral("Операцію перервано. Сервер не вдалося зупинити"), kError);
    return false;
  }
  return true;
}

bool TDbBackup::restartServer() {
  const QString service = GetServiceName();
  if (!util::CanOpenService(service, util::SERVICE_START)) return false;
  if (!util::StartServiceByName(service) || !LocalServerAnswers(service, AnswerTimeoutMs)) {
    ShowMessage(QStringLiteral("Не вдалося запустити сервер БД"), kError);
    return false;
  }
  return true;
}

bool TDbBackup::writeArchive(const QString& fileName) {
  int errorCode = 0;
  zip_t* zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_EXCL,
                        &errorCode);
  if (!zip) {
    skipped_ << fileName + QStringLiteral(" - помилка при створенні.");
    error_ = true;
    return false;
  }
  const QDir root(serverPath_);
  const auto add = [&](zip_int64_t index, mode_t type, int permissions) {
    zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     zip_uint32_t(type | permissions) << 16);
  };
  QDirIterator all(serverPath_, QDir::AllEntries | QDir::Hidden | QDir::System |
                                    QDir::NoDotAndDotDot,
                   QDirIterator::Subdirectories);
  QStringList paths;
  while (all.hasNext()) paths << all.next();
  std::sort(paths.begin(), paths.end());
  for (const QString& path : paths) {
    const QString relative = root.relativeFilePath(path);
    if (isServerProcessFile(relative)) continue;
    const QFileInfo info(path);
    const QByteArray name = relative.toUtf8();
    if (info.isSymLink() || !(info.isFile() || info.isDir())) {
      // Sockets of the server are not data; anything else (a link to a folder elsewhere)
      // would leave the copy incomplete.
      if (info.isSymLink() || relative.contains('/')) {
        skipped_ << relative + QStringLiteral(" - інша помилка.");
        error_ = true;
      }
      continue;
    }
    if (info.isDir()) {
      const zip_int64_t index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
      if (index < 0) {
        skipped_ << relative + QStringLiteral(" - інша помилка.");
        error_ = true;
        continue;
      }
      add(index, S_IFDIR, 0700);
      continue;
    }
    if (::access(QFile::encodeName(path).constData(), R_OK) != 0) {
      (errno == ENOENT ? notFound_ : skipped_)
          << (errno == ENOENT ? relative : relative + QStringLiteral(" - помилка при спробі відкрити."));
      error_ = true;
      continue;
    }
    zip_source_t* source = zip_source_file(zip, QFile::encodeName(path).constData(), 0, 0);
    const zip_int64_t index =
        source ? zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      skipped_ << relative + QStringLiteral(" - помилка при спробі відкрити.");
      error_ = true;
      continue;
    }
    zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    add(index, S_IFREG, 0600);
  }
  // The information file goes last, stored without a path.
  const QByteArray information = ArchiveInformation();
  char* copy = static_cast<char*>(std::malloc(size_t(information.size())));
  std::memcpy(copy, information.constData(), size_t(information.size()));
  zip_source_t* infoSource = zip_source_buffer(zip, copy, zip_uint64_t(information.size()), 1);
  const zip_int64_t infoIndex =
      infoSource ? zip_file_add(zip, kInfoName, infoSource, ZIP_FL_ENC_UTF_8) : -1;
  if (infoIndex < 0) {
    if (infoSource) zip_source_free(infoSource);
    error_ = true;
  } else {
    add(infoIndex, S_IFREG, 0600);
  }
  if (error_) {
    zip_discard(zip);
    return false;
  }
  ZipCallbackState state{this, [this](int percent) { setProgress(percent); },
                         [this] { return cancelRequested(); }};
  zip_register_progress_callback_with_state(zip, 0.01, zipProgress, nullptr, &state);
  zip_register_cancel_callback_with_state(zip, zipCancel, nullptr, &state);
  if (zip_close(zip) != 0) {
    const int code = zip_error_code_zip(zip_get_error(zip));
    if (code == ZIP_ER_CANCELLED || cancelled_) {
      cancelled_ = true;
      ShowMessage(QStringLiteral("Операцію перервано користувачем"), kError);
    } else {
      skipped_ << QString::fromUtf8(zip_strerror(zip));
      error_ = true;
    }
    zip_discard(zip);
    return false;
  }
  ::chmod(QFile::encodeName(fileName).constData(), 0600);
  return true;
}

bool TDbBackup::checkArchive(const QString& fileName) {
  util::ArchiveCheck check = util::CheckArchive(fileName, {}, [this](int percent) {
    setProgress(percent);
    return !cancelRequested();
  });
  if (cancelled_) {
    ShowMessage(QStringLiteral("Операцію перервано користувачем."), kError);
    return false;
  }
  badCrc_ << check.BadChecksums;
  damaged_ << check.Damaged;
  if (!check.Problems.isEmpty()) damaged_ << check.Problems;
  return check.Ok;
}

// What a backup and a restore start with: nothing left of the last run, the progress shown,
// and the program's connection closed (whether it is still open is noted for
// reconnectIfNeeded).
void TDbBackup::begin(int mode, const QString& totalPrefix) {
  Q_ASSERT(!ArchiveFileName.isEmpty());
  mode_ = mode;
  cancelled_ = error_ = false;
  skipped_.clear();
  notFound_.clear();
  badCrc_.clear();
  damaged_.clear();
  startProgress(totalPrefix);
  stage_ = StageInit;
  setTotal(0);
  setDetail(QStringLiteral("Ініціалізація"), 50);
  try {
    connection_->Disconnect();
  } catch (const ora::EAbort&) {
  }
  reconnect_ = connection_->IsConnected();
}

bool TDbBackup::BackUpDatabase() {
  begin(BackupMode, QStringLiteral("Створення резервної копії; сумарно"));
  // The journal tells the next start that the server may stand stopped and which folder holds
  // an unfinished archive.
  QMap<QString, QString> journal{{QStringLiteral("operation"), QStringLiteral("backup")}};
  if (!openJournal() || !journal_->Write(journal)) {
    if (journal_) ShowMessage(QStringLiteral("Операцію перервано. Журнал операції не вдалося "
                                             "записати поруч із папкою сервера"), kError);
    journal_.reset();
    endProgress();
    return false;
  }

  const QString service = GetServiceName();
  const int state = util::GetServiceState(service);
  garbage_ = state == util::SERVICE_STOPPED;
  if (state == util::SERVICE_STOPPED || state == util::SERVICE_PAUSED) {
    // A server that was stopped is started first: whatever it left unfinished is completed
    // before its files are copied.
    if (!util::StartServiceByName(service)) {
      closeJournal();
      endProgress();
      throw ENotStartServer();
    }
  }
  setDetail(QStringLiteral("Зупинка сервера"), 50);
  if (!stopServer()) {
    if (util::GetServiceState(service) != util::SERVICE_RUNNING) restartServer();
    closeJournal();
    endProgress();
    return false;
  }

  // The seal of what goes into the archive, under the installation's key: the restore takes
  // only an archive it can confirm, unless the administrator trusts it (uBackupSeal.h).
  const TBackupKey key = installationBackupKey(serverPath_, true);
  installation_ = backupKeyId(key.Key);
  seal_ = clusterSeal(serverPath_, key.Key);
  if (seal_.isEmpty()) {
    ShowMessage(key.Problem.isEmpty()
                    ? QStringLiteral("Операцію перервано. Файли бази даних не вдалося прочитати.")
                    : QStringLiteral("Операцію перервано. ") + key.Problem,
                kError);
    restartServer();
    closeJournal();
    endProgress();
    return false;
  }

  // The archive is written in a folder of our own beside the chosen name and takes the name
  // only when it is whole and checked.
  const QFileInfo target(ArchiveFileName);
  const QString work = makePrivateFolder(target.absolutePath() + QStringLiteral("/.") +
                                         target.fileName());
  const QString fresh = work.isEmpty() ? QString() : work + QLatin1Char('/') + target.fileName();

  bool result = !fresh.isEmpty();
  if (result) {
    journal.insert(QStringLiteral("work"), work);
    result = journal_->Write(journal);
  }
  step("backup-stopped");
  if (!result) {
    skipped_ << ArchiveFileName + QStringLiteral(" - помилка при створенні.");
    error_ = true;
  }
  setTotal(5);
  QCoreApplication::processEvents();
  setDetail(QStringLiteral("Архівація"), 0);
  stage_ = StageZip;
  lastPercent_ = -1;
  if (result) result = writeArchive(fresh) && !cancelled_ && !error_;
  if (result) step("backup-written");
  if (result) {
    setTotal(75);
    setDetail(QStringLiteral("Перевірка валідності"), 0);
    stage_ = StageCheck;
    lastPercent_ = -1;
    const bool valid = checkArchive(fresh);
    if (!valid) {
      if (!cancelled_)
        ShowMessage(QStringLiteral("Не вдалося створити валідний архів"), kError);
      result = false;
    } else {
      // The previous archive of that name steps aside to a free name and goes only when the
      // new one stands in its place.
      QString previous;
      if (QFileInfo::exists(ArchiveFileName) || QFileInfo(ArchiveFileName).isSymLink()) {
        previous = freeName(ArchiveFileName);
        if (!renameNoReplace(ArchiveFileName, previous)) previous.clear(), result = false;
      }
      if (result && !renameNoReplace(fresh, ArchiveFileName)) {
        result = false;
        if (!previous.isEmpty()) renameNoReplace(previous, ArchiveFileName);
      } else if (result && !previous.isEmpty()) {
        QFile::remove(previous);
      }
      if (!result) {
        skipped_ << ArchiveFileName + QStringLiteral(" - помилка при створенні.");
        error_ = true;
      }
    }
    setTotal(95);
    setDetail(QStringLiteral("Відновлення роботи сервера"), 50);
  }
  if (!result) {
    if (progressShown_) {
      grids::SetTotalCaption(QStringLiteral("Операцію відмінено"));
      grids::SetDetailCaption(QStringLiteral("Дочекайтесь відновлення роботи сервера."));
    }
  }
  if (!work.isEmpty()) QDir(work).removeRecursively();

  stage_ = StageRestart;
  if (!restartServer()) result = false;
  else closeJournal();
  journal_.reset();
  reportResults();
  reconnectIfNeeded();
  endProgress();
  return result;
}

// ---- restore -------------------------------------------------------------------------------

bool TDbBackup::readArchiveInfo() {
  Q_ASSERT(!ArchiveFileName.isEmpty());
  const util::ArchiveInfoText found = util::ReadArchiveInfoText(ArchiveFileName, QString::fromLatin1(kInfoName), kMaxInfoSize);
  if (!found.Found) {
    showDialog(QStringLiteral("Операцію перервано. Не можу знайти *.inf файлу."));
    return false;
  }
  const QStringList lines = QString::fromUtf8(found.Text).split(QLatin1Char('\n'));
  QStringList section;
  bool inside = false;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (!inside) {
      inside = line.startsWith(QStringLiteral("[%1]").arg(QLatin1StringView(kSection)));
      continue;
    }
    if (line.startsWith('[')) break;
    section << line;
  }
  QMap<QString, QString> values;
  for (const QString& line : section) {
    const int equals = line.indexOf('=');
    if (equals > 0) values.insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1));
  }
  if (values.isEmpty() || !values.contains(QStringLiteral("drive"))) {
    showDialog(QStringLiteral("Операцію перервано. Неможливо знайти *.inf файл."));
    return false;
  }
  bool ok = true;
  if (values.contains(QStringLiteral("size(byte)"))) {
    sizeMb_ = Megabytes(values.value(QStringLiteral("size(byte)")).trimmed().toLongLong(&ok));
  } else {
    sizeMb_ = values.value(QStringLiteral("size(mbyte)")).trimmed().toLongLong(&ok);
  }
  if (!ok) {
    showDialog(QStringLiteral("Операцію перервано. Розмір у файлі *.inf не є цілим числом."));
    return false;
  }
  drive_ = values.value(QStringLiteral("drive"));
  comment_ = values.value(QStringLiteral("comment"));
  time_ = values.value(QStringLiteral("time"));
  date_ = values.value(QStringLiteral("date"));
  computerName_ = values.value(QStringLiteral("localhost"));
  version_ = values.value(QStringLiteral("version"));
  installation_ = values.value(QStringLiteral("installation")).trimmed();
  seal_ = values.value(QStringLiteral("seal")).trimmed();
  return true;
}

bool TDbBackup::PrepareRestore() {
  mode_ = RestoreMode;
  if (!QFileInfo(ArchiveFileName).isFile()) {
    showDialog(QStringLiteral("Операцію перервано. Вказаного файлу не існує"));
    return false;
  }
  if (serverPath_.isEmpty()) return false;
  const util::ArchiveCheck listing = util::ListArchive(ArchiveFileName);
  if (!listing.Damaged.isEmpty()) {
    showDialog(QStringLiteral("Операцію перервано. Наступні файли не є цілісними архівами:\n") +
               listing.Damaged.join(QLatin1Char('\n')));
    return false;
  }
  if (!readArchiveInfo()) return false;
  // Whether the archive says it was made here; the restore confirms it against the data.
  const QString here = backupKeyId(installationBackupKey(serverPath_, false).Key);
  ofThisInstallation_ = !here.isEmpty() && installation_ == here && !seal_.isEmpty();
  // The room needed is what the archive's own entries unpack to, all of it beside the live
  // cluster until the swap.
  archiveBytes_ = listing.TotalBytes;
  const qint64 needed = Megabytes(archiveBytes_);
  const qint64 free = util::GetDiskFreeSize(QFileInfo(serverPath_).absolutePath(), 20);
  if (!(needed + 400 < free)) {
    showDialog(QStringLiteral("Операцію перервано. Не вистачає місця на диску для відновлення "
                              "бази даних\rНеобхідно: ") +
               QString::number(needed) + QStringLiteral("Mb\rДоступно: ") +
               QString::number(free) + QStringLiteral("Mb"));
    return false;
  }
  return true;
}

bool TDbBackup::restoreInto(const QString& staging) {
  util::ArchiveRules rules;
  rules.SkipRootFiles = {QString::fromLatin1(kInfoName)};
  rules.OnlyRootEntries = clusterDataProper();
  rules.RequiredFiles = {QStringLiteral("PG_VERSION"), QStringLiteral("global/pg_control")};
  util::ArchiveCheck check = util::ExtractArchive(ArchiveFileName, staging, rules, [this](int percent) {
    setProgress(percent);
    return !cancelRequested();
  });
  if (cancelled_) {
    ShowMessage(QStringLiteral("Операцію перервано користувачем"), kError);
    return false;
  }
  badCrc_ << check.BadChecksums;
  damaged_ << check.Damaged;
  for (const QString& problem : check.Problems) ShowMessage(problem, kError);
  if (!check.Ok) {
    error_ = true;
    return false;
  }
  // The archive must hold a cluster of the server installed here.
  const QString archived = readVersionFile(staging);
  const QString live = readVersionFile(serverPath_);
  const bool installed = QFileInfo(QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl")
                                       .arg(archived)).isExecutable();
  if (archived.isEmpty() || (!live.isEmpty() && archived != live) || !installed) {
    ShowMessage(QStringLiteral("Операцію перервано. Резервну копію зроблено сервером бази даних "
                               "версії %1, а встановлено сервер версії %2.")
                    .arg(archived.isEmpty() ? QStringLiteral("?") : archived,
                         live.isEmpty() ? QStringLiteral("?") : live),
                kError);
    error_ = true;
    return false;
  }
  // What the archive's data hold runs on the server once it is restored (its roles, their
  // passwords, its routines): only an archive whose seal this installation confirms, or one
  // the administrator said he trusts, goes on.
  const TBackupKey key = installationBackupKey(serverPath_, false);
  const QString seal = clusterSeal(staging, key.Key);
  const bool confirmed =
      !seal.isEmpty() && !seal_.isEmpty() &&
      QCryptographicHash::hash(seal.toLatin1(), QCryptographicHash::Sha256) ==
          QCryptographicHash::hash(seal_.toLatin1(), QCryptographicHash::Sha256);
  if (!confirmed && !TrustForeignArchive) {
    ShowMessage(QStringLiteral("Операцію перервано. Цю резервну копію зроблено не в цій установці "
                               "або змінено після того, як її зроблено. Відновлення запускає на "
                               "сервері все, що записано в копії, тож відновлюйте її, лише якщо "
                               "довіряєте її походженню: позначте це в майстрі відновлення."),
                kError);
    error_ = true;
    return false;
  }
  QString failed;
  if (!copyConfiguration(serverPath_, staging, &failed)) {
    ShowMessage(QStringLiteral("Операцію перервано. Файл налаштувань сервера \"%1\" не вдалося "
                               "скопіювати до відновленої бази.")
                    .arg(failed),
                kError);
    error_ = true;
    return false;
  }
  return true;
}

bool TDbBackup::RestoreDatabase() {
  begin(RestoreMode, QStringLiteral("Відновлення з резервної копії; сумарно"));

  const auto cancelled = [this] {
    if (progressShown_) {
      grids::SetTotalCaption(QStringLiteral("Операцію відмінено"));
      grids::SetDetailCaption(QStringLiteral("Дочекайтесь відновлення роботи сервера."));
    }
  };
  const auto giveUp = [&](const QString& message) {
    if (!message.isEmpty()) ShowMessage(message, kError);
    cancelled();
    journal_.reset();
    endProgress();
    return false;
  };
  if (!openJournal()) return giveUp(QString());
  const QString live = serverPath_;
  // The restored cluster gets the installation's configuration: without a live cluster to
  // take it from, nothing is restored.
  if (!QFileInfo(QDir(live).filePath(QStringLiteral("postgresql.conf"))).isFile() ||
      readVersionFile(live).isEmpty())
    return giveUp(QStringLiteral("Операцію перервано. У папці сервера %1 немає робочої бази "
                                 "даних з її налаштуваннями.")
                      .arg(live));
  // Unpacked beside the live cluster, on the same file system, while the server still runs:
  // a refused or damaged archive never stops it.
  setTotal(5);
  setDetail(QStringLiteral("Перевірка валідності"), 0);
  stage_ = StageCheck;
  lastPercent_ = -1;
  const QString staging = makePrivateFolder(live + QStringLiteral(".restore"));
  if (staging.isEmpty())
    return giveUp(QStringLiteral("Операцію перервано. Не вдалося створити папку для відновлення "
                                 "поруч із папкою сервера"));
  QMap<QString, QString> journal{{QStringLiteral("operation"), QStringLiteral("restore")},
                                 {QStringLiteral("state"), QStringLiteral("unpacking")},
                                 {QStringLiteral("staging"), QFileInfo(staging).fileName()}};
  if (!journal_->Write(journal)) {
    QDir(staging).removeRecursively();
    return giveUp(QStringLiteral("Операцію перервано. Журнал операції не вдалося записати поруч "
                                 "із папкою сервера"));
  }
  const auto dropStaging = [&] {
    QDir(staging).removeRecursively();
    journal_->Remove();
  };
  setTotal(25);
  setDetail(QStringLiteral("Розархівування"), 0);
  stage_ = StageZip;
  lastPercent_ = -1;
  if (!restoreInto(staging)) {
    dropStaging();
    reportResults();
    return giveUp(QString());
  }
  ::chmod(QFile::encodeName(staging).constData(), 0700);
  giveToOwnerOf(staging, live);
  step("restore-unpacked");

  // From here the journal names the folder the live cluster steps aside to: whatever stops
  // the run, the next start finds one of the two and brings it back.
  const QString old = journal_->FreeSibling(QStringLiteral(".before-restore-"));
  journal.insert(QStringLiteral("state"), QStringLiteral("swapping"));
  journal.insert(QStringLiteral("old"), QFileInfo(old).fileName());
  if (!journal_->Write(journal)) {
    dropStaging();
    return giveUp(QStringLiteral("Операцію перервано. Журнал операції не вдалося записати поруч "
                                 "із папкою сервера"));
  }
  setDetail(QStringLiteral("Зупинка сервера"), 50);
  if (!stopServer()) {
    dropStaging();
    if (util::GetServiceState(live) != util::SERVICE_RUNNING) restartServer();
    return giveUp(QString());
  }
  step("restore-stopped");

  setTotal(95);
  setDetail(QStringLiteral("Відновлення роботи сервера"), 50);
  stage_ = StageRestart;
  // The swap: the live cluster steps aside, the restored one takes its place. Both renames
  // refuse to replace anything.
  if (!renameNoReplace(live, old)) {
    dropStaging();
    restartServer();
    return giveUp(QStringLiteral("Операцію перервано. Папку сервера не вдалося перейменувати"));
  }
  step("restore-moved-aside");
  if (!renameNoReplace(staging, live)) {
    if (renameNoReplace(old, live)) {
      dropStaging();
      restartServer();
    }
    return giveUp(QStringLiteral("Операцію перервано. Папку сервера не вдалося замінити"));
  }
  step("restore-swapped");

  const QString service = GetServiceName();
  const bool started = util::StartServiceByName(service) &&
                       LocalServerAnswers(service, AnswerTimeoutMs);
  if (started) {
    step("restore-started");
    // The restored server answers: only now the old cluster goes.
    journal.insert(QStringLiteral("state"), QStringLiteral("confirmed"));
    if (journal_->Write(journal)) {
      step("restore-confirmed");
      QDir(old).removeRecursively();
      closeJournal();
    }
    journal_.reset();
    reportResults();
    reconnectIfNeeded();
    endProgress();
    return true;
  }
  // The restored server does not answer: it steps aside again and the old one comes back.
  const QString failed = journal_->FreeSibling(QStringLiteral(".failed-restore-"));
  journal.insert(QStringLiteral("state"), QStringLiteral("rollback"));
  journal.insert(QStringLiteral("failed"), QFileInfo(failed).fileName());
  bool back = journal_->Write(journal);
  if (back) {
    step("restore-rollback");
    util::StopServiceByName(service);
    back = renameNoReplace(live, failed);
    if (back) step("restore-rolled-aside");
    back = back && renameNoReplace(old, live);
  }
  if (back) {
    QDir(failed).removeRecursively();
    back = util::StartServiceByName(service) && LocalServerAnswers(service, AnswerTimeoutMs);
    if (back) closeJournal();
  }
  ShowMessage(
      back ? QStringLiteral("Відновлена з резервної копії база не запустилася. Повернено базу, "
                            "що була до відновлення; вона працює.")
           : QStringLiteral("Відновлена з резервної копії база не запустилася, і попередню базу "
                            "не вдалося запустити. Попередня база збережена в папці ") +
                 old + QStringLiteral(". Зверніться до служби підтримки."),
      kError);
  error_ = true;
  journal_.reset();
  endProgress();
  return false;
}

// ---- the end of a run ----------------------------------------------------------------------

void TDbBackup::reportResults() {
  const auto report = [this](const QStringList& list, const QString& header) {
    if (list.isEmpty()) return;
    ShowMessage(header + QLatin1Char('\n') + list.join(QLatin1Char('\n')), kError);
  };
  report(skipped_, QStringLiteral("Наступні файли були пропущені: "));
  report(notFound_, QStringLiteral("Наступні файли не знайдені: "));
  report(badCrc_, QStringLiteral("У наступних файлів не співпадають контрольні суми:"));
  report(damaged_, QStringLiteral("Наступні файли не є цілісними архівами:"));
  if (cancelled_ || error_) return;
  const bool clean = skipped_.isEmpty() && notFound_.isEmpty() && badCrc_.isEmpty() &&
                     damaged_.isEmpty();
  if (mode_ == BackupMode) {
    ShowMessage(clean ? QStringLiteral("Резервну копію бази даних створено")
                      : QStringLiteral("Під час виконання резервного копіювання виникли помилки. "
                                       "Операцію скасовано.\r\nСпробуйте повторно виконати "
                                       "операцію."),
                clean ? 2 : kError);
  } else {
    ShowMessage(clean ? QStringLiteral("Базу даних відновлено з резервної копії")
                      : QStringLiteral("Під час виконання відновлення з резервної копії виникли "
                                       "помилки.\r\nОперацію скасовано. Спробуйте повторно "
                                       "виконати операцію."),
                clean ? 2 : kError);
  }
}

void TDbBackup::reconnectIfNeeded() {
  if (!reconnect_) return;
  reconnect_ = false;
  connection_->Connect();
}

} // namespace shell
