#include "fTemplParagraphTree.h"

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "RichViewEditLayout.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fTemplParagraphOrderEditor.h"
#include "isTree.h"
#include "libDOA.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uOrderRights.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kTreeSQL[] =
    "select * from( select dop.order_paragraph_id, dop.paragraph_type_id "
    "from dict_order_paragraph dop, dict_paragraph_type dpt "
    "where dop.paragraph_type_id = dpt.paragraph_type_id ) hf";

const char kListSQL[] =
    "select * from( select dop.rowid, dop.order_paragraph_id, dop.order_paragraph_name, "
    "dop.doc_paragraph, dop.paragraph_type_id, dpt.paragraph_type_name, "
    "dop.xmin::text row_version from dict_order_paragraph dop, dict_paragraph_type dpt "
    "where dop.paragraph_type_id = dpt.paragraph_type_id ) hf";

const char kDeleteSQL[] =
    "begin pck_order.delete_dict_order_paragraph(i_order_paragraph_id => :order_paragraph_id, "
    "i_row_version => :old_row_version); end;";

const char kIsUsedSQL[] =
    "select pck_order.template_paragraph_is_used(i_templ_paragraph_id => :templ_paragraph_id) "
    "res";

const char kCopySQL[] =
    "begin pck_order.copy_template_paragraph(:templ_paragraph_id, :new_templ_paragraph_id); end;";

} // namespace

TfrmTemplParagraphTree::TfrmTemplParagraphTree(QWidget* parent) : TfrmOrderParagraphTree(parent) {
  setObjectName("frmTemplParagraphTree");
  setWindowTitle("Шаблони параграфів наказу");
  setToolTip("Шаблони параграфів наказу");
  resize(760, 440);
  setMinimumSize(460, 260);
  ftFilterTree()->SetTreeID(1955);
  ftFilterTree()->SQLBaseTableAlias = "hf";
  ftFilterTree()->SetSQL({kTreeSQL});
  ftFilterTree()->SetOptions(ftFilterTree()->Options() | tree::ShowEmptyParents);

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by",
                    QVariant::fromValue(ora::SqlFragment{"order by hf.order_paragraph_name"}));
  list->SQLDelete = kDeleteSQL;
  list->AllowOperations = ora::TOracleDataSetEx::OpDelete;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  list->AfterOpen = [](ora::TOracleDataSet* ds) {
    ds->FieldByName("ORDER_PARAGRAPH_NAME")->DisplayLabel =
        QStringLiteral("Найменування параграфу");
    ds->FieldByName("PARAGRAPH_TYPE_NAME")->DisplayLabel =
        QStringLiteral("Найменування типу параграфу");
  };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("ORDER_PARAGRAPH_NAME").Title("Найменування параграфу").Width(262).ReadOnly(),
       grids::TColumn("PARAGRAPH_TYPE_NAME")
           .Title("Найменування типу параграфу")
           .Width(183)
           .ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->SetMultiSelect(true);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { biEditTemplParagraphClick(); };
  dbrelText()->SetDataField("DOC_PARAGRAPH");
  dbrelText()->setReadOnly(true);

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  biAddTemplParagraph_ = item("biAddTemplParagraph", "Додати запис", forms::kImageAdd);
  biAddTemplParagraph_->setShortcut(QKeySequence(Qt::Key_Insert));
  biEditTemplParagraph_ = item("biEditTemplParagraph", "Редагувати запис", forms::kImageEdit);
  biEditTemplParagraph_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biDeleteTemplParagraph_ = item("biDeleteTemplParagraph", "Видалити запис", forms::kImageDelete);
  biCopyTemplate_ = item("biCopyTemplate", "Копіювати запис", forms::kImageCopy);
  connect(biAddTemplParagraph_, &QAction::triggered, this, [this] { biAddTemplParagraphClick(); });
  connect(biEditTemplParagraph_, &QAction::triggered, this,
          [this] { biEditTemplParagraphClick(); });
  connect(biDeleteTemplParagraph_, &QAction::triggered, this,
          [this] { biDeleteTemplParagraphClick(); });
  connect(biCopyTemplate_, &QAction::triggered, this, [this] { biCopyTemplateClick(); });
}

void TfrmTemplParagraphTree::FormCreate() {
  TfrmOrderParagraphTree::FormCreate();
  SetBaseCaption("Шаблони параграфів наказу");
}

void TfrmTemplParagraphTree::showEvent(QShowEvent* event) {
  TfrmOrderParagraphTree::showEvent(event);
  dbrelText()->setReadOnly(true);
  RefreshItemsState();
}

void TfrmTemplParagraphTree::ActivateTree() {
  rights_ = OrderRights();
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
}

bool TfrmTemplParagraphTree::listEmpty() const {
  return !odsList()->Active() || odsList()->IsEmpty();
}

void TfrmTemplParagraphTree::RefreshItemsState() {
  TfrmOrderParagraphTree::RefreshItemsState();
  if (!biAddTemplParagraph_) return;
  const bool empty = listEmpty();
  const bool keep = !ViewOnly() && rights_.templates;
  biAddTemplParagraph_->setEnabled(keep);
  // A user without the right opens a template for reading.
  biEditTemplParagraph_->setEnabled(!empty);
  for (forms::TTBItem* onRow : {biDeleteTemplParagraph_, biCopyTemplate_})
    onRow->setEnabled(!empty && keep);
}

void TfrmTemplParagraphTree::reload(const QString& id) {
  const QString keep =
      id.isEmpty() && !listEmpty() ? odsList()->FieldByName("ORDER_PARAGRAPH_ID")->AsString() : id;
  RefreshData();
  if (!keep.isEmpty() && odsList()->Active()) odsList()->Locate("ORDER_PARAGRAPH_ID", {keep});
  RefreshItemsState();
}

bool TfrmTemplParagraphTree::IsUsed(const QString& id) {
  return OraQueryGetValue(kIsUsedSQL, {"RES"}, dmMain->ossnMain, {id},
                          {"templ_paragraph_id"})
             .toInt() > 0;
}

void TfrmTemplParagraphTree::biAddTemplParagraphClick() {
  if (ViewOnly() || !rights_.templates) return;
  TemplParagraphOrderEditorExecute(tavn::GenerateRecordKey(12), true, windowIcon(), false);
  reload();
}

void TfrmTemplParagraphTree::biEditTemplParagraphClick() {
  if (listEmpty()) return;
  const QString id = odsList()->FieldByName("ORDER_PARAGRAPH_ID")->AsString();
  bool viewOnly = ViewOnly() || !rights_.templates;
  if (!viewOnly && IsUsed(id)) {
    if (klarn::MessageDlg("Шаблон параграфу вже використовується в наказах.\r\nВідкрити документ "
                          "в режимі перегляду?",
                          klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
      return;
    viewOnly = true;
  }
  TemplParagraphOrderEditorExecute(id, false, windowIcon(), viewOnly);
  reload(id);
}

void TfrmTemplParagraphTree::biDeleteTemplParagraphClick() {
  if (ViewOnly() || !rights_.templates) return;
  if (listEmpty()) {
    RefreshItemsState();
    return;
  }
  if (klarn::MessageDlg("Видалити запис?", klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) !=
      klarn::mrYes)
    return;
  if (IsUsed(odsList()->FieldByName("ORDER_PARAGRAPH_ID")->AsString())) {
    klarn::MessageDlg("Шаблон параграфу вже використовується в наказах!\r\nВидалення неможливе!",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  ora::TOracleDataSetEx* list = odsList();
  list->Delete();
  if (!ApplyUpdatesWithMessage({list}, true, true)) CancelDataSetUpdates({list}, true);
  reload();
}

void TfrmTemplParagraphTree::biCopyTemplateClick() {
  if (ViewOnly() || !rights_.templates || listEmpty()) return;
  ora::TOracleSession* session = dmMain->ossnMain;
  ora::TOracleQuery copy(session);
  copy.SQL = QStringList{kCopySQL};
  copy.DeclareVariable("templ_paragraph_id", ora::VarType::String);
  copy.DeclareVariable("new_templ_paragraph_id", ora::VarType::String);
  copy.SetVariable("templ_paragraph_id", odsList()->FieldByName("ORDER_PARAGRAPH_ID")->AsString());
  try {
    copy.Execute();
    session->Commit();
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    ShowSaveError(e);
    return;
  }
  reload(copy.GetVariable("new_templ_paragraph_id").toString());
}

TfrmTemplParagraphTree* TemplParagraphTreeExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmTemplParagraphTree>();
  try {
    forms::LoadItemIcon(form, item);
    form->ActivateTree();
    form->RefreshItemsState();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace orders
