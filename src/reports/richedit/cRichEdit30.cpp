#include "cRichEdit30.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "uReportPrinter.h"
#include "uRtfCodePages.h"
#include "uRtfReader.h"
#include "uRtfWriter.h"

namespace reports {

namespace {

constexpr int kDefaultMaxLength = 0xFFFFFF;

// What a URL in a text looks like: a scheme the desktop opens, or "www." and a host.
const QRegularExpression& urlPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("\\b(?:(?:https?|ftp|file|mailto|news):[^\\s<>\"]+|www\\.[^\\s<>\"]+)"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// Plain text from the bytes of a stream: UTF-8 when the bytes are UTF-8, else Windows-1251
// (what the program's older texts are in); every line end (LF, CR or CR LF) one line break.
QString plainFromBytes(const QByteArray& data) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(data);
  if (utf8.hasError()) text = richtext::DecodeCodePage(data, 1251);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

} // namespace

QString RichEditLoadFailText() { return QStringLiteral("Не вдалося завантажити текст"); }

TCustomRichEdit30::TCustomRichEdit30(QWidget* parent) : QTextEdit(parent) {
  resize(185, 89);
  setFocusPolicy(Qt::StrongFocus);
  setTabChangesFocus(true);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setAcceptRichText(true);
  viewport()->setMouseTracking(true);
}

void TCustomRichEdit30::SetPlainText(bool plain) {
  if (plain == plainText_) return;
  const bool modified = document()->isModified();
  const QString text = toPlainText();
  plainText_ = plain;
  setAcceptRichText(!plain);
  const QSignalBlocker block(this);
  QTextEdit::setPlainText(text);
  document()->setModified(modified);
}

void TCustomRichEdit30::SetUndoLimit(int limit) {
  undoLimit_ = std::max(0, limit);
  document()->setUndoRedoEnabled(undoLimit_ > 0);
}

QStringList TCustomRichEdit30::Lines() const {
  QStringList lines = toPlainText().split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool TCustomRichEdit30::effectiveRich() const {
  switch (streamFormat_) {
    case TRichStreamFormat::sfRichText:
      return true;
    case TRichStreamFormat::sfPlainText:
      return false;
    case TRichStreamFormat::sfDefault:
      break;
  }
  return !plainText_;
}

bool TCustomRichEdit30::loadAs(const QByteArray& data, bool rich) {
  if (rich) {
    // A text that is not RTF (or is refused) leaves the control as it was.
    if (!data.trimmed().startsWith("{\\rtf")) return false;
    QTextDocument read;
    if (!richtext::ReadRtf(data, read).ok) return false;
    if (plainText_) QTextEdit::setPlainText(read.toPlainText());
    else setDocumentContent(read);
    return true;
  }
  const QString text = plainFromBytes(data);
  if (maxLength_ > 0 && text.size() > maxLength_) return false;
  QTextEdit::setPlainText(text);
  return true;
}

void TCustomRichEdit30::setDocumentContent(const QTextDocument& read) {
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  cursor.insertFragment(QTextDocumentFragment(&read));
}

void TCustomRichEdit30::LoadFromStream(const QByteArray& data) {
  const bool rich = effectiveRich();
  const bool wasUndo = document()->isUndoRedoEnabled();
  document()->setUndoRedoEnabled(false);
  const bool loaded = loadAs(data, rich) || loadAs(data, !rich);
  document()->setUndoRedoEnabled(wasUndo && undoLimit_ > 0);
  if (!loaded) throw ERichEditError(RichEditLoadFailText());
  document()->setModified(false);
  moveCursor(QTextCursor::Start);
}

QByteArray TCustomRichEdit30::SaveToStream() const {
  if (effectiveRich()) return richtext::WriteRtf(*document());
  QString text = toPlainText();
  text.replace(u'\n', QStringLiteral("\r\n"));
  return text.toUtf8();
}

void TCustomRichEdit30::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw ERichEditError(QStringLiteral("Не вдалося відкрити файл %1: %2").arg(fileName, file.errorString()));
  const TRichStreamFormat kept = streamFormat_;
  streamFormat_ = QFileInfo(fileName).suffix().compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0
                      ? TRichStreamFormat::sfRichText
                      : TRichStreamFormat::sfPlainText;
  try {
    LoadFromStream(file.readAll());
  } catch (...) {
    streamFormat_ = kept;
    throw;
  }
  streamFormat_ = kept;
}

void TCustomRichEdit30::SaveToFile(const QString& fileName) const {
  auto* self = const_cast<TCustomRichEdit30*>(this);
  const TRichStreamFormat kept = streamFormat_;
  self->streamFormat_ = QFileInfo(fileName).suffix().compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0
                            ? TRichStreamFormat::sfRichText
                            : TRichStreamFormat::sfPlainText;
  const QByteArray data = SaveToStream();
  self->streamFormat_ = kept;
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
    throw ERichEditError(QStringLiteral("Не вдалося записати файл %1: %2").arg(fileName, file.errorString()));
}

void TCustomRichEdit30::Clear() {
  clear();
  document()->clearUndoRedoStacks();
  document()->setModified(false);
}

bool TCustomRichEdit30::Print(const QString& caption) {
  if (!CheckPrinter()) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(caption);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Друк"));
  if (dialog.exec() != QDialog::Accepted) return false;
  document()->print(&printer);
  return true;
}

void TCustomRichEdit30::beforeChange() {
  // One level of undo: what was there before this change is all that can come back.
  if (undoLimit_ == 1) document()->clearUndoRedoStacks();
}

void TCustomRichEdit30::keyPressEvent(QKeyEvent* event) {
  if (isReadOnly()) {
    // Read-only: only copying and moving reach the text; every other key goes to the window.
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool copy = ctrl && (key == Qt::Key_C || key == Qt::Key_Insert);
    const bool moving = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End ||
                        key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up ||
                        key == Qt::Key_Right || key == Qt::Key_Down;
    if (!copy && !moving) {
      event->ignore();
      return;
    }
    // The moving keys move and select in a read-only text too.
    setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByKeyboard);
    QTextEdit::keyPressEvent(event);
    return;
  }
  const int limit = maxLength_ > 0 ? maxLength_ : kDefaultMaxLength;
  if (!event->text().isEmpty() && event->text().at(0).isPrint() && !textCursor().hasSelection() &&
      document()->characterCount() - 1 >= limit) {
    event->accept();
    return;
  }
  // Keys that change the text (not the shortcuts, Ctrl+Z among them).
  const int key = event->key();
  const bool typed = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                     !event->text().isEmpty() && event->text().at(0).isPrint();
  if (typed || key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return ||
      key == Qt::Key_Enter || key == Qt::Key_Tab)
    beforeChange();
  QTextEdit::keyPressEvent(event);
}

void TCustomRichEdit30::mouseDoubleClickEvent(QMouseEvent* event) {
  if (isReadOnly()) {
    event->accept();
    return;
  }
  QTextEdit::mouseDoubleClickEvent(event);
}

QString TCustomRichEdit30::urlAt(const QPoint& pos, int* start, int* end) const {
  if (!autoUrlDetect_) return {};
  const QTextCursor cursor = cursorForPosition(pos);
  const QTextBlock block = cursor.block();
  const int offset = cursor.position() - block.position();
  for (auto m = urlPattern().globalMatch(block.text()); m.hasNext();) {
    const QRegularExpressionMatch match = m.next();
    if (offset < match.capturedStart() || offset > match.capturedEnd()) continue;
    *start = block.position() + int(match.capturedStart());
    *end = block.position() + int(match.capturedEnd());
    return match.captured();
  }
  return {};
}

void TCustomRichEdit30::mousePressEvent(QMouseEvent* event) {
  urlStart_ = urlEnd_ = -1;
  urlButton_ = Qt::NoButton;
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    int start = -1, end = -1;
    if (!urlAt(event->position().toPoint(), &start, &end).isEmpty()) {
      urlStart_ = start;
      urlEnd_ = end;
      urlButton_ = event->button();
    }
  }
  QTextEdit::mousePressEvent(event);
}

void TCustomRichEdit30::mouseReleaseEvent(QMouseEvent* event) {
  int start = -1, end = -1;
  const QString url = urlAt(event->position().toPoint(), &start, &end);
  const bool same = !url.isEmpty() && event->button() == urlButton_ && start == urlStart_ && end == urlEnd_;
  urlStart_ = urlEnd_ = -1;
  urlButton_ = Qt::NoButton;
  QTextEdit::mouseReleaseEvent(event);
  if (same) emit URLClick(url, event->button());
}

void TCustomRichEdit30::mouseMoveEvent(QMouseEvent* event) {
  int start = -1, end = -1;
  viewport()->setCursor(urlAt(event->position().toPoint(), &start, &end).isEmpty() ? Qt::IBeamCursor
                                                                                   : Qt::PointingHandCursor);
  QTextEdit::mouseMoveEvent(event);
}

bool TCustomRichEdit30::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText() || source->hasFormat(QStringLiteral("text/rtf")) ||
         source->hasFormat(QStringLiteral("application/rtf"));
}

void TCustomRichEdit30::insertFromMimeData(const QMimeData* source) {
  // Text and RTF only: pictures, objects and HTML markup do not come in.
  beforeChange();
  QTextCursor cursor = textCursor();
  for (const QString& format : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}) {
    if (plainText_ || !source->hasFormat(format)) continue;
    if (richtext::InsertRtf(source->data(format), cursor).ok) {
      setTextCursor(cursor);
      return;
    }
  }
  if (source->hasText()) {
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(text);
    setTextCursor(cursor);
  }
}

} // namespace reports
