// Cell strings of the timetable grids and the parsers that read and write them.
//
// A cell string is one lesson slot: comma-separated parts in the order of the window's code
// list ("S,W,SG,C,DC,SD,E,SA,EM" weekly, "S,W,SG,C,DC,E,SA,EM" dated). Empty parts are kept; a
// part may hold several ids joined by ";"; EM holds the change bits (bit i: part i changed on
// the client since the row was read). A cell with several lessons (class rows with subgroups)
// joins one-lesson cells by a four-character separator that begins with two backslashes: it
// is shown, never analysed.
//
//   TParserSQLResult parser("S,W,SG,C,DC,SD,E,SA,EM");
//   QString cell = parser.SetPart("C", row, 0, cabinetId);     // sets the C bit in EM
//   quint8 kind = parser.AnalyzeCell(cell, {"E", "S", "W", "SA", "EM"});  // 1: update
//   QString code, value;
//   for (bool more = parser.FirstChange(code, value); more; more = parser.NextChange(code, value))
//     ...;                                                       // C=<cabinetId>
#pragma once

#include <map>

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

class TStrings;

namespace dict {
class TDictVarCollection;
} // namespace dict

namespace ora {
class TOracleSession;
} // namespace ora

namespace timetable {

// What AnalyzeCell answers.
inline constexpr quint8 kCellInsert = 0;
inline constexpr quint8 kCellUpdate = 1;
inline constexpr quint8 kCellDelete = 2;
inline constexpr quint8 kCellNothing = 255;

// The first two characters of the separator of lessons within one slot.
inline const QString kMultiLessonMark = QStringLiteral("\\\\");
inline constexpr int kMultiLessonSeparatorLength = 4;

class TAnalystOperation {
 public:
  virtual ~TAnalystOperation() = default;
  virtual quint8 AnalyzeCell(const QString& cell, const QStringList& excluded,
                             quint8* kind = nullptr) = 0;
};

class TParserSQLResult : public TAnalystOperation {
 public:
  // The codes as a comma list; the dictionary collection is the main window's.
  explicit TParserSQLResult(const QString& partCodes = {});
  ~TParserSQLResult() override = default;

  // 0 insert, 1 update, 2 delete, 255 nothing to do. A lesson never saved that is empty again
  // answers 255 and puts 0 into kind. Raises "Строка розкладу уроків сформована некоректно!"
  // on a one-lesson cell that the code list cannot read. Afterwards FirstChange/NextChange walk
  // the changed parts.
  quint8 AnalyzeCell(const QString& cell, const QStringList& excluded,
                     quint8* kind = nullptr) override;
  // S, W, SG, C, DC, E, SA or SD (EM is no lesson part).
  virtual bool IsLessonPart(const QString& code) const;
  // The dictionary's text of an id; '' when not found.
  virtual QString GetDictionaryText(const QString& dictionary, const QString& id);
  // Each item becomes its part's text, "---" for an empty lesson part, or stays as written;
  // then %0, %1, ... of the format are replaced by the items.
  virtual QString FormatMessageText(const QString& format, const QStringList& items);
  virtual QString GetPartText(const QString& code);
  virtual bool IsEmptyExcept(const QString& cell, const QStringList& excluded);

  void SetCell(const QString& cell);
  QString GetPart(const QString& code) const;
  // The cell with the value in the code's part and the part's change bit set (cleared for EM:
  // writing "0" into EM marks the lesson as written).
  QString SetPart(const QString& code, const QString& cell, int firstIndex,
                  const QString& value);
  void SetChangeBits(QString& cell, qint64 mask, bool set) const;
  // The display text of a value: its ";" pieces through the dictionary, joined by one backslash
  // (piece -1) or only the piece asked for. No dictionary: the value; an empty value leaves
  // result as it was.
  void FormatCellForDisplay(const QString& dictionary, const QString& value, QString& result,
                            int piece);
  void SetPartCodes(const QString& codes);
  QString GetPartCodes() const { return codes_.join(','); }
  QString GetPartValues(const QString& cell, const QString& codes) const;
  static QString GetDictionaryName(const QString& code);
  // The dictionary's list (cached); null without a dictionary collection.
  const TStrings* GetDictionaryStrings(const QString& dictionary);
  // 1 integer ids, 2 record keys, 0 without a dictionary collection.
  int GetDictionaryKind(const QString& dictionary);
  void ClearDictionaryCache() { cache_.clear(); }
  void SetMessage(const QString& format, const QStringList& codes);
  QString GetMessage();
  static QString ReplacePlaceholders(const QString& text, const QStringList& values);
  bool FirstChange(QString& code, QString& value);
  bool NextChange(QString& code, QString& value);

  // The collection the lists come from (SetPartCodes takes the main window's).
  dict::TDictVarCollection* DictionaryCollection() const { return collection_; }
  void SetDictionaryCollection(dict::TDictVarCollection* collection) {
    collection_ = collection;
    cache_.clear();
  }
  const QStringList& PartCodes() const { return codes_; }
  const QStringList& AnalysisList() const { return analysis_; }

  // Splits a cell into its parts; white space before a part does not belong to it.
  static QStringList SplitCell(const QString& cell);
  // A slot holding several lessons, split into its one-lesson cells.
  static QStringList SplitLessons(const QString& cell);

 protected:
  // The cell set last, and where each of its parts stands in it (white space that opens a part
  // left out): the grids ask for a part of every cell they paint, several times, and a cell is
  // not cut into strings of its own for that.
  struct TPartSpan {
    qsizetype from = 0;
    qsizetype size = 0;
  };
  QString cell_;
  QVarLengthArray<TPartSpan, 12> parts_;
  QString part(qsizetype index) const;
  QStringList analysis_;
  std::map<QString, const TStrings*> cache_;
  dict::TDictVarCollection* collection_ = nullptr;
  QString messageFormat_;
  QStringList messageCodes_;
  int iterator_ = -1;
  QStringList codes_;
};

// Dated lessons: E, DC and C may hold the planned value, the separator and the substitute's.
class TSubstParser : public TParserSQLResult {
 public:
  using TParserSQLResult::TParserSQLResult;

  QString SubstSeparator;

  QString GetDictionaryText(const QString& dictionary, const QString& id) override;
  bool IsEmptyExcept(const QString& cell, const QStringList& excluded) override;

  static bool IsSubstitutablePart(const QString& code);
  void SplitSubstValue(const QString& value, bool takeOld, QString& result,
                       int separatorPosition = -1) const;
  QString GetOldPart(const QString& code) const;
  QString GetNewPart(const QString& code) const;
  QString GetOldPartText(const QString& code);
  QString GetNewPartText(const QString& code);
  QString GetSubstPartText(const QString& code);
  void SetNewPart(const QString& code, const QString& newSide, QString& result,
                  const QString& cell);
};

// The dictionary's list from the collection (built at its first request, rebuilt when marked
// changed). Raises "Невідомий  список - <name>" or "Невірний тип довідника <name>".
const TStrings& LoadDictionaryStrings(dict::TDictVarCollection* collection,
                                      const QString& dictionary);
// Every code's part has a display text in the parser's current cell.
bool HasAllParts(TParserSQLResult& parser, const QStringList& codes);
// A setting's stored value through the server ('' when none).
QString GetSettingText(const QString& name, ora::TOracleSession* session);

} // namespace timetable
