#include "uUMShared.h"

#include <QStringList>

#include "cExceptions.h"
#include "dmMain.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"

namespace shell {

namespace {

ora::TOracleSession* mainSession(ora::TOracleSession* session) {
  return session ? session : dmMain->ossnMain;
}

} // namespace

bool IsOperationAllowed(int operationId, const QString& userName) {
  ora::TOracleSession* session = mainSession(nullptr);
  const QString user = userName.isEmpty() ? session->LogonUsername : userName;
  const int access =
      OraQueryGetValue("select pck_user_management_shared.is_allow_oper_for_user("
                       ":operation_id, :user_name) is_access from dual",
                       {"IS_ACCESS"}, session, {operationId, user}, {"operation_id", "user_name"})
          .toInt();
  TAVN_DEVELOPER_CHECK(access != -1, QString("В БД не існує операції з ІД = %1").arg(operationId));
  return access > 0;
}

bool IsLastAdministrator(const QString& userGroupId, const QList<int>& operationIds,
                         TCheckAdminMode mode, ora::TOracleSession* session) {
  QStringList ids;
  for (int id : operationIds) ids << QString::number(id);
  const QVariant count = OraQueryGetValue(
      "select pck_user_management_shared.get_admin_count(:user_usergroup_id, :operation_id, "
      ":check_admin_mode) v_admin_cnt from dual",
      {"V_ADMIN_CNT"}, mainSession(session), {userGroupId, ids.join(','), int(mode)},
      {"user_usergroup_id", "operation_id", "check_admin_mode"});
  return count.toInt() == 1;
}

void RefreshAdminUsers() {
  if (auto* holder = forms::MainFormInterface<forms::IAdminUsersHolder>()) {
    holder->RefreshAdminUsers();
  }
}

} // namespace shell
