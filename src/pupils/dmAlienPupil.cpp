#include "dmAlienPupil.h"

#include "OraErrors.h"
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
                                             const char* variable) {
  auto query = std::make_unique<ora::TOracleQuery>(session);
  query->SQL = QStringList{QString::fromUtf8(sql)};
  query->DeclareVariable(QString::fromUtf8(variable), ora::VarType::String);
  return query;
}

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
      oqryDeleteAlien_(makeQuery(
          session, "begin pck_child.mc_alien_delete(i_mc_alien_id => :mc_alien_id); end;",
          "mc_alien_id")) {
  setObjectName("dmAlienPupil");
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

bool DeleteAlienAnketa(const QString& alienId) {
  TUse use;
  TdmAlienPupil* module = GetDmAlienPupil();
  if (klarn::MessageDlg("Впевнені, що хочете видалити анкету дитини мікрорайону, що відповідає "
                        "цьому учневі?",
                        klarn::mtInformation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return false;
  ora::TOracleQuery* query = module->oqryDeleteAlien();
  try {
    query->SetVariable("mc_alien_id", alienId);
    query->Execute();
    module->Session()->Commit();
  } catch (...) {
    module->Session()->Rollback();
    throw;
  }
  return true;
}

} // namespace pupils
