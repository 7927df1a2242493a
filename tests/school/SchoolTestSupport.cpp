#include "SchoolTestSupport.h"

#include <QAction>
#include <QtTest>

#include "MainWindowSupport.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "fMainTavn.h"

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

} // namespace tavn::test
