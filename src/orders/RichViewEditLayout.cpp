#include "RichViewEditLayout.h"

#include <vector>

#include <QApplication>
#include <QFontDialog>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "uRtfReader.h"
#include "uRtfWriter.h"

namespace orders {

namespace {

// Where the text keeps the style numbers of its paragraphs and runs.
constexpr int kParaStyleProperty = QTextFormat::UserProperty + 0x50;
constexpr int kTextStyleProperty = QTextFormat::UserProperty + 0x51;

// Sizes, indents and spacing are compared to a thousandth.
qint64 thousandths(double value) { return qRound64(value * 1000); }
bool same(double a, double b) { return thousandths(a) == thousandths(b); }

bool isKeywordFormat(const QTextCharFormat& format) {
  return format.isAnchor() && !format.anchorHref().isEmpty();
}

Qt::Alignment horizontal(Qt::Alignment alignment) {
  const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
  return h == Qt::AlignLeading || h == 0 ? Qt::Alignment(Qt::AlignLeft) : h;
}

TParaInfo paraFromFormat(const QTextBlockFormat& format) {
  TParaInfo info;
  info.Alignment = horizontal(format.alignment());
  info.LeftIndent = format.leftMargin();
  info.RightIndent = format.rightMargin();
  info.FirstIndent = format.textIndent();
  info.SpaceBefore = format.topMargin();
  info.SpaceAfter = format.bottomMargin();
  return info;
}

// Request numbers of the alignments.
Qt::Alignment alignmentOfRequest(int request) {
  switch (request) {
    case 1:
      return Qt::AlignRight;
    case 2:
      return Qt::AlignJustify;
    case 3:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

// The styles of a sheet looked up by their properties, so that taking the styles of a text
// into the sheet costs the same for every run, however many styles the sheet holds. A style
// missing from the sheet is added to it as a non-standard one, as TRVStyle adds them.
class TStyleIndex {
 public:
  explicit TStyleIndex(TRVStyle& sheet) : sheet_(sheet) {
    // The first of equal styles is the one found, as the sheet finds it.
    for (int i = 0; i < sheet.TextStyles.size(); ++i) {
      const TextKey k = key(sheet.TextStyles[i]);
      if (i != sheet.KeywordStyleNo && !texts_.contains(k)) texts_.insert(k, i);
    }
    for (int i = 0; i < sheet.ParaStyles.size(); ++i) {
      const ParaKey k = key(sheet.ParaStyles[i]);
      if (!paras_.contains(k)) paras_.insert(k, i);
    }
  }

  int TextStyleFor(const TFontInfo& style) {
    const TextKey k = key(style);
    const auto found = texts_.constFind(k);
    if (found != texts_.constEnd()) return *found;
    // No style of the sheet is equal (the key holds what IsEqual compares).
    sheet_.TextStyles << style;
    sheet_.TextStyles.last().Standard = false;
    const int no = int(sheet_.TextStyles.size()) - 1;
    texts_.insert(k, no);
    return no;
  }

  int ParaStyleFor(const TParaInfo& style) {
    const ParaKey k = key(style);
    const auto found = paras_.constFind(k);
    if (found != paras_.constEnd()) return *found;
    sheet_.ParaStyles << style;
    sheet_.ParaStyles.last().Standard = false;
    const int no = int(sheet_.ParaStyles.size()) - 1;
    paras_.insert(k, no);
    return no;
  }

 private:
  // The keys hold what IsEqual compares: the font's name without regard to case, the size to
  // a thousandth, the colour and the four marks; the alignment, indents and spacing.
  struct TextKey {
    QString font; // case-folded
    qint64 size;
    QRgb color;
    quint8 marks;
    bool operator==(const TextKey&) const = default;
    friend size_t qHash(const TextKey& k, size_t seed = 0) {
      return qHashMulti(seed, k.font, k.size, k.color, k.marks);
    }
  };
  struct ParaKey {
    int alignment;
    qint64 left, right, first, before, after;
    bool operator==(const ParaKey&) const = default;
    friend size_t qHash(const ParaKey& k, size_t seed = 0) {
      return qHashMulti(seed, k.alignment, k.left, k.right, k.first, k.before, k.after);
    }
  };

  // A text names a few fonts in many runs: each name is folded once, and the folded names
  // share their text.
  QString folded(const QString& name) {
    if (name == lastName_) return lastFolded_;
    auto found = foldedNames_.constFind(name);
    if (found == foldedNames_.constEnd()) found = foldedNames_.insert(name, name.toCaseFolded());
    lastName_ = name;
    lastFolded_ = *found;
    return lastFolded_;
  }
  TextKey key(const TFontInfo& s) {
    return {folded(s.FontName), thousandths(s.Size), s.Color.rgb(),
            quint8(int(s.Bold) | int(s.Italic) << 1 | int(s.Underline) << 2 |
                   int(s.StrikeOut) << 3)};
  }
  static ParaKey key(const TParaInfo& s) {
    return {int(horizontal(s.Alignment)), thousandths(s.LeftIndent), thousandths(s.RightIndent),
            thousandths(s.FirstIndent),   thousandths(s.SpaceBefore), thousandths(s.SpaceAfter)};
  }

  TRVStyle& sheet_;
  QHash<TextKey, int> texts_;
  QHash<ParaKey, int> paras_;
  QHash<QString, QString> foldedNames_;
  QString lastName_, lastFolded_;
};

// What names the sheet's style in every run and paragraph as a text is built: a keyword item
// takes the keyword style and its look, any other run the style of its font. A text repeats a
// few formats over and over: the style of each of the last formats met is kept, so that most
// formats are named without being looked up.
class TStyleNamer {
 public:
  explicit TStyleNamer(TRVStyle& sheet) : sheet_(sheet), index_(sheet) {
    if (sheet.KeywordStyleNo >= 0) {
      sheet.TextStyles[sheet.KeywordStyleNo].ApplyTo(keywordLook_);
      keywordLook_.setProperty(kTextStyleProperty, sheet.KeywordStyleNo);
    }
  }

  richtext::RtfFormatHooks Hooks() {
    richtext::RtfFormatHooks hooks;
    hooks.charFormat = [this](QTextCharFormat& format) { Name(format); };
    hooks.blockFormat = [this](QTextBlockFormat& format) { Name(format); };
    return hooks;
  }

  void Name(QTextCharFormat& format) {
    if (sheet_.KeywordStyleNo >= 0 && isKeywordFormat(format)) {
      format.merge(keywordLook_);
      return;
    }
    format.setProperty(kTextStyleProperty, recent(texts_, format, [this](const auto& f) {
                         return index_.TextStyleFor(TFontInfo::FromFormat(f));
                       }));
  }

  void Name(QTextBlockFormat& format) {
    format.setProperty(kParaStyleProperty, recent(paras_, format, [this](const auto& f) {
                         return index_.ParaStyleFor(paraFromFormat(f));
                       }));
  }

 private:
  template <class Format, class Lookup>
  static int recent(QList<QPair<Format, int>>& kept, const Format& format, Lookup lookup) {
    for (qsizetype i = 0; i < kept.size(); ++i) {
      if (kept[i].first != format) continue;
      if (i > 0) kept.move(i, 0);
      return kept.first().second;
    }
    const int styleNo = lookup(format);
    if (kept.size() == kKept) kept.removeLast();
    kept.prepend({format, styleNo});
    return styleNo;
  }

  static constexpr qsizetype kKept = 4;
  TRVStyle& sheet_;
  TStyleIndex index_;
  QTextCharFormat keywordLook_;
  QList<QPair<QTextCharFormat, int>> texts_;
  QList<QPair<QTextBlockFormat, int>> paras_;
};

} // namespace

// ---- styles -------------------------------------------------------------------------------------

bool TFontInfo::IsEqual(const TFontInfo& other) const {
  return FontName.compare(other.FontName, Qt::CaseInsensitive) == 0 && same(Size, other.Size) &&
         Color.rgb() == other.Color.rgb() && Bold == other.Bold && Italic == other.Italic &&
         Underline == other.Underline && StrikeOut == other.StrikeOut;
}

TFontInfo TFontInfo::FromFormat(const QTextCharFormat& format) {
  TFontInfo info;
  const QStringList families = format.fontFamilies().toStringList();
  if (!families.isEmpty() && !families.first().isEmpty()) info.FontName = families.first();
  if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
    info.Size = format.fontPointSize();
  if (format.hasProperty(QTextFormat::ForegroundBrush))
    info.Color = format.foreground().color();
  info.Bold = format.fontWeight() >= QFont::Bold;
  info.Italic = format.fontItalic();
  info.Underline = format.fontUnderline();
  info.StrikeOut = format.fontStrikeOut();
  return info;
}

void TFontInfo::ApplyTo(QTextCharFormat& format) const {
  format.setFontFamilies({FontName});
  format.setFontPointSize(Size);
  format.setForeground(Color);
  format.setFontWeight(Bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(Italic);
  format.setFontUnderline(Underline);
  format.setFontStrikeOut(StrikeOut);
}

bool TParaInfo::IsEqual(const TParaInfo& other) const {
  return horizontal(Alignment) == horizontal(other.Alignment) &&
         same(LeftIndent, other.LeftIndent) && same(RightIndent, other.RightIndent) &&
         same(FirstIndent, other.FirstIndent) && same(SpaceBefore, other.SpaceBefore) &&
         same(SpaceAfter, other.SpaceAfter);
}

TRVStyle::TRVStyle(QObject* owner) : QObject(owner) {
  TextStyles << TFontInfo();
  ParaStyles << TParaInfo();
}

int TRVStyle::FindTextStyle(const TFontInfo& style, int first) const {
  if (first >= 0 && first < TextStyles.size() && first != KeywordStyleNo &&
      TextStyles[first].IsEqual(style))
    return first;
  for (int i = 0; i < TextStyles.size(); ++i)
    if (i != KeywordStyleNo && TextStyles[i].IsEqual(style)) return i;
  return -1;
}

int TRVStyle::FindParaStyle(const TParaInfo& style, int first) const {
  if (first >= 0 && first < ParaStyles.size() && ParaStyles[first].IsEqual(style)) return first;
  for (int i = 0; i < ParaStyles.size(); ++i)
    if (ParaStyles[i].IsEqual(style)) return i;
  return -1;
}

int TRVStyle::TextStyleFor(const TFontInfo& style) {
  const int found = FindTextStyle(style);
  if (found >= 0) return found;
  TextStyles << style;
  TextStyles.last().Standard = false;
  return int(TextStyles.size()) - 1;
}

int TRVStyle::ParaStyleFor(const TParaInfo& style) {
  const int found = FindParaStyle(style);
  if (found >= 0) return found;
  ParaStyles << style;
  ParaStyles.last().Standard = false;
  return int(ParaStyles.size()) - 1;
}

// ---- TDBRichViewEdit ----------------------------------------------------------------------------

TDBRichViewEdit::TDBRichViewEdit(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] { caretMoved(); });
  connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (!loading_ && (removed || added)) userChanged();
  });
}

TDBRichViewEdit::~TDBRichViewEdit() {
  for (const QMetaObject::Connection& link : std::as_const(links_)) disconnect(link);
}

void TDBRichViewEdit::SetStyle(TRVStyle* style) {
  style_ = style;
  lastParaStyle_ = -1;
  if (style_) TakeStylesIntoSheet();
}

void TDBRichViewEdit::showEvent(QShowEvent* event) {
  EnsureStyle();
  QTextEdit::showEvent(event);
}

void TDBRichViewEdit::TakeStylesIntoSheet() {
  if (!style_) return;
  const bool wasLoading = loading_;
  loading_ = true;
  TStyleIndex index(*style_);
  const int keywordNo = style_->KeywordStyleNo;
  // The document shares one format among the runs (paragraphs) that look alike: each format's
  // style is found once. -1: the format names its style already.
  QHash<int, int> paraStyleOfFormat;
  QHash<int, int> textStyleOfFormat;
  struct Mark {
    int from, to, styleNo;
  };
  std::vector<Mark> marks;
  QTextDocument* doc = document();
  QTextCursor cursor(doc);
  // Every change inside one edit block: the document is laid out once, when it ends, and the
  // cursor asks for no layout meanwhile (outside an edit block each change laid the whole
  // paragraph out again, so a paragraph of many runs took the square of their number).
  cursor.beginEditBlock();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    auto para = paraStyleOfFormat.constFind(block.blockFormatIndex());
    if (para == paraStyleOfFormat.constEnd())
      para = paraStyleOfFormat.insert(block.blockFormatIndex(),
                                      index.ParaStyleFor(paraFromFormat(format)));
    if (!format.hasProperty(kParaStyleProperty) ||
        format.intProperty(kParaStyleProperty) != *para) {
      format.setProperty(kParaStyleProperty, *para);
      cursor.setPosition(block.position());
      cursor.setBlockFormat(format);
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const int formatIndex = fragment.charFormatIndex();
      auto text = textStyleOfFormat.constFind(formatIndex);
      if (text == textStyleOfFormat.constEnd()) {
        const QTextCharFormat charFormat = fragment.charFormat();
        // A keyword item takes the keyword style, and its look.
        const bool keyword = keywordNo >= 0 && isKeywordFormat(charFormat);
        const int no = keyword ? keywordNo : index.TextStyleFor(TFontInfo::FromFormat(charFormat));
        bool named = charFormat.hasProperty(kTextStyleProperty) &&
                     charFormat.intProperty(kTextStyleProperty) == no;
        if (keyword && named) {
          QTextCharFormat look = charFormat;
          style_->TextStyles[no].ApplyTo(look);
          named = look == charFormat;
        }
        text = textStyleOfFormat.insert(formatIndex, named ? -1 : no);
      }
      if (*text < 0) continue;
      const int from = fragment.position();
      const int to = from + fragment.length();
      // The marks are set after the walk: setting one changes the fragments walked.
      if (!marks.empty() && marks.back().to == from && marks.back().styleNo == *text)
        marks.back().to = to;
      else
        marks.push_back({from, to, *text});
    }
  }
  for (const Mark& mark : marks) {
    QTextCharFormat format;
    if (mark.styleNo == keywordNo) style_->TextStyles[keywordNo].ApplyTo(format);
    format.setProperty(kTextStyleProperty, mark.styleNo);
    cursor.setPosition(mark.from);
    cursor.setPosition(mark.to, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
  }
  cursor.endEditBlock();
  loading_ = wasLoading;
}

// ---- data ---------------------------------------------------------------------------------------

void TDBRichViewEdit::SetDataSource(ora::TOracleDataSet* dataSet) {
  for (const QMetaObject::Connection& link : std::as_const(links_)) disconnect(link);
  links_.clear();
  dataSet_ = dataSet;
  if (dataSet) {
    // Whatever happens to the record, the text follows the field; the control's own writes
    // come back unchanged and are not read again.
    auto reload = [this] { LoadField(); };
    links_ << connect(dataSet, &ora::TOracleDataSet::CurrentChanged, this, reload);
    links_ << connect(dataSet, &ora::TOracleDataSet::DataSetReset, this, reload);
    links_ << connect(dataSet, &ora::TOracleDataSet::StateChanged, this, reload);
    links_ << connect(dataSet, &ora::TOracleDataSet::RecordChanged, this, reload);
    links_ << connect(dataSet, &ora::TOracleDataSet::FieldChanged, this,
                      [this](ora::TField* field) {
                        if (field && field->FieldName.compare(field_, Qt::CaseInsensitive) == 0)
                          LoadField();
                      });
  }
  shown_ = false;
  LoadField();
}

void TDBRichViewEdit::SetDataField(const QString& field) {
  field_ = field;
  shown_ = false;
  LoadField();
}

bool TDBRichViewEdit::fieldReady() const {
  return dataSet_ && !field_.isEmpty() && dataSet_->Active() && !dataSet_->IsEmpty() &&
         dataSet_->FindField(field_);
}

void TDBRichViewEdit::LoadField() {
  if (writing_) return;
  QString rtf;
  if (fieldReady()) rtf = dataSet_->FieldByName(field_)->AsString();
  if (shown_ && rtf == shownRtf_) return;
  shown_ = true;
  EnsureStyle();
  shownRtf_ = rtf;
  loading_ = true;
  if (rtf.isEmpty()) {
    document()->clear();
  } else {
    const richtext::RtfReadResult result = readIntoDocument(rtf.toLatin1());
    if (!result.ok) {
      // Not a text we can read: shown empty; the field keeps it unless the user types.
      document()->clear();
      loading_ = false;
      klarn::MessageDlg(result.error, klarn::mtError, {klarn::mbOK});
      loading_ = true;
    }
  }
  document()->setModified(false);
  document()->clearUndoRedoStacks();
  loading_ = false;
  lastParaStyle_ = -1;
  caretMoved();
  if (OnTextLoaded) OnTextLoaded(this);
}

void TDBRichViewEdit::UpdateField() {
  if (!fieldReady()) return;
  ora::TField* field = dataSet_->FieldByName(field_);
  const QString rtf = QString::fromLatin1(GetRtf());
  shownRtf_ = rtf;
  shown_ = true;
  if (field->AsString() == rtf) return;
  writing_ = true;
  try {
    field->SetValue(rtf);
  } catch (...) {
    writing_ = false;
    throw;
  }
  writing_ = false;
}

QByteArray TDBRichViewEdit::GetRtf() const { return richtext::WriteRtf(*document()); }

richtext::RtfReadResult TDBRichViewEdit::readIntoDocument(const QByteArray& rtf) {
  QTextDocument* doc = document();
  // Nothing of a text read is the user's to undo: building it records no steps.
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);
  richtext::RtfReadResult result;
  if (!style_) {
    result = richtext::ReadRtf(rtf, *doc);
  } else {
    // Every run and paragraph names its style as it is built: one pass, one layout.
    TStyleNamer namer(*style_);
    const richtext::RtfFormatHooks hooks = namer.Hooks();
    result = richtext::ReadRtf(rtf, *doc, &hooks);
  }
  doc->setUndoRedoEnabled(undo);
  return result;
}

bool TDBRichViewEdit::LoadRtf(const QByteArray& rtf) {
  // As in ReplaceText: a text taller than the view brings the vertical scroll bar while it is
  // read, and the view narrowed by it lays the text out again (a paragraph of many formats
  // twice over). The bar is kept while the text is read; as needed again afterwards, it goes
  // only from a text that fits in the view.
  const bool barAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
  if (barAsNeeded) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  loading_ = true;
  const richtext::RtfReadResult result = readIntoDocument(rtf);
  loading_ = false;
  if (barAsNeeded) setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  if (!result.ok) {
    klarn::MessageDlg(result.error, klarn::mtError, {klarn::mbOK});
    return false;
  }
  lastParaStyle_ = -1;
  caretMoved();
  if (OnTextLoaded) OnTextLoaded(this);
  userChanged();
  return true;
}

void TDBRichViewEdit::ReplaceText(const TextBuilder& build) {
  EnsureStyle();
  QTextDocument* doc = document();
  // A text taller than the view brings the vertical scroll bar, and the view narrowed by it
  // lays its text out again, twice: the bar is kept while the text is built, so that what is
  // in view is laid out once, for its final width. As needed again afterwards, the bar goes
  // only from a text that fits in the view, whose new layout costs little.
  const bool barAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
  if (barAsNeeded) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const bool undo = doc->isUndoRedoEnabled();
  const bool wasLoading = loading_;
  const auto restore = qScopeGuard([&] {
    doc->setUndoRedoEnabled(undo);
    loading_ = wasLoading;
    if (barAsNeeded) setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  });
  doc->setUndoRedoEnabled(false);
  loading_ = true;
  QTextCursor cursor(doc);
  {
    cursor.beginEditBlock();
    const auto end = qScopeGuard([&] { cursor.endEditBlock(); });
    // Emptied inside the edit: the layout takes what is built for a new text and lays out
    // only the screens in view (the rest while the program is idle), where a change of the
    // whole text would be laid out at once.
    doc->clear();
    if (style_) {
      TStyleNamer namer(*style_);
      build(cursor, namer.Hooks());
      TakeStylesIntoSheet();
    } else {
      build(cursor, richtext::RtfFormatHooks());
    }
  }
  lastParaStyle_ = -1;
  caretMoved();
}

void TDBRichViewEdit::userChanged() {
  if (isReadOnly() || !fieldReady()) return;
  writing_ = true;
  try {
    if (dataSet_->state() == ora::TOracleDataSet::dsBrowse) dataSet_->Edit();
  } catch (...) {
    writing_ = false;
    throw;
  }
  writing_ = false;
  // The field follows the text, so that whoever posts the record posts the text.
  UpdateField();
}

// ---- styles -------------------------------------------------------------------------------------

int TDBRichViewEdit::ParaStyleOf(const QTextBlock& block) {
  EnsureStyle();
  if (!style_) return 0;
  const QTextBlockFormat format = block.blockFormat();
  const int no = format.intProperty(kParaStyleProperty);
  if (format.hasProperty(kParaStyleProperty) && no >= 0 && no < style_->ParaStyles.size())
    return no;
  return style_->ParaStyleFor(paraFromFormat(format));
}

int TDBRichViewEdit::textStyleOf(const QTextCharFormat& format) {
  EnsureStyle();
  if (!style_) return 0;
  const int no = format.intProperty(kTextStyleProperty);
  if (format.hasProperty(kTextStyleProperty) && no >= 0 && no < style_->TextStyles.size())
    return no;
  return style_->TextStyleFor(TFontInfo::FromFormat(format));
}

int TDBRichViewEdit::CurParaStyleNo() { return ParaStyleOf(textCursor().block()); }

int TDBRichViewEdit::CurTextStyleNo() { return textStyleOf(textCursor().charFormat()); }

void TDBRichViewEdit::applyParaStyle(QTextCursor& cursor, int styleNo) {
  const TParaInfo& info = style_->ParaStyles[styleNo];
  QTextBlockFormat format = cursor.blockFormat();
  format.setAlignment(horizontal(info.Alignment));
  format.setLeftMargin(info.LeftIndent);
  format.setRightMargin(info.RightIndent);
  format.setTextIndent(info.FirstIndent);
  format.setTopMargin(info.SpaceBefore);
  format.setBottomMargin(info.SpaceAfter);
  format.setProperty(kParaStyleProperty, styleNo);
  cursor.setBlockFormat(format);
}

void TDBRichViewEdit::ApplyParaStyleConversion(int userData) {
  EnsureStyle();
  if (!style_ || isReadOnly()) return;
  QTextCursor selection = textCursor();
  QTextBlock block = document()->findBlock(selection.selectionStart());
  const QTextBlock last = document()->findBlock(selection.selectionEnd());
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  for (; block.isValid(); block = block.next()) {
    const int styleNo = ParaStyleOf(block);
    int newStyleNo = styleNo;
    if (OnParaStyleConversion) OnParaStyleConversion(this, styleNo, userData, newStyleNo);
    if (newStyleNo >= 0 && newStyleNo < style_->ParaStyles.size()) {
      cursor.setPosition(block.position());
      applyParaStyle(cursor, newStyleNo);
    }
    if (block == last) break;
  }
  cursor.endEditBlock();
  lastParaStyle_ = -1;
  caretMoved();
}

void TDBRichViewEdit::ApplyStyleConversion(int userData) {
  EnsureStyle();
  if (!style_ || isReadOnly()) return;
  QTextCursor selection = textCursor();
  auto convert = [&](const QTextCharFormat& format) {
    const int styleNo = textStyleOf(format);
    int newStyleNo = styleNo;
    if (OnStyleConversion) OnStyleConversion(this, styleNo, userData, newStyleNo);
    if (newStyleNo < 0 || newStyleNo >= style_->TextStyles.size()) newStyleNo = styleNo;
    QTextCharFormat result;
    style_->TextStyles[newStyleNo].ApplyTo(result);
    result.setProperty(kTextStyleProperty, newStyleNo);
    return result;
  };
  if (!selection.hasSelection()) {
    // What the user types next takes the style (never a keyword item's).
    QTextCharFormat typed = selection.charFormat();
    if (KeywordsProtected() && isKeywordFormat(typed)) typed = TextStyleFormat(PlainStyleNo);
    QTextCharFormat result = convert(typed);
    result.setAnchor(false);
    result.setAnchorHref(QString());
    selection.mergeCharFormat(result);
    setTextCursor(selection);
    return;
  }
  const int start = selection.selectionStart();
  const int end = selection.selectionEnd();
  // The runs are collected first: changing formats splits and merges fragments.
  struct Run {
    int from, to;
    QTextCharFormat format;
  };
  QList<Run> runs;
  for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
       block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const int from = qMax(start, fragment.position());
      const int to = qMin(end, fragment.position() + fragment.length());
      // A keyword item keeps its style.
      if (KeywordsProtected() && isKeywordFormat(fragment.charFormat())) continue;
      if (from < to) runs << Run{from, to, fragment.charFormat()};
    }
  }
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  for (const Run& run : std::as_const(runs)) {
    cursor.setPosition(run.from);
    cursor.setPosition(run.to, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(convert(run.format));
  }
  cursor.endEditBlock();
}

void TDBRichViewEdit::caretMoved() {
  if (!style_) return;
  const int styleNo = ParaStyleOf(textCursor().block());
  if (styleNo == lastParaStyle_) return;
  lastParaStyle_ = styleNo;
  if (OnCurParaStyleChanged) OnCurParaStyleChanged(this);
}

// ---- keyword items -------------------------------------------------------------------------------

QTextCharFormat TDBRichViewEdit::TextStyleFormat(int styleNo) {
  EnsureStyle();
  QTextCharFormat format;
  if (!style_) return format;
  if (styleNo < 0 || styleNo >= style_->TextStyles.size()) styleNo = 0;
  style_->TextStyles[styleNo].ApplyTo(format);
  format.setProperty(kTextStyleProperty, styleNo);
  return format;
}

QTextCharFormat TDBRichViewEdit::KeywordFormat(const QString& tag) {
  EnsureStyle();
  QTextCharFormat format =
      TextStyleFormat(style_ && style_->KeywordStyleNo >= 0 ? style_->KeywordStyleNo : 0);
  format.setAnchor(true);
  format.setAnchorHref(tag);
  return format;
}

namespace {

// The keyword items of one paragraph, in order.
QList<TKeywordItem> itemsOf(const QTextBlock& block) {
  QList<TKeywordItem> items;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.isValid()) continue;
    const QTextCharFormat format = fragment.charFormat();
    if (!isKeywordFormat(format)) continue;
    const QString tag = format.anchorHref();
    if (!items.isEmpty() && items.last().To == fragment.position() && items.last().Tag == tag)
      items.last().To += fragment.length();
    else
      items << TKeywordItem{fragment.position(), fragment.position() + fragment.length(), tag};
  }
  return items;
}

} // namespace

TKeywordItem TDBRichViewEdit::KeywordItemAt(int position) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid() || position >= block.position() + block.length() - 1) return {};
  for (const TKeywordItem& item : itemsOf(block))
    if (position >= item.From && position < item.To) return item;
  return {};
}

TKeywordItem TDBRichViewEdit::KeywordItemAtCaret() const {
  const QTextCursor caret = textCursor();
  const int position = caret.position();
  if (position > caret.block().position()) {
    const TKeywordItem before = KeywordItemAt(position - 1);
    if (before.IsValid()) return before;
  }
  return KeywordItemAt(position);
}

QList<TKeywordItem> TDBRichViewEdit::KeywordItems() const {
  QList<TKeywordItem> items;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    items << itemsOf(block);
  return items;
}

QList<TKeywordItem> TDBRichViewEdit::KeywordItemsIn(int from, int to) const {
  QList<TKeywordItem> items;
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next())
    items << itemsOf(block);
  return items;
}

bool TDBRichViewEdit::RangeHasKeyword(int from, int to) const {
  if (to <= from) return false;
  for (QTextBlock block = document()->findBlock(from);
       block.isValid() && block.position() < to; block = block.next())
    for (const TKeywordItem& item : itemsOf(block))
      if (item.From < to && item.To > from) return true;
  return false;
}

void TDBRichViewEdit::MarkChanged() { userChanged(); }

void TDBRichViewEdit::refused() { QApplication::beep(); }

bool TDBRichViewEdit::refuseInsertAt(const QTextCursor& cursor) {
  if (cursor.hasSelection())
    return RangeHasKeyword(cursor.selectionStart(), cursor.selectionEnd());
  // Inside an item (between two of its characters), not beside it.
  const int position = cursor.position();
  const TKeywordItem item = KeywordItemAt(position);
  return item.IsValid() && item.From < position;
}

void TDBRichViewEdit::plainAfterKeyword(QTextCursor& cursor) {
  const int start = cursor.selectionStart();
  const QTextBlock block = document()->findBlock(start);
  const bool afterKeyword = start > block.position() && KeywordItemAt(start - 1).IsValid();
  if (cursor.hasSelection()) {
    // Setting a format would restyle the selection: it goes first.
    if (!afterKeyword) return;
    cursor.removeSelectedText();
  }
  if (afterKeyword || isKeywordFormat(cursor.charFormat()))
    cursor.setCharFormat(TextStyleFormat(PlainStyleNo));
}

void TDBRichViewEdit::keyPressEvent(QKeyEvent* event) {
  if (!guarding()) {
    QTextEdit::keyPressEvent(event);
    return;
  }
  QTextCursor cursor = textCursor();
  // What the key would remove, as QTextEdit removes it.
  QTextCursor removes = cursor;
  bool removing = true;
  if (event->matches(QKeySequence::Cut)) {
  } else if (event->matches(QKeySequence::Delete)) {
    if (!removes.hasSelection()) removes.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    if (!removes.hasSelection()) removes.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    if (!removes.hasSelection()) removes.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
  } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
    if (!removes.hasSelection()) removes.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
    removes.movePosition(QTextCursor::StartOfLine);
    removes.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
  } else if (event->key() == Qt::Key_Backspace &&
             !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
    if (!removes.hasSelection())
      removes.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
  } else {
    removing = false;
  }
  if (removing) {
    if (RangeHasKeyword(removes.selectionStart(), removes.selectionEnd())) {
      refused();
      event->accept();
      return;
    }
    QTextEdit::keyPressEvent(event);
    return;
  }
  const bool typing =
      (!event->text().isEmpty() && event->text().at(0).isPrint() &&
       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) ||
      event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ControlModifier));
  if (typing) {
    if (refuseInsertAt(cursor)) {
      refused();
      event->accept();
      return;
    }
    // Typed beside a keyword item, the text is no part of it.
    plainAfterKeyword(cursor);
    setTextCursor(cursor);
  }
  QTextEdit::keyPressEvent(event);
}

void TDBRichViewEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (guarding() && (!event->commitString().isEmpty() || !event->preeditString().isEmpty())) {
    QTextCursor cursor = textCursor();
    if (refuseInsertAt(cursor)) {
      refused();
      event->accept();
      return;
    }
    plainAfterKeyword(cursor);
    setTextCursor(cursor);
  }
  QTextEdit::inputMethodEvent(event);
}

void TDBRichViewEdit::mousePressEvent(QMouseEvent* event) {
  // A selection holding a keyword item is never dragged away (a move would delete the item):
  // pressing on it places the caret instead.
  QTextCursor cursor = textCursor();
  if (guarding() && event->button() == Qt::LeftButton && cursor.hasSelection() &&
      RangeHasKeyword(cursor.selectionStart(), cursor.selectionEnd())) {
    cursor.clearSelection();
    setTextCursor(cursor);
  }
  QTextEdit::mousePressEvent(event);
}

void TDBRichViewEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() != this && OnDragOver && OnDragOver(event)) return;
  QTextEdit::dragEnterEvent(event);
}

void TDBRichViewEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this && OnDragOver && OnDragOver(event)) return;
  QTextEdit::dragMoveEvent(event);
}

void TDBRichViewEdit::dropEvent(QDropEvent* event) {
  if (event->source() != this && OnDropFromOutside && OnDropFromOutside(event)) return;
  if (guarding()) {
    // Refused before anything happens: a move drops the dragged text first.
    const QTextCursor at = cursorForPosition(event->position().toPoint());
    const TKeywordItem item = KeywordItemAt(at.position());
    const QTextCursor dragged = textCursor();
    if ((item.IsValid() && item.From < at.position()) ||
        (event->source() == this && dragged.hasSelection() &&
         RangeHasKeyword(dragged.selectionStart(), dragged.selectionEnd()))) {
      refused();
      event->ignore();
      return;
    }
  }
  QTextEdit::dropEvent(event);
}

void TDBRichViewEdit::insertFromMimeData(const QMimeData* source) {
  if (!guarding()) {
    QTextEdit::insertFromMimeData(source);
    return;
  }
  if (!source || !source->hasText()) return;
  QTextCursor cursor = textCursor();
  if (refuseInsertAt(cursor)) {
    refused();
    return;
  }
  plainAfterKeyword(cursor);
  cursor.insertText(source->text());
  setTextCursor(cursor);
}

// ---- TDBRichViewEditLayout ----------------------------------------------------------------------

TDBRichViewEditLayout::TDBRichViewEditLayout(QWidget* parent) : TDBRichViewEdit(parent) {
  fontDialog_ = new QFontDialog(this);
  fontDialog_->setObjectName(QStringLiteral("FontDialog1"));
  fontDialog_->setOption(QFontDialog::DontUseNativeDialog);
  keptParaStyleConversion_ = std::move(OnParaStyleConversion);
  keptStyleConversion_ = std::move(OnStyleConversion);
  keptCurParaStyleChanged_ = std::move(OnCurParaStyleChanged);
  OnParaStyleConversion = [this](TDBRichViewEdit* sender, int styleNo, int userData,
                                 int& newStyleNo) {
    paraStyleConversion(styleNo, userData, newStyleNo);
    if (keptParaStyleConversion_) keptParaStyleConversion_(sender, styleNo, userData, newStyleNo);
  };
  OnStyleConversion = [this](TDBRichViewEdit* sender, int styleNo, int userData,
                             int& newStyleNo) {
    styleConversion(styleNo, userData, newStyleNo);
    if (keptStyleConversion_) keptStyleConversion_(sender, styleNo, userData, newStyleNo);
  };
  OnCurParaStyleChanged = [this](TDBRichViewEdit* sender) {
    curParaStyleChanged();
    if (keptCurParaStyleChanged_) keptCurParaStyleChanged_(sender);
  };
}

void TDBRichViewEditLayout::Loaded() {
  if (Style()) return;
  ownStyle_ = new TRVStyle(this);
  ownStyle_->setObjectName(QStringLiteral("RVStyle"));
  SetStyle(ownStyle_);
}

void TDBRichViewEditLayout::align(int request, const NotifyEvent& event) {
  ApplyParaStyleConversion(request);
  if (event) event(this);
}

void TDBRichViewEditLayout::LeftText() { align(0, OnLeftText); }
void TDBRichViewEditLayout::RightText() { align(1, OnRightText); }
void TDBRichViewEditLayout::JustifyText() { align(2, OnJustifyText); }
void TDBRichViewEditLayout::CenterText() { align(3, OnCenterText); }

void TDBRichViewEditLayout::ShowFontDialog() {
  Loaded();
  const TFontInfo current = Style()->TextStyles.value(CurTextStyleNo());
  QFont font(current.FontName);
  font.setPointSizeF(current.Size);
  font.setBold(current.Bold);
  font.setItalic(current.Italic);
  font.setUnderline(current.Underline);
  font.setStrikeOut(current.StrikeOut);
  fontDialog_->setCurrentFont(font);
  if (fontDialog_->exec() != QDialog::Accepted) return;
  ApplyStyleConversion(0);
}

void TDBRichViewEditLayout::paraStyleConversion(int styleNo, int userData, int& newStyleNo) {
  TRVStyle* style = Style();
  TParaInfo copy = style->ParaStyles.value(styleNo);
  copy.Alignment = alignmentOfRequest(userData);
  const int found = style->FindParaStyle(copy, styleNo);
  if (found >= 0) {
    newStyleNo = found;
    return;
  }
  copy.Standard = false;
  style->ParaStyles << copy;
  newStyleNo = int(style->ParaStyles.size()) - 1;
}

void TDBRichViewEditLayout::styleConversion(int styleNo, int, int& newStyleNo) {
  TRVStyle* style = Style();
  TFontInfo copy = style->TextStyles.value(styleNo);
  const QFont font = fontDialog_->currentFont();
  copy.FontName = font.family();
  if (font.pointSizeF() > 0) copy.Size = font.pointSizeF();
  copy.Bold = font.bold();
  copy.Italic = font.italic();
  copy.Underline = font.underline();
  copy.StrikeOut = font.strikeOut();
  const int found = style->FindTextStyle(copy, styleNo);
  if (found >= 0) {
    newStyleNo = found;
    return;
  }
  copy.Standard = false;
  style->TextStyles << copy;
  newStyleNo = int(style->TextStyles.size()) - 1;
}

void TDBRichViewEditLayout::curParaStyleChanged() {
  if (!Style()) return;
  const Qt::Alignment alignment =
      horizontal(Style()->ParaStyles.value(CurParaStyleNo()).Alignment);
  if (alignment & Qt::AlignJustify) {
    if (OnJustifyText) OnJustifyText(this);
  } else if (alignment & Qt::AlignHCenter) {
    if (OnCenterText) OnCenterText(this);
  } else if (alignment & Qt::AlignRight) {
    if (OnRightText) OnRightText(this);
  } else if (OnLeftText) {
    OnLeftText(this);
  }
}

} // namespace orders
