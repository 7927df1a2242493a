// The rich-text editor of every order text (headers and footers, the assembled order,
// paragraph templates and an order's paragraphs).
//
// TDBRichViewEdit is a QTextEdit bound to a text field of a dataset that holds RTF: it shows
// the current record's text (read by richtext::ReadRtf), and the user's first change puts the
// dataset into edit state; the text goes back into the field as RTF (richtext::WriteRtf)
// before the record is posted, or when UpdateField is called. Beside Qt's formats the text
// carries a style sheet, TRVStyle: every paragraph names its paragraph style and every run
// its text style, and formats change only by converting styles: for each style of the
// selection the converting handler names the style to use instead (OnParaStyleConversion,
// OnStyleConversion). OnCurParaStyleChanged tells when the caret enters a paragraph of
// another style.
//
// Keyword items (the places of a paragraph template that its values fill) are runs whose
// format is an anchor with the item's tag as its href, written to RTF as links. A style sheet
// that names a keyword style (KeywordStyleNo) gives them that style and protects them: typing
// into one, deleting or cutting any part of it, pasting or dropping into it and changing its
// font are refused with nothing changed; text typed next to one is never part of it. They are
// changed only by the paragraph editors' keyword worker (cDocumentWorker.h).
//
// TDBRichViewEditLayout adds what the order windows need: its own style sheet when none was
// assigned, the four alignments as numbered requests (0 left, 1 right, 2 justified,
// 3 centred) with their events, and a font dialog whose font goes to the selection. A
// converted style reuses an equal style of the sheet and only otherwise adds one.
#pragma once

#include <functional>

#include <QColor>
#include <QFontDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFormat>

class QDragMoveEvent;
class QDropEvent;
class QFontDialog;
class QMimeData;
class QTextBlock;
class QTextCursor;

#include "OracleDataSet.h"
#include "uRtfReader.h"

namespace orders {

// A text style: the font of a run.
struct TFontInfo {
  QString FontName = QStringLiteral("Times New Roman");
  double Size = 12;
  QColor Color = Qt::black;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  // False for a style the editor added; not compared.
  bool Standard = true;

  bool IsEqual(const TFontInfo& other) const;
  static TFontInfo FromFormat(const QTextCharFormat& format);
  void ApplyTo(QTextCharFormat& format) const;
};

// A paragraph style: alignment, indents and spacing (pixels).
struct TParaInfo {
  Qt::Alignment Alignment = Qt::AlignLeft;
  double LeftIndent = 0;
  double RightIndent = 0;
  double FirstIndent = 0;
  double SpaceBefore = 0;
  double SpaceAfter = 0;
  bool Standard = true;

  bool IsEqual(const TParaInfo& other) const;
};

// The style sheet: a normal text style and a left-aligned paragraph style to start with.
class TRVStyle : public QObject {
  Q_OBJECT

 public:
  explicit TRVStyle(QObject* owner = nullptr);

  QList<TFontInfo> TextStyles;
  QList<TParaInfo> ParaStyles;
  // The style of keyword items; -1 when the sheet has none (no item is then protected). An
  // equal font of another run never takes this style.
  int KeywordStyleNo = -1;

  // The number of an equal style, the one at `first` tried first; -1 when none is equal.
  int FindTextStyle(const TFontInfo& style, int first = 0) const;
  int FindParaStyle(const TParaInfo& style, int first = 0) const;
  // The number of an equal style, or of a new non-standard one added for it.
  int TextStyleFor(const TFontInfo& style);
  int ParaStyleFor(const TParaInfo& style);
};

// A keyword item: the characters [From, To) of one paragraph carrying the tag.
struct TKeywordItem {
  int From = -1;
  int To = -1;
  QString Tag;
  bool IsValid() const { return From >= 0 && To > From; }
};

class TDBRichViewEdit : public QTextEdit {
  Q_OBJECT

 public:
  // (sender, style being converted, request, in: the same style, out: the style to use)
  using StyleConversionEvent = std::function<void(TDBRichViewEdit*, int, int, int&)>;
  using NotifyEvent = std::function<void(TDBRichViewEdit*)>;

  explicit TDBRichViewEdit(QWidget* parent = nullptr);
  ~TDBRichViewEdit() override;

  TRVStyle* Style() const { return style_; }
  // The sheet the text's styles refer to; the text's styles are taken into it anew.
  void SetStyle(TRVStyle* style);

  // ---- data ---------------------------------------------------------------------------------
  void SetDataSource(ora::TOracleDataSet* dataSet);
  ora::TOracleDataSet* DataSource() const { return dataSet_; }
  void SetDataField(const QString& field);
  QString DataField() const { return field_; }
  // Shows the current record's text again.
  void LoadField();
  // Writes the text into the field as RTF (the dataset must be in edit or insert state).
  void UpdateField();
  // The text as RTF, and the text read from RTF (false, and the text unchanged, when it is
  // no RTF we can read: "Помилка імпорту" is shown).
  QByteArray GetRtf() const;
  bool LoadRtf(const QByteArray& rtf);
  // Replaces the text with the one `build` writes at the cursor into the emptied document (not
  // the user's change; nothing to undo). `hooks` name the sheet's styles in every run and
  // paragraph that `build` reads from RTF (richtext::InsertRtf) or formats with them; whatever
  // it leaves unnamed is named afterwards. One edit, taken by the view for a new text: only the
  // screens it shows are laid out now, the rest while the program is idle, and for the width
  // the view will have (the vertical scroll bar stays while the text is built).
  using TextBuilder = std::function<void(QTextCursor&, const richtext::RtfFormatHooks& hooks)>;
  void ReplaceText(const TextBuilder& build);

  // ---- styles -------------------------------------------------------------------------------
  // The style of the caret's paragraph, and of the text typed at the caret.
  int CurParaStyleNo();
  int CurTextStyleNo();
  int ParaStyleOf(const QTextBlock& block);
  // Runs the paragraph-style conversion on every paragraph of the selection (the caret's
  // paragraph without one), and the text-style conversion on every run of the selection (the
  // format typed at the caret without one). One undo step each.
  void ApplyParaStyleConversion(int userData);
  void ApplyStyleConversion(int userData);

  StyleConversionEvent OnParaStyleConversion;
  StyleConversionEvent OnStyleConversion;
  NotifyEvent OnCurParaStyleChanged;
  // A text was read into the control (the field's, or an imported one).
  NotifyEvent OnTextLoaded;

  // ---- keyword items ------------------------------------------------------------------------
  // The format of a style of the sheet, its number included.
  QTextCharFormat TextStyleFormat(int styleNo);
  // A keyword item's format: the keyword style (or, without one, the normal style) with the tag.
  QTextCharFormat KeywordFormat(const QString& tag);
  bool KeywordsProtected() const { return style_ && style_->KeywordStyleNo >= 0; }
  // The item holding the character at the position; invalid when none does.
  TKeywordItem KeywordItemAt(int position) const;
  // The item under the caret: the one of the character before it, else of the one after.
  TKeywordItem KeywordItemAtCaret() const;
  // Every keyword item of the text, tables included, in the order of the text; those of the
  // paragraphs holding [from, to].
  QList<TKeywordItem> KeywordItems() const;
  QList<TKeywordItem> KeywordItemsIn(int from, int to) const;
  // Whether any character of [from, to) belongs to a keyword item.
  bool RangeHasKeyword(int from, int to) const;
  // The style text typed beside a keyword item takes (the window's own normal style).
  int PlainStyleNo = 0;
  // The user's edits protect keyword items only while true (the filling editor's own writes
  // switch it off for their duration).
  bool ProtectKeywords = true;
  // The text's change, as if the user made it: the record goes into edit and takes the text.
  void MarkChanged();
  // A drag from elsewhere (the template editor's instance tree): true when the handler took it;
  // OnDragOver sets whether it may drop.
  std::function<bool(QDragMoveEvent*)> OnDragOver;
  std::function<bool(QDropEvent*)> OnDropFromOutside;

 protected:
  // Every paragraph and run of the text names its style of the sheet (added when needed).
  void TakeStylesIntoSheet();
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  // A style sheet for the text when none was assigned; the base class has none of its own.
  virtual void EnsureStyle() {}

 private:
  int textStyleOf(const QTextCharFormat& format);
  // Reads the RTF into the document, naming the sheet's styles as it builds.
  richtext::RtfReadResult readIntoDocument(const QByteArray& rtf);
  bool guarding() const { return KeywordsProtected() && ProtectKeywords && !isReadOnly(); }
  // Refuses an edit of the user that would break a keyword item (true: refused).
  bool refuseInsertAt(const QTextCursor& cursor);
  // Text typed or pasted at the cursor takes the plain style when the character before it is
  // a keyword item's.
  void plainAfterKeyword(QTextCursor& cursor);
  void refused();
  void applyParaStyle(QTextCursor& cursor, int styleNo);
  void caretMoved();
  void userChanged();
  bool fieldReady() const;

  QPointer<TRVStyle> style_;
  QPointer<ora::TOracleDataSet> dataSet_;
  QString field_;
  QList<QMetaObject::Connection> links_;
  // The field's text the control shows (or wrote last).
  QString shownRtf_;
  bool shown_ = false;
  bool loading_ = false;
  bool writing_ = false;
  int lastParaStyle_ = -1;
};

class TDBRichViewEditLayout : public TDBRichViewEdit {
  Q_OBJECT

 public:
  explicit TDBRichViewEditLayout(QWidget* parent = nullptr);

  // Makes the own style sheet when none is assigned (also done on first use).
  void Loaded();

  void LeftText();
  void RightText();
  void JustifyText();
  void CenterText();
  // Shows the font dialog; its font, on OK, goes to the selection.
  void ShowFontDialog();
  QFontDialog* FontDialog() const { return fontDialog_; }

  NotifyEvent OnLeftText;
  NotifyEvent OnRightText;
  NotifyEvent OnJustifyText;
  NotifyEvent OnCenterText;

 protected:
  void EnsureStyle() override { Loaded(); }

 private:
  void align(int request, const NotifyEvent& event);
  void paraStyleConversion(int styleNo, int userData, int& newStyleNo);
  void styleConversion(int styleNo, int userData, int& newStyleNo);
  void curParaStyleChanged();

  QFontDialog* fontDialog_;
  TRVStyle* ownStyle_ = nullptr;
  // The handlers set on the base's events before the control took them over.
  StyleConversionEvent keptParaStyleConversion_;
  StyleConversionEvent keptStyleConversion_;
  NotifyEvent keptCurParaStyleChanged_;
};

} // namespace orders
