#include "fSzZnzVisibleParamProperties.h"

#include <memory>

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "Fields.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "isTree.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace reports {

namespace {

const char kInstanceKey[] = "SzZnzVisibleParamProperties";

// The parameters of ЗНЗ-1 in the sections the selections sum (not the general parameters,
// chapter 11, nor the codes of languages, chapter 15).
const char kListSQL[] =
    "select it.* from (select row_number() over (order by c.chapter_number, zp.parameter_name) "
    "as rn, c.chapter_id, c.chapter_name, "
    "case when h.parameter_id is null then 1 else 0 end as is_show, zp.parameter_id, "
    "zp.parameter_name, trim(substr(zp.comments, 1, 50)) as comments, zp.rowid "
    "from znz_parameter zp "
    "join znz_link_parameter_chapter lc on lc.parameter_id = zp.parameter_id "
    "join dict_znz_chapter c on c.chapter_id = lc.chapter_id "
    "left join znz_link_hide_param h on h.parameter_id = zp.parameter_id "
    "where zp.report_id = 0 and c.report_id = 0 and c.chapter_id not in (11, 15)) it";

const char kTreeSQL[] =
    "select lc.chapter_id, zp.parameter_id from znz_parameter zp "
    "join znz_link_parameter_chapter lc on lc.parameter_id = zp.parameter_id "
    "where zp.report_id = 0 and lc.chapter_id not in (11, 15)";

} // namespace

TfrmSzZnzVisibleParamProperties::TfrmSzZnzVisibleParamProperties(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmSzZnzVisibleParamProperties");
  setWindowTitle("Налаштування відображення параметрів вибірки ЗНЗ-1");
  resize(820, 420);
  setMinimumSize(460, 220);
  ftFilterTree()->SetTreeID(2200);
  ftFilterTree()->SQLBaseTableAlias = "it";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by it.rn"}));
  list->CachedUpdates = true;
  list->CommitOnPost = false;
  list->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  // Showing removes the hide row, hiding adds it: a delta, whatever another user did.
  list->SQLUpdate = "begin pck_znz.del_ins_znz_hide_param(i_parameter_id => :parameter_id, "
                    "i_is_delete => :is_show); end;";
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  list->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("RN").Title("№ ").Width(40).ReadOnly(),
       grids::TColumn("CHAPTER_NAME").Title("Розділ").Width(220).ReadOnly(),
       grids::TColumn("IS_SHOW").Title("Видимість").Width(80).Keys({"1", "0"}, {"Так", "Ні"})
           .ReadOnly(),
       grids::TColumn("PARAMETER_NAME").Title("Параметр").Width(140).ReadOnly(),
       grids::TColumn("COMMENTS").Title("Назва колонки").Width(300).ReadOnly(),
       grids::TColumn("CHAPTER_ID").Hidden(), grids::TColumn("PARAMETER_ID").Hidden()});
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh* grid) {
    if (grid->SelectedIndex() == grid->FindColumn("IS_SHOW"))
      grids::RunShowingErrors(this, [this] { ToggleVisibility(); });
  };

  biSave_ = new forms::TTBItem("biSave", "Зберегти", forms::kImageSave, bicContainer());
  biSave_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  biSave_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  bicContainer()->Add(biSave_);
  addAction(biSave_);
  connect(biSave_, &QAction::triggered, this,
          [this] { grids::RunShowingErrors(this, [this] { isSaveChanges(); }); });
}

void TfrmSzZnzVisibleParamProperties::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  InstanceKey = kInstanceKey;
  // A department's own setting: its administrators change it (the server checks the same).
  const prefs::TPreference* preference = GetPreference();
  const bool editable =
      shell::IsNotSchool() && preference && preference->IsAdministrator();
  SetViewOnly(!editable);
}

void TfrmSzZnzVisibleParamProperties::Open(QAction* item) {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  forms::LoadItemIcon(this, item);
  SetFormStyle(forms::fsMDIChild);
  RefreshItemsState();
}

void TfrmSzZnzVisibleParamProperties::ToggleVisibility() {
  ora::TOracleDataSetEx* list = odsList();
  if (ViewOnly() || !list->Active() || list->IsEmpty()) return;
  const int shown = int(list->FieldByName("IS_SHOW")->AsInteger());
  list->Edit();
  list->FieldByName("IS_SHOW")->SetValue(shown == 1 ? 0 : 1);
  list->Post();
  RefreshItemsState();
}

bool TfrmSzZnzVisibleParamProperties::isSaveChanges() {
  ora::TOracleDataSetEx* list = odsList();
  if (ViewOnly() || !list->Active()) return true;
  if (list->state() != ora::TOracleDataSet::dsBrowse) list->Post();
  if (!list->IsModified() && !list->UpdatesPending()) return true;
  // A refusal rolls the save back; the changes stay in the window for another try.
  const bool saved = ApplyUpdatesWithMessage({list}, true, true);
  RefreshItemsState();
  return saved;
}

bool TfrmSzZnzVisibleParamProperties::CloseQueryYes() { return isSaveChanges(); }

void TfrmSzZnzVisibleParamProperties::FormDeactivate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormDeactivate();
  ora::TOracleDataSetEx* list = odsList();
  if (asking_ || ViewOnly() || !list->Active() || !list->IsModified()) return;
  // Another window becomes active: the changes are saved or given up first, as on closing.
  asking_ = true;
  grids::RunShowingErrors(this, [this, list] {
    if (klarn::ConfirmSaveDlg(windowTitle()) != klarn::mrYes || !isSaveChanges()) {
      CancelDataSetUpdates({list}, true);
      list->SetModified(false);
    }
    RefreshTree(ftFilterTree());
  });
  asking_ = false;
  RefreshItemsState();
}

void TfrmSzZnzVisibleParamProperties::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biSave_) return;
  biSave_->setVisible(!ViewOnly());
  biSave_->setEnabled(!ViewOnly() && odsList()->Active() && odsList()->IsModified());
}

TfrmSzZnzVisibleParamProperties* SzZnzVisibleParamPropertiesExecute(QAction* item) {
  if (ShowOpenedForm(kInstanceKey)) return nullptr;
  std::unique_ptr<TfrmSzZnzVisibleParamProperties> form(
      forms::CreateForm<TfrmSzZnzVisibleParamProperties>());
  form->Open(item);
  return form.release();
}

} // namespace reports
