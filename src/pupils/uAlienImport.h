// The import file of the children of the micro-district: one child a line, 14 fields separated
// by one tab, no quoting, no header. Our own reader takes UTF-8 (with a byte-order mark or
// valid as UTF-8) and otherwise Windows-1251, decided over the bytes before the end-of-file
// character (0x1A) of old editors, since what follows it is no data; lines end in CR LF, LF or
// CR; blank lines are skipped; missing trailing fields are empty; every value is cut at 80
// characters.
//
// A file of the size limit may hold ten million lines: it is read and decoded on a thread of
// its own (ReadAlienImportText, which can be cancelled and tells its progress), and its lines
// are then taken one by one (TAlienImportLines), never all held at once.
//
// A line becomes the parameters of pck_child.import_insert here, before the server sees it:
// what the server would refuse (a date that is none, a class that is no whole number 0-13, a
// value longer than its column, a child without a name) makes the line a bad record with the
// reason, so one such line never ends the whole import.
#pragma once

#include <atomic>
#include <functional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pupils {

// Files over this size are refused before they are read.
constexpr qint64 kAlienImportMaxBytes = 20 * 1024 * 1024;
constexpr int kAlienImportFields = 14;
constexpr int kAlienImportValueLength = 80;

struct TAlienImportLine {
  int number = 0; // the line's number in the file, from 1
  QStringList fields;
  QString error; // a line the reader could not split (too many fields)
};

// The file's text, decoded, without what follows the end-of-file character.
struct TAlienImportText {
  QString encoding; // "UTF-8" or "Windows-1251"
  QString text;
  int records = 0;   // the lines that are not blank
  int wellSplit = 0; // of them, those with no more fields than a record has
};

// Decodes the bytes before the end-of-file character and counts the records.
void DecodeAlienImportBytes(QByteArray bytes, TAlienImportText& file);

// Reads and decodes the file; false with the reason (in Ukrainian) when it cannot be opened,
// is too large or cannot be read, and false with no reason when cancel was set meanwhile.
// Safe on any thread; progress, when given, is told how far it is in thousandths.
bool ReadAlienImportText(const QString& path, TAlienImportText& file, QString& error,
                         const std::atomic<bool>* cancel = nullptr,
                         const std::function<void(int)>& progress = {});

// The records of a decoded text, one after another in the file's order; blank lines are
// skipped. Position() is how far into the text the last record ended.
class TAlienImportLines {
 public:
  explicit TAlienImportLines(const QString& text) : text_(text) {}
  bool Next(TAlienImportLine& line);
  qsizetype Position() const { return pos_; }

 private:
  const QString& text_;
  qsizetype pos_ = 0;
  int number_ = 0;
};

// Every record at once, for a small file.
struct TAlienImportFile {
  QString encoding; // "UTF-8" or "Windows-1251"
  QList<TAlienImportLine> lines;
};
bool ReadAlienImportFile(const QString& path, TAlienImportFile& file, QString& error);
void ParseAlienImportBytes(const QByteArray& bytes, TAlienImportFile& file);

// What the lines are looked up in: streets by exact name, neighbouring schools by pseudonym
// and then by full name, reasons by name without regard to case.
struct TAlienImportDictionaries {
  QHash<QString, QString> streets;
  QHash<QString, int> schoolsByPseudonym;
  QHash<QString, int> schoolsByName;
  QHash<QString, QString> reasonsByUpperName;
};

// The named parameters of import_insert for a line (without i_mc_alien_id and
// i_study_year_id); false with the reason when the line is a bad record. displayName is the
// last name, a blank and the first name.
bool BuildAlienImportParams(const TAlienImportLine& line, const TAlienImportDictionaries& dicts,
                            QVariantMap& params, QString& displayName, QString& badReason);

} // namespace pupils
