// The users' administration on the server: accounts made, switched off and removed through
// pck_um_admin_shared log on (or not) as they should; the program never loses its last
// administrator, and nobody but an administrator gets anything done, whatever the client
// checked; passwords never reach the server's log; the routines run as roles that are not the
// superuser.
#include <QtTest>

#include <libpq-fe.h>

#include "OraErrors.h"
#include "OracleSession.h"
#include "PasswordVerifier.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "uOracleDOA.h"

using namespace tavn::test;

namespace {

const QString kPassword = "Пароль адміна 1";

// A login of this test binary: roles belong to the whole test cluster.
QString login(const char* base) {
  return QString("%1P%2").arg(base).arg(QCoreApplication::applicationPid()).toUpper();
}

bool canLogOn(const QString& user, const QString& password) {
  PGconn* conn = PQconnectdb(TestDatabase::instance().userConninfo(user, password).toUtf8());
  const bool ok = PQstatus(conn) == CONNECTION_OK;
  PQfinish(conn);
  return ok;
}

void addUser(const QString& key, const QString& name, const QString& password, int isUser,
             int active = 1) {
  OraQueryExecute("begin\r\npck_um_admin_shared.add_user(\r\n  i_login => :login,\r\n"
                  "  i_new_password => :new_password,\r\n  i_comments => NULL,\r\n"
                  "  i_is_user_active => :active,\r\n  i_user_usergroup_id => "
                  ":user_usergroup_id,\r\n  i_is_user => :is_user\r\n  );\r\nend;",
                  {"login", "new_password", "active", "user_usergroup_id", "is_user"},
                  dmMain->ossnMain,
                  {name, isUser == 1 ? ora::ScramPasswordVerifier(password) : QString(), active,
                   key, isUser});
}

void dropUser(const QString& key) {
  OraQueryExecute("begin pck_um_admin_shared.drop_user(i_user_usergroup_id => "
                  ":user_usergroup_id); end;",
                  {"user_usergroup_id"}, dmMain->ossnMain, {key});
}

// The version of the account, or of its own record of the operation, as a window reads it.
QString accountVersion(const QString& key) {
  return TestDatabase::instance().value(
      "select xmin::text from tavn.um_valid_user where user_usergroup_id = '" + key + "'");
}
QString rightVersion(const QString& key, int operation) {
  return TestDatabase::instance().value(
      QString("select xmin::text from tavn.um_valid_user_operation where user_usergroup_id = "
              "'%1' and operation_id = %2")
          .arg(key)
          .arg(operation));
}

void editUser(const QString& key, int active) {
  OraQueryExecute("begin pck_um_admin_shared.edit_user(i_user_usergroup_id => "
                  ":user_usergroup_id, i_comments => :comments, i_is_user_active => "
                  ":is_user_active, i_row_version => :v, o_row_version => null); end;",
                  {"user_usergroup_id", "comments", "is_user_active", "v"}, dmMain->ossnMain,
                  {key, "Примітка", active, accountVersion(key)});
}

void setRight(const QString& key, int operation, int access) {
  OraQueryExecute("begin pck_user_management_shared.ins_um_valid_user_operation(o_doa__rowid "
                  "=> :r, i_user_usergroup_id => :id, i_operation_id => :op, i_is_access => "
                  ":access, i_row_version => null); end;",
                  {"r", "id", "op", "access"}, dmMain->ossnMain,
                  {QVariant(), key, operation, access});
}

void joinGroup(const QString& user, const QString& group) {
  OraQueryExecute("begin pck_user_management_shared.ins_um_user_group(o_doa__rowid => :r, "
                  "i_user_usergroup_id => :u, i_user_par_group_id => :g); end;",
                  {"r", "u", "g"}, dmMain->ossnMain, {QVariant(), user, group});
}

bool inAdminRole(const QString& role) {
  return TestDatabase::instance().value(
             QString("select pg_has_role('%1', 'um_tavn_admin', 'MEMBER')").arg(role.toLower())) ==
         "t";
}

} // namespace

class TestUserAdmin : public QObject {
  Q_OBJECT

  QString admin_;   // role of the administrator who works here
  QString plain_;   // a program user without rights
  QStringList made_;  // logins made through the routines, dropped at the end

  void work(const std::function<void()>& call) {
    call();
    dmMain->ossnMain->Commit();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    new TdmMain(qApp);
    TestDatabase& db = TestDatabase::instance();
    admin_ = db.createUser("ua_admin", kPassword, {"tavn_user"});
    plain_ = db.createUser("ua_plain", kPassword, {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('UAADMIN00001', '%1', 1), ('UAPLAIN00001', '%2', 1);"
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('UAADMIN00001', 1, 1);"
                  "call tavn_admin.apply_login_rules('%1');"
                  "alter role %1 set log_statement = 'all';"
                  "insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('UATAKEN00001', '%3', 0);"
                  "create role %4 nologin")
              .arg(admin_, plain_, login("TAKEN"), login("ROLE").toLower()));
    made_ << login("ROLE");
    logOnMain(admin_, kPassword);
  }

  void cleanupTestCase() {
    if (dmMain && dmMain->ossnMain->Connected()) dmMain->ossnMain->LogOff();
    for (const QString& name : made_)
      TestDatabase::instance().exec(QString("drop role if exists \"%1\"").arg(name.toLower()));
  }

  void cleanup() {
    if (dmMain->ossnMain->InTransaction()) dmMain->ossnMain->Rollback();
  }

  // ---- accounts and logons -----------------------------------------------------------------

  void createdUserLogsOnAndDroppedOneCannot() {
    const QString name = login("IVANENKO");
    const QString password = "Таємне слово 7";
    made_ << name;
    work([&] { addUser("UAIVANENKO01", name, password, 1); });
    QVERIFY(canLogOn(name.toLower(), password));
    QVERIFY(!canLogOn(name.toLower(), "таємне слово 7"));
    auto& db = TestDatabase::instance();
    // A program user like every other: in tavn_user, with the rules of every login.
    QCOMPARE(db.value(QString("select pg_has_role('%1', 'tavn_user', 'MEMBER')::text || "
                              "rolconnlimit from pg_roles where rolname = '%1'")
                          .arg(name.toLower())),
             QString("true10"));
    QCOMPARE(db.value("select login || is_user from tavn.um_valid_user "
                      "where user_usergroup_id = 'UAIVANENKO01'"),
             name + "1");

    // Switched off, the user cannot log on; switched on again, he can.
    work([&] { editUser("UAIVANENKO01", 0); });
    QVERIFY(!canLogOn(name.toLower(), password));
    QCOMPARE(OraQueryGetValue("select pck_um_admin_shared.is_user_active(:l) a from dual", {"A"},
                              dmMain->ossnMain, {name}, {"l"})
                 .toInt(),
             0);
    work([&] { editUser("UAIVANENKO01", 1); });
    QVERIFY(canLogOn(name.toLower(), password));

    work([&] { dropUser("UAIVANENKO01"); });
    QVERIFY(!canLogOn(name.toLower(), password));
    QCOMPARE(db.value(QString("select count(*) from pg_roles where rolname = '%1'")
                          .arg(name.toLower())),
             QString("0"));
    QCOMPARE(db.value("select count(*) from tavn.um_valid_user "
                      "where user_usergroup_id = 'UAIVANENKO01'"),
             QString("0"));
  }

  void inactiveUserIsMadeSwitchedOff() {
    const QString name = login("SPLYACHYI");
    made_ << name;
    work([&] { addUser("UASPLYACHYI1", name, "Пароль 2", 1, 0); });
    QVERIFY(!canLogOn(name.toLower(), "Пароль 2"));
  }

  void groupHasNoRole() {
    const QString name = login("VCHYTELI");
    work([&] { addUser("UAGROUP00001", name, QString(), 0); });
    QCOMPARE(TestDatabase::instance().value(
                 QString("select count(*) from pg_roles where rolname = '%1'").arg(name.toLower())),
             QString("0"));
    work([&] { dropUser("UAGROUP00001"); });
  }

  // Names that cannot become roles are refused before anything is made.
  void badNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("blank") << "  " << 20181;
    QTest::newRow("digit first") << "1ABC" << 20182;
    QTest::newRow("Cyrillic first") << "ПЕТРО" << 20182;
    QTest::newRow("too long") << QString(31, 'A') << 20183;
    QTest::newRow("quote") << "AB\"; drop role postgres; --" << 20181;
    QTest::newRow("underscore") << "TAVN_USER" << 20181;
    QTest::newRow("superuser") << "POSTGRES" << 20184;
    QTest::newRow("taken by an account") << "%taken" << 20185;
    QTest::newRow("taken by a role") << "%role" << 20185;
  }

  void badNamesAreRefused() {
    QFETCH(QString, name);
    QFETCH(int, code);
    if (name == "%taken") name = login("TAKEN").toLower();  // names compare without case
    if (name == "%role") name = login("ROLE");
    QCOMPARE(oraCode([&] { addUser("UABADNAME001", name, "Пароль 3", 1); }), code);
    QCOMPARE(oraCode([&] {
               OraQueryExecute("begin pck_um_admin_shared.check_user_login(i_user_login => "
                               ":user_login); end;",
                               {"user_login"}, dmMain->ossnMain, {name});
             }),
             code);
    dmMain->ossnMain->Rollback();
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.um_valid_user where user_usergroup_id = "
                 "'UABADNAME001'"),
             QString("0"));
  }

  void passwordOnlyAsVerifier() {
    const QString name = login("CLEAR");
    QCOMPARE(oraCode([&] {
               OraQueryExecute("begin pck_um_admin_shared.add_user(i_login => :l, "
                               "i_new_password => 'Відкритий пароль', i_comments => null, "
                               "i_is_user_active => 1, i_user_usergroup_id => 'UACLEAR00001', "
                               "i_is_user => 1); end;",
                               {"l"}, dmMain->ossnMain, {name});
             }),
             20115);
    QCOMPARE(oraCode([&] {
               OraQueryExecute("begin pck_um_admin_shared.add_user(i_login => :l, "
                               "i_new_password => null, i_comments => null, "
                               "i_is_user_active => 1, i_user_usergroup_id => 'UACLEAR00001', "
                               "i_is_user => 1); end;",
                               {"l"}, dmMain->ossnMain, {name});
             }),
             20186);
    dmMain->ossnMain->Rollback();
  }

  // ---- the last administrator ----------------------------------------------------------------

  void nobodyRemovesOrSwitchesOffHimself() {
    QCOMPARE(oraCode([] { dropUser("UAADMIN00001"); }), 20188);
    QCOMPARE(oraCode([] { editUser("UAADMIN00001", 0); }), 20189);
    dmMain->ossnMain->Rollback();
    QVERIFY(canLogOn(admin_, kPassword));
  }

  // The administrator who holds the right only through a group cannot remove the group, nor
  // be taken out of it, nor have the group's right taken; another administrator frees it.
  void lastAdministratorGroupIsKept() {
    const QString group = login("ADMINY");
    work([&] {
      addUser("UAADMGROUP01", group, QString(), 0);
      joinGroup("UAADMIN00001", "UAADMGROUP01");
      setRight("UAADMGROUP01", 1, 1);
      OraQueryExecute("begin pck_user_management_shared.del_um_valid_user_operation("
                      "i_user_usergroup_id => 'UAADMIN00001', i_operation_id => 1, "
                      "i_row_version => :v); end;",
                      {"v"}, dmMain->ossnMain, {rightVersion("UAADMIN00001", 1)});
    });
    QCOMPARE(oraCode([] { dropUser("UAADMGROUP01"); }), 20187);
    dmMain->ossnMain->Rollback();
    QCOMPARE(oraCode([] {
               OraQueryExecute("begin pck_user_management_shared.del_um_user_group("
                               "i_user_usergroup_id => 'UAADMIN00001', i_user_par_group_id => "
                               "'UAADMGROUP01'); end;",
                               {}, dmMain->ossnMain, {});
             }),
             20110);
    dmMain->ossnMain->Rollback();
    QCOMPARE(oraCode([] {
               OraQueryExecute("begin pck_user_management_shared.del_um_valid_user_operation("
                               "i_user_usergroup_id => 'UAADMGROUP01', i_operation_id => 1, "
                               "i_row_version => :v); end;",
                               {"v"}, dmMain->ossnMain, {rightVersion("UAADMGROUP01", 1)});
             }),
             20110);
    dmMain->ossnMain->Rollback();
    QVERIFY(inAdminRole(admin_));

    // With his own right back, the group may go.
    work([] { setRight("UAADMIN00001", 1, 1); });
    work([] { dropUser("UAADMGROUP01"); });
    QVERIFY(inAdminRole(admin_));
  }

  // A switched-off administrator administers nothing, so he keeps no right alive: with the only
  // other administrator switched off, nobody takes operation 1 from himself.
  void switchedOffAdministratorDoesNotCount() {
    const QString name = login("SPARE");
    made_ << name;
    const auto holders = [] {
      return TestDatabase::instance().value(
          "select pck_user_management_shared.get_admin_count('UAADMIN00001', '1', 1)");
    };
    work([&] { addUser("UASPARE00001", name, "Пароль 5", 1); });
    work([] { setRight("UASPARE00001", 1, 1); });
    QCOMPARE(holders(), QString("2"));
    work([] { editUser("UASPARE00001", 0); });
    QCOMPARE(holders(), QString("1"));
    QCOMPARE(oraCode([] {
               OraQueryExecute("begin pck_user_management_shared.del_um_valid_user_operation("
                               "i_user_usergroup_id => 'UAADMIN00001', i_operation_id => 1, "
                               "i_row_version => :v); end;",
                               {"v"}, dmMain->ossnMain, {rightVersion("UAADMIN00001", 1)});
             }),
             20110);
    dmMain->ossnMain->Rollback();
    QVERIFY(inAdminRole(admin_));
    work([] { editUser("UASPARE00001", 1); });
    QCOMPARE(holders(), QString("2"));
    work([] { dropUser("UASPARE00001"); });
  }

  // A password is only ever set on the login role of a program user's account: never on the
  // group role every user's rights come through, nor on a member of it without an account.
  void passwordGoesOnlyToAProgramUsersRole() {
    TestDatabase& db = TestDatabase::instance();
    const QString stray = db.createUser("ua_stray", kPassword, {"tavn_user"});
    const QString newPassword = "Чужий 7";
    for (const QString& role : {QString("tavn_user"), QString("TAVN_USER"), stray}) {
      QCOMPARE(oraCode([&] {
                 OraQueryExecute("begin pck_um_admin_shared.change_user_password(i_login => "
                                 ":l, i_new_password => :p); end;",
                                 {"l", "p"}, dmMain->ossnMain,
                                 {role, ora::ScramPasswordVerifier(newPassword)});
               }),
               20114);
      dmMain->ossnMain->Rollback();
    }
    QCOMPARE(db.value("select rolpassword is null from pg_authid where rolname = 'tavn_user'"),
             QString("t"));
    QVERIFY(canLogOn(stray, kPassword));
    QVERIFY(!canLogOn(stray, newPassword));
  }

  // Only what the server keeps as a SCRAM verifier is taken; a text that merely looks like one
  // the server would store as a password in clear.
  void onlyRealScramVerifiersAreTaken_data() {
    QTest::addColumn<QString>("verifier");
    QTest::addColumn<bool>("taken");
    const QString key = QString(43, 'A') + "=";
    QTest::newRow("made by the client") << ora::ScramPasswordVerifier("Новий 6") << true;
    QTest::newRow("short keys") << "SCRAM-SHA-256$4096:c2FsdA==$YQ==:Yg==" << false;
    QTest::newRow("keys without padding")
        << "SCRAM-SHA-256$4096:c2FsdA==$" + QString(43, 'A') + ":" + QString(43, 'A') << false;
    QTest::newRow("salt not Base64") << "SCRAM-SHA-256$4096:abc$" + key + ":" + key << false;
    QTest::newRow("no iterations") << "SCRAM-SHA-256$0:c2FsdA==$" + key + ":" + key << false;
    // Fewer iterations than the server's own make a stolen verifier cheap to try passwords on.
    QString weak = ora::ScramPasswordVerifier("Новий 6");
    QVERIFY(weak.startsWith("SCRAM-SHA-256$4096:"));
    QTest::newRow("one iteration") << QString(weak).replace("$4096:", "$1:") << false;
    QTest::newRow("4095 iterations") << QString(weak).replace("$4096:", "$4095:") << false;
    QTest::newRow("another method") << "md5" + QString(32, 'a') << false;
    QTest::newRow("clear text") << "Новий 6" << false;
  }

  void onlyRealScramVerifiersAreTaken() {
    QFETCH(QString, verifier);
    QFETCH(bool, taken);
    const auto change = [&](const QString& text) {
      OraQueryExecute("begin pck_um_admin_shared.change_user_password(i_login => :l, "
                      "i_new_password => :p); end;",
                      {"l", "p"}, dmMain->ossnMain, {plain_, text});
      dmMain->ossnMain->Commit();
    };
    const int code = oraCode([&] { change(verifier); });
    dmMain->ossnMain->Rollback();
    QCOMPARE(code, taken ? 0 : 20115);
    QCOMPARE(canLogOn(plain_, "Новий 6"), taken);
    QVERIFY(!canLogOn(plain_, verifier));
    QCOMPARE(canLogOn(plain_, kPassword), !taken);
    if (taken) change(ora::ScramPasswordVerifier(kPassword));
  }

  // No more iterations than the server runs in a fraction of a second: it runs them once when
  // it stores the verifier, deaf to a cancel. The bound itself is taken.
  void scramIterationsAreBounded_data() {
    QTest::addColumn<QString>("iterations");
    QTest::addColumn<int>("code");
    QTest::newRow("the bound") << "100000" << 0;
    QTest::newRow("one over") << "100001" << 20128;
    QTest::newRow("a billion") << "999999999" << 20128;
  }

  void scramIterationsAreBounded() {
    QFETCH(QString, iterations);
    QFETCH(int, code);
    const auto change = [&](const QString& text) {
      OraQueryExecute("begin pck_um_admin_shared.change_user_password(i_login => :l, "
                      "i_new_password => :p); end;",
                      {"l", "p"}, dmMain->ossnMain, {plain_, text});
      dmMain->ossnMain->Commit();
    };
    const QString verifier =
        ora::ScramPasswordVerifier("Новий 7").replace("$4096:", "$" + iterations + ":");
    QCOMPARE(oraCode([&] { change(verifier); }), code);
    dmMain->ossnMain->Rollback();
    // A refused verifier leaves the password as it was; a taken one is put back.
    QCOMPARE(canLogOn(plain_, kPassword), code != 0);
    if (code == 0) change(ora::ScramPasswordVerifier(kPassword));
  }

  // Membership of um_tavn_admin follows operation 1, however the user gets it.
  void administratorRoleFollowsTheRight() {
    const QString name = login("ZAVUCH");
    made_ << name;
    work([&] { addUser("UAZAVUCH0001", name, "Пароль 4", 1); });
    QVERIFY(!inAdminRole(name));
    work([] { setRight("UAZAVUCH0001", 1, 1); });
    QVERIFY(inAdminRole(name));
    work([] {
      OraQueryExecute("begin pck_user_management_shared.upd_um_valid_user_operation("
                      "i_user_usergroup_id => 'UAZAVUCH0001', i_operation_id => 1, "
                      "i_is_access => 0, "
                      "i_row_version => :v); end;",
                      {"v"}, dmMain->ossnMain, {rightVersion("UAZAVUCH0001", 1)});
    });
    QVERIFY(!inAdminRole(name));
    QVERIFY(inAdminRole(admin_));
    work([] { dropUser("UAZAVUCH0001"); });
  }

  // Only a user goes into a group.
  void membershipIsOfAUserInAGroup() {
    QCOMPARE(oraCode([] { joinGroup("UAPLAIN00001", "UAADMIN00001"); }), 20192);
    dmMain->ossnMain->Rollback();
  }

  // ---- rights ---------------------------------------------------------------------------------

  // A program user without operation 1 calling the routines himself gets nothing done.
  void nonAdministratorIsRefused_data() {
    QTest::addColumn<QString>("block");
    const QString verifier = ora::ScramPasswordVerifier("Злом 1");
    QTest::newRow("add_user") << QString("begin pck_um_admin_shared.add_user(i_login => "
                                         "'ZLOMP', i_new_password => '%1', i_comments => null, "
                                         "i_is_user_active => 1, i_user_usergroup_id => "
                                         "'UAZLOM000001', i_is_user => 1); end;")
                                     .arg(verifier);
    QTest::newRow("check_user_login") << "begin pck_um_admin_shared.check_user_login("
                                         "i_user_login => 'ZLOMP'); end;";
    QTest::newRow("drop_user") << "begin pck_um_admin_shared.drop_user(i_user_usergroup_id => "
                                  "'UAADMIN00001'); end;";
    QTest::newRow("edit_user") << "begin pck_um_admin_shared.edit_user(i_user_usergroup_id => "
                                  "'UAADMIN00001', i_comments => 'x', i_is_user_active => 0, "
                                  "i_row_version => null, o_row_version => null); end;";
    QTest::newRow("edit_user tavn") << "begin pck_um_admin_tavn.edit_user(i_user_usergroup_id "
                                       "=> 'UAPLAIN00001', i_comments => 'x', i_fio => 'x', "
                                       "i_employee_id => null, i_is_user_active => 1, "
                                       "i_row_version => null, o_row_version => null); end;";
    QTest::newRow("change_user_password")
        << QString("begin pck_um_admin_shared.change_user_password(i_login => '%1', "
                   "i_new_password => '%2'); end;")
               .arg(admin_, verifier);
    QTest::newRow("ins right") << "begin pck_user_management_shared.ins_um_valid_user_operation("
                                  "o_doa__rowid => :r, i_user_usergroup_id => 'UAPLAIN00001', "
                                  "i_operation_id => 1, i_is_access => 1, i_row_version => "
                                  "null); end;";
    QTest::newRow("upd right") << "begin pck_user_management_shared.upd_um_valid_user_operation("
                                  "i_user_usergroup_id => 'UAADMIN00001', i_operation_id => 1, "
                                  "i_is_access => 0, i_row_version => null); end;";
    QTest::newRow("del right") << "begin pck_user_management_shared.del_um_valid_user_operation("
                                  "i_user_usergroup_id => 'UAADMIN00001', i_operation_id => 1, "
                                  "i_row_version => null); end;";
    QTest::newRow("ins member") << "begin pck_user_management_shared.ins_um_user_group("
                                   "o_doa__rowid => :r, i_user_usergroup_id => 'UAPLAIN00001', "
                                   "i_user_par_group_id => 'UAADMIN00001'); end;";
    QTest::newRow("del member") << "begin pck_user_management_shared.del_um_user_group("
                                   "i_user_usergroup_id => 'UAPLAIN00001', i_user_par_group_id "
                                   "=> 'UAADMIN00001'); end;";
  }

  void nonAdministratorIsRefused() {
    QFETCH(QString, block);
    ora::TOracleSession session;
    const TestDatabase& db = TestDatabase::instance();
    session.LogonUsername = plain_;
    session.setLogonPassword(kPassword);
    session.LogonDatabase = QString("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
    session.LogOn();
    const QStringList names = block.contains(":r") ? QStringList{"r"} : QStringList{};
    const QVariantList values = block.contains(":r") ? QVariantList{QVariant()} : QVariantList{};
    QCOMPARE(oraCode([&] { OraQueryExecute(block, names, &session, values); }), 20111);
    session.Rollback();
    QVERIFY(canLogOn(admin_, kPassword));
  }

  // ---- the server's side of it ----------------------------------------------------------------

  // The statements of the administrator's session are all in the log, and no password is.
  void passwordsNeverReachTheLog() {
    const QString name = login("LOGGED");
    const QString password = QString("Невидимий %1").arg(QCoreApplication::applicationPid());
    const QString newPassword = password + " новий";
    made_ << name;
    work([&] { addUser("UALOGGED0001", name, password, 1); });
    work([&] {
      OraQueryExecute("begin\r\n  pck_um_admin_shared.change_user_password(\r\n     i_login => "
                      ":user,\r\n     i_new_password => :new_password);\r\nend;",
                      {"user", "new_password"}, dmMain->ossnMain,
                      {name, ora::ScramPasswordVerifier(newPassword)});
    });
    QVERIFY(canLogOn(name.toLower(), newPassword));
    const QString log = TestDatabase::instance()
                            .rows("select pg_read_file(current_setting('data_directory') || "
                                  "'/../server.log')")
                            .value(0);
    QVERIFY(log.contains("pck_um_admin_shared.change_user_password"));  // the log was on
    QVERIFY(!log.contains(password));
    QVERIFY(!log.contains(newPassword));
    work([&] { dropUser("UALOGGED0001"); });
  }

  // The routines that run with their owner's rights run as roles that are not superusers; the
  // one that makes roles may do that and nothing more.
  void definerRoutinesAreNotTheSuperusers() {
    auto& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from pg_proc p join pg_namespace n on n.oid = "
                      "p.pronamespace join pg_roles r on r.oid = p.proowner where p.prosecdef "
                      "and n.nspname like 'pck\\_%' and (r.rolsuper or r.rolname not in "
                      "('tavn_owner', 'tavn_role_admin'))"),
             QString("0"));
    QCOMPARE(db.value("select string_agg(distinct r.rolname, ',') from pg_proc p join "
                      "pg_namespace n on n.oid = p.pronamespace join pg_roles r on r.oid = "
                      "p.proowner where p.prosecdef and n.nspname = 'pck_um_admin_shared'"),
             QString("tavn_role_admin"));
    QCOMPARE(db.value("select rolsuper::text || rolcreaterole || rolcreatedb || rolcanlogin || "
                      "rolreplication || rolbypassrls from pg_roles where rolname = "
                      "'tavn_role_admin'"),
             QString("falsetruefalsefalsefalsefalse"));
    QCOMPARE(db.value("select rolsuper::text || rolcreaterole || rolcanlogin from pg_roles "
                      "where rolname = 'tavn_owner'"),
             QString("falsefalsefalse"));
  }
};

TAVN_TEST_MAIN(TestUserAdmin)
#include "tst_useradmin.moc"
