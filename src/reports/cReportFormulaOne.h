// Template items of the statistical-return section forms and the cell objects made from them.
//
// A section form keeps plain-text items in string-list containers (forms::TSLContainer):
//   slcParams  "<book>_<parameter>": "Indexes=1, 2, 3" and "Place=E6:E8"
//   slcSQL     "<query>": one SELECT
//   slcPlace   "<book>_<query>": "Fields=entity_value" and "Place=B6"
//   slcCommand "LockCellsCommand": lines "<book>_<query>=<book>_<parameter>"
// The parser turns each entry of an item into a cell tag "{#<item>.<field>#point#Pos=E6#h=}"
// (with an end tag "{#~…}" after a range), the builder makes one region object per tag and
// keeps the cell index "<book>=<row>,<col>" → region, and the command generator hands the
// command lines to the report engine (cDataOutputOrganizer).
//
// Consistency checks raise EAssertionFailed with the message and this unit's name and line.
#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "cWorkbook.h"

namespace forms {
class TSLContainer;
}

namespace reports {

class TStoredRegion;

// Range kinds (the FCourse of a region).
enum { kCourseVertical = 1, kCourseHorizontal = 2, kCoursePoint = 3 };

// ---- addresses ----
// "F1Main=6,5" for E6 of F1Main; row and column must be positive.
QString CellKey(const QString& book, int row, int col);
void ParseAddressString(const QString& key, QString& book, int& row, int& col);
// "E6" → (6, 5); columns past Z count as spreadsheets count them (AA = 27).
CellRef ReadCellName(const QString& name);
// The row part ("6" of "E6") and the column part ("E") of a cell name, with their checks.
QString RowPart(const QString& name);
QString ColumnPart(const QString& name);
// 1 vertical, 2 horizontal, 3 point.
int RangeKind(const QString& entry);
// The text after / before the first occurrence of a delimiter, which must occur.
QString TextAfter(const QString& text, const QString& delimiter);
QString TextBefore(const QString& text, const QString& delimiter);
// "<book>_<query>=<book>_<parameter>" → book, query, parameter.
void ParseCommandLine(const QString& line, QString& book, QString& query, QString& parameter);
// A list line "Key=a, b c" → {"a", "b", "c"}.
QStringList SplitListLine(const QString& line);

// ---- parsing items into tags ----
class ICellReceiver {
 public:
  virtual ~ICellReceiver() = default;
  // Mode 0 starts a pass, 1 adds a tagged cell, 2 and 3 do nothing.
  virtual void SendData(const CellRef& cell, const QString& tag, int mode) = 0;
};

class IMediator {
 public:
  virtual ~IMediator() = default;
  virtual void ParseItem(const QString& itemName, const QStringList& lines, const QString& placeKey,
                         const QString& fieldKey, QStringList& out) = 0;
};

class TcDiapazonParser : public IMediator {
 public:
  explicit TcDiapazonParser(bool expandRanges) : expand_(expandRanges) {}
  void ParseItem(const QString& itemName, const QStringList& lines, const QString& placeKey,
                 const QString& fieldKey, QStringList& out) override;

 private:
  QStringList fields_, places_;
  bool expand_;
};

class TcDelimiterParser : public IMediator {
 public:
  void ParseItem(const QString& itemName, const QStringList& lines, const QString& placeKey,
                 const QString& fieldKey, QStringList& out) override;
};

class TcExcelReportParser {
 public:
  TcExcelReportParser();
  void AddReceiver(ICellReceiver* receiver);
  void RemoveReceiver(ICellReceiver* receiver);
  void SetLineKeys(const QString& fieldKey, const QString& placeKey);
  // Kind 0 splits items at ";", 1 reads ranges as written, 2 expands ranges into cells.
  void ParseContainer(forms::TSLContainer* container, int kind);

 private:
  QList<ICellReceiver*> receivers_;
  std::unique_ptr<IMediator> mediator_;
  QString fieldKey_, placeKey_;
};

class TcF1LexicalAnalize {
 public:
  // 0 for a line that is not a tag; else 1, 2 or 3 by its marker, with "<item>.<field>"
  // (or "~<item>.<field>" for an end tag) in text.
  static int Analize(const QString& line, QString& text);
};

// ---- ranges ----
class TcDiapazonSequence {
 public:
  virtual ~TcDiapazonSequence() = default;
  virtual void Build(const QString& range) = 0;
  QStringList Cells() const;
  int FCourse = 0;

 protected:
  QString common_;
  QStringList parts_;
};

class TcVerticalSequence : public TcDiapazonSequence {
 public:
  TcVerticalSequence() { FCourse = kCourseVertical; }
  void Build(const QString& range) override;
};

class TcHorizontalSequence : public TcDiapazonSequence {
 public:
  TcHorizontalSequence() { FCourse = kCourseHorizontal; }
  void Build(const QString& range) override;
};

// The cells of a place entry: a range expanded, a point as it is.
QStringList ExpandPlaceEntry(const QString& entry);

// ---- regions of tagged cells ----
class TcDiapazonObjectListBuilder : public ICellReceiver {
 public:
  enum RegionClass { Plain, Stored };
  explicit TcDiapazonObjectListBuilder(RegionClass regionClass = Plain);
  ~TcDiapazonObjectListBuilder() override;
  TcDiapazonObjectListBuilder(const TcDiapazonObjectListBuilder&) = delete;
  TcDiapazonObjectListBuilder& operator=(const TcDiapazonObjectListBuilder&) = delete;

  void SendData(const CellRef& cell, const QString& tag, int mode) override;

  QString Prefix = QStringLiteral("_");
  int Tolerance = 0;

  bool FindCell(const QString& book, int row, int col, QString& dataSetName, QString& fieldName) const;
  // The region of a cell key in the current root list, or null.
  TStoredRegion* RegionOfKey(const QString& key) const;

  bool HasRoot() const { return !roots_.isEmpty(); }
  // The root lists ("Root" each); the last is the current one.
  int RootCount() const { return int(roots_.size()); }
  const QList<TStoredRegion*>& Root(int index) const { return roots_[index]; }
  const QList<TStoredRegion*>& CurrentRoot() const { return roots_.last(); }
  QList<TStoredRegion*> AllRegions() const;
  // Appends a region made elsewhere to the current root list (one is made when there is none).
  void AppendRegion(TStoredRegion* region);

  // The cell index: keys in the order they were added, each with its region's position.
  QStringList IndexKeys() const { return keys_; }
  QList<int> IndexPositions() const { return positions_; }
  void CopyIndexFrom(const TcDiapazonObjectListBuilder& other);

 private:
  void registerCells(TStoredRegion* region, int position);

  RegionClass class_;
  QList<QList<TStoredRegion*>> roots_;
  QStringList keys_;
  QList<int> positions_;
  QHash<QString, int> firstOfKey_;
};

// ---- commands ----
class ICommandReceiver {
 public:
  virtual ~ICommandReceiver() = default;
  virtual void ExecuteCommand(const QString& name, const QString& line) = 0;
};

class TInterfacedListCursor {
 public:
  TInterfacedListCursor(const QString& name, const QList<ICommandReceiver*>& list)
      : name_(name), list_(list) {}
  void First() { pos_ = 0; }
  bool Eof() const { return pos_ >= list_.size(); }
  ICommandReceiver* Current() const { return list_.value(pos_); }
  void Next() { ++pos_; }
  QString Name() const { return name_; }

 private:
  QString name_;
  QList<ICommandReceiver*> list_;
  qsizetype pos_ = 0;
};

class TStringInterfaceList {
 public:
  bool Add(const QString& name, ICommandReceiver* receiver);
  void Remove(const QString& name, ICommandReceiver* receiver);
  std::unique_ptr<TInterfacedListCursor> GetCursor(const QString& name) const;

 private:
  QStringList names_;
  QList<QList<ICommandReceiver*>> lists_;
};

class TCommandGenerator {
 public:
  explicit TCommandGenerator(forms::TSLContainer* commands);
  void AddReceiver(const QString& command, ICommandReceiver* receiver);
  void RemoveReceiver(const QString& command, ICommandReceiver* receiver);
  void Execute();

 private:
  forms::TSLContainer* commands_;
  TStringInterfaceList receivers_;
};

} // namespace reports
