#include "SchoolTestSupport.h"

#include <QAction>
#include <QtTest>

#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "fDepartmentTree.h"
#include "fMainTavn.h"
#include "uDictionaryParts.h"
#include "uRegistry.h"
#include "uSchoolParts.h"

namespace tavn::test {

const QString kSchoolPassword = "Школа 2026";

const SchoolUsers& schoolUsers() {
  static const SchoolUsers created = [] {
    TestDatabase& db = TestDatabase::instance();
    SchoolUsers u{db.createUser("schooladmin", kSchoolPassword, {"tavn_user"}),
                  db.createUser("schoolteacher", kSchoolPassword, {"tavn_user"})};
    db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                    "('SCHADMIN0001', '%1', 1), ('SCHTEACHER01', '%2', 1); "
                    "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                    "is_access) values ('SCHADMIN0001', 1, 1)")
                .arg(u.admin, u.teacher));
    return u;
  }();
  return created;
}

void prepareSchoolTests() {
  shell::RegisterDictionaryParts();
  school::RegisterSchoolParts();
  makeDataModules();
  schoolUsers();
}

std::unique_ptr<MainWindow> newMainWindow(const QString& fixture) {
  util::TRegistry registry(util::HKEY_CURRENT_USER);
  registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
  rememberLogon("", testServer());
  setUp(fixture);
  return std::make_unique<MainWindow>();
}

bool logOnAs(shell::TfrmMainTavn& main, const QString& user) {
  ScopedDialogResponder dialogs;
  answerLogon(dialogs, user, kSchoolPassword);
  main.aUserLogOnExecute();
  if (!dialogs.problems().isEmpty()) qWarning() << dialogs.problems();
  return dialogs.problems().isEmpty() && main.IsConnected();
}

bool clickMenuItem(shell::TfrmMainTavn& main, const QString& itemName) {
  if (!main.isVisible()) {
    main.resize(1000, 700);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return false;
  }
  auto* item = main.findChild<QAction*>(itemName);
  if (!item || !item->isVisible() || !item->isEnabled()) return false;
  item->trigger();
  return true;
}

void logOn(shell::TfrmMainTavn& main, const QString& user) {
  QVERIFY(logOnAs(main, user));
}

school::TfrmDepartmentTree* openFromMenu(shell::TfrmMainTavn& main) {
  if (!clickMenuItem(main, "biDepartment")) return nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* list = qobject_cast<school::TfrmDepartmentTree*>(child)) return list;
  return nullptr;
}

QStringList listed(school::TfrmDepartmentTree& form, const QString& field) {
  [&] { QTRY_VERIFY(!form.tmrRefresh()->isActive() && form.odsList()->Active()); }();
  QStringList names;
  ora::TOracleDataSet* ds = form.odsList();
  ds->FetchAll();
  ds->First();
  while (!ds->Eof()) {
    names << ds->FieldByName(field)->AsString();
    ds->Next();
  }
  ds->First();
  return names;
}

} // namespace tavn::test
