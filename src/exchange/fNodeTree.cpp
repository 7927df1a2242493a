#include "fNodeTree.h"

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fNodeEditor.h"
#include "isTree.h"
#include "isTreePipeline.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uToolbar.h"

namespace exchange {

namespace {

// The tree's rows: the region, district and school of each node of the installation's school.
const char kTreeSQL[] =
    "select * from (select n.node_id, ds.school_id, dr.region_id, dd.district_id "
    "from ds_node n join dict_school ds on ds.school_id = n.school_id "
    "join dict_district dd on dd.district_id = ds.district_id "
    "join dict_region dr on dr.region_id = dd.region_id "
    "where n.school_id = pck_setting.get_school_id()) nd";

// The nodes with their schools; the telephone is the installation's setting.
const char kListSQL[] =
    "select * from (select n.rowid, n.node_id, n.node_name, n.parent_node, n.node_status, "
    "n.school_id, ds.school_name, ds.address, "
    "(select t.setting_value from dict_setting t where t.setting_id = 'SCHOOL_TELEPHONE') "
    "school_telephone, dsk.school_kind_name, dr.region_name, dr.region_id, dd.district_id, "
    "dd.district_name, n.xmin::text row_version "
    "from ds_node n join dict_school ds on ds.school_id = n.school_id "
    "left join dict_school_kind dsk on dsk.school_kind_id = ds.school_kind_id "
    "left join dict_district dd on dd.district_id = ds.district_id "
    "left join dict_region dr on dr.region_id = coalesce(dd.region_id, ds.region_id) "
    "where n.school_id = pck_setting.get_school_id()) nd";

const char kDeleteSQL[] =
    "begin pck_crypto.ds_node_delete(i_node_id => :old_node_id, "
    "i_row_version => :old_row_version); end;";

struct FieldLabel {
  const char* name;
  const char* label;
};
const FieldLabel kLabels[] = {
    {"NODE_NAME", "Назва"},       {"NODE_STATUS", "Статус"},
    {"SCHOOL_NAME", "Фактична назва"}, {"ADDRESS", "Адреса"},
    {"SCHOOL_TELEPHONE", "Телефон"},   {"SCHOOL_KIND_NAME", "Тип"},
    {"REGION_NAME", "Регіон"},    {"DISTRICT_NAME", "Район"},
};

} // namespace

TfrmNodeTree::TfrmNodeTree(QWidget* parent) : grids::TfrmTemplateTreeGridDataset(parent) {
  setObjectName("frmNodeTree");
  setWindowTitle("Вузли");
  setToolTip("Вузли");
  resize(820, 460);
  setMinimumSize(480, 260);
  ftFilterTree()->SetTreeID(1700);
  ftFilterTree()->SQLBaseTableAlias = "nd";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by node_name"}));
  list->SQLDelete = kDeleteSQL;
  list->AllowOperations = ora::TOracleDataSetEx::OpDelete;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns({grids::TColumn("NODE_NAME").Title("Назва").Width(200).ReadOnly(),
                         grids::TColumn("SCHOOL_NAME").Title("Фактична|назва").Width(260).ReadOnly(),
                         grids::TColumn("SCHOOL_KIND_NAME").Title("Тип").Width(140).ReadOnly(),
                         grids::TColumn("REGION_NAME").Title("Регіон").Width(120).ReadOnly(),
                         grids::TColumn("DISTRICT_NAME").Title("Район").Width(120).ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { editClick(); };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  biAddNode_ = item("biAddNode", "Додати", forms::kImageAdd);
  biAddNode_->setShortcut(QKeySequence(Qt::Key_Insert));
  biEditNode_ = item("biEditNode", "Редагувати", forms::kImageEdit);
  biEditNode_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biDeleteNode_ = item("biDeleteNode", "Видалити", forms::kImageDelete);
  connect(biAddNode_, &QAction::triggered, this, [this] { addClick(); });
  connect(biEditNode_, &QAction::triggered, this, [this] { editClick(); });
  connect(biDeleteNode_, &QAction::triggered, this, [this] { deleteClick(); });
}

void TfrmNodeTree::showEvent(QShowEvent* event) {
  grids::TfrmTemplateTreeGridDataset::showEvent(event);
  RefreshItemsState();
}

void TfrmNodeTree::odsListAfterOpen() {
  grids::TfrmTemplateTreeGridDataset::odsListAfterOpen();
  for (const FieldLabel& column : kLabels)
    odsList()->FieldByName(column.name)->DisplayLabel = QString::fromUtf8(column.label);
}

void TfrmNodeTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  // The first opening lists every node of the school: the tree's root is chosen.
  if (!ftFilterTree()->Selected() && ftFilterTree()->topLevelItemCount() > 0)
    ftFilterTree()->setCurrentItem(ftFilterTree()->topLevelItem(0));
  if (!odsList()->Active()) OpenList();
}

bool TfrmNodeTree::listEmpty() const { return !odsList()->Active() || odsList()->IsEmpty(); }

void TfrmNodeTree::RefreshItemsState() {
  grids::TfrmTemplateTreeGridDataset::RefreshItemsState();
  if (!biAddNode_) return;
  const bool empty = listEmpty();
  biEditNode_->setEnabled(!empty);
  biDeleteNode_->setEnabled(!empty);
}

void TfrmNodeTree::addClick() {
  NodeEditorAddExecute(biAddNode_);
}

void TfrmNodeTree::editClick() {
  if (listEmpty()) return;
  NodeEditorExecute(odsList()->FieldByName("NODE_ID")->AsString(), windowIcon());
}

void TfrmNodeTree::deleteClick() {
  if (listEmpty()) {
    RefreshItemsState();
    return;
  }
  const QString name = odsList()->FieldByName("NODE_NAME")->AsString();
  if (klarn::MessageDlg(QStringLiteral("Видалити вузол \"%1\"?").arg(name), klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  // An editor open for the node goes first (it asks about what it holds unsaved).
  if (!CloseOpenedEditors("TfrmNodeEditor",
                          odsList()->FieldByName("NODE_ID")->AsString(), name))
    return;
  ora::TOracleDataSetEx* list = odsList();
  list->Delete();
  if (!ApplyUpdatesWithMessage({list}, true, true)) {
    // The server kept the node: its row comes back.
    CancelDataSetUpdates({list}, true);
  }
  RefreshData();
  RefreshItemsState();
}

TfrmNodeTree* ShowNodeTree(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmNodeTree>();
  try {
    forms::LoadItemIcon(form, item);
    // Shown first: the tree's chosen node is read once the window is the active one.
    form->SetFormStyle(forms::fsMDIChild);
    form->ActivateTree();
    form->RefreshItemsState();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

} // namespace exchange
