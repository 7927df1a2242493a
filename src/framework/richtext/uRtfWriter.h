// The RTF writer: a Qt text document as 7-bit RTF that word processors open. Characters beyond
// ASCII are written as \uN with a Windows-1251 fallback byte; fonts and colours go into their
// tables; paragraphs keep their alignment, indents and spacing, text its font, size, weight,
// slant, underline, strike-through, colours and raised or lowered position. An anchor (a keyword
// item of the orders) is written as a HYPERLINK field to a bookmark (\l) named by its href, the
// item's tag: the form word processors keep.
// Tables are written with single black borders of one pixel; a table inside a table cell is
// written as the paragraphs of that cell, and a merged cell as the cells it covers.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace richtext {

QByteArray WriteRtf(const QTextDocument& document);

} // namespace richtext
