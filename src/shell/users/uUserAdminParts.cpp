#include "uUserAdminParts.h"

#include "fUMUserPrivilegesTree.h"
#include "uOpeners.h"

namespace shell {

void RegisterUserAdminParts() {
  RegisterOpener(QStringLiteral("UMUserPrivilegesTreeExecute"),
                 [](QAction* item) { UMUserPrivilegesTreeExecute(item); });
}

} // namespace shell
