// The password dialog against a real server, in its three uses: the user's own password (the
// old one checked), an expired password (none asked) and another user's password through the
// administrators' server routine. The server's statement log is switched on for the users of
// this test and searched afterwards: the new password must never be in it.
#include <QtTest>

#include "MainWindowSupport.h"
#include "OraErrors.h"
#include "OracleSession.h"
#include "PasswordVerifier.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fChangeUserPassword.h"
#include "fMainTavn.h"
#include "uOracleDOA.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Старий пароль 1";
const QString kBlock = "begin\r\n  pck_um_admin_shared.change_user_password(\r\n     i_login => "
                       ":user,\r\n     i_new_password => :new_password);\r\nend;";

// The log the test cluster writes (pg_ctl's log file beside the data folder), read through the
// server so that the test needs no right on the file.
QString serverLog() {
  // The whole text: value() would stop at the first "|" of a logged statement.
  return TestDatabase::instance()
      .rows("select pg_read_file(current_setting('data_directory') || '/../server.log')")
      .value(0);
}

// A password nobody else in this test run types.
QString uniquePassword(const char* base) {
  return QString("%1 %2-%3").arg(base).arg(QCoreApplication::applicationPid()).arg(
      QRandomGenerator::global()->bounded(1000000));
}

struct Answer {
  QString oldPassword;
  QString newPassword;
};

// Fills the password dialog and saves; the messages after it are answered with OK.
void answerPassword(ScopedDialogResponder& dialogs, const Answer& answer, QString* caption) {
  dialogs.then([answer, caption](const klarn::ShownDialog& shown) {
    auto* dialog = qobject_cast<TfrmChangeOraclePassword*>(shown.window);
    if (!dialog) return klarn::DialogReply::close();
    if (caption) *caption = shown.caption;
    if (dialog->etOldPassword->isVisible()) typeText(dialog->etOldPassword, answer.oldPassword);
    typeText(dialog->etNewPassword, answer.newPassword);
    typeText(dialog->etPassConfirm, answer.newPassword);
    QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    return klarn::DialogReply::handled();
  });
}

} // namespace

class TestPasswordChange : public QObject {
  Q_OBJECT

  QString admin_;
  QString teacher_;

  QString logOnServer() const { return testServer(); }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    makeDataModules();
    TestDatabase& db = TestDatabase::instance();
    admin_ = db.createUser("pw_admin", kPassword, {"tavn_user"});
    teacher_ = db.createUser("pw_teacher", kPassword, {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('PWADMIN00001', '%1', 1), ('PWTEACHER001', '%2', 1);"
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('PWADMIN00001', 1, 1);"
                  "alter role %1 set log_statement = 'all';"
                  "alter role %2 set log_statement = 'all'")
              .arg(admin_, teacher_));
  }

  void init() {
    // Every case starts from the known passwords.
    setUp(QString("alter role %1 password '%3'; alter role %2 password '%3'")
              .arg(admin_, teacher_, kPassword));
  }

  // The three uses of the dialog; the log shows the statements that set the password (so it
  // was being written) and never the new password.
  void newPasswordNeverReachesTheLog_data() {
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("logged");  // proof that the statement log was on
    QTest::newRow("own password") << "own" << "Зміна паролю користувача "
                                  << "alter role current_user password";
    QTest::newRow("expired password") << "expired" << "Зміна застарілого паролю користувача "
                                      << "alter role current_user password";
    QTest::newRow("another user's password")
        << "other" << "Зміна застарілого паролю користувача "
        << "pck_um_admin_shared.change_user_password";
  }

  void newPasswordNeverReachesTheLog() {
    QFETCH(QString, use);
    QFETCH(QString, caption);
    QFETCH(QString, logged);
    const QString password = uniquePassword("Новий");
    const QString changed = use == "other" ? teacher_ : admin_;
    QString shownCaption;
    QStringList problems;
    if (use == "own") {
      rememberLogon("", testServer());
      MainWindow main;
      {
        ScopedDialogResponder logon;
        answerLogon(logon, admin_, kPassword);
        main->aUserLogOnExecute();
        QVERIFY2(logon.problems().isEmpty(), qPrintable(logon.problems().join('\n')));
      }
      QVERIFY(main->IsConnected());
      ScopedDialogResponder dialogs;
      answerPassword(dialogs, {kPassword, password}, &shownCaption);
      dialogs.answer(klarn::mrOk);  // "Пароль успішно змінено"
      main->biUserChangePassword->trigger();
      problems = dialogs.problems();
      main->aUserLogOffExecute();
    } else {
      logOnMain(admin_, kPassword);
      ScopedDialogResponder dialogs;
      answerPassword(dialogs, {kPassword, password}, &shownCaption);
      QString result;
      const int answer = ChangeOraclePasswordExecute(
          dmMain->ossnMain, 0, use == "other" ? kBlock : QString(), changed, QString(), result);
      QCOMPARE(answer, int(klarn::mrOk));
      QCOMPARE(result, password);
      problems = dialogs.problems();
      dmMain->ossnMain->LogOff();
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(shownCaption, caption + changed);
    QVERIFY(CheckLogon(changed, logOnServer(), password));
    QVERIFY(!CheckLogon(changed, logOnServer(), kPassword));
    const QString log = serverLog();
    QVERIFY2(log.contains(logged), "the statement log was not written");
    QVERIFY2(log.contains("SCRAM-SHA-256$"), "the verifier is what the server gets");
    QVERIFY2(!log.contains(password), "the new password is in the server's log");
  }

  // A change the server refuses: the error window, and the caller gets no password.
  void refusedChangeGivesNoPassword() {
    logOnMain(teacher_, kPassword);
    const QString password = uniquePassword("Чужий");
    ScopedDialogResponder dialogs;
    answerPassword(dialogs, {QString(), password}, nullptr);
    dialogs.answer(klarn::mrOk);
    QString result = "unchanged";
    const int answer =
        ChangeOraclePasswordExecute(dmMain->ossnMain, 0, kBlock, admin_, QString(), result);
    dmMain->ossnMain->LogOff();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(answer != klarn::mrOk);
    QVERIFY(result.isEmpty());
    QCOMPARE(dialogs.last().kind, klarn::DialogKind::Error);
    QCOMPARE(dialogs.last().text, QString("Помилка зміни паролю користувача."));
    QVERIFY(dialogs.last().details.contains("ORA-20111"));
    QVERIFY(CheckLogon(admin_, logOnServer(), kPassword));
    QVERIFY(!serverLog().contains(password));
  }

  // The server routine itself, called as plain SQL: administrators only, program users only,
  // and never a password in clear.
  void serverRoutineChecksItsCaller_data() {
    QTest::addColumn<bool>("asAdmin");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("verifier");
    QTest::addColumn<int>("code");
    QTest::newRow("not an administrator") << false << "teacher" << true << 20111;
    QTest::newRow("password in clear") << true << "teacher" << false << 20115;
    QTest::newRow("the superuser") << true << "postgres" << true << 20114;
    QTest::newRow("no such login") << true << "nobody_here" << true << 20114;
    QTest::newRow("a program user") << true << "teacher" << true << 0;
  }

  void serverRoutineChecksItsCaller() {
    QFETCH(bool, asAdmin);
    QFETCH(QString, login);
    QFETCH(bool, verifier);
    QFETCH(int, code);
    if (login == "teacher") login = teacher_;
    logOnMain(asAdmin ? admin_ : teacher_, kPassword);
    ora::TOracleSession* session = dmMain->ossnMain;
    const QString value =
        verifier ? ora::ScramPasswordVerifier("Пароль від адміністратора") : "Пароль 2";
    QCOMPARE(oraCode([&] {
               OraQueryExecute(kBlock, {"USER", "NEW_PASSWORD"}, session, {login, value});
               session->Commit();
             }),
             code);
    session->Rollback();
    session->LogOff();
    if (code == 0) QVERIFY(CheckLogon(teacher_, logOnServer(), "Пароль від адміністратора"));
  }
};

TAVN_TEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
