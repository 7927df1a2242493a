#include "fListStaffTree.h"

#include <QAction>
#include <QKeySequence>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cPreference.h"
#include "dmMain.h"
#include "isTree.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uDB.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace staff {

namespace {

// Every position in use, with its rates in the school's staffing table (0 and the key "EMPTY"
// without a row) and the version of that row.
const char kListSQL[] =
    "select tres.*, aa \"rowid\" from( select q.*, nvl(ds.school_short_name, ds.school_name) "
    "school_short_name, ds.rowid as aa from ( select dp.position_name, dp.position_id, "
    "dp.position_short_name, nvl(ls.pay_rate, 0) as pay_rate, nvl(ls.school_id, "
    "decode(pck_setting.get_school_id(), -1, ls.school_id, pck_setting.get_school_id())) "
    "school_id, nvl(ls.list_staff_id, 'EMPTY') as list_staff_id, ls.xmin::text as row_version "
    "from dict_position dp left join list_staff ls on ls.position_id = dp.position_id and "
    "(pck_setting.get_school_id() = -1 or ls.school_id = pck_setting.get_school_id()) "
    "where dp.is_used = 1 and dp.position_id > 0) q , dict_school ds "
    "where ds.school_id = q.school_id )tres";
const char kTreeSQL[] = "select * from(select school_id from list_staff) tres";

// The key and the version of a new row come back into the record, so that the rate can be
// changed again before the list is read anew; a deleted row gets "EMPTY" back.
const char kInsertSQL[] =
    "begin pck_list_staff.list_staff_insert(o_doa__rowid => :o_doa__rowid, "
    "i_list_staff_id => :new_list_staff_id, i_pay_rate => :pay_rate, "
    "i_position_id => :position_id, o_list_staff_id => :list_staff_id, "
    "o_row_version => :row_version); end;";
const char kUpdateSQL[] =
    "begin pck_list_staff.list_staff_update(i_list_staff_id => :list_staff_id, "
    "i_pay_rate => :pay_rate, i_position_id => :position_id, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";
const char kDeleteSQL[] =
    "begin pck_list_staff.list_staff_delete(i_list_staff_id => :list_staff_id, "
    "i_row_version => :old_row_version, o_list_staff_id => :list_staff_id, "
    "o_row_version => :row_version); end;";

const char kEmpty[] = "EMPTY";
const char kNegativeRate[] = "Кількість окладів не може бути меншою за нуль!";
constexpr int kImageSave = 187;

} // namespace

TfrmlistStaffTree::TfrmlistStaffTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmlistStaffTree");
  setWindowTitle("Штатний розклад");
  setToolTip("Штатний розклад");
  resize(640, 420);
  setMinimumSize(400, 300);
  ftFilterTree()->SetTreeID(310);
  ftFilterTree()->SQLBaseTableAlias = "tres";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by position_name"}));
  list->DeclareVariable("new_list_staff_id", ora::VarType::String);
  list->CachedUpdates = true;
  list->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  list->SQLUpdate = kUpdateSQL;
  list->BeforePost = [this](ora::TOracleDataSet*) { odsListBeforePost(); };
  list->OnApplyRecord = [this](ora::TOracleDataSet*, QChar, bool& applied, QString&) {
    odsListApplyRecord(applied);
  };
  list->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSet::FieldChanged, this, [this] { RefreshItemsState(); });
  auto field = [list](const char* name, ora::FieldType type, const char* label, int size = 0) {
    ora::TField* f = list->AddField(QString::fromLatin1(name), type, ora::FieldKind::Data, size);
    f->DisplayLabel = QString::fromUtf8(label);
    return f;
  };
  field("POSITION_NAME", ora::FieldType::String, "Посада", 160)->ReadOnly = true;
  field("POSITION_ID", ora::FieldType::Integer, "Код посади")->Required = true;
  field("POSITION_SHORT_NAME", ora::FieldType::String, "Посада коротко", 80)->ReadOnly = true;
  field("LIST_STAFF_ID", ora::FieldType::String, "", 12);
  ora::TField* rate = field("PAY_RATE", ora::FieldType::Float, "Кількість окладів");
  rate->Required = true;
  rate->MaxValue = 9999.99;
  field("SCHOOL_SHORT_NAME", ora::FieldType::String, "Школа", 100)->ReadOnly = true;
  field("SCHOOL_ID", ora::FieldType::Integer, "");
  field("ROW_VERSION", ora::FieldType::String, "");

  dbgMain()->SetColumns(
      {grids::TColumn("POSITION_ID").Title("Код посади").Hidden(),
       grids::TColumn("POSITION_NAME").Title("Посада").Width(260).ReadOnly(),
       grids::TColumn("POSITION_SHORT_NAME").Title("Посада коротко").Width(120).ReadOnly(),
       grids::TColumn("PAY_RATE").Title("Кількість окладів").Width(110),
       grids::TColumn("SCHOOL_SHORT_NAME").Title("Школа").Width(120).ReadOnly()});
  dbgMain()->AllowInsert = false;
  dbgMain()->SetFooterRowCount(1);

  biSave = new forms::TTBItem("biSave", "Зберегти зміни", kImageSave, bicContainer());
  biSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  biSave->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  bicContainer()->Add(biSave);
  addAction(biSave);
  connect(biSave, &QAction::triggered, this, [this] { isSaveChanges(); });
}

void TfrmlistStaffTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  InstanceKey = "ListStaff";
  SetObjectName("Штатний розклад");
  SetBaseCaption("Штатний розклад");
  const prefs::TPreference* preference = GetPreference();
  if (!ViewOnly() && (!preference || !preference->IsAdministrator())) SetViewOnly(true);
  if (ViewOnly()) {
    odsList()->AllowOperations = {};
    dbgMain()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  bool known = false;
  const int kind = preference
                       ? preference->GetStrParamByName("ORGANIZATION_KIND").trimmed().toInt(&known)
                       : -1;
  const bool tree = known && (kind == 0 || kind == 1);
  SetTreeVisible(tree);
  if (!tree) {
    biShowHideTree()->setVisible(false);
    biOpenNearestLeaf()->setVisible(false);
  }
  // The table asks before it closes with unsaved rates, as every editor does.
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

void TfrmlistStaffTree::FormClose() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormClose();
  if (odsList()->state() != ora::TOracleDataSet::dsBrowse && odsList()->Active())
    odsList()->Cancel();
  CancelDataSetUpdates({odsList()});
  odsList()->Close();
}

bool TfrmlistStaffTree::CloseQueryNo() {
  if (odsList()->Active() && odsList()->state() != ora::TOracleDataSet::dsBrowse)
    odsList()->Cancel();
  CancelDataSetUpdates({odsList()});
  return shell::TfrmTemplateTreeGridDatasetTavn::CloseQueryNo();
}

void TfrmlistStaffTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  RefreshItemsState();
}

void TfrmlistStaffTree::odsListBeforePost() {
  const ora::TField* rate = odsList()->FieldByName("PAY_RATE");
  if (!rate->IsNull() && rate->AsFloat() < 0) {
    klarn::MessageDlg(kNegativeRate, klarn::mtError, {klarn::mbOK});
    throw ora::EAbort();
  }
  CheckRequiredFields(odsList());
}

// The grid changes only rates; a rate decides whether the position's row is made, changed,
// removed or left absent. The chosen statement then writes the record.
void TfrmlistStaffTree::odsListApplyRecord(bool& applied) {
  ora::TOracleDataSetEx* list = odsList();
  const double rate = list->FieldByName("PAY_RATE")->AsFloat();
  const bool stored = list->FieldByName("LIST_STAFF_ID")->AsString() != kEmpty;
  if (rate < 0) {
    klarn::MessageDlg(kNegativeRate, klarn::mtError, {klarn::mbOK});
    applied = true;
    return;
  }
  if (rate > 0 && stored) {
    list->SQLUpdate = kUpdateSQL;
  } else if (rate > 0) {
    list->SetVariable("new_list_staff_id", tavn::GenerateRecordKey(kRecordKeyLength));
    list->SQLUpdate = kInsertSQL;
  } else if (stored) {
    list->SQLUpdate = kDeleteSQL;
  } else {
    applied = true;
  }
}

bool TfrmlistStaffTree::isSaveChanges() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active()) return true;
  if (!PostIfEditing(list, dbgMain())) return false;
  const QVariant position =
      list->IsEmpty() ? QVariant() : list->FieldByName("POSITION_ID")->Value();
  bool saved = false;
  try {
    saved = ApplyDataSetUpdates({list}, true, true);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // The rates stay as typed, so the user can correct them and save again.
    if (!ShowSuspectedError(e, {"cnstErrorPayRate", "cnstErrorPositionPayRate"}))
      ShowSaveError(e);
    RefreshItemsState();
    return false;
  }
  if (!position.isNull()) list->Locate("POSITION_ID", {position});
  RefreshItemsState();
  return saved;
}

void TfrmlistStaffTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biSave) return;
  const ora::TOracleDataSetEx* list = odsList();
  biSave->setEnabled(!ViewOnly() && list->Active() &&
                     (list->IsModified() || list->Modified() || list->UpdatesPending()));
}

TfrmlistStaffTree* ListStaffTreeExecute(QAction* item) {
  if (ShowOpenedForm("ListStaff")) return nullptr;
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесію не відкритo!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmlistStaffTree>();
  try {
    forms::LoadItemIcon(form, item);
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace staff
