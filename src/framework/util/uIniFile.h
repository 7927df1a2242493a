// The program's ini file and any other Windows-style ini file ([SECTION] lines and
// "name=value" lines). Every call sees the file as it stands (it is read and parsed again only
// when it changed, and values are looked up by name in an index, so reading a long section
// value by value stays fast; a change made by another program shows within 20 ms) and every
// write rewrites it at once, so two objects on one file never disagree. Section and value names are compared without
// regard to case; values are taken literally (no escapes, no lists), with blanks around them
// and one pair of enclosing double quotes removed; lines the program does not touch, comments
// (";" or "#" at the start of a line) included, are kept as they were.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace util {

// "<program folder>/<name>.ini": the ini file next to the executable.
QString IniFileName(const QString& name);

class TIniFile {
 public:
  explicit TIniFile(const QString& fileName) : fileName_(fileName) {}

  QString FileName() const { return fileName_; }

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& name) const;
  QStringList ReadSections() const;
  // The value names of a section, in file order.
  QStringList ReadSection(const QString& section) const;

  QString ReadString(const QString& section, const QString& name,
                     const QString& defaultValue = {}) const;
  // The typed readers give the default for a missing value and for one that does not read
  // as their type; numbers and dates are in the program's own formats.
  int ReadInteger(const QString& section, const QString& name, int defaultValue) const;
  double ReadFloat(const QString& section, const QString& name, double defaultValue) const;
  QDate ReadDate(const QString& section, const QString& name,
                 const QDate& defaultValue = {}) const;
  QDateTime ReadDateTime(const QString& section, const QString& name,
                         const QDateTime& defaultValue = {}) const;

  // Writers: false when the file could not be written (nothing changed then).
  bool WriteString(const QString& section, const QString& name, const QString& value);
  bool WriteInteger(const QString& section, const QString& name, int value);
  bool WriteFloat(const QString& section, const QString& name, double value);
  bool WriteDate(const QString& section, const QString& name, const QDate& value);
  bool WriteDateTime(const QString& section, const QString& name, const QDateTime& value);

  bool EraseSection(const QString& section);
  bool DeleteKey(const QString& section, const QString& name);

 private:
  QString fileName_;
};

}  // namespace util
