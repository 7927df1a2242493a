#include "fOrder.h"

#include <algorithm>
#include <cmath>

#include <QActionGroup>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "RichViewEditLayout.h"
#include "cDBControls.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "dataOrder.h"
#include "dmImages.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fOrderHFTree.h"
#include "fOrderParagraphEditor.h"
#include "fOrderParamTextEditor.h"
#include "fOrderPrnPreview.h"
#include "fParagraphOrderEditor.h"
#include "libDOA.h"
#include "uDB.h"
#include "uDBDateEdit.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uOrderRights.h"
#include "uRtfReader.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kParamsSQL[] =
    "select rowid,order_parameter_id, select_sql, sql_value_field, order_parameter_name "
    "from dict_order_parameter where order_parameter_type_id=6 order by order_parameter_id";

const char kAccessSQL[] =
    "begin pck_order.order_access_against_status(i_order_id => :order_id); end;";

// The order's parts stand apart by an empty line; the footer on the line after the last.
void lineBreak(QTextCursor& cursor, const richtext::RtfFormatHooks* hooks) {
  QTextBlockFormat plain;
  if (hooks && hooks->blockFormat) hooks->blockFormat(plain);
  cursor.insertBlock(plain, QTextCharFormat());
}

void insertText(QTextCursor& cursor, const QString& rtf, const richtext::RtfFormatHooks* hooks) {
  if (rtf.trimmed().isEmpty()) return;
  // A text that is no RTF adds nothing: its own editor says so when it is opened.
  richtext::InsertRtf(rtf.toLatin1(), cursor, hooks);
}

// The frame's margins of the text; a frame format set anew lays the whole text out again, so
// margins already there are left.
void applyFrameMargins(QTextDocument* doc, const TDocMargins& margins) {
  QTextFrame* root = doc->rootFrame();
  QTextFrameFormat format = root->frameFormat();
  if (format.leftMargin() == margins.L && format.rightMargin() == margins.R &&
      format.topMargin() == margins.T && format.bottomMargin() == margins.B)
    return;
  format.setLeftMargin(margins.L);
  format.setRightMargin(margins.R);
  format.setTopMargin(margins.T);
  format.setBottomMargin(margins.B);
  root->setFrameFormat(format);
}

void applyLineWidth(TDBRichViewEdit& edit, const TDocMargins& margins) {
  if (margins.M > 0) {
    if (edit.lineWrapColumnOrWidth() != margins.M) edit.setLineWrapColumnOrWidth(margins.M);
    if (edit.lineWrapMode() != QTextEdit::FixedPixelWidth)
      edit.setLineWrapMode(QTextEdit::FixedPixelWidth);
  } else if (edit.lineWrapMode() != QTextEdit::WidgetWidth) {
    edit.setLineWrapMode(QTextEdit::WidgetWidth);
  }
}

bool isTokenChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

bool isValueItem(const QTextCharFormat& format) {
  return format.isAnchor() && !format.anchorHref().isEmpty();
}

QTextCharFormat withoutLink(QTextCharFormat format) {
  format.setAnchor(false);
  format.clearProperty(QTextFormat::AnchorHref);
  format.clearProperty(QTextFormat::AnchorName);
  return format;
}

// The values of the paragraphs' keyword items become the order's own text: each takes the
// format of the text beside it (before it in its paragraph, else after it, else the text last
// met before it, as in a table cell holding the value alone), and no link to the attribute's
// key is left (in a PDF it would be a link leading nowhere).
void plainValueItems(QTextDocument* doc) {
  struct Item {
    int from;
    int to;
    QTextCharFormat format;
  };
  QList<Item> items;
  QTextCharFormat lastPlain;
  bool plainMet = false;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    QList<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it) fragments << it.fragment();
    bool plainInBlock = false;
    for (qsizetype i = 0; i < fragments.size(); ++i) {
      const QTextCharFormat format = fragments[i].charFormat();
      if (!isValueItem(format)) {
        lastPlain = format;
        plainMet = plainInBlock = true;
        continue;
      }
      QTextCharFormat taken;
      if (plainInBlock) {
        taken = lastPlain;
      } else {
        qsizetype next = i + 1;
        while (next < fragments.size() && isValueItem(fragments[next].charFormat())) ++next;
        if (next < fragments.size())
          taken = fragments[next].charFormat();
        else if (plainMet)
          taken = lastPlain;
        else
          taken = block.charFormat();
      }
      items.append({fragments[i].position(), fragments[i].position() + fragments[i].length(),
                    withoutLink(taken)});
    }
  }
  QTextCursor place(doc);
  for (const Item& item : std::as_const(items)) {
    place.setPosition(item.from);
    place.setPosition(item.to, QTextCursor::KeepAnchor);
    place.setCharFormat(item.format);
  }
}

} // namespace

// ---- margins ----------------------------------------------------------------------------------

TDocMargins TDocMargins::Parse(const QString& text) {
  TDocMargins margins;
  for (const QString& pair : text.split(u',', Qt::SkipEmptyParts)) {
    const qsizetype equals = pair.indexOf(u'=');
    if (equals < 0) continue;
    const QString name = pair.left(equals).trimmed().toUpper();
    bool ok = false;
    const int value = pair.mid(equals + 1).trimmed().toInt(&ok);
    if (!ok) continue;
    if (name == "L") margins.L = value;
    else if (name == "R") margins.R = value;
    else if (name == "T") margins.T = value;
    else if (name == "B") margins.B = value;
    else if (name == "M") margins.M = value;
  }
  return margins;
}

QString TDocMargins::Text() const {
  return QString("L=%1,R=%2,T=%3,B=%4,M=%5").arg(L).arg(R).arg(T).arg(B).arg(M);
}

int PixelsToCm(int pixels, double dpi) {
  return int(std::nearbyint(pixels * 2.54 / dpi));
}

int CmToPixels(double cm, double dpi) { return int(std::nearbyint(dpi * cm / 2.54)); }

void SubstitutePlaceholders(QTextCursor& cursor, const QList<QPair<QString, QString>>& values) {
  QTextDocument* doc = cursor.document();
  QList<QPair<QString, QString>> ordered;
  QString firstChars;
  for (const auto& pair : values) {
    if (pair.first.isEmpty()) continue;
    ordered << pair;
    if (!firstChars.contains(pair.first.at(0))) firstChars += pair.first.at(0);
  }
  if (ordered.isEmpty()) return;
  // The longest first: "%НОМЕР_ДОГОВОРУ" before "%НОМЕР".
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return a.first.size() > b.first.size();
  });
  struct Found {
    int position;
    int length;
    const QString* value;
    QTextCharFormat format;
  };
  // Where a placeholder may start in the text, from `at` on (its size when nowhere).
  const auto nextStart = [&firstChars](QStringView text, qsizetype at) {
    qsizetype next = text.size();
    for (const QChar c : std::as_const(firstChars)) {
      const qsizetype i = text.indexOf(c, at);
      if (i >= 0 && i < next) next = i;
    }
    return next;
  };
  // One pass over the text as it was read: a value put in is never searched again.
  QList<Found> found;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const int blockEnd = block.position() + block.length() - 1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QString text = fragment.text();
      for (qsizetype at = nextStart(text, 0); at < text.size(); at = nextStart(text, at + 1)) {
        for (const auto& [token, value] : ordered) {
          if (QStringView(text).mid(at, token.size()) != token) continue;
          const int after = fragment.position() + int(at + token.size());
          if (after < blockEnd && isTokenChar(doc->characterAt(after))) continue;
          found << Found{fragment.position() + int(at), int(token.size()), &value,
                         fragment.charFormat()};
          at += token.size() - 1;
          break;
        }
      }
    }
  }
  // From the end towards the beginning: the places found before stay where they were.
  QTextCursor place(doc);
  for (auto it = found.crbegin(); it != found.crend(); ++it) {
    place.setPosition(it->position);
    place.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
    if (it->value->isEmpty())
      place.removeSelectedText();
    else
      place.insertText(*it->value, it->format);
  }
}

TRVStyle* CreateOrderStyleSheet(QObject* owner) {
  auto* sheet = new TRVStyle(owner);
  sheet->setObjectName("RVStyleOrder");
  const auto font = [](bool bold, bool italic, bool underline, QColor colour) {
    TFontInfo f;
    f.FontName = QStringLiteral("Arial");
    f.Size = 10;
    f.Bold = bold;
    f.Italic = italic;
    f.Underline = underline;
    f.Color = colour;
    return f;
  };
  sheet->TextStyles = {font(false, false, false, Qt::black),          // "Normal text"
                       font(true, false, false, Qt::blue),            // "Heading"
                       font(true, false, false, QColor(0, 0, 128)),   // "Subheading"
                       font(false, true, false, QColor(128, 0, 0)),   // "Keywords"
                       font(false, false, true, QColor(0, 128, 0)),   // "Jump 1"
                       font(false, false, true, QColor(0, 128, 0))};  // "Jump 2"
  TParaInfo centred;
  centred.Alignment = Qt::AlignHCenter;
  sheet->ParaStyles = {TParaInfo(), centred};
  sheet->KeywordStyleNo = 3;
  return sheet;
}

// ---- the window -------------------------------------------------------------------------------

TfrmOrder::TfrmOrder(QWidget* parent) : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmOrder");
  setWindowTitle("Додати наказ");
  setToolTip("Наказ");
  resize(760, 560);
  setMinimumSize(600, 480);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  dm_ = std::make_unique<TdmOrder>();
  odsParams_ = std::make_unique<ora::TOracleDataSet>();
  odsParams_->setObjectName("odsParams");
  odsParams_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsParams_->SQL = QStringList{kParamsSQL};
  odsParams_->ReadOnly = true;
  buildControls();
  const auto follow = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  dm_->odsOrder()->OnIsModifiedChange = follow;
  dm_->odsParagraph()->OnIsModifiedChange = follow;
  connect(dm_->odsParagraph(), &ora::TOracleDataSet::DataSetReset, this,
          [this] { RefreshItemsState(); });
  dm_->odsParagraph()->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  // An edit of the header or the footer after a save finds the record in edit already: the
  // save item follows the texts themselves.
  for (TDBRichViewEditLayout* text : {dbrelHeader_, dbrelFooter_})
    connect(text, &QTextEdit::textChanged, this, [this] { RefreshItemsState(); });
}

TfrmOrder::~TfrmOrder() {
  // The controls go before the datasets they show.
  delete pcMain_;
  pcMain_ = nullptr;
}

void TfrmOrder::buildControls() {
  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer_);
    bicContainer_->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  biSave_ = item("biSave", "Зберегти", forms::kImageSave);
  biSave_->setShortcut(QKeySequence("Ctrl+S"));
  biSave_->setEnabled(false);
  bicContainer_->AddSeparator();
  biAdd_ = item("biAdd", "Новий параграф", forms::kImageAdd);
  biParams_ = item("biParams", "Заповнити параметри", forms::kImageEdit);
  biRemove_ = item("biRemove", "Видалити параграф", forms::kImageDelete);
  biRemove_->setShortcut(QKeySequence(Qt::Key_Delete));
  biMoveUp_ = item("biMoveUp", "Підняти", -1);
  biMoveDown_ = item("biMoveDown", "Опустити", -1);
  bicContainer_->AddSeparator();
  biLoadHeaderOrder_ = item("biLoadHeaderOrder", "Завантажити заголовок", -1);
  biLoadFooterOrder_ = item("biLoadFooterOrder", "Завантажити підвал", -1);
  biImport_ = item("biImport", "Імпорт", -1);
  bicContainer_->AddSeparator();
  biLeft_ = item("biLeft", "Ліве", -1);
  biCenter_ = item("biCenter", "Центр", -1);
  biRight_ = item("biRight", "Праве", -1);
  biJustify_ = item("biJustify", "По ширині", -1);
  alignment_ = new QActionGroup(this);
  alignment_->setExclusive(true);
  for (forms::TTBItem* aligned : {biLeft_, biCenter_, biRight_, biJustify_}) {
    aligned->setCheckable(true);
    alignment_->addAction(aligned);
  }
  biJustify_->setChecked(true);
  biPageParams_ = item("biPageParams", "Параметри сторінки", -1);
  biFont_ = item("biFont", "Обрати шрифт", -1);
  bicContainer_->AddSeparator();
  biPrint_ = item("biPrint", "Друк", -1);

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  pcMain_ = new QTabWidget(ClientArea());
  pcMain_->setObjectName("pcMain");
  pcMain_->setMinimumSize(590, 184);
  layout->addWidget(pcMain_);

  ora::TOracleDataSetEx* order = dm_->odsOrder();
  tsOrder_ = new QWidget();
  tsOrder_->setObjectName("tsOrder");
  auto* orderLayout = new QGridLayout(tsOrder_);
  orderLayout->setColumnStretch(1, 1);
  orderLayout->setColumnStretch(3, 1);
  auto field = [&](const char* name) {
    auto* edit = new QLineEdit(tsOrder_);
    edit->setObjectName(name);
    return edit;
  };
  edOrderDescr_ = field("edOrderDescr");
  edOrderSeries_ = field("edOrderSeries");
  edOrderNumber_ = field("edOrderNumber");
  deOrderDate_ = field("deOrderDate");
  edOrderState_ = field("edOrderState");
  edOrderType_ = field("edOrderType");
  deApproveDate_ = field("deApproveDate");
  edOrderState_->setReadOnly(true);
  edOrderType_->setReadOnly(true);
  auto place = [&](int row, int column, const char* caption, QWidget* control, int span = 1) {
    auto* label = new QLabel(QString::fromUtf8(caption), tsOrder_);
    label->setBuddy(control);
    orderLayout->addWidget(label, row, column);
    orderLayout->addWidget(control, row, column + 1, 1, span);
    return label;
  };
  place(0, 0, "Назва наказу", edOrderDescr_, 3);
  place(1, 0, "Серія наказу", edOrderSeries_);
  place(1, 2, "Номер наказу", edOrderNumber_);
  place(2, 0, "Дата створення", deOrderDate_);
  place(2, 2, "Стан наказу:", edOrderState_);
  place(3, 0, "Тип наказу", edOrderType_, 3);
  QLabel* approveLabel = place(4, 0, "Дата проведення", deApproveDate_);
  approveLabel->hide();
  deApproveDate_->hide();
  orderLayout->addWidget(new QLabel("Текст наказу:", tsOrder_), 5, 0, 1, 4);
  reOrderText_ = new TDBRichViewEditLayout(tsOrder_);
  reOrderText_->setObjectName("reOrderText");
  rvsOrder_ = CreateOrderStyleSheet(this);
  reOrderText_->SetStyle(rvsOrder_);
  reOrderText_->setReadOnly(true);
  reOrderText_->document()->setUndoRedoEnabled(false);
  orderLayout->addWidget(reOrderText_, 6, 0, 1, 4);
  orderLayout->setRowStretch(6, 1);
  pcMain_->addTab(tsOrder_, "Наказ");

  tsParagraph_ = new QWidget();
  tsParagraph_->setObjectName("tsParagraph");
  auto* paragraphLayout = new QVBoxLayout(tsParagraph_);
  dbgParagraph_ = new grids::TDBGridComboEh(tsParagraph_);
  dbgParagraph_->setObjectName("dbgParagraph");
  dbgParagraph_->SetDataSet(dm_->odsParagraph());
  dbgParagraph_->SetColumns(
      {grids::TColumn("ORDER_PARAGRAPH_NAME").Title("Назва параграфа").Width(500).ReadOnly()});
  dbgParagraph_->SetEditing(false);
  dbgParagraph_->AllowInsert = false;
  dbgParagraph_->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgParagraph_->OnDblClick = [this](grids::TDBGridComboEh*) { FillParameters(); };
  paragraphLayout->addWidget(dbgParagraph_);
  pcMain_->addTab(tsParagraph_, "Параграфи наказу");

  tsApprove_ = new QWidget();
  tsApprove_->setObjectName("tsApprove");
  auto* approveLayout = new QVBoxLayout(tsApprove_);
  dbgApprove_ = new grids::TDBGridComboEh(tsApprove_);
  dbgApprove_->setObjectName("dbgApprove");
  dbgApprove_->SetDataSet(dm_->odsOrderApprove());
  dbgApprove_->SetColumns(
      {grids::TColumn("POSITION_NAME").Title("Назва посади").Width(300).ReadOnly(),
       grids::TColumn("IS_APPROVED").Title("Чи підписаний").CheckBox().ReadOnly()});
  dbgApprove_->SetEditing(false);
  approveLayout->addWidget(dbgApprove_);
  // The approvals are given in the approval window; the tab is not shown.
  tsApprove_->hide();

  auto textTab = [&](const char* name, const char* editorName, const char* caption,
                     const char* fieldName, TDBRichViewEditLayout*& editor) {
    auto* tab = new QWidget();
    tab->setObjectName(name);
    auto* inside = new QVBoxLayout(tab);
    editor = new TDBRichViewEditLayout(tab);
    editor->setObjectName(editorName);
    editor->SetDataSource(order);
    editor->SetDataField(fieldName);
    editor->OnTextLoaded = [this](TDBRichViewEdit* loaded) {
      ApplyDocMargins(*loaded, margins_);
    };
    editor->OnLeftText = [this](TDBRichViewEdit*) { biLeft_->setChecked(true); };
    editor->OnCenterText = [this](TDBRichViewEdit*) { biCenter_->setChecked(true); };
    editor->OnRightText = [this](TDBRichViewEdit*) { biRight_->setChecked(true); };
    editor->OnJustifyText = [this](TDBRichViewEdit*) { biJustify_->setChecked(true); };
    inside->addWidget(editor);
    pcMain_->addTab(tab, QString::fromUtf8(caption));
    return tab;
  };
  tsHeader_ = textTab("tsHeader", "dbrelHeader", "Заголовок", "DOC_HEADER", dbrelHeader_);
  tsFooter_ = textTab("tsFooter", "dbrelFooter", "Підвал", "DOC_FOOTER", dbrelFooter_);

  controls::BindLineEdit(edOrderDescr_, order, "ORDER_DESCR");
  controls::BindLineEdit(edOrderSeries_, order, "ORDER_SERIES");
  controls::BindLineEdit(edOrderNumber_, order, "ORDER_NUMBER");
  controls::BindLineEdit(edOrderState_, order, "ORDER_STATE_NAME");
  controls::BindLineEdit(edOrderType_, order, "ORDER_TYPE_NAME");
  TDateEditOptions dates;
  dates.mayWrite = [this] { return !orderViewOnly_; };
  BindDateEdit(deOrderDate_, order, "ORDER_DATE", dates);
  BindDateEdit(deApproveDate_, order, "APPROVE_DATE", dates);

  connect(pcMain_, &QTabWidget::currentChanged, this, [this](int) {
    RefreshItemsState();
    if (pcMain_->currentWidget() == tsOrder_ && isVisible()) AssembleOrderText();
  });
  connect(biSave_, &QAction::triggered, this, [this] { isSaveChanges(); });
  connect(biAdd_, &QAction::triggered, this, [this] { AddParagraph(); });
  connect(biParams_, &QAction::triggered, this, [this] { FillParameters(); });
  connect(biRemove_, &QAction::triggered, this, [this] { RemoveParagraph(); });
  connect(biMoveUp_, &QAction::triggered, this, [this] { MoveParagraph(-1); });
  connect(biMoveDown_, &QAction::triggered, this, [this] { MoveParagraph(1); });
  connect(biLoadHeaderOrder_, &QAction::triggered, this, [this] { LoadHeaderFooter(true); });
  connect(biLoadFooterOrder_, &QAction::triggered, this, [this] { LoadHeaderFooter(false); });
  connect(biImport_, &QAction::triggered, this, [this] {
    if (!activeTextEditor() || !CheckOrderAccess()) return;
    const QString file = QFileDialog::getOpenFileName(this, "Імпорт", QString(),
                                                      "Rich Text Format (*.rtf)");
    if (!file.isEmpty()) ImportFile(file);
  });
  const auto align = [this](QAction* action, void (TDBRichViewEditLayout::*request)()) {
    connect(action, &QAction::triggered, this, [this, request] {
      if (TDBRichViewEditLayout* editor = activeTextEditor()) (editor->*request)();
    });
  };
  align(biLeft_, &TDBRichViewEditLayout::LeftText);
  align(biCenter_, &TDBRichViewEditLayout::CenterText);
  align(biRight_, &TDBRichViewEditLayout::RightText);
  align(biJustify_, &TDBRichViewEditLayout::JustifyText);
  align(biFont_, &TDBRichViewEditLayout::ShowFontDialog);
  connect(biPageParams_, &QAction::triggered, this, [this] { PageParams(); });
  connect(biPrint_, &QAction::triggered, this, [this] { Print(); });
}

void TfrmOrder::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  // The picture of the menu item "Накази", wherever the editor is opened from (the register,
  // the wizard, the search); the paragraph filling editor takes it over.
  if (dmImages && dmImages->ilMain) setWindowIcon(dmImages->ilMain->Icon(shell::imgOrders));
  SetButtonsKind(11);
  SetObjectName("Наказ");
  SetReadOnly({reOrderText_}, true);
  odsParams_->Open();
}

QString TfrmOrder::GetModeText() { return ViewOnly() ? "Перегляд." : "Редагування."; }

// ---- loading ------------------------------------------------------------------------------------

void TfrmOrder::LoadOrder(const QString& orderId) {
  orderId_ = orderId.left(12);
  ora::TOracleDataSetEx* order = dm_->odsOrder();
  order->Close();
  InstanceKey = orderId_ + "frmOrder";
  order->SetVariable("ORDER_ID", orderId_);
  order->Open();
  if (order->IsEmpty())
    throw EUkrException(QStringLiteral("Наказу не існує: його видалено іншим користувачем."));
  ApplyDocMargin(order->FieldByName("DOC_MARGIN")->AsString());
  ora::TOracleDataSetEx* paragraphs = dm_->odsParagraph();
  paragraphs->Close();
  paragraphs->SetVariable("ORDER_ID", orderId_);
  paragraphs->Open();
  dm_->odsOrderApprove()->Close();
  dm_->odsOrderApprove()->SetVariable("order_id", orderId_);
  dm_->odsOrderApprove()->Open();
  // Only a prepared order is changed, and only by a user who may prepare orders.
  const bool mayPrepare = OrderRights().prepare;
  setOrderReadOnly(order->FieldByName("ORDER_STATE_ID")->AsInteger() != 1 || !mayPrepare);
  SetSubCaption(mayPrepare ? QString() : NoPrepareRightCaption());
  SetBaseCaption("Наказ № " + order->FieldByName("ORDER_NUMBER")->AsString() + " від " +
                 order->FieldByName("ORDER_DATE")->Value().toDate().toString("dd.MM.yyyy"));
  AssembleOrderText();
  RefreshItemsState();
}

void TfrmOrder::setOrderReadOnly(bool value) {
  orderViewOnly_ = value;
  SetViewOnly(value);
  dm_->odsOrder()->ReadOnly = value;
  dm_->odsParagraph()->ReadOnly = value;
  if (value) {
    SetReadOnly({edOrderNumber_, edOrderDescr_, edOrderSeries_, deOrderDate_, dbrelHeader_,
                 dbrelFooter_},
                true);
  }
  dbrelHeader_->setReadOnly(value);
  dbrelFooter_->setReadOnly(value);
  setWindowTitle(BuildCaption());
}

// ---- access and checks --------------------------------------------------------------------------

bool TfrmOrder::CheckOrderAccess() {
  ora::TOracleSession* session = dmMain->ossnMain;
  const bool inTransaction = session->InTransaction();
  try {
    OraQueryExecute(kAccessSQL, {"order_id"}, session, {orderId_});
  } catch (const std::exception& e) {
    if (!inTransaction && session->InTransaction()) session->Rollback();
    if (ShowSuspectedError(e, {QStringLiteral("cnstErrDenyOrderStatusForEdit")})) return false;
    throw;
  }
  // A question, not a change: nothing is left open.
  if (!inTransaction && session->InTransaction()) session->Rollback();
  return true;
}

bool TfrmOrder::CheckData() {
  QString label;
  QWidget* control = nullptr;
  const auto check = [&](ora::TOracleDataSet* ds) {
    if (!FindEmptyRequiredField(this, ds, label, control)) return true;
    klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\"").arg(label), klarn::mtError,
                      {klarn::mbOK});
    if (control) FocusControlOnPage(control);
    return false;
  };
  if (!check(dm_->odsOrder())) return false;
  if (dm_->odsParagraph()->Active() && !dm_->odsParagraph()->IsEmpty())
    return check(dm_->odsParagraph());
  return true;
}

// ---- the order's text ---------------------------------------------------------------------------

bool TfrmOrder::textParameters(QList<QPair<QString, QString>>& values) {
  ora::TOracleSession* session = dmMain->ossnMain;
  for (odsParams_->First(); !odsParams_->Eof(); odsParams_->Next()) {
    const QString name = odsParams_->FieldByName("ORDER_PARAMETER_NAME")->AsString();
    ora::TOracleQuery query(session);
    query.SQL = QStringList{odsParams_->FieldByName("SELECT_SQL")->AsString()};
    const bool inTransaction = session->InTransaction();
    try {
      query.Execute();
    } catch (const ora::EDatabaseError& e) {
      if (!inTransaction && session->InTransaction()) session->Rollback();
      if (!parameterErrorShown_) {
        parameterErrorShown_ = true;
        klarn::MessageDlg(QString("Не вдалося отримати значення параметра \"%%1\":\r\n%2")
                              .arg(name, (IsOraErrorText(e.message()) ? GetOraExceptMessage(e.message()) : e.message())),
                          klarn::mtError, {klarn::mbOK});
      }
      return false;
    }
    QString value;
    if (!query.Eof() && query.FieldIndex("VALUE") >= 0 && !query.FieldIsNull("VALUE"))
      value = query.Field("VALUE").toString();
    values.append({"%" + name, value});
  }
  return true;
}

void AssembleOrderDocument(QTextCursor& cursor, const QString& header,
                           const QStringList& paragraphs, const QString& footer,
                           const QList<QPair<QString, QString>>& values,
                           const richtext::RtfFormatHooks* hooks) {
  cursor.beginEditBlock();
  insertText(cursor, header, hooks);
  for (const QString& paragraph : paragraphs) {
    lineBreak(cursor, hooks);
    lineBreak(cursor, hooks);
    insertText(cursor, paragraph, hooks);
  }
  lineBreak(cursor, hooks);
  insertText(cursor, footer, hooks);
  plainValueItems(cursor.document());
  QTextCursor all(cursor.document());
  SubstitutePlaceholders(all, values);
  cursor.endEditBlock();
}

void ApplyDocMargins(TDBRichViewEdit& edit, const TDocMargins& margins) {
  applyFrameMargins(edit.document(), margins);
  applyLineWidth(edit, margins);
}

void AssembleOrderInto(TDBRichViewEdit& edit, const TDocMargins& margins, const QString& header,
                       const QStringList& paragraphs, const QString& footer,
                       const QList<QPair<QString, QString>>& values) {
  // The width first, while the old text is there; the new text is laid out for it.
  applyLineWidth(edit, margins);
  edit.ReplaceText([&](QTextCursor& cursor, const richtext::RtfFormatHooks& hooks) {
    AssembleOrderDocument(cursor, header, paragraphs, footer, values, &hooks);
    // The emptied text has a new frame: its margins are set within the same edit.
    applyFrameMargins(edit.document(), margins);
  });
}

void TfrmOrder::AssembleOrderText() {
  ora::TOracleDataSetEx* order = dm_->odsOrder();
  if (!order->Active() || order->IsEmpty()) return;
  QStringList paragraphTexts;
  ora::TOracleDataSetEx* paragraphs = dm_->odsParagraph();
  if (paragraphs->Active()) {
    const int field = paragraphs->FieldByName("PARAGRAPH_TEXT")->Index();
    for (int i = 0; i < paragraphs->RecordCount(); ++i)
      paragraphTexts << paragraphs->RecordValue(i, field).toString();
  }
  const QDateTime date = order->FieldByName("ORDER_DATE")->Value().toDateTime();
  QString dateText;
  if (date.isValid()) {
    dateText = date.date().toString("dd.MM.yyyy");
    if (date.time() != QTime(0, 0)) dateText += " " + date.time().toString("HH:mm:ss");
  }
  QList<QPair<QString, QString>> values = {
      {"%НОМЕР", order->FieldByName("ORDER_NUMBER")->AsString()},
      {"%СЕРІЯ", order->FieldByName("ORDER_SERIES")->AsString()},
      {"%ДАТА", dateText},
      {"%НАЗВА", order->FieldByName("ORDER_DESCR")->AsString()},
  };
  // A failing parameter query leaves the parameters' places as they stand; the text is shown,
  // read-only, all the same.
  QList<QPair<QString, QString>> parameters;
  if (textParameters(parameters)) values += parameters;
  AssembleOrderInto(*reOrderText_, margins_, order->FieldByName("DOC_HEADER")->AsString(),
                    paragraphTexts, order->FieldByName("DOC_FOOTER")->AsString(), values);
  reOrderText_->setReadOnly(true);
}

void TfrmOrder::ApplyDocMargin(const QString& text) {
  // An empty text stands for the view's first margins: 5 pixels and no maximum width.
  margins_ = text.trimmed().isEmpty() ? TDocMargins() : TDocMargins::Parse(text);
  for (TDBRichViewEdit* edit : {static_cast<TDBRichViewEdit*>(reOrderText_),
                                static_cast<TDBRichViewEdit*>(dbrelHeader_),
                                static_cast<TDBRichViewEdit*>(dbrelFooter_)})
    ApplyDocMargins(*edit, margins_);
}

TDocMargins TfrmOrder::CurrentMargins() const { return margins_; }

void TfrmOrder::StoreDocMargin() {
  ora::TOracleDataSetEx* order = dm_->odsOrder();
  if (order->state() == ora::TOracleDataSet::dsBrowse) order->Edit();
  order->FieldByName("DOC_MARGIN")->SetValue(TDocMargins::Parse(margins_.Text()).Text());
  order->Post();
}

void TfrmOrder::PageParams() {
  if (orderViewOnly_) return;
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  double left = PixelsToCm(margins_.L, dpi);
  double right = PixelsToCm(margins_.R, dpi);
  double top = PixelsToCm(margins_.T, dpi);
  double bottom = PixelsToCm(margins_.B, dpi);
  double width = PixelsToCm(margins_.M, dpi);
  double height = 0;
  if (!OrderPageParamsModalExecute(left, right, top, bottom, width, height)) return;
  margins_.L = CmToPixels(left, dpi);
  margins_.R = CmToPixels(right, dpi);
  margins_.T = CmToPixels(top, dpi);
  margins_.B = CmToPixels(bottom, dpi);
  margins_.M = CmToPixels(width, dpi);
  StoreDocMargin();
  ApplyDocMargin(margins_.Text());
}

// ---- paragraphs ---------------------------------------------------------------------------------

bool TfrmOrder::applyParagraphs() {
  ora::TOracleDataSetEx* paragraphs = dm_->odsParagraph();
  if (!paragraphs->IsModified() && !paragraphs->UpdatesPending()) return true;
  return ApplyUpdatesWithMessage({paragraphs}, true, true);
}

void TfrmOrder::reopenParagraphs(const QString& keepId) {
  ora::TOracleDataSetEx* paragraphs = dm_->odsParagraph();
  ReopenDataSet(paragraphs);
  if (!keepId.isEmpty()) paragraphs->Locate("PARAGRAPH_ID", {keepId});
  ReopenDataSet(dm_->odsOrderApprove());
}

void TfrmOrder::AddParagraph() {
  if (orderViewOnly_ || !CheckData() || !CheckOrderAccess()) return;
  if (!applyParagraphs()) return;
  OrderParagraphEditorModalExecute(orderId_, dm_->NextPriority(), biAdd_);
  reopenParagraphs();
  dm_->odsParagraph()->Last();
  RefreshItemsState();
  AssembleOrderText();
}

void TfrmOrder::FillParameters() {
  ora::TOracleDataSetEx* order = dm_->odsOrder();
  TAVN_DEVELOPER_CHECK(order->FieldByName("IS_TEMPLATE")->AsInteger() == 0,
                       "Рудимент - в нас відсутні шаблони наказів\r\n");
  ora::TOracleDataSetEx* paragraphs = dm_->odsParagraph();
  if (!paragraphs->Active() || paragraphs->IsEmpty()) return;
  if (!orderViewOnly_) {
    if (!CheckData() || !CheckOrderAccess() || !applyParagraphs()) return;
  }
  const QString paragraphId = paragraphs->FieldByName("PARAGRAPH_ID")->AsString();
  reopenParagraphs(paragraphId);
  ParagraphOrderEditorExecute(orderId_, paragraphId,
                              paragraphs->FieldByName("ORDER_PARAGRAPH_ID")->AsString(),
                              windowIcon(), orderViewOnly_);
  activateWindow();
  if (!orderViewOnly_) {
    reopenParagraphs(paragraphId);
    AssembleOrderText();
    RefreshItemsState();
  }
}

void TfrmOrder::RemoveParagraph() {
  ora::TOracleDataSetEx* paragraphs = dm_->odsParagraph();
  if (orderViewOnly_ || !paragraphs->Active() || paragraphs->IsEmpty()) return;
  if (!CheckOrderAccess()) return;
  paragraphs->Delete();
  RefreshItemsState();
}

void TfrmOrder::MoveParagraph(int step) {
  ora::TOracleDataSetEx* paragraphs = dm_->odsParagraph();
  if (orderViewOnly_ || !paragraphs->Active() || paragraphs->IsEmpty()) return;
  const int current = paragraphs->CurrentIndex();
  const int other = current + step;
  if (other < 0 || other >= paragraphs->RecordCount()) return;
  const QString id = paragraphs->FieldByName("PARAGRAPH_ID")->AsString();
  {
    ora::TOracleDataSet::ControlsGuard still(paragraphs);
    const int priority = paragraphs->FieldByName("PRIORITY")->AsInteger();
    paragraphs->SetCurrentIndex(other);
    const int otherPriority = paragraphs->FieldByName("PRIORITY")->AsInteger();
    // Equal priorities (stored before) still change places.
    const int mine = otherPriority == priority ? priority + step : otherPriority;
    paragraphs->Edit();
    paragraphs->FieldByName("PRIORITY")->SetValue(priority);
    paragraphs->Post();
    paragraphs->SetCurrentIndex(current);
    paragraphs->Edit();
    paragraphs->FieldByName("PRIORITY")->SetValue(qMax(1, mine));
    paragraphs->Post();
  }
  if (!applyParagraphs()) return;
  reopenParagraphs(id);
  RefreshItemsState();
}

// ---- header and footer --------------------------------------------------------------------------

TDBRichViewEditLayout* TfrmOrder::activeTextEditor() const {
  if (pcMain_->currentWidget() == tsHeader_) return dbrelHeader_;
  if (pcMain_->currentWidget() == tsFooter_) return dbrelFooter_;
  return nullptr;
}

void TfrmOrder::LoadHeaderFooter(bool header) {
  if (orderViewOnly_ || !CheckOrderAccess()) return;
  OrderHeaderFooterTreeModalExecute(
      dm_->odsOrder()->FieldByName(header ? "DOC_HEADER" : "DOC_FOOTER"));
  RefreshItemsState();
  AssembleOrderText();
}

bool TfrmOrder::ImportFile(const QString& fileName) {
  TDBRichViewEditLayout* editor = activeTextEditor();
  if (!editor || orderViewOnly_) return false;
  TAVN_DEVELOPER_CHECK(editor->DataSource() && editor->DataSource()->Active(),
                       "TfrmOrder.biImportClick: the editor's dataset is not open");
  QFile file(fileName);
  if (file.size() > richtext::kRtfMaxSize || !file.open(QIODevice::ReadOnly)) {
    klarn::MessageDlg(richtext::RtfImportErrorText(), klarn::mtError, {klarn::mbOK});
    return false;
  }
  const QByteArray rtf = file.readAll();
  ora::TOracleDataSetEx* order = dm_->odsOrder();
  if (order->state() == ora::TOracleDataSet::dsBrowse) order->Edit();
  // A text that is no RTF is refused with "Помилка імпорту"; the editor keeps what it had.
  if (!editor->LoadRtf(rtf)) return false;
  ApplyDocMargins(*editor, margins_);
  return true;
}

// ---- saving -------------------------------------------------------------------------------------

bool TfrmOrder::modified() const {
  const auto pending = [](ora::TOracleDataSetEx* ds) {
    return ds->Active() && (ds->IsModified() || ds->state() == ora::TOracleDataSet::dsEdit ||
                            ds->state() == ora::TOracleDataSet::dsInsert);
  };
  return pending(dm_->odsOrder()) || pending(dm_->odsParagraph());
}

bool TfrmOrder::isSaveChanges() {
  if (orderViewOnly_) return false;
  ora::TOracleDataSetEx* order = dm_->odsOrder();
  if (!order->Active() || order->IsEmpty()) return false;
  // The header and footer go into the record with it.
  if (order->state() == ora::TOracleDataSet::dsBrowse) order->Edit();
  dbrelHeader_->UpdateField();
  dbrelFooter_->UpdateField();
  if (!CheckData() || !CheckOrderAccess()) return false;
  StoreDocMargin();
  if (!ApplyUpdatesWithMessage({order, dm_->odsParagraph()}, true, true)) {
    RefreshItemsState();
    return false;
  }
  ReopenDataSet(order);
  reopenParagraphs(dm_->odsParagraph()->Active() && !dm_->odsParagraph()->IsEmpty()
                       ? dm_->odsParagraph()->FieldByName("PARAGRAPH_ID")->AsString()
                       : QString());
  biSave_->setEnabled(false);
  ConfirmSave = false;
  SetBaseCaption("Наказ № " + order->FieldByName("ORDER_NUMBER")->AsString() + " від " +
                 order->FieldByName("ORDER_DATE")->Value().toDate().toString("dd.MM.yyyy"));
  AssembleOrderText();
  RefreshItemsState();
  return true;
}

bool TfrmOrder::CloseQueryYes() {
  // The same steps as "Зберегти": the margins, the header and the footer are saved too.
  if (!isSaveChanges()) return false;
  ConfirmSave = false;
  return true;
}

bool TfrmOrder::IsShowConfirmSaveDlg() {
  return !orderViewOnly_ && modified() && FormStyle() == forms::fsMDIChild;
}

void TfrmOrder::FormClose() {
  WriteRegInteger("ORDER_PAGE", pcMain_->currentIndex());
  grids::TfrmTemplateEditorTavn::FormClose();
}

// ---- print --------------------------------------------------------------------------------------

void TfrmOrder::Print() {
  // The preview opens always: without a printer the order is still read and saved as PDF.
  QString named;
  if (prefs::TPreference* preference = GetPreference()) {
    try {
      named = preference->GetStrParamByName("PRINTER_NAME");
    } catch (const ora::Exception&) {
      // No printer chosen in the settings: the first installed one.
    }
  }
  // What the header and footer tabs changed since the text was last put together.
  AssembleOrderText();
  ora::TOracleDataSetEx* order = dm_->odsOrder();
  OrderPrnPreviewExecute(
      reOrderText_,
      QString("Попередній перегляд наказу № %1 від %2")
          .arg(order->FieldByName("ORDER_NUMBER")->AsString(),
               order->FieldByName("ORDER_DATE")->Value().toDate().toString("dd.MM.yyyy")),
      ChooseOrderPrinter(named, QPrinterInfo::availablePrinterNames()));
}

// ---- items --------------------------------------------------------------------------------------

void TfrmOrder::RefreshItemsState() {
  if (!biSave_) return;
  biSave_->setEnabled(!orderViewOnly_ && modified());
  ConfirmSave = biSave_->isEnabled();
  const QWidget* tab = pcMain_->currentWidget();
  const bool editable = !orderViewOnly_;
  const bool onParagraphs = tab == tsParagraph_;
  const bool onTexts = tab == tsHeader_ || tab == tsFooter_;
  const bool onOrder = !onParagraphs && !onTexts;
  const bool paragraphs = dm_->odsParagraph()->Active() && !dm_->odsParagraph()->IsEmpty();
  biAdd_->setEnabled(onParagraphs && editable);
  for (forms::TTBItem* onRow : {biRemove_, biParams_, biMoveUp_, biMoveDown_})
    onRow->setEnabled(onParagraphs && editable && paragraphs);
  for (forms::TTBItem* onText : {biFont_, biLeft_, biCenter_, biRight_, biJustify_, biImport_})
    onText->setEnabled(onTexts && editable);
  biLoadHeaderOrder_->setVisible(tab == tsHeader_);
  biLoadHeaderOrder_->setEnabled(tab == tsHeader_ && editable);
  biLoadFooterOrder_->setVisible(tab == tsFooter_);
  biLoadFooterOrder_->setEnabled(tab == tsFooter_ && editable);
  biPageParams_->setVisible(onOrder);
  biPageParams_->setEnabled(onOrder && editable);
  // The preview needs no printer: it prints when one is installed and saves as PDF always.
  biPrint_->setEnabled(dm_->odsOrder()->Active() && !dm_->odsOrder()->IsEmpty());
}

TfrmOrder* OrderExecute(const QString& orderId) {
  const QString id = orderId.left(12);
  if (ShowOpenedForm(id + "frmOrder")) return nullptr;
  if (!OrderRights().read) {
    klarn::MessageDlg(NoOrderReadRightMessage(), klarn::mtWarning, {klarn::mbOK});
    return nullptr;
  }
  std::unique_ptr<TfrmOrder> form(forms::CreateForm<TfrmOrder>());
  form->LoadOrder(id);
  const int page = form->ReadRegInteger("ORDER_PAGE", 0);
  if (page >= 0 && page < form->pcMain()->count()) form->pcMain()->setCurrentIndex(page);
  TfrmOrder* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  shown->RefreshItemsState();
  return shown;
}

} // namespace orders
