#include "fPupilAnketa.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBCheckListBoxAdv.h"
#include "cDBControls.h"
#include "cEMailLabel.h"
#include "cPictures.h"
#include "cPreference.h"
#include "cPupilAnketa.h"
#include "cVarsShared.h"
#include "dmAlienPupil.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "libErrorDlg.h"
#include "uDB.h"
#include "uForms.h"
#include "uNames.h"
#include "uOracleDOA.h"
#include "uPupilReadRefusal.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "fPupilAnketaControls.h"
#include "uColors.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace pupils {

using namespace card;

namespace {

const char kObjectName[] = "Анкета учня";

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

// The record's inputs, shared by the current card and its versions.

const char kPupilColumns[] =
    "p.anketa_code, p.address_of_location, p.passport_number, p.passport_series, "
    "p.passport_date, p.passport_organ, ppl.birth_certificate_number, "
    "ppl.birth_certificate_series, ppl.birth_certificate_date, ppl.birth_certificate_organ, "
    "ppl.sex_id, p.first_name, p.middle_name, p.last_name, ppl.date_of_birth, p.postal_code, "
    "p.department_id, d.department_name, d.parallel_id, d.study_year_id, p.country_id, "
    "p.place_type_id, p.pupil_ticket_series, p.pupil_ticket_number, ppl.identification_code, "
    "p.phone, case when p.study_plan_id is null then 0 else 1 end is_personal_study_plan, "
    "0 is_new_photo, p.note, p.custom1, p.custom2, p.custom3, ppl.last_school_type_name, "
    "ppl.last_school_name, ppl.last_department_name, "
    "p.e_mail, d_sp.study_plan_id study_plan_dep_id, d_sp.study_plan_name study_plan_dep_name, "
    "p.study_plan_id study_plan_ind_id, p_sp.study_plan_name study_plan_ind_name, p.pupil_id, "
    "ppl.school_finish_number_1st_grdt, ppl.educ_commission_id_1st_grdt, "
    "ppl.school_finish_number_2nd_grdt, ppl.educ_commission_id_2nd_grdt, "
    "curr_s.school_name, p.rowid";

// The current card: pupil p is its own ppl.
QString userSelect() {
  return QString("select %1, ppl.photo, current_date actual_from, "
                 "current_date actual_from_old, p.xmin::text row_version "
                 "from pupil p join pupil ppl on ppl.pupil_id = p.pupil_id "
                 "left join department d on d.department_id = p.department_id "
                 "left join study_plan p_sp on p_sp.study_plan_id = p.study_plan_id "
                 "left join study_plan d_sp on d_sp.study_plan_id = d.study_plan_id "
                 "left join dict_school curr_s on curr_s.school_id = p.school_id "
                 "where p.pupil_id = :pupil_id")
      .arg(QString::fromLatin1(kPupilColumns));
}

QString versionSelect() {
  return QString("select %1, null::bytea photo, p.actual_from, "
                 "p.actual_from actual_from_old, p.xmin::text row_version "
                 "from hist_pupil p join pupil ppl on ppl.pupil_id = p.pupil_id "
                 "left join department d on d.department_id = p.department_id "
                 "left join study_plan p_sp on p_sp.study_plan_id = p.study_plan_id "
                 "left join study_plan d_sp on d_sp.study_plan_id = d.study_plan_id "
                 "left join dict_school curr_s on curr_s.school_id = p.school_id "
                 "where p.pupil_id = :pupil_id and p.actual_from = :actual_from")
      .arg(QString::fromLatin1(kPupilColumns));
}

const char kReadOnlySQL[] = "select pck_pupil.has_pupil_read_only_state(:pupil_id) result from dual";
const char kLastDepartmentSQL[] =
    "select parallel_ID, department_name from department where department_ID = :DEPARTMENT_ID";

} // namespace

// ---- strategies -----------------------------------------------------------------------------

void TPupilInterface::PrepareDataSets() {}

void TPupilUserInterface::PrepareDataSets() {
  TPupilInterface::PrepareDataSets();
  prefs::TDataSetObject::AssignDataSetSQL(
      card_->anketa_, userSelect(),
      QString(
      "begin pck_pupil.pupil_insert(o_doa__rowid => :o_doa__rowid, i_pupil_id => :pupil_id, "
      "i_passport_number => :passport_number, i_passport_series => :passport_series, "
      "i_passport_organ => :passport_organ, i_passport_date => :passport_date, "
      "i_birth_certificate_series => :birth_certificate_series, "
      "i_birth_certificate_number => :birth_certificate_number, "
      "i_birth_certificate_organ => :birth_certificate_organ, "
      "i_birth_certificate_date => :birth_certificate_date, i_date_of_birth => :date_of_birth, "
      "i_sex_id => :sex_id, i_address_of_location => :address_of_location, "
      "i_last_name => :last_name, i_first_name => :first_name, i_middle_name => :middle_name, "
      "i_department_id => :department_id, i_country_id => :country_id, "
      "i_anketa_code => :anketa_code, i_pupil_ticket_series => :pupil_ticket_series, "
      "i_pupil_ticket_number => :pupil_ticket_number, i_postal_code => :postal_code, "
      "i_phone => :phone, i_note => :note, i_place_type_id => :place_type_id, "
      "i_identification_code => :identification_code, i_study_plan_id => :study_plan_ind_id, "
      "i_e_mail => :e_mail, i_educ_commission_id_1st_grdt => :educ_commission_id_1st_grdt, "
      "i_school_finish_number_1st_grd => :school_finish_number_1st_grdt, "
      "i_educ_commission_id_2nd_grdt => :educ_commission_id_2nd_grdt, "
      "i_school_finish_number_2nd_grd => :school_finish_number_2nd_grdt, "
      "i_custom1 => :custom1, i_custom2 => :custom2, i_custom3 => :custom3"
      ", i_photo => :photo, i_is_new_photo => :is_new_photo, o_row_version => :row_version); end;"),
      QString(
      "begin pck_pupil.pupil_update(i_pupil_id => :pupil_id, "
      "i_passport_number => :passport_number, i_passport_series => :passport_series, "
      "i_passport_organ => :passport_organ, i_passport_date => :passport_date, "
      "i_birth_certificate_series => :birth_certificate_series, "
      "i_birth_certificate_number => :birth_certificate_number, "
      "i_birth_certificate_organ => :birth_certificate_organ, "
      "i_birth_certificate_date => :birth_certificate_date, i_date_of_birth => :date_of_birth, "
      "i_sex_id => :sex_id, i_address_of_location => :address_of_location, "
      "i_last_name => :last_name, i_first_name => :first_name, i_middle_name => :middle_name, "
      "i_department_id => :department_id, i_country_id => :country_id, "
      "i_anketa_code => :anketa_code, i_pupil_ticket_series => :pupil_ticket_series, "
      "i_pupil_ticket_number => :pupil_ticket_number, i_postal_code => :postal_code, "
      "i_phone => :phone, i_note => :note, i_place_type_id => :place_type_id, "
      "i_identification_code => :identification_code, i_study_plan_id => :study_plan_ind_id, "
      "i_e_mail => :e_mail, i_educ_commission_id_1st_grdt => :educ_commission_id_1st_grdt, "
      "i_school_finish_number_1st_grd => :school_finish_number_1st_grdt, "
      "i_educ_commission_id_2nd_grdt => :educ_commission_id_2nd_grdt, "
      "i_school_finish_number_2nd_grd => :school_finish_number_2nd_grdt, "
      "i_custom1 => :custom1, i_custom2 => :custom2, i_custom3 => :custom3"
      ", i_photo => :photo, i_is_new_photo => :is_new_photo, i_row_version => :old_row_version, o_row_version => :row_version); end;"),
      QString());
  card_->anketa_->AllowOperations =
      ora::TOracleDataSetEx::Operations(ora::TOracleDataSetEx::OpInsert |
                                        ora::TOracleDataSetEx::OpUpdate);
  card_->anketa_->DeclareVariable("pupil_id", ora::VarType::String);
  card_->parentIds_.clear();
  card_->anketa_->FieldByName("ACTUAL_FROM")->Required = false;
}

void TPupilAdminInterface::PrepareDataSets() {
  TPupilInterface::PrepareDataSets();
  prefs::TDataSetObject::AssignDataSetSQL(
      card_->anketa_, versionSelect(),
      QString(
      "begin pck_admin_pupil.hist_pupil_insert(o_doa__rowid => :o_doa__rowid, i_pupil_id => :pupil_id, i_actual_from => :actual_from, "
      "i_passport_number => :passport_number, i_passport_series => :passport_series, "
      "i_passport_organ => :passport_organ, i_passport_date => :passport_date, "
      "i_birth_certificate_series => :birth_certificate_series, "
      "i_birth_certificate_number => :birth_certificate_number, "
      "i_birth_certificate_organ => :birth_certificate_organ, "
      "i_birth_certificate_date => :birth_certificate_date, i_date_of_birth => :date_of_birth, "
      "i_sex_id => :sex_id, i_address_of_location => :address_of_location, "
      "i_last_name => :last_name, i_first_name => :first_name, i_middle_name => :middle_name, "
      "i_department_id => :department_id, i_country_id => :country_id, "
      "i_anketa_code => :anketa_code, i_pupil_ticket_series => :pupil_ticket_series, "
      "i_pupil_ticket_number => :pupil_ticket_number, i_postal_code => :postal_code, "
      "i_phone => :phone, i_note => :note, i_place_type_id => :place_type_id, "
      "i_identification_code => :identification_code, i_study_plan_id => :study_plan_ind_id, "
      "i_e_mail => :e_mail, i_educ_commission_id_1st_grdt => :educ_commission_id_1st_grdt, "
      "i_school_finish_number_1st_grd => :school_finish_number_1st_grdt, "
      "i_educ_commission_id_2nd_grdt => :educ_commission_id_2nd_grdt, "
      "i_school_finish_number_2nd_grd => :school_finish_number_2nd_grdt, "
      "i_custom1 => :custom1, i_custom2 => :custom2, i_custom3 => :custom3"
      ", o_row_version => :row_version); end;"),
      QString(
      "begin pck_admin_pupil.hist_pupil_update(i_pupil_id => :pupil_id, i_actual_from => :actual_from, i_actual_from_old => :actual_from_old, "
      "i_passport_number => :passport_number, i_passport_series => :passport_series, "
      "i_passport_organ => :passport_organ, i_passport_date => :passport_date, "
      "i_birth_certificate_series => :birth_certificate_series, "
      "i_birth_certificate_number => :birth_certificate_number, "
      "i_birth_certificate_organ => :birth_certificate_organ, "
      "i_birth_certificate_date => :birth_certificate_date, i_date_of_birth => :date_of_birth, "
      "i_sex_id => :sex_id, i_address_of_location => :address_of_location, "
      "i_last_name => :last_name, i_first_name => :first_name, i_middle_name => :middle_name, "
      "i_department_id => :department_id, i_country_id => :country_id, "
      "i_anketa_code => :anketa_code, i_pupil_ticket_series => :pupil_ticket_series, "
      "i_pupil_ticket_number => :pupil_ticket_number, i_postal_code => :postal_code, "
      "i_phone => :phone, i_note => :note, i_place_type_id => :place_type_id, "
      "i_identification_code => :identification_code, i_study_plan_id => :study_plan_ind_id, "
      "i_e_mail => :e_mail, i_educ_commission_id_1st_grdt => :educ_commission_id_1st_grdt, "
      "i_school_finish_number_1st_grd => :school_finish_number_1st_grdt, "
      "i_educ_commission_id_2nd_grdt => :educ_commission_id_2nd_grdt, "
      "i_school_finish_number_2nd_grd => :school_finish_number_2nd_grdt, "
      "i_custom1 => :custom1, i_custom2 => :custom2, i_custom3 => :custom3"
      ", i_row_version => :old_row_version, o_row_version => :row_version); end;"),
      QString("begin pck_admin_pupil.hist_pupil_delete(i_pupil_id => :pupil_id, "
              "i_actual_from_old => :old_actual_from_old, "
              "i_row_version => :old_row_version); end;"));
  card_->anketa_->DeclareVariable("pupil_id", ora::VarType::String);
  card_->anketa_->DeclareVariable("actual_from", ora::VarType::Date);
}

void TPupilUserInterface::OpenDetails(const QString& pupilId) {
  TfrmPupilAnketa* c = card_;
  auto open = [&pupilId](ora::TOracleDataSet* ds) {
    ds->Close();
    ds->SetVariable("pupil_id", pupilId);
    ds->Open();
  };
  open(c->odsPupilState);
  open(c->odsPupilParents);
  const bool insert = c->newCard_ || c->anketa_->FieldByName("DEPARTMENT_ID")->IsNull();
  c->odsPupilDivision->Close();
  c->odsPupilDivision->SetVariable("action", insert ? "INS" : "UPD");
  c->newCard_ = false;
  open(c->odsPupilDivision);
  c->odsDictForwEmp->Close();
  c->odsDictForwEmp->Open();
  open(c->odsPupForwEmp);
  open(c->odsPupilCompetition);
  open(c->odsPupilDiscLink);
  c->BuildParentTabs();
  for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(c->odsPrivGroup),
                                  static_cast<ora::TOracleDataSet*>(c->odsPupilPrivileges),
                                  static_cast<ora::TOracleDataSet*>(c->odsPrivileges)}) {
    ds->Close();
    ds->SetVariable("pupil_id", pupilId);
  }
  c->odsPupilPrivileges->Open();
  c->odsPrivGroup->Open();
  c->dblPrivileges->LoadItems();
  if (c->dblPrivileges->count() > 1) c->dblPrivileges->setCurrentRow(1);
  if (!c->dmAlienTaken_) {
    AcquireDmAlienPupil();
    c->dmAlienTaken_ = true;
  }
  c->RefreshAlienState();
}

// ---- the window -------------------------------------------------------------------------------

TfrmPupilAnketa::TfrmPupilAnketa(QWidget* parent, TPupilCardMode mode)
    : grids::TfrmTemplateEditorTavn(parent), mode_(mode) {
  setObjectName("frmPupilAnketa");
  setWindowTitle(kObjectName);
  setToolTip(kObjectName);
  HelpContext = 6;
  resize(820, 600);
  setMinimumSize(550, 530);
  OnCloseQuery = [this](bool& canClose) {
    pcAnketa->setFocus();
    FormCloseQuery(canClose);
  };
  if (mode == TPupilCardMode::Current)
    strategy_ = std::make_unique<TPupilUserInterface>(this);
  else
    strategy_ = std::make_unique<TPupilAdminInterface>(this);
  anketa_ = new TPupilAnketa(mainSession(), this);
  // What the user types puts the record into editing, as in every card.
  anketa_->AutoEdit = true;
  anketa_->SetOnModified([this](bool modified) {
    if (modified) EnableSave();
  });
  buildDataSets();
  buildToolbar();
  buildPages();
  strategy_->PrepareDataSets();
  bindRecord();
  hookLists();
  applyLayout();
}

TfrmPupilAnketa::~TfrmPupilAnketa() {
  for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
  for (grids::TDBGridComboEh* g : findChildren<grids::TDBGridComboEh*>()) delete g;
  if (dmAlienTaken_) {
    dmAlienTaken_ = false;
    ReleaseDmAlienPupil();
  }
}

QString TfrmPupilAnketa::PupilId() const {
  if (!anketa_ || !anketa_->Active() || anketa_->IsEmpty()) return {};
  return anketa_->FieldByName("PUPIL_ID")->AsString();
}

QList<ora::TOracleDataSet*> TfrmPupilAnketa::DetailLists() const {
  return {odsPupilParents, odsPupilDivision, odsPupilDiscLink,
          odsPupForwEmp,   odsPupilPrivileges, odsPupilCompetition};
}

void TfrmPupilAnketa::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  DisableSave();
  SetBaseCaption(kObjectName);
  SetButtonsKind(IsVersion() ? 10 : 11);
  if (const prefs::TPreference* p = GetPreference()) {
    try {
      readOnlyColor_ = GetReadOnlyColor();
    } catch (const std::exception&) {
      // no colour of its own: the template's
    }
    try {
      streakColor_ = util::ColorToQColor(p->GetIntParamByNam("CL_GRID_STREAK"));
    } catch (const std::exception&) {
      // unset: the lists are not striped
    }
  }
  paintGrids();
  for (QLineEdit* e : {dbeLastSchoolName, dbeLastDepartment, dbeStudyPlan, dbeLastSchoolType,
                       dbeSchoolName, dbeDepartment, dbeStudyPlanInd}) {
    e->setReadOnly(true);
    if (readOnlyColor_.isValid())
      e->setStyleSheet(QString("QLineEdit { background: %1; }").arg(readOnlyColor_.name()));
  }
  dbcbDepartmentYear->setEnabled(false);
  const int page = ReadRegInteger("ACTIVE_PAGE_INDEX", 0);
  if (page >= 0 && page < pcAnketa->count() && pcAnketa->isTabVisible(page))
    pcAnketa->setCurrentIndex(page);
}

// What the card will not let the user change looks so: stored states, the interview history
// and the fixed columns of the lists; the rest of the lists is striped.
void TfrmPupilAnketa::paintGrids() {
  const auto chain = [](grids::TDBGridComboEh* grid,
                        grids::TDBGridComboEh::CellParamsHandler paint) {
    const grids::TDBGridComboEh::CellParamsHandler inherited = grid->OnGetCellParams;
    grid->OnGetCellParams = [inherited, paint](grids::TDBGridComboEh* g,
                                               grids::TCellParams& params) {
      if (inherited) inherited(g, params);
      paint(g, params);
    };
  };
  for (grids::TDBGridComboEh* grid :
       {dbgPupilDiscLink, dbgPupilDivision, dbgPupForwEmp, dbgCompetition}) {
    chain(grid, [this](grids::TDBGridComboEh* g, grids::TCellParams& params) {
      if (params.column >= 0 && params.column < g->ColumnCount() &&
          g->Column(params.column).readOnly) {
        if (readOnlyColor_.isValid()) params.background = readOnlyColor_;
        return;
      }
      GetStripedRowColor(g->DataSet(), params.row, params.selected, QColor(Qt::white),
                         streakColor_, params.background, true);
    });
  }
  chain(dbgPupilState, [this](grids::TDBGridComboEh* g, grids::TCellParams& params) {
    const ora::TOracleDataSet* ds = g->DataSet();
    if (!readOnlyColor_.isValid() || !ds || !ds->Active() || params.row < 0 ||
        params.row >= ds->RecordCountRead())
      return;
    const ora::TField* stored = ds->FindField("IS_OLD_STATE");
    if (stored && ds->RecordValue(params.row, stored->Index()).toInt() != 0)
      params.background = readOnlyColor_;
  });
  chain(dbgInterview, [this](grids::TDBGridComboEh*, grids::TCellParams& params) {
    if (readOnlyColor_.isValid()) params.background = readOnlyColor_;
  });
}

void TfrmPupilAnketa::FormClose() {
  grids::TfrmTemplateEditorTavn::FormClose();
  WriteRegInteger("ACTIVE_PAGE_INDEX", pcAnketa->currentIndex());
  for (ora::TOracleDataSet* ds : DetailLists()) ds->Close();
  for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsPupilState),
                                  static_cast<ora::TOracleDataSet*>(odsMcInterview),
                                  static_cast<ora::TOracleDataSet*>(odsPrivGroup),
                                  static_cast<ora::TOracleDataSet*>(odsPrivileges),
                                  static_cast<ora::TOracleDataSet*>(anketa_)})
    ds->Close();
  if (dmAlienTaken_) {
    dmAlienTaken_ = false;
    ReleaseDmAlienPupil();
  }
}

void TfrmPupilAnketa::EnableSave() {
  if (!biSavePupil) return;
  biSavePupil->setEnabled(!ViewOnly());
  ConfirmSave = biSavePupil->isEnabled();
  RefreshItemsState();
}

void TfrmPupilAnketa::DisableSave() {
  if (!biSavePupil) return;
  biSavePupil->setEnabled(false);
  ConfirmSave = false;
}

bool TfrmPupilAnketa::pageIs(QWidget* page) const {
  return pcAnketa && pcAnketa->currentWidget() == page;
}

bool TfrmPupilAnketa::canEdit(ora::TOracleDataSet* ds) const {
  return ds && !ds->ReadOnly && !ViewOnly();
}

bool TfrmPupilAnketa::listEmpty(ora::TOracleDataSet* ds) const {
  return !ds || !ds->Active() || ds->IsEmpty();
}

void TfrmPupilAnketa::editRecord() {
  if (anketa_->state() == ora::TOracleDataSet::dsBrowse && !anketa_->IsEmpty()) anketa_->Edit();
}

int TfrmPupilAnketa::classParallel() const {
  if (!anketa_->Active() || anketa_->IsEmpty()) return 0;
  ora::TField* f = anketa_->FieldByName("PARALLEL_ID");
  return f->IsNull() ? 0 : f->AsInteger();
}

// ---- loading --------------------------------------------------------------------------------

void TfrmPupilAnketa::LoadAnketa(const QString& pupilId, const QVariant& date) {
  loading_ = true;
  fillPickLists();
  for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsPupilParents),
                                  static_cast<ora::TOracleDataSet*>(odsPupilState),
                                  static_cast<ora::TOracleDataSet*>(anketa_),
                                  static_cast<ora::TOracleDataSet*>(odsPupForwEmp)})
    ds->Close();
  anketa_->SetVariable("pupil_id", pupilId.left(12));
  if (IsVersion()) anketa_->SetVariable("actual_from", date.toDate());
  anketa_->Open();
  if (anketa_->IsEmpty()) {
    newCard_ = true;
    anketa_->Insert();
    anketa_->FieldByName("PUPIL_ID")->SetValue(tavn::GenerateRecordKey(12));
    anketa_->FieldByName("IS_NEW_PHOTO")->SetValue(0);
    if (IsVersion()) {
      if (date.isValid()) anketa_->FieldByName("ACTUAL_FROM")->SetValue(date.toDate());
    } else {
      anketa_->FieldByName("ACTUAL_FROM")->SetValue(GetServerDate(mainSession()));
      setNewCardDefaults();
    }
  }
  SetSubCaption(anketa_->CaptionText());
  InstanceKey = PupilId();
  strategy_->OpenDetails(PupilId());
  const int country = anketa_->FieldByName("COUNTRY_ID")->IsNull()
                          ? -1
                          : anketa_->FieldByName("COUNTRY_ID")->AsInteger();
  {
    const QSignalBlocker quiet(dbchUkranian);
    dbchUkranian->setChecked(country == 380);
  }
  dbcbCountry->setEnabled(country != 380);
  pupilSex_ = anketa_->FieldByName("SEX_ID")->IsNull() ? -1 : anketa_->FieldByName("SEX_ID")->AsInteger();
  FillNameLists(dbcbFirstName, dbcbMiddleName, pupilSex_ == 0);
  if (!odsPupilState->IsEmpty())
    firstStateId_ = odsPupilState->FieldByName("PUPIL_STATE_ID")->AsString();
  loading_ = false;
  if (!IsVersion()) RefreshForwEmp();
  // Defaults of a new card are no change of the user's, but the card is still to be saved.
  if (anketa_->state() == ora::TOracleDataSet::dsInsert) EnableSave();
  RefreshItemsState();
}

void TfrmPupilAnketa::setNewCardDefaults() {
  anketa_->FieldByName("COUNTRY_ID")->SetValue(380);
  anketa_->FieldByName("PLACE_TYPE_ID")->SetValue(ReadRegInteger("LAST_PLACETYPEID", 0));
  anketa_->FieldByName("SEX_ID")->SetValue(1);
  const QString department = ReadRegString("LAST_DEPARTMENTID", QString());
  if (department.isEmpty()) return;
  QVariantList found;
  try {
    found = OraQueryGetValue(kLastDepartmentSQL, {"PARALLEL_ID", "DEPARTMENT_NAME"},
                             mainSession(), {department}, {"DEPARTMENT_ID"})
                .toList();
  } catch (const std::exception&) {
    return;  // the class is gone
  }
  if (found.size() != 2) return;
  if (klarn::MessageDlg("Проставити значення навчального класу з попередньої анкети?",
                        klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  anketa_->FieldByName("DEPARTMENT_ID")->SetValue(department);
  anketa_->FieldByName("PARALLEL_ID")->SetValue(found.at(0));
  anketa_->FieldByName("DEPARTMENT_NAME")->SetValue(found.at(1));
  refreshStudyPlan();
}

void TfrmPupilAnketa::ApplyViewOnlyRules() {
  bool readOnly = shell::IsNotSchool();
  const QString id = PupilId();
  if (!readOnly && !id.isEmpty() && anketa_->state() != ora::TOracleDataSet::dsInsert)
    readOnly = OraQueryGetValue(kReadOnlySQL, {"RESULT"}, mainSession(), {id}, {"pupil_id"})
                   .toInt() > 0;
  SetViewOnly(readOnly);
}

void TfrmPupilAnketa::SetViewOnly(bool value) {
  for (ora::TOracleDataSet* ds : DetailLists()) ds->ReadOnly = value;
  odsPupilState->ReadOnly = value;
  anketa_->ReadOnly = value;
  grids::TfrmTemplateEditorTavn::SetViewOnly(value);
  // Set through their buttons only.
  dbeDepartment->setReadOnly(true);
  dbeStudyPlanInd->setReadOnly(true);
  for (QToolButton* b : {btnDepartment, btnStudyPlanInd}) b->setVisible(!value);
  tbcParents->setMovable(!value);
  if (value) DisableSave();
  dbcbCountry->setEnabled(!value && !dbchUkranian->isChecked());
  RefreshItemsState();
}

void TfrmPupilAnketa::AddRetiredValues() {
  if (!anketa_->Active() || anketa_->IsEmpty()) return;
  dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection();
  if (!dictionaries) return;
  auto add = [&](QComboBox* combo, const char* field, const char* dictionary) {
    ora::TField* f = anketa_->FieldByName(field);
    if (f->IsNull() || combo->findData(f->AsString()) >= 0) return;
    const TStrings& all = dictionaries->GetDictionary(dictionary);
    for (int i = 0; i < all.Count(); ++i)
      if (all.Objects(i).toString() == f->AsString()) {
        const QSignalBlocker quiet(combo);
        combo->addItem(all.Strings(i), f->AsString());
        combo->setCurrentIndex(combo->count() - 1);
        return;
      }
  };
  add(dbcbEducCommissionID, "EDUC_COMMISSION_ID_1ST_GRDT", "EDUC_COMMISSION_EDITOR");
  add(dbcbEducCommissionID12, "EDUC_COMMISSION_ID_2ND_GRDT", "EDUC_COMMISSION_EDITOR");
  add(dbcbCountry, "COUNTRY_ID", "COUNTRY_EDITOR");
  if (!listEmpty(odsPupilParents)) {
    ora::TField* type = odsPupilParents->FieldByName("PARENT_TYPE_ID");
    if (!type->IsNull() && dbcbParentType->findData(type->AsString()) < 0) {
      const QSignalBlocker quiet(dbcbParentType);
      dbcbParentType->addItem(odsPupilParents->FieldByName("PARENT_TYPE_NAME")->AsString(),
                              type->AsString());
      dbcbParentType->setCurrentIndex(dbcbParentType->count() - 1);
    }
  }
}

void TfrmPupilAnketa::SetCallerDataSet(ora::TOracleDataSet* caller) { caller_ = caller; }

void TfrmPupilAnketa::applyLayout() {
  lblActualFrom->setVisible(IsVersion());
  dbdtpAnketaDate->setVisible(IsVersion());
  for (QWidget* page : {tsPupilState, tsDivision, tsParents, tsPupForwEmp, tsPrivileges,
                        tsCompetition, tsMicroregion}) {
    const int index = pcAnketa->indexOf(page);
    if (IsVersion()) {
      pcAnketa->setTabEnabled(index, false);
      pcAnketa->setTabVisible(index, false);
    }
  }
  gbLanguages->setVisible(!IsVersion());
  pnlPhoto->setVisible(!IsVersion());
  if (IsVersion()) imgPhoto->SetDataSource(nullptr);
  for (QAction* item : bicContainer->findChildren<QAction*>())
    if (!item->isSeparator()) item->setVisible(!IsVersion() || item == biSavePupil);
  // The employment items follow their page (RefreshForwEmp).
  if (!IsVersion()) {
    biAddForwEmp->setVisible(false);
    biDeleteForwEmp->setVisible(false);
  }
}

// ---- the close question ---------------------------------------------------------------------

bool TfrmPupilAnketa::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && biSavePupil->isEnabled();
}

bool TfrmPupilAnketa::CloseQueryYes() {
  pcAnketa->setFocus();
  return isSaveChanges();
}

bool TfrmPupilAnketa::CloseQueryNo() {
  QList<ora::TOracleDataSet*> lists{odsPupilParents, odsPupilState, odsPupilDiscLink,
                                    odsPupilDivision, odsPupForwEmp, anketa_};
  for (ora::TOracleDataSet* ds : lists)
    if (ds->Active() && (ds->state() == ora::TOracleDataSet::dsEdit ||
                         ds->state() == ora::TOracleDataSet::dsInsert))
      ds->Cancel();
  CancelDataSetUpdates(lists, true);
  return grids::TfrmTemplateEditorTavn::CloseQueryNo();
}

bool TfrmPupilAnketa::AskCloseEditor(const QString& name) {
  if (!alienId_.isEmpty()) {
    klarn::MessageDlg("На учня, який видаляється, заведено анкету дитини мікрорайону.\r\n"
                      "Спочатку зніміть зв'язок між анкетами (закладка \"Мікрорайон\" на "
                      "анкеті учня)",
                      klarn::mtInformation, {klarn::mbOK});
    return false;
  }
  Q_UNUSED(name);
  return grids::TfrmTemplateEditorTavn::AskCloseEditor("Анкету учня " + anketa_->CaptionText());
}

// ---- openers --------------------------------------------------------------------------------------

namespace {

bool sessionOpen() {
  if (dmMain && dmMain->ossnMain->Connected()) return true;
  klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
  return false;
}

void openFailed(const std::exception& e) {
  // A user without "Облік учнів" who reaches a card (a check protocol's record, a return) is
  // told what the pupil list tells him, not given an error of the program.
  if (IsPupilReadRefusal(e)) {
    ShowPupilReadRefusal();
    return;
  }
  klarn::ShowError("Помилка", "Помилка при спробі відкрити анкету учня.",
                   QString::fromUtf8(e.what()));
}

} // namespace

TfrmPupilAnketa* PupilAnketaExecute(const QString& pupilId, QAction* item, const QString& alienId) {
  if (!sessionOpen()) return nullptr;
  const QString key = pupilId.left(12);
  if (!key.isEmpty() && ShowOpenedForm(key)) return nullptr;
  if (!key.isEmpty() && !shell::CheckAnketaExists("PUPIL", "PUPIL_ID", key)) return nullptr;
  std::unique_ptr<TfrmPupilAnketa> form;
  try {
    form.reset(forms::CreateForm<TfrmPupilAnketa>(nullptr, TPupilCardMode::Current));
    if (item) forms::LoadItemIcon(form.get(), item);
    form->LoadAnketa(key, QVariant());
    form->ApplyViewOnlyRules();
    form->ShowPrivilegeDoc();
    form->AddRetiredValues();
    form->MarkRequiredColumns();
    if (!alienId.isEmpty()) {
      form->CopyFromAlien(alienId.left(12));
      form->biPupilRegisterAlien->setEnabled(false);
      form->pcAnketa->setCurrentWidget(form->tsPersonData);
    }
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    form.reset();
    openFailed(e);
    return nullptr;
  }
  TfrmPupilAnketa* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

TfrmPupilAnketa* PupilAnketaHistExecute(const QString& pupilId, const QVariant& date,
                                        QAction* item, ora::TOracleDataSet* caller, bool copy) {
  if (!sessionOpen()) return nullptr;
  const QString key = pupilId.left(12);
  if (!key.isEmpty() && ShowOpenedForm(key)) return nullptr;
  if (!key.isEmpty() && !shell::CheckAnketaExists("PUPIL", "PUPIL_ID", key)) return nullptr;
  std::unique_ptr<TfrmPupilAnketa> form;
  try {
    form.reset(forms::CreateForm<TfrmPupilAnketa>(nullptr, TPupilCardMode::Version));
    if (item) forms::LoadItemIcon(form.get(), item);
    form->LoadAnketa(key, date);
    form->ApplyViewOnlyRules();
    form->AddRetiredValues();
    if (qobject_cast<ora::TOracleDataSetEx*>(caller)) form->SetCallerDataSet(caller);
    if (copy && caller && caller->Active() && !caller->IsEmpty()) {
      TPupilAnketa* anketa = form->Anketa();
      const QStringList skip{"ACTUAL_FROM", "LAST_DEPARTMENT_ID", "LAST_SCHOOL_ID", "PIB",
                             "ACTUAL_FROM_OLD", "IS_NEW_PHOTO", "LAST_DEPARTMENT_NAME",
                             "LAST_SCHOOL_NAME", "LAST_SCHOOL_TYPE_NAME", "PHOTO",
                             "SCHOOL_NAME", "ROW_VERSION", "ROWID"};
      if (anketa->state() == ora::TOracleDataSet::dsBrowse) anketa->Edit();
      for (ora::TField* source : caller->Fields()) {
        if (skip.contains(source->FieldName, Qt::CaseInsensitive)) continue;
        if (ora::TField* target = anketa->FindField(source->FieldName);
            target && target->Kind == ora::FieldKind::Data && !target->ReadOnly)
          target->SetValue(source->Value());
      }
      anketa->FieldByName("ACTUAL_FROM")->SetValue(GetServerDate(mainSession()));
      form->InstanceKey = anketa->FieldByName("PUPIL_ID")->AsString();
      form->SetSubCaption(anketa->CaptionText());
    }
    form->RefreshItemsState();
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    form.reset();
    openFailed(e);
    return nullptr;
  }
  TfrmPupilAnketa* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

} // namespace pupils
