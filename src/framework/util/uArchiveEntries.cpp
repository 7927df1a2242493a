#include "uArchiveEntries.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

namespace util {

namespace {

constexpr zip_uint64_t kChunk = 1 << 20;

struct Entry {
  zip_uint64_t Index = 0;
  QString Path;  // without a trailing "/"
  bool Folder = false;
  zip_uint64_t Size = 0;
};

class ZipReader {
 public:
  // The stricter checks of the archive's consistency are made by the reader that lists it.
  explicit ZipReader(const QString& fileName, bool checkConsistency = true) : name_(fileName) {
    int code = 0;
    zip_ = zip_open(QFile::encodeName(fileName).constData(),
                    ZIP_RDONLY | (checkConsistency ? ZIP_CHECKCONS : 0), &code);
    error_ = code;
  }
  ~ZipReader() {
    if (zip_) zip_discard(zip_);
  }
  zip_t* get() const { return zip_; }
  int error() const { return error_; }

 private:
  QString name_;
  zip_t* zip_ = nullptr;
  int error_ = 0;
};

QString damagedText(const QString& fileName, int code) {
  QString what;
  switch (code) {
    case ZIP_ER_NOZIP: what = QStringLiteral("Файл архіву має не zip-формат"); break;
    case ZIP_ER_MULTIDISK: what = QStringLiteral("Не знайдено всіх файлів архіву"); break;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ: what = QStringLiteral("Файл архіву не вдалося прочитати"); break;
    // The library refuses an archive whose directory names one entry twice.
    case ZIP_ER_EXISTS: what = QStringLiteral("Файл архіву містить два записи з однаковою назвою"); break;
    case ZIP_ER_INCONS: what = QStringLiteral("Файл архіву пошкоджений"); break;
    default: what = QStringLiteral("Файл архіву неповний");
  }
  return QFileInfo(fileName).fileName() + QStringLiteral(" - ") + what;
}

QString refused(const QString& name, const QString& why) {
  return QStringLiteral("Операцію перервано. Архів містить недопустимий запис \"%1\": %2.")
      .arg(name, why);
}

// The archive's entries, each checked; Ok only when every one may be unpacked.
ArchiveCheck listEntries(zip_t* zip, const ArchiveRules& rules, QList<Entry>& entries) {
  ArchiveCheck check;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  QSet<QString> files;
  QSet<QString> folders;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      check.Problems << refused(QString::number(i), QStringLiteral("запис не читається"));
      continue;
    }
    const QString name = QString::fromUtf8(st.name);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &opsys, &attributes);
    const quint32 mode = opsys == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
    const QString problem = ArchiveEntryProblem(name, mode);
    if (!problem.isEmpty()) {
      check.Problems << refused(name, problem);
      continue;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      check.Problems << refused(name, QStringLiteral("запис зашифровано"));
      continue;
    }
    Entry entry;
    entry.Index = zip_uint64_t(i);
    entry.Folder = name.endsWith('/') || (mode & S_IFMT) == S_IFDIR;
    entry.Path = name.endsWith('/') ? name.chopped(1) : name;
    entry.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    QSet<QString>& kind = entry.Folder ? folders : files;
    if (files.contains(entry.Path) || folders.contains(entry.Path)) {
      check.Problems << refused(name, QStringLiteral("запис повторюється"));
      continue;
    }
    kind.insert(entry.Path);
    if (!entry.Folder && !entry.Path.contains('/') &&
        rules.SkipRootFiles.contains(entry.Path))
      continue;
    if (!rules.OnlyRootEntries.isEmpty() &&
        !rules.OnlyRootEntries.contains(entry.Path.section('/', 0, 0)))
      continue;
    check.TotalBytes += qint64(entry.Size);
    entries << entry;
  }
  // No file may stand where another entry needs a folder.
  for (const Entry& entry : std::as_const(entries)) {
    QString parent = entry.Path;
    while (parent.contains('/')) {
      parent = parent.section('/', 0, -2);
      if (files.contains(parent)) {
        check.Problems << refused(entry.Path, QStringLiteral("папка записана як файл"));
        break;
      }
    }
  }
  for (const QString& required : rules.RequiredFiles) {
    if (!files.contains(required))
      check.Problems << QStringLiteral("Операцію перервано. В архіві немає файлу \"%1\".")
                            .arg(required);
  }
  check.Entries = int(entries.size());
  check.Ok = check.Problems.isEmpty();
  return check;
}

// Reads one entry through, handing its bytes to `sink`; false on a checksum or read error
// (told in check) or when the progress asks to stop.
bool readEntry(zip_t* zip, const Entry& entry, ArchiveCheck& check,
               const std::function<bool(const char*, qint64)>& sink,
               const std::function<bool(qint64)>& advanced) {
  zip_file_t* file = zip_fopen_index(zip, entry.Index, 0);
  if (!file) {
    check.Damaged << entry.Path + QStringLiteral(" - запис не читається");
    return false;
  }
  QByteArray buffer(qsizetype(kChunk), Qt::Uninitialized);
  zip_uint64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer.data(), kChunk);
    if (n < 0) {
      const int code = zip_error_code_zip(zip_file_get_error(file));
      if (code == ZIP_ER_CRC)
        check.BadChecksums << entry.Path;
      else
        check.Damaged << entry.Path + QStringLiteral(" - ") +
                             QString::fromUtf8(zip_file_strerror(file));
      ok = false;
      break;
    }
    if (n == 0) break;
    total += zip_uint64_t(n);
    if (total > entry.Size) {
      check.Damaged << entry.Path + QStringLiteral(" - запис довший, ніж вказано в архіві");
      ok = false;
      break;
    }
    if ((sink && !sink(buffer.constData(), n)) || !advanced(n)) {
      ok = false;
      break;
    }
  }
  zip_fclose(file);
  if (ok && total != entry.Size) {
    check.Damaged << entry.Path + QStringLiteral(" - запис коротший, ніж вказано в архіві");
    ok = false;
  }
  return ok;
}

// Reads one file entry, unpacked below `root` when it is not empty (its missing parents made
// first); false on a failure (told in check) or when `advanced` asks to stop.
bool readFileEntry(zip_t* zip, const Entry& entry, const QByteArray& root, ArchiveCheck& check,
                   const std::function<bool(qint64)>& advanced) {
  if (root.isEmpty()) return readEntry(zip, entry, check, {}, advanced);
  const QByteArray path = root + '/' + entry.Path.toUtf8();
  // Parents named only by the paths of what they hold (another reader may make one first).
  QByteArray parent = path;
  QList<QByteArray> missing;
  for (;;) {
    parent = parent.left(parent.lastIndexOf('/'));
    if (parent.size() <= root.size()) break;
    struct stat st;
    if (::lstat(parent.constData(), &st) == 0) break;
    missing.prepend(parent);
  }
  for (const QByteArray& folder : std::as_const(missing)) ::mkdir(folder.constData(), 0700);
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0600);
  if (fd < 0) {
    check.Problems << QStringLiteral("Не вдалося записати файл \"%1\".").arg(entry.Path);
    return false;
  }
  bool written = true;
  const auto sink = [&](const char* data, qint64 size) {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size_t(size));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return written = false;
      data += n;
      size -= n;
    }
    return true;
  };
  const bool read = readEntry(zip, entry, check, sink, advanced);
  if (::close(fd) != 0) written = false;
  if (!written)
    check.Problems << QStringLiteral("Не вдалося записати файл \"%1\".").arg(entry.Path);
  return read && written;
}

// Every entry read through (and unpacked below `destination` when it is not empty). Each entry
// of a zip archive is compressed on its own, so several readers, each with the archive open
// for itself, inflate the files at once: inflating is most of what a restore or the check
// after a backup spends. The progress is told, and may stop the run, on the calling thread.
// A failure stops the run; of the failures seen, the one of the entry that comes first in the
// archive is told, as reading the entries in their order would have told it.
ArchiveCheck readAll(const QString& fileName, const QString& destination,
                     const ArchiveRules& rules, const ArchiveProgress& progress) {
  ZipReader reader(fileName);
  if (!reader.get()) {
    ArchiveCheck check;
    check.Damaged << damagedText(fileName, reader.error());
    return check;
  }
  QList<Entry> entries;
  ArchiveCheck check = listEntries(reader.get(), rules, entries);
  if (!check.Ok) return check;
  check.Ok = false;
  const QByteArray root = QFile::encodeName(destination);
  if (progress && !progress(0)) return check;
  // The folders first, in the archive's order; then the files' data.
  QList<qsizetype> files;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries.at(i);
    if (!entry.Folder) {
      files << i;
      continue;
    }
    if (root.isEmpty()) continue;
    const QByteArray path = root + '/' + entry.Path.toUtf8();
    QByteArray parent = path;
    QList<QByteArray> missing;
    for (;;) {
      parent = parent.left(parent.lastIndexOf('/'));
      if (parent.size() <= root.size()) break;
      struct stat st;
      if (::lstat(parent.constData(), &st) == 0) break;
      missing.prepend(parent);
    }
    for (const QByteArray& folder : std::as_const(missing)) ::mkdir(folder.constData(), 0700);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
      check.Problems << QStringLiteral("Не вдалося створити папку \"%1\".").arg(entry.Path);
      return check;
    }
  }

  std::atomic<qint64> done{0};
  std::atomic<bool> stop{false};
  std::atomic<qsizetype> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  int running = 0;
  qsizetype firstFailed = files.size();
  ArchiveCheck failure;
  const auto fail = [&](qsizetype order, const ArchiveCheck& told) {
    std::lock_guard<std::mutex> lock(mutex);
    if (order < firstFailed) {
      firstFailed = order;
      failure = told;
    }
    stop = true;
  };
  const auto advanced = [&](qint64 n) {
    done += n;
    return !stop;
  };
  const auto work = [&] {
    ZipReader own(fileName, false);
    if (!own.get()) {
      ArchiveCheck told;
      told.Damaged << damagedText(fileName, own.error());
      fail(-1, told);
    } else {
      for (;;) {
        const qsizetype order = next++;
        if (stop || order >= files.size()) break;
        ArchiveCheck told;
        if (!readFileEntry(own.get(), entries.at(files.at(order)), root, told, advanced)) {
          // An entry left when the run stopped tells nothing; a failure always tells.
          if (!told.BadChecksums.isEmpty() || !told.Damaged.isEmpty() || !told.Problems.isEmpty())
            fail(order, told);
          break;
        }
      }
    }
    std::lock_guard<std::mutex> lock(mutex);
    --running;
    finished.notify_all();
  };
  const int readers =
      int(std::min<qsizetype>(files.size(), std::clamp(QThread::idealThreadCount(), 1, 4)));
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex);
    running = readers;
  }
  for (int i = 0; i < readers; ++i) threads.emplace_back(work);
  int lastPercent = 0;
  bool stopped = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; }))
        break;
    }
    const int percent = check.TotalBytes > 0 ? int(done * 100 / check.TotalBytes) : 100;
    if (percent != lastPercent) {
      lastPercent = percent;
      if (progress && !progress(percent)) {
        stopped = true;
        stop = true;
      }
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (firstFailed < files.size()) {
    check.BadChecksums << failure.BadChecksums;
    check.Damaged << failure.Damaged;
    check.Problems << failure.Problems;
    return check;
  }
  if (stopped) return check;
  if (progress && !progress(100)) return check;
  check.Ok = true;
  return check;
}

} // namespace

QString ArchiveEntryProblem(const QString& name, quint32 unixMode) {
  if (name.isEmpty()) return QStringLiteral("порожня назва");
  if (name.startsWith('/')) return QStringLiteral("абсолютний шлях");
  if (name.contains('\\') || name.contains(QChar(0)))
    return QStringLiteral("недопустимий символ у назві");
  if (name.size() >= 2 && name.at(1) == ':') return QStringLiteral("шлях з диском");
  const QString path = name.endsWith('/') ? name.chopped(1) : name;
  for (const QString& part : path.split('/')) {
    if (part.isEmpty() || part == QLatin1StringView(".") || part == QLatin1StringView(".."))
      return QStringLiteral("шлях виходить за межі папки");
  }
  switch (unixMode & S_IFMT) {
    case 0:
    case S_IFREG:
      if (name.endsWith('/') && (unixMode & S_IFMT) == S_IFREG)
        return QStringLiteral("файл записано як папку");
      return {};
    case S_IFDIR: return {};
    case S_IFLNK: return QStringLiteral("посилання");
    default: return QStringLiteral("пристрій або спеціальний файл");
  }
}

ArchiveCheck ListArchive(const QString& fileName, const ArchiveRules& rules) {
  ZipReader reader(fileName);
  if (!reader.get()) {
    ArchiveCheck check;
    check.Damaged << damagedText(fileName, reader.error());
    return check;
  }
  QList<Entry> entries;
  return listEntries(reader.get(), rules, entries);
}

ArchiveCheck CheckArchive(const QString& fileName, const ArchiveRules& rules,
                          const ArchiveProgress& progress) {
  return readAll(fileName, QString(), rules, progress);
}

ArchiveCheck ExtractArchive(const QString& fileName, const QString& destination,
                            const ArchiveRules& rules, const ArchiveProgress& progress) {
  Q_ASSERT(!destination.isEmpty());
  return readAll(fileName, destination, rules, progress);
}

ArchiveInfoText ReadArchiveInfoText(const QString& fileName, const QString& name,
                                    quint64 maxSize) {
  ArchiveInfoText result;
  ZipReader reader(fileName);
  zip_t* zip = reader.get();
  if (!zip) return result;
  zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
  if (index < 0) {
    const QString extension = QLatin1Char('.') + QFileInfo(name).suffix();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && index < 0; ++i) {
      const char* entry = zip_get_name(zip, zip_uint64_t(i), 0);
      if (entry && QString::fromUtf8(entry).endsWith(extension, Qt::CaseInsensitive)) index = i;
    }
  }
  if (index < 0) return result;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
      st.size > maxSize)
    return result;
  Entry entry;
  entry.Index = zip_uint64_t(index);
  entry.Path = QString::fromUtf8(st.name);
  entry.Size = st.size;
  ArchiveCheck check;
  QByteArray text;
  const bool read = readEntry(
      zip, entry, check,
      [&text](const char* data, qint64 size) {
        text.append(data, qsizetype(size));
        return true;
      },
      [](qint64) { return true; });
  if (!read) return result;
  result.Found = true;
  result.Text = text;
  return result;
}

} // namespace util
