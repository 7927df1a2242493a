#include "fAlienDictNearSchool.h"

#include <QAction>

#include "DBGridEh.h"
#include "Fields.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "fRegistrySchoolTree.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uOraExceptions.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace pupils {

namespace {

const char kSQL[] =
    "select q.mc_near_school_id, q.psevdo, q.school_name, q.school_id, "
    "coalesce(ds2.school_short_name, ds2.school_name) as school_short_name, q.rowid, "
    "q.row_version from (select mns.rowid, mns.xmin::text row_version, mns.mc_near_school_id, "
    "mns.psevdo, ds.school_name, mns.school_id from mc_near_school mns "
    "join dict_school ds on ds.school_id = mns.mc_near_school_id) q "
    "left join dict_school ds2 on ds2.school_id = q.school_id";

const char kInstanceKey[] = "TfAlienDictNearSchool";

} // namespace

TfrmAlienDictNearSchool::TfrmAlienDictNearSchool(QWidget* parent) : grids::TfrmTemplGNCon(parent) {
  setObjectName("frmAlienDictNearSchool");
  setWindowTitle("Сусідні школи (в яких навчається значна к-ть дітей мікрорайону)");
  setMinimumSize(640, 105);
  resize(700, 360);

  auto* ds = new ora::TOracleDataSetEx();
  odsNearSchoolEditor_.reset(ds);
  ds->setObjectName("odsNearSchoolEditor");
  ds->Session = dmMain ? dmMain->ossnMain : nullptr;
  ds->SQL = QStringList{kSQL, ":order_by"};
  ds->DeclareVariable("order_by", ora::VarType::Substitution);
  ds->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by psevdo"}));
  ds->CachedUpdates = true;
  ds->CommitOnPost = false;
  ds->SQLInsert = "begin pck_child.mc_near_school_insert(i_mc_near_school_id => "
                  ":mc_near_school_id, i_psevdo => :psevdo, o_row_version => :row_version); end;";
  ds->SQLUpdate = "begin pck_child.mc_near_school_update(i_old_mc_near_school_id => "
                  ":old_mc_near_school_id, i_mc_near_school_id => :mc_near_school_id, "
                  "i_psevdo => :psevdo, i_row_version => :old_row_version, "
                  "o_row_version => :row_version); end;";
  ds->SQLDelete = "begin pck_child.mc_near_school_delete(i_mc_near_school_id => "
                  ":old_mc_near_school_id, i_row_version => :old_row_version); end;";
  ds->AfterOpen = [](ora::TOracleDataSet* opened) {
    auto label = [opened](const char* name, const char* text, bool required) {
      ora::TField* field = opened->FieldByName(name);
      field->DisplayLabel = QString::fromUtf8(text);
      field->Required = required;
    };
    label("MC_NEAR_SCHOOL_ID", "Код сусідньої школи", true);
    label("PSEVDO", "Коротка назва сусідньої школи", true);
    label("SCHOOL_NAME", "Повна назва сусідньої школи", true);
    label("SCHOOL_SHORT_NAME", "Школа (ця)", false);
  };
  ds->OnNewRecord = [](ora::TOracleDataSet* row) {
    if (const prefs::TPreference* preference = forms::GetPreference()) {
      try {
        row->FieldByName("SCHOOL_SHORT_NAME")->SetValue(preference->GetStrParamByName("SCHOOL_NAME"));
      } catch (const ora::Exception&) {
        // No name of the own school set: the column stays empty.
      }
    }
  };
  dbgMain()->SetDataSet(ds);
  dbgMain()->SetColumns(
      {grids::TColumn("PSEVDO").Title("Коротка назва сусідньої школи").Width(180),
       grids::TColumn("SCHOOL_NAME").Title("Повна назва сусідньої школи").Width(300).ReadOnly(),
       grids::TColumn("SCHOOL_SHORT_NAME").Title("Школа (ця)").Width(160).ReadOnly()});
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh* grid) {
    if (grid->SelectedIndex() == grid->FindColumn("SCHOOL_NAME")) ChooseSchool();
  };

  biChooseSchool_ = new forms::TTBItem("biChooseSchool", "Вибрати школу з реєстру", -1,
                                       bicTPGNConContainer());
  bicTPGNConContainer()->Add(biChooseSchool_);
  connect(biChooseSchool_, &QAction::triggered, this, [this] { ChooseSchool(); });
}

TfrmAlienDictNearSchool::~TfrmAlienDictNearSchool() {
  // The grid's model goes before the dataset it shows.
  dbgMain()->SetDataSet(nullptr);
}

void TfrmAlienDictNearSchool::FormCreate() {
  grids::TfrmTemplGNCon::FormCreate();
  SetBaseCaption("Сусідні школи (в яких навчається значна к-ть дітей мікрорайону)");
}

void TfrmAlienDictNearSchool::ChooseSchool() {
  if (ViewOnly()) return;
  ora::TOracleDataSetEx* ds = odsNearSchoolEditor_.get();
  if (!ds->Active()) return;
  int schoolId = 0;
  QString schoolName;
  if (!shell::SelectSchoolFromRegistry(schoolId, schoolName)) return;
  if (ds->state() == ora::TOracleDataSet::dsBrowse) {
    if (ds->IsEmpty())
      ds->Append();
    else
      ds->Edit();
  }
  ds->FieldByName("MC_NEAR_SCHOOL_ID")->SetValue(schoolId);
  ds->FieldByName("SCHOOL_NAME")->SetValue(schoolName);
  dbgMain()->viewport()->update();
}

bool TfrmAlienDictNearSchool::isSaveChanges() {
  ora::TOracleDataSetEx* ds = odsNearSchoolEditor_.get();
  if (!ds->Active()) return false;
  dbgMain()->CommitEditor();
  try {
    if (ds->state() == ora::TOracleDataSet::dsEdit || ds->state() == ora::TOracleDataSet::dsInsert)
      ds->Post();
    // A failure rolls the whole save back; the rows stay for another try.
    ApplyDataSetUpdates({ds}, true, true);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    QString message;
    const bool expected = GetSuspectedErrorMessage(
        e, {QStringLiteral("AK_MC_NEAR_SCHOOL_PSEVDO"), QStringLiteral("PK_MC_NEAR_SCHOOL_ID")},
        message);
    ds->Session->Rollback();
    if (!expected && HandleCommonExceptions(this, e)) return false;
    if (!expected) throw;
    klarn::MessageDlg(message, klarn::mtError, {klarn::mbOK});
    return false;
  }
  ds->SetModified(false);
  dict::NotifyDictionaryChanged("NEAR_SCHOOL");
  dict::NotifyDictionaryChanged("NEAR_SCHOOL_EDITOR");
  RefreshItemsState();
  return true;
}

bool TfrmAlienDictNearSchool::CloseQueryYes() { return isSaveChanges(); }

void TfrmAlienDictNearSchool::UpdateButtonsVisibility() {
  grids::TfrmTemplGNCon::UpdateButtonsVisibility();
  const bool editable = !ViewOnly();
  biSave()->setVisible(editable);
  biInsert()->setVisible(editable);
  biDelete()->setVisible(editable);
  biChooseSchool_->setVisible(editable);
  biChooseSchool_->setEnabled(editable);
}

TfrmAlienDictNearSchool* AlienDictNearSchoolExecute(QAction* item) {
  if (ShowOpenedForm(kInstanceKey)) return nullptr;
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесію не відкрито", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  std::unique_ptr<TfrmAlienDictNearSchool> form(forms::CreateForm<TfrmAlienDictNearSchool>());
  form->odsNearSchoolEditor()->Open();
  if (item) forms::LoadItemIcon(form.get(), item);
  form->InstanceKey = kInstanceKey;
  const prefs::TPreference* preference = form->GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  const bool notSchool = shell::IsNotSchool();
  form->biInsert()->setEnabled(!notSchool);
  if (!administrator || notSchool) form->SetViewOnly(true);
  form->RefreshItemsState();
  form->UpdateButtonsVisibility();
  TfrmAlienDictNearSchool* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

} // namespace pupils
