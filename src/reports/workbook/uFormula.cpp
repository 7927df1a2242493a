#include "uFormula.h"

#include <cmath>
#include <memory>
#include <vector>

#include <QHash>
#include <QRegularExpression>

namespace reports {

namespace {

// Formulas nest no deeper than this, in parentheses or in calls: deeper input is refused
// rather than followed down the stack.
constexpr int kMaxNesting = 64;
// A chain of formulas is followed this deep in one pass; what lies deeper is finished by the
// next pass, so a long chain costs passes instead of stack.
constexpr int kMaxChainDepth = 200;
constexpr int kMaxPasses = 400;

const QString kErrValue = QStringLiteral("#VALUE!");
const QString kErrDiv0 = QStringLiteral("#DIV/0!");
const QString kErrName = QStringLiteral("#NAME?");
const QString kErrRef = QStringLiteral("#REF!");
const QString kErrCirc = QStringLiteral("#CIRC!");

struct Node {
  enum Kind { Number, Text, Ref, Range, Neg, Binary, Call, Bad } kind = Bad;
  double number = 0;
  QString text;          // text literal, function name, operator, or the error of Bad
  int sheet = -1;        // -1: the formula's own sheet; -2: a sheet that does not exist
  CellRange range;       // Ref: row1/col1 only
  std::vector<std::unique_ptr<Node>> args;
};
using NodePtr = std::unique_ptr<Node>;

class Parser {
 public:
  Parser(const QString& text, const Workbook* book) : s_(text), book_(book) {}

  NodePtr parse() {
    NodePtr n = comparison(0);
    skip();
    if (!n || pos_ != s_.size()) return nullptr;
    return n;
  }

 private:
  void skip() { while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_; }
  bool eat(QStringView tok) {
    skip();
    if (s_.mid(pos_).startsWith(tok)) { pos_ += tok.size(); return true; }
    return false;
  }
  NodePtr binary(QString op, NodePtr a, NodePtr b) {
    if (!a || !b) return nullptr;
    auto n = std::make_unique<Node>();
    n->kind = Node::Binary;
    n->text = std::move(op);
    n->args.push_back(std::move(a));
    n->args.push_back(std::move(b));
    return n;
  }
  NodePtr comparison(int depth) {
    NodePtr a = additive(depth);
    for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
      if (eat(QString::fromLatin1(op))) return binary(QString::fromLatin1(op), std::move(a), additive(depth));
    }
    return a;
  }
  NodePtr additive(int depth) {
    NodePtr a = term(depth);
    while (a) {
      if (eat(u"+")) a = binary("+", std::move(a), term(depth));
      else if (eat(u"-")) a = binary("-", std::move(a), term(depth));
      else if (eat(u"&")) a = binary("&", std::move(a), term(depth));
      else break;
    }
    return a;
  }
  NodePtr term(int depth) {
    NodePtr a = unary(depth);
    while (a) {
      if (eat(u"*")) a = binary("*", std::move(a), unary(depth));
      else if (eat(u"/")) a = binary("/", std::move(a), unary(depth));
      else break;
    }
    return a;
  }
  NodePtr unary(int depth) {
    if (depth > kMaxNesting) return nullptr;
    if (eat(u"-")) {
      NodePtr inner = unary(depth + 1);
      if (!inner) return nullptr;
      auto n = std::make_unique<Node>();
      n->kind = Node::Neg;
      n->args.push_back(std::move(inner));
      return n;
    }
    if (eat(u"+")) return unary(depth + 1);
    return primary(depth);
  }
  NodePtr primary(int depth) {
    skip();
    if (pos_ >= s_.size()) return nullptr;
    const QChar ch = s_[pos_];
    if (ch == u'(') {
      ++pos_;
      NodePtr n = comparison(depth + 1);
      if (!eat(u")")) return nullptr;
      return n;
    }
    if (ch == u'"') {
      QString text;
      ++pos_;
      while (pos_ < s_.size()) {
        if (s_[pos_] == u'"') {
          if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'"') { text += u'"'; pos_ += 2; continue; }
          break;
        }
        text += s_[pos_++];
      }
      if (pos_ >= s_.size()) return nullptr;
      ++pos_;
      auto n = std::make_unique<Node>();
      n->kind = Node::Text;
      n->text = text;
      return n;
    }
    if (ch.isDigit() || ch == u'.') {
      const qsizetype start = pos_;
      while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
        qsizetype p = pos_ + 1;
        if (p < s_.size() && (s_[p] == u'+' || s_[p] == u'-')) ++p;
        if (p < s_.size() && s_[p].isDigit()) {
          pos_ = p;
          while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
        }
      }
      bool ok = false;
      const double v = s_.mid(start, pos_ - start).toDouble(&ok);
      if (!ok) return nullptr;
      auto n = std::make_unique<Node>();
      n->kind = Node::Number;
      n->number = v;
      return n;
    }
    // A sheet name, a reference or a function name.
    int sheet = -1;
    if (ch == u'\'') {
      const qsizetype end = s_.indexOf(u'\'', pos_ + 1);
      if (end < 0 || end + 1 >= s_.size() || s_[end + 1] != u'!') return nullptr;
      sheet = sheetOf(s_.mid(pos_ + 1, end - pos_ - 1));
      pos_ = end + 2;
    }
    const qsizetype start = pos_;
    while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'$' || s_[pos_] == u'_' ||
                                s_[pos_] == u'.'))
      ++pos_;
    QString word = s_.mid(start, pos_ - start);
    if (word.isEmpty()) return nullptr;
    if (sheet == -1 && pos_ < s_.size() && s_[pos_] == u'!') {
      sheet = sheetOf(word);
      ++pos_;
      const qsizetype s2 = pos_;
      while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'$')) ++pos_;
      word = s_.mid(s2, pos_ - s2);
    }
    skip();
    if (sheet == -1 && pos_ < s_.size() && s_[pos_] == u'(') {
      ++pos_;
      auto n = std::make_unique<Node>();
      n->kind = Node::Call;
      n->text = word.toUpper();
      if (!eat(u")")) {
        do {
          NodePtr arg = comparison(depth + 1);
          if (!arg) return nullptr;
          n->args.push_back(std::move(arg));
        } while (eat(u","));
        if (!eat(u")")) return nullptr;
      }
      return n;
    }
    const CellRef a = parseCellName(word);
    if (!a.isValid()) {
      const QString up = word.toUpper();
      if (sheet == -1 && (up == u"TRUE" || up == u"FALSE")) {
        auto n = std::make_unique<Node>();
        n->kind = Node::Number;
        n->number = up == u"TRUE" ? 1 : 0;
        return n;
      }
      return nullptr;
    }
    auto n = std::make_unique<Node>();
    n->kind = Node::Ref;
    n->sheet = sheet;
    n->range = {a.row, a.col, a.row, a.col};
    if (pos_ < s_.size() && s_[pos_] == u':') {
      ++pos_;
      const qsizetype s3 = pos_;
      while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'$')) ++pos_;
      const CellRef b = parseCellName(QStringView(s_).mid(s3, pos_ - s3));
      if (!b.isValid()) return nullptr;
      n->kind = Node::Range;
      n->range = {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
                  std::max(a.col, b.col)};
    }
    return n;
  }
  int sheetOf(const QString& name) const {
    const int i = book_ ? book_->sheetIndex(name) : 0;
    return i < 0 ? -2 : i;
  }

  QString s_;
  qsizetype pos_ = 0;
  const Workbook* book_;
};

// Evaluation of the formulas of one book, with the state of every formula cell of a pass.
class Evaluator {
 public:
  explicit Evaluator(Workbook& book, bool store) : book_(book), store_(store) {}

  // 0 not visited, 1 being computed, 2 done in this pass.
  QHash<quint64, quint8> state;
  bool unfinished = false;

  CellValue cellValue(int sheet, int row, int col, int depth) {
    Worksheet& ws = book_.sheet(sheet);
    const Cell* c = ws.cell(row, col);
    if (!c) return {};
    if (c->formula.isEmpty() || !store_) return c->value;
    const quint64 k = key(sheet, row, col);
    const quint8 st = state.value(k, 0);
    if (st == 2) return c->value;
    if (st == 1) return CellValue::error(kErrCirc);
    if (depth > kMaxChainDepth) {
      unfinished = true;
      return c->value;
    }
    state.insert(k, 1);
    const QString formula = c->formula;
    CellValue v = evaluate(sheet, formula, depth + 1);
    ws.cellRef(row, col).value = v;
    state.insert(k, 2);
    return v;
  }

  CellValue evaluate(int sheet, const QString& formula, int depth) {
    Parser p(formula, &book_);
    NodePtr n = p.parse();
    if (!n) return CellValue::error(kErrName);
    return eval(*n, sheet, depth);
  }

 private:
  static quint64 key(int sheet, int row, int col) {
    return (quint64(sheet) << 52) | (quint64(row) << 24) | quint64(col);
  }

  static bool toNumber(const CellValue& v, double* out, CellValue* err) {
    switch (v.kind) {
      case CellValue::Empty: *out = 0; return true;
      case CellValue::Number:
      case CellValue::Bool: *out = v.number; return true;
      case CellValue::Error: *err = v; return false;
      case CellValue::Text:
        if (readNumber(v.text, out)) return true;
        *err = CellValue::error(kErrValue);
        return false;
    }
    return false;
  }

  CellValue scalar(const Node& n, int sheet, int depth) {
    if (n.kind == Node::Range) {
      // A range where one value is wanted: its single cell, as a spreadsheet takes it.
      if (n.range.row1 == n.range.row2 && n.range.col1 == n.range.col2) {
        const int s = n.sheet == -1 ? sheet : n.sheet;
        if (s < 0) return CellValue::error(kErrRef);
        return cellValue(s, n.range.row1, n.range.col1, depth);
      }
      return CellValue::error(kErrValue);
    }
    return eval(n, sheet, depth);
  }

  CellValue eval(const Node& n, int sheet, int depth) {
    switch (n.kind) {
      case Node::Number: return CellValue::fromNumber(n.number);
      case Node::Text: return CellValue{CellValue::Text, 0, n.text};
      case Node::Ref: {
        const int s = n.sheet == -1 ? sheet : n.sheet;
        if (s < 0) return CellValue::error(kErrRef);
        return cellValue(s, n.range.row1, n.range.col1, depth);
      }
      case Node::Range: return scalar(n, sheet, depth);
      case Node::Neg: {
        double x = 0;
        CellValue err;
        if (!toNumber(scalar(*n.args[0], sheet, depth), &x, &err)) return err;
        return CellValue::fromNumber(-x);
      }
      case Node::Binary: return binary(n, sheet, depth);
      case Node::Call: return call(n, sheet, depth);
      case Node::Bad: break;
    }
    return CellValue::error(kErrName);
  }

  CellValue binary(const Node& n, int sheet, int depth) {
    const CellValue a = scalar(*n.args[0], sheet, depth);
    const CellValue b = scalar(*n.args[1], sheet, depth);
    if (a.kind == CellValue::Error) return a;
    if (b.kind == CellValue::Error) return b;
    const QString& op = n.text;
    if (op == u"&") return CellValue::fromText(formatValue(a, {}) + formatValue(b, {}));
    if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
      int cmp = 0;
      const bool aText = a.kind == CellValue::Text, bText = b.kind == CellValue::Text;
      if (aText || bText) {
        if (aText && bText) cmp = a.text.compare(b.text, Qt::CaseInsensitive);
        else if (a.kind == CellValue::Empty || b.kind == CellValue::Empty)
          cmp = formatValue(a, {}).compare(formatValue(b, {}), Qt::CaseInsensitive);
        else cmp = aText ? 1 : -1;  // a text is greater than any number
      } else {
        cmp = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
      }
      bool r = false;
      if (op == u"=") r = cmp == 0;
      else if (op == u"<>") r = cmp != 0;
      else if (op == u"<") r = cmp < 0;
      else if (op == u">") r = cmp > 0;
      else if (op == u"<=") r = cmp <= 0;
      else r = cmp >= 0;
      return CellValue::fromBool(r);
    }
    double x = 0, y = 0;
    CellValue err;
    if (!toNumber(a, &x, &err) || !toNumber(b, &y, &err)) return err;
    double r = 0;
    if (op == u"+") r = x + y;
    else if (op == u"-") r = x - y;
    else if (op == u"*") r = x * y;
    else {
      if (y == 0) return CellValue::error(kErrDiv0);
      r = x / y;
    }
    if (!std::isfinite(r)) return CellValue::error(kErrValue);
    return CellValue::fromNumber(r);
  }

  CellValue call(const Node& n, int sheet, int depth) {
    const QString& f = n.text;
    if (f == u"SUM") {
      double total = 0;
      CellValue failed;
      for (const auto& arg : n.args) {
        if (arg->kind == Node::Range || arg->kind == Node::Ref) {
          const int s = arg->sheet == -1 ? sheet : arg->sheet;
          if (s < 0) return CellValue::error(kErrRef);
          const CellRange& r = arg->range;
          const Worksheet& ws = book_.sheet(s);
          auto add = [&](int row, int col) -> bool {
            const CellValue v = cellValue(s, row, col, depth);
            if (v.kind == CellValue::Error) { failed = v; return false; }
            // In a range only numbers count; texts and truth values are passed over.
            if (v.kind == CellValue::Number) total += v.number;
            return true;
          };
          // Only the cells that exist are visited: a large range costs what the sheet holds.
          const qint64 area = qint64(std::min(r.row2, ws.rowCount()) - r.row1 + 1) *
                              (std::min(r.col2, ws.colCount()) - r.col1 + 1);
          if (area > ws.cellCount()) {
            for (const CellRef& c : ws.usedCells())
              if (r.contains(c.row, c.col) && !add(c.row, c.col)) return failed;
          } else {
            for (int row = r.row1; row <= std::min(r.row2, ws.rowCount()); ++row)
              for (int col = r.col1; col <= std::min(r.col2, ws.colCount()); ++col)
                if (ws.hasCell(row, col) && !add(row, col)) return failed;
          }
        } else {
          double x = 0;
          CellValue err;
          if (!toNumber(eval(*arg, sheet, depth), &x, &err)) return err;
          total += x;
        }
      }
      return std::isfinite(total) ? CellValue::fromNumber(total) : CellValue::error(kErrValue);
    }
    if (f == u"IF") {
      if (n.args.size() < 2 || n.args.size() > 3) return CellValue::error(kErrValue);
      double c = 0;
      CellValue err;
      if (!toNumber(scalar(*n.args[0], sheet, depth), &c, &err)) return err;
      if (c != 0) return scalar(*n.args[1], sheet, depth);
      if (n.args.size() == 3) return scalar(*n.args[2], sheet, depth);
      return CellValue::fromBool(false);
    }
    if (f == u"ROUND") {
      if (n.args.size() != 2) return CellValue::error(kErrValue);
      double x = 0, d = 0;
      CellValue err;
      if (!toNumber(scalar(*n.args[0], sheet, depth), &x, &err) ||
          !toNumber(scalar(*n.args[1], sheet, depth), &d, &err))
        return err;
      const int digits = int(std::trunc(std::clamp(d, -15.0, 15.0)));
      const double scale = std::pow(10.0, digits);
      // Half away from zero, with a nudge for the binary error of values like 2.675.
      const double scaled = x * scale;
      const double r = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9)) / scale;
      return std::isfinite(r) ? CellValue::fromNumber(r) : CellValue::error(kErrValue);
    }
    return CellValue::error(kErrName);
  }

  Workbook& book_;
  bool store_;
};

} // namespace

CellValue EvaluateFormula(const Workbook& book, int sheet, const QString& formula) {
  Evaluator e(const_cast<Workbook&>(book), false);
  return e.evaluate(sheet, formula, 0);
}

bool IsValidFormula(const QString& formula) {
  Parser p(formula, nullptr);
  return p.parse() != nullptr;
}

void RecalculateBook(Workbook& book) {
  // The formula cells, in any order: evaluation follows the references itself.
  QList<QPair<int, CellRef>> formulas;
  for (int s = 0; s < book.sheetCount(); ++s)
    for (const CellRef& ref : book.sheet(s).formulaCells()) formulas.append({s, ref});
  if (formulas.isEmpty()) return;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    Evaluator e(book, true);
    for (const auto& [s, ref] : std::as_const(formulas)) e.cellValue(s, ref.row, ref.col, 0);
    if (!e.unfinished) return;
  }
}

QString RewriteRows(const QString& formula, bool onSheet, const QString& sheetName,
                    const RowRewrite& rewrite) {
  static const QRegularExpression ref(
      QStringLiteral("((?:'[^']+'|[\\p{L}_][\\p{L}\\p{N}_.]*)!)?(\\$?)([A-Za-z]{1,3})(\\$?)(\\d+)"
                     "(?::(\\$?)([A-Za-z]{1,3})(\\$?)(\\d+))?"));
  QString out;
  qsizetype last = 0;
  bool inText = false;
  qsizetype i = 0;
  while (i < formula.size()) {
    if (formula[i] == u'"') { inText = !inText; ++i; continue; }
    if (inText) { ++i; continue; }
    const QChar prev = i > 0 ? formula[i - 1] : QChar();
    if (prev.isLetterOrNumber() || prev == u'_' || prev == u'.' || prev == u'$') { ++i; continue; }
    const auto m = ref.match(formula, i, QRegularExpression::NormalMatch,
                             QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) { ++i; continue; }
    const qsizetype end = m.capturedEnd();
    if (end < formula.size() && (formula[end].isLetterOrNumber() || formula[end] == u'(' ||
                                 formula[end] == u'_')) {
      i = end;
      continue;
    }
    QString sheet = m.captured(1);
    bool here = onSheet;
    if (!sheet.isEmpty()) {
      QString bare = sheet.chopped(1);
      if (bare.startsWith(u'\'')) bare = bare.mid(1).chopped(1);
      here = bare.compare(sheetName, Qt::CaseInsensitive) == 0;
    }
    int row1 = m.captured(5).toInt();
    const bool isRange = !m.captured(9).isEmpty();
    int row2 = isRange ? m.captured(9).toInt() : row1;
    if (here) rewrite(isRange, row1, !m.captured(4).isEmpty(), row2, !m.captured(8).isEmpty());
    out += formula.mid(last, m.capturedStart() - last);
    out += sheet + m.captured(2) + m.captured(3) + m.captured(4) + QString::number(row1);
    if (isRange) out += u':' + m.captured(6) + m.captured(7) + m.captured(8) + QString::number(row2);
    last = end;
    i = end;
  }
  out += formula.mid(last);
  return out;
}

QString ShiftFormulaRows(const QString& formula, bool onSheet, const QString& sheetName,
                         int before, int count) {
  return RewriteRows(formula, onSheet, sheetName, [&](bool isRange, int& row1, bool, int& row2, bool) {
    if (row1 >= before) row1 += count;
    if (isRange ? row2 >= before - 1 : row2 >= before) row2 += count;
  });
}

} // namespace reports
