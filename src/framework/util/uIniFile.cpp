#include "uIniFile.h"

#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include "uFileStamp.h"
#include "uUtils.h"

namespace util {

namespace {

using detail::FileStamp;
using detail::Settled;
using detail::StampOf;

struct IniLine {
  enum Kind { Other, Section, Value };
  Kind kind = Other;
  QString text;  // the line as it stands in the file
  QString name;  // section or value name
  QString value;
};

struct IniText {
  QList<IniLine> lines;
  QString lineEnd = "\n";
};

QString unquoted(const QString& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.mid(1, value.size() - 2);
  return value;
}

IniLine parseLine(const QString& text) {
  IniLine line;
  line.text = text;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.front() == ';' || trimmed.front() == '#') return line;
  if (trimmed.front() == '[' && trimmed.contains(']')) {
    line.kind = IniLine::Section;
    line.name = trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed();
    return line;
  }
  const qsizetype equals = trimmed.indexOf('=');
  if (equals <= 0) return line;
  line.kind = IniLine::Value;
  line.name = trimmed.left(equals).trimmed();
  line.value = unquoted(trimmed.mid(equals + 1).trimmed());
  return line;
}

QString key(const QString& name) { return name.toCaseFolded(); }

// A file read and parsed once, with what the readers look up: the first header of each
// section, where each section ends, and the first line of every value name of a section's
// first part (names compare without regard to case).
struct IniIndex {
  IniText ini;
  QStringList sections; // in file order, each once
  QHash<QString, qsizetype> firstHeader;
  QHash<qsizetype, qsizetype> sectionEnds; // header -> one past its last line
  struct Values {
    QStringList names; // in file order, each once
    QHash<QString, qsizetype> lines;
  };
  QHash<qsizetype, Values> values; // by the header of the section's first part

  explicit IniIndex(IniText text) : ini(std::move(text)) {
    qsizetype header = -1;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
      const IniLine& line = ini.lines[i];
      if (line.kind == IniLine::Section) {
        if (header >= 0) sectionEnds.insert(header, i);
        header = i;
        if (!firstHeader.contains(key(line.name))) {
          firstHeader.insert(key(line.name), i);
          sections << line.name;
        }
      } else if (line.kind == IniLine::Value && header >= 0 &&
                 firstHeader.value(key(ini.lines[header].name)) == header) {
        Values& section = values[header];
        if (!section.lines.contains(key(line.name))) {
          section.lines.insert(key(line.name), i);
          section.names << line.name;
        }
      }
    }
    if (header >= 0) sectionEnds.insert(header, ini.lines.size());
  }

  // Index of the first header of a section, or -1.
  qsizetype findSection(const QString& section) const {
    return firstHeader.value(key(section), -1);
  }
  // One past the last line of the section that begins at `header`.
  qsizetype sectionEnd(qsizetype header) const { return sectionEnds.value(header, header + 1); }
  qsizetype findValue(const QString& section, const QString& name) const {
    const auto it = values.constFind(findSection(section));
    return it == values.cend() ? -1 : it->lines.value(key(name), -1);
  }
};

IniText parseIni(const QByteArray& bytes) {
  IniText ini;
  const QString content = QString::fromUtf8(bytes);
  if (content.contains("\r\n")) ini.lineEnd = "\r\n";
  QStringList texts = content.split('\n');
  if (!texts.isEmpty() && texts.last().isEmpty()) texts.removeLast();
  for (QString& text : texts) {
    if (text.endsWith('\r')) text.chop(1);
    ini.lines << parseLine(text);
  }
  return ini;
}

// The parsed files of the process. A read parses a file only when it changed since it was
// last parsed, so reading every value of a long section costs one read of the file.
class IniCache {
 public:
  static IniCache& instance() {
    static IniCache cache;
    return cache;
  }

  // Files are known by their names as given: two spellings of one file are two entries, each
  // checked against the file itself.
  // A file looked at a moment ago is taken as it was then: reading a section value by value
  // asks the file system once, not for every value. Another program's change shows at most
  // that moment later; this program's own writes show at once (they clear the cache). A read
  // for a write (forWrite) always looks at the file: a change or deletion made meanwhile by
  // someone else must not be written back over.
  std::shared_ptr<const IniIndex> read(const QString& path, bool forWrite) {
    const qint64 now = clock_.elapsed();
    QMutexLocker lock(&mutex_);
    auto it = files_.find(path);
    if (!forWrite && it != files_.end() && now - it->checkedAt < kRecheckMs) return it->index;
    lock.unlock();
    FileStamp stamp = StampOf(path);
    lock.relock();
    it = files_.find(path);
    if (it != files_.end() && it->stamp == stamp) {
      it->checkedAt = now;
      return it->index;
    }
    lock.unlock();
    QByteArray bytes;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      bytes = file.readAll();
      // Changed while it was read: the next read looks again.
      if (!(StampOf(path) == stamp)) stamp = FileStamp{};
    } else {
      stamp = FileStamp{};
    }
    auto index = std::make_shared<const IniIndex>(parseIni(bytes));
    lock.relock();
    if (stamp.exists && Settled(stamp))
      files_.insert(path, Entry{stamp, index, now});
    else
      files_.remove(path);
    return index;
  }

  void forget() {
    QMutexLocker lock(&mutex_);
    files_.clear();
  }

 private:
  static constexpr qint64 kRecheckMs = 20;
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<const IniIndex> index;
    qint64 checkedAt = 0;
  };
  IniCache() { clock_.start(); }
  QElapsedTimer clock_;
  QMutex mutex_;
  QHash<QString, Entry> files_;
};

std::shared_ptr<const IniIndex> readIni(const QString& fileName, bool forWrite = false) {
  return IniCache::instance().read(fileName, forWrite);
}

// A file without any write permission is read-only for everyone, the superuser included,
// as a read-only ini file was on Windows.
bool readOnly(const QFileInfo& info) {
  constexpr auto anyWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return !info.isWritable() || !(info.permissions() & anyWrite);
}

bool writeIni(const QString& fileName, const IniText& ini) {
  const QFileInfo info(fileName);
  if (info.exists() && readOnly(info)) return false;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray content;
  for (const IniLine& line : ini.lines) content += (line.text + ini.lineEnd).toUtf8();
  file.write(content);
  const bool written = file.commit();
  IniCache::instance().forget(); // under whatever name it was read
  return written;
}

std::optional<QString> lookUp(const QString& fileName, const QString& section,
                              const QString& name) {
  const auto index = readIni(fileName);
  const qsizetype line = index->findValue(section, name);
  if (line < 0) return std::nullopt;
  return index->ini.lines[line].value;
}

bool validName(const QString& name) {
  return !name.trimmed().isEmpty() && !name.contains('=') && !name.contains('\n') &&
         !name.contains('\r') && !name.contains(']') && !name.trimmed().startsWith('[') &&
         !name.trimmed().startsWith(';') && !name.trimmed().startsWith('#');
}

}  // namespace

QString IniFileName(const QString& name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(name + ".ini");
}

bool TIniFile::SectionExists(const QString& section) const {
  return readIni(fileName_)->findSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& name) const {
  return lookUp(fileName_, section, name).has_value();
}

QStringList TIniFile::ReadSections() const { return readIni(fileName_)->sections; }

QStringList TIniFile::ReadSection(const QString& section) const {
  const auto index = readIni(fileName_);
  const auto it = index->values.constFind(index->findSection(section));
  return it == index->values.cend() ? QStringList() : it->names;
}

QString TIniFile::ReadString(const QString& section, const QString& name,
                             const QString& defaultValue) const {
  return lookUp(fileName_, section, name).value_or(defaultValue);
}

int TIniFile::ReadInteger(const QString& section, const QString& name, int defaultValue) const {
  bool ok = false;
  const int value = ReadString(section, name).toInt(&ok);
  return ok ? value : defaultValue;
}

double TIniFile::ReadFloat(const QString& section, const QString& name,
                           double defaultValue) const {
  return TryStrToFloat(ReadString(section, name)).value_or(defaultValue);
}

QDate TIniFile::ReadDate(const QString& section, const QString& name,
                         const QDate& defaultValue) const {
  return TryStrToDate(ReadString(section, name)).value_or(defaultValue);
}

QDateTime TIniFile::ReadDateTime(const QString& section, const QString& name,
                                 const QDateTime& defaultValue) const {
  return TryStrToDateTime(ReadString(section, name)).value_or(defaultValue);
}

bool TIniFile::WriteString(const QString& section, const QString& name, const QString& value) {
  if (!validName(section) || !validName(name)) return false;
  QString flat = value;
  flat.replace('\r', ' ').replace('\n', ' ');
  // Quoted when reading would otherwise change it: blanks at the ends, enclosing quotes.
  if (unquoted(flat.trimmed()) != flat) flat = '"' + flat + '"';
  const auto read = readIni(fileName_, true);
  IniText ini = read->ini;
  const qsizetype index = read->findValue(section, name);
  if (index >= 0) {
    ini.lines[index] = parseLine(ini.lines[index].name + "=" + flat);
    return writeIni(fileName_, ini);
  }
  const IniLine line = parseLine(name.trimmed() + "=" + flat);
  const qsizetype header = read->findSection(section);
  if (header >= 0) {
    // After the last value of the section, before the blank lines that part it from the next.
    qsizetype at = read->sectionEnd(header);
    while (at > header + 1 && ini.lines[at - 1].kind != IniLine::Value) --at;
    ini.lines.insert(at, line);
  } else {
    if (!ini.lines.isEmpty() && !ini.lines.last().text.trimmed().isEmpty())
      ini.lines << parseLine(QString());
    ini.lines << parseLine("[" + section.trimmed() + "]") << line;
  }
  return writeIni(fileName_, ini);
}

bool TIniFile::WriteInteger(const QString& section, const QString& name, int value) {
  return WriteString(section, name, QString::number(value));
}

bool TIniFile::WriteFloat(const QString& section, const QString& name, double value) {
  return WriteString(section, name, FloatToStr(value));
}

bool TIniFile::WriteDate(const QString& section, const QString& name, const QDate& value) {
  return WriteString(section, name, DateToStr(value));
}

bool TIniFile::WriteDateTime(const QString& section, const QString& name,
                             const QDateTime& value) {
  return WriteString(section, name, DateTimeToStr(value));
}

bool TIniFile::EraseSection(const QString& section) {
  const auto read = readIni(fileName_, true);
  // Every part of the section goes, wherever the file repeats its header.
  IniText ini;
  ini.lineEnd = read->ini.lineEnd;
  bool found = false;
  bool inSection = false;
  for (const IniLine& line : read->ini.lines) {
    if (line.kind == IniLine::Section) {
      inSection = key(line.name) == key(section);
      found = found || inSection;
    }
    if (!inSection) ini.lines << line;
  }
  return found && writeIni(fileName_, ini);
}

bool TIniFile::DeleteKey(const QString& section, const QString& name) {
  const auto read = readIni(fileName_, true);
  const qsizetype index = read->findValue(section, name);
  if (index < 0) return false;
  IniText ini = read->ini;
  ini.lines.removeAt(index);
  return writeIni(fileName_, ini);
}

}  // namespace util
