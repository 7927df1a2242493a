// Rights on operations and on the components of windows, read from the database as the logged-on
// program user, and the server's own guard of the last administrator.
#include <QtTest>

#include "FakeMainForm.h"
#include "ShellTestSupport.h"
#include "OraErrors.h"
#include "TPOK.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "dmMain.h"
#include "fRightsSetComponent.h"
#include "uOracleDOA.h"
#include "uToolbar.h"
#include "uUMShared.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Права 1";

// Accounts of the tests: an administrator and a user, each a login role of the server.
struct Accounts {
  QString admin;
  QString user;
};

QString sqlText(const QString& value) { return "'" + QString(value).replace("'", "''") + "'"; }

void logOn(const QString& user) { logOnMain(user, kPassword); }

void setUserRight(const QString& account, int operation, int access) {
  const QString sql =
      access < 0 ? QString("delete from tavn.um_valid_user_operation where user_usergroup_id = "
                           "'%1' and operation_id = %2")
                       .arg(account)
                       .arg(operation)
                 : QString("insert into tavn.um_valid_user_operation (user_usergroup_id, "
                           "operation_id, is_access) values ('%1', %2, %3) on conflict "
                           "(user_usergroup_id, operation_id) do update set is_access = %3")
                       .arg(account)
                       .arg(operation)
                       .arg(access);
  setUp(sql);
}

// A main window that keeps the list of administrators.
class AdminUsersMainForm : public QMainWindow, public forms::IAdminUsersHolder {
  Q_OBJECT
  Q_INTERFACES(forms::IAdminUsersHolder)

 public:
  AdminUsersMainForm() { forms::SetApplicationMainForm(this); }
  ~AdminUsersMainForm() override { forms::SetApplicationMainForm(nullptr); }
  int refreshed = 0;
  void RefreshAdminUsers() override { ++refreshed; }
};

// A window of the tests with toolbar items whose access the rights decide.
class TfrmRightsTest : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  TfrmRightsTest() {
    setObjectName("frmRightsTest");
    container = new forms::TTBItemContainer("bicMain", this);
    biReport = container->Add(new forms::TTBItem("biReport", "Звіт", -1, nullptr));
    biPrint = container->Add(new forms::TTBItem("biPrint", "Друк", -1, nullptr));
    biFree = container->Add(new forms::TTBItem("biFree", "Без правил", -1, nullptr));
    biFree->setEnabled(false);  // as designed
    rights = new TRightsSetComponent(this);
    rights->SetOraSession(dmMain->ossnMain);
    rights->OnSetComponentAccess = [this](QObject* component, bool access) {
      reported << QString("%1=%2").arg(component->objectName()).arg(access);
    };
  }
  forms::TTBItemContainer* container;
  QAction* biReport;
  QAction* biPrint;
  QAction* biFree;
  TRightsSetComponent* rights;
  QStringList reported;
};

} // namespace

class TestRights : public QObject {
  Q_OBJECT

  Accounts accounts_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    accounts_.admin = db.createUser("rights_admin", kPassword, {"tavn_user"});
    accounts_.user = db.createUser("rights_user", kPassword, {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('ADMIN0000001', %1, 1), ('USER00000001', %2, 1), "
                  "('GROUP0000001', 'Вчителі', 0), ('GROUP0000002', 'Завучі', 0)")
              .arg(sqlText(accounts_.admin.toUpper()), sqlText(accounts_.user)));
    // The installation's operation tree holds both already.
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.um_operation where operation_id in (5, 9)"),
             QString("2"));
    setUserRight("ADMIN0000001", 1, 1);
    // The window frmRightsTest: biReport needs operations 5 and 9, biPrint operation 5.
    setUp("insert into tavn.um_form (form_id, form_name) values (1, 'FRMRIGHTSTEST');"
          "insert into tavn.um_component (component_id, component_name, form_id, "
          "component_class_id) values (1, 'BIREPORT', 1, 1), (2, 'biprint', 1, 1);"
          "insert into tavn.um_component_operation (component_id, operation_id) values "
          "(1, 5), (1, 9), (2, 5)");
    new TdmMain(qApp);
  }

  void cleanup() {
    setUp("delete from tavn.um_user_group; delete from tavn.um_valid_user_operation "
          "where operation_id <> 1 or user_usergroup_id <> 'ADMIN0000001'");
    setUserRight("ADMIN0000001", 1, 1);
  }

  void operationRights_data() {
    QTest::addColumn<int>("own");    // -1: no own rule
    QTest::addColumn<int>("group");  // -1: not in a group with a rule
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own allowed") << 1 << -1 << true;
    QTest::newRow("own denied") << 0 << -1 << false;
    QTest::newRow("no rule at all") << -1 << -1 << false;
    QTest::newRow("group grants to a user without a rule") << -1 << 1 << true;
    QTest::newRow("own denial beats the group's grant") << 0 << 1 << false;
    QTest::newRow("group denial beats the own grant") << 1 << 0 << false;
  }
  void operationRights() {
    QFETCH(int, own);
    QFETCH(int, group);
    QFETCH(bool, allowed);
    if (own >= 0) setUserRight("USER00000001", 5, own);
    if (group >= 0) {
      setUp("insert into tavn.um_user_group (user_usergroup_id, user_par_group_id) values "
            "('USER00000001', 'GROUP0000001')");
      setUserRight("GROUP0000001", 5, group);
    }
    logOn(accounts_.user);
    QCOMPARE(IsOperationAllowed(5), allowed);               // the logon user
    QCOMPARE(IsOperationAllowed(5, accounts_.user), allowed);
    QVERIFY(IsOperationAllowed(1, accounts_.admin));        // names match ignoring case
    QVERIFY(!IsOperationAllowed(1));
  }

  void unknownOperationIsAProgrammingError() {
    logOn(accounts_.user);
    try {
      IsOperationAllowed(999);
      QFAIL("no error");
    } catch (const EAssertionFailed& error) {
      QVERIFY2(error.message().contains("В БД не існує операції з ІД = 999"),
               qPrintable(error.message()));
    }
  }

  void componentWithOneDeniedOperationIsSwitchedOff() {
    setUserRight("USER00000001", 5, 1);
    setUserRight("USER00000001", 9, 0);
    logOn(accounts_.user);
    std::unique_ptr<TfrmRightsTest> form(forms::CreateForm<TfrmRightsTest>());
    QVERIFY(form->rights->RightsApplied());
    QVERIFY(!form->biReport->isEnabled());  // 5 allowed, 9 denied
    QVERIFY(form->biPrint->isEnabled());    // "biprint" in the database: names ignore case
    QVERIFY(!form->biFree->isEnabled());    // no rule: as designed, and reported allowed
    QCOMPARE(form->reported, (QStringList{"biReport=0", "biPrint=1", "biFree=1"}));
    QCOMPARE(form->rights->DeniedComponents(), QList<QObject*>{form->biReport});

    setUserRight("USER00000001", 9, 1);
    form->rights->ApplyRights();
    QVERIFY(form->biReport->isEnabled());
  }

  void beforeLogonTheWindowIsLeftAsDesigned() {
    setUserRight("USER00000001", 5, 0);
    dmMain->ossnMain->LogOff();
    std::unique_ptr<TfrmRightsTest> form(forms::CreateForm<TfrmRightsTest>());
    QVERIFY(!form->rights->RightsApplied());
    QVERIFY(form->biPrint->isEnabled());
    logOn(accounts_.user);
    form->rights->ApplyRights();
    QVERIFY(!form->biPrint->isEnabled());
  }

  void deniedWindowCloses() {
    setUp("insert into tavn.um_component (component_id, component_name, form_id, "
          "component_class_id) values (3, 'frmRightsTest', 1, 1);"
          "insert into tavn.um_component_operation (component_id, operation_id) values (3, 9)");
    setUserRight("USER00000001", 9, 0);
    logOn(accounts_.user);
    tavn::test::FakeMainForm mainForm;
    mainForm.show();
    auto* form = new TfrmRightsTest;
    QPointer<TfrmRightsTest> guard = form;
    form->SetFormStyle(forms::fsMDIChild);  // the opener shows it as a child
    form->AfterConstruction();
    QVERIFY(!form->PlacementWidget()->isVisible());  // hidden at once
    QTRY_VERIFY(guard.isNull());                       // and closed a moment later
    setUp("delete from tavn.um_component_operation where component_id = 3;"
          "delete from tavn.um_component where component_id = 3");
  }

  void mainWindowReloadsItsAdministrators() {
    RefreshAdminUsers();  // no main window: nothing
    AdminUsersMainForm mainForm;
    RefreshAdminUsers();
    QCOMPARE(mainForm.refreshed, 1);
  }

  void lastAdministratorIsKept() {
    // The version of the administrator's own record of operation 1, as the dialog reads it.
    const auto ownRightVersion = [] {
      return TestDatabase::instance().value(
          "select xmin::text from tavn.um_valid_user_operation where user_usergroup_id = "
          "'ADMIN0000001' and operation_id = 1");
    };
    logOn(accounts_.admin);
    QVERIFY(IsLastAdministrator("ADMIN0000001", {1}, cmChangeRight));
    QVERIFY(!IsLastAdministrator("USER00000001", {1}, cmChangeRight));  // holds none: -1
    // The server refuses to take the right away, whatever the client does.
    const auto dropOwnRight = [&] {
      OraQueryExecute("begin pck_user_management_shared.del_um_valid_user_operation("
                      "i_user_usergroup_id => :id, i_operation_id => 1, i_row_version => :v); "
                      "end;",
                      {"id", "v"}, dmMain->ossnMain, {"ADMIN0000001", ownRightVersion()});
    };
    QCOMPARE(oraCode(dropOwnRight), 20110);
    QCOMPARE(oraCode([&] {
               OraQueryExecute("begin pck_user_management_shared.upd_um_valid_user_operation("
                               "i_user_usergroup_id => :id, i_operation_id => 1, "
                               "i_is_access => 0, i_row_version => :v); end;",
                               {"id", "v"}, dmMain->ossnMain, {"ADMIN0000001", ownRightVersion()});
             }),
             20110);
    dmMain->ossnMain->Rollback();
    QVERIFY(IsOperationAllowed(1));

    // With a second administrator (through a group) the first may lose the right.
    OraQueryExecute("begin pck_user_management_shared.ins_um_user_group(o_doa__rowid => :r, "
                    "i_user_usergroup_id => 'USER00000001', i_user_par_group_id => "
                    "'GROUP0000002'); end;",
                    {"r"}, dmMain->ossnMain, {QVariant()});
    OraQueryExecute("begin pck_user_management_shared.ins_um_valid_user_operation("
                    "o_doa__rowid => :r, i_user_usergroup_id => 'GROUP0000002', "
                    "i_operation_id => 1, i_is_access => 1, i_row_version => null); end;",
                    {"r"}, dmMain->ossnMain, {QVariant()});
    QVERIFY(!IsLastAdministrator("ADMIN0000001", {1}, cmChangeRight));
    QVERIFY(!IsLastAdministrator("GROUP0000002", {1}, cmChangeRight));  // a user holds it too
    dropOwnRight();
    dmMain->ossnMain->Commit();
    QVERIFY(!IsOperationAllowed(1));
    QVERIFY(IsOperationAllowed(1, accounts_.user));
    QVERIFY(IsLastAdministrator("GROUP0000002", {1}, cmChangeRight));
    QVERIFY(IsLastAdministrator("GROUP0000002", {1}, cmLeaveGroup));
    // Now the group is what keeps the last administrator: taking him out is refused.
    logOn(accounts_.user);
    QCOMPARE(oraCode([] {
               OraQueryExecute("begin pck_user_management_shared.del_um_user_group("
                               "i_user_usergroup_id => 'USER00000001', "
                               "i_user_par_group_id => 'GROUP0000002'); end;",
                               {}, dmMain->ossnMain, {});
             }),
             20110);
    dmMain->ossnMain->Rollback();
  }

  void onlyAdministratorsChangeRights() {
    logOn(accounts_.user);
    QCOMPARE(oraCode([] {
               OraQueryExecute("begin pck_user_management_shared.ins_um_valid_user_operation("
                               "o_doa__rowid => :r, i_user_usergroup_id => 'USER00000001', "
                               "i_operation_id => 1, i_is_access => 1, i_row_version => null); "
                               "end;",
                               {"r"}, dmMain->ossnMain, {QVariant()});
             }),
             20111);
    dmMain->ossnMain->Rollback();
    QVERIFY(!IsOperationAllowed(1));
  }
};

TAVN_TEST_MAIN(TestRights)
#include "tst_rights.moc"
