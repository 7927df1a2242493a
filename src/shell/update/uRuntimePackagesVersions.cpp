#include "uRuntimePackagesVersions.h"

#include "uPackageVersionCheck.h"

namespace shell {

void RegisterRuntimePackagesVersions() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The message dialogs: the program was built against this version of their library and
  // refuses any other copy found at run time.
  RegisterRuntimePackage(QStringLiteral("libKlarn"), QStringLiteral("1.0.0.0"),
                         QStringLiteral("Діалоги повідомлень"), true);
}

} // namespace shell
