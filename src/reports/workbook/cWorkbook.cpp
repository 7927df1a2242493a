#include "cWorkbook.h"

#include <cmath>

#include <QLocale>

#include "uFormula.h"

namespace reports {

size_t qHash(const CellStyle& s, size_t seed) {
  return qHashMulti(seed, s.numberFormat, s.filled, s.fillColor, s.fontName, s.fontSize, s.bold,
                    s.italic, s.fontColor, quint8(s.left), quint8(s.right), quint8(s.top),
                    quint8(s.bottom), quint8(s.align), s.wrap, s.locked, s.hidden);
}

// ---- Worksheet ----

const Cell* Worksheet::cell(int row, int col) const {
  auto it = cells_.constFind(key(row, col));
  return it == cells_.cend() ? nullptr : &it.value();
}

Cell& Worksheet::cellRef(int row, int col) {
  extendTo(row, col);
  return cells_[key(row, col)];
}

QList<CellRef> Worksheet::usedCells() const {
  QList<CellRef> out;
  out.reserve(cells_.size());
  for (auto it = cells_.cbegin(); it != cells_.cend(); ++it)
    out.append({int(it.key() >> 32), int(it.key() & 0xffffffffu)});
  std::sort(out.begin(), out.end(), [](const CellRef& a, const CellRef& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  return out;
}

QList<CellRef> Worksheet::formulaCells() const {
  QList<CellRef> out;
  for (auto it = cells_.cbegin(); it != cells_.cend(); ++it)
    if (!it.value().formula.isEmpty()) out.append({int(it.key() >> 32), int(it.key() & 0xffffffffu)});
  return out;
}

void Worksheet::extendTo(int row, int col) {
  rows_ = std::max(rows_, row);
  cols_ = std::max(cols_, col);
}

void Worksheet::setColumnWidth(int col, double width) {
  if (width > 0) colWidths_[col] = width; else colWidths_.remove(col);
  extendTo(0, col);
}

void Worksheet::setRowHeight(int row, double height) {
  if (height > 0) rowHeights_[row] = height; else rowHeights_.remove(row);
  extendTo(row, 0);
}

void Worksheet::setRowHidden(int row, bool hidden) {
  if (hidden) hiddenRows_.insert(row); else hiddenRows_.remove(row);
  extendTo(row, 0);
}

void Worksheet::setColumnHidden(int col, bool hidden) {
  if (hidden) hiddenCols_.insert(col); else hiddenCols_.remove(col);
  extendTo(0, col);
}

void Worksheet::addMerge(const CellRange& range) {
  merges_.append(range);
  extendTo(range.row2, range.col2);
}

const CellRange* Worksheet::mergeAt(int row, int col) const {
  for (const CellRange& r : merges_)
    if (r.contains(row, col)) return &r;
  return nullptr;
}

void Worksheet::insertRows(int before, int count) {
  if (count <= 0) return;
  QHash<quint64, Cell> moved;
  moved.reserve(cells_.size());
  for (auto it = cells_.begin(); it != cells_.end(); ++it) {
    int row = int(it.key() >> 32);
    const int col = int(it.key() & 0xffffffffu);
    if (row >= before) row += count;
    moved.insert(key(row, col), std::move(it.value()));
  }
  cells_ = std::move(moved);
  auto shiftMap = [&](QMap<int, double>& map) {
    QMap<int, double> out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
      out.insert(it.key() >= before ? it.key() + count : it.key(), it.value());
    map = out;
  };
  shiftMap(rowHeights_);
  QSet<int> hidden;
  for (int r : std::as_const(hiddenRows_)) hidden.insert(r >= before ? r + count : r);
  hiddenRows_ = hidden;
  for (CellRange& m : merges_) {
    if (m.row1 >= before) { m.row1 += count; m.row2 += count; }
    else if (m.row2 >= before) m.row2 += count;
  }
  if (rows_ >= before) rows_ += count;
}

// ---- Workbook ----

Workbook::Workbook() = default;

int Workbook::sheetIndex(const QString& name) const {
  for (int i = 0; i < sheets_.size(); ++i)
    if (sheets_[i].name().compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Worksheet& Workbook::addSheet(const QString& name) {
  sheets_.append(Worksheet(name));
  return sheets_.last();
}

void Workbook::clear() {
  sheets_.clear();
  names_.clear();
}

void Workbook::addDefinedName(const DefinedName& name) {
  for (DefinedName& n : names_)
    if (n.name.compare(name.name, Qt::CaseInsensitive) == 0) { n = name; return; }
  names_.append(name);
}

const DefinedName* Workbook::definedName(const QString& name) const {
  for (const DefinedName& n : names_)
    if (n.name.compare(name, Qt::CaseInsensitive) == 0) return &n;
  return nullptr;
}

void Workbook::setCellInput(int sheet, int row, int col, const QString& input) {
  if (input.startsWith(u'=') && input.size() > 1) {
    setFormula(sheet, row, col, input.mid(1));
    return;
  }
  double n = 0;
  if (input.trimmed().isEmpty()) setValue(sheet, row, col, CellValue{});
  else if (readNumber(input, &n)) setValue(sheet, row, col, CellValue::fromNumber(n));
  else setValue(sheet, row, col, CellValue::fromText(input));
}

void Workbook::setValue(int sheet, int row, int col, const CellValue& value) {
  Cell& c = sheets_[sheet].cellRef(row, col);
  c.value = value;
  c.formula.clear();
  recalculate();
}

void Workbook::setFormula(int sheet, int row, int col, const QString& formula) {
  Cell& c = sheets_[sheet].cellRef(row, col);
  c.formula = formula;
  c.style.locked = true;
  recalculate();
}

QString Workbook::displayText(int sheet, int row, int col) const {
  const Cell* c = sheets_[sheet].cell(row, col);
  return c ? formatValue(c->value, c->style.numberFormat) : QString();
}

QString Workbook::inputText(int sheet, int row, int col) const {
  const Cell* c = sheets_[sheet].cell(row, col);
  if (!c) return {};
  if (!c->formula.isEmpty()) return u'=' + c->formula;
  switch (c->value.kind) {
    case CellValue::Number: return QString::number(c->value.number, 'g', 15);
    case CellValue::Bool: return c->value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellValue::Empty: return {};
    default: return c->value.text;
  }
}

bool Workbook::recalculate() { return RecalculateBook(*this); }

void Workbook::insertRows(int sheet, int before, int count) {
  if (count <= 0) return;
  sheets_[sheet].insertRows(before, count);
  const QString sheetName = sheets_[sheet].name();
  for (int s = 0; s < sheets_.size(); ++s) {
    Worksheet& ws = sheets_[s];
    for (const CellRef& ref : ws.usedCells()) {
      Cell& c = ws.cellRef(ref.row, ref.col);
      if (!c.formula.isEmpty())
        c.formula = ShiftFormulaRows(c.formula, s == sheet, sheetName, before, count);
    }
  }
  for (DefinedName& n : names_) {
    if (n.sheet != sheet) continue;
    if (n.range.row1 >= before) n.range.row1 += count;
    if (n.range.row2 >= before - 1) n.range.row2 += count;
  }
  recalculate();
}

// ---- Addresses and values ----

int columnNumber(QStringView letters) {
  if (letters.isEmpty() || letters.size() > 3) return 0;
  int col = 0;
  for (QChar ch : letters) {
    const char16_t u = ch.toUpper().unicode();
    if (u < 'A' || u > 'Z') return 0;
    col = col * 26 + (u - 'A' + 1);
  }
  return col;
}

QString columnLetters(int col) {
  QString out;
  while (col > 0) {
    const int rem = (col - 1) % 26;
    out.prepend(QChar(u'A' + rem));
    col = (col - 1) / 26;
  }
  return out;
}

CellRef parseCellName(QStringView name) {
  int i = 0;
  if (i < name.size() && name[i] == u'$') ++i;
  const int letters = i;
  while (i < name.size() && name[i].isLetter() && name[i].unicode() < 128) ++i;
  const int col = columnNumber(name.mid(letters, i - letters));
  if (i < name.size() && name[i] == u'$') ++i;
  if (i >= name.size() || col == 0) return {};
  bool ok = false;
  const int row = name.mid(i).toInt(&ok);
  for (qsizetype k = i; k < name.size(); ++k)
    if (!name[k].isDigit()) return {};
  if (!ok || row <= 0 || row > 1048576) return {};
  return {row, col};
}

QString cellName(int row, int col) { return columnLetters(col) + QString::number(row); }

bool readNumber(const QString& text, double* number) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  double n = t.toDouble(&ok);
  if (!ok) n = QLocale().toDouble(t, &ok);
  if (!ok) {
    QString swapped = t;
    swapped.replace(u',', u'.');
    n = swapped.toDouble(&ok);
  }
  if (!ok || !std::isfinite(n)) return false;
  *number = n;
  return true;
}

QString formatValue(const CellValue& value, const QString& numberFormat) {
  switch (value.kind) {
    case CellValue::Empty: return {};
    case CellValue::Text:
    case CellValue::Error: return value.text;
    case CellValue::Bool: return value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellValue::Number: break;
  }
  const QString fmt = numberFormat.trimmed();
  if (fmt == u"0") return QString::number(std::round(value.number), 'f', 0);
  if (fmt.startsWith(u"0.") && fmt.mid(2).count(u'0') == fmt.size() - 2)
    return QLocale().toString(value.number, 'f', int(fmt.size() - 2));
  if (fmt == u"#,##0") return QLocale().toString(std::round(value.number), 'f', 0);
  const QString plain = QString::number(value.number, 'g', 15);
  return plain;
}

} // namespace reports
