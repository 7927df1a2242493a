// Two administrators at once: the account editor's and the rights dialog's save of what the
// other administrator changed after the window read it is refused with the one message for a
// stale write, writes nothing and keeps what the user did; read anew, the same change saves,
// and the editor saves again after its own save.
#include <QtTest>

#include <QPlainTextEdit>
#include <QTreeWidget>

#include "FakeMainForm.h"
#include "OracleQuery.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cRightsTreeBuilder.h"
#include "dmMain.h"
#include "fUMUserPrivileges.h"
#include "fUMUserPrivilegesEditor.h"
#include "uOpeners.h"
#include "uToolbar.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Пароль версій 1";
const QString kChanged = "Запис змінено іншим користувачем. Оновіть дані.";

QString ownRight(int operation) {
  return TestDatabase::instance().value(
      QString("select coalesce((select is_access::text from tavn.um_valid_user_operation where "
              "user_usergroup_id = 'UMVWORKER001' and operation_id = %1), 'none')")
          .arg(operation));
}

QString storedRemark() {
  return TestDatabase::instance().value(
      "select coalesce(comments, '-') from tavn.um_valid_user where user_usergroup_id = "
      "'UMVWORKER001'");
}

int access(TfrmUMUserPrivileges* dialog, const QString& operation) {
  return NodeInfo(FindOperationNode(dialog->tvUserPrivs, operation))->Access();
}

// Picks the operation in the tree and its menu item, as the user does with the context menu.
void setAccess(TfrmUMUserPrivileges* dialog, const QString& operation,
               QAction* TfrmUMUserPrivileges::*item) {
  dialog->tvUserPrivs->setCurrentItem(FindOperationNode(dialog->tvUserPrivs, operation));
  dialog->RefreshMenu();
  QVERIFY((dialog->*item)->isVisible());
  (dialog->*item)->trigger();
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

class TestUMRowVersion : public QObject {
  Q_OBJECT

  QString admin_;
  QString other_;
  QString worker_;

  TUserPrivilegesParams params() const {
    return {dmMain->ossnMain, "UMVWORKER001", worker_, 1};
  }

  std::unique_ptr<TfrmUMUserPrivilegesEditor> openEditor() {
    std::unique_ptr<TfrmUMUserPrivilegesEditor> editor(
        forms::CreateForm<TfrmUMUserPrivilegesEditor>());
    editor->Initialize(nullptr, {"UMVWORKER001", true});
    editor->ShowUserItems(true);
    editor->show();
    return editor;
  }

  // Retypes the whole remark as the user does.
  static void typeRemark(TfrmUMUserPrivilegesEditor* editor, const QString& text) {
    editor->dbmComments->setFocus();
    QTest::keyClick(editor->dbmComments, Qt::Key_A, Qt::ControlModifier);
    typeText(editor->dbmComments, text);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    new TdmMain(qApp);
    TestDatabase& db = TestDatabase::instance();
    admin_ = db.createUser("umv_admin", kPassword, {"tavn_user"});
    other_ = db.createUser("umv_other", kPassword, {"tavn_user"});
    worker_ = db.createUser("umv_worker", kPassword, {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('UMVADMIN0001', '%1', 1), ('UMVOTHER0001', '%2', 1), "
                  "('UMVWORKER001', '%3', 1);"
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('UMVADMIN0001', 1, 1), ('UMVOTHER0001', 1, 1)")
              .arg(admin_, other_, worker_));
    logOnMain(admin_, kPassword);
  }

  void cleanup() {
    if (dmMain->ossnMain->InTransaction()) dmMain->ossnMain->Rollback();
    setUp("delete from tavn.um_valid_user_operation where user_usergroup_id = 'UMVWORKER001';"
          "update tavn.um_valid_user set comments = null, fio = null where user_usergroup_id = "
          "'UMVWORKER001'");
  }

  // The account's remark: the other administrator's save comes first; this editor's save is
  // refused and keeps the typed remark; opened anew it saves, and saves again after its own.
  void accountSavedMeanwhileIsRefused() {
    FakeMainForm main;
    std::unique_ptr<TfrmUMUserPrivilegesEditor> editor = openEditor();
    SecondSession other(other_, kPassword);
    QCOMPARE(other.exec("do $$ declare v varchar; read varchar; begin select xmin::text into "
                        "read from tavn.um_valid_user where user_usergroup_id = "
                        "'UMVWORKER001'; call pck_um_admin_tavn.edit_user('UMVWORKER001', "
                        "'Бібліотекар', 'Коваль О.', null, 1, read, v); end $$"),
             QString());
    typeRemark(editor.get(), "Лаборант");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSave->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, kChanged);
    QCOMPARE(storedRemark(), QString("Бібліотекар"));
    QCOMPARE(editor->dbmComments->toPlainText(), QString("Лаборант"));
    QVERIFY(editor->biSave->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());

    // Read anew: the editor let go without saving, opened again.
    editor = openEditor();
    QCOMPARE(editor->dbmComments->toPlainText(), QString("Бібліотекар"));
    typeRemark(editor.get(), "Лаборант");
    editor->biSave->trigger();
    QCOMPARE(storedRemark(), QString("Лаборант"));
    typeText(editor->dbmComments, " хімії");
    editor->biSave->trigger();
    QCOMPARE(storedRemark(), QString("Лаборант хімії"));
    QVERIFY(!editor->biSave->isEnabled());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The other administrator's save of the account is still open: the editor's save waits no
  // longer than the session's bound, is refused in Ukrainian and keeps the typed remark.
  void lockWaitEndsWithAMessage() {
    ora::TOracleQuery bound(dmMain->ossnMain);
    bound.SQL = QStringList{"select current_setting('lock_timeout') from dual"};
    bound.Execute();
    const QString databaseBound = bound.Field(0).toString();
    dmMain->ossnMain->ExecSQL("select set_config('lock_timeout', '300ms', false) from dual");
    FakeMainForm main;
    std::unique_ptr<TfrmUMUserPrivilegesEditor> editor = openEditor();
    SecondSession other(other_, kPassword);
    QCOMPARE(other.exec("begin; do $$ declare v varchar; read varchar; begin select xmin::text "
                        "into read from tavn.um_valid_user where user_usergroup_id = "
                        "'UMVWORKER001'; call pck_um_admin_tavn.edit_user('UMVWORKER001', "
                        "'Бібліотекар', null, null, 1, read, v); end $$"),
             QString());
    typeRemark(editor.get(), "Лаборант");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSave->trigger();
    QCOMPARE(other.exec("rollback"), QString());
    dmMain->ossnMain->ExecSQL(
        QString("select set_config('lock_timeout', '%1', false) from dual").arg(databaseBound));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Ці дані зараз змінює інший користувач"),
             qPrintable(dialogs.last().text));
    QCOMPARE(storedRemark(), QString("-"));
    QCOMPARE(editor->dbmComments->toPlainText(), QString("Лаборант"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    // Nobody changed the account: the same save now goes through.
    editor->biSave->trigger();
    QCOMPARE(storedRemark(), QString("Лаборант"));
    QCOMPARE(dialogs.count(), 1);
  }

  // The rights of the account: the other administrator set, changed or removed the record of
  // the operation after the dialog read it.
  void rightsSavedMeanwhileAreRefused_data() {
    QTest::addColumn<QString>("before");  // the record's access before both, "none": no record
    QTest::addColumn<QString>("others");  // what the other administrator's save leaves
    QTest::addColumn<QString>("mine");    // the menu item this user picks, and what it leaves
    QTest::addColumn<QString>("mineLeaves");
    QTest::newRow("set meanwhile, denied here") << "none" << "1" << "deny" << "0";
    QTest::newRow("changed meanwhile, cleared here") << "1" << "0" << "clear" << "none";
    QTest::newRow("removed meanwhile, denied here") << "1" << "none" << "deny" << "0";
  }
  void rightsSavedMeanwhileAreRefused() {
    QFETCH(QString, before);
    QFETCH(QString, others);
    QFETCH(QString, mine);
    QFETCH(QString, mineLeaves);
    const int operation = 8;
    if (before != "none")
      setUp(QString("insert into tavn.um_valid_user_operation (user_usergroup_id, "
                    "operation_id, is_access) values ('UMVWORKER001', %1, %2)")
                .arg(operation)
                .arg(before));
    QAction* TfrmUMUserPrivileges::*item =
        mine == "deny" ? &TfrmUMUserPrivileges::miDeny : &TfrmUMUserPrivileges::miClear;
    const int mineAccess = mineLeaves == "none" ? oaNotSet : mineLeaves.toInt();
    // The other administrator's save, through the routine the dialog uses, of what he read.
    const QString read = "select xmin::text into read from tavn.um_valid_user_operation where "
                         "user_usergroup_id = 'UMVWORKER001' and operation_id = 8; ";
    const QString othersSave =
        others == "none" ? "call pck_user_management_shared.del_um_valid_user_operation("
                           "'UMVWORKER001', 8, read);"
        : before == "none"
            ? "call pck_user_management_shared.ins_um_valid_user_operation(r, 'UMVWORKER001', "
              "8, " + others + ", read);"
            : "call pck_user_management_shared.upd_um_valid_user_operation('UMVWORKER001', 8, " +
                  others + ", read);";

    ScopedDialogResponder dialogs;
    onWindow<TfrmUMUserPrivileges>(dialogs, [&](TfrmUMUserPrivileges* dialog) {
      SecondSession other(other_, kPassword);
      QCOMPARE(other.exec("do $$ declare r bigint; read varchar; begin " + read + othersSave +
                          " end $$"),
               QString());
      QCOMPARE(ownRight(operation), others);
      setAccess(dialog, "8", item);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      // Refused: nothing written, the dialog still open with the user's change.
      QCOMPARE(ownRight(operation), others);
      QVERIFY(dialog->isVisible());
      QCOMPARE(access(dialog, "8"), mineAccess);
      QVERIFY(dialog->bbtnSave()->isEnabled());
      QVERIFY(!dmMain->ossnMain->InTransaction());
      dialog->close();
    });
    dialogs.answer(klarn::mrOk);  // the message
    dialogs.answer(klarn::mrNo);  // closing: the changes are not saved
    QCOMPARE(UserPrivilegesModalExecute(params()), int(klarn::mrCancel));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.texts().value(1), kChanged);

    // Opened anew, the same change saves over the other administrator's.
    onWindow<TfrmUMUserPrivileges>(dialogs, [&](TfrmUMUserPrivileges* dialog) {
      setAccess(dialog, "8", item);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    dialogs.answer(klarn::mrOk);  // the user must log on again
    QCOMPARE(UserPrivilegesModalExecute(params()), int(klarn::mrOk));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(ownRight(operation), mineLeaves);
  }
};

TAVN_TEST_MAIN(TestUMRowVersion)
#include "tst_umrowversion.moc"
