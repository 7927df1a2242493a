#include "uLoaderUtils.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cLoaderDataSet.h"
#include <QRegularExpression>
#include "uLoaderTypes.h"

namespace tavn::exchange {

namespace {

// A file mask as the old file dialogs knew it: "*.*" every file, "*." names without an
// extension, otherwise "*" and "?" as wildcards; letter case ignored.
bool matchesMask(const QString& name, const QString& mask) {
  if (mask == QLatin1String("*.*") || mask == QLatin1String("*")) return true;
  if (mask == QLatin1String("*.")) return !name.contains('.');
  const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(mask),
                                      QRegularExpression::CaseInsensitiveOption);
  return expression.match(name).hasMatch();
}

} // namespace

void GetFileList(const QString& mask, QStringList& list) {
  list.clear();
  const int slash = mask.lastIndexOf('/');
  if (slash <= 0) return;
  const QString folder = mask.left(slash);
  const QString fileMask = mask.mid(slash + 1);
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& e : entries)
    if (!e.isSymLink() && e.size() > 0 && matchesMask(e.fileName(), fileMask)) list << e.fileName();
}

void EmptyFolder(const QString& folder) {
  if (folder.isEmpty() || !folder.endsWith('/'))
    throw ELoaderError(QStringLiteral("Каталог для очищення не задано."));
  if (!QDir(folder).exists()) return;
  QStringList list;
  GetFileList(folder + QStringLiteral("*.*"), list);
  for (const QString& name : list)
    if (!QFile::remove(folder + name))
      throw ELoaderError(QStringLiteral("Файл ") + name + QStringLiteral(" з каталогу ") + folder +
                         QStringLiteral(" видалити неможливо!"));
}

QString ElapsedTimeText(const QDateTime& start, const QDateTime& now) {
  constexpr qint64 day = 24LL * 3600 * 1000;
  const qint64 ms =
      ((now.time().msecsSinceStartOfDay() - start.time().msecsSinceStartOfDay()) % day + day) % day;
  return QStringLiteral("Час виконання операції: %1год %2хв %3сек %4мс")
      .arg(ms / 3600000)
      .arg(ms / 60000 % 60)
      .arg(ms / 1000 % 60)
      .arg(ms % 1000);
}

QString ElapsedTimeText(const QDateTime& start) {
  return ElapsedTimeText(start, QDateTime::currentDateTime());
}

void StrToCharArray(const QByteArray& s, char* chars, int high) {
  if (s.size() > high + 1)
    RaiseLoaderError(QStringLiteral("StrToCharArray"),
                     QStringLiteral(". Довжина рядка (AString), який має бути конвертований у "
                                    "масив символів(ACharArray)\r\nбільша за довжину масиву"));
  for (int i = 0; i <= high; ++i) chars[i] = i < s.size() ? s[i] : ' ';
}

void CopyBlobField(const TLoaderDataSet& source, int sourceField, TLoaderDataSet& dest,
                   int destField) {
  const QVariant v = source.Value(sourceField);
  dest.SetValue(destField, v.isNull() ? QVariant() : QVariant(v.toByteArray()));
}

bool IsStrInArray(const QString& s, const QStringList& strings) {
  return strings.contains(s);
}

QString JoinStrings(const QStringList& strings, const QString& separator) {
  return strings.join(separator);
}

bool CheckZipContent(const QString& zipName, const QStringList& names, QStringList& missing) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(zipName).constData(), ZIP_RDONLY, &error);
  if (!archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    throw ELoaderError(QStringLiteral("Архів %1 не читається: %2").arg(zipName, text));
  }
  QStringList entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    if (!name) continue;
    QString file = QString::fromUtf8(name);
    file = file.mid(file.lastIndexOf('/') + 1);
    entries << AsciiUpper(file);
  }
  zip_discard(archive);
  bool all = true;
  for (const QString& name : names) {
    const QString wanted = AsciiUpper(name);
    const bool hasExtension = QFileInfo(name).fileName().contains('.');
    bool found = false;
    for (const QString& e : entries) {
      const QString compared =
          hasExtension ? e : e.left(e.lastIndexOf('.') < 0 ? e.size() : e.lastIndexOf('.'));
      if (compared == wanted) {
        found = true;
        break;
      }
    }
    if (!found) {
      missing << name;
      all = false;
    }
  }
  return all && missing.isEmpty();
}

QString AsciiUpper(const QString& text) {
  QString upper = text;
  for (QChar& ch : upper)
    if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ch = QChar(ch.unicode() - 'a' + 'A');
  return upper;
}

bool IsZipFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ELoaderError(QStringLiteral("Не вдається відкрити файл %1").arg(path));
  return file.read(4) == QByteArray("PK\x03\x04", 4);
}

} // namespace tavn::exchange
