#include "uFormula.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QRegularExpression>

namespace reports {

namespace {

// Formulas nest no deeper than this, in parentheses or in calls: deeper input is refused
// rather than followed down the stack.
constexpr int kMaxNesting = 64;
// A longer formula is not one (Excel's limit); a chain of operators is as deep as it is long.
constexpr qsizetype kMaxFormulaLength = 8192;

const QString kErrValue = QStringLiteral("#VALUE!");
const QString kErrDiv0 = QStringLiteral("#DIV/0!");
const QString kErrName = QStringLiteral("#NAME?");
const QString kErrRef = QStringLiteral("#REF!");
const QString kErrCirc = QStringLiteral("#CIRC!");
const QString kErrCalc = QStringLiteral("#CALC!");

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
    if (s_.size() > kMaxFormulaLength) return nullptr;
    NodePtr n = comparison(0);
    skip();
    if (!n || pos_ != s_.size()) return nullptr;
    return n;
  }

 private:
  void skip() { while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_; }
  bool eat(QStringView tok) {
    skip();
    if (QStringView(s_).mid(pos_).startsWith(tok)) { pos_ += tok.size(); return true; }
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

// The cells of one sheet, row by row (or column by column), for walking a range by the cells
// it holds.
class SheetIndex {
 public:
  explicit SheetIndex(bool byColumn = false) : byColumn_(byColumn) {}
  static quint64 key(int major, int minor) { return (quint64(quint32(major)) << 32) | quint32(minor); }
  void add(int row, int col) { keys_.push_back(byColumn_ ? key(col, row) : key(row, col)); }
  void sort() { std::sort(keys_.begin(), keys_.end()); }
  qsizetype size() const { return qsizetype(keys_.size()); }

  // Calls f(row, col) for each cell of the range that the index holds, row by row (column by
  // column in an index by columns). Every cell visited and every jump over cells outside the
  // range costs a step; false when the steps run out before the range's end.
  template <typename F>
  bool forEachIn(const CellRange& r, qint64* steps, F f) const {
    const int major1 = byColumn_ ? r.col1 : r.row1, major2 = byColumn_ ? r.col2 : r.row2;
    const int minor1 = byColumn_ ? r.row1 : r.col1, minor2 = byColumn_ ? r.row2 : r.col2;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key(major1, minor1));
    while (it != keys_.end()) {
      if (--*steps < 0) return false;
      const int major = int(*it >> 32), minor = int(*it & 0xffffffffu);
      if (major > major2) break;
      if (minor < minor1) { it = skipTo(it, key(major, minor1)); continue; }
      if (minor > minor2) { it = skipTo(it, key(major + 1, minor1)); continue; }
      if (!(byColumn_ ? f(minor, major) : f(major, minor))) return true;
      ++it;
    }
    return true;
  }

 private:
  using Iterator = std::vector<quint64>::const_iterator;
  // The first key at or after `from` that is not below k: found by steps that double from
  // `from` (a walk's jumps are mostly short), then halved.
  Iterator skipTo(Iterator from, quint64 k) const {
    std::ptrdiff_t step = 1;
    while (keys_.cend() - from > step && *(from + step) < k) {
      from += step;
      step *= 2;
    }
    const Iterator to = keys_.cend() - from > step ? from + step + 1 : keys_.cend();
    return std::lower_bound(from, to, k);
  }

  bool byColumn_;
  std::vector<quint64> keys_;
};

// A range as the book's formulas name it, on a resolved sheet. Ranges that differ only in their
// last row form a group, ordered by that row: each is the one before it and the rows below it,
// so a running total's ranges are walked once altogether, not once each.
struct RangeKey {
  int sheet, row1, col1, col2, row2;
  auto operator<=>(const RangeKey&) const = default;
  bool sameGroup(const RangeKey& o) const {
    return sheet == o.sheet && row1 == o.row1 && col1 == o.col1 && col2 == o.col2;
  }
  CellRange range() const { return {row1, col1, row2, col2}; }
};

// What a recalculation knows of the ranges its formulas name: each range's rank in the order
// above, and, once computed, the sum of its numbers or the first error in it (row by row).
struct RangeSums {
  struct Sum {
    bool known = false;
    double total = 0;
    CellValue failed;
  };
  std::map<RangeKey, int> ranks;
  std::vector<RangeKey> keys;
  std::vector<Sum> sums;
};

// Evaluation of a formula over the values the book's cells hold. A recalculation computes the
// cells in the order of their references, so a reference only reads a value.
class Evaluator {
 public:
  // steps: the work left; a range summed costs the cells it visits. Null: no limit (one
  // formula alone). ranges: the sums of a recalculation's ranges, computed in its order
  // (computeRange) and read by the formulas that name them; null: each sum is walked.
  Evaluator(const Workbook& book, qint64* steps, RangeSums* ranges = nullptr)
      : book_(book), steps_(steps), ranges_(ranges) {}

  bool outOfSteps() const { return steps_ && *steps_ < 0; }

  // The sum of the range of the given rank: the range before it in its group, when that one is
  // computed, and the rows below it; else the whole range.
  void computeRange(int rank) {
    const RangeKey& k = ranges_->keys[std::size_t(rank)];
    RangeSums::Sum sum;
    int from = k.row1;
    if (rank > 0) {
      const RangeKey& before = ranges_->keys[std::size_t(rank) - 1];
      const RangeSums::Sum& b = ranges_->sums[std::size_t(rank) - 1];
      if (b.known && before.sameGroup(k)) {
        sum = b;
        from = std::max(k.row1, before.row2 + 1);
      }
    }
    if (sum.failed.kind != CellValue::Error) {
      CellRange rows = k.range();
      rows.row1 = from;
      const CellValue failed = walkRange(k.sheet, rows, &sum.total);
      if (failed.kind == CellValue::Error) sum.failed = failed;
    }
    sum.known = true;
    ranges_->sums[std::size_t(rank)] = sum;
  }

  CellValue evaluate(int sheet, const QString& formula) {
    Parser p(formula, &book_);
    NodePtr n = p.parse();
    if (!n) return CellValue::error(kErrName);
    return eval(*n, sheet);
  }

 private:
  CellValue cellValue(int sheet, int row, int col) const {
    const Cell* c = book_.sheet(sheet).cell(row, col);
    return c ? c->value : CellValue{};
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

  CellValue scalar(const Node& n, int sheet) {
    if (n.kind == Node::Range) {
      // A range where one value is wanted: its single cell, as a spreadsheet takes it.
      if (n.range.row1 == n.range.row2 && n.range.col1 == n.range.col2) {
        const int s = n.sheet == -1 ? sheet : n.sheet;
        if (s < 0) return CellValue::error(kErrRef);
        return cellValue(s, n.range.row1, n.range.col1);
      }
      return CellValue::error(kErrValue);
    }
    return eval(n, sheet);
  }

  CellValue eval(const Node& n, int sheet) {
    switch (n.kind) {
      case Node::Number: return CellValue::fromNumber(n.number);
      case Node::Text: return CellValue{CellValue::Text, 0, n.text};
      case Node::Ref: {
        const int s = n.sheet == -1 ? sheet : n.sheet;
        if (s < 0) return CellValue::error(kErrRef);
        return cellValue(s, n.range.row1, n.range.col1);
      }
      case Node::Range: return scalar(n, sheet);
      case Node::Neg: {
        double x = 0;
        CellValue err;
        if (!toNumber(scalar(*n.args[0], sheet), &x, &err)) return err;
        return CellValue::fromNumber(-x);
      }
      case Node::Binary: return binary(n, sheet);
      case Node::Call: return call(n, sheet);
      case Node::Bad: break;
    }
    return CellValue::error(kErrName);
  }

  CellValue binary(const Node& n, int sheet) {
    const CellValue a = scalar(*n.args[0], sheet);
    const CellValue b = scalar(*n.args[1], sheet);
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

  // The cells a sheet holds, indexed once per evaluator when a large range is summed.
  const SheetIndex& cellsOf(int sheet) {
    auto it = cellIndex_.find(sheet);
    if (it != cellIndex_.end()) return it->second;
    SheetIndex& index = cellIndex_[sheet];
    book_.sheet(sheet).forEachCell([&](int row, int col, const Cell&) { index.add(row, col); });
    index.sort();
    return index;
  }

  CellValue sumRange(int s, const CellRange& range, double* total) {
    if (ranges_) {
      const auto it = ranges_->ranks.find({s, range.row1, range.col1, range.col2, range.row2});
      if (it != ranges_->ranks.end() && ranges_->sums[std::size_t(it->second)].known) {
        if (steps_ && --*steps_ < 0) return CellValue::error(kErrValue);
        const RangeSums::Sum& sum = ranges_->sums[std::size_t(it->second)];
        if (sum.failed.kind == CellValue::Error) return sum.failed;
        *total += sum.total;
        return {};
      }
    }
    return walkRange(s, range, total);
  }

  // Adds the numbers of the range to total; the first error met, row by row, ends the walk and
  // is returned.
  CellValue walkRange(int s, const CellRange& range, double* total) {
    const Worksheet& ws = book_.sheet(s);
    const CellRange r{range.row1, range.col1, std::min(range.row2, ws.rowCount()),
                      std::min(range.col2, ws.colCount())};
    if (r.row1 > r.row2 || r.col1 > r.col2) return {};
    CellValue failed;
    auto add = [&](int row, int col) -> bool {
      const Cell* c = ws.cell(row, col);
      if (!c) return true;
      if (c->value.kind == CellValue::Error) { failed = c->value; return false; }
      // In a range only numbers count; texts and truth values are passed over.
      if (c->value.kind == CellValue::Number) *total += c->value.number;
      return true;
    };
    // A small range is looked up cell by cell; a large one costs only the cells it holds.
    const qint64 area = qint64(r.row2 - r.row1 + 1) * (r.col2 - r.col1 + 1);
    if (area <= 64) {
      if (steps_ && (*steps_ -= area) < 0) return CellValue::error(kErrValue);
      for (int row = r.row1; row <= r.row2; ++row)
        for (int col = r.col1; col <= r.col2; ++col)
          if (!add(row, col)) return failed;
      return {};
    }
    qint64 unlimited = std::numeric_limits<qint64>::max();
    if (!cellsOf(s).forEachIn(r, steps_ ? steps_ : &unlimited, add)) return CellValue::error(kErrValue);
    return failed;
  }

  CellValue call(const Node& n, int sheet) {
    const QString& f = n.text;
    if (f == u"SUM") {
      double total = 0;
      for (const auto& arg : n.args) {
        if (arg->kind == Node::Range || arg->kind == Node::Ref) {
          const int s = arg->sheet == -1 ? sheet : arg->sheet;
          if (s < 0) return CellValue::error(kErrRef);
          const CellValue failed = sumRange(s, arg->range, &total);
          if (failed.kind == CellValue::Error) return failed;
        } else {
          double x = 0;
          CellValue err;
          if (!toNumber(eval(*arg, sheet), &x, &err)) return err;
          total += x;
        }
      }
      return std::isfinite(total) ? CellValue::fromNumber(total) : CellValue::error(kErrValue);
    }
    if (f == u"IF") {
      if (n.args.size() < 2 || n.args.size() > 3) return CellValue::error(kErrValue);
      double c = 0;
      CellValue err;
      if (!toNumber(scalar(*n.args[0], sheet), &c, &err)) return err;
      if (c != 0) return scalar(*n.args[1], sheet);
      if (n.args.size() == 3) return scalar(*n.args[2], sheet);
      return CellValue::fromBool(false);
    }
    if (f == u"ROUND") {
      if (n.args.size() != 2) return CellValue::error(kErrValue);
      double x = 0, d = 0;
      CellValue err;
      if (!toNumber(scalar(*n.args[0], sheet), &x, &err) ||
          !toNumber(scalar(*n.args[1], sheet), &d, &err))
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

  const Workbook& book_;
  qint64* steps_;
  RangeSums* ranges_;
  std::unordered_map<int, SheetIndex> cellIndex_;
};

// The formula cells of a book, the ranges they name and what each of these refers to: the
// graph the recalculation walks once. Nodes 0 … formulas.size() - 1 are the formulas; the
// ranges follow in their order (RangeSums), each referring to the range before it in its group
// and to the formula cells of its own rows below that one, so that formulas summing the same
// column, or the growing ranges of a running total, cost their cells once.
class FormulaGraph {
 public:
  // A formula cell; the pointer stays valid while no cell is added to the book.
  struct Formula {
    int sheet;
    Cell* cell;
  };
  std::vector<Formula> formulas;
  RangeSums ranges;
  // What node i refers to is refs[start[i]] … refs[start[i + 1] - 1].
  std::vector<qsizetype> start;
  std::vector<int> refs;
  // The cells the book holds, formulas and values.
  qint64 cellCount = 0;

  int nodeCount() const { return int(formulas.size() + ranges.keys.size()); }

  // Finds the formula cells and counts the book's cells.
  void find(Workbook& book) {
    index_.assign(std::size_t(book.sheetCount()), SheetIndex(true));
    for (int s = 0; s < book.sheetCount(); ++s) {
      cellCount += book.sheet(s).cellCount();
      book.sheet(s).forEachCell([&](int row, int col, Cell& c) {
        if (c.formula.isEmpty()) return;
        numbers_.insert(key(s, row, col), int(formulas.size()));
        formulas.push_back({s, &c});
        index_[std::size_t(s)].add(row, col);
      });
      index_[std::size_t(s)].sort();
    }
  }

  // False when the references need more than the steps left.
  bool build(Workbook& book, qint64* steps) {
    start.reserve(formulas.size() + 1);
    std::vector<int> rankOf;  // by the order in which the formulas named the ranges
    for (const Formula& f : formulas) {
      start.push_back(qsizetype(refs.size()));
      Parser p(f.cell->formula, &book);
      const NodePtr n = p.parse();
      if (n && !collect(*n, f.sheet, steps)) return false;
    }
    // The ranges' nodes in their order; a formula's reference to a range, kept meanwhile as
    // -1 - its number of first appearance, becomes the range's node.
    const int first = int(formulas.size());
    rankOf.resize(ranges.ranks.size());
    int rank = 0;
    for (auto& [k, n] : ranges.ranks) {
      rankOf[std::size_t(n)] = rank;
      n = rank++;
      ranges.keys.push_back(k);
    }
    for (int& r : refs)
      if (r < 0) r = first + rankOf[std::size_t(-1 - r)];
    ranges.sums.resize(ranges.keys.size());
    for (std::size_t i = 0; i < ranges.keys.size(); ++i) {
      start.push_back(qsizetype(refs.size()));
      const RangeKey& k = ranges.keys[i];
      CellRange rows = k.range();
      if (i > 0 && ranges.keys[i - 1].sameGroup(k)) {
        refs.push_back(first + int(i) - 1);
        rows.row1 = std::max(k.row1, ranges.keys[i - 1].row2 + 1);
      }
      if (!index_[std::size_t(k.sheet)].forEachIn(rows, steps, [&](int row, int col) {
            refs.push_back(numbers_.value(key(k.sheet, row, col)));
            return true;
          }) || *steps < 0)
        return false;
    }
    start.push_back(qsizetype(refs.size()));
    return true;
  }

 private:
  static quint64 key(int sheet, int row, int col) {
    return (quint64(sheet) << 52) | (quint64(row) << 24) | quint64(col);
  }

  bool collect(const Node& n, int sheet, qint64* steps) {
    if (n.kind == Node::Ref || n.kind == Node::Range) {
      const int s = n.sheet == -1 ? sheet : n.sheet;
      if (s < 0) return true;
      if (--*steps < 0) return false;
      if (n.kind == Node::Ref) {
        const auto it = numbers_.constFind(key(s, n.range.row1, n.range.col1));
        if (it != numbers_.cend()) refs.push_back(*it);
        return true;
      }
      const auto [it, added] = ranges.ranks.try_emplace(
          RangeKey{s, n.range.row1, n.range.col1, n.range.col2, n.range.row2}, int(ranges.ranks.size()));
      refs.push_back(-1 - it->second);
      return true;
    }
    for (const auto& arg : n.args)
      if (!collect(*arg, sheet, steps)) return false;
    return true;
  }

  std::vector<SheetIndex> index_;  // the formula cells of each sheet, column by column
  QHash<quint64, int> numbers_;
};

} // namespace

CellValue EvaluateFormula(const Workbook& book, int sheet, const QString& formula) {
  Evaluator e(book, nullptr);
  return e.evaluate(sheet, formula);
}

bool IsValidFormula(const QString& formula) {
  Parser p(formula, nullptr);
  return p.parse() != nullptr;
}

bool RecalculateBook(Workbook& book, qint64 maxSteps) {
  FormulaGraph g;
  g.find(book);
  qint64 steps = maxSteps >= 0 ? maxSteps : std::max(kMinRecalcSteps, kRecalcStepsPerCell * g.cellCount);
  const bool built = g.build(book, &steps);
  const int n = int(g.formulas.size());
  auto setValue = [&](int i, const CellValue& v) { g.formulas[std::size_t(i)].cell->value = v; };
  if (!built) {
    for (int i = 0; i < n; ++i) setValue(i, CellValue::error(kErrCalc));
    return false;
  }
  // Tarjan's strongly connected components, walked without recursion: a component is complete
  // only after every node it refers to, so each is computed once, after what it reads. A
  // component of more than one node, or one that refers to itself, is a cycle: each of its
  // formula cells is "#CIRC!", found once however long the cycle. A range is summed when its
  // component is complete; in a cycle, after its cells got their "#CIRC!".
  const int nodes = g.nodeCount();
  std::vector<int> order(std::size_t(nodes), -1), low(std::size_t(nodes), 0);
  std::vector<char> onStack(std::size_t(nodes), 0), done(std::size_t(n), 0);
  std::vector<int> stack;
  struct Frame { int v; qsizetype next; };
  std::vector<Frame> frames;
  int counter = 0;
  Evaluator e(book, &steps, &g.ranges);
  bool ok = true;
  for (int root = 0; root < nodes && ok; ++root) {
    if (order[std::size_t(root)] >= 0) continue;
    frames.push_back({root, g.start[std::size_t(root)]});
    order[std::size_t(root)] = low[std::size_t(root)] = counter++;
    stack.push_back(root);
    onStack[std::size_t(root)] = 1;
    while (!frames.empty() && ok) {
      Frame& fr = frames.back();
      const int v = fr.v;
      if (fr.next < g.start[std::size_t(v) + 1]) {
        const int w = g.refs[std::size_t(fr.next++)];
        if (order[std::size_t(w)] < 0) {
          order[std::size_t(w)] = low[std::size_t(w)] = counter++;
          stack.push_back(w);
          onStack[std::size_t(w)] = 1;
          frames.push_back({w, g.start[std::size_t(w)]});
        } else if (onStack[std::size_t(w)]) {
          low[std::size_t(v)] = std::min(low[std::size_t(v)], order[std::size_t(w)]);
        }
        continue;
      }
      frames.pop_back();
      if (!frames.empty())
        low[std::size_t(frames.back().v)] = std::min(low[std::size_t(frames.back().v)], low[std::size_t(v)]);
      if (low[std::size_t(v)] != order[std::size_t(v)]) continue;
      const std::size_t top = stack.size();
      std::size_t first = top;
      do {
        --first;
        onStack[std::size_t(stack[first])] = 0;
      } while (stack[first] != v);
      bool cycle = top - first > 1;
      if (!cycle)
        for (qsizetype k = g.start[std::size_t(v)]; k < g.start[std::size_t(v) + 1]; ++k)
          if (g.refs[std::size_t(k)] == v) cycle = true;
      for (std::size_t k = first; k < top && ok; ++k) {
        const int c = stack[k];
        if (c >= n) continue;
        if (cycle) {
          setValue(c, CellValue::error(kErrCirc));
        } else {
          const FormulaGraph::Formula& f = g.formulas[std::size_t(c)];
          const CellValue value = e.evaluate(f.sheet, f.cell->formula);
          if (e.outOfSteps()) { ok = false; break; }
          setValue(c, value);
        }
        done[std::size_t(c)] = 1;
      }
      for (std::size_t k = first; k < top && ok; ++k) {
        if (stack[k] < n) continue;
        e.computeRange(stack[k] - n);
        if (e.outOfSteps()) ok = false;
      }
      stack.resize(first);
    }
  }
  if (ok) return true;
  for (int i = 0; i < n; ++i)
    if (!done[std::size_t(i)]) setValue(i, CellValue::error(kErrCalc));
  return false;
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
