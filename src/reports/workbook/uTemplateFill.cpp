#include "uTemplateFill.h"

#include <QRegularExpression>

#include "uFormula.h"

namespace reports {

namespace {

// A filled report has at most this many rows per sheet (what a spreadsheet holds).
constexpr qint64 kMaxRows = 1048576;

const QRegularExpression& tagPattern() {
  static const QRegularExpression tag(QStringLiteral("<#([^<>#]+)>"));
  return tag;
}

struct FillError {
  QString message;
};

class Filler {
 public:
  explicit Filler(const TemplateData& data) {
    for (auto it = data.variables.cbegin(); it != data.variables.cend(); ++it)
      variables_.insert(it.key().toLower(), it.value());
    for (auto it = data.tables.cbegin(); it != data.tables.cend(); ++it)
      tables_.insert(it.key().toLower(), &it.value());
  }

  const TemplateTable* table(const QString& name) const { return tables_.value(name.toLower()); }

  // The value of a tag's text, for the record `record` of its table (-1: the first, if any).
  QVariant value(const QString& tag, const QString& bandTable, int record) const {
    const QString key = tag.trimmed();
    const qsizetype dot = key.indexOf(u'.');
    if (dot > 0 && tables_.contains(key.left(dot).toLower())) {
      const QString tableName = key.left(dot);
      const TemplateTable* t = table(tableName);
      const QString field = key.mid(dot + 1).trimmed();
      qsizetype column = -1;
      for (qsizetype i = 0; i < t->fields.size(); ++i)
        if (t->fields[i].compare(field, Qt::CaseInsensitive) == 0) column = i;
      if (column < 0)
        throw FillError{QStringLiteral("У шаблоні є поле «%1», якого немає в наборі даних «%2».").arg(field, tableName)};
      const int row = tableName.compare(bandTable, Qt::CaseInsensitive) == 0 ? record : 0;
      if (row < 0 || row >= t->rows.size()) return {};
      return t->rows[row].value(column);
    }
    if (!variables_.contains(key.toLower()))
      throw FillError{QStringLiteral("У шаблоні є змінна «%1», якої немає серед даних звіту.").arg(key)};
    return variables_.value(key.toLower());
  }

  // Replaces the tags of a cell's text; a cell that is one tag takes the value's own kind.
  void fillCell(Cell& cell, const QString& bandTable, int record) const {
    if (cell.value.kind != CellValue::Text || !cell.formula.isEmpty()) return;
    const QString text = cell.value.text;
    if (!text.contains(QLatin1StringView("<#"))) return;
    const QRegularExpressionMatch whole = tagPattern().match(text);
    if (whole.hasMatch() && whole.capturedStart() == 0 && whole.capturedLength() == text.size()) {
      const QVariant v = value(whole.captured(1), bandTable, record);
      cell.value = toCellValue(v);
      return;
    }
    QString out;
    qsizetype last = 0;
    for (auto it = tagPattern().globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      out += text.mid(last, m.capturedStart() - last);
      out += textOf(value(m.captured(1), bandTable, record));
      last = m.capturedEnd();
    }
    out += text.mid(last);
    cell.value = CellValue::fromText(out);
  }

  static CellValue toCellValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.metaType().id()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Double:
      case QMetaType::Float: return CellValue::fromNumber(v.toDouble());
      case QMetaType::Bool: return CellValue::fromBool(v.toBool());
      default: return CellValue::fromText(textOf(v));
    }
  }

  static QString textOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.metaType().id() == QMetaType::QDateTime)
      return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    if (v.metaType().id() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
  }

 private:
  QVariantHash variables_;
  QHash<QString, const TemplateTable*> tables_;
};

void fillBand(Workbook& book, const Filler& filler, const QString& name) {
  const DefinedName* dn = book.definedName(name);
  const int sheet = dn->sheet;
  const int first = dn->range.row1, last = dn->range.row2;
  const int height = last - first + 1;
  const TemplateTable* t = filler.table(name);
  const int records = int(t->rows.size());
  Worksheet& ws = book.sheet(sheet);
  if (qint64(ws.rowCount()) + qint64(height) * std::max(0, records - 1) > kMaxRows)
    throw FillError{QStringLiteral("Звіт не вміщується на аркуш: %1 записів у наборі «%2».").arg(records).arg(name)};
  // The band as the template has it.
  struct BandCell { CellRef at; Cell cell; };
  QList<BandCell> band;
  for (const CellRef& ref : ws.usedCells())
    if (ref.row >= first && ref.row <= last) band.append({ref, *ws.cell(ref.row, ref.col)});
  QList<CellRange> bandMerges;
  for (const CellRange& m : ws.merges())
    if (m.row1 >= first && m.row2 <= last) bandMerges.append(m);
  const int added = height * std::max(0, records - 1);
  if (added > 0) {
    book.insertRows(sheet, last + 1, added);
    // The band's own formulas follow the rows below it, and do not grow as the sums below do.
    for (BandCell& b : band)
      if (!b.cell.formula.isEmpty())
        b.cell.formula = RewriteRows(b.cell.formula, true, ws.name(), [&](bool, int& r1, bool, int& r2, bool) {
          if (r1 > last) r1 += added;
          if (r2 > last) r2 += added;
        });
  }
  Worksheet& out = book.sheet(sheet);
  for (int k = 0; k < std::max(records, 1); ++k) {
    const int offset = k * height;
    for (const BandCell& b : band) {
      Cell cell = b.cell;
      if (!cell.formula.isEmpty() && offset > 0)
        cell.formula = OffsetBandFormula(cell.formula, true, out.name(), first, last, offset);
      filler.fillCell(cell, name, records == 0 ? -1 : k);
      out.cellRef(b.at.row + offset, b.at.col) = cell;
    }
    if (offset == 0) continue;
    for (int r = first; r <= last; ++r) {
      if (out.rowHeight(r) > 0) out.setRowHeight(r + offset, out.rowHeight(r));
      if (out.isRowHidden(r)) out.setRowHidden(r + offset, true);
    }
    for (const CellRange& m : bandMerges) out.addMerge({m.row1 + offset, m.col1, m.row2 + offset, m.col2});
  }
}

} // namespace

QString OffsetBandFormula(const QString& formula, bool onSheet, const QString& sheetName, int first,
                          int last, int offset) {
  return RewriteRows(formula, onSheet, sheetName, [&](bool, int& row1, bool abs1, int& row2, bool abs2) {
    const bool inside1 = row1 >= first && row1 <= last, inside2 = row2 >= first && row2 <= last;
    // A range that reaches out of the band (a running total from the top) keeps its outer end.
    if (inside1 && !abs1) row1 += offset;
    if (inside2 && !abs2) row2 += offset;
  });
}

bool FillTemplate(Workbook& book, const TemplateData& data, QString* error) {
  Workbook work = book;
  try {
    Filler filler(data);
    QStringList bands;
    for (const DefinedName& n : work.definedNames())
      if (filler.table(n.name)) bands.append(n.name);
    for (const QString& name : bands) fillBand(work, filler, name);
    // The cells outside the bands.
    for (int s = 0; s < work.sheetCount(); ++s) {
      Worksheet& ws = work.sheet(s);
      for (const CellRef& ref : ws.usedCells()) {
        bool inBand = false;
        for (const QString& name : bands) {
          const DefinedName* dn = work.definedName(name);
          if (dn->sheet == s && ref.row >= dn->range.row1 && ref.row <= dn->range.row2) inBand = true;
        }
        if (!inBand) filler.fillCell(ws.cellRef(ref.row, ref.col), QString(), -1);
      }
    }
  } catch (const FillError& e) {
    if (error) *error = e.message;
    return false;
  }
  work.recalculate();
  book = std::move(work);
  return true;
}

} // namespace reports
