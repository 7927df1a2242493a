#include "RichViewEditLayout.h"

#include <QFontDialog>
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

bool same(double a, double b) { return qAbs(a - b) < 0.001; }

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
  if (first >= 0 && first < TextStyles.size() && TextStyles[first].IsEqual(style)) return first;
  for (int i = 0; i < TextStyles.size(); ++i)
    if (TextStyles[i].IsEqual(style)) return i;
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
  QTextCursor cursor(document());
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    const int no = style_->ParaStyleFor(paraFromFormat(format));
    if (format.intProperty(kParaStyleProperty) != no || !format.hasProperty(kParaStyleProperty)) {
      format.setProperty(kParaStyleProperty, no);
      cursor.setPosition(block.position());
      cursor.setBlockFormat(format);
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const int textNo = style_->TextStyleFor(TFontInfo::FromFormat(fragment.charFormat()));
      if (fragment.charFormat().hasProperty(kTextStyleProperty) &&
          fragment.charFormat().intProperty(kTextStyleProperty) == textNo)
        continue;
      QTextCharFormat mark;
      mark.setProperty(kTextStyleProperty, textNo);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(mark);
    }
  }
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
    const richtext::RtfReadResult result = richtext::ReadRtf(rtf.toLatin1(), *document());
    if (!result.ok) {
      // Not a text we can read: shown empty; the field keeps it unless the user types.
      document()->clear();
      loading_ = false;
      klarn::MessageDlg(result.error, klarn::mtError, {klarn::mbOK});
      loading_ = true;
    }
  }
  if (style_) TakeStylesIntoSheet();
  document()->setModified(false);
  document()->clearUndoRedoStacks();
  loading_ = false;
  lastParaStyle_ = -1;
  caretMoved();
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

bool TDBRichViewEdit::LoadRtf(const QByteArray& rtf) {
  loading_ = true;
  const richtext::RtfReadResult result = richtext::ReadRtf(rtf, *document());
  loading_ = false;
  if (!result.ok) {
    klarn::MessageDlg(result.error, klarn::mtError, {klarn::mbOK});
    return false;
  }
  if (style_) {
    loading_ = true;
    TakeStylesIntoSheet();
    loading_ = false;
  }
  lastParaStyle_ = -1;
  caretMoved();
  userChanged();
  return true;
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
    // What the user types next takes the style.
    const QTextCharFormat result = convert(selection.charFormat());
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
