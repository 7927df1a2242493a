#include "uProgramParts.h"

#include "cGridCommander.h"
#include "cPreference.h"
#include "fHistory.h"
#include "fPreferenceTavn.h"
#include "fTip.h"
#include "libReportDOA.h"
#include "uDictionaryParts.h"
#include "uSchoolParts.h"
#include "uOpeners.h"
#include "uRealizeMainFormInterfaces.h"

namespace {

// The program's preference key: the name its tips, history and versions are kept under.
QString preferenceKey() {
  prefs::TPreference* preference = forms::GetPreference();
  return preference ? preference->IniName() : QStringLiteral("TAVN");
}

} // namespace

void RegisterProgramParts() {
  // Every window keeps its grids' layouts and sort orders per user from the first window on.
  grids::InstallGridCommanders();
  reports::RegisterReportMenu();
  shell::RegisterDictionaryParts();
  school::RegisterSchoolParts();
  shell::RegisterOpener(QStringLiteral("PreferenceTavnExecute"),
                        [](QAction* item) { shell::PreferenceTavnExecute(item); });
  shell::RegisterOpener(QStringLiteral("TipExecute"),
                        [](QAction*) { shell::TipExecute(preferenceKey()); });
  shell::RegisterOpener(QStringLiteral("HistoryExecute"),
                        [](QAction*) { shell::HistoryExecute(preferenceKey()); });
}
