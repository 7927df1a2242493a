// Checks of the user-management rights that windows call directly. Operation 1 is
// "Адміністрування".
#pragma once

#include <QList>
#include <QString>

namespace ora {
class TOracleSession;
} // namespace ora

namespace shell {

// Whether the user (the logon user of the main session when empty) may run the operation. An
// operation the database does not know is a programming error.
bool IsOperationAllowed(int operationId, const QString& userName = {});

// What a change of rights is about to do (the check mode of IsLastAdministrator).
enum TCheckAdminMode { cmChangeRight = 1, cmLeaveGroup = 2 };

// Whether the account (user or group key) is the last holder of the operations, so that
// changing its right (or taking a user out of the group) would leave nobody with them. The
// server refuses such a change too.
bool IsLastAdministrator(const QString& userGroupId, const QList<int>& operationIds,
                         TCheckAdminMode mode, ora::TOracleSession* session = nullptr);

// Asks the main window to reload its list of administrators; nothing without one.
void RefreshAdminUsers();

} // namespace shell
