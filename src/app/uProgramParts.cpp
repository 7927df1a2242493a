#include "uProgramParts.h"

#include "cCMDBackup.h"
#include "cGridCommander.h"
#include "cPreference.h"
#include "fBkpBackupWizard.h"
#include "fBkpRestoreWizard.h"
#include "fHistory.h"
#include "fMainTavn.h"
#include "fPreferenceTavn.h"
#include "fTip.h"
#include "libReportDOA.h"
#include "uDictionaryParts.h"
#include "uExchangeParts.h"
#include "uOpeners.h"
#include "uOrderParts.h"
#include "uPupilParts.h"
#include "uReturnsParts.h"
#include "uRealizeMainFormInterfaces.h"
#include "uSchoolParts.h"
#include "uStaffParts.h"
#include "uTimetableInputParts.h"
#include "uTimetableParts.h"
#include "uUserAdminParts.h"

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
  reports::RegisterReportParts();
  reports::RegisterReturnParts();
  shell::RegisterDictionaryParts();
  school::RegisterSchoolParts();
  pupils::RegisterPupilParts();
  staff::RegisterStaffParts();
  timetable::RegisterTimetableInputParts();
  timetable::RegisterTimetableParts();
  orders::RegisterOrderParts();
  exchange::RegisterExchangeParts();
  shell::RegisterUserAdminParts();
  shell::RegisterOpener(QStringLiteral("PreferenceTavnExecute"),
                        [](QAction* item) { shell::PreferenceTavnExecute(item); });
  shell::RegisterOpener(QStringLiteral("TipExecute"),
                        [](QAction*) { shell::TipExecute(preferenceKey()); });
  shell::RegisterOpener(QStringLiteral("HistoryExecute"),
                        [](QAction*) { shell::HistoryExecute(preferenceKey()); });
  shell::RegisterConsoleCommand<shell::TCMDBackUpCommand>();
  // Backup and restore of the local server: the main window's connection and backup folder.
  shell::RegisterOpener(QStringLiteral("BkpBackupWizardExecute"), [](QAction* item) {
    if (shell::TfrmMainTavn* main = shell::frmMainTavn())
      shell::BkpBackupWizardExecute(item, main, main->BackupDirectory());
  });
  shell::RegisterOpener(QStringLiteral("BkpRestoreWizardExecute"), [](QAction* item) {
    if (shell::TfrmMainTavn* main = shell::frmMainTavn())
      shell::BkpRestoreWizardExecute(item, main, main->BackupDirectory());
  });
}
