#include "fOrderNumeratorTree.h"

#include <QAction>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fOrderNumeratorEditor.h"
#include "isTree.h"
#include "isTreePipeline.h"
#include "uForms.h"
#include "uOrderRights.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kTreeSQL[] =
    "select * from (select don.order_numerator_id, don.order_numerator_name, "
    "dot.order_type_id, dot.order_type_name from dict_order_numerator don "
    "left join dict_order_type dot on dot.order_numerator_id = don.order_numerator_id) dn";

const char kListSQL[] =
    "select * from (select don.order_numerator_id, don.order_numerator_name, "
    "don.order_numerator_mask, dot.order_type_id from dict_order_numerator don "
    "left join dict_order_type dot on dot.order_numerator_id = don.order_numerator_id) dn";

} // namespace

TfrmOrderNumeratorTree::TfrmOrderNumeratorTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmOrderNumeratorTree");
  setWindowTitle("Нумератори наказів");
  setToolTip("Нумератори наказів");
  resize(640, 360);
  setMinimumSize(400, 220);
  ftFilterTree()->SetTreeID(1960);
  ftFilterTree()->SQLBaseTableAlias = "dn";
  ftFilterTree()->SetSQL({kTreeSQL});
  // The level lists every row, also while no row has a value of it yet.
  ftFilterTree()->SetOptions(ftFilterTree()->Options() | tree::ShowEmptyParents);

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by",
                    QVariant::fromValue(ora::SqlFragment{"order by dn.order_numerator_name"}));
  list->ReadOnly = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns({grids::TColumn("ORDER_NUMERATOR_NAME")
                             .Title("Назва нумератора наказу")
                             .Width(240)
                             .ReadOnly(),
                         grids::TColumn("ORDER_NUMERATOR_MASK")
                             .Title("Маска нумератора наказу")
                             .Width(160)
                             .ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { biNumeratorEditClick(); };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  biNumeratorAdd_ = item("biNumeratorAdd", "Додати нумератор", forms::kImageAdd);
  biNumeratorAdd_->setShortcut(QKeySequence(Qt::Key_Insert));
  biNumeratorEdit_ = item("biNumeratorEdit", "Редагувати нумератор", forms::kImageEdit);
  biNumeratorEdit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biNumeratorDel_ = item("biNumeratorDel", "Видалити нумератор", forms::kImageDelete);
  // Numerators are never deleted from the program.
  biNumeratorDel_->setEnabled(false);
  connect(biNumeratorAdd_, &QAction::triggered, this, [this] { biNumeratorAddClick(); });
  connect(biNumeratorEdit_, &QAction::triggered, this, [this] { biNumeratorEditClick(); });
}

void TfrmOrderNumeratorTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetBaseCaption("Нумератори наказів");
}

void TfrmOrderNumeratorTree::FormClose() {
  ftFilterTree()->SetActive(false);
  odsList()->Close();
  shell::TfrmTemplateTreeGridDatasetTavn::FormClose();
}

void TfrmOrderNumeratorTree::showEvent(QShowEvent* event) {
  shell::TfrmTemplateTreeGridDatasetTavn::showEvent(event);
  RefreshItemsState();
}

void TfrmOrderNumeratorTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
}

bool TfrmOrderNumeratorTree::listEmpty() const {
  return !odsList()->Active() || odsList()->IsEmpty();
}

void TfrmOrderNumeratorTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biNumeratorAdd_) return;
  biNumeratorAdd_->setEnabled(!ViewOnly());
  biNumeratorEdit_->setEnabled(!listEmpty());
  biNumeratorDel_->setEnabled(false);
}

void TfrmOrderNumeratorTree::biNumeratorAddClick() {
  if (ViewOnly()) return;
  OrderNumeratorEditorNewExecute(biNumeratorAdd_);
}

void TfrmOrderNumeratorTree::biNumeratorEditClick() {
  if (listEmpty()) return;
  OrderNumeratorEditorExecute(odsList()->FieldByName("ORDER_NUMERATOR_ID")->AsString(),
                              biNumeratorEdit_);
}

TfrmOrderNumeratorTree* OrderNumeratorTreeExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmOrderNumeratorTree>();
  try {
    forms::LoadItemIcon(form, item);
    // The numerators are kept by the users who prepare orders; the others read them.
    if (!OrderRights().prepare) form->SetViewOnly(true);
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
