#include "SchoolTestSupport.h"

#include <QAction>
#include <QtTest>

#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "TestDatabase.h"
#include "Fields.h"
#include "fDepartmentTree.h"
#include "fMainTavn.h"

namespace tavn::test {

const QString kSchoolPassword = "Класи 2025";

const SchoolUsers& schoolUsers() {
  static const SchoolUsers created = [] {
    TestDatabase& db = TestDatabase::instance();
    SchoolUsers u{db.createUser("depadmin", kSchoolPassword, {"tavn_user"}),
                  db.createUser("depteacher", kSchoolPassword, {"tavn_user"})};
    db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                    "('DEPADMIN0001', '%1', 1), ('DEPTEACHER01', '%2', 1); "
                    "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                    "is_access) values ('DEPADMIN0001', 1, 1)")
                .arg(u.admin, u.teacher));
    return u;
  }();
  return created;
}

void logOn(shell::TfrmMainTavn& main, const QString& user) {
  ScopedDialogResponder dialogs;
  answerLogon(dialogs, user, kSchoolPassword);
  main.aUserLogOnExecute();
  QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  QVERIFY(main.IsConnected());
}

school::TfrmDepartmentTree* openFromMenu(shell::TfrmMainTavn& main) {
  if (!main.isVisible()) {
    main.resize(1000, 700);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return nullptr;
  }
  auto* item = main.findChild<QAction*>("biDepartment");
  if (!item || !item->isVisible() || !item->isEnabled()) return nullptr;
  item->trigger();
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
