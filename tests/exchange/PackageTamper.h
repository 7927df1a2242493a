// What the exchange tests do to a package file between its two ends: decrypted with the
// package key, unpacked, a temporary table changed, packed and encrypted again with the right
// key, as someone holding the package key could.
#pragma once

#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QString>

namespace tavn::exchange::test {

inline bool copyOver(const QString& from, const QString& to) {
  QFile::remove(to);
  return QFile::copy(from, to);
}

// The entries of an archive written into a folder, and an archive made of a folder's files.
inline bool unzipInto(const QString& archive, const QString& folder) {
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
  if (!z) return false;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    QFile out(folder + '/' + QString::fromUtf8(st.name));
    out.open(QIODevice::WriteOnly);
    out.write(data);
  }
  zip_discard(z);
  return true;
}
inline bool zipFolder(const QString& folder, const QString& archive) {
  QFile::remove(archive);
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE, &code);
  if (!z) return false;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    zip_source_t* s =
        zip_source_file(z, QFile::encodeName(folder + '/' + name).constData(), 0, -1);
    zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
  }
  return zip_close(z) == 0;
}
inline bool sqliteExec(const QString& file, const QString& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) return false;
  const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// An archive of a folder's files (stored, not compressed) that holds `twice` a second time
// under the same name, as no zip library writes one.
inline bool zipFolderWithDuplicate(const QString& folder, const QString& archive,
                                   const QString& twice) {
  QByteArray out, directory;
  int entries = 0;
  const auto le16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
  const auto le32 = [&](QByteArray& b, quint32 v) { le16(b, quint16(v)); le16(b, quint16(v >> 16)); };
  QStringList names = QDir(folder).entryList(QDir::Files);
  names << twice;
  for (const QString& name : names) {
    QFile file(folder + '/' + name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    const QByteArray utf8 = name.toUtf8();
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()),
                                      uInt(data.size())));
    const quint32 offset = quint32(out.size());
    le32(out, 0x04034b50); le16(out, 20); le16(out, 0x800); le16(out, 0); le16(out, 0);
    le16(out, 0x21); le32(out, crc); le32(out, quint32(data.size()));
    le32(out, quint32(data.size())); le16(out, quint16(utf8.size())); le16(out, 0);
    out += utf8;
    out += data;
    le32(directory, 0x02014b50); le16(directory, 20); le16(directory, 20);
    le16(directory, 0x800); le16(directory, 0); le16(directory, 0); le16(directory, 0x21);
    le32(directory, crc); le32(directory, quint32(data.size()));
    le32(directory, quint32(data.size())); le16(directory, quint16(utf8.size()));
    le16(directory, 0); le16(directory, 0); le16(directory, 0); le16(directory, 0);
    le32(directory, 0); le32(directory, offset);
    directory += utf8;
    ++entries;
  }
  const quint32 start = quint32(out.size());
  out += directory;
  le32(out, 0x06054b50); le16(out, 0); le16(out, 0); le16(out, quint16(entries));
  le16(out, quint16(entries)); le32(out, quint32(directory.size())); le32(out, start);
  le16(out, 0);
  QFile::remove(archive);
  QFile file(archive);
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

} // namespace tavn::exchange::test
