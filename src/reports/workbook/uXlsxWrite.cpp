#include "uXlsxWrite.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

namespace reports {

namespace {

constexpr int kMaxCellText = 32767;

lxw_color_t rgb(QRgb c) { return lxw_color_t(c & 0xffffff); }

uint8_t border(BorderStyle s) {
  switch (s) {
    case BorderStyle::None: return LXW_BORDER_NONE;
    case BorderStyle::Thin: return LXW_BORDER_THIN;
    case BorderStyle::Medium: return LXW_BORDER_MEDIUM;
    case BorderStyle::Thick: return LXW_BORDER_THICK;
    case BorderStyle::Double: return LXW_BORDER_DOUBLE;
  }
  return LXW_BORDER_NONE;
}

class Formats {
 public:
  explicit Formats(lxw_workbook* wb) : wb_(wb) {}

  lxw_format* get(const CellStyle& s) {
    if (s == plain_) return nullptr;
    // Neighbouring cells mostly share a few formats: those are found without hashing.
    for (const auto& [style, format] : recent_)
      if (format && style == s) return format;
    lxw_format* found = find(s);
    recent_[next_] = {s, found};
    next_ = (next_ + 1) % std::size(recent_);
    return found;
  }

 private:
  lxw_format* find(const CellStyle& s) {
    auto it = formats_.constFind(s);
    if (it != formats_.cend()) return it.value();
    lxw_format* f = workbook_add_format(wb_);
    if (!s.numberFormat.isEmpty()) format_set_num_format(f, s.numberFormat.toUtf8().constData());
    if (s.filled) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, rgb(s.fillColor));
    }
    if (!s.fontName.isEmpty()) format_set_font_name(f, s.fontName.toUtf8().constData());
    if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
    if (s.bold) format_set_bold(f);
    if (s.italic) format_set_italic(f);
    if ((s.fontColor & 0xffffff) != 0) format_set_font_color(f, rgb(s.fontColor));
    if (s.left != BorderStyle::None) format_set_left(f, border(s.left));
    if (s.right != BorderStyle::None) format_set_right(f, border(s.right));
    if (s.top != BorderStyle::None) format_set_top(f, border(s.top));
    if (s.bottom != BorderStyle::None) format_set_bottom(f, border(s.bottom));
    switch (s.align) {
      case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
      case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
      case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
      case HAlign::General: break;
    }
    if (s.wrap) format_set_text_wrap(f);
    if (!s.locked) format_set_unlocked(f);
    if (s.hidden) format_set_hidden(f);
    formats_.insert(s, f);
    return f;
  }

  lxw_workbook* wb_;
  QHash<CellStyle, lxw_format*> formats_;
  const CellStyle plain_{};
  std::pair<CellStyle, lxw_format*> recent_[4]{};
  std::size_t next_ = 0;
};

QByteArray cellText(const QString& text) { return text.left(kMaxCellText).toUtf8(); }

QString quotedSheet(const QString& name) {
  QString n = name;
  n.replace(u'\'', QLatin1StringView("''"));
  return u'\'' + n + u'\'';
}

// Sheet names as Excel takes them: not empty, at most 31 characters, none of []:*?/\ , unique.
QStringList sheetNames(const Workbook& book) {
  QStringList out;
  for (int i = 0; i < book.sheetCount(); ++i) {
    QString n = book.sheet(i).name();
    for (QChar& ch : n)
      if (QStringView(u"[]:*?/\\").contains(ch)) ch = u'_';
    n = n.left(31).trimmed();
    if (n.isEmpty()) n = QStringLiteral("Аркуш%1").arg(i + 1);
    QString unique = n;
    for (int k = 2; out.contains(unique, Qt::CaseInsensitive); ++k)
      unique = n.left(28) + QString::number(k);
    out.append(unique);
  }
  return out;
}

QString lxwError(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

} // namespace

bool WriteXlsxFile(const Workbook& book, const QString& fileName, QString* error) {
  auto failWith = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  if (!fileName.endsWith(QLatin1StringView(".xlsx"), Qt::CaseInsensitive))
    return failWith(QStringLiteral("Книгу записують лише у файл .xlsx: «%1».").arg(fileName));
  if (book.sheetCount() == 0) return failWith(QStringLiteral("У книзі немає жодного аркуша."));
  const QFileInfo target(fileName);
  QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".tavn-book-XXXXXX.xlsx")));
  if (!temp.open())
    return failWith(QStringLiteral("Не вдалося записати файл «%1»: %2").arg(fileName, temp.errorString()));
  const QString tempName = temp.fileName();
  temp.close();

  lxw_workbook_options options{};
  options.use_zip64 = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(QFile::encodeName(tempName).constData(), &options);
  if (!wb) return failWith(QStringLiteral("Не вдалося створити файл «%1».").arg(fileName));
  Formats formats(wb);
  const QStringList names = sheetNames(book);
  lxw_error failed = LXW_NO_ERROR;
  auto check = [&](lxw_error e) { if (e != LXW_NO_ERROR && failed == LXW_NO_ERROR) failed = e; };

  for (int s = 0; s < book.sheetCount(); ++s) {
    const Worksheet& ws = book.sheet(s);
    lxw_worksheet* out = workbook_add_worksheet(wb, names[s].toUtf8().constData());
    if (!out) { failed = LXW_ERROR_SHEETNAME_ALREADY_USED; break; }
    QSet<int> cols(ws.hiddenColumns());
    for (int c : ws.columnWidths().keys()) cols.insert(c);
    for (int c : std::as_const(cols)) {
      if (c < 1 || c > LXW_COL_MAX) continue;
      lxw_row_col_options opt{};
      opt.hidden = ws.isColumnHidden(c);
      const double w = ws.columnWidth(c);
      check(worksheet_set_column_opt(out, lxw_col_t(c - 1), lxw_col_t(c - 1),
                                     w > 0 ? w : LXW_DEF_COL_WIDTH, nullptr, &opt));
    }
    QSet<int> rows(ws.hiddenRows());
    for (int r : ws.rowHeights().keys()) rows.insert(r);
    for (int r : std::as_const(rows)) {
      if (r < 1 || r > LXW_ROW_MAX) continue;
      lxw_row_col_options opt{};
      opt.hidden = ws.isRowHidden(r);
      const double h = ws.rowHeight(r);
      check(worksheet_set_row_opt(out, lxw_row_t(r - 1), h > 0 ? h : LXW_DEF_ROW_HEIGHT, nullptr, &opt));
    }
    for (const CellRange& m : ws.merges()) {
      if (m.row2 > LXW_ROW_MAX || m.col2 > LXW_COL_MAX || (m.row1 == m.row2 && m.col1 == m.col2)) continue;
      const Cell* first = ws.cell(m.row1, m.col1);
      check(worksheet_merge_range(out, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                                  lxw_col_t(m.col2 - 1), "", first ? formats.get(first->style) : nullptr));
    }
    // Handed over row by row, left to right: libxlsxwriter finds its place for the next cell
    // at once then, instead of searching its trees.
    std::vector<std::pair<quint64, const Cell*>> ordered;
    ordered.reserve(std::size_t(ws.cellCount()));
    ws.forEachCell([&](int row, int column, const Cell& c) {
      ordered.emplace_back((quint64(quint32(row)) << 32) | quint32(column), &c);
    });
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, cell] : ordered) {
      const int row = int(key >> 32), column = int(key & 0xffffffffu);
      const Cell& c = *cell;
      if (row > LXW_ROW_MAX || column > LXW_COL_MAX) continue;
      const lxw_row_t r = lxw_row_t(row - 1);
      const lxw_col_t col = lxw_col_t(column - 1);
      lxw_format* f = formats.get(c.style);
      if (!c.formula.isEmpty()) {
        const QByteArray formula = c.formula.toUtf8();
        if (c.value.kind == CellValue::Number || c.value.kind == CellValue::Bool)
          check(worksheet_write_formula_num(out, r, col, formula.constData(), f, c.value.number));
        else
          check(worksheet_write_formula_str(out, r, col, formula.constData(), f,
                                            cellText(c.value.text).constData()));
        continue;
      }
      switch (c.value.kind) {
        case CellValue::Number: check(worksheet_write_number(out, r, col, c.value.number, f)); break;
        case CellValue::Bool: check(worksheet_write_boolean(out, r, col, c.value.number != 0, f)); break;
        case CellValue::Text:
        case CellValue::Error: check(worksheet_write_string(out, r, col, cellText(c.value.text).constData(), f)); break;
        case CellValue::Empty:
          // A blank cell is written only for its format (libxlsxwriter drops an unformatted one).
          if (f) check(worksheet_write_blank(out, r, col, f));
          break;
      }
    }
    if (ws.isProtected()) worksheet_protect(out, nullptr, nullptr);
  }
  for (const DefinedName& n : book.definedNames()) {
    if (n.sheet < 0 || n.sheet >= names.size()) continue;
    const QString area = QStringLiteral("=%1!$%2$%3:$%4$%5")
                             .arg(quotedSheet(names[n.sheet]), columnLetters(n.range.col1))
                             .arg(n.range.row1)
                             .arg(columnLetters(n.range.col2))
                             .arg(n.range.row2);
    check(workbook_define_name(wb, n.name.toUtf8().constData(), area.toUtf8().constData()));
  }
  const lxw_error closed = workbook_close(wb);
  if (failed == LXW_NO_ERROR) failed = closed;
  if (failed != LXW_NO_ERROR) {
    QFile::remove(tempName);
    return failWith(QStringLiteral("Книгу не записано у файл «%1»: %2").arg(fileName, lxwError(failed)));
  }
  if (QFile::exists(fileName) && !QFile::remove(fileName)) {
    QFile::remove(tempName);
    return failWith(QStringLiteral("Файл «%1» не вдалося замінити: його відкрито або захищено від запису.").arg(fileName));
  }
  if (!QFile::rename(tempName, fileName)) {
    QFile::remove(tempName);
    return failWith(QStringLiteral("Книгу не записано у файл «%1».").arg(fileName));
  }
  return true;
}

} // namespace reports
