// TCustomRichEdit30: a memo of rich or plain text over QTextEdit. Its content is loaded and
// saved as RTF (our reader and writer, src/framework/richtext) or as plain text, by its stream
// format; in plain-text mode it holds no formatting. A read-only control lets through only the
// keys that copy and move; a URL in its text is reported when the user clicks it; it prints
// after the printer check. Objects embedded in the text (OLE) do not exist here: a paste takes
// text and RTF only.
#pragma once

#include <QByteArray>
#include <QTextEdit>

#include "cExceptions.h"

namespace reports {

// How content is loaded and saved: by the control's mode, or always as RTF or as plain text.
enum class TRichStreamFormat { sfDefault, sfRichText, sfPlainText };

// A load or save that failed (the text of what failed).
class ERichEditError : public EUkrException {
 public:
  using EUkrException::EUkrException;
};

// The text of a load that failed in both formats.
QString RichEditLoadFailText();

class TCustomRichEdit30 : public QTextEdit {
  Q_OBJECT

 public:
  explicit TCustomRichEdit30(QWidget* parent = nullptr);

  // ---- properties --------------------------------------------------------------------------
  bool PlainText() const { return plainText_; }
  // Switching the mode keeps the text (as plain text) and drops the formatting.
  virtual void SetPlainText(bool plain);
  TRichStreamFormat StreamFormat() const { return streamFormat_; }
  void SetStreamFormat(TRichStreamFormat format) { streamFormat_ = format; }
  // Undo levels: 0 none, 1 only the last change, more: every change.
  int UndoLimit() const { return undoLimit_; }
  void SetUndoLimit(int limit);
  bool AutoURLDetect() const { return autoUrlDetect_; }
  void SetAutoURLDetect(bool on) { autoUrlDetect_ = on; }
  // Characters the text may hold (0: 16 777 215).
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length) { maxLength_ = length; }
  bool WantTabs() const { return !tabChangesFocus(); }
  void SetWantTabs(bool want) { setTabChangesFocus(!want); }

  // ---- content -----------------------------------------------------------------------------
  // The lines of the text (a trailing empty line not counted).
  QStringList Lines() const;
  // Replaces the content (or the selection) with the data in the stream format; a load that
  // fails is tried once in the other format, and a second failure raises ERichEditError
  // (the content stays as it was). The caret goes to the start.
  void LoadFromStream(const QByteArray& data);
  // The content in the stream format: RTF, or plain text with CR LF line ends (UTF-8).
  QByteArray SaveToStream() const;
  // By the file's extension: ".rtf" rich, anything else plain. Raises ERichEditError when the
  // file cannot be read or written.
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;
  // Empties the text and its modified flag.
  void Clear();

  // Prints the text on the chosen printer with the caption as the document's name; with no
  // printer installed "Не підключено принтер". False when nothing was printed.
  virtual bool Print(const QString& caption);

 signals:
  // A URL of the text clicked: pressed and released with the same button on it.
  void URLClick(const QString& url, Qt::MouseButton button);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

  // Whether the load of one format succeeded.
  bool loadAs(const QByteArray& data, bool rich);
  bool effectiveRich() const;

 private:
  // The URL under a point of the viewport and its range in the document; empty when none.
  QString urlAt(const QPoint& pos, int* start, int* end) const;
  void beforeChange();
  // The read document's paragraphs and formats in place of the content.
  void setDocumentContent(const QTextDocument& read);

  bool plainText_ = false;
  TRichStreamFormat streamFormat_ = TRichStreamFormat::sfDefault;
  int undoLimit_ = 100;
  bool autoUrlDetect_ = true;
  int maxLength_ = 0;
  int urlStart_ = -1, urlEnd_ = -1;
  Qt::MouseButton urlButton_ = Qt::NoButton;
};

} // namespace reports
