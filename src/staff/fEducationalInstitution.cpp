#include "fEducationalInstitution.h"

#include <memory>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "uFormComponents.h"
#include "isTree.h"
#include "uForms.h"

namespace staff {

namespace {

// Institutions of the register that are no schools (the schools' levels of accreditation
// left out).
const char kTreeSQL[] =
    "select * from (select ds.school_id, dr.region_id, dsk.school_kind_id, "
    "ds.accreditation_level_id, dot.ownership_type_id from dict_school ds, dict_region dr, "
    "dict_school_kind dsk, dict_ownership_type dot, dict_accreditation_level dal "
    "where ds.region_id = dr.region_id and ds.school_kind_id = dsk.school_kind_id "
    "and ds.accreditation_level_id = dal.accreditation_level_id "
    "and ds.ownership_type_id = dot.ownership_type_id "
    "and ds.accreditation_level_id not in (0, 1, 2, 10, 11, 12, 17)) ds";

const char kListSQL[] =
    "select * from (select ds.school_id, ds.school_name, dsk.school_kind_name, "
    "dal.accreditation_level_name, ds.region_id, ds.school_kind_id, ds.ownership_type_id, "
    "ds.accreditation_level_id from dict_school ds, dict_region dr, dict_school_kind dsk, "
    "dict_ownership_type dot, dict_accreditation_level dal "
    "where ds.region_id = dr.region_id and ds.school_kind_id = dsk.school_kind_id "
    "and ds.accreditation_level_id = dal.accreditation_level_id "
    "and ds.ownership_type_id = dot.ownership_type_id "
    "and ds.accreditation_level_id not in (0, 1, 2, 10, 11, 12, 17)) ds";

} // namespace

TfrmEducationalInstitution::TfrmEducationalInstitution(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmEducationalInstitution");
  setWindowTitle("Навчальні заклади");
  setToolTip("Навчальні заклади");
  resize(760, 420);
  // Small enough for any screen, large enough for the footer's buttons and a row of the list.
  setMinimumSize(420, 300);
  ftFilterTree()->SetTreeID(1300);
  ftFilterTree()->SQLBaseTableAlias = "ds";
  ftFilterTree()->SetSQL({kTreeSQL});
  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by school_name"}));
  list->AllowOperations = {};
  list->ReadOnly = true;
  dbgMain()->SetColumns(
      {grids::TColumn("SCHOOL_NAME").Title("Навчальний заклад").Width(251).ReadOnly(),
       grids::TColumn("SCHOOL_KIND_NAME").Title("Тип").Width(120).ReadOnly(),
       grids::TColumn("ACCREDITATION_LEVEL_NAME").Title("Рівень акредитації").Width(140).ReadOnly(),
       grids::TColumn("SCHOOL_ID").Hidden(), grids::TColumn("REGION_ID").Hidden(),
       grids::TColumn("SCHOOL_KIND_ID").Hidden(), grids::TColumn("OWNERSHIP_TYPE_ID").Hidden(),
       grids::TColumn("ACCREDITATION_LEVEL_ID").Hidden()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double click takes the row as the save button does.
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (bbtnSave()->isVisible() && bbtnSave()->isEnabled()) bbtnSave()->click();
  };
}

void TfrmEducationalInstitution::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetBaseCaption("Навчальні заклади");
  pnlFooter()->setVisible(true);
  pnlFooter()->setEnabled(true);
  SetButtonsKind(2);
  bbtnSelectZero()->setVisible(false);
}

int EducationalInstitutionModalExecute(int& institutionId, QString& institutionName) {
  std::unique_ptr<TfrmEducationalInstitution> form(
      forms::CreateForm<TfrmEducationalInstitution>());
  form->ftFilterTree()->SetActive(true);
  if (form->ftFilterTree()->Active()) form->RestoreTreePosition(form->ftFilterTree());
  if (!form->odsList()->Active()) form->odsList()->Open();
  form->SetButtonsKind(2);
  form->bbtnSelectZero()->setVisible(false);
  const int result = form->ShowModal();
  if (result == klarn::mrOk && form->odsList()->Active() && !form->odsList()->IsEmpty()) {
    institutionId = form->odsList()->FieldByName("SCHOOL_ID")->AsInteger();
    institutionName = form->odsList()->FieldByName("SCHOOL_NAME")->AsString();
  }
  return result;
}

} // namespace staff
