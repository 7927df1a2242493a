// Plain lines of item views: an item's one line of text laid out once and kept, drawn as the
// program's own styles draw it. The grid's cells and the filter tree's items use them.
#pragma once

#include <QColor>
#include <QSize>
#include <QTextLayout>

class QRect;
class QStyle;
class QStyleOptionViewItem;

namespace util {

// The program's own item styles (Fusion, and Windows that Fusion follows here), looked for
// through a proxy style: they draw nothing under an item or a row that is neither chosen nor
// coloured, and an item's text as a plain line does.
bool PlainItemStyle(const QStyle* style);

struct TPlainLine {
  QTextLayout layout;
  QSize size;
  bool drawable = false; // false: the style draws it (more than one line, or too long to cut)
};

// The item's text laid out in the room the style gives it (its text rectangle less the
// margins), cut short as the style cuts it; kept for the text, font, width and placement, and
// valid until the next call.
const TPlainLine* LayOutPlainLine(const QStyleOptionViewItem& item, const QRect& textRect);

// The colour the style writes an item's text in, for its state (chosen, enabled, active).
QColor PlainLinePen(const QStyleOptionViewItem& item);

// Whether a text is one line (no line or paragraph break).
bool IsOneLine(const QString& text);

}  // namespace util
