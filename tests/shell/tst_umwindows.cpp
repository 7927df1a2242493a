// The users' windows driven as an administrator would: the rights dialog's menu and what it
// spreads and saves, the membership dialog, the creation wizard (the name's keys, the
// password's confirmation, a failed creation and the way back, a user who then logs on), the
// accounts window that refuses to delete the logged-on user, and the editor of a group.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <libpq-fe.h>

#include "FakeMainForm.h"
#include "OraErrors.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cRightsTreeBuilder.h"
#include "dmMain.h"
#include "fChangeUserPassword.h"
#include "fUMSubmitUserToGroup.h"
#include "fUMUserGroupCreateWizard.h"
#include "fUMUserPrivileges.h"
#include "fUMUserPrivilegesEditor.h"
#include "fUMUserPrivilegesTree.h"
#include "isTree.h"
#include "uOpeners.h"
#include "uToolbar.h"
#include "uUserAdminParts.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Пароль вікон 1";

QString ownRight(const QString& account, int operation) {
  return TestDatabase::instance().value(
      QString("select coalesce((select is_access::text from tavn.um_valid_user_operation where "
              "user_usergroup_id = '%1' and operation_id = %2), 'none')")
          .arg(account)
          .arg(operation));
}

bool canLogOn(const QString& user, const QString& password) {
  PGconn* conn = PQconnectdb(TestDatabase::instance().userConninfo(user, password).toUtf8());
  const bool ok = PQstatus(conn) == CONNECTION_OK;
  PQfinish(conn);
  return ok;
}

// Which of "Дозволити", "Заборонити", "Зняти" the menu offers on the operation's node.
QString offered(TfrmUMUserPrivileges* dialog, const QString& operation) {
  dialog->tvUserPrivs->setCurrentItem(FindOperationNode(dialog->tvUserPrivs, operation));
  dialog->RefreshMenu();
  QString text;
  if (dialog->miAllow->isVisible()) text += "A";
  if (dialog->miDeny->isVisible()) text += "D";
  if (dialog->miClear->isVisible()) text += "C";
  return text;
}

int access(TfrmUMUserPrivileges* dialog, const QString& operation) {
  QTreeWidgetItem* node = FindOperationNode(dialog->tvUserPrivs, operation);
  // The picture shows what the node holds.
  return NodeImage(node) == AccessImage(NodeInfo(node)->Access()) ? NodeInfo(node)->Access()
                                                                  : -1;
}

// Runs the body on the modal window of class Window when it shows; later windows take the
// answers queued after it.
template <class Window>
void onWindow(ScopedDialogResponder& dialogs, std::function<void(Window*)> body) {
  dialogs.then([body](const klarn::ShownDialog& shown) {
    auto* window = qobject_cast<Window*>(shown.window);
    if (!window) return klarn::DialogReply::close();
    body(window);
    return klarn::DialogReply::handled();
  });
}

} // namespace

class TestUMWindows : public QObject {
  Q_OBJECT

  QString admin_;

  TUserPrivilegesParams params(const QString& key, const QString& name, int kind) const {
    return {dmMain->ossnMain, key, name, kind};
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    new TdmMain(qApp);
    admin_ = TestDatabase::instance().createUser("umw_admin", kPassword, {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('UMWADMIN0001', '%1', 1), ('UMWLONELY001', 'UMWLONELY', 1), "
                  "('UMWGROUP0001', 'UMWVCHYTELI', 0), ('UMWGROUP0002', 'UMWZAVUCHI', 0);"
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('UMWADMIN0001', 1, 1)")
              .arg(admin_));
    logOnMain(admin_, kPassword);
  }

  void cleanup() {
    if (dmMain->ossnMain->InTransaction()) dmMain->ossnMain->Rollback();
    setUp("delete from tavn.um_user_group where user_usergroup_id like 'UMW%';"
          "delete from tavn.um_valid_user_operation where user_usergroup_id like 'UMW%' and "
          "user_usergroup_id <> 'UMWADMIN0001'");
  }

  // ---- the rights dialog -----------------------------------------------------------------------

  // A user in no group: allowing a nested operation shows its ancestors and its master
  // allowed before saving; "Зняти" is offered on allowed and denied operations and deletes the
  // own record; the save writes the tree and tells that the user must log on again.
  void rightsOfAUserWithoutGroups() {
    setUp("insert into tavn.um_valid_user_operation values (default, 'UMWLONELY001', 3, 0)");
    ScopedDialogResponder dialogs;
    onWindow<TfrmUMUserPrivileges>(dialogs, [](TfrmUMUserPrivileges* dialog) {
      QCOMPARE(dialog->windowTitle().contains("UMWLONELY"), true);
      QVERIFY(!dialog->bbtnSave()->isEnabled());
      QCOMPARE(offered(dialog, "5"), QString("AD"));  // not set
      QCOMPARE(offered(dialog, "3"), QString("AC"));  // denied by an own record
      dialog->tvUserPrivs->setCurrentItem(FindOperationNode(dialog->tvUserPrivs, "5"));
      dialog->miAllow->trigger();
      QCOMPARE(access(dialog, "5"), 1);
      QCOMPARE(access(dialog, "4"), 1);
      QCOMPARE(access(dialog, "2"), 1);
      QCOMPARE(access(dialog, "3"), 0);  // a sibling keeps its own
      QVERIFY(dialog->bbtnSave()->isEnabled());
      QCOMPARE(offered(dialog, "5"), QString("DC"));
      QCOMPARE(offered(dialog, "10"), QString("AD"));
      dialog->miAllow->trigger();  // reports on pupils need the pupils
      QCOMPARE(access(dialog, "9"), 1);
      QCOMPARE(offered(dialog, "3"), QString("AC"));
      dialog->miClear->trigger();
      QCOMPARE(access(dialog, "3"), 2);
      // A group node offers nothing.
      dialog->tvUserPrivs->setCurrentItem(dialog->tvUserPrivs->topLevelItem(0));
      dialog->RefreshMenu();
      QVERIFY(!dialog->miAllow->isVisible() && !dialog->miDeny->isVisible() &&
              !dialog->miClear->isVisible());
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    dialogs.answer(klarn::mrOk);
    QCOMPARE(UserPrivilegesModalExecute(params("UMWLONELY001", "UMWLONELY", 1)),
             int(klarn::mrOk));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.last().text, QString("Права вже діють. Щоб змінилося меню програми, "
                                          "користувачу \"UMWLONELY\"\nпотрібно "
                                          "перепідключитися до бази даних."));
    for (int op : {2, 4, 5, 9, 10}) QCOMPARE(ownRight("UMWLONELY001", op), QString("1"));
    QCOMPARE(ownRight("UMWLONELY001", 3), QString("none"));
    QCOMPARE(ownRight("UMWLONELY001", 1), QString("none"));
  }

  // A group: "Зняти" is never offered; denying a master denies what depends on it.
  void rightsOfAGroup() {
    setUp("insert into tavn.um_valid_user_operation values (default, 'UMWGROUP0001', 6, 1), "
          "(default, 'UMWGROUP0001', 8, 1)");
    ScopedDialogResponder dialogs;
    onWindow<TfrmUMUserPrivileges>(dialogs, [](TfrmUMUserPrivileges* dialog) {
      QCOMPARE(offered(dialog, "6"), QString("D"));
      QCOMPARE(offered(dialog, "2"), QString("A"));
      QCOMPARE(offered(dialog, "6"), QString("D"));
      dialog->miDeny->trigger();
      QCOMPARE(access(dialog, "8"), 0);  // the timetable depends on the staff
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    dialogs.answer(klarn::mrOk);
    QCOMPARE(UserPrivilegesModalExecute(params("UMWGROUP0001", "UMWVCHYTELI", 0)),
             int(klarn::mrOk));
    QVERIFY(dialogs.last().text.startsWith(
        QString("Права вже діють. Щоб змінилося меню програми, користувачам, що входять до "
                "групи \"UMWVCHYTELI\"")));
    QCOMPARE(ownRight("UMWGROUP0001", 6), QString("none"));
    QCOMPARE(ownRight("UMWGROUP0001", 8), QString("none"));
  }

  // The mouse alone gives a right: a double click on an operation offers the choice beside
  // it, and a click on "Дозволити" allows it (with what it needs).
  void doubleClickOffersTheChoice() {
    ScopedDialogResponder dialogs;
    onWindow<TfrmUMUserPrivileges>(dialogs, [](TfrmUMUserPrivileges* dialog) {
      QTreeWidgetItem* node = FindOperationNode(dialog->tvUserPrivs, "5");
      QVERIFY(node);
      const QRect shown = dialog->tvUserPrivs->visualItemRect(node);
      // A double click as the user gives it: the first click, then the second.
      QTest::mouseClick(dialog->tvUserPrivs->viewport(), Qt::LeftButton, {}, shown.center());
      QTest::mouseDClick(dialog->tvUserPrivs->viewport(), Qt::LeftButton, {}, shown.center());
      QTRY_VERIFY(dialog->pmOperAccess->isVisible());
      QCOMPARE(dialog->tvUserPrivs->currentItem(), node);
      QMenu* menu = dialog->pmOperAccess;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(dialog->miAllow).center());
      QTRY_VERIFY(!menu->isVisible());
      QCOMPARE(access(dialog, "5"), 1);
      QCOMPARE(access(dialog, "2"), 1);
      QVERIFY(dialog->bbtnSave()->isEnabled());
      dialog->close();
    });
    dialogs.answer(klarn::mrNo);  // the question about the unsaved change
    UserPrivilegesModalExecute(params("UMWLONELY001", "UMWLONELY", 1));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(ownRight("UMWLONELY001", 5), QString("none"));
  }

  // Taking "Адміністрування" from the last administrator in the dialog: the warning, the
  // dialog closes with Cancel, and the right stays.
  void lastAdministratorIsKeptByTheDialog() {
    ScopedDialogResponder dialogs;
    onWindow<TfrmUMUserPrivileges>(dialogs, [](TfrmUMUserPrivileges* dialog) {
      QCOMPARE(offered(dialog, "1"), QString("DC"));
      dialog->miDeny->trigger();
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    dialogs.answer(klarn::mrOk);
    QCOMPARE(UserPrivilegesModalExecute(params("UMWADMIN0001", admin_, 1)),
             int(klarn::mrCancel));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(dialogs.last().text.startsWith("Увага! Не можна заборонити чи зняти операцію"));
    QCOMPARE(ownRight("UMWADMIN0001", 1), QString("1"));
  }

  // Closing with unsaved changes asks to save them: "Ні" keeps nothing, "Так" saves.
  void closingAsksToSave() {
    for (const bool save : {false, true}) {
      ScopedDialogResponder dialogs;
      onWindow<TfrmUMUserPrivileges>(dialogs, [](TfrmUMUserPrivileges* dialog) {
        QCOMPARE(offered(dialog, "8"), QString("AD"));
        dialog->miAllow->trigger();
        dialog->close();
      });
      dialogs.answer(save ? klarn::mrYes : klarn::mrNo);
      if (save) dialogs.answer(klarn::mrOk);  // the user must log on again
      const int result = UserPrivilegesModalExecute(params("UMWLONELY001", "UMWLONELY", 1));
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
      QCOMPARE(dialogs.texts().value(1), QString("Зберегти зміни в [Права UMWLONELY]?"));
      QCOMPARE(result, int(save ? klarn::mrOk : klarn::mrCancel));
      QCOMPARE(ownRight("UMWLONELY001", 8), QString(save ? "1" : "none"));
    }
  }

  // ---- the membership dialog -------------------------------------------------------------------

  void membershipMovesAndSaves() {
    ScopedDialogResponder dialogs;
    onWindow<TfrmUMSubmitUserToGroup>(dialogs, [](TfrmUMSubmitUserToGroup* dialog) {
      QVERIFY(dialog->lvUserGroup->count() == 0);
      QVERIFY(!dialog->btMoveLeft->isEnabled() && !dialog->btAllMoveLeft->isEnabled());
      QTest::mouseClick(dialog->btAllMoveRight, Qt::LeftButton);
      QCOMPARE(dialog->lvNoneUserGroup->count(), 0);
      QVERIFY(!dialog->btMoveRight->isEnabled());
      QTest::mouseClick(dialog->btAllMoveLeft, Qt::LeftButton);
      QCOMPARE(dialog->lvUserGroup->count(), 0);
      // One group to the right: the selected one.
      const auto found = dialog->lvNoneUserGroup->findItems("UMWZAVUCHI", Qt::MatchExactly);
      QCOMPARE(found.size(), 1);
      found.first()->setSelected(true);
      QTest::mouseClick(dialog->btMoveRight, Qt::LeftButton);
      QCOMPARE(dialog->lvUserGroup->count(), 1);
      QCOMPARE(dialog->lvUserGroup->item(0)->text(), QString("UMWZAVUCHI"));
      QVERIFY(dialog->bbtnSave()->isEnabled());
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    dialogs.answer(klarn::mrOk);
    QCOMPARE(SubmitUserToGroupModalExecute(params("UMWLONELY001", "UMWLONELY", 1)),
             int(klarn::mrOk));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(TestDatabase::instance().value("select string_agg(user_par_group_id, ',') from "
                                            "tavn.um_user_group where user_usergroup_id = "
                                            "'UMWLONELY001'"),
             QString("UMWGROUP0002"));
  }

  // The administrator holds the right only through a group: taking himself out of it is
  // refused, and with it his other change of the same save; the dialog names the refused
  // change and stays open, and once he puts the group back the rest is saved.
  void membershipIsSavedWholeOrNotAtAll() {
    struct OwnRightBack {
      ~OwnRightBack() {
        TestDatabase::instance().exec(
            "delete from tavn.um_user_group where user_usergroup_id = 'UMWADMIN0001';"
            "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
            "is_access) values ('UMWADMIN0001', 1, 1)");
      }
    } back;
    setUp("delete from tavn.um_valid_user_operation where user_usergroup_id = 'UMWADMIN0001';"
          "insert into tavn.um_valid_user_operation values (default, 'UMWGROUP0001', 1, 1);"
          "insert into tavn.um_user_group values (default, 'UMWADMIN0001', 'UMWGROUP0001')");
    const auto groups = [] {
      return TestDatabase::instance().value(
          "select string_agg(user_par_group_id, ',' order by user_par_group_id) from "
          "tavn.um_user_group where user_usergroup_id = 'UMWADMIN0001'");
    };
    const auto move = [](QListWidget* from, const QString& name, QPushButton* button) {
      const auto found = from->findItems(name, Qt::MatchExactly);
      QCOMPARE(found.size(), 1);
      from->clearSelection();
      found.first()->setSelected(true);
      QTest::mouseClick(button, Qt::LeftButton);
    };
    ScopedDialogResponder dialogs;
    onWindow<TfrmUMSubmitUserToGroup>(dialogs, [&](TfrmUMSubmitUserToGroup* dialog) {
      move(dialog->lvNoneUserGroup, "UMWZAVUCHI", dialog->btMoveRight);
      move(dialog->lvUserGroup, "UMWVCHYTELI", dialog->btMoveLeft);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      QVERIFY(dialog->isVisible());
      QVERIFY(dialog->bbtnSave()->isEnabled());
      QCOMPARE(groups(), QString("UMWGROUP0001"));
      move(dialog->lvNoneUserGroup, "UMWVCHYTELI", dialog->btMoveRight);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    dialogs.answer(klarn::mrOk);  // the refusal
    dialogs.answer(klarn::mrOk);  // the user must log on again
    QCOMPARE(SubmitUserToGroupModalExecute(params("UMWADMIN0001", admin_, 1)),
             int(klarn::mrOk));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 3);
    QVERIFY2(dialogs.texts().value(1).contains("\"UMWVCHYTELI\""),
             qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(groups(), QString("UMWGROUP0001,UMWGROUP0002"));
  }

  // ---- the creation wizard ---------------------------------------------------------------------

  void nameKeysBecomeUpperCase() {
    TfrmUMUserGroupCreateWizard wizard;
    wizard.dbeUserGroupName->setFocus();
    typeText(wizard.dbeUserGroupName, "iv an-o_v1 ї");
    QCOMPARE(wizard.dbeUserGroupName->text(), QString("IVANOV1Ї"));
    wizard.dbeUserGroupName->clear();
    typeText(wizard.dbeUserGroupName, "петро");
    QCOMPARE(wizard.dbeUserGroupName->text(), QString("ПЕТРО"));
    // Passwords take every key.
    typeText(wizard.dbeNewPassword1, "a b-c_");
    QCOMPARE(wizard.dbeNewPassword1->text(), QString("a b-c_"));
  }

  // The confirmation must equal the password exactly; a creation the server refuses shows the
  // reason, and "< Повернутися" brings back the input page with everything typed; then the
  // user is made and logs on with the password.
  void wizardMakesAUser() {
    const QString name = QString("UMWNOVYI%1").arg(QCoreApplication::applicationPid());
    const QString password = "Мій Пароль 9";
    ScopedDialogResponder dialogs;
    onWindow<TfrmUMUserGroupCreateWizard>(dialogs, [&](TfrmUMUserGroupCreateWizard* wizard) {
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QCOMPARE(wizard->ActivePage(), wizard->tsUMInit);
      QVERIFY(!wizard->btnNext()->isEnabled());
      typeText(wizard->dbeUserGroupName, name.toLower());
      typeText(wizard->dbeNewPassword1, password);
      QVERIFY(!wizard->btnNext()->isEnabled());
      typeText(wizard->dbeNewPassword2, password.toLower());
      QVERIFY(wizard->btnNext()->isEnabled());
      wizard->chbOpenEditor->setChecked(true);
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    });
    dialogs.answer(klarn::mrOk);  // "Невірно введено підтвердження паролю"
    onWindow<TfrmUMUserGroupCreateWizard>(dialogs, [&](TfrmUMUserGroupCreateWizard* wizard) {
      QCOMPARE(wizard->ActivePage(), wizard->tsUMInit);
      wizard->dbeNewPassword2->clear();
      typeText(wizard->dbeNewPassword2, password);
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QCOMPARE(wizard->ActivePage(), wizard->tsFinish());
      QCOMPARE(wizard->mmResult->toPlainText(),
               "В системі АС \"Тарвін\" буде створено користувача - " + name);
      // Somebody takes the name meanwhile.
      setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
                    "values ('UMWTAKEN0001', '%1', 0)")
                .arg(name));
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    });
    dialogs.answer(klarn::mrOk);  // the server's refusal
    onWindow<TfrmUMUserGroupCreateWizard>(dialogs, [&](TfrmUMUserGroupCreateWizard* wizard) {
      QCOMPARE(wizard->ActivePage(), wizard->tsResult());
      QCOMPARE(wizard->memResult->toPlainText(),
               "Помилка! В програмі не було створено користувача - " + name + " ");
      QVERIFY(wizard->btnPrevious()->isEnabled());
      QTest::mouseClick(wizard->btnPrevious(), Qt::LeftButton);
      QCOMPARE(wizard->ActivePage(), wizard->tsUMInit);
      QCOMPARE(wizard->dbeUserGroupName->text(), name);
      QCOMPARE(wizard->dbeNewPassword1->text(), password);
      QCOMPARE(wizard->dbeNewPassword2->text(), password);
      setUp("delete from tavn.um_valid_user where user_usergroup_id = 'UMWTAKEN0001'");
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QCOMPARE(wizard->ActivePage(), wizard->tsResult());
      QCOMPARE(wizard->memResult->toPlainText(),
               "В програмі було створено користувача - " + name + " ");
      QVERIFY(!wizard->btnPrevious()->isEnabled());
      QVERIFY(!wizard->bbtnCancel()->isEnabled());
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);  // "Завершити"
    });
    TUserOrGroupInfoRec account;
    bool openEditor = false;
    QVERIFY(UserGroupCreateWizardExecute(nullptr, account, openEditor));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    const QStringList texts = dialogs.texts();
    QVERIFY(texts.contains("Невірно введено підтвердження паролю."));
    QVERIFY(openEditor);
    QVERIFY(account.IsUser);
    QCOMPARE(account.Key.size(), 12);
    QCOMPARE(TestDatabase::instance().value(
                 QString("select login from tavn.um_valid_user where user_usergroup_id = '%1'")
                     .arg(account.Key)),
             name);
    QVERIFY(canLogOn(name.toLower(), password));
    setUp(QString("delete from tavn.um_valid_user where user_usergroup_id = '%1'; drop role %2")
              .arg(account.Key, name.toLower()));
  }

  void wizardForAGroupAsksNoPassword() {
    TfrmUMUserGroupCreateWizard wizard;
    wizard.show();
    wizard.btnNextClick();
    wizard.rbGroup->setChecked(true);
    QVERIFY(!wizard.dbeNewPassword1->isVisible());
    QVERIFY(!wizard.dbeNewPassword2->isVisible());
    QCOMPARE(wizard.lblUserGroupName->text(), QString("Група*"));
    typeText(wizard.dbeUserGroupName, "   ");
    QVERIFY(!wizard.btnNext()->isEnabled());
    typeText(wizard.dbeUserGroupName, "g");
    QVERIFY(wizard.btnNext()->isEnabled());
    wizard.rbUser->setChecked(true);
    QVERIFY(!wizard.btnNext()->isEnabled());
    QCOMPARE(wizard.lblUserGroupName->text(), QString("Користувач*"));
  }

  // The server's check of the name leaves no transaction open behind it: the wizard may wait
  // on its finish page, or be given up, for longer than the server lets a session sit idle in
  // a transaction.
  void nameCheckLeavesNoTransaction() {
    QVERIFY(!dmMain->ossnMain->InTransaction());
    TfrmUMUserGroupCreateWizard wizard;
    wizard.show();
    wizard.btnNextClick();
    wizard.rbGroup->setChecked(true);
    typeText(wizard.dbeUserGroupName, "UMWCHECK");
    wizard.btnNextClick();
    QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // ---- the accounts window and the editor ------------------------------------------------------

  // "Адміністрування доступу" opens the window once: a second time brings it to the front.
  void menuItemOpensTheWindow() {
    FakeMainForm main;
    main.show();
    RegisterUserAdminParts();
    QVERIFY(RunOpener("UMUserPrivilegesTreeExecute"));
    const auto windows = [&] { return main.findChildren<TfrmUMUserTavnPrivilegesTree*>(); };
    QCOMPARE(windows().size(), 1);
    QVERIFY(RunOpener("UMUserPrivilegesTreeExecute"));
    QCOMPARE(windows().size(), 1);
    TfrmUMUserTavnPrivilegesTree* window = windows().first();
    QCOMPARE(window->windowTitle().startsWith("Групи та користувачі"), true);
    QVERIFY(window->ftFilterTree()->topLevelItemCount() >= 2);  // groups and users
    delete window;
    UnregisterOpener("UMUserPrivilegesTreeExecute");
  }

  // The logged-on user cannot be deleted: refused before any question.
  void cannotDeleteYourself() {
    FakeMainForm main;
    auto* window = forms::CreateForm<TfrmUMUserTavnPrivilegesTree>();
    std::unique_ptr<TfrmUMUserTavnPrivilegesTree> guard(window);
    window->ftFilterTree()->SetActive(true);
    tree::TisTree* tree = window->ftFilterTree();
    // The tree is the whole window: nothing empty beside it.
    window->show();
    QTRY_VERIFY(tree->isVisible());
    QVERIFY2(tree->width() >= window->ClientArea()->width() - 4,
             qPrintable(QString("%1 of %2").arg(tree->width()).arg(window->ClientArea()->width())));
    QTreeWidgetItem* users = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(0).startsWith("Користувачі")) users = tree->topLevelItem(i);
    QVERIFY(users);
    tree->ExpandNode(users);
    QTreeWidgetItem* own = nullptr;
    for (int i = 0; i < users->childCount(); ++i)
      if (users->child(i)->text(0) == admin_) own = users->child(i);
    QVERIFY(own);
    QVERIFY(!window->biDelUserGroup->isEnabled() || tree->currentItem() != own);
    tree->setCurrentItem(own);
    QVERIFY(window->biDelUserGroup->isEnabled());
    QVERIFY(window->biAccessOperation->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    window->biDelUserGroup->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             QString("Увага! Не можна видаляти користувача під яким зараз працюєте."));
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.um_valid_user where user_usergroup_id = "
                 "'UMWADMIN0001'"),
             QString("1"));
    // A level heading is no account.
    tree->setCurrentItem(users);
    QVERIFY(!window->biEditUserGroup->isEnabled());
    QVERIFY(!window->biDelUserGroup->isEnabled());
  }

  void groupEditorShowsNoUserItems() {
    FakeMainForm main;
    std::unique_ptr<TfrmUMUserPrivilegesEditor> editor(
        forms::CreateForm<TfrmUMUserPrivilegesEditor>());
    editor->Initialize(nullptr, {"UMWGROUP0001", false});
    editor->ShowUserItems(false);
    editor->show();
    QCOMPARE(editor->windowTitle(), QString("Обліковий запис UMWVCHYTELI"));
    QVERIFY(!editor->biChangePassword->isVisible());
    QVERIFY(!editor->biSubmitToGroup->isVisible());
    QVERIFY(!editor->dbcbIsUserActive->isVisible());
    QVERIFY(!editor->pcMain->isTabVisible(editor->pcMain->indexOf(editor->tsEmployee)));
    QVERIFY(editor->biAccessOperation->isVisible());
    QVERIFY(editor->dbeUserName->isReadOnly());
  }

  // A user's editor: the remark and the active flag are saved through the server; a user
  // switched off cannot log on. Without the staff records' picker no employee link is offered.
  // A remark longer than its column (500 characters), pasted in one go, is cut to the column's
  // length as it comes in: the save goes through with what the memo shows.
  void longRemarkIsCutToItsColumn() {
    FakeMainForm main;
    std::unique_ptr<TfrmUMUserPrivilegesEditor> editor(
        forms::CreateForm<TfrmUMUserPrivilegesEditor>());
    editor->Initialize(nullptr, {"UMWLONELY001", true});
    editor->ShowUserItems(true);
    editor->show();
    const QString remark = QString("Бібліотекар. ").repeated(50);
    QVERIFY(remark.size() > 500);
    editor->dbmComments->setPlainText(remark);
    QCOMPARE(editor->dbmComments->toPlainText(), remark.left(500));
    QCOMPARE(editor->odsUser->FieldByName("COMMENTS")->AsString(), remark.left(500));
    ScopedDialogResponder dialogs;
    editor->biSave->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(dialogs.texts().isEmpty());
    QVERIFY(!editor->biSave->isEnabled());
    QCOMPARE(TestDatabase::instance().value("select comments from tavn.um_valid_user where "
                                            "user_usergroup_id = 'UMWLONELY001'"),
             remark.left(500));
    setUp("update tavn.um_valid_user set comments = null where user_usergroup_id = "
          "'UMWLONELY001'");
  }

  void userEditorSavesTheAccount() {
    const QString role = TestDatabase::instance().createUser("umw_worker", "Робота 1",
                                                             {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('UMWWORKER001', '%1', 1)")
              .arg(role));
    FakeMainForm main;
    std::unique_ptr<TfrmUMUserPrivilegesEditor> editor(
        forms::CreateForm<TfrmUMUserPrivilegesEditor>());
    editor->Initialize(nullptr, {"UMWWORKER001", true});
    editor->ShowUserItems(true);
    editor->show();
    QVERIFY(editor->biChangePassword->isVisible());
    QVERIFY(editor->dbcbIsUserActive->isVisible());
    QVERIFY(editor->dbcbIsUserActive->isChecked());
    QVERIFY(!editor->EmployeeLinkOffered());
    QVERIFY(!editor->biSelectEmployee->isVisible());
    QVERIFY(!editor->biSave->isEnabled());
    editor->dbmComments->setPlainText("Працює в бібліотеці");
    QTest::mouseClick(editor->dbcbIsUserActive, Qt::LeftButton, {},
                      QPoint(6, editor->dbcbIsUserActive->height() / 2));
    QVERIFY(!editor->dbcbIsUserActive->isChecked());
    QCOMPARE(editor->odsUser->FieldByName("IS_USER_ACTIVE")->AsString(), QString("0"));
    QVERIFY(editor->biSave->isEnabled());
    editor->biSave->trigger();
    QVERIFY(!editor->biSave->isEnabled());
    QCOMPARE(TestDatabase::instance().value("select comments from tavn.um_valid_user where "
                                            "user_usergroup_id = 'UMWWORKER001'"),
             QString("Працює в бібліотеці"));
    QVERIFY(!canLogOn(role, "Робота 1"));

    // Switched on again, with a new password set by the administrator.
    QTest::mouseClick(editor->dbcbIsUserActive, Qt::LeftButton, {},
                      QPoint(6, editor->dbcbIsUserActive->height() / 2));
    editor->biSave->trigger();
    ScopedDialogResponder dialogs;
    onWindow<TfrmChangeOraclePassword>(dialogs, [](TfrmChangeOraclePassword* dialog) {
      QVERIFY(!dialog->etOldPassword->isVisible());
      typeText(dialog->etNewPassword, "Нова робота 2");
      typeText(dialog->etPassConfirm, "Нова робота 2");
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    editor->biChangePassword->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(canLogOn(role, "Нова робота 2"));
  }

  // From the accounts window: "Редагувати" opens the account's editor once, "Перелік
  // операцій" its rights.
  void accountsWindowOpensEditorAndRights() {
    FakeMainForm main;
    main.show();
    auto* window = forms::CreateForm<TfrmUMUserTavnPrivilegesTree>();
    std::unique_ptr<TfrmUMUserTavnPrivilegesTree> guard(window);
    window->ftFilterTree()->SetActive(true);
    tree::TisTree* tree = window->ftFilterTree();
    QTreeWidgetItem* groups = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(0).startsWith("Групи")) groups = tree->topLevelItem(i);
    QVERIFY(groups);
    tree->ExpandNode(groups);
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < groups->childCount(); ++i)
      if (groups->child(i)->text(0) == "UMWZAVUCHI") group = groups->child(i);
    QVERIFY(group);
    tree->setCurrentItem(group);
    window->biEditUserGroup->trigger();
    window->biEditUserGroup->trigger();
    const auto editors = main.findChildren<TfrmUMUserPrivilegesEditor*>();
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.first()->InstanceKey, QString("frmUMUserPrivilegesEditor/UMWGROUP0002"));
    QVERIFY(!editors.first()->biChangePassword->isVisible());
    delete editors.first();

    ScopedDialogResponder dialogs;
    onWindow<TfrmUMUserPrivileges>(dialogs, [](TfrmUMUserPrivileges* dialog) {
      QVERIFY(dialog->windowTitle().contains("UMWZAVUCHI"));
      QCOMPARE(offered(dialog, "2"), QString("A"));
      dialog->close();
    });
    window->biAccessOperation->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
  }
};

TAVN_TEST_MAIN(TestUMWindows)
#include "tst_umwindows.moc"
