// What the exchange tests do to a package file between its two ends: decrypted with the
// package key, unpacked, a temporary table changed, packed and encrypted again with the right
// key, as someone holding the package key could.
#pragma once

#include <sqlite3.h>
#include <zip.h>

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


} // namespace tavn::exchange::test
