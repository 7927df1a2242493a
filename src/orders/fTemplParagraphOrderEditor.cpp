#include "fTemplParagraphOrderEditor.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>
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
#include "cParagraphEditorCore.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fOrderParamForTableEditor.h"
#include "libDOA.h"
#include "uColors.h"
#include "uFormComponents.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOrderRights.h"
#include "uRealizeMainFormInterfaces.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kSelectSQL[] =
    "select dop.rowid, dop.order_paragraph_id, dop.order_paragraph_name, dop.doc_paragraph, "
    "dop.paragraph_type_id, 0 is_insert, dop.xmin::text row_version "
    "from dict_order_paragraph dop where dop.order_paragraph_id = :id_order_paragraph";

// A new template and a changed one are written by the one routine; IS_INSERT tells them apart.
const char kUpsertSQL[] =
    "begin pck_order.upsert_dict_order_paragraph(o_doa__rowid => :o_doa__rowid, "
    "i_order_paragraph_id => :order_paragraph_id, "
    "i_order_paragraph_name => :order_paragraph_name, i_doc_paragraph => :doc_paragraph, "
    "i_paragraph_type_id => :paragraph_type_id, i_updatescript => 'empty', i_is_used => 1, "
    "i_is_insert => :is_insert, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";

// The entity kinds and the attributes that the paragraph type offers.
const char kEntitySQL[] =
    "select doe.order_entity_id, doe.order_entity_name, dop.order_parameter_id, "
    "dop.order_parameter_name from dict_order_entity doe "
    "join dict_order_parameter dop on dop.order_entity_id = doe.order_entity_id "
    "join dict_paragraph_type_parameter dptp on dptp.order_parameter_id = dop.order_parameter_id "
    "and dptp.paragraph_type_id = :paragraph_type_id "
    "where doe.is_used = 1 order by doe.order_entity_id, dop.order_parameter_id";

// The template's instances, each followed by every attribute its type offers: the stored ones
// with their keys, the others with new keys; an attribute row carries its parameter's id as
// ORDER_ENTITY_ID.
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
    "coalesce(dopp.order_par_order_prm_id, get_unique_12()), dop.order_parameter_id, "
    "dop.order_parameter_name, dop.sql_id_field, dop.sql_value_field, dop.editor_name "
    "from dict_order_instance_entity die "
    "join dict_order_entity doe on doe.order_entity_id = die.order_entity_id "
    "join dict_order_paragraph p on p.order_paragraph_id = die.order_paragraph_id "
    "join dict_paragraph_type_parameter dptp on dptp.paragraph_type_id = p.paragraph_type_id "
    "join dict_order_parameter dop on dop.order_parameter_id = dptp.order_parameter_id "
    "and dop.order_entity_id = die.order_entity_id "
    "left join dict_order_paragraph_prm dopp on dopp.instance_entity_id = die.instance_entity_id "
    "and dopp.order_parameter_id = dop.order_parameter_id "
    "where die.order_paragraph_id = :id_order_paragraph) par "
    "order by par.number_instance, par.instance_entity_id, par.order_parameter_name nulls first";

const char kSaveInstanceSQL[] =
    "begin pck_order.upsert_dict_order_inst_entity(o_doa__rowid => :o_doa__rowid, "
    "i_instance_entity_id => :instance_entity_id, i_order_entity_id => :order_entity_id, "
    "i_order_paragraph_id => :order_paragraph_id, i_number_instance => :number_instance); end;";

const char kSaveAttributeSQL[] =
    "begin pck_order.upsert_dict_order_par_prm(o_doa__rowid => :o_doa__rowid, "
    "i_order_parameter_id => :order_parameter_id, "
    "i_order_par_order_prm_id => :order_par_order_prm_id, "
    "i_parameter_order => :parameter_order, i_instance_entity_id => :instance_entity_id); end;";

const char kDeleteInstancesSQL[] =
    "begin pck_order.del_inst_entity_for_templ_par(:order_paragraph_id); end;";

struct FieldLabel {
  const char* name;
  const char* label;
  bool required;
};
const FieldLabel kLabels[] = {
    {"ORDER_PARAGRAPH_ID", "ІД шаблону параграфу", true},
    {"ORDER_PARAGRAPH_NAME", "Найменування шаблону параграфу", true},
    {"DOC_PARAGRAPH", "Текст шаблону параграфу", false},
    {"PARAGRAPH_TYPE_ID", "Тип параграфу", true},
    {"IS_INSERT", "Ознака додавання", false},
};

QColor splitterColour(prefs::TPreference* preference) {
  QColor colour(Qt::blue);
  if (!preference) return colour;
  try {
    const QColor stored = util::ColorToQColor(preference->GetIntParamByNam("CL_SPLITTER"));
    if (stored.isValid()) colour = stored;
  } catch (const ora::Exception&) {
    // Preferences not read yet: the designed colour.
  }
  return colour;
}

std::unique_ptr<ora::TOracleQuery> statement(const char* sql) {
  auto query = std::make_unique<ora::TOracleQuery>(dmMain ? dmMain->ossnMain : nullptr);
  query->SQL = QStringList{QString::fromUtf8(sql)};
  return query;
}

} // namespace

TfrmTemplParagraphOrderEditor::TfrmTemplParagraphOrderEditor(QWidget* parent)
    : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmTemplParagraphOrderEditor");
  setWindowTitle("Шаблон параграфа");
  resize(900, 560);
  setMinimumSize(640, 400);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };

  odsTemplParagraph_ = std::make_unique<ora::TOracleDataSetEx>();
  odsTemplParagraph_->setObjectName("odsTemplParagraph");
  odsTemplParagraph_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsTemplParagraph_->SQL = QStringList{kSelectSQL};
  odsTemplParagraph_->DeclareVariable("id_order_paragraph", ora::VarType::String);
  odsTemplParagraph_->CachedUpdates = true;
  odsTemplParagraph_->SQLInsert = kUpsertSQL;
  odsTemplParagraph_->SQLUpdate = kUpsertSQL;
  odsTemplParagraph_->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate);
  odsTemplParagraph_->AfterOpen = [](ora::TOracleDataSet* ds) {
    for (const FieldLabel& column : kLabels) {
      ora::TField* field = ds->FieldByName(column.name);
      field->DisplayLabel = QString::fromUtf8(column.label);
      field->Required = column.required;
    }
  };
  odsTemplParagraph_->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) {
    RefreshItemsState();
  };
  connect(odsTemplParagraph_.get(), &ora::TOracleDataSet::StateChanged, this,
          [this] { RefreshItemsState(); });

  odsEntity_ = std::make_unique<ora::TOracleDataSet>();
  odsEntity_->setObjectName("odsEntity");
  odsEntity_->Session = odsTemplParagraph_->Session;
  odsEntity_->SQL = QStringList{kEntitySQL};
  odsEntity_->DeclareVariable("paragraph_type_id", ora::VarType::Integer);
  odsEntity_->ReadOnly = true;

  odsEntityInstance_ = std::make_unique<ora::TOracleDataSet>();
  odsEntityInstance_->setObjectName("odsEntityInstance");
  odsEntityInstance_->Session = odsTemplParagraph_->Session;
  odsEntityInstance_->SQL = QStringList{kInstanceSQL};
  odsEntityInstance_->DeclareVariable("id_order_paragraph", ora::VarType::String);
  odsEntityInstance_->ReadOnly = true;

  oqSaveEntityInstance_ = statement(kSaveInstanceSQL);
  oqSaveEntityInstance_->DeclareVariable("o_doa__rowid", ora::VarType::Integer);
  oqSaveEntityInstance_->DeclareVariable("instance_entity_id", ora::VarType::String);
  oqSaveEntityInstance_->DeclareVariable("order_entity_id", ora::VarType::Integer);
  oqSaveEntityInstance_->DeclareVariable("order_paragraph_id", ora::VarType::String);
  oqSaveEntityInstance_->DeclareVariable("number_instance", ora::VarType::Integer);
  oqSaveAttrInstance_ = statement(kSaveAttributeSQL);
  oqSaveAttrInstance_->DeclareVariable("o_doa__rowid", ora::VarType::Integer);
  oqSaveAttrInstance_->DeclareVariable("order_parameter_id", ora::VarType::Integer);
  oqSaveAttrInstance_->DeclareVariable("order_par_order_prm_id", ora::VarType::String);
  oqSaveAttrInstance_->DeclareVariable("parameter_order", ora::VarType::Integer);
  oqSaveAttrInstance_->DeclareVariable("instance_entity_id", ora::VarType::String);
  oqDeleteEntityInstance_ = statement(kDeleteInstancesSQL);
  oqDeleteEntityInstance_->DeclareVariable("order_paragraph_id", ora::VarType::String);

  buildControls();
  core_ = std::make_unique<TParagraphEditorCore>(dbTemplParText_, tvExistEntity_,
                                                 "TfrmTemplParagraphOrderEditor");
}

TfrmTemplParagraphOrderEditor::~TfrmTemplParagraphOrderEditor() {
  core_.reset();
  // The controls go before the datasets they show.
  delete tvExistEntity_;
  tvExistEntity_ = nullptr;
  delete dbTemplParText_;
  dbTemplParText_ = nullptr;
}

void TfrmTemplParagraphOrderEditor::buildControls() {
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
  biSaveData_ = item("biSaveData", "Зберегти", forms::kImageSave);
  biSaveData_->setToolTip("Збереження");
  biSaveData_->setShortcut(QKeySequence("Ctrl+S"));
  biSaveData_->setEnabled(false);
  bicContainer_->AddSeparator();
  biSetLeft_ = item("biSetLeft", "Вліво", -1);
  biSetCenter_ = item("biSetCenter", "По центру", -1);
  biSetRight_ = item("biSetRight", "Вправо", -1);
  biJustify_ = item("biJustify", "По ширині", -1);
  alignment_ = new QActionGroup(this);
  alignment_->setExclusive(true);
  for (forms::TTBItem* aligned : {biSetLeft_, biSetCenter_, biSetRight_, biJustify_}) {
    aligned->setCheckable(true);
    alignment_->addAction(aligned);
  }
  biSetLeft_->setChecked(true);
  bicContainer_->AddSeparator();
  biFont_ = item("biFont", "Шрифт", -1);
  bicContainer_->AddSeparator();
  biDeleteEntityInstance_ = item("biDeleteEntityInstance", "Видалити об'єкт", forms::kImageDelete);

  QWidget* area = ClientArea();
  auto* layout = new QVBoxLayout(area);
  auto* pnlHeaderFooter = new QWidget(area);
  pnlHeaderFooter->setObjectName("pnlHeaderFooter");
  auto* grid = new QGridLayout(pnlHeaderFooter);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(1, 1);
  edTemplParagraphNm_ = new QLineEdit(pnlHeaderFooter);
  edTemplParagraphNm_->setObjectName("edTemplParagraphNm");
  cbTypeParagraph_ = new QComboBox(pnlHeaderFooter);
  cbTypeParagraph_->setObjectName("cbTypeParagraph");
  auto* nameLabel = new QLabel("Найменування шаблону параграфу:", pnlHeaderFooter);
  nameLabel->setBuddy(edTemplParagraphNm_);
  auto* typeLabel = new QLabel("Тип параграфу:", pnlHeaderFooter);
  typeLabel->setBuddy(cbTypeParagraph_);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(edTemplParagraphNm_, 0, 1);
  grid->addWidget(typeLabel, 1, 0);
  grid->addWidget(cbTypeParagraph_, 1, 1);
  layout->addWidget(pnlHeaderFooter);

  splVertical_ = new QSplitter(Qt::Horizontal, area);
  splVertical_->setObjectName("splVertical");
  splVertical_->setChildrenCollapsible(false);
  dbTemplParText_ = new TDBRichViewEditLayout(splVertical_);
  dbTemplParText_->setObjectName("dbTemplParText");
  rvsKeyword_ = CreateKeywordStyleSheet(this);
  dbTemplParText_->SetStyle(rvsKeyword_);
  dbTemplParText_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* pnlEntity = new QWidget(splVertical_);
  pnlEntity->setObjectName("pnlEntity");
  auto* entityLayout = new QVBoxLayout(pnlEntity);
  entityLayout->setContentsMargins(0, 0, 0, 0);
  splEntityAndInstance_ = new QSplitter(Qt::Vertical, pnlEntity);
  splEntityAndInstance_->setObjectName("splEntityAndInstance");
  splEntityAndInstance_->setChildrenCollapsible(false);
  auto treePanel = [this](const char* caption, const char* name) {
    auto* panel = new QWidget(splEntityAndInstance_);
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(new QLabel(QString::fromUtf8(caption), panel));
    auto* tree = new QTreeWidget(panel);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inside->addWidget(tree, 1);
    return tree;
  };
  tvEntity_ = treePanel("Набір об'єктів", "tvEntity");
  tvExistEntity_ = treePanel("Набір об'єктів для шаблону наказу", "tvExistEntity");
  tvExistEntity_->setDragEnabled(true);
  tvExistEntity_->setDragDropMode(QAbstractItemView::DragOnly);
  tvExistEntity_->setContextMenuPolicy(Qt::CustomContextMenu);
  entityLayout->addWidget(splEntityAndInstance_);
  splVertical_->addWidget(dbTemplParText_);
  splVertical_->addWidget(pnlEntity);
  splVertical_->setStretchFactor(0, 3);
  splVertical_->setStretchFactor(1, 1);
  layout->addWidget(splVertical_, 1);

  ppEditMenu_ = new QMenu(this);
  ppEditMenu_->setObjectName("ppEditMenu");
  ppiDeleteKeyword_ = ppEditMenu_->addAction("Видалити реквізит об'єкта");
  ppiDeleteKeyword_->setObjectName("ppiDeleteKeyword");
  ppiDeleteKeyword_->setShortcut(QKeySequence("Shift+Ctrl+Del"));
  ppiAddEntityInstanceAttr_ = ppEditMenu_->addAction("Додати реквізит об'єкта");
  ppiAddEntityInstanceAttr_->setObjectName("ppiAddEntityInstanceAttr");
  ppiAddEntityInstanceAttr_->setShortcut(QKeySequence("Shift+Ctrl+Ins"));
  ppiDelEntityInstance_ = ppEditMenu_->addAction("Видалити об'єкт");
  ppiDelEntityInstance_->setObjectName("ppiDelEntityInstance");
  ppiAddTable_ = ppEditMenu_->addAction("Додати таблицю");
  ppiAddTable_->setObjectName("ppiAddTable");
  // The shortcuts work in the text and the instance tree, whatever the menu shows.
  for (QAction* action : {ppiDeleteKeyword_, ppiAddEntityInstanceAttr_}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  SetPopupMenu(ppEditMenu_);
  connect(ppEditMenu_, &QMenu::aboutToShow, this, [this] { UpdatePopupItems(); });
  connect(dbTemplParText_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ppEditMenu_->popup(dbTemplParText_->viewport()->mapToGlobal(at));
  });
  connect(tvExistEntity_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ppEditMenu_->popup(tvExistEntity_->viewport()->mapToGlobal(at));
  });

  controls::BindLineEdit(edTemplParagraphNm_, odsTemplParagraph_.get(), "ORDER_PARAGRAPH_NAME");
  controls::BindComboBox(cbTypeParagraph_, odsTemplParagraph_.get(), "PARAGRAPH_TYPE_ID");
  dbTemplParText_->SetDataSource(odsTemplParagraph_.get());
  dbTemplParText_->SetDataField("DOC_PARAGRAPH");

  connect(biSaveData_, &QAction::triggered, this, [this] { isSaveChanges(); });
  connect(biSetLeft_, &QAction::triggered, dbTemplParText_, &TDBRichViewEditLayout::LeftText);
  connect(biSetCenter_, &QAction::triggered, dbTemplParText_,
          &TDBRichViewEditLayout::CenterText);
  connect(biSetRight_, &QAction::triggered, dbTemplParText_, &TDBRichViewEditLayout::RightText);
  connect(biJustify_, &QAction::triggered, dbTemplParText_, &TDBRichViewEditLayout::JustifyText);
  connect(biFont_, &QAction::triggered, dbTemplParText_, &TDBRichViewEditLayout::ShowFontDialog);
  dbTemplParText_->OnLeftText = [this](TDBRichViewEdit*) { biSetLeft_->setChecked(true); };
  dbTemplParText_->OnCenterText = [this](TDBRichViewEdit*) { biSetCenter_->setChecked(true); };
  dbTemplParText_->OnRightText = [this](TDBRichViewEdit*) { biSetRight_->setChecked(true); };
  dbTemplParText_->OnJustifyText = [this](TDBRichViewEdit*) { biJustify_->setChecked(true); };
  connect(biDeleteEntityInstance_, &QAction::triggered, this, [this] { DeleteSelectedInstance(); });
  connect(ppiDeleteKeyword_, &QAction::triggered, this, [this] { DeleteKeywordAtCaret(); });
  connect(ppiAddEntityInstanceAttr_, &QAction::triggered, this, [this] { AddAttributeToText(); });
  connect(ppiDelEntityInstance_, &QAction::triggered, this, [this] { DeleteSelectedInstance(); });
  connect(ppiAddTable_, &QAction::triggered, this, [this] { AddTable(); });
  connect(tvEntity_, &QTreeWidget::itemDoubleClicked, this,
          [this] { AddInstanceFromCatalogue(); });
  connect(tvExistEntity_, &QTreeWidget::itemDoubleClicked, this, [this] { AddAttributeToText(); });
  connect(cbTypeParagraph_, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
  tvExistEntity_->installEventFilter(this);

  // Dragging an attribute of an instance onto the text puts its keyword item where it drops.
  dbTemplParText_->OnDragOver = [this](QDragMoveEvent* event) {
    if (event->source() != tvExistEntity_ && event->source() != tvExistEntity_->viewport())
      return false;
    if (ViewOnly() || !selectedAttributeNode()) {
      event->ignore();
      return true;
    }
    event->acceptProposedAction();
    return true;
  };
  dbTemplParText_->OnDropFromOutside = [this](QDropEvent* event) {
    if (event->source() != tvExistEntity_ && event->source() != tvExistEntity_->viewport())
      return false;
    event->acceptProposedAction();
    const QPoint at = event->position().toPoint();
    MoveCaretToPoint(dbTemplParText_, at.x(), at.y());
    AddAttributeToText();
    return true;
  };
}

void TfrmTemplParagraphOrderEditor::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(11);
  SetBaseCaption("Шаблон параграфа");
  // Text typed next to a keyword item takes the normal style, current when the window is made.
  dbTemplParText_->PlainStyleNo = 0;
  const QColor splitter = splitterColour(GetPreference());
  forms::SetSplitterColor(splVertical_, splitter);
  forms::SetSplitterColor(splEntityAndInstance_, splitter);
  // Templates are written only where the installation serves a school (the server checks it).
  if (forms::ApplicationMainForm() && shell::IsNotSchool()) SetViewOnly(true);
}

bool TfrmTemplParagraphOrderEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tvExistEntity_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    RefreshItemsState();
  return grids::TfrmTemplateEditorTavn::eventFilter(watched, event);
}

// ---- loading --------------------------------------------------------------------------------------

void TfrmTemplParagraphOrderEditor::SetID_TemplParagraph(const QString& id, bool isNew) {
  loaded_ = false;
  id_ = id.left(12);
  isNew_ = isNew;
  odsTemplParagraph_->Close();
  odsTemplParagraph_->SetVariable("id_order_paragraph", id_);
  odsTemplParagraph_->Open();
  if (odsTemplParagraph_->IsEmpty()) {
    if (!isNew)
      throw ora::Exception("Шаблон параграфу наказу не існує!\r\n"
                           "TfrmTemplParagraphOrder.SetID_TemplParagraph");
    odsTemplParagraph_->Insert();
    odsTemplParagraph_->FieldByName("ORDER_PARAGRAPH_ID")->SetValue(id_);
    odsTemplParagraph_->FieldByName("IS_INSERT")->SetValue(1);
  } else {
    isNew_ = false;
  }
  // The keyword items the stored text holds, per tag: the attributes' counters start there.
  core_->CountKeywords();
  {
    const QSignalBlocker quiet(cbTypeParagraph_);
    controls::FillComboFromDictionary(cbTypeParagraph_, "ORDER_PARAGRAPH_TYPE");
    ora::TField* type = odsTemplParagraph_->FieldByName("PARAGRAPH_TYPE_ID");
    if (type->IsNull()) {
      cbTypeParagraph_->setCurrentIndex(-1);
    } else {
      cbTypeParagraph_->setCurrentIndex(cbTypeParagraph_->findData(type->AsString()));
    }
    currentType_ = type->IsNull() ? -1 : type->AsInteger();
  }
  buildCatalogue();
  core_->LoadInstances(odsEntityInstance_.get(), id_, nullptr);
  tvExistEntity_->expandAll();
  if (dbTemplParText_->document()->isEmpty()) {
    // A new text is typed in the normal style.
    QTextCursor caret = dbTemplParText_->textCursor();
    caret.setCharFormat(dbTemplParText_->TextStyleFormat(0));
    dbTemplParText_->setTextCursor(caret);
  }
  InstanceKey = id_;
  SetSubCaption(odsTemplParagraph_->FieldByName("ORDER_PARAGRAPH_NAME")->AsString());
  loaded_ = true;
  RefreshItemsState();
}

void TfrmTemplParagraphOrderEditor::buildCatalogue() {
  tvEntity_->clear();
  const int type = cbTypeParagraph_->currentIndex() < 0
                       ? -1
                       : cbTypeParagraph_->currentData().toString().toInt();
  if (cbTypeParagraph_->currentIndex() < 0) return;
  odsEntity_->Close();
  odsEntity_->SetVariable("paragraph_type_id", type);
  odsEntity_->Open();
  QTreeWidgetItem* entity = nullptr;
  QString last;
  for (odsEntity_->First(); !odsEntity_->Eof(); odsEntity_->Next()) {
    const QString entityId = odsEntity_->FieldByName("ORDER_ENTITY_ID")->AsString();
    if (!entity || entityId != last) {
      entity = new QTreeWidgetItem(
          QStringList{odsEntity_->FieldByName("ORDER_ENTITY_NAME")->AsString()});
      if (!entityId.trimmed().isEmpty()) SetCataloguePayload(entity, {entityId, true});
      tvEntity_->addTopLevelItem(entity);
      last = entityId;
    }
    auto* parameter = new QTreeWidgetItem(
        QStringList{odsEntity_->FieldByName("ORDER_PARAMETER_NAME")->AsString()});
    const QString parameterId = odsEntity_->FieldByName("ORDER_PARAMETER_ID")->AsString();
    if (!parameterId.trimmed().isEmpty()) SetCataloguePayload(parameter, {parameterId, false});
    entity->addChild(parameter);
  }
  tvEntity_->expandAll();
}

void TfrmTemplParagraphOrderEditor::typeChanged() {
  RefreshItemsState();
  if (!loaded_ || !isNew_) return;
  if (tvExistEntity_->topLevelItemCount() > 0) {
    // The instances are the old type's: the type stays.
    {
      const QSignalBlocker quiet(cbTypeParagraph_);
      cbTypeParagraph_->setCurrentIndex(cbTypeParagraph_->findData(QString::number(currentType_)));
    }
    odsTemplParagraph_->FieldByName("PARAGRAPH_TYPE_ID")->SetValue(currentType_);
    klarn::MessageDlg("TfrmTemplParagraphOrderEditor.dbTemplParTextChange:\r\nЄ екземпляри "
                      "сутностей створені для даного типу параграфу!",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  currentType_ = cbTypeParagraph_->currentIndex() < 0
                     ? -1
                     : cbTypeParagraph_->currentData().toString().toInt();
  buildCatalogue();
}

CManagerUniqueNumber* TfrmTemplParagraphOrderEditor::Manager() const { return core_->Manager(); }

CDocumentWorker* TfrmTemplParagraphOrderEditor::Worker() const { return core_->Worker(); }

// ---- the user's actions ---------------------------------------------------------------------------

QTreeWidgetItem* TfrmTemplParagraphOrderEditor::selectedInstanceNode() const {
  QTreeWidgetItem* node = tvExistEntity_->currentItem();
  CDataNodeWithChild* data = NodeData(node);
  return data && data->IsInstance() ? node : nullptr;
}

QTreeWidgetItem* TfrmTemplParagraphOrderEditor::selectedAttributeNode() const {
  QTreeWidgetItem* node = tvExistEntity_->currentItem();
  CDataNodeWithChild* data = NodeData(node);
  return data && !data->IsInstance() && node->parent() ? node : nullptr;
}

void TfrmTemplParagraphOrderEditor::AddInstanceFromCatalogue() {
  if (ViewOnly() || !loaded_) return;
  QTreeWidgetItem* node = tvEntity_->currentItem();
  if (!node || node->parent()) return;
  COrderEntity entity(tvExistEntity_, id_, core_->Manager());
  core_->CreateInstanceNodes(entity.CreateFromEntityNode(node));
  // A new instance is a change to save.
  odsTemplParagraph_->SetModified(true);
  RefreshItemsState();
}

void TfrmTemplParagraphOrderEditor::AddAttributeToText() {
  if (ViewOnly() || !loaded_) return;
  QTreeWidgetItem* node = selectedAttributeNode();
  if (!node || Worker()->HasTagAtCursor()) return;
  core_->Notify({NodeData(node->parent()), NodeData(node)});
  TParagraphEditorCore::ChangeCounter(node, 1);
  dbTemplParText_->setFocus();
}

void TfrmTemplParagraphOrderEditor::DeleteKeywordAtCaret() {
  if (ViewOnly() || !loaded_ || !Worker()->HasTagAtCursor()) return;
  Worker()->DeleteCurrentKeyword();
}

void TfrmTemplParagraphOrderEditor::DeleteSelectedInstance() {
  if (ViewOnly() || !loaded_) return;
  QTreeWidgetItem* node = selectedInstanceNode();
  if (!node) return;
  // Its keyword items go out of the text, tables included, with its nodes.
  core_->DeleteInstance(node);
  odsTemplParagraph_->SetModified(true);
  RefreshItemsState();
}

void TfrmTemplParagraphOrderEditor::DeleteNodeInstance(QTreeWidgetItem* node,
                                                       ITreeExecute* visitor, bool withNode) {
  if (!node || !visitor)
    throw ora::Exception(QStringLiteral("TfrmTemplParagraphOrderEditor.DeleteNodeInstance:\r\n"
                                        "not Assigned(ANode) or not Assigned(AExecuter)"));
  if (withNode) visitor->Execute(node);
  for (int i = 0; i < node->childCount(); ++i) visitor->Execute(node->child(i));
}

void TfrmTemplParagraphOrderEditor::AddTable() {
  if (ViewOnly() || !loaded_) return;
  int columns = 1;
  int rows = 1;
  if (!OrderParamForTableModalExecute(columns, rows)) return;
  Worker()->InsertTable(rows, columns);
}

bool TfrmTemplParagraphOrderEditor::inText() const {
  const QWidget* focused = QApplication::focusWidget();
  return focused && (focused == dbTemplParText_ || dbTemplParText_->isAncestorOf(focused));
}

void TfrmTemplParagraphOrderEditor::UpdatePopupItems() {
  const bool text = inText();
  const bool editable = !ViewOnly() && loaded_;
  const bool keyword = Worker()->HasTagAtCursor();
  const bool inTree = QApplication::focusWidget() == tvExistEntity_;
  ppiDeleteKeyword_->setVisible(text && editable && keyword);
  ppiDeleteKeyword_->setEnabled(ppiDeleteKeyword_->isVisible());
  const bool canAdd = text && editable && !keyword && selectedAttributeNode();
  ppiAddEntityInstanceAttr_->setVisible(canAdd);
  ppiAddEntityInstanceAttr_->setEnabled(canAdd);
  ppiAddTable_->setVisible(text && editable && !keyword);
  ppiAddTable_->setEnabled(ppiAddTable_->isVisible());
  ppiDelEntityInstance_->setVisible(editable && inTree);
  ppiDelEntityInstance_->setEnabled(editable && inTree && selectedInstanceNode());
}

// ---- saving ---------------------------------------------------------------------------------------

bool TfrmTemplParagraphOrderEditor::unsaved() const {
  return odsTemplParagraph_->Active() &&
         (odsTemplParagraph_->IsModified() ||
          odsTemplParagraph_->state() == ora::TOracleDataSet::dsEdit ||
          odsTemplParagraph_->state() == ora::TOracleDataSet::dsInsert);
}

bool TfrmTemplParagraphOrderEditor::isSaveChanges() {
  if (ViewOnly() || !loaded_ || !odsTemplParagraph_->Active() || odsTemplParagraph_->IsEmpty())
    return false;
  // Every save writes the record, so that its version guards the instances written under it.
  if (odsTemplParagraph_->state() == ora::TOracleDataSet::dsBrowse) odsTemplParagraph_->Edit();
  dbTemplParText_->UpdateField();
  QString label;
  QWidget* control = nullptr;
  if (FindEmptyRequiredField(this, odsTemplParagraph_.get(), label, control)) {
    klarn::MessageDlg(QString("Поле \"%1\" не заповнене").arg(label), klarn::mtError,
                      {klarn::mbOK});
    if (control) FocusControlOnPage(control);
    return false;
  }
  odsTemplParagraph_->Post();
  ora::TOracleSession* session = odsTemplParagraph_->Session;
  try {
    ApplyDataSetUpdates({odsTemplParagraph_.get()}, false, false);
    CSaveDataInstanceTreeNode saver(oqSaveEntityInstance_.get(), oqSaveAttrInstance_.get(),
                                    oqDeleteEntityInstance_.get(), id_);
    saver.DeleteAllInstances();
    WalkInstanceTree(tvExistEntity_, &saver, true);
    session->Commit();
  } catch (const std::exception& e) {
    // Nothing of the save stays; the window keeps the text and the instances.
    if (session->InTransaction()) session->Rollback();
    if (!ShowSuspectedError(e, {QStringLiteral("cnstErrDuplicateName")})) ShowSaveError(e);
    RefreshItemsState();
    return false;
  }
  odsTemplParagraph_->SetModified(false);
  if (odsTemplParagraph_->FieldByName("IS_INSERT")->AsInteger() == 1) {
    // The template is stored now: the next save updates it, and its type stays.
    odsTemplParagraph_->Edit();
    odsTemplParagraph_->FieldByName("IS_INSERT")->SetValue(0);
    odsTemplParagraph_->Post();
    odsTemplParagraph_->SetModified(false);
    isNew_ = false;
  }
  SetSubCaption(odsTemplParagraph_->FieldByName("ORDER_PARAGRAPH_NAME")->AsString());
  RefreshItemsState();
  return true;
}

void TfrmTemplParagraphOrderEditor::RefreshItemsState() {
  if (!biSaveData_ || !loaded_) return;
  biSaveData_->setEnabled(!ViewOnly() && unsaved());
  ConfirmSave = biSaveData_->isEnabled();
  const bool typeEditable = !ViewOnly() && isNew_ && tvExistEntity_->topLevelItemCount() == 0;
  cbTypeParagraph_->setEnabled(typeEditable);
  if (odsTemplParagraph_->Active())
    odsTemplParagraph_->FieldByName("PARAGRAPH_TYPE_ID")->ReadOnly = !typeEditable;
  biDeleteEntityInstance_->setEnabled(!ViewOnly() &&
                                      QApplication::focusWidget() == tvExistEntity_);
  for (forms::TTBItem* formatting : {biSetCenter_, biSetLeft_, biSetRight_, biJustify_, biFont_})
    formatting->setEnabled(!ViewOnly());
}

void TfrmTemplParagraphOrderEditor::SetViewOnly(bool value) {
  grids::TfrmTemplateEditorTavn::SetViewOnly(value);
  dbTemplParText_->setReadOnly(value);
  tvExistEntity_->setDragEnabled(!value);
  RefreshItemsState();
}

bool TfrmTemplParagraphOrderEditor::CloseQueryYes() {
  const bool saved = isSaveChanges();
  if (!saved || unsaved()) return false;
  ConfirmSave = false;
  return true;
}

bool TfrmTemplParagraphOrderEditor::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && biSaveData_->isEnabled();
}

TfrmTemplParagraphOrderEditor* TemplParagraphOrderEditorExecute(const QString& id, bool isNew,
                                                                const QIcon& icon,
                                                                bool viewOnly) {
  if (ShowOpenedForm(id.left(12))) return nullptr;
  // A user without the right to keep the templates reads them only.
  const bool mayKeep = OrderRights().templates;
  if (isNew && !mayKeep) return nullptr;
  std::unique_ptr<TfrmTemplParagraphOrderEditor> form(
      forms::CreateForm<TfrmTemplParagraphOrderEditor>());
  form->SetID_TemplParagraph(id, isNew);
  form->setWindowIcon(icon);
  if (!mayKeep) form->SetSubCaption(NoTemplateRightCaption());
  if (viewOnly || !mayKeep) form->SetViewOnly(true);
  form->RefreshItemsState();
  TfrmTemplParagraphOrderEditor* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

} // namespace orders
