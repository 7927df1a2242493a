// The users' window in the program: an administrator logged on through the logon dialog opens it
// from "Адміністрування доступу" of the main window, and the administrators' nodes are drawn in
// the colour of the preference CL_UM_ADMIN.
#include <QtTest>

#include <QTreeWidget>

#include "MainWindowSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "DBGridEh.h"
#include "cPreference.h"
#include "fMainTavn.h"
#include "fUMUserPrivilegesTree.h"
#include "isTree.h"
#include "uColors.h"
#include "uToolbar.h"
#include "uUserAdminParts.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Головне вікно 1";

// The level's heading at the top, expanded (which reads its values anew).
QTreeWidgetItem* expandedLevel(tree::TisTree* tree, const QString& level) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* heading = tree->topLevelItem(i);
    if (!heading->text(0).startsWith(level)) continue;
    tree->ExpandNode(heading);
    return heading;
  }
  return nullptr;
}

QTreeWidgetItem* valueNode(QTreeWidgetItem* heading, const QString& caption) {
  for (int j = 0; heading && j < heading->childCount(); ++j)
    if (heading->child(j)->text(0) == caption) return heading->child(j);
  return nullptr;
}

} // namespace

class TestUMMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    makeDataModules();
    RegisterUserAdminParts();
  }

  void administrationMenuOpensTheUsersWindow() {
    TestDatabase& db = TestDatabase::instance();
    const QString admin = db.createUser("ummw_admin", kPassword, {"tavn_user"});
    const QString teacher = db.createUser("ummw_teacher", kPassword, {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('UMMWADMIN001', '%1', 1), ('UMMWTEACH001', '%2', 1);"
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('UMMWADMIN001', 1, 1)")
              .arg(admin, teacher));
    rememberLogon("", testServer());
    MainWindow main;
    {
      ScopedDialogResponder logon;
      answerLogon(logon, admin, kPassword);
      main->aUserLogOnExecute();
      QVERIFY2(logon.problems().isEmpty(), qPrintable(logon.problems().join('\n')));
    }
    QVERIFY(main->IsConnected());
    QVERIFY(main->biUsersManagerAccess->isVisible());
    QVERIFY(main->biUsersManagerAccess->isEnabled());
    main->biUsersManagerAccess->trigger();
    const auto windows = main->findChildren<TfrmUMUserTavnPrivilegesTree*>();
    QCOMPARE(windows.size(), 1);
    TfrmUMUserTavnPrivilegesTree* window = windows.first();
    QCOMPARE(window->InstanceKey, QString("frmUMUserTavnPrivilegesTree"));
    // The tree fills the window: no list, no item to hide the tree.
    QVERIFY(!window->ftFilterTree()->isHidden());
    QVERIFY(window->dbgMain()->isHidden());
    QVERIFY(!window->biShowHideTree()->isVisible());
    QVERIFY(!window->biRefreshFooterWithCount()->isVisible());
    // The main window's administrators: the own right on operation 1.
    QVERIFY(main->AdminUsers().contains("UMMWADMIN001"));
    QVERIFY(!main->AdminUsers().contains("UMMWTEACH001"));
    QTreeWidgetItem* users = expandedLevel(window->ftFilterTree(), "Користувачі");
    QTreeWidgetItem* adminNode = valueNode(users, admin);
    QTreeWidgetItem* teacherNode = valueNode(users, teacher);
    QVERIFY(adminNode && teacherNode);
    QVERIFY(window->IsAdminNode(adminNode));
    QVERIFY(!window->IsAdminNode(teacherNode));
    QCOMPARE(window->AdminColor(),
             util::ColorToQColor(main->GetPreference()->GetIntParamByNam("CL_UM_ADMIN")));
    // A second time the window comes to the front.
    main->biUsersManagerAccess->trigger();
    QCOMPARE(main->findChildren<TfrmUMUserTavnPrivilegesTree*>().size(), 1);
    delete window;
    main->aUserLogOffExecute();
  }
};

TAVN_TEST_MAIN(TestUMMainWindow)
#include "tst_ummainwindow.moc"
