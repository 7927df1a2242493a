#include "fSzLangTree.h"

#include <memory>

#include <QAction>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "fSzLangEditor.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace reports {

namespace {

// One row per item the installation serves and part of its template's dictionary.
const char kListSQL[] =
    "select it.* from (select 'Звіт за ' || dsy.study_year_name || ' (' || rc.report_name "
    "|| '): ' || p.part_name as psevdo, zi.study_year_id, zi.item_id, zi.report_id, p.part_id, "
    "zi.school_id, coalesce(ds.school_short_name, case when ds.school_number is not null "
    "then ds.school_number || ': ' end || ds.school_name) as school_name, ds.district_id "
    "from znz_item zi "
    "join dict_znz_lang_part p on p.report_id = zi.report_id "
    "join dict_znz_report_catalog rc on rc.report_id = zi.report_id "
    "join dict_study_year dsy on dsy.study_year_id = zi.study_year_id "
    "join dict_school ds on ds.school_id = zi.school_id "
    "where pck_znz.has_school_right(zi.school_id)) it";

const char kTreeSQL[] =
    "select zi.study_year_id, zi.item_id, zi.report_id, p.part_id, zi.school_id, "
    "ds.district_id from znz_item zi "
    "join dict_znz_lang_part p on p.report_id = zi.report_id "
    "join dict_school ds on ds.school_id = zi.school_id "
    "where pck_znz.has_school_right(zi.school_id)";

} // namespace

TfrmSzLangTree::TfrmSzLangTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmSzLangTree");
  setWindowTitle("Мовність і профільність");
  resize(760, 380);
  setMinimumSize(420, 200);
  ftFilterTree()->SetTreeID(760);
  ftFilterTree()->SQLBaseTableAlias = "it";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{
                                    "order by it.study_year_id desc, it.school_name, it.part_id"}));
  list->AllowOperations = {};
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });

  dbgMain()->SetColumns(
      {grids::TColumn("PSEVDO").Title("Назва мовності (профільності)").Width(420).ReadOnly(),
       grids::TColumn("SCHOOL_NAME").Title("Назва школи").Width(220).ReadOnly(),
       grids::TColumn("STUDY_YEAR_ID").Hidden(), grids::TColumn("ITEM_ID").Hidden(),
       grids::TColumn("REPORT_ID").Hidden(), grids::TColumn("PART_ID").Hidden(),
       grids::TColumn("SCHOOL_ID").Hidden(), grids::TColumn("DISTRICT_ID").Hidden()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) {
    grids::RunShowingErrors(this, [this] { EditCurrent(); });
  };

  biEdit_ = new forms::TTBItem("biEdit", "Редагувати", -1, bicContainer());
  bicContainer()->Add(biEdit_);
  connect(biEdit_, &QAction::triggered, this,
          [this] { grids::RunShowingErrors(this, [this] { EditCurrent(); }); });
}

void TfrmSzLangTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  dbgMain()->SetColumnVisible(dbgMain()->FindColumn("SCHOOL_NAME"), shell::IsNotSchool());
}

void TfrmSzLangTree::Open(QAction* item) {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  forms::LoadItemIcon(this, item);
  RefreshItemsState();
  SetFormStyle(forms::fsMDIChild);
}

void TfrmSzLangTree::EditCurrent() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active() || list->IsEmpty()) return;
  SzLangEditorExecute(list->FieldByName("ITEM_ID")->AsString(),
                      int(list->FieldByName("PART_ID")->AsInteger()),
                      list->FieldByName("PSEVDO")->AsString(), nullptr);
}

void TfrmSzLangTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biEdit_) return;
  // Outside a school the editor opens view-only; the item stays enabled to look at the rows.
  biEdit_->setEnabled(odsList()->Active() && !odsList()->IsEmpty());
}

TfrmSzLangTree* SzLangTreeExecute(QAction* item) {
  std::unique_ptr<TfrmSzLangTree> form(forms::CreateForm<TfrmSzLangTree>());
  form->Open(item);
  return form.release();
}

} // namespace reports
