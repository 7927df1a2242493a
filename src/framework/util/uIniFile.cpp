#include "uIniFile.h"

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "uUtils.h"

namespace util {

namespace {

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

IniText readIni(const QString& fileName) {
  IniText ini;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return ini;
  const QString content = QString::fromUtf8(file.readAll());
  if (content.contains("\r\n")) ini.lineEnd = "\r\n";
  QStringList texts = content.split('\n');
  if (!texts.isEmpty() && texts.last().isEmpty()) texts.removeLast();
  for (QString& text : texts) {
    if (text.endsWith('\r')) text.chop(1);
    ini.lines << parseLine(text);
  }
  return ini;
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
  return file.commit();
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the first header of a section, or -1.
qsizetype findSection(const IniText& ini, const QString& section) {
  for (qsizetype i = 0; i < ini.lines.size(); ++i)
    if (ini.lines[i].kind == IniLine::Section && same(ini.lines[i].name, section)) return i;
  return -1;
}

// One past the last line of the section that begins at `header`.
qsizetype sectionEnd(const IniText& ini, qsizetype header) {
  qsizetype end = header + 1;
  while (end < ini.lines.size() && ini.lines[end].kind != IniLine::Section) ++end;
  return end;
}

qsizetype findValue(const IniText& ini, const QString& section, const QString& name) {
  const qsizetype header = findSection(ini, section);
  if (header < 0) return -1;
  for (qsizetype i = header + 1; i < sectionEnd(ini, header); ++i)
    if (ini.lines[i].kind == IniLine::Value && same(ini.lines[i].name, name)) return i;
  return -1;
}

std::optional<QString> lookUp(const QString& fileName, const QString& section,
                              const QString& name) {
  const IniText ini = readIni(fileName);
  const qsizetype index = findValue(ini, section, name);
  if (index < 0) return std::nullopt;
  return ini.lines[index].value;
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
  return findSection(readIni(fileName_), section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& name) const {
  return lookUp(fileName_, section, name).has_value();
}

QStringList TIniFile::ReadSections() const {
  QStringList sections;
  for (const IniLine& line : readIni(fileName_).lines)
    if (line.kind == IniLine::Section && !sections.contains(line.name, Qt::CaseInsensitive))
      sections << line.name;
  return sections;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  const IniText ini = readIni(fileName_);
  const qsizetype header = findSection(ini, section);
  QStringList names;
  if (header < 0) return names;
  for (qsizetype i = header + 1; i < sectionEnd(ini, header); ++i)
    if (ini.lines[i].kind == IniLine::Value && !names.contains(ini.lines[i].name,
                                                                Qt::CaseInsensitive))
      names << ini.lines[i].name;
  return names;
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
  IniText ini = readIni(fileName_);
  const qsizetype index = findValue(ini, section, name);
  if (index >= 0) {
    ini.lines[index] = parseLine(ini.lines[index].name + "=" + flat);
    return writeIni(fileName_, ini);
  }
  const IniLine line = parseLine(name.trimmed() + "=" + flat);
  const qsizetype header = findSection(ini, section);
  if (header >= 0) {
    // After the last value of the section, before the blank lines that part it from the next.
    qsizetype at = sectionEnd(ini, header);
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
  IniText ini = readIni(fileName_);
  bool found = false;
  for (qsizetype header = findSection(ini, section); header >= 0;
       header = findSection(ini, section)) {
    ini.lines.remove(header, sectionEnd(ini, header) - header);
    found = true;
  }
  return found && writeIni(fileName_, ini);
}

bool TIniFile::DeleteKey(const QString& section, const QString& name) {
  IniText ini = readIni(fileName_);
  const qsizetype index = findValue(ini, section, name);
  if (index < 0) return false;
  ini.lines.removeAt(index);
  return writeIni(fileName_, ini);
}

}  // namespace util
