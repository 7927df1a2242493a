#include "uProgramParts.h"

#include "cCMDBackup.h"
#include "cGridCommander.h"
#include "fBkpBackupWizard.h"
#include "fBkpRestoreWizard.h"
#include "fMainTavn.h"
#include "libReportDOA.h"
#include "uDictionaryParts.h"
#include "uOpeners.h"
#include "uSchoolParts.h"

void RegisterProgramParts() {
  // Every window keeps its grids' layouts and sort orders per user from the first window on.
  grids::InstallGridCommanders();
  reports::RegisterReportMenu();
  shell::RegisterDictionaryParts();
  school::RegisterSchoolParts();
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
