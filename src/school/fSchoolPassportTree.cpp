#include "fSchoolPassportTree.h"

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "dmMain.h"
#include "fSchoolPassportEditor.h"
#include "isTree.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uToolbar.h"

namespace school {

namespace {

// The schools with a passport, with the keys the tree of the register filters by (a school
// without a district stands under "Без району", district 0).
const char kTreeSQL[] =
    "select ds.school_id, ds.school_number, coalesce(ds.district_id, 0) as district_id, "
    "ds.region_id, ds.school_kind_id, ds.ownership_type_id "
    "from dict_school ds join dict_setting_tavn dss on dss.school_id = ds.school_id";

const char kListSQL[] =
    "select sp.* from (select ds.school_id, "
    "coalesce(ds.school_short_name, ds.school_name) as school_name, ds.school_number, "
    "ds.address, coalesce(ds.district_id, 0) as district_id, ds.region_id, ds.school_kind_id, "
    "ds.ownership_type_id from dict_school ds "
    "join dict_setting_tavn dss on dss.school_id = ds.school_id) sp";

} // namespace

TfrmSchoolPassportTree::TfrmSchoolPassportTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmSchoolPassportTree");
  setWindowTitle("Паспорти навчальних закладів");
  ftFilterTree()->SetTreeID(700);
  ftFilterTree()->SQLBaseTableAlias = "sp";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by sp.school_name"}));
  list->ReadOnly = true;
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };

  dbgMain()->SetColumns({grids::TColumn("SCHOOL_NAME").Title("Назва").Width(251),
                         grids::TColumn("SCHOOL_NUMBER").Title("Номер").Width(60),
                         grids::TColumn("ADDRESS").Title("Адреса").Width(200)});
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { biViewPassportClick(); };

  biViewPassport_ = new forms::TTBItem("biViewPassport", "Переглянути паспорт школи", 1,
                                       bicContainer());
  biViewPassport_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  biViewPassport_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  bicContainer()->Add(biViewPassport_);
  addAction(biViewPassport_);
  connect(biViewPassport_, &QAction::triggered, this, [this] { biViewPassportClick(); });
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });
}

void TfrmSchoolPassportTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
}

void TfrmSchoolPassportTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biViewPassport_) return;
  biViewPassport_->setEnabled(odsList()->Active() && !odsList()->IsEmpty());
}

void TfrmSchoolPassportTree::biViewPassportClick() {
  if (!odsList()->Active() || odsList()->IsEmpty()) return;
  SchoolPassportEditorExecute(int(odsList()->FieldByName("SCHOOL_ID")->AsInteger()),
                              biViewPassport_);
}

TfrmSchoolPassportTree* SchoolPassportTreeExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Немає з'єднання з базою даних: паспорти навчальних закладів не відкрито.",
                      klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmSchoolPassportTree>();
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
