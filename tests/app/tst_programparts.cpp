// The registrations the program makes before its first window.
#include <QtTest>

#include "TestMain.h"
#include "cCMDCommands.h"
#include "cGridCommander.h"
#include "fTempl.h"
#include "uOpeners.h"
#include "uProgramParts.h"

class TestProgramParts : public QObject {
  Q_OBJECT
 private slots:
  // Before the registration a window has the commander that keeps nothing; afterwards every
  // window keeps its grids' layouts and sort orders.
  void windowsGetTheRealGridCommander() {
    {
      std::unique_ptr<forms::TfrmAnyForm> before(forms::CreateForm<forms::TfrmAnyForm>());
      QVERIFY(!dynamic_cast<grids::TGridCommander*>(before->GridCommander()));
    }
    RegisterProgramParts();
    std::unique_ptr<forms::TfrmAnyForm> after(forms::CreateForm<forms::TfrmAnyForm>());
    QVERIFY(dynamic_cast<grids::TGridCommander*>(after->GridCommander()));
    // The dictionary items of the main menu open the dictionary editor.
    QVERIFY(bool(shell::DictionaryOpener()));
    // Backup and restore: the administration menu's two wizards and the console command.
    QVERIFY(shell::OpenerRegistered("BkpBackupWizardExecute"));
    QVERIFY(shell::OpenerRegistered("BkpRestoreWizardExecute"));
    QVERIFY(shell::FindConsoleCommand({"tavn", "-backup"}));
    // "Адміністрування доступу": the users' window.
    QVERIFY(shell::OpenerRegistered("UMUserPrivilegesTreeExecute"));
  }
};

TAVN_TEST_MAIN(TestProgramParts)
#include "tst_programparts.moc"
