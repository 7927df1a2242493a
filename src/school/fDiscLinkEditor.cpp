#include "fDiscLinkEditor.h"

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "cPreference.h"
#include "isTree.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uToolbar.h"

namespace school {

namespace {

// The links of the over-discipline chosen (the tree's condition), with the sub-discipline's
// name.
const char kListSQL[] =
    "select dl.* from (select ddl.sub_discipline_id, dd.discipline_name, ddl.is_used, "
    "ddl.over_discipline_id, ddl.rowid, ddl.xmin::text row_version "
    "from dict_discipline dd, dict_discipline_link ddl "
    "where ddl.sub_discipline_id = dd.discipline_id) dl";
const char kTreeSQL[] = "select distinct ddl.over_discipline_id from dict_discipline_link ddl";
const char kUpdateSQL[] =
    "begin pck_admin_dict.dict_discipline_link_update(i_over_discipline_id => "
    ":over_discipline_id, i_sub_discipline_id => :sub_discipline_id, i_is_used => :is_used, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";
constexpr int kImageSave = 187;

} // namespace

TfrmDiscLinkEditor::TfrmDiscLinkEditor(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmDiscLinkEditor");
  setWindowTitle("Зв'язок дисциплін");
  ftFilterTree()->SetTreeID(1900);
  ftFilterTree()->SQLBaseTableAlias = "dl";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by discipline_name"}));
  list->SQLUpdate = kUpdateSQL;
  list->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  list->CachedUpdates = true;
  list->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  // A ticked box counts as a change at once, before its row is posted.
  connect(list, &ora::TOracleDataSet::FieldChanged, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("IS_USED").Title("Чи використовується").Width(100).CheckBox(),
       grids::TColumn("DISCIPLINE_NAME").Title("Назва дисципліни").Width(300).ReadOnly()});
  dbgMain()->setEnabled(false);

  biSaveDiscLink_ = new forms::TTBItem("biSaveDiscLink", "Зберегти зміни", kImageSave,
                                       bicContainer());
  biSaveDiscLink_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  biSaveDiscLink_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biSaveDiscLink_->setEnabled(false);
  bicContainer()->Add(biSaveDiscLink_);
  addAction(biSaveDiscLink_);
  connect(biSaveDiscLink_, &QAction::triggered, this, [this] { biSaveDiscLinkClick(); });
}

void TfrmDiscLinkEditor::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetGridReadOnlyColors(dbgMain(), true);
  SetBaseCaption("Зв'язок між дисциплінами");
  const prefs::TPreference* preference = GetPreference();
  if (!preference || !preference->IsAdministrator() || ViewOnly()) TurnReadOnlyMode(true);
}

void TfrmDiscLinkEditor::TurnReadOnlyMode(bool readOnly) {
  readOnlyMode_ = readOnly;
  biSaveDiscLink_->setVisible(!readOnly);
  if (!readOnly) return;
  // No grid operation: the check box cannot be changed.
  odsList()->AllowOperations = {};
  for (int i = 0; i < dbgMain()->ColumnCount(); ++i) dbgMain()->Column(i).readOnly = true;
  dbgMain()->ColumnsChanged();
  dbgMain()->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TfrmDiscLinkEditor::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
}

bool TfrmDiscLinkEditor::underOverDiscipline(QTreeWidgetItem* node) const {
  return node && !ftFilterTree()->GetParentNodeValue(node, "OVER_DISCIPLINE_ID").isEmpty();
}

void TfrmDiscLinkEditor::askToSave() {
  if (!biSaveDiscLink_->isEnabled()) return;
  if (klarn::MessageDlg("Зберегти зміни?", klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) == klarn::mrYes) {
    isSaveChanges();
    return;
  }
  if (odsList()->state() != ora::TOracleDataSet::dsBrowse) odsList()->Cancel();
  CancelDataSetUpdates({odsList()});
  RefreshItemsState();
}

void TfrmDiscLinkEditor::ftFilterTreeChange(QTreeWidgetItem* node) {
  askToSave();
  shell::TfrmTemplateTreeGridDatasetTavn::ftFilterTreeChange(node);
  if (underOverDiscipline(node)) {
    dbgMain()->setEnabled(true);
    SetGridReadOnlyColors(dbgMain(), readOnlyMode_);
  } else {
    odsList()->Close();
    dbgMain()->setEnabled(false);
    SetGridReadOnlyColors(dbgMain(), true);
  }
  RefreshItemsState();
}

void TfrmDiscLinkEditor::tmrRefreshTimer() {
  QTreeWidgetItem* node = ftFilterTree()->Selected();
  if (node && !underOverDiscipline(node)) {
    // Such a node lists nothing: there is no read left to wait for.
    tmrRefresh()->stop();
    return;
  }
  shell::TfrmTemplateTreeGridDatasetTavn::tmrRefreshTimer();
}

void TfrmDiscLinkEditor::RefreshTree(tree::TisTree* tree) {
  if (tree == ftFilterTree()) askToSave();
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  RefreshItemsState();
}

void TfrmDiscLinkEditor::biSaveDiscLinkClick() { isSaveChanges(); }

bool TfrmDiscLinkEditor::isSaveChanges() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active()) return true;
  if (list->state() != ora::TOracleDataSet::dsBrowse) list->Post();
  const bool saved = ApplyUpdatesWithMessage({list}, true, true);
  RefreshItemsState();
  return saved;
}

void TfrmDiscLinkEditor::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biSaveDiscLink_) return;
  const ora::TOracleDataSetEx* list = odsList();
  biSaveDiscLink_->setEnabled(!readOnlyMode_ && list->Active() &&
                              (list->IsModified() || list->Modified()));
}

TfrmDiscLinkEditor* DiscLinkEditorExecute(QAction* item) {
  auto* form = forms::CreateForm<TfrmDiscLinkEditor>();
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

} // namespace school
