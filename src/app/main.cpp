// The program tavn: the check of its libraries, a console command, or the windows.
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QScreen>
#include <QStringList>

#include "cCMDCommands.h"
#include "dmImages.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "dmSynonym.h"
#include "dmUtils.h"
#include "fMainTavn.h"
#include "fReaders.h"
#include "libSplash.h"
#include "uApplication.h"
#include "uHelp.h"
#include "uPackageVersionCheck.h"
#include "uProgramParts.h"
#include "uRuntimePackagesVersions.h"
#include "uServerWork.h"
#include "uUtils.h"
#include "Klarn.h"

namespace {

QStringList commandLine(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// A console command runs without any window, so it needs no display.
int runConsole(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!shell::CheckRuntimePackages(false)) return 1;
  try {
    shell::RunConsoleCommand(app.arguments());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

int runWindows(int argc, char** argv) {
  shell::TApplication app(argc, argv);
  if (!shell::CheckRuntimePackages(true)) return 1;
  QGuiApplication::setApplicationDisplayName(QStringLiteral("АС \"Тарвін\""));
  forms::SetApplicationHelpFile(QStringLiteral("help/index.html"));
  // The smart card asks for its reader and PIN in the program's dialog.
  exchange::InstallSmartCardDialogs();
  // A backup or restore of the local server that died is finished or rolled back, and the
  // server started, before anybody logs on.
  const shell::TServerWorkOutcome left = shell::FinishInterruptedServerWork();
  if (left.Found)
    klarn::MessageDlg(left.Message, left.Finished ? klarn::mtInformation : klarn::mtError,
                      {klarn::mbOK});

  shell::ShowSplash();
  shell::TdmImages images;
  forms::dmImagesShared();
  shell::TdmSynonym synonym;
  shell::UpdateSplash();
  TdmMain mainModule;
  shell::UpdateSplash();
  TdmUtils utils;
  shell::UpdateSplash();
  shell::WaitSplashClose();

  std::unique_ptr<shell::TfrmMainTavn> mainForm(shell::CreateMainForm<shell::TfrmMainTavn>());
  // A step of the self-update ends here, without a window.
  if (shell::TerminationRequested()) return 0;
  // Without a window manager to maximise it, the window takes the screen itself.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    mainForm->setGeometry(screen->availableGeometry());
  mainForm->showMaximized();
  app.exec();
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  // Nothing the program will hold (the password of a logon, pupils' records) may end in a core
  // file or be read by a debugger of the same user.
  util::ProtectProcessMemory();
  // What the program's parts register before anything runs: the expected library versions,
  // the console commands, the windows the main window's menus open.
  shell::RegisterRuntimePackagesVersions();
  RegisterProgramParts();
  if (shell::FindConsoleCommand(commandLine(argc, argv))) return runConsole(argc, argv);
  return runWindows(argc, argv);
}
