#include "MainWindowSupport.h"

#include <QTest>
#include <QTimer>

#include "Fields.h"
#include "OracleDataSet.h"
#include "ShellTestSupport.h"
#include "TGDTree.h"
#include "TestDatabase.h"
#include "cPreference.h"
#include "dmImages.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "dmSynonym.h"
#include "dmUtils.h"
#include "fConnect.h"
#include "fMainTavn.h"
#include "uRegistry.h"
#include "uUtils.h"

namespace tavn::test {

void makeDataModules() {
  if (dmMain) return;
  new shell::TdmImages(qApp);
  forms::dmImagesShared();
  new shell::TdmSynonym(qApp);
  new TdmMain(qApp);
  new TdmUtils(qApp);
}

QString testServer() {
  const TestDatabase& db = TestDatabase::instance();
  return QString("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
}

MainWindow::MainWindow(bool keepStartMessage)
    : form(shell::CreateMainForm<shell::TfrmMainTavn>()) {
  if (!keepStartMessage) QCoreApplication::removePostedEvents(form.get());
  form->Preference()->SetIniFileName(folder.filePath("TAVN.ini"));
  form->resize(1000, 700);
}

MainWindow::~MainWindow() {
  // The start message must not reach a window that is gone.
  QCoreApplication::removePostedEvents(form.get());
  if (dmMain) dmMain->ossnMain->LogOff();
}

ScopedDialogResponder& answerLogon(ScopedDialogResponder& dialogs, const QString& user,
                                   const QString& password, bool remember) {
  return dialogs.then([=](const klarn::ShownDialog& shown) {
    auto* dialog = qobject_cast<shell::TfrmConnect*>(shown.window);
    if (!dialog) return klarn::DialogReply::close();
    dialog->etUserName->clear();
    typeText(dialog->etUserName, user);
    typeText(dialog->etUserPassword, password);
    dialog->cbPasswordSave->setChecked(remember);
    dialog->etUserPassword->setFocus();
    QTest::keyClick(dialog->etUserPassword, Qt::Key_Return);
    return klarn::DialogReply::handled();
  });
}

bool logOnAs(shell::TfrmMainTavn& main, const QString& user, const QString& password) {
  ScopedDialogResponder dialogs;
  answerLogon(dialogs, user, password);
  main.aUserLogOnExecute();
  if (!dialogs.problems().isEmpty()) qWarning() << dialogs.problems();
  return dialogs.problems().isEmpty() && main.IsConnected();
}

void rememberLogon(const QString& user, const QString& server) {
  util::SaveLogonSettings(util::ProgramRegistryKey("TAVN"), user, server);
}

QStringList listedRows(grids::TfrmTemplateTreeGridDataset& form, const QString& field) {
  [&] { QTRY_VERIFY(!form.tmrRefresh()->isActive() && form.odsList()->Active()); }();
  QStringList values;
  ora::TOracleDataSet* ds = form.odsList();
  if (!ds->Active()) return values;
  ds->FetchAll();
  for (ds->First(); !ds->Eof(); ds->Next()) values << ds->FieldByName(field)->AsString();
  ds->First();
  return values;
}

std::unique_ptr<MainWindow> newMainWindow(const QString& fixture) {
  util::TRegistry registry(util::HKEY_CURRENT_USER);
  registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
  rememberLogon("", testServer());
  setUp(fixture);
  return std::make_unique<MainWindow>();
}

} // namespace tavn::test
