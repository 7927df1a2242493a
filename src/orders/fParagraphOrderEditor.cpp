#include "fParagraphOrderEditor.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "RichViewEditLayout.h"
#include "cDBControls.h"
#include "cExceptions.h"
#include "cOrderEntity.h"
#include "cParagraphEditorCore.h"
#include "cPreference.h"
#include "cDictionary.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dataDictionaryTavn.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fAskDate.h"
#include "fAskString.h"
#include "fDepartmentTree.h"
#include "fDictionary.h"
#include "fEmployeeTree.h"
#include "fOrderParamForTableEditor.h"
#include "fParagraphAttributeEditor.h"
#include "fPupilTree.h"
#include "libDOA.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kParagraphSQL[] =
    "select op.rowid, op.paragraph_id, op.order_paragraph_id, op.order_id, op.is_applied, "
    "op.priority, op.paragraph_text, dop.order_paragraph_name, dop.paragraph_type_id, "
    "dop.doc_paragraph, 0 is_insert, op.xmin::text row_version "
    "from order_paragraph op, dict_order_paragraph dop "
    "where op.order_id = :order_id and dop.order_paragraph_id = op.order_paragraph_id "
    "and ((op.paragraph_id = :paragraph_id) or (:paragraph_id is NULL))";

const char kChangeTextSQL[] =
    "begin pck_order.order_paragraph_change_text(i_paragraph_id => :paragraph_id, "
    "i_paragraph_text => :paragraph_text, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";

// The template's instances, each followed by its stored attributes (ORDER_ENTITY_ID of an
// attribute row is its parameter's id).
const char kInstanceSQL[] =
    "select * from (select die.order_paragraph_id, die.order_entity_id, die.instance_entity_id, "
    "doe.order_entity_name instance_name, die.number_instance, "
    "null::varchar order_par_order_prm_id, null::integer order_parameter_id, "
    "null::varchar order_parameter_name, null::varchar sql_id_field, "
    "null::varchar sql_value_field, null::varchar editor_name "
    "from dict_order_instance_entity die "
    "join dict_order_entity doe on doe.order_entity_id = die.order_entity_id "
    "where die.order_paragraph_id = :id_order_paragraph "
    "union all "
    "select die.order_paragraph_id, dop.order_parameter_id, die.instance_entity_id, "
    "doe.order_entity_name || '(' || die.number_instance || ')', die.number_instance, "
    "dopp.order_par_order_prm_id, dop.order_parameter_id, dop.order_parameter_name, "
    "dop.sql_id_field, dop.sql_value_field, dop.editor_name "
    "from dict_order_instance_entity die "
    "join dict_order_entity doe on doe.order_entity_id = die.order_entity_id "
    "join dict_order_paragraph_prm dopp on dopp.instance_entity_id = die.instance_entity_id "
    "join dict_order_parameter dop on dop.order_parameter_id = dopp.order_parameter_id "
    "where die.order_paragraph_id = :id_order_paragraph) par "
    "order by par.instance_entity_id, par.number_instance, par.order_par_order_prm_id nulls first";

// The values stored for the paragraph, by attribute.
const char kValuesSQL[] =
    "select dopp.order_par_order_prm_id, opp.order_paragraph_parameter_id, opp.parameter_value, "
    "opp.parameter_text from dict_order_instance_entity die "
    "join dict_order_paragraph_prm dopp on dopp.instance_entity_id = die.instance_entity_id "
    "join order_paragraph_parameter opp "
    "on opp.order_par_order_param_id = dopp.order_par_order_prm_id "
    "and opp.paragraph_id = :paragraph_id "
    "where die.order_paragraph_id = :id_order_paragraph";

const char kReadSqlSQL[] =
    "begin pck_order.get_sql_attr_instance_paragr(i_paragraph_type_id => :paragraph_type_id, "
    "i_parameter_id => :parameter_id, i_parametr => :i_parametr); end;";

const char kInsertSQL[] =
    "begin pck_order.order_parameter_insert(o_doa_rowid => :v_doa_rowid, "
    "i_order_paragraph_parameter_id => :i_order_paragraph_parameter_id, "
    "i_paragraph_id => :i_paragraph_id, i_order_par_order_param_id => :i_order_par_order_param_id, "
    "i_parameter_value => :i_parameter_value, i_parameter_text => :i_parameter_text); end;";

const char kDeleteSQL[] =
    "begin pck_order.order_parameter_delete(i_paragraph_id => :paragraph_id); end;";

const char kNoData[] = "[нема даних]";

std::unique_ptr<ora::TOracleQuery> statement(const char* sql) {
  auto query = std::make_unique<ora::TOracleQuery>(dmMain ? dmMain->ossnMain : nullptr);
  query->SQL = QStringList{QString::fromUtf8(sql)};
  return query;
}

} // namespace

TfrmParagraphOrderEditor::TfrmParagraphOrderEditor(QWidget* parent)
    : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmParagraphOrderEditor");
  setWindowTitle("Параграф наказу");
  resize(760, 520);
  setMinimumSize(560, 360);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;

  odsParagraph_ = std::make_unique<ora::TOracleDataSetEx>();
  odsParagraph_->setObjectName("odsParagraph");
  odsParagraph_->Session = session;
  odsParagraph_->SQL = QStringList{kParagraphSQL};
  odsParagraph_->DeclareVariable("order_id", ora::VarType::String);
  odsParagraph_->DeclareVariable("paragraph_id", ora::VarType::String);
  odsParagraph_->CachedUpdates = true;
  odsParagraph_->SQLUpdate = kChangeTextSQL;
  odsParagraph_->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  odsParagraph_->AfterOpen = [](ora::TOracleDataSet* ds) {
    ds->FieldByName("ORDER_PARAGRAPH_NAME")->ReadOnly = true;
    ds->FieldByName("PARAGRAPH_TYPE_ID")->ReadOnly = true;
    ds->FieldByName("PARAGRAPH_TEXT")->DisplayLabel = QStringLiteral("Текст параграфа");
  };
  odsParagraph_->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  connect(odsParagraph_.get(), &ora::TOracleDataSet::StateChanged, this,
          [this] { RefreshItemsState(); });

  odsEntityInstance_ = std::make_unique<ora::TOracleDataSet>();
  odsEntityInstance_->setObjectName("odsEntityInstance");
  odsEntityInstance_->Session = session;
  odsEntityInstance_->SQL = QStringList{kInstanceSQL};
  odsEntityInstance_->DeclareVariable("id_order_paragraph", ora::VarType::String);
  odsEntityInstance_->ReadOnly = true;

  odsEntityInstParamData_ = std::make_unique<ora::TOracleDataSet>();
  odsEntityInstParamData_->setObjectName("odsEntityInstParamData");
  odsEntityInstParamData_->Session = session;
  odsEntityInstParamData_->SQL = QStringList{kValuesSQL};
  odsEntityInstParamData_->DeclareVariable("id_order_paragraph", ora::VarType::String);
  odsEntityInstParamData_->DeclareVariable("paragraph_id", ora::VarType::String);
  odsEntityInstParamData_->ReadOnly = true;

  odsReaderParamValue_ = std::make_unique<ora::TOracleDataSet>();
  odsReaderParamValue_->setObjectName("odsReaderParamValue");
  odsReaderParamValue_->Session = session;
  odsReaderParamValue_->ReadOnly = true;

  oqryInsert_ = statement(kInsertSQL);
  oqryInsert_->DeclareVariable("v_doa_rowid", ora::VarType::Integer);
  for (const char* name : {"i_order_paragraph_parameter_id", "i_paragraph_id",
                           "i_order_par_order_param_id", "i_parameter_value", "i_parameter_text"})
    oqryInsert_->DeclareVariable(QString::fromLatin1(name), ora::VarType::String);
  oqryDelete_ = statement(kDeleteSQL);
  oqryDelete_->DeclareVariable("paragraph_id", ora::VarType::String);

  buildControls();
  core_ = std::make_unique<TParagraphEditorCore>(dbTemplParText_, tvExistEntity_,
                                                 "TfrmParagraphOrderEditor");
}

TfrmParagraphOrderEditor::~TfrmParagraphOrderEditor() {
  core_.reset();
  delete tvExistEntity_;
  tvExistEntity_ = nullptr;
  delete dbTemplParText_;
  dbTemplParText_ = nullptr;
}

void TfrmParagraphOrderEditor::buildControls() {
  bicView_ = new forms::TTBItemContainer("bicView", this);
  bicView_->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicView_);
    bicView_->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  biSaveData_ = item("biSaveData", "Зберегти", forms::kImageSave);
  biSaveData_->setToolTip("Збереження");
  biSaveData_->setShortcut(QKeySequence("Ctrl+S"));
  biSaveData_->setEnabled(false);
  bicView_->AddSeparator();
  biSetCenter_ = item("biSetCenter", "По центру", -1);
  biSetLeft_ = item("biSetLeft", "Вліво", -1);
  biSetRight_ = item("biSetRight", "Вправо", -1);
  biJustify_ = item("biJustify", "По ширині", -1);
  alignment_ = new QActionGroup(this);
  alignment_->setExclusive(true);
  for (forms::TTBItem* aligned : {biSetLeft_, biSetCenter_, biSetRight_, biJustify_}) {
    aligned->setCheckable(true);
    alignment_->addAction(aligned);
  }
  biSetLeft_->setChecked(true);
  bicView_->AddSeparator();
  biFont_ = item("biFont", "Шрифт", -1);
  biDeleteEntityInstance_ =
      item("biDeleteEntityInstance", "Видалити екземпляр сутності", forms::kImageDelete);
  biDeleteEntityInstance_->setEnabled(false);
  // The window is modal: its toolbar stands in it, above the text (a child of the main window
  // would have its items in the main window's toolbar instead).
  tbtView_ = new forms::TTBToolbar("tbtView", this);
  tbtView_->SetImages(forms::dmImagesShared().ilMain);
  tbtView_->ShowItems(bicView_);
  FormLayout()->insertWidget(0, tbtView_);

  QWidget* area = ClientArea();
  auto* layout = new QVBoxLayout(area);
  auto* pnlHeaderFooter = new QWidget(area);
  pnlHeaderFooter->setObjectName("pnlHeaderFooter");
  auto* grid = new QGridLayout(pnlHeaderFooter);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(1, 1);
  edTemplParagraphNm_ = new QLineEdit(pnlHeaderFooter);
  edTemplParagraphNm_->setObjectName("edTemplParagraphNm");
  edTemplParagraphNm_->setReadOnly(true);
  cbTypeParagraph_ = new QComboBox(pnlHeaderFooter);
  cbTypeParagraph_->setObjectName("cbTypeParagraph");
  cbTypeParagraph_->setEnabled(false);
  auto* nameLabel = new QLabel("Найменування шаблону параграфу:", pnlHeaderFooter);
  nameLabel->setBuddy(edTemplParagraphNm_);
  auto* typeLabel = new QLabel("Тип параграфу:", pnlHeaderFooter);
  typeLabel->setBuddy(cbTypeParagraph_);
  auto* paragraphLabel = new QLabel("Найменування параграфу:", pnlHeaderFooter);
  paragraphLabel->hide();
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(edTemplParagraphNm_, 0, 1);
  grid->addWidget(typeLabel, 1, 0);
  grid->addWidget(cbTypeParagraph_, 1, 1);
  layout->addWidget(pnlHeaderFooter);

  dbTemplParText_ = new TDBRichViewEditLayout(area);
  dbTemplParText_->setObjectName("dbTemplParText");
  rvsKeyword_ = CreateKeywordStyleSheet(this);
  dbTemplParText_->SetStyle(rvsKeyword_);
  dbTemplParText_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(dbTemplParText_, 1);
  // The instance model: a tree the user never sees.
  pnlInstances_ = new QWidget(area);
  pnlInstances_->setObjectName("pnlInstances");
  auto* instances = new QVBoxLayout(pnlInstances_);
  instances->addWidget(new QLabel("Екземпляри сутностей", pnlInstances_));
  tvExistEntity_ = new QTreeWidget(pnlInstances_);
  tvExistEntity_->setObjectName("tvExistEntity");
  tvExistEntity_->setHeaderHidden(true);
  instances->addWidget(tvExistEntity_);
  layout->addWidget(pnlInstances_);
  pnlInstances_->hide();

  ppEditMenu_ = new QMenu(this);
  ppEditMenu_->setObjectName("ppEditMenu");
  auto menuItem = [this](const char* name, const char* caption, const char* shortcut = nullptr) {
    QAction* action = ppEditMenu_->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    if (shortcut) {
      action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(action);
    }
    return action;
  };
  ppiDelete_ = menuItem("ppiDelete", "Удалить");
  ppiAddInstanceAttr_ = menuItem("ppiAddInstanceAttr", "Додати реквізит екземпляру");
  ppiDelInstance_ = menuItem("ppiDelInstance", "Видалити екземпляр сутності");
  for (QAction* hidden : {ppiDelete_, ppiAddInstanceAttr_, ppiDelInstance_}) hidden->setVisible(false);
  ppiAddTable_ = menuItem("ppiAddTable", "Додати таблицю", "Ctrl+Alt+T");
  ppiSelectEntityValue_ = menuItem("ppiSelectEntityValue", "Вибрати значення сутності", "Alt+Return");
  ppiSelectPropValue_ = menuItem("ppiSelectPropValue", "Змінити значення реквізиту");
  ppiChangePropValEnd_ = menuItem("ppiChangePropValEnd", "Редагувати текст реквізиту");
  ppiSeparator_ = menuItem("ppiSeparator", "________________________");
  ppiSeparator_->setEnabled(false);
  ppiText2Left_ = menuItem("ppiText2Left", "Текст вліво");
  ppiText2Center_ = menuItem("ppiText2Center", "Текст по центру");
  ppiText2Right_ = menuItem("ppiText2Right", "Текст вправо");
  ppiText2Just_ = menuItem("ppiText2Just", "Текст по ширині");
  ppiTextFont_ = menuItem("ppiTextFont", "Шрифт");
  SetPopupMenu(ppEditMenu_);
  connect(ppEditMenu_, &QMenu::aboutToShow, this, [this] { UpdatePopupItems(); });
  connect(dbTemplParText_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ppEditMenu_->popup(dbTemplParText_->viewport()->mapToGlobal(at));
  });
  // A click chooses the keyword clicked: the right button's menu and a double click act on
  // it, not on the one where the caret stood.
  dbTemplParText_->viewport()->installEventFilter(this);

  controls::BindLineEdit(edTemplParagraphNm_, odsParagraph_.get(), "ORDER_PARAGRAPH_NAME");
  controls::BindComboBox(cbTypeParagraph_, odsParagraph_.get(), "PARAGRAPH_TYPE_ID");
  dbTemplParText_->SetDataSource(odsParagraph_.get());
  dbTemplParText_->SetDataField("PARAGRAPH_TEXT");

  connect(biSaveData_, &QAction::triggered, this, [this] { isSaveChanges(); });
  const auto align = [this](QAction* action, void (TDBRichViewEditLayout::*request)()) {
    connect(action, &QAction::triggered, dbTemplParText_, request);
  };
  align(biSetLeft_, &TDBRichViewEditLayout::LeftText);
  align(biSetCenter_, &TDBRichViewEditLayout::CenterText);
  align(biSetRight_, &TDBRichViewEditLayout::RightText);
  align(biJustify_, &TDBRichViewEditLayout::JustifyText);
  align(biFont_, &TDBRichViewEditLayout::ShowFontDialog);
  align(ppiText2Left_, &TDBRichViewEditLayout::LeftText);
  align(ppiText2Center_, &TDBRichViewEditLayout::CenterText);
  align(ppiText2Right_, &TDBRichViewEditLayout::RightText);
  align(ppiText2Just_, &TDBRichViewEditLayout::JustifyText);
  align(ppiTextFont_, &TDBRichViewEditLayout::ShowFontDialog);
  dbTemplParText_->OnLeftText = [this](TDBRichViewEdit*) { biSetLeft_->setChecked(true); };
  dbTemplParText_->OnCenterText = [this](TDBRichViewEdit*) { biSetCenter_->setChecked(true); };
  dbTemplParText_->OnRightText = [this](TDBRichViewEdit*) { biSetRight_->setChecked(true); };
  dbTemplParText_->OnJustifyText = [this](TDBRichViewEdit*) { biJustify_->setChecked(true); };
  connect(ppiAddTable_, &QAction::triggered, this, [this] { AddTable(); });
  connect(ppiSelectEntityValue_, &QAction::triggered, this, [this] { SelectEntityValue(); });
  connect(ppiSelectPropValue_, &QAction::triggered, this, [this] { SelectPropValue(); });
  connect(ppiChangePropValEnd_, &QAction::triggered, this, [this] { ChangePropValEnd(); });
}

void TfrmParagraphOrderEditor::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(2);
  SetBaseCaption("Параграф наказу");
  selectMode_ = 1;
  dbTemplParText_->PlainStyleNo = 0;
  editChars_ = 0;
  if (prefs::TPreference* preference = GetPreference()) {
    try {
      editChars_ = qMax(0, qRound(preference->GetFloatParamByName("ORDER_PARAMS_EDIT_CHAR")));
    } catch (const ora::Exception&) {
      // No such preference: no character of a value may be edited.
    }
  }
  SetReadOnly({edTemplParagraphNm_, cbTypeParagraph_}, true);
  bbtnSave()->SetModalResult(klarn::mrNone);
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { isSaveChanges(); });
}

void TfrmParagraphOrderEditor::showEvent(QShowEvent* event) {
  grids::TfrmTemplateEditorTavn::showEvent(event);
  if (IsModal()) pnlFooter()->show();
  tbtView_->setVisible(FormStyle() != forms::fsMDIChild);
  RefreshItemsState();
}

bool TfrmParagraphOrderEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbTemplParText_->viewport()) {
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse) {
      // The caret goes where the button was pressed, unless that is inside the selection.
      const QTextCursor clicked =
          dbTemplParText_->cursorForPosition(static_cast<QContextMenuEvent*>(event)->pos());
      const QTextCursor current = dbTemplParText_->textCursor();
      if (!current.hasSelection() || clicked.position() < current.selectionStart() ||
          clicked.position() > current.selectionEnd())
        dbTemplParText_->setTextCursor(clicked);
      dbTemplParText_->setFocus(Qt::MouseFocusReason);
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      if (ChooseKeywordAt(static_cast<QMouseEvent*>(event)->position().toPoint())) return true;
    }
  }
  return grids::TfrmTemplateEditorTavn::eventFilter(watched, event);
}

bool TfrmParagraphOrderEditor::ChooseKeywordAt(const QPoint& at) {
  QTextCursor caret = dbTemplParText_->cursorForPosition(at);
  dbTemplParText_->setTextCursor(caret);
  const TKeywordItem item = dbTemplParText_->KeywordItemAtCaret();
  if (!item.IsValid()) return false;
  // The keyword chosen shows selected while its value is chosen.
  caret.setPosition(item.From);
  caret.setPosition(item.To, QTextCursor::KeepAnchor);
  dbTemplParText_->setTextCursor(caret);
  dbTemplParText_->setFocus(Qt::MouseFocusReason);
  if (ViewOnly() || !loaded_) return true;
  // A value of a dictionary, a date or a text is chosen for the attribute itself; one of a
  // pupil, an employee, a class or the school by choosing that one, which fills his other
  // attributes too.
  QTreeWidgetItem* node = AttributeNode(item.Tag.left(12));
  CDataNodeWithChild* attribute = NodeData(node);
  CDataNodeWithChild* instance = node ? NodeData(node->parent()) : nullptr;
  if (!attribute || !instance) return true;
  if (instance->EntityId() == 0 || !attribute->EditorName.isEmpty())
    SelectPropValue();
  else
    SelectEntityValue();
  return true;
}

// ---- keys and loading -----------------------------------------------------------------------------

void TfrmParagraphOrderEditor::SetID_Order(const QString& id) {
  TAVN_DEVELOPER_CHECK(!id.trimmed().isEmpty(),
                       "TfrmParagraphOrderEditor.SetID_Order: Length(Trim(Value)) = 0\r\n");
  orderId_ = id.left(12);
}

void TfrmParagraphOrderEditor::SetID_Paragraph(const QString& id) {
  TAVN_DEVELOPER_CHECK(
      !id.trimmed().isEmpty(),
      "TfrmParagraphOrderEditor.SetID_Paragraph: Length(Trim(FID_Paragraph)) = 0\r\n");
  paragraphId_ = id.left(12);
}

QString TfrmParagraphOrderEditor::GetID_Order() const {
  TAVN_DEVELOPER_CHECK(!orderId_.trimmed().isEmpty(),
                       "TfrmParagraphOrderEditor.GetID_Order: Length(Trim(FID_Order)) = 0\r\n");
  return orderId_;
}

QString TfrmParagraphOrderEditor::GetID_Paragraph() const {
  TAVN_DEVELOPER_CHECK(
      !paragraphId_.trimmed().isEmpty(),
      "TfrmParagraphOrderEditor.GetID_Paragraph: Length(Trim(FID_Paragraph)) = 0\r\n");
  return paragraphId_;
}

void TfrmParagraphOrderEditor::SetID_TemplParagraph(const QString& id) {
  loaded_ = false;
  templateId_ = id.left(12);
  odsParagraph_->Close();
  odsParagraph_->SetVariable("order_id", GetID_Order());
  odsParagraph_->SetVariable("paragraph_id", GetID_Paragraph());
  odsParagraph_->Open();
  if (odsParagraph_->IsEmpty())
    throw ora::Exception("Параграфу наказу не існує!\r\nTfrmTemplParagraphOrder.SetID_Paragraph");
  {
    const QSignalBlocker quiet(cbTypeParagraph_);
    controls::FillComboFromDictionary(cbTypeParagraph_, "ORDER_PARAGRAPH_TYPE");
    cbTypeParagraph_->setCurrentIndex(cbTypeParagraph_->findData(
        odsParagraph_->FieldByName("PARAGRAPH_TYPE_ID")->AsString()));
  }
  cbTypeParagraph_->setEnabled(false);
  core_->CountKeywords();
  core_->LoadInstances(odsEntityInstance_.get(), templateId_, nullptr);
  // The values stored for the paragraph go to their attributes.
  odsEntityInstParamData_->Close();
  odsEntityInstParamData_->SetVariable("id_order_paragraph", templateId_);
  odsEntityInstParamData_->SetVariable("paragraph_id", GetID_Paragraph());
  odsEntityInstParamData_->Open();
  for (odsEntityInstParamData_->First(); !odsEntityInstParamData_->Eof();
       odsEntityInstParamData_->Next()) {
    const QString tag = odsEntityInstParamData_->FieldByName("ORDER_PAR_ORDER_PRM_ID")->AsString();
    if (tag.isEmpty()) continue;
    if (CDataNodeWithChild* attribute = NodeData(core_->FindAttribute(tag))) {
      attribute->Value().ValueId = odsEntityInstParamData_->FieldByName("PARAMETER_VALUE")->AsString();
      attribute->Value().ValueText =
          odsEntityInstParamData_->FieldByName("PARAMETER_TEXT")->AsString();
    }
  }
  InstanceKey = GetID_Paragraph();
  loaded_ = true;
  RefreshItemsState();
}

QTreeWidgetItem* TfrmParagraphOrderEditor::AttributeNode(const QString& tag) const {
  return core_->FindAttribute(tag);
}

bool TfrmParagraphOrderEditor::DeleteNodeInstance(QTreeWidgetItem* node, ITreeExecute* visitor,
                                                  bool withNode) {
  if (!node || !visitor)
    throw ora::Exception(QStringLiteral("TfrmTemplParagraphOrderEditor.DeleteNodeInstance:\r\n"
                                        "not Assigned(ANode) or not Assigned(AExecuter)"));
  bool stopped = false;
  if (node->parent() || withNode) {
    visitor->Execute(node);
    stopped = visitor->Stopped();
  }
  for (int i = 0; i < node->childCount() && !stopped; ++i) {
    visitor->Execute(node->child(i));
    stopped = visitor->Stopped();
  }
  return stopped;
}

// ---- the popup menu -------------------------------------------------------------------------------

void TfrmParagraphOrderEditor::UpdatePopupItems() {
  const QWidget* focused = QApplication::focusWidget();
  const bool inText =
      focused && (focused == dbTemplParText_ || dbTemplParText_->isAncestorOf(focused));
  const bool editable = !ViewOnly() && loaded_;
  const bool keyword = core_->Worker()->HasTagAtCursor();
  ppiAddTable_->setVisible(inText && editable && !keyword);
  ppiAddTable_->setEnabled(ppiAddTable_->isVisible());
  ppiSelectPropValue_->setVisible(inText && keyword && editable);
  ppiSelectPropValue_->setEnabled(ppiSelectPropValue_->isVisible());
  ppiChangePropValEnd_->setVisible(ppiSelectPropValue_->isVisible() && editChars_ > 0);
  ppiChangePropValEnd_->setEnabled(ppiChangePropValEnd_->isVisible());
  ppiSelectEntityValue_->setVisible(ppiSelectPropValue_->isVisible() && editable);
  ppiSelectEntityValue_->setEnabled(ppiSelectPropValue_->isEnabled());
  ppiSeparator_->setVisible(editable && (ppiAddTable_->isVisible() ||
                                         ppiSelectPropValue_->isVisible()));
  for (QAction* formatting :
       {ppiText2Left_, ppiText2Center_, ppiText2Right_, ppiText2Just_, ppiTextFont_}) {
    formatting->setVisible(editable);
    formatting->setEnabled(editable);
  }
}

void TfrmParagraphOrderEditor::SelectEntityValue() {
  if (ViewOnly() || !loaded_) return;
  selectMode_ = 1;
  core_->Worker()->ChooseValue(this);
  core_->Worker()->MarkChanged();
}

void TfrmParagraphOrderEditor::SelectPropValue() {
  if (ViewOnly() || !loaded_) return;
  selectMode_ = 0;
  core_->Worker()->ChooseValue(this);
  core_->Worker()->MarkChanged();
}

void TfrmParagraphOrderEditor::ChangePropValEnd() {
  if (ViewOnly() || !loaded_ || editChars_ <= 0) return;
  selectMode_ = 2;
  core_->Worker()->EditValueAtCursor(this);
}

void TfrmParagraphOrderEditor::AddTable() {
  if (ViewOnly() || !loaded_) return;
  int columns = 1;
  int rows = 1;
  if (!OrderParamForTableModalExecute(columns, rows)) return;
  core_->Worker()->InsertTable(rows, columns);
}

QString TfrmParagraphOrderEditor::GetTextAtCursor() {
  QString text;
  core_->Worker()->GetTextAtCursor(text);
  return text;
}

// ---- choosing values ------------------------------------------------------------------------------

bool TfrmParagraphOrderEditor::SelectValue(TSelectValuePropData& data) {
  QTreeWidgetItem* node = AttributeNode(data.Tag);
  if (!node || !node->parent()) {
    // The template lost the item's instance after the paragraph was taken from it (the server
    // refuses that now, an older database may hold it): no value can be chosen for it.
    klarn::MessageDlg(QStringLiteral(
                          "Реквізит не має атрибута в шаблоні параграфу: шаблон змінено після "
                          "того, як параграф узято до наказу. Значення цього реквізиту вибрати "
                          "не можна; видаліть параграф з наказу і додайте його з шаблону "
                          "наново."),
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  CDataNodeWithChild* attribute = NodeData(node);
  const int entityKind = NodeData(node->parent())->EntityId();
  if (!PickValue(selectMode_, attribute->EditorName, entityKind)) {
    pickList_.clear();
    return false;
  }
  TAVN_DEVELOPER_CHECK(!pickList_.isEmpty(), "Лист выбора не возвращает результата\r\n");
  const TPickEntry choice = pickList_.last();
  switch (selectMode_) {
    case 0:
      data.ValueText = choice.first;
      UpdateKeywordsByTag(dbTemplParText_, data);
      attribute->Value().ValueId = choice.second;
      attribute->Value().ValueText = choice.first;
      break;
    case 1:
      data.Tag = choice.second;
      data.ValueText = choice.first;
      ReadInstanceAttributeValue(data, attribute->ParameterId(), node->parent());
      break;
    case 2:
      data.ValueText = choice.first;
      // An edited text keeps the id of the value it was chosen as.
      if (attribute->Value().ValueId.isEmpty()) attribute->Value().ValueId = choice.second;
      attribute->Value().ValueText = choice.first;
      break;
    default:
      TAVN_DEVELOPER_CHECK(false, "Неучтенный режим выбора параметров!\r\n");
  }
  pickList_.clear();
  return true;
}

bool TfrmParagraphOrderEditor::PickValue(int mode, const QString& editorName, int entityKind) {
  if (mode == 2) {
    QString text = GetTextAtCursor();
    if (!CallParagraphAttributeEditor(text, editChars_)) return false;
    pickList_.append({text, QString::fromLatin1(kPlaceholderValueId)});
    return true;
  }
  if (mode == 0) return editorName.isEmpty() ? askDateOrText() : pickFromDictionary(editorName);
  return pickEntity(entityKind);
}

bool TfrmParagraphOrderEditor::askDateOrText() {
  const QString current = GetTextAtCursor();
  QString text;
  if (QDate::fromString(current, "dd.MM.yyyy").isValid()) {
    QDate date = QDate::currentDate();
    if (controls::AskDate("Вибір дати", "Значення дати", date) != klarn::mrOk) return false;
    text = date.toString("dd.MM.yyyy");
  } else {
    text = controls::AskString("Зміна значення реквізиту", current, "Значення реквізиту");
    if (text.isEmpty()) return false;
  }
  pickList_.append({text, QString::fromLatin1(kPlaceholderValueId)});
  return true;
}

bool TfrmParagraphOrderEditor::pickFromDictionary(const QString& editorName) {
  try {
    dict::TDictVarCollection* dictionaries = GetDictVarCollection();
    dict::TDictionaryInfo* info =
        dictionaries ? dictionaries->DictionaryList().Find(editorName) : nullptr;
    if (!info) throw ora::Exception("Невідомий  словник - " + editorName);
    // A module of its own serves the pick.
    auto module = std::make_unique<shell::TdmDictionaryTavn>();
    ora::TOracleDataSet* data =
        info->DataSet ? module->DataSetByName(info->DataSet->objectName()) : nullptr;
    QString idField;
    QString nameField;
    if (data) {
      if (!data->Active()) data->Open();
      for (ora::TField* field : data->Fields()) {
        const QString name = field->FieldName.toUpper();
        if (name.contains("_ID")) idField = field->FieldName;
        if (name.contains("_NAME") && !name.contains("SHORT_NAME")) nameField = field->FieldName;
        if (!idField.isEmpty() && !nameField.isEmpty()) break;
      }
    }
    TAVN_DEVELOPER_CHECK(!idField.isEmpty() && !nameField.isEmpty(), "Assertion failure");
    TStrings result;
    if (shell::DictionaryModalExecute(editorName, module.get(), {idField, nameField}, true, false,
                                      result) != klarn::mrOk)
      return false;
    QString id;
    QString name;
    for (int i = 0; i < result.Count(); ++i) {
      if (result.Strings(i) == idField) id = result.Objects(i).toString();
      if (result.Strings(i) == nameField) name = result.Objects(i).toString();
    }
    pickList_.append({name, id});
    return true;
  } catch (const std::exception&) {
    // A dictionary the program does not hold, or one without an id or a name: nothing chosen.
    return false;
  }
}

bool TfrmParagraphOrderEditor::pickEntity(int entityKind) {
  switch (entityKind) {
    case 0:
      return false;
    case 1:
      pickList_.append({QStringLiteral("Назва школи"), QString::fromLatin1(kPlaceholderValueId)});
      return true;
    case 2: {
      TStrings chosen;
      if (!staff::EmployeeTreeModalExecute(chosen, false, false)) return false;
      for (int i = 0; i < chosen.Count(); ++i)
        pickList_.append({chosen.Strings(i), chosen.Objects(i).toString().left(12)});
      return !chosen.IsEmpty();
    }
    case 3: {
      QString id;
      QString name;
      if (!pupils::PupilTreeModalExecute(nullptr, id, name, false)) return false;
      pickList_.append({name, id.left(12)});
      return true;
    }
    case 4: {
      TStrings chosen;
      QString parallel;
      if (school::DepartmentTreeModalExecute(chosen, parallel, false) != klarn::mrOk) return false;
      for (int i = 0; i < chosen.Count(); ++i)
        pickList_.append({chosen.Strings(i), chosen.Objects(i).toString().left(12)});
      return !chosen.IsEmpty();
    }
    default:
      TAVN_DEVELOPER_CHECK(false, "Непередбачена сутність!\r\n");
  }
  return false;
}

void TfrmParagraphOrderEditor::GetSQLFromBase(ora::TOracleDataSet* reader, int parameterId) {
  TAVN_DEVELOPER_CHECK(reader,
                       "TfrmParagraphOrderEditor.GetSQLFromBase: not Assigned(ABDReader)\r\n");
  reader->Close();
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{QString::fromUtf8(kReadSqlSQL)};
  query.DeclareVariable("paragraph_type_id", ora::VarType::Integer);
  query.DeclareVariable("parameter_id", ora::VarType::Integer);
  query.DeclareVariable("i_parametr", ora::VarType::Clob);
  bool isNumber = false;
  const int type = cbTypeParagraph_->currentData().toString().toInt(&isNumber);
  query.SetVariable("paragraph_type_id", isNumber ? type : -1);
  query.SetVariable("parameter_id", parameterId);
  query.Execute();
  reader->SQL = QStringList{query.GetVariable("i_parametr").toString()};
}

void TfrmParagraphOrderEditor::ReadInstanceAttributeValue(const TSelectValuePropData& data,
                                                          int parameterId,
                                                          QTreeWidgetItem* instance) {
  TAVN_DEVELOPER_CHECK(!data.Tag.trimmed().isEmpty(),
                       "CTreeNodesStructCreator.ReadInstanceAttributeValue: \r\n"
                       "Length(Trim(FInstanceValueID)) > 0\r\n");
  ora::TOracleSession* session = dmMain->ossnMain;
  const bool inTransaction = session->InTransaction();
  try {
    GetSQLFromBase(odsReaderParamValue_.get(), parameterId);
    odsReaderParamValue_->DeleteVariables();
    odsReaderParamValue_->DeclareVariable("entity_id", ora::VarType::String);
    odsReaderParamValue_->SetVariable("entity_id", data.Tag);
    odsReaderParamValue_->Open();
  } catch (const ora::EDatabaseError& e) {
    // The server refused the read (a user without the right to the data): nothing is filled.
    odsReaderParamValue_->Close();
    if (!inTransaction && session->InTransaction()) session->Rollback();
    klarn::MessageDlg(IsOraErrorText(e.message()) ? GetOraExceptMessage(e.message()) : e.message(),
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  odsReaderParamValue_->First();
  CTreeNodesStructCreator creator(instance, this);
  creator.Mode = 0;
  DeleteNodeInstance(instance, &creator, false);
  creator.Mode = 1;
  DeleteNodeInstance(instance, &creator, false);
  odsReaderParamValue_->Close();
  // The reads opened no change of their own: nothing is left open for long.
  if (!inTransaction && session->InTransaction()) session->Rollback();
}

// ---- saving ---------------------------------------------------------------------------------------

bool TfrmParagraphOrderEditor::unsaved() const {
  return odsParagraph_->Active() && (odsParagraph_->IsModified() ||
                                     odsParagraph_->state() == ora::TOracleDataSet::dsEdit ||
                                     odsParagraph_->state() == ora::TOracleDataSet::dsInsert);
}

bool TfrmParagraphOrderEditor::isSaveChanges() {
  if (ViewOnly() || !loaded_ || !odsParagraph_->Active() || odsParagraph_->IsEmpty()) return false;
  // Every save writes the text, so that its version guards the values written with it.
  if (odsParagraph_->state() == ora::TOracleDataSet::dsBrowse) odsParagraph_->Edit();
  dbTemplParText_->UpdateField();
  odsParagraph_->Post();
  ora::TOracleSession* session = odsParagraph_->Session;
  try {
    ApplyDataSetUpdates({odsParagraph_.get()}, false, false);
    CSaveParameterParagraph saver(oqryInsert_.get(), oqryDelete_.get(), GetID_Paragraph());
    saver.DeleteAll();
    WalkInstanceTree(tvExistEntity_, &saver, false);
    session->Commit();
  } catch (const std::exception& e) {
    // Nothing of the save stays; the window keeps the text and the values chosen.
    if (session->InTransaction()) session->Rollback();
    ShowSaveError(e);
    RefreshItemsState();
    return false;
  }
  odsParagraph_->SetModified(false);
  ConfirmSave = false;
  RefreshItemsState();
  if (IsModal()) SetModalResult(klarn::mrOk);
  return true;
}

void TfrmParagraphOrderEditor::RefreshItemsState() {
  if (!biSaveData_ || !loaded_) return;
  biSaveData_->setEnabled(!ViewOnly() && unsaved());
  ConfirmSave = biSaveData_->isEnabled();
  cbTypeParagraph_->setEnabled(false);
  biDeleteEntityInstance_->setEnabled(QApplication::focusWidget() == tvExistEntity_);
  for (forms::TTBItem* formatting : {biSetCenter_, biSetLeft_, biSetRight_, biJustify_, biFont_})
    formatting->setEnabled(!ViewOnly());
  bbtnSave()->setEnabled(biSaveData_->isEnabled() && !ViewOnly());
  bbtnCancel()->setEnabled(true);
}

void TfrmParagraphOrderEditor::SetViewOnly(bool value) {
  grids::TfrmTemplateEditorTavn::SetViewOnly(value);
  dbTemplParText_->setReadOnly(value);
  RefreshItemsState();
}

bool TfrmParagraphOrderEditor::CloseQueryYes() {
  if (!isSaveChanges()) return false;
  ConfirmSave = false;
  return true;
}

bool TfrmParagraphOrderEditor::IsShowConfirmSaveDlg() {
  return (unsaved() || biSaveData_->isEnabled()) && !ViewOnly() && loaded_;
}

// ---- the visitors ---------------------------------------------------------------------------------

CSaveParameterParagraph::CSaveParameterParagraph(ora::TOracleQuery* insert,
                                                 ora::TOracleQuery* deleteAll,
                                                 const QString& paragraphId)
    : insert_(insert), deleteAll_(deleteAll), paragraphId_(paragraphId) {
  TAVN_DEVELOPER_CHECK(insert && deleteAll,
                       "CSaveParameterParagraph.Create:\r\nnot (Assigned(AquAttrInstance) and "
                       "Assigbed(AquDelParameterPar))\r\n");
  TAVN_DEVELOPER_CHECK(!paragraphId.trimmed().isEmpty(),
                       "CSaveParameterParagraph.Create:\r\nLength(Trim(AParagraphID)) = 0\r\n");
}

void CSaveParameterParagraph::DeleteAll() {
  deleteAll_->SetVariable("paragraph_id", paragraphId_);
  deleteAll_->Execute();
}

void CSaveParameterParagraph::Execute(QTreeWidgetItem* node) {
  if (!node)
    throw ora::Exception(QStringLiteral("CSaveDataInstanceTreeNode.Execute:\r\nnot Assigned(vNode)"));
  CDataNodeWithChild* data = NodeData(node);
  if (!data)
    throw ora::Exception(
        QStringLiteral("CSaveDataInstanceTreeNode.Execute:\r\nnot Assigned(vNode.Data)"));
  if (!data->IsInstance()) SaveAttrInstance(data);
}

void CSaveParameterParagraph::SaveAttrInstance(CDataNodeWithChild* attribute) {
  TAVN_DEVELOPER_CHECK(attribute, "CSaveParameterParagraph.SaveAttrInstance:\r\nnot Assigned(AChild)");
  insert_->SetVariable("i_order_paragraph_parameter_id", tavn::GenerateRecordKey(12));
  insert_->SetVariable("i_paragraph_id", paragraphId_);
  insert_->SetVariable("i_order_par_order_param_id", attribute->Id());
  const bool chosen = attribute->HasValue();
  insert_->SetVariable("i_parameter_value", chosen ? attribute->Value().ValueId : QString());
  insert_->SetVariable("i_parameter_text", chosen ? attribute->Value().ValueText : QString());
  insert_->Execute();
}

CTreeNodesStructCreator::CTreeNodesStructCreator(QTreeWidgetItem* instance,
                                                 TfrmParagraphOrderEditor* form)
    : instance_(instance), form_(form) {
  TAVN_DEVELOPER_CHECK(instance,
                       "CTreeNodesStructCreator.SetInstanceNode: не визначений кореневий вузол");
  TAVN_DEVELOPER_CHECK(form, "CTreeNodesStructCreator.Create: not Assigned(FFormEditor)\r\n");
}

void CTreeNodesStructCreator::Execute(QTreeWidgetItem* node) {
  TAVN_DEVELOPER_CHECK(node, "CTreeNodesStructCreator.Execute:\r\nnot Assigned(vNode)\r\n");
  CDataNodeWithChild* data = NodeData(node);
  TAVN_DEVELOPER_CHECK(data, "CTreeNodesStructCreator.Execute:\r\nnot not Assigned(vNode.Data)\r\n");
  if (Mode == 0)
    ReadParameterValueFromBase(data);
  else if (Mode == 1)
    WriteParameterValueToDoc(data);
  else
    TAVN_DEVELOPER_CHECK(false, "Некоректний режим роботи процедури CTreeNodesStructCreator.Execute\r\n");
}

QString CTreeNodesStructCreator::ReaderValue(const QString& field) const {
  ora::TOracleDataSet* reader = form_->odsReaderParamValue_.get();
  if (!reader->Active()) return QString();
  ora::TField* value = reader->FindField(field);
  TAVN_DEVELOPER_CHECK(value, QString("Невірне найменування поля для отримання значення "
                                      "атрибуту, поле [%1]\r\n")
                                  .arg(field));
  if (reader->IsEmpty() || value->IsNull()) return QString::fromUtf8(kNoData);
  return value->AsString();
}

void CTreeNodesStructCreator::ReadParameterValueFromBase(CDataNodeWithChild* attribute) {
  TAVN_DEVELOPER_CHECK(attribute, "CTreeNodesStructCreator.ReadParameterValueFromBase\r\n"
                                  "not Assigned(ADataNodeWithChild)\r\n");
  if (attribute->IsInstance()) return;
  attribute->Value().ValueId = ReaderValue(attribute->SqlIdField);
  attribute->Value().ValueText = ReaderValue(attribute->SqlValueField);
}

void CTreeNodesStructCreator::WriteParameterValueToDoc(CDataNodeWithChild* attribute) {
  TAVN_DEVELOPER_CHECK(attribute, "CTreeNodesStructCreator.WriteParameterValueToDoc\r\n"
                                  "not Assigned(ADataNodeWithChild)\r\n");
  if (attribute->IsInstance() || attribute->OutPrecenceCounter() <= 0) return;
  UpdateKeywordsByTag(form_->dbTemplParText(),
                      {attribute->Id(), attribute->Value().ValueId, attribute->Value().ValueText});
}

void ParagraphOrderEditorExecute(const QString& orderId, const QString& paragraphId,
                                 const QString& templateId, const QIcon& icon, bool viewOnly) {
  std::unique_ptr<TfrmParagraphOrderEditor> form(forms::CreateForm<TfrmParagraphOrderEditor>());
  form->SetID_Order(orderId);
  form->SetID_Paragraph(paragraphId);
  form->SetID_TemplParagraph(templateId);
  form->setWindowIcon(icon);
  form->SetViewOnly(viewOnly);
  form->ShowModal();
}

} // namespace orders
