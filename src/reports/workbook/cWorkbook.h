// The workbook of the statistical returns and the Excel reports: sheets of cells with their
// values, formulas and formats, read from and written to .xlsx files (uXlsxRead, uXlsxWrite)
// and shown by the spreadsheet control (cF1Book). Rows and columns count from 1, as the
// templates and the cell keys of the report engine count them.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QVariant>

namespace reports {

// A cell of a sheet: (row, column), both from 1.
struct CellRef {
  int row = 0;
  int col = 0;
  bool isValid() const { return row > 0 && col > 0; }
  bool operator==(const CellRef&) const = default;
};

// A rectangle of cells, both corners inclusive.
struct CellRange {
  int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
  bool contains(int row, int col) const {
    return row >= row1 && row <= row2 && col >= col1 && col <= col2;
  }
  bool operator==(const CellRange&) const = default;
};

enum class BorderStyle : quint8 { None = 0, Thin = 1, Medium = 2, Thick = 5, Double = 6 };
enum class HAlign : quint8 { General = 0, Left, Center, Right };

struct CellStyle {
  QString numberFormat;       // empty for "General"
  bool filled = false;        // a solid fill of fillColor
  QRgb fillColor = 0xffffffff;
  QString fontName;           // empty: the book's default font
  double fontSize = 0;        // points; 0: the default size
  bool bold = false;
  bool italic = false;
  QRgb fontColor = 0xff000000;
  BorderStyle left = BorderStyle::None, right = BorderStyle::None, top = BorderStyle::None,
              bottom = BorderStyle::None;
  HAlign align = HAlign::General;
  bool wrap = false;
  bool locked = true;         // as in Excel: a cell is locked unless its format says not
  bool hidden = false;        // its formula is hidden while the sheet is protected

  bool operator==(const CellStyle&) const = default;
};
size_t qHash(const CellStyle& style, size_t seed = 0);

// A value of a cell: empty, a number, a text, or an error of a formula ("#DIV/0!" …).
struct CellValue {
  enum Kind : quint8 { Empty, Number, Text, Error, Bool };
  Kind kind = Empty;
  double number = 0;
  QString text;

  static CellValue fromNumber(double n) { return {Number, n, {}}; }
  static CellValue fromText(const QString& t) { return t.isEmpty() ? CellValue{} : CellValue{Text, 0, t}; }
  static CellValue error(const QString& e) { return {Error, 0, e}; }
  static CellValue fromBool(bool b) { return {Bool, b ? 1.0 : 0.0, {}}; }
  bool isEmpty() const { return kind == Empty; }
  bool operator==(const CellValue&) const = default;
};

struct Cell {
  CellValue value;    // for a formula cell: its last computed value
  QString formula;    // without the leading "="; empty for a plain value
  CellStyle style;
};

class Worksheet {
 public:
  explicit Worksheet(const QString& name = QString()) : name_(name) {}

  QString name() const { return name_; }
  void setName(const QString& name) { name_ = name; }

  const Cell* cell(int row, int col) const;
  // The cell, made when it does not exist (with the column's or the default style).
  Cell& cellRef(int row, int col);
  bool hasCell(int row, int col) const { return cells_.contains(key(row, col)); }
  void removeCell(int row, int col) { cells_.remove(key(row, col)); }
  QList<CellRef> usedCells() const;
  qsizetype cellCount() const { return cells_.size(); }
  // Calls f(row, col, cell) for every cell, in no particular order.
  template <typename F>
  void forEachCell(F f) const {
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it)
      f(int(it.key() >> 32), int(it.key() & 0xffffffffu), it.value());
  }
  // The same over cells that f may change (not add or remove); the sheet's cells are its own
  // first, not shared with a copy of the book.
  template <typename F>
  void forEachCell(F f) {
    for (auto it = cells_.begin(); it != cells_.end(); ++it)
      f(int(it.key() >> 32), int(it.key() & 0xffffffffu), it.value());
  }
  // The cells that hold a formula, in no particular order.
  QList<CellRef> formulaCells() const;

  // The extent of the sheet: the last row and column that hold a cell, a width or a height.
  int rowCount() const { return rows_; }
  int colCount() const { return cols_; }
  void extendTo(int row, int col);

  // Column widths in characters of the default font; row heights in points; 0: the default.
  double columnWidth(int col) const { return colWidths_.value(col, 0); }
  void setColumnWidth(int col, double width);
  double rowHeight(int row) const { return rowHeights_.value(row, 0); }
  void setRowHeight(int row, double height);
  const QMap<int, double>& columnWidths() const { return colWidths_; }
  const QMap<int, double>& rowHeights() const { return rowHeights_; }

  bool isRowHidden(int row) const { return hiddenRows_.contains(row); }
  bool isColumnHidden(int col) const { return hiddenCols_.contains(col); }
  void setRowHidden(int row, bool hidden);
  void setColumnHidden(int col, bool hidden);
  const QSet<int>& hiddenRows() const { return hiddenRows_; }
  const QSet<int>& hiddenColumns() const { return hiddenCols_; }

  QList<CellRange> merges() const { return merges_; }
  void addMerge(const CellRange& range);
  // The merged range whose top-left cell this is, or whose area holds it.
  const CellRange* mergeAt(int row, int col) const;

  bool isProtected() const { return protected_; }
  void setProtected(bool on) { protected_ = on; }

  // Inserts count empty rows before row `before`; cells, heights, hidden rows and merges at or
  // below it move down. Formulas are not rewritten here (the workbook does that).
  void insertRows(int before, int count);

 private:
  static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

  QString name_;
  QHash<quint64, Cell> cells_;
  int rows_ = 0, cols_ = 0;
  QMap<int, double> colWidths_, rowHeights_;
  QSet<int> hiddenRows_, hiddenCols_;
  QList<CellRange> merges_;
  bool protected_ = false;
};

// A name of the book ("Pupils" → Sheet1!$A$5:$F$5).
struct DefinedName {
  QString name;
  int sheet = 0;  // index of the sheet
  CellRange range;
};

class Workbook {
 public:
  Workbook();

  int sheetCount() const { return int(sheets_.size()); }
  Worksheet& sheet(int index) { return sheets_[index]; }
  const Worksheet& sheet(int index) const { return sheets_[index]; }
  int sheetIndex(const QString& name) const;  // any letter case; -1 when none
  Worksheet& addSheet(const QString& name);
  void clear();  // no sheets, no names

  QList<DefinedName> definedNames() const { return names_; }
  void addDefinedName(const DefinedName& name);
  const DefinedName* definedName(const QString& name) const;  // any letter case

  // Sets a value or, for a text starting with "=", a formula (a formula cell is locked), and
  // recomputes the formulas of the book.
  void setCellInput(int sheet, int row, int col, const QString& input);
  void setValue(int sheet, int row, int col, const CellValue& value);
  void setFormula(int sheet, int row, int col, const QString& formula);
  // What a cell shows: its value in its number format ("0" rounds, "0.00" two decimals).
  QString displayText(int sheet, int row, int col) const;
  // What the user edits: "=" + formula, or the value as typed (a number with a full stop).
  QString inputText(int sheet, int row, int col) const;

  // Computes every formula again, in the order their references need; false when the formulas
  // need more work than a recalculation may do (RecalculateBook).
  bool recalculate();

  // Inserts count rows before row `before` of a sheet and rewrites every formula and defined
  // name of the book: references at or below the row move down; a range that ends on the row
  // just above and begins above it grows (the SUM of a band grows with the band).
  void insertRows(int sheet, int before, int count);

 private:
  QList<Worksheet> sheets_;
  QList<DefinedName> names_;
};

// "A" → 1, "Z" → 26, "AA" → 27 (any letter case); 0 for a text that is not column letters.
int columnNumber(QStringView letters);
QString columnLetters(int col);  // 1 → "A", 27 → "AA"
// "E6" → (6, 5); also "$E$6"; an invalid name gives an invalid ref.
CellRef parseCellName(QStringView name);
QString cellName(int row, int col);
// A value written in a number format, as the cell shows it.
QString formatValue(const CellValue& value, const QString& numberFormat);
// A text as a number when it reads as one (full stop or the locale's separator).
bool readNumber(const QString& text, double* number);

} // namespace reports
