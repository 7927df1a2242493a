#include "uRtfWriter.h"

#include "uRtfCodePages.h"

#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace richtext {

namespace {

constexpr int kTwipsPerPixel = 15;
// The width of a table on an A4 page with margins of 2 cm, in twips.
constexpr int kTableWidth = 9638;

int Twips(double pixels) { return int(std::lround(pixels * kTwipsPerPixel)); }

// The text in 7-bit RTF: the RTF specials escaped, tabs and line breaks as their control words,
// every other character beyond ASCII as \uN with its Windows-1251 byte (or "?") as the fallback
// that older readers show.
void AppendEscaped(QByteArray& out, const QString& text) {
  static const char kHex[] = "0123456789abcdef";
  // Each character takes at most 16 bytes ("\u-32768\'hh"); they are gathered here and
  // appended in pieces, since an order is mostly Cyrillic.
  char buffer[1024];
  int used = 0;
  for (const QChar c : text) {
    if (used > int(sizeof buffer) - 16) {
      out.append(buffer, used);
      used = 0;
    }
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      buffer[used++] = '\\';
      buffer[used++] = char(u);
    } else if (u == '\t') {
      std::memcpy(buffer + used, "\\tab ", 5);
      used += 5;
    } else if (u == QChar::LineSeparator || u == '\n') {
      std::memcpy(buffer + used, "\\line ", 6);
      used += 6;
    } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter || u == 0xFDD0 || u == 0xFDD1) {
      // control characters, the places of pictures and frame marks are no text
    } else if (u < 0x80) {
      buffer[used++] = char(u);
    } else {
      buffer[used++] = '\\';
      buffer[used++] = 'u';
      const auto r = std::to_chars(buffer + used, buffer + used + 7,
                                   u > 32767 ? int(u) - 65536 : int(u));
      used = int(r.ptr - buffer);
      const int fallback = Cp1251ByteOf(c);
      if (fallback >= 0x80) {
        buffer[used++] = '\\';
        buffer[used++] = '\'';
        buffer[used++] = kHex[fallback >> 4];
        buffer[used++] = kHex[fallback & 15];
      } else {
        buffer[used++] = '?';
      }
    }
  }
  out.append(buffer, used);
}

class Writer {
public:
  explicit Writer(const QTextDocument& document) : document_(document) {}

  QByteArray Write() {
    const QFont base = document_.defaultFont();
    defaultFamily_ = base.family().isEmpty() ? QStringLiteral("Arial") : base.family();
    defaultPoints_ = base.pointSizeF() > 0 ? base.pointSizeF() : 12.0;
    FontIndex(defaultFamily_);
    ColorIndex(QColor(Qt::black));

    QByteArray body;
    WriteFrame(body, document_.rootFrame());

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
      out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 ";
      QString name = fonts_[i];
      name.remove(u';');
      AppendEscaped(out, name);
      out += ";}";
    }
    out += "}\n{\\colortbl;";
    for (const QColor& c : colors_) {
      out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
             "\\blue" + QByteArray::number(c.blue()) + ";";
    }
    out += "}\n\\viewkind4\n";
    out += body;
    out += "}\n";
    return out;
  }

private:
  int FontIndex(const QString& family) {
    const qsizetype i = fonts_.indexOf(family);
    if (i >= 0) return int(i);
    fonts_.append(family);
    return int(fonts_.size()) - 1;
  }

  // Indexes count from 1: entry 0 of the table is the automatic colour.
  int ColorIndex(const QColor& color) {
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    for (int i = 0; i < colors_.size(); ++i)
      if ((colors_[i].rgb() & 0xFFFFFF) == rgb) return i + 1;
    colors_.append(QColor(rgb));
    return int(colors_.size());
  }

  void WriteFrame(QByteArray& out, QTextFrame* frame) {
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
      if (QTextFrame* child = it.currentFrame()) {
        if (QTextTable* table = qobject_cast<QTextTable*>(child)) {
          WriteTable(out, table);
        } else {
          WriteFrame(out, child);
        }
      } else if (it.currentBlock().isValid()) {
        WriteParagraph(out, it.currentBlock(), false, "\\par");
      }
    }
  }

  void WriteParagraph(QByteArray& out, const QTextBlock& block, bool inTable, const char* end) {
    const QTextBlockFormat f = block.blockFormat();
    out += "\\pard\\plain";
    if (inTable) out += "\\intbl";
    const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignJustify) {
      out += "\\qj";
    } else if (align & Qt::AlignHCenter) {
      out += "\\qc";
    } else if (align & Qt::AlignRight) {
      out += "\\qr";
    } else {
      out += "\\ql";
    }
    auto length = [&](const char* word, double pixels) {
      const int twips = Twips(pixels);
      if (twips != 0) out += QByteArray(word) + QByteArray::number(twips);
    };
    length("\\li", f.leftMargin());
    length("\\ri", f.rightMargin());
    length("\\fi", f.textIndent());
    length("\\sb", f.topMargin());
    length("\\sa", f.bottomMargin());
    out += ' ';

    QString href;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat c = fragment.charFormat();
      const QString fragmentHref = c.isAnchor() ? c.anchorHref() : QString();
      if (fragmentHref != href) {
        if (!href.isEmpty()) out += "}}";
        href = fragmentHref;
        if (!href.isEmpty()) {
          // A backslash and a quotation mark are escaped by a backslash inside the field's
          // quoted argument; the RTF then doubles the backslash.
          QString quoted = href;
          quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
          // A link to a bookmark of the document (\\l): word processors keep its target as
          // it stands, where a plain target is taken for a file next to the document and
          // comes back as a file:// address.
          out += "{\\field{\\*\\fldinst HYPERLINK \\\\l \"";
          AppendEscaped(out, quoted);
          out += "\"}{\\fldrslt ";
        }
      }
      WriteRun(out, c, fragment.text());
    }
    if (!href.isEmpty()) out += "}}";
    out += end;
    out += '\n';
  }

  void WriteRun(QByteArray& out, const QTextCharFormat& c, const QString& text) {
    QString family = c.fontFamilies().toStringList().value(0);
    if (family.isEmpty()) family = c.font().family();
    if (family.isEmpty()) family = defaultFamily_;
    const double points = c.fontPointSize() > 0 ? c.fontPointSize() : defaultPoints_;
    out += "{\\f" + QByteArray::number(FontIndex(family));
    out += "\\fs" + QByteArray::number(std::max(2, int(std::lround(points * 2))));
    if (c.fontWeight() >= QFont::DemiBold) out += "\\b";
    if (c.fontItalic()) out += "\\i";
    if (c.fontUnderline()) out += "\\ul";
    if (c.fontStrikeOut()) out += "\\strike";
    if (c.hasProperty(QTextFormat::ForegroundBrush) && c.foreground().style() != Qt::NoBrush)
      out += "\\cf" + QByteArray::number(ColorIndex(c.foreground().color()));
    if (c.hasProperty(QTextFormat::BackgroundBrush) && c.background().style() != Qt::NoBrush)
      out += "\\chcbpat" + QByteArray::number(ColorIndex(c.background().color()));
    if (c.verticalAlignment() == QTextCharFormat::AlignSuperScript) out += "\\super";
    if (c.verticalAlignment() == QTextCharFormat::AlignSubScript) out += "\\sub";
    out += ' ';
    AppendEscaped(out, text);
    out += '}';
  }

  // The cell's paragraphs; those of a table inside the cell join them.
  void CollectCellBlocks(QTextFrame::iterator it, QTextFrame::iterator end,
                         QList<QTextBlock>& blocks) {
    for (; it != end; ++it) {
      if (QTextFrame* child = it.currentFrame()) {
        if (QTextTable* inner = qobject_cast<QTextTable*>(child)) {
          for (int r = 0; r < inner->rows(); ++r)
            for (int c = 0; c < inner->columns(); ++c) {
              const QTextTableCell cell = inner->cellAt(r, c);
              if (cell.row() == r && cell.column() == c)
                CollectCellBlocks(cell.begin(), cell.end(), blocks);
            }
        } else {
          CollectCellBlocks(child->begin(), child->end(), blocks);
        }
      } else if (it.currentBlock().isValid()) {
        blocks.append(it.currentBlock());
      }
    }
  }

  void WriteTable(QByteArray& out, QTextTable* table) {
    const int columns = table->columns();
    if (columns <= 0 || table->rows() <= 0) return;
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    QList<int> widths(columns, 0);
    int fixed = 0;
    int variable = 0;
    for (int c = 0; c < columns; ++c) {
      const QTextLength l = c < constraints.size() ? constraints[c] : QTextLength();
      if (l.type() == QTextLength::FixedLength) {
        widths[c] = std::max(1, Twips(l.rawValue()));
      } else if (l.type() == QTextLength::PercentageLength) {
        widths[c] = std::max(1, int(std::lround(l.rawValue() * kTableWidth / 100.0)));
      } else {
        ++variable;
        continue;
      }
      fixed += widths[c];
    }
    if (variable > 0) {
      const int share = std::max(300, (kTableWidth - fixed) / variable);
      for (int c = 0; c < columns; ++c)
        if (widths[c] == 0) widths[c] = share;
    }
    QByteArray rowDefinition = "\\trowd\\trgaph108\\trleft0";
    int right = 0;
    for (int c = 0; c < columns; ++c) {
      for (const char* side : {"t", "l", "b", "r"})
        rowDefinition += QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw15\\brdrcf1";
      right += widths[c];
      rowDefinition += "\\cellx" + QByteArray::number(right);
    }
    rowDefinition += '\n';
    for (int r = 0; r < table->rows(); ++r) {
      out += rowDefinition;
      for (int c = 0; c < columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        QList<QTextBlock> blocks;
        // A merged cell's text stands in its first row and column; the rest are empty.
        if (cell.row() == r && cell.column() == c)
          CollectCellBlocks(cell.begin(), cell.end(), blocks);
        if (blocks.isEmpty()) {
          out += "\\pard\\plain\\intbl \\cell\n";
          continue;
        }
        for (int i = 0; i < blocks.size(); ++i)
          WriteParagraph(out, blocks[i], true, i + 1 == blocks.size() ? "\\cell" : "\\par");
      }
      out += "\\row\n";
    }
  }

  const QTextDocument& document_;
  QString defaultFamily_;
  double defaultPoints_ = 12;
  QStringList fonts_;
  QList<QColor> colors_;
};

} // namespace

QByteArray WriteRtf(const QTextDocument& document) { return Writer(document).Write(); }

} // namespace richtext
