#include "fOrderHFTree.h"

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "RichViewEditLayout.h"
#include "cExceptions.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fOrderHFEditor.h"
#include "isTree.h"
#include "isTreePipeline.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uOrderRights.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace orders {

namespace {

const char kTreeSQL[] =
    "select * from( select dhf.header_footer_id, dhf.header_footer_name, "
    "dhf.header_footer_date CREATE_DATE_PART, dhf.is_header part_id "
    "from DICT_ORDER_HEADER_FOOTER dhf ) hf";

const char kListSQL[] =
    "select * from( select dhf.rowid, dhf.header_footer_id, dhf.header_footer_name, "
    "dhf.header_footer_date CREATE_DATE_PART, dhf.is_header part_id, "
    "dhf.header_footer_text, dhf.xmin::text row_version "
    "from DICT_ORDER_HEADER_FOOTER dhf ) hf";

const char kDeleteSQL[] =
    "begin PCK_ORDER.Delete_Header_Footer_Orders(i_header_footer_id => :header_footer_id, "
    "i_row_version => :old_row_version); end;";

} // namespace

TfrmOrderHFTree::TfrmOrderHFTree(QWidget* parent) : TfrmOrderParagraphTree(parent) {
  setObjectName("frmOrderHFTree");
  setWindowTitle("Шаблони заголовку та підвалу наказу");
  setToolTip("Шаблони заголовку та підвалу наказу");
  resize(700, 420);
  setMinimumSize(420, 240);
  ftFilterTree()->SetTreeID(1950);
  ftFilterTree()->SQLBaseTableAlias = "hf";
  ftFilterTree()->SetSQL({kTreeSQL});
  // The level lists every row, also while no row has a value of it yet.
  ftFilterTree()->SetOptions(ftFilterTree()->Options() | tree::ShowEmptyParents);

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by",
                    QVariant::fromValue(ora::SqlFragment{"order by hf.header_footer_name"}));
  list->SQLDelete = kDeleteSQL;
  list->AllowOperations = ora::TOracleDataSetEx::OpDelete;
  list->CachedUpdates = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("HEADER_FOOTER_NAME")
           .Title("Найменування заголовку/підвалу")
           .Width(260)
           .ReadOnly(),
       grids::TColumn("CREATE_DATE_PART").Title("Дата створення").Width(120).ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->SetMultiSelect(true);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { biEditHFClick(); };
  dbrelText()->SetDataField("HEADER_FOOTER_TEXT");
  dbrelText()->setReadOnly(true);

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromUtf8(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    bicContainer()->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  biAddHeaderFooter_ = item("biAddHeaderFooter", "Додати запис", forms::kImageAdd);
  biAddHeaderFooter_->setShortcut(QKeySequence(Qt::Key_Insert));
  biEditHF_ = item("biEditHF", "Редагувати запис", forms::kImageEdit);
  biEditHF_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biDeleteHF_ = item("biDeleteHF", "Видалити запис", forms::kImageDelete);
  connect(biAddHeaderFooter_, &QAction::triggered, this, [this] { biAddHeaderFooterClick(); });
  connect(biEditHF_, &QAction::triggered, this, [this] { biEditHFClick(); });
  connect(biDeleteHF_, &QAction::triggered, this, [this] { biDeleteHFClick(); });
}

void TfrmOrderHFTree::FormCreate() {
  TfrmOrderParagraphTree::FormCreate();
  SetBaseCaption("Шаблони заголовку та підвалу наказу");
}

void TfrmOrderHFTree::showEvent(QShowEvent* event) {
  TfrmOrderParagraphTree::showEvent(event);
  RefreshItemsState();
}

void TfrmOrderHFTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
}

void TfrmOrderHFTree::SetPickerMode() {
  picker_ = true;
  SetButtonsKind(2);
  // The save button picks the current text itself before the window closes.
  bbtnSave()->SetModalResult(klarn::mrNone);
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { biEditHFClick(); });
  RefreshItemsState();
}

bool TfrmOrderHFTree::listEmpty() const { return !odsList()->Active() || odsList()->IsEmpty(); }

void TfrmOrderHFTree::RefreshItemsState() {
  TfrmOrderParagraphTree::RefreshItemsState();
  if (!biAddHeaderFooter_) return;
  const bool empty = listEmpty();
  biAddHeaderFooter_->setEnabled(!picker_ && !ViewOnly());
  biEditHF_->setEnabled(!picker_ && !empty);
  biDeleteHF_->setEnabled(!picker_ && !ViewOnly() && !empty);
  if (picker_) bbtnSave()->setEnabled(!empty);
}

const QByteArray& TfrmOrderHFTree::GetLobDataSelect() const {
  if (!lobDataSelect_)
    throw ora::Exception("TfrmOrderHFTree.GetLobDataSelect:\r\nnot Assigned(FLobDataSelect)\r\n");
  return *lobDataSelect_;
}

void TfrmOrderHFTree::biAddHeaderFooterClick() {
  if (picker_ || ViewOnly()) return;
  OrderHFEditorExecute(tavn::GenerateRecordKey(12), true, windowIcon());
  RefreshData();
}

void TfrmOrderHFTree::biEditHFClick() {
  if (listEmpty()) return;
  if (picker_) {
    if (!lobDataSelect_) lobDataSelect_ = std::make_unique<QByteArray>();
    *lobDataSelect_ = odsList()->FieldByName("HEADER_FOOTER_TEXT")->AsString().toLatin1();
    SetModalResult(klarn::mrOk);
    return;
  }
  OrderHFEditorExecute(odsList()->FieldByName("HEADER_FOOTER_ID")->AsString(), false,
                       windowIcon());
}

void TfrmOrderHFTree::biDeleteHFClick() {
  if (picker_ || ViewOnly()) return;
  if (listEmpty()) {
    RefreshItemsState();
    return;
  }
  if (klarn::MessageDlg("Видалити запис?", klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) !=
      klarn::mrYes)
    return;
  ora::TOracleDataSetEx* list = odsList();
  list->Delete();
  if (!ApplyUpdatesWithMessage({list}, true, true)) {
    // The server kept the text: its row comes back.
    CancelDataSetUpdates({list}, true);
  }
  RefreshData();
  RefreshItemsState();
}

TfrmOrderHFTree* OrderHeaderFooterTreeExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmOrderHFTree>();
  try {
    forms::LoadItemIcon(form, item);
    // The texts are kept by the users who prepare orders; the others read them.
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

bool OrderHeaderFooterTreeModalExecute(ora::TField* lobField) {
  if (!lobField || !lobField->DataSet() || !lobField->DataSet()->Active())
    throw ora::Exception("OrderHeaderFooterTreeModalExecute:\r\nnot Assigned(ALOBField) or not "
                         "ALOBField.DataSet.Active\r\n");
  std::unique_ptr<TfrmOrderHFTree> form(forms::CreateForm<TfrmOrderHFTree>());
  form->SetPickerMode();
  form->ActivateTree();
  if (form->ShowModal() != klarn::mrOk) return false;
  ora::TOracleDataSet* ds = lobField->DataSet();
  if (ds->state() != ora::TOracleDataSet::dsEdit && ds->state() != ora::TOracleDataSet::dsInsert)
    ds->Edit();
  lobField->SetValue(QString::fromLatin1(form->GetLobDataSelect()));
  ds->Post();
  return true;
}

} // namespace orders
