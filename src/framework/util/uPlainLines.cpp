#include "uPlainLines.h"

#include <QCache>
#include <QFontMetrics>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace util {

// Asked for every item: the answer for the last style asked is kept.
bool PlainItemStyle(const QStyle* style) {
  static QPointer<const QStyle> known;
  static bool plain = false;
  if (known != style) {
    // A view's own style stands over one of the application's kind.
    const QStyle* base = style;
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) base = proxy->baseStyle();
    const QString name = base->name();
    plain = name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
    known = style;
  }
  return plain;
}

QColor PlainLinePen(const QStyleOptionViewItem& item) {
  QPalette::ColorGroup group =
      item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
    group = QPalette::Inactive;
  return item.palette.color(
      group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

bool IsOneLine(const QString& text) {
  for (const QChar c : text)
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      return false;
  return true;
}

namespace {

// The style draws an item's text by laying it out three times: to size the item, to see
// whether it must be elided and to draw it. A list repaints hundreds of cells at once, so a
// cell of one plain line is laid out once here and drawn as the style draws it (background,
// text colour, margins, alignment); anything else is left to the style.
//
// Lists repeat their texts (marks, class names, states, dates, a teacher on every row of his
// classes) and show the same rows again at every scroll and node change, so the laid-out line is
// kept for its text, font, width and placement: shaping a text is most of a cell's drawing.
struct TPlainLineKey {
  QString text;
  QFont font;
  int width = 0;
  int placement = 0; // alignment, direction and elide mode
  bool operator==(const TPlainLineKey& other) const {
    return width == other.width && placement == other.placement && text == other.text &&
           font == other.font;
  }
};

size_t qHash(const TPlainLineKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.text, key.font, key.width, key.placement);
}

// Some thousand lines: the cells of a few screens of the lists open at once.
QCache<TPlainLineKey, TPlainLine>& plainLines() {
  static QCache<TPlainLineKey, TPlainLine> lines(4000);
  return lines;
}

} // namespace

const TPlainLine* LayOutPlainLine(const QStyleOptionViewItem& cell, const QRect& textRect) {
  TPlainLineKey key{cell.text, cell.font, textRect.width(),
                    int(cell.displayAlignment) | int(cell.direction) << 16 |
                        int(cell.textElideMode) << 20};
  QCache<TPlainLineKey, TPlainLine>& lines = plainLines();
  if (const TPlainLine* known = lines.object(key)) return known;
  auto* line = new TPlainLine;
  QTextOption option;
  option.setWrapMode(QTextOption::ManualWrap);
  option.setTextDirection(cell.direction);
  option.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
  const auto layOut = [&](const QString& text) {
    line->layout.setText(text);
    line->layout.setFont(cell.font);
    line->layout.setTextOption(option);
    // Kept whole: without it the layout drops its shaping at the end and shapes again to draw.
    line->layout.setCacheEnabled(true);
    line->layout.beginLayout();
    QTextLine first = line->layout.createLine();
    first.setLineWidth(textRect.width());
    first.setPosition(QPointF(0, 0));
    line->layout.endLayout();
    return line->layout.lineCount() == 1 && first.naturalTextWidth() <= textRect.width();
  };
  line->drawable = layOut(cell.text);
  // Too long for the cell: cut short as the style cuts it.
  if (!line->drawable && cell.textElideMode != Qt::ElideNone)
    line->drawable = layOut(QFontMetrics(cell.font).elidedText(cell.text, cell.textElideMode,
                                                               textRect.width()));
  line->size = line->layout.boundingRect().size().toSize();
  const TPlainLine* made = line;
  lines.insert(std::move(key), line);
  return made;
}


} // namespace util
