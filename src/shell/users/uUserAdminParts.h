// The users' administration registers its window with the main window's menus.
#pragma once

namespace shell {

// The opener "UMUserPrivilegesTreeExecute" of "Адміністрування доступу".
void RegisterUserAdminParts();

} // namespace shell
