// The model of the users' administration: how a change of one operation spreads along the tree
// and the dependencies (a cycle ends), the tree built from the server's rows, what the rights
// of a user or group read as, which server routine each changed row calls, the guard of the
// last administrator and the membership that writes only what changed.
#include <QtTest>

#include <QListWidget>
#include <QTreeWidget>

#include "OraErrors.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cRightsTreeBuilder.h"
#include "cUMUserPrivileges.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uOracleDOA.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Пароль прав 1";

// Dependencies given by hand: slave -> masters.
class TFakeDependencies : public IOperationDependencies {
 public:
  QMultiHash<QString, QString> masters;
  QStringList Masters(const QString& id) const override { return masters.values(id); }
  QStringList Slaves(const QString& id) const override {
    QStringList slaves;
    for (auto it = masters.cbegin(); it != masters.cend(); ++it)
      if (it.value() == id) slaves << it.key();
    return slaves;
  }
};

QTreeWidgetItem* operation(QTreeWidgetItem* parent, const QString& id, int access) {
  auto* node = new TRightsTreeNode(std::make_unique<TTreeNodeInfo>(id, access, false, false),
                                   "Операція " + id);
  parent->addChild(node);
  SetNodeImage(node, AccessImage(access));
  return node;
}

// Group "G": 1 > 2 > 3, 1 > 4; group "H": 5 > 6; every operation not set.
struct TFixtureTree {
  QTreeWidget tree;
  QTreeWidgetItem* groupG;
  QHash<QString, QTreeWidgetItem*> nodes;

  TFixtureTree() {
    groupG = new TRightsTreeNode(std::make_unique<CNodeData>(CNodeData::nkOperationGroup, "1"),
                                 "G");
    auto* groupH = new TRightsTreeNode(
        std::make_unique<CNodeData>(CNodeData::nkOperationGroup, "2"), "H");
    tree.addTopLevelItem(groupG);
    tree.addTopLevelItem(groupH);
    nodes["1"] = operation(groupG, "1", oaNotSet);
    nodes["2"] = operation(nodes["1"], "2", oaNotSet);
    nodes["3"] = operation(nodes["2"], "3", oaNotSet);
    nodes["4"] = operation(nodes["1"], "4", oaNotSet);
    nodes["5"] = operation(groupH, "5", oaNotSet);
    nodes["6"] = operation(nodes["5"], "6", oaNotSet);
  }
  QString accesses() const {
    QString text;
    for (const char* id : {"1", "2", "3", "4", "5", "6"}) {
      QTreeWidgetItem* node = nodes.value(id);
      // A node whose picture does not show its access reads as "x".
      text += NodeImage(node) == AccessImage(NodeInfo(node)->Access())
                  ? QString::number(NodeInfo(node)->Access())
                  : QString("x");
    }
    return text;
  }
};

int intValue(const QString& sql) { return TestDatabase::instance().value(sql).toInt(); }

QString ownRight(const QString& account, int operation) {
  return TestDatabase::instance().value(
      QString("select coalesce((select is_access::text from tavn.um_valid_user_operation where "
              "user_usergroup_id = '%1' and operation_id = %2), 'none')")
          .arg(account)
          .arg(operation));
}

} // namespace

class TestUMRights : public QObject {
  Q_OBJECT

  QString admin_;
  QString user_;

  TUserPrivilegesParams params(const QString& key, const QString& name, int kind) const {
    return {dmMain->ossnMain, key, name, kind};
  }

  // The access each operation of the seeded tree reads as for the account.
  QMap<int, int> readAccess(const QString& key, int kind) {
    std::unique_ptr<TUserPrivileges> rights;
    if (kind == 1)
      rights = std::make_unique<TUserPrivileges>(nullptr, params(key, key, kind));
    else
      rights = std::make_unique<TGroupPrivileges>(nullptr, params(key, key, kind));
    rights->Open();
    QMap<int, int> result;
    for (rights->First(); !rights->Eof(); rights->Next())
      result[int(rights->FieldByName("OPERATION_ID")->AsInteger())] =
          int(rights->FieldByName("IS_ACCESS")->AsInteger());
    return result;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    new TdmMain(qApp);
    auto& db = TestDatabase::instance();
    admin_ = db.createUser("umr_admin", kPassword, {"tavn_user"});
    user_ = db.createUser("umr_user", kPassword, {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('UMRADMIN0001', '%1', 1), ('UMRUSER00001', '%2', 1), "
                  "('UMRLONELY001', 'UMRLONELY', 1), ('UMRGROUP0001', 'UMRVCHYTELI', 0), "
                  "('UMRGROUP0002', 'UMRADMINY', 0);"
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('UMRADMIN0001', 1, 1)")
              .arg(admin_, user_));
    logOnMain(admin_, kPassword);
  }

  void cleanup() {
    if (dmMain->ossnMain->InTransaction()) dmMain->ossnMain->Rollback();
    setUp("delete from tavn.um_user_group where user_usergroup_id like 'UMR%';"
          "delete from tavn.um_valid_user_operation where user_usergroup_id like 'UMR%' and "
          "user_usergroup_id <> 'UMRADMIN0001';"
          "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
          "values ('UMRADMIN0001', 1, 1) on conflict (user_usergroup_id, operation_id) do "
          "update set is_access = 1");
  }

  // ---- propagation (no server) ---------------------------------------------------------------

  void allowingSpreadsUpAndToMasters() {
    TFixtureTree fixture;
    TFakeDependencies dependencies;
    dependencies.masters.insert("3", "5");  // 3 depends on 5
    SetAllowed(fixture.nodes["3"], oaAllowed, dependencies);
    // 3, its ancestors 2 and 1, its master 5; 4 (a sibling) and 6 (a child of the master) not.
    QCOMPARE(fixture.accesses(), QString("111212"));
    QVERIFY(!NodeInfo(fixture.groupG));  // the group node carries no access
    QCOMPARE(NodeImage(fixture.groupG), -1);
  }

  void denyingSpreadsDownAndToSlaves() {
    TFixtureTree fixture;
    TFakeDependencies dependencies;
    dependencies.masters.insert("3", "5");
    for (auto* node : fixture.nodes) {
      NodeInfo(node)->SetAccess(oaAllowed);
      SetNodeImage(node, kImageAllowed);
    }
    SetDeniedOrCleared(fixture.nodes["5"], oaDenied, dependencies);
    // 5 and its subtree (6), its slave 3 and 3's subtree; 3's ancestors keep their access.
    QCOMPARE(fixture.accesses().left(4), QString("1101"));
    QCOMPARE(NodeInfo(fixture.nodes["5"])->Access(), int(oaDenied));
    QCOMPARE(NodeInfo(fixture.nodes["6"])->Access(), int(oaDenied));

    SetDeniedOrCleared(fixture.nodes["1"], oaNotSet, dependencies);
    QCOMPARE(fixture.accesses(), QString("222200"));
  }

  void allowingLeavesTheSlavesAsTheyWere() {
    TFixtureTree fixture;
    TFakeDependencies dependencies;
    dependencies.masters.insert("6", "4");  // 6 depends on 4
    SetAllowed(fixture.nodes["4"], oaAllowed, dependencies);
    QCOMPARE(fixture.accesses(), QString("122122"));
  }

  // A dependency cycle (and one through the tree) ends: every operation is handled once.
  void cyclesEnd() {
    TFixtureTree fixture;
    TFakeDependencies dependencies;
    dependencies.masters.insert("4", "6");
    dependencies.masters.insert("6", "4");
    dependencies.masters.insert("1", "3");  // 3 is below 1
    SetAllowed(fixture.nodes["4"], oaAllowed, dependencies);
    QCOMPARE(fixture.accesses(), QString("111111"));
    // 6 and the operation depending on it; 5, its parent, keeps its access.
    SetDeniedOrCleared(fixture.nodes["6"], oaDenied, dependencies);
    QCOMPARE(fixture.accesses(), QString("111010"));
  }

  void accessOutsideTheThreeValuesIsAProgrammingError() {
    TTreeNodeInfo info("1", oaAllowed, false, false);
    QVERIFY_THROWS_EXCEPTION(ora::Exception, info.SetAccess(3));
    QCOMPARE(info.Access(), int(oaAllowed));
  }

  // ---- the server's rows -----------------------------------------------------------------------

  // The seeded tree under its groups, every operation after its parent, with the account's
  // access in its picture.
  void treeIsBuiltFromTheOperations() {
    QTreeWidget tree;
    TUserPrivsManager manager(&tree, params("UMRLONELY001", "UMRLONELY", 1));
    manager.BuildTree();
    QCOMPARE(tree.topLevelItemCount(),
             intValue("select count(distinct operation_group_id) from tavn.um_operation "
                      "where par_operation_id is null"));
    QTreeWidgetItem* card = FindOperationNode(&tree, "5");
    QVERIFY(card);
    QCOMPARE(card->text(0), QString("Табель учня"));
    QCOMPARE(NodeInfo(card->parent())->Key, QString("4"));
    QCOMPARE(NodeInfo(card->parent()->parent())->Key, QString("2"));
    QCOMPARE(NodeData(card->parent()->parent()->parent())->Kind,
             int(CNodeData::nkOperationGroup));
    QCOMPARE(NodeImage(card->parent()->parent()->parent()), kImageOperationGroup);
    QCOMPARE(NodeImage(card), kImageNotSet);
    QCOMPARE(NodeImage(FindOperationNode(&tree, "1")), kImageNotSet);
  }

  // An own record decides; without one a group that allows gives 1; a member of a group
  // without such a record sees 0, a user in no group 2. A group reads 1 or 0.
  void rightsReadAsTheRulesSay() {
    setUp("insert into tavn.um_user_group (user_usergroup_id, user_par_group_id) values "
          "('UMRUSER00001', 'UMRGROUP0001');"
          "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
          "is_access) values ('UMRGROUP0001', 2, 1), ('UMRGROUP0001', 4, 1), "
          "('UMRUSER00001', 4, 0), ('UMRUSER00001', 6, 1), ('UMRLONELY001', 8, 0)");
    const QMap<int, int> member = readAccess("UMRUSER00001", 1);
    QCOMPARE(member[2], 1);  // the group allows
    QCOMPARE(member[4], 0);  // own denial over the group's grant
    QCOMPARE(member[6], 1);  // own grant
    QCOMPARE(member[8], 0);  // nothing anywhere, but a member of a group
    const QMap<int, int> lonely = readAccess("UMRLONELY001", 1);
    QCOMPARE(lonely[8], 0);
    QCOMPARE(lonely[2], 2);  // no group, no record: not set
    const QMap<int, int> group = readAccess("UMRGROUP0001", 0);
    QCOMPARE(group[2], 1);
    QCOMPARE(group[3], 0);
  }

  // Which routine a changed row calls: old O, new N, own record R.
  void changedRowsCallTheirRoutine_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("setup");  // rows before
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("oldAccess");
    QTest::addColumn<int>("newAccess");
    QTest::addColumn<QString>("after");  // the own record afterwards
    const QString inGroup = "insert into tavn.um_user_group values (default, 'UMRUSER00001', "
                            "'UMRGROUP0001');";
    QTest::newRow("0>1 without own: insert") << "UMRUSER00001" << inGroup << 3 << 0 << 1 << "1";
    QTest::newRow("0>1 with own: update")
        << "UMRUSER00001"
        << "insert into tavn.um_valid_user_operation values (default, 'UMRUSER00001', 3, 0);"
        << 3 << 0 << 1 << "1";
    QTest::newRow("1>0 without own: insert")
        << "UMRUSER00001"
        << inGroup + "insert into tavn.um_valid_user_operation values (default, 'UMRGROUP0001', "
                     "3, 1);"
        << 3 << 1 << 0 << "0";
    QTest::newRow("1>0 with own: update")
        << "UMRLONELY001"
        << "insert into tavn.um_valid_user_operation values (default, 'UMRLONELY001', 3, 1);"
        << 3 << 1 << 0 << "0";
    QTest::newRow("2>0: insert") << "UMRLONELY001" << QString() << 3 << 2 << 0 << "0";
    QTest::newRow("2>1: insert") << "UMRLONELY001" << QString() << 3 << 2 << 1 << "1";
    QTest::newRow("1>2: delete")
        << "UMRLONELY001"
        << "insert into tavn.um_valid_user_operation values (default, 'UMRLONELY001', 3, 1);"
        << 3 << 1 << 2 << "none";
    QTest::newRow("0>2: delete")
        << "UMRLONELY001"
        << "insert into tavn.um_valid_user_operation values (default, 'UMRLONELY001', 3, 0);"
        << 3 << 0 << 2 << "none";
    QTest::newRow("group 0>1: insert") << "UMRGROUP0001" << QString() << 3 << 0 << 1 << "1";
    QTest::newRow("group 1>0: delete")
        << "UMRGROUP0001"
        << "insert into tavn.um_valid_user_operation values (default, 'UMRGROUP0001', 3, 1);"
        << 3 << 1 << 0 << "none";
  }

  void changedRowsCallTheirRoutine() {
    QFETCH(QString, account);
    QFETCH(QString, setup);
    QFETCH(int, operation);
    QFETCH(int, oldAccess);
    QFETCH(int, newAccess);
    QFETCH(QString, after);
    if (!setup.isEmpty()) setUp(setup);
    const int kind = account.startsWith("UMRGROUP") ? 0 : 1;
    QTreeWidget tree;
    TUserPrivsManager manager(&tree, params(account, account, kind));
    manager.BuildTree();
    QTreeWidgetItem* node = FindOperationNode(&tree, QString::number(operation));
    QCOMPARE(NodeInfo(node)->Access(), oldAccess);
    // Only this operation changes: no propagation here, the routine is what is tested.
    NodeInfo(node)->SetAccess(newAccess);
    ScopedDialogResponder dialogs;
    QVERIFY(manager.Save());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(ownRight(account, operation), after);
    QVERIFY(!dmMain->ossnMain->InTransaction());  // committed
  }

  // Taking "Адміністрування" from the last administrator stops the save before anything is
  // written; with a second administrator who can log on the same save goes through.
  void lastAdministratorKeepsTheRight() {
    QTreeWidget tree;
    TUserPrivsManager manager(&tree, params("UMRADMIN0001", admin_, 1));
    manager.BuildTree();
    NodeInfo(FindOperationNode(&tree, "1"))->SetAccess(oaDenied);
    NodeInfo(FindOperationNode(&tree, "2"))->SetAccess(oaAllowed);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!manager.Save());
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text,
               QString("Увага! Не можна заборонити чи зняти операцію \"Адміністрування\"\nу "
                       "користувача \"%1\", який є останнім з правами адміністратора.")
                   .arg(admin_));
    }
    QCOMPARE(ownRight("UMRADMIN0001", 1), QString("1"));
    QCOMPARE(ownRight("UMRADMIN0001", 2), QString("none"));

    // An account that cannot log on (no login of its own) administers nothing: it does not
    // count as the second administrator.
    setUp("insert into tavn.um_valid_user_operation values (default, 'UMRLONELY001', 1, 1)");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!manager.Save());
      QCOMPARE(dialogs.count(), 1);
    }
    QCOMPARE(ownRight("UMRADMIN0001", 1), QString("1"));

    setUp("insert into tavn.um_valid_user_operation values (default, 'UMRUSER00001', 1, 1)");
    ScopedDialogResponder dialogs;
    QVERIFY2(manager.Save(), qPrintable(dialogs.count() ? dialogs.last().details : QString()));
    QCOMPARE(ownRight("UMRADMIN0001", 1), QString("0"));
    QCOMPARE(ownRight("UMRADMIN0001", 2), QString("1"));
  }

  // ---- membership ------------------------------------------------------------------------------

  void membershipListsAndSave() {
    setUp("insert into tavn.um_user_group values (default, 'UMRUSER00001', 'UMRGROUP0001')");
    TSubmitUserToGroup membership(nullptr, params("UMRUSER00001", user_, 1));
    QListWidget without, with;
    membership.FillLists(&without, &with);
    QCOMPARE(with.count(), 1);
    QCOMPARE(with.item(0)->text(), QString("UMRVCHYTELI"));
    QCOMPARE(with.item(0)->data(Qt::UserRole).toString(), QString("UMRGROUP0001"));
    QVERIFY(!without.findItems("UMRADMINY", Qt::MatchExactly).isEmpty());
    membership.SetMembership(false, "UMRGROUP0001");
    membership.SetMembership(true, "UMRGROUP0002");
    ScopedDialogResponder dialogs;
    QVERIFY(membership.Save());
    QCOMPARE(TestDatabase::instance().value("select string_agg(user_par_group_id, ',') from "
                                            "tavn.um_user_group where user_usergroup_id = "
                                            "'UMRUSER00001'"),
             QString("UMRGROUP0002"));
  }

  // The group that keeps the last administrator: taken out and put back before the save, it
  // sends nothing (the server and the guard would refuse the removal); taken out, it is
  // refused with the warning.
  void groupMovedBackAndForthSendsNothing() {
    // The administrator holds the right only through the group.
    setUp("delete from tavn.um_valid_user_operation where user_usergroup_id = 'UMRADMIN0001';"
          "insert into tavn.um_valid_user_operation values (default, 'UMRGROUP0002', 1, 1);"
          "insert into tavn.um_user_group values (default, 'UMRADMIN0001', 'UMRGROUP0002')");
    {
      TSubmitUserToGroup membership(nullptr, params("UMRADMIN0001", admin_, 1));
      membership.Open();
      membership.SetMembership(false, "UMRGROUP0002");
      membership.SetMembership(true, "UMRGROUP0002");
      ScopedDialogResponder dialogs;
      QVERIFY(membership.Save());
      QCOMPARE(dialogs.count(), 0);
    }
    {
      TSubmitUserToGroup membership(nullptr, params("UMRADMIN0001", admin_, 1));
      membership.Open();
      membership.SetMembership(false, "UMRGROUP0002");
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!membership.Save());
      QCOMPARE(dialogs.count(), 1);
      QVERIFY(dialogs.last().text.startsWith("Увага! Не можна виключити користувача"));
    }
    QCOMPARE(intValue("select count(*) from tavn.um_user_group where user_usergroup_id = "
                      "'UMRADMIN0001'"),
             1);
  }

  // The operations' own dependencies, read from the server.
  void dependenciesReadFromTheServer() {
    TDependOperAccessController dependencies(nullptr, params("UMRADMIN0001", admin_, 1));
    dependencies.Open();
    QCOMPARE(dependencies.Masters("8"), QStringList{"6"});
    QStringList masters = dependencies.Masters("12");
    masters.sort();
    QCOMPARE(masters, (QStringList{"2", "6"}));
    QStringList slaves = dependencies.Slaves("6");
    slaves.sort();
    QCOMPARE(slaves, (QStringList{"11", "12", "8"}));
  }

  // ---- a new account ---------------------------------------------------------------------------

  void accountsAreMadeOnTheServer() {
    const QString login = QString("UMRNEW%1").arg(QCoreApplication::applicationPid());
    QVERIFY(AddUserOrGroup({"UMRNEWUSER01", login, true, "Новий пароль 5"}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY(AddUserOrGroup({"UMRNEWGROUP1", login + "G", false, QString()}));
    QCOMPARE(TestDatabase::instance().value(
                 "select string_agg(login || is_user, ',' order by login) from tavn.um_valid_user "
                 "where user_usergroup_id like 'UMRNEW%'"),
             login + "1," + login + "G0");
    QCOMPARE(oraCode([&] { AddUserOrGroup({"UMRNEWUSER02", login, true, "Пароль"}); }), 20185);
    dmMain->ossnMain->Rollback();
    setUp(QString("delete from tavn.um_valid_user where user_usergroup_id like 'UMRNEW%';"
                  "drop role \"%1\"")
              .arg(login.toLower()));
  }
};

TAVN_TEST_MAIN(TestUMRights)
#include "tst_umrights.moc"
