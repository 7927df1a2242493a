// The RTF reader: what word processors write (LibreOffice, Word, WordPad, our own writer) read
// into a Qt text document. Text in \'hh bytes is decoded by the font's character set or the
// document's \ansicpg, \uN with its \ucN fallback; fields keep their result, and a HYPERLINK
// field becomes an anchor whose target is the link's (the keyword items of the orders); tables
// become text tables. Pictures, objects, headers, footers, footnotes, style sheets and every
// destination we don't know are passed over. A text that is cut, malformed or beyond the limits
// below is refused as a whole and the document is left as it was.
#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QString>

class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace richtext {

// The limits that keep a broken or hostile file from exhausting the program.
inline constexpr qsizetype kRtfMaxSize = 32 * 1024 * 1024;  // bytes of RTF
inline constexpr int kRtfMaxDepth = 512;                     // nested groups
inline constexpr int kRtfMaxCells = 256;                     // cells of one table row
inline constexpr int kRtfMaxTableCells = 200000;             // cells of all tables
inline constexpr int kRtfMaxParagraphs = 500000;             // paragraphs, in cells too

struct RtfReadResult {
  bool ok = false;
  // "Помилка імпорту" when the text is refused: the message the user sees.
  QString error;
  // What was wrong and at which byte, for the log and the tests.
  QString detail;
  // Every hyperlink target read and the number of hyperlinks to it.
  QHash<QString, int> linkCounts;
};

// The message of a refused text.
QString RtfImportErrorText();

// What a reader of formats may add to each one as the text is built (the orders' rich-text
// control names the style of its sheet in every run and paragraph in the same pass).
struct RtfFormatHooks {
  std::function<void(QTextCharFormat&)> charFormat;
  std::function<void(QTextBlockFormat&)> blockFormat;
};

// Replaces the document's content with the RTF text; on refusal the document keeps its content.
RtfReadResult ReadRtf(const QByteArray& rtf, QTextDocument& document,
                      const RtfFormatHooks* hooks = nullptr);
// Inserts the RTF text at the cursor (its first paragraph joins the cursor's paragraph); on
// refusal nothing is inserted.
RtfReadResult InsertRtf(const QByteArray& rtf, QTextCursor& cursor,
                        const RtfFormatHooks* hooks = nullptr);
// Reads the RTF text without building a document: whether it would be read, and its links.
RtfReadResult CheckRtf(const QByteArray& rtf);

} // namespace richtext
