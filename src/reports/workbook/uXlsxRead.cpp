#include "uXlsxRead.h"

#include <zip.h>

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include "uFormula.h"

namespace reports {

namespace {

constexpr int kMaxRow = 1048576;
constexpr int kMaxCol = 16384;

struct ReadError {
  QString message;
};

[[noreturn]] void fail(const QString& message) { throw ReadError{message}; }

QString sizeText(qint64 bytes) {
  if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return QStringLiteral("%1 МБ").arg(bytes >> 20);
  if (bytes >= 1024 && bytes % 1024 == 0) return QStringLiteral("%1 КБ").arg(bytes >> 10);
  return QStringLiteral("%1 байтів").arg(bytes);
}

class Package {
 public:
  Package(const QByteArray& data, const XlsxReadLimits& limits) : data_(data), limits_(limits) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(data_.constData(), zip_uint64_t(data_.size()), 0, &err);
    if (!src) fail(QStringLiteral("Файл не є книгою Excel (.xlsx)."));
    zip_ = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!zip_) {
      zip_source_free(src);
      zip_error_fini(&err);
      fail(QStringLiteral("Файл не є книгою Excel (.xlsx): архів пошкоджено."));
    }
    zip_error_fini(&err);
  }
  ~Package() { if (zip_) zip_discard(zip_); }
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  bool has(const QString& name) const {
    return zip_name_locate(zip_, name.toUtf8().constData(), 0) >= 0;
  }

  // The unpacked size the archive states for a part (0 for a part it does not have); a part
  // past its limit is refused.
  qint64 size(const QString& name) const {
    const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), 0);
    return index < 0 ? 0 : qint64(stat(name, index).size);
  }

  // Refuses the book when the parts it will read, each counted as often as it is read (a part
  // named by many sheets, too), pass the book's limit: before any of them is parsed.
  void checkBookSize(const QStringList& parts) const {
    qint64 total = 0;
    for (const QString& name : parts) {
      total += size(name);
      if (total > limits_.maxBookSize) failBookSize();
    }
  }

  QByteArray part(const QString& name) {
    const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), 0);
    if (index < 0) return {};
    const zip_stat_t st = stat(name, index);
    // A part is read whole, and every part read counts towards the book's size.
    read_ += qint64(st.size);
    if (read_ > limits_.maxBookSize) failBookSize();
    zip_file_t* f = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!f) fail(QStringLiteral("Частину книги «%1» не прочитано.").arg(name));
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t total = 0;
    while (total < zip_int64_t(st.size)) {
      const zip_int64_t n = zip_fread(f, out.data() + total, st.size - zip_uint64_t(total));
      if (n <= 0) break;
      total += n;
    }
    zip_fclose(f);
    if (total != zip_int64_t(st.size)) fail(QStringLiteral("Частину книги «%1» пошкоджено.").arg(name));
    return out;
  }

 private:
  zip_stat_t stat(const QString& name, zip_int64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      fail(QStringLiteral("Частину книги «%1» не прочитано.").arg(name));
    if (st.size > zip_uint64_t(limits_.maxPartSize))
      fail(QStringLiteral("Частина книги «%1» завелика: розпакована, вона має понад %2.")
               .arg(name, sizeText(limits_.maxPartSize)));
    return st;
  }
  [[noreturn]] void failBookSize() const {
    fail(QStringLiteral("Книга завелика: розпаковані, її частини мають понад %1.")
             .arg(sizeText(limits_.maxBookSize)));
  }

  QByteArray data_;
  const XlsxReadLimits& limits_;
  zip_t* zip_ = nullptr;
  qint64 read_ = 0;  // unpacked bytes of the parts read so far
};

QRgb readColor(const QXmlStreamAttributes& a, QRgb fallback) {
  const QString rgb = a.value(QLatin1StringView("rgb")).toString();
  if (rgb.size() == 8 || rgb.size() == 6) {
    bool ok = false;
    const uint v = rgb.right(6).toUInt(&ok, 16);
    if (ok) return 0xff000000u | v;
  }
  if (a.hasAttribute(QLatin1StringView("indexed"))) {
    // The first colours of the legacy palette; others keep the default.
    static const QRgb palette[] = {0xff000000, 0xffffffff, 0xffff0000, 0xff00ff00,
                                   0xff0000ff, 0xffffff00, 0xffff00ff, 0xff00ffff};
    const int i = a.value(QLatin1StringView("indexed")).toInt();
    if (i >= 0 && i < 8) return palette[i];
    if (i >= 8 && i < 16) return palette[i - 8];
  }
  return fallback;
}

BorderStyle readBorder(QStringView style) {
  if (style.isEmpty() || style == u"none") return BorderStyle::None;
  if (style == u"medium" || style == u"mediumDashed" || style == u"mediumDashDot") return BorderStyle::Medium;
  if (style == u"thick") return BorderStyle::Thick;
  if (style == u"double") return BorderStyle::Double;
  return BorderStyle::Thin;
}

QString builtInFormat(int id) {
  switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 14: return QStringLiteral("dd.mm.yyyy");
    case 49: return QStringLiteral("@");
    default: return {};
  }
}

struct Styles {
  QList<CellStyle> xfs;
};

Styles readStyles(const QByteArray& xml) {
  struct Font { QString name; double size = 0; bool bold = false, italic = false; QRgb color = 0xff000000; };
  struct Border { BorderStyle l{}, r{}, t{}, b{}; };
  struct Fill { bool solid = false; QRgb color = 0xffffffff; };
  QHash<int, QString> numFmts;
  QList<Font> fonts;
  QList<Fill> fills;
  QList<Border> borders;
  Styles out;
  QXmlStreamReader x(xml);
  enum Section { None, Fonts, Fills, Borders, CellXfs } section = None;
  QString borderSide;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isEndElement()) {
      const auto n = x.name();
      if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs") section = None;
      continue;
    }
    if (!x.isStartElement()) continue;
    const auto n = x.name();
    const QXmlStreamAttributes a = x.attributes();
    if (n == u"numFmt") numFmts.insert(a.value(QLatin1StringView("numFmtId")).toInt(), a.value(QLatin1StringView("formatCode")).toString());
    else if (n == u"fonts") section = Fonts;
    else if (n == u"fills") section = Fills;
    else if (n == u"borders") section = Borders;
    else if (n == u"cellXfs") section = CellXfs;
    else if (n == u"cellStyleXfs" || n == u"dxfs") section = None;
    else if (section == Fonts) {
      if (n == u"font") fonts.append(Font{});
      else if (fonts.isEmpty()) continue;
      else if (n == u"name") fonts.last().name = a.value(QLatin1StringView("val")).toString();
      else if (n == u"sz") fonts.last().size = a.value(QLatin1StringView("val")).toDouble();
      else if (n == u"b") fonts.last().bold = a.value(QLatin1StringView("val")) != u"0" && a.value(QLatin1StringView("val")) != u"false";
      else if (n == u"i") fonts.last().italic = a.value(QLatin1StringView("val")) != u"0" && a.value(QLatin1StringView("val")) != u"false";
      else if (n == u"color") fonts.last().color = readColor(a, 0xff000000);
    } else if (section == Fills) {
      if (n == u"fill") fills.append(Fill{});
      else if (fills.isEmpty()) continue;
      else if (n == u"patternFill") fills.last().solid = a.value(QLatin1StringView("patternType")) == u"solid";
      else if (n == u"fgColor" && fills.last().solid) fills.last().color = readColor(a, 0xffffffff);
    } else if (section == Borders) {
      if (n == u"border") borders.append(Border{});
      else if (borders.isEmpty()) continue;
      else if (n == u"left" || n == u"start") borders.last().l = readBorder(a.value(QLatin1StringView("style")));
      else if (n == u"right" || n == u"end") borders.last().r = readBorder(a.value(QLatin1StringView("style")));
      else if (n == u"top") borders.last().t = readBorder(a.value(QLatin1StringView("style")));
      else if (n == u"bottom") borders.last().b = readBorder(a.value(QLatin1StringView("style")));
    } else if (section == CellXfs) {
      if (n == u"xf") {
        CellStyle s;
        const int fmt = a.value(QLatin1StringView("numFmtId")).toInt();
        s.numberFormat = numFmts.contains(fmt) ? numFmts.value(fmt) : builtInFormat(fmt);
        if (s.numberFormat.compare(u"General", Qt::CaseInsensitive) == 0) s.numberFormat.clear();
        const int font = a.value(QLatin1StringView("fontId")).toInt();
        if (font > 0 && font < fonts.size()) {
          // Font 0 is the book's default: cells in it keep the control's own font.
          const Font& f = fonts[font];
          s.fontName = f.name;
          s.fontSize = f.size;
          s.bold = f.bold;
          s.italic = f.italic;
          s.fontColor = f.color;
        } else if (font == 0 && !fonts.isEmpty()) {
          s.bold = fonts[0].bold;
          s.italic = fonts[0].italic;
        }
        const int fill = a.value(QLatin1StringView("fillId")).toInt();
        if (fill >= 0 && fill < fills.size() && fills[fill].solid) {
          s.filled = true;
          s.fillColor = fills[fill].color;
        }
        const int border = a.value(QLatin1StringView("borderId")).toInt();
        if (border >= 0 && border < borders.size()) {
          s.left = borders[border].l;
          s.right = borders[border].r;
          s.top = borders[border].t;
          s.bottom = borders[border].b;
        }
        out.xfs.append(s);
      } else if (!out.xfs.isEmpty() && n == u"alignment") {
        const auto h = a.value(QLatin1StringView("horizontal"));
        out.xfs.last().align = h == u"left" ? HAlign::Left
                               : h == u"center" || h == u"centerContinuous" ? HAlign::Center
                               : h == u"right" ? HAlign::Right : HAlign::General;
        out.xfs.last().wrap = a.value(QLatin1StringView("wrapText")) == u"1" || a.value(QLatin1StringView("wrapText")) == u"true";
      } else if (!out.xfs.isEmpty() && n == u"protection") {
        if (a.hasAttribute(QLatin1StringView("locked")))
          out.xfs.last().locked = a.value(QLatin1StringView("locked")) != u"0" && a.value(QLatin1StringView("locked")) != u"false";
        if (a.hasAttribute(QLatin1StringView("hidden")))
          out.xfs.last().hidden = a.value(QLatin1StringView("hidden")) == u"1" || a.value(QLatin1StringView("hidden")) == u"true";
      }
    }
  }
  if (x.hasError()) fail(QStringLiteral("Стилі книги пошкоджено: %1.").arg(x.errorString()));
  return out;
}

QStringList readSharedStrings(const QByteArray& xml, qsizetype maxCells) {
  QStringList out;
  QXmlStreamReader x(xml);
  bool inSi = false, inPhonetic = false;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"si") { inSi = true; out.append(QString()); }
      else if (x.name() == u"rPh") inPhonetic = true;
      else if (x.name() == u"t" && inSi && !inPhonetic) out.last() += x.readElementText();
    } else if (x.isEndElement()) {
      if (x.name() == u"si") inSi = false;
      else if (x.name() == u"rPh") inPhonetic = false;
    }
    if (out.size() > maxCells) fail(QStringLiteral("У книзі забагато текстів."));
  }
  if (x.hasError()) fail(QStringLiteral("Тексти книги пошкоджено: %1.").arg(x.errorString()));
  return out;
}

// "Sheet1!$A$5:$F$5" or "'Лист 1'!$B$2" → sheet and range; false when it is not one area.
bool parseArea(const QString& text, const Workbook& book, int* sheet, CellRange* range) {
  const qsizetype bang = text.lastIndexOf(u'!');
  if (bang <= 0) return false;
  QString name = text.left(bang);
  if (name.startsWith(u'\'') && name.endsWith(u'\'') && name.size() >= 2)
    name = name.mid(1, name.size() - 2).replace(QLatin1StringView("''"), QLatin1StringView("'"));
  *sheet = book.sheetIndex(name);
  if (*sheet < 0) return false;
  const QStringList ends = text.mid(bang + 1).split(u':');
  if (ends.size() > 2) return false;
  const CellRef a = parseCellName(ends[0]);
  const CellRef b = ends.size() == 2 ? parseCellName(ends[1]) : a;
  if (!a.isValid() || !b.isValid()) return false;
  *range = {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row), std::max(a.col, b.col)};
  return true;
}

void readSheet(const QByteArray& xml, Worksheet& ws, const QStringList& strings, const Styles& styles,
               qsizetype* cellCount, qsizetype maxCells) {
  QXmlStreamReader x(xml);
  int row = 0, nextCol = 1;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    const auto n = x.name();
    const QXmlStreamAttributes a = x.attributes();
    if (n == u"col") {
      const int min = a.value(QLatin1StringView("min")).toInt(), max = std::min(a.value(QLatin1StringView("max")).toInt(), kMaxCol);
      if (min < 1 || min > max) continue;
      const double width = a.value(QLatin1StringView("customWidth")).isEmpty() && !a.hasAttribute(QLatin1StringView("width"))
                               ? 0 : std::clamp(a.value(QLatin1StringView("width")).toDouble(), 0.0, 255.0);
      const bool hidden = a.value(QLatin1StringView("hidden")) == u"1" || a.value(QLatin1StringView("hidden")) == u"true";
      // A span to the last column is a format of the whole sheet, not widths to keep one by one.
      if (max - min > 1024) continue;
      for (int c = min; c <= max; ++c) {
        if (width > 0) ws.setColumnWidth(c, width);
        if (hidden) ws.setColumnHidden(c, true);
      }
    } else if (n == u"row") {
      const int r = a.hasAttribute(QLatin1StringView("r")) ? a.value(QLatin1StringView("r")).toInt() : row + 1;
      if (r < 1 || r > kMaxRow) fail(QStringLiteral("Неправильний номер рядка у книзі: %1.").arg(a.value(QLatin1StringView("r"))));
      row = r;
      nextCol = 1;
      if (a.hasAttribute(QLatin1StringView("ht")) && (a.value(QLatin1StringView("customHeight")) == u"1" || a.value(QLatin1StringView("customHeight")) == u"true"))
        ws.setRowHeight(row, std::clamp(a.value(QLatin1StringView("ht")).toDouble(), 0.0, 409.0));
      if (a.value(QLatin1StringView("hidden")) == u"1" || a.value(QLatin1StringView("hidden")) == u"true") ws.setRowHidden(row, true);
    } else if (n == u"c") {
      if (row == 0) fail(QStringLiteral("Комірка книги стоїть поза рядком."));
      CellRef ref{row, nextCol};
      if (a.hasAttribute(QLatin1StringView("r"))) {
        ref = parseCellName(a.value(QLatin1StringView("r")));
        if (!ref.isValid() || ref.col > kMaxCol)
          fail(QStringLiteral("Неправильна адреса комірки у книзі: %1.").arg(a.value(QLatin1StringView("r"))));
      }
      // The row of a cell is its row element's; an address that says another is not trusted.
      ref.row = row;
      nextCol = ref.col + 1;
      if (++*cellCount > maxCells) fail(QStringLiteral("У книзі забагато комірок."));
      const QString type = a.value(QLatin1StringView("t")).toString();
      const int s = a.value(QLatin1StringView("s")).toInt();
      Cell cell;
      if (s > 0 && s < styles.xfs.size()) cell.style = styles.xfs[s];
      else if (!styles.xfs.isEmpty()) cell.style = styles.xfs[0];
      QString v, inlineText;
      bool hasInline = false;
      while (x.readNextStartElement()) {
        if (x.name() == u"v") v = x.readElementText();
        else if (x.name() == u"f") cell.formula = x.readElementText();
        else if (x.name() == u"is") {
          hasInline = true;
          while (x.readNextStartElement()) {
            if (x.name() == u"t") inlineText += x.readElementText();
            else if (x.name() == u"r") {
              while (x.readNextStartElement()) {
                if (x.name() == u"t") inlineText += x.readElementText();
                else x.skipCurrentElement();
              }
            } else x.skipCurrentElement();
          }
        } else x.skipCurrentElement();
      }
      if (x.hasError()) break;
      if (type == u"s") {
        bool ok = false;
        const int i = v.toInt(&ok);
        if (!ok || i < 0 || i >= strings.size())
          fail(QStringLiteral("Комірка %1 посилається на текст, якого в книзі немає.").arg(cellName(ref.row, ref.col)));
        cell.value = CellValue::fromText(strings[i]);
      } else if (type == u"inlineStr" || hasInline) {
        cell.value = CellValue::fromText(inlineText);
      } else if (type == u"str") {
        cell.value = CellValue::fromText(v);
      } else if (type == u"b") {
        cell.value = CellValue::fromBool(v == u"1");
      } else if (type == u"e") {
        cell.value = CellValue::error(v);
      } else if (!v.isEmpty()) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d)) fail(QStringLiteral("Комірка %1 містить не число: %2.").arg(cellName(ref.row, ref.col), v.left(40)));
        cell.value = CellValue::fromNumber(d);
      }
      ws.cellRef(ref.row, ref.col) = std::move(cell);
    } else if (n == u"mergeCell") {
      const QStringList ends = a.value(QLatin1StringView("ref")).toString().split(u':');
      const CellRef p = parseCellName(ends.value(0)), q = parseCellName(ends.value(1));
      if (ends.size() == 2 && p.isValid() && q.isValid() && p.col <= kMaxCol && q.col <= kMaxCol &&
          ws.merges().size() < 100000)
        ws.addMerge({std::min(p.row, q.row), std::min(p.col, q.col), std::max(p.row, q.row), std::max(p.col, q.col)});
    } else if (n == u"sheetProtection") {
      ws.setProtected(a.value(QLatin1StringView("sheet")) == u"1" || a.value(QLatin1StringView("sheet")) == u"true");
    }
  }
  if (x.hasError()) fail(QStringLiteral("Аркуш «%1» пошкоджено: %2.").arg(ws.name(), x.errorString()));
}

QString resolveTarget(const QString& target) {
  if (target.startsWith(u'/')) return target.mid(1);
  QString path = QStringLiteral("xl/") + target;
  // "xl/../x" and the like name parts outside the book's folder: such a name is used as written
  // inside the archive only, never on disk.
  return path;
}

void readBook(const QByteArray& data, Workbook& book, const XlsxReadLimits& limits) {
  Package pkg(data, limits);
  if (!pkg.has(QStringLiteral("xl/workbook.xml")))
    fail(QStringLiteral("Файл не є книгою Excel (.xlsx): у ньому немає опису книги."));
  QHash<QString, QString> targets;
  {
    QXmlStreamReader x(pkg.part(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"Relationship")
        targets.insert(x.attributes().value(QLatin1StringView("Id")).toString(), x.attributes().value(QLatin1StringView("Target")).toString());
    }
  }
  struct SheetEntry { QString name, target; };
  QList<SheetEntry> sheets;
  QList<QPair<QString, QString>> names;
  {
    QXmlStreamReader x(pkg.part(QStringLiteral("xl/workbook.xml")));
    while (!x.atEnd()) {
      x.readNext();
      if (!x.isStartElement()) continue;
      if (x.name() == u"sheet") {
        const QXmlStreamAttributes a = x.attributes();
        QString rid;
        for (const auto& attr : a)
          if (attr.name() == u"id") rid = attr.value().toString();
        sheets.append({a.value(QLatin1StringView("name")).toString(), targets.value(rid)});
        if (sheets.size() > limits.maxSheets) fail(QStringLiteral("У книзі забагато аркушів."));
      } else if (x.name() == u"definedName") {
        const QString name = x.attributes().value(QLatin1StringView("name")).toString();
        if (x.attributes().hasAttribute(QLatin1StringView("localSheetId"))) { x.skipCurrentElement(); continue; }
        names.append({name, x.readElementText()});
      }
    }
    if (x.hasError()) fail(QStringLiteral("Опис книги пошкоджено: %1.").arg(x.errorString()));
  }
  if (sheets.isEmpty()) fail(QStringLiteral("У книзі немає жодного аркуша."));
  QStringList planned = {QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/workbook.xml"),
                         QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("xl/styles.xml")};
  for (const SheetEntry& e : sheets) planned.append(resolveTarget(e.target));
  pkg.checkBookSize(planned);
  const QStringList strings = pkg.has(QStringLiteral("xl/sharedStrings.xml"))
      ? readSharedStrings(pkg.part(QStringLiteral("xl/sharedStrings.xml")), limits.maxCells) : QStringList();
  const Styles styles = pkg.has(QStringLiteral("xl/styles.xml"))
      ? readStyles(pkg.part(QStringLiteral("xl/styles.xml"))) : Styles{};
  qsizetype cellCount = 0;
  for (const SheetEntry& e : sheets) {
    Worksheet& ws = book.addSheet(e.name);
    const QString path = resolveTarget(e.target);
    if (e.target.isEmpty() || !pkg.has(path))
      fail(QStringLiteral("Аркуш «%1» у книзі відсутній.").arg(e.name));
    readSheet(pkg.part(path), ws, strings, styles, &cellCount, limits.maxCells);
  }
  for (const auto& [name, text] : names) {
    DefinedName dn;
    dn.name = name;
    if (parseArea(text, book, &dn.sheet, &dn.range)) book.addDefinedName(dn);
  }
}

} // namespace

bool ReadXlsxData(const QByteArray& data, Workbook& book, QString* error, const XlsxReadLimits& limits) {
  Workbook read;
  try {
    readBook(data, read, limits);
  } catch (const ReadError& e) {
    if (error) *error = e.message;
    return false;
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("Книга завелика, щоб її прочитати.");
    return false;
  }
  if (!RecalculateBook(read, limits.maxRecalcSteps)) {
    if (error)
      *error = QStringLiteral("Формули книги надто складні, щоб їх обчислити: вони посилаються на "
                              "забагато комірок.");
    return false;
  }
  book = std::move(read);
  return true;
}

bool ReadXlsxFile(const QString& fileName, Workbook& book, QString* error, const XlsxReadLimits& limits) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Не вдалося відкрити файл «%1»: %2").arg(fileName, f.errorString());
    return false;
  }
  if (f.size() > limits.maxFileSize) {
    if (error) *error = QStringLiteral("Файл «%1» завеликий для книги.").arg(fileName);
    return false;
  }
  return ReadXlsxData(f.readAll(), book, error, limits);
}

} // namespace reports
