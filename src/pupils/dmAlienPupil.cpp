#include "dmAlienPupil.h"

#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "dmMain.h"
#include "libDialogs.h"

namespace pupils {

namespace {

struct TShared {
  std::unique_ptr<TdmAlienPupil> module;
  int uses = 0;
};

TShared& shared() {
  static TShared instance;
  return instance;
}

std::unique_ptr<ora::TOracleQuery> makeQuery(ora::TOracleSession* session, const char* sql,
                                             const char* variable,
                                             const char* second = nullptr) {
  auto query = std::make_unique<ora::TOracleQuery>(session);
  query->SQL = QStringList{QString::fromUtf8(sql)};
  query->DeclareVariable(QString::fromUtf8(variable), ora::VarType::String);
  if (second) query->DeclareVariable(QString::fromUtf8(second), ora::VarType::String);
  return query;
}

std::unique_ptr<ora::TOracleDataSetEx> makeDataSet(ora::TOracleSession* session, const char* name,
                                                   const char* sql, const char* variable) {
  auto ds = std::make_unique<ora::TOracleDataSetEx>();
  ds->setObjectName(QString::fromUtf8(name));
  ds->Session = session;
  ds->SQL = QStringList{QString::fromUtf8(sql)};
  if (variable) ds->DeclareVariable(QString::fromUtf8(variable), ora::VarType::String);
  return ds;
}

const char kImportAlienSQL[] =
    "select ma.last_name, ma.first_name, ma.middle_name, ma.sex_id, ma.date_of_birth, "
    "ma.parent_last_name, ma.parent_first_name, ma.parent_middle_name, "
    "left(concat(case when dst.street_name is not null then dst.street_name || ', ' end, "
    "ma.house_and_appt_name), 112) as address_of_location, mi.study_school_id "
    "from mc_alien ma left join dict_street dst on dst.street_id = ma.street_id "
    "left join mc_child mc on mc.mc_alien_id = ma.mc_alien_id "
    "left join lateral (select mi1.study_school_id from mc_interview mi1 "
    "where mi1.mc_child_id = mc.mc_child_id order by mi1.study_year_id desc limit 1) mi on true "
    "where ma.mc_alien_id = :mc_alien_id";

// A missing patronymic against a present one is a difference as well.
const char kDifferencesSQL[] =
    "select p.rowid, p.pupil_id, "
    "concat_ws(' ', ma.last_name, ma.first_name, coalesce(ma.middle_name, '')) as apib, "
    "ds1.sex_name as asex, ma.date_of_birth as adate, "
    "concat_ws(' ', p.last_name, p.first_name, coalesce(p.middle_name, '')) as ppib, "
    "ds2.sex_name as psex, p.date_of_birth as pdate, 1 as is_checked "
    "from mc_alien ma join mc_child mc on mc.mc_alien_id = ma.mc_alien_id "
    "join pupil p on p.pupil_id = mc.pupil_id "
    "join dict_sex ds1 on ds1.sex_id = ma.sex_id join dict_sex ds2 on ds2.sex_id = p.sex_id "
    "where ma.date_of_depart is null "
    "and (p.last_name is distinct from ma.last_name or p.first_name is distinct from ma.first_name "
    "or coalesce(p.middle_name, '') <> coalesce(ma.middle_name, '') "
    "or p.sex_id is distinct from ma.sex_id or p.date_of_birth is distinct from ma.date_of_birth) "
    "and pck_pupil.get_pupil_state_id(p.pupil_id) in (1, 6, 7, 8, 14, 15) "
    "order by ppib";

// Gives the use back also when the work in between raises.
struct TUse {
  TUse() { AcquireDmAlienPupil(); }
  ~TUse() { ReleaseDmAlienPupil(); }
  TUse(const TUse&) = delete;
  TUse& operator=(const TUse&) = delete;
};

} // namespace

TdmAlienPupil::TdmAlienPupil(ora::TOracleSession* session, QObject* parent)
    : QObject(parent),
      session_(session),
      oqryPupilRegisterAlien_(makeQuery(
          session, "begin pck_child.pupil_register_alien(i_pupil_id => :pupil_id); end;",
          "pupil_id")),
      oqryPupilDeRegisterAlien_(makeQuery(
          session, "begin pck_child.pupil_deregister_alien(i_pupil_id => :pupil_id); end;",
          "pupil_id")),
      oqryDeleteAlien_(makeQuery(session,
                                 "begin pck_child.mc_alien_delete(i_mc_alien_id => "
                                 ":mc_alien_id, i_row_version => :row_version); end;",
                                 "mc_alien_id", "row_version")),
      oqryAlienCopyPupil_(makeQuery(session,
                                    "begin pck_child.alien_became_pupil(i_mc_alien_id => "
                                    ":mc_alien_id, i_pupil_id => :pupil_id); end;",
                                    "mc_alien_id", "pupil_id")),
      oqryPupilMergeAlien_(makeQuery(
          session, "begin pck_child.pupil_merge_alien(:pupil_id, :mc_alien_id); end;",
          "pupil_id", "mc_alien_id")),
      oqryPupilCopyAlien_(makeQuery(
          session, "begin pck_child.pupil_copy_alien(i_pupil_id => :pupil_id); end;",
          "pupil_id")),
      oqryPupilLeftMicroregion_(makeQuery(
          session,
          "begin pck_child.pupil_left_microregion(i_mc_alien_id => :mc_alien_id); end;",
          "mc_alien_id")),
      oqryManyPupilsCopyAlien_(makeQuery(
          session,
          "begin pck_child.pupils_copy_alien(i_pupils_ids => :pupils_ids); end;",
          "pupils_ids")),
      odsIsAlsoChild_(makeDataSet(session, "odsIsAlsoChild",
                                  "select mc_child_id, mc_alien_id from mc_child "
                                  "where pupil_id = :pupil_id",
                                  "pupil_id")),
      odsImportAlien_(makeDataSet(session, "odsImportAlien", kImportAlienSQL, "mc_alien_id")),
      odsDifferences_(makeDataSet(session, "odsDifferences", kDifferencesSQL, nullptr)) {
  setObjectName("dmAlienPupil");
  odsIsAlsoChild_->ReadOnly = true;
  odsImportAlien_->ReadOnly = true;
  // The check column is the window's own: the rows are marked, never written.
  odsDifferences_->CachedUpdates = true;
  odsDifferences_->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpUpdate);
}

TdmAlienPupil::~TdmAlienPupil() = default;

TdmAlienPupil* GetDmAlienPupil() {
  if (!shared().module)
    throw ora::Exception(QStringLiteral("Не ініціалізовано форму dmAlienPupil"));
  return shared().module.get();
}

void AcquireDmAlienPupil() {
  TShared& s = shared();
  if (!s.module) s.module = std::make_unique<TdmAlienPupil>(dmMain->ossnMain);
  ++s.uses;
}

void ReleaseDmAlienPupil() {
  TShared& s = shared();
  if (s.uses > 0) --s.uses;
  if (s.uses == 0) s.module.reset();
}

int DmAlienPupilUseCount() { return shared().uses; }

bool PupilDeRegisterAlien(const QString& pupilId) {
  TUse use;
  TdmAlienPupil* module = GetDmAlienPupil();
  ora::TOracleQuery* query = module->oqryPupilDeRegisterAlien();
  try {
    query->SetVariable("pupil_id", pupilId);
    query->Execute();
    module->Session()->Commit();
  } catch (...) {
    module->Session()->Rollback();
    throw;
  }
  return true;
}

bool DeleteAlienAnketa(const QString& alienId, const QString& rowVersion) {
  TUse use;
  TdmAlienPupil* module = GetDmAlienPupil();
  if (klarn::MessageDlg("Впевнені, що хочете видалити анкету дитини мікрорайону, що відповідає "
                        "цьому учневі?",
                        klarn::mtInformation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return false;
  ora::TOracleQuery* query = module->oqryDeleteAlien();
  try {
    query->SetVariable("mc_alien_id", alienId);
    query->SetVariable("row_version", rowVersion);
    query->Execute();
    module->Session()->Commit();
  } catch (...) {
    module->Session()->Rollback();
    throw;
  }
  return true;
}

} // namespace pupils
