#include "cPackZip.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include "cInterfacedTable.h"
#include "cStructureDoc.h"
#include "uArchiveEntries.h"
#include "uLoaderUtils.h"

namespace tavn::exchange {

QString PackZipErrorText(unsigned char kind) {
  switch (kind) {
    case 0: return QStringLiteral("Неможливо розпакувати архів %1");
    case 1: return QStringLiteral("Неможливо запакувати архів %1");
    case 2: return QStringLiteral("Неможливо видалити файл: %1");
    case 3: return QStringLiteral("Неможливо створити каталог: %1");
    case 4: return QStringLiteral("Неможлво перейменувати файл: %1");
    case 5: return QStringLiteral("Неможливо закодувати файл: %1");
    case 6: return QStringLiteral("Неможливо розкодувати файл: %1");
    case 7: return QStringLiteral("Не введений пароль");
    case 8:
      return QStringLiteral(
          "Перелік файлів транспортних таблиць в робчій папці не відповідає "
          "списку таблиць, визначеному файлом опису структури пакету. ");
    case 9:
      return QStringLiteral(
          "Перелік файлів транспортних таблиць в пакеті не відповідає списку "
          "таблиць, визначеному файлом опису структури пакету.");
    default: return {};
  }
}

namespace {

QString messageOf(const std::exception& e) {
  if (const auto* own = dynamic_cast<const ora::Exception*>(&e)) return own->message();
  return QString::fromUtf8(e.what());
}

QString zipErrorText(zip_error_t* error) {
  return QString::fromUtf8(zip_error_strerror(error));
}

// The MS-DOS attribute of a folder, in the low byte of an entry's external attributes.
constexpr zip_uint32_t kDosFolderAttribute = 0x10;

QString openErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  const QString text = zipErrorText(&e);
  zip_error_fini(&e);
  return text;
}

} // namespace

TPackZip::TPackZip(std::shared_ptr<IDataStructure> structure, std::shared_ptr<ITmpTable> tmpTable,
                   ProgressEvent progress)
    : structure_(std::move(structure)),
      tmpTable_(std::move(tmpTable)),
      progress_(std::move(progress)) {}

EPackZipException TPackZip::CreatePackZipError(unsigned char kind, const QString& method,
                                               const QString& detail) const {
  QString text = PackZipErrorText(kind);
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 6: text = text.arg(zipFileName_); break;
    case 3: text = text.arg(detail.trimmed().isEmpty() ? dirName_ : detail); break;
    case 4: text = text.arg(zipFileName_ + '~'); break;
    default: break;
  }
  return EPackZipException(QStringLiteral("Помилка у методі ") + method + QStringLiteral(".") +
                               QStringLiteral("\r\n") + text + QStringLiteral("\r\n") + detail +
                               QStringLiteral("\r\n") + GetStateText(),
                           kind);
}

QString TPackZip::GetStateText() const {
  return QStringLiteral("DirName = ") + dirName_ + QStringLiteral("\r\n") +
         QStringLiteral("ZipFileName = ") + zipFileName_;
}

void TPackZip::SetDirName(const QString& folder) {
  QString f = folder;
  if (!f.isEmpty() && !f.endsWith('/')) f += '/';
  dirName_ = f;
  if (f.isEmpty() || (!QDir(f).exists() && !QDir().mkpath(f)))
    throw CreatePackZipError(3, QStringLiteral("TPackZip.SetDirName"), QStringLiteral(" "));
}

void TPackZip::SetZipFileName(const QString& path) {
  zipFileName_ = path;
  QDir().mkpath(QFileInfo(path).absolutePath());
}

void TPackZip::GetTmpTableNameList(QStringList& list) {
  list.clear();
  QStringList extensions;
  TPSTables tables;
  try {
    tmpTable_->GetFileExtensions(extensions);
    structure_->GetTables(tables);
  } catch (const std::exception& e) {
    throw CreatePackZipError(10, QStringLiteral("TPackZip.GetTmpTableNameList"), messageOf(e));
  }
  for (const TPSTable& t : tables) {
    const QString name = t.TmpTblsDbName;
    bool added = false;
    if (QFileInfo(name).fileName().contains('.')) {
      if (!name.contains('/') && QFileInfo::exists(dirName_ + name)) {
        list << name;
        added = true;
      }
    } else if (!name.isEmpty() && !name.contains('/')) {
      for (const QString& ext : extensions)
        if (QFileInfo::exists(dirName_ + name + '.' + ext)) {
          list << name + '.' + ext;
          added = true;
        }
    }
    if (!added)
      throw CreatePackZipError(8, QStringLiteral("TPackZip.GetTmpTableNameList"),
                               QStringLiteral("Не знайдено файли: '%1'.").arg(name));
  }
}

void TPackZip::Zip() {
  QStringList files;
  if (dirName_.isEmpty())
    throw CreatePackZipError(3, QStringLiteral("TPackZip.Zip"),
                             QStringLiteral("каталог не задано"));
  GetTmpTableNameList(files);
  const QString method = QStringLiteral("TPackZip.Zip");
  try {
    if (QFileInfo::exists(zipFileName_) && !QFile::remove(zipFileName_))
      throw CreatePackZipError(2, method, QStringLiteral(" "));
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(zipFileName_).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) throw ELoaderError(openErrorText(code));
    for (const QString& name : files) {
      zip_source_t* source =
          zip_source_file(archive, QFile::encodeName(dirName_ + name).constData(), 0, -1);
      const zip_int64_t index =
          source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
      // The fastest deflate: a school's package comes out about 5 % larger than at the
      // default level and is packed in a fifth of the time; every reader inflates it alike.
      if (index < 0 ||
          zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0) {
        if (source && index < 0) zip_source_free(source);
        const QString text = zipErrorText(zip_get_error(archive));
        zip_discard(archive);
        throw ELoaderError(text);
      }
    }
    if (progress_)
      zip_register_progress_callback_with_state(
          archive, 0.01,
          [](zip_t*, double done, void* self) {
            static_cast<TPackZip*>(self)->progress_(int(done * 100));
          },
          nullptr, this);
    if (zip_close(archive) < 0) {
      const QString text = zipErrorText(zip_get_error(archive));
      zip_discard(archive);
      QFile::remove(zipFileName_);
      throw ELoaderError(text);
    }
  } catch (const std::exception& e) {
    throw CreatePackZipError(1, method, messageOf(e));
  }
  CheckZipContentAccordingToTableList(zipFileName_);
}

QMap<QString, QString> TPackZip::allowedEntries() {
  QStringList extensions;
  TPSTables tables;
  tmpTable_->GetFileExtensions(extensions);
  structure_->GetTables(tables);
  QMap<QString, QString> allowed;
  for (const TPSTable& t : tables) {
    if (t.TmpTblsDbName.contains('.'))
      allowed.insert(AsciiUpper(t.TmpTblsDbName), t.TmpTblsDbName);
    else
      for (const QString& ext : extensions)
        allowed.insert(AsciiUpper(t.TmpTblsDbName + '.' + ext), t.TmpTblsDbName + '.' + ext);
  }
  return allowed;
}

void TPackZip::UnZip() {
  if (!IsZipFile(zipFileName_)) return;
  const QString method = QStringLiteral("TPackZip.UnZip");
  QStringList written;
  zip_t* archive = nullptr;
  try {
    if (dirName_.isEmpty()) throw ELoaderError(QStringLiteral("каталог не задано"));
    const QMap<QString, QString> allowed = allowedEntries();
    int code = 0;
    archive =
        zip_open(QFile::encodeName(zipFileName_).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) throw ELoaderError(openErrorText(code));
    // Every entry is checked before anything is written.
    struct Entry {
      zip_uint64_t index;
      QString name; // the structure's own spelling, which the tables are opened by
      zip_uint64_t size;
    };
    std::vector<Entry> entries;
    QSet<QString> seen;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) < 0 || !(st.valid & ZIP_STAT_NAME) ||
          !(st.valid & ZIP_STAT_SIZE))
        throw ELoaderError(QStringLiteral("запис %1 архіву не читається").arg(i));
      const QString name = QString::fromUtf8(st.name);
      zip_uint8_t opsys = 0;
      zip_uint32_t attributes = 0;
      quint32 mode = 0;
      if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
          opsys == ZIP_OPSYS_UNIX)
        mode = attributes >> 16;
      // Common tools (Python's zipfile among them) write a file's permissions without its type
      // bits: such an entry is a regular file unless the MS-DOS attribute calls it a folder.
      const bool dosFolder = (attributes & kDosFolderAttribute) != 0;
      const QString folded = AsciiUpper(name);
      QString problem = util::ArchiveEntryProblem(name, mode);
      if (problem.isEmpty() && (name.contains('/') || name.contains('\\')))
        problem = QStringLiteral("запис %1 лежить у папці").arg(name);
      if (problem.isEmpty() && (((mode & S_IFMT) != 0 && !S_ISREG(mode)) ||
                                ((mode & S_IFMT) == 0 && dosFolder)))
        problem = QStringLiteral("запис %1 не є звичайним файлом").arg(name);
      if (problem.isEmpty() && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
          st.encryption_method != ZIP_EM_NONE)
        problem = QStringLiteral("запис %1 зашифровано").arg(name);
      if (problem.isEmpty() && !allowed.contains(folded))
        problem = QStringLiteral("файл %1 не є таблицею пакету").arg(name);
      if (problem.isEmpty() && seen.contains(folded))
        problem = QStringLiteral("файл %1 у архіві двічі").arg(name);
      if (problem.isEmpty() && st.size > zip_uint64_t(MaxEntrySize))
        problem = QStringLiteral("файл %1 завеликий (%2 байт)").arg(name).arg(st.size);
      total += qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(MaxTotalSize) + 1));
      if (problem.isEmpty() && total > MaxTotalSize)
        problem = QStringLiteral("архів розпаковується у понад %1 байт").arg(MaxTotalSize);
      if (!problem.isEmpty()) throw ELoaderError(problem);
      seen.insert(folded);
      entries.push_back({zip_uint64_t(i), allowed.value(folded), st.size});
    }
    qint64 done = 0;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (const Entry& entry : entries) {
      zip_file_t* in = zip_fopen_index(archive, entry.index, 0);
      if (!in) throw ELoaderError(zipErrorText(zip_get_error(archive)));
      const QString path = dirName_ + entry.name;
      QFile::remove(path);
      QFile out(path);
      written << path;
      if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        zip_fclose(in);
        throw ELoaderError(out.errorString());
      }
      out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      zip_uint64_t read = 0;
      zip_int64_t n;
      while ((n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        read += zip_uint64_t(n);
        // What an entry says of its size is all it may unpack to.
        if (read > entry.size || out.write(buffer.constData(), n) != n) {
          zip_fclose(in);
          throw ELoaderError(QStringLiteral("файл %1 не записано").arg(entry.name));
        }
        done += n;
        if (progress_ && total > 0) progress_(int(done * 100 / total));
      }
      const QString failure = n < 0 ? zipErrorText(zip_file_get_error(in)) : QString();
      zip_fclose(in);
      if (!failure.isEmpty()) throw ELoaderError(failure);
      if (read != entry.size)
        throw ELoaderError(QStringLiteral("файл %1 пошкоджено").arg(entry.name));
    }
    zip_discard(archive);
    archive = nullptr;
    if (progress_) progress_(100);
  } catch (const std::exception& e) {
    if (archive) zip_discard(archive);
    for (const QString& path : written) QFile::remove(path);
    throw CreatePackZipError(0, method, messageOf(e));
  }
}

void TPackZip::CheckZipContentAccordingToTableList(const QString& zipName) {
  QStringList names, missing;
  try {
    TPSTables tables;
    structure_->GetTables(tables);
    for (const TPSTable& t : tables) names << t.TmpTblsDbName;
    CheckZipContent(zipName, names, missing);
  } catch (const std::exception& e) {
    throw CreatePackZipError(10, QStringLiteral("TPackZip.CheckZipContentAccordingToTableList"),
                             messageOf(e));
  }
  if (!missing.isEmpty())
    throw CreatePackZipError(
        9, QStringLiteral("TPackZip.CheckZipContentAccordingToTableList"),
        QStringLiteral("Не знайдено файли: '%1'.").arg(JoinStrings(missing, QStringLiteral(", "))));
}

} // namespace tavn::exchange
