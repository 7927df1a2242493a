#include "cUMUserUserGroupInfo.h"

#include "OracleDataSet.h"
#include "fChangeUserPassword.h"
#include "fUMSubmitUserToGroup.h"
#include "fUMUserPrivileges.h"
#include "libDialogs.h"

namespace shell {

namespace {

const char kChangePassword[] =
    "begin\r\n  pck_um_admin_shared.change_user_password(\r\n     i_login => :user,\r\n"
    "     i_new_password => :new_password);\r\nend;";

} // namespace

TEmployeeWindows& EmployeeWindows() {
  static TEmployeeWindows windows;
  return windows;
}

TBaseUserUserGroupInfo::TBaseUserUserGroupInfo(const TUserOrGroupInitRec& init) : init_(init) {
  // Load is called by the derived constructors, so that their own part is loaded too.
}

void TBaseUserUserGroupInfo::Load() {
  ora::TOracleDataSet* ds = init_.DataSet;
  if (!ds->Active()) {
    ds->SetVariable("USER_USERGROUP_ID", init_.Key);
    ds->Open();
  }
  params_.Session = ds->Session;
  params_.Key = init_.Key;
  params_.Name = ds->FieldByName("LOGIN")->AsString();
  params_.Kind = int(ds->FieldByName("IS_USER")->AsInteger());
}

bool TBaseUserUserGroupInfo::EditPrivileges() {
  return UserPrivilegesModalExecute(params_) == klarn::mrOk;
}

TUserInfo::TUserInfo(const TUserOrGroupInitRec& init) : TBaseUserUserGroupInfo(init) {
  TUserInfo::Load();
}

bool TUserInfo::ChangePassword() {
  QString newPassword;
  const int result =
      ChangeOraclePasswordExecuteEx(params_.Session, params_.Name,
                                    params_.Session ? params_.Session->LogonDatabase : QString(),
                                    QString::fromUtf8(kChangePassword), true, newPassword);
  return result == klarn::mrOk && !newPassword.isEmpty();
}

bool TUserInfo::SubmitToGroups() {
  return SubmitUserToGroupModalExecute(params_) == klarn::mrOk;
}

TUserGroupInfo::TUserGroupInfo(const TUserOrGroupInitRec& init) : TBaseUserUserGroupInfo(init) {
  TUserGroupInfo::Load();
}

TUserInfoTavn::TUserInfoTavn(const TUserOrGroupInitRec& init) : TUserInfo(init) {
  TUserInfoTavn::Load();
}

void TUserInfoTavn::Load() {
  TUserInfo::Load();
  if (ora::TField* field = init_.DataSet->FindField("EMPLOYEE_ID"))
    employeeId_ = field->AsString();
}

bool TUserInfoTavn::SelectEmployee(QString& employeeId) {
  const auto& pick = EmployeeWindows().Pick;
  if (!pick) return false;
  return pick(employeeId);
}

} // namespace shell
