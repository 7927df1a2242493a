// The main window's logon, logoff and the two states of the interface, against the real server,
// driven through the logon dialog as a user types; the exception handler and the developer
// keys.
#include <QMdiSubWindow>
#include <QTcpServer>
#include <QtTest>

#include "MainWindowSupport.h"
#include "OraErrors.h"
#include "OracleSession.h"
#include "ShellTestSupport.h"
#include "TPOK.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "fChangeUserPassword.h"
#include "fConnParameters.h"
#include "fFormThread.h"
#include "fMainTavn.h"
#include "uApplication.h"
#include "uOpeners.h"
#include "uOracleDOA.h"
#include "uRegistry.h"
#include "uUtils.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Вхід 1";
const QString kProgramKey = "\\SOFTWARE\\Kovrel\\TAVN\\";

struct Users {
  QString admin;
  QString teacher;
  QString locked;
};

const Users& users() {
  static const Users created = [] {
    TestDatabase& db = TestDatabase::instance();
    // The administrator holds the operation "Адміністрування" (below), the teacher nothing.
    Users u{db.createUser("admin", kPassword, {"tavn_user"}),
            db.createUser("teacher", kPassword, {"tavn_user"}),
            db.createUser("locked", kPassword, {"tavn_user"})};
    db.exec("alter role " + u.locked + " nologin");
    db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, fio, is_user) "
                    "values ('MWADMIN00001', '%1', 'Адміністратор', 1), "
                    "('MWTEACHER001', '%2', 'Вчитель', 1); "
                    "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                    "is_access) values ('MWADMIN00001', 1, 1); "
                    // The database expects the version this test program carries.
                    "update tavn.setting set setting_value = '1.2.3.5' "
                    "where setting_id = 'PROGRAM_VERSION_TAVN'")
                .arg(u.admin, u.teacher));
    return u;
  }();
  return created;
}

QString statusUser(TfrmMainTavn& main) { return main.StatusPanel(0)->text(); }

// Logs on through the dialog; the test fails on any window nobody expected.
void logOn(TfrmMainTavn& main, const QString& user, bool remember = false) {
  ScopedDialogResponder dialogs;
  answerLogon(dialogs, user, kPassword, remember);
  main.aUserLogOnExecute();
  QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  QVERIFY(main.IsConnected());
}

// Where a key typed now goes: the focused widget, else the window.
QWidget* keyboardTarget(QWidget& window) {
  QWidget* focused = QApplication::focusWidget();
  return focused ? focused : &window;
}

int freePort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

// An MDI child that asks to save before it closes.
class TfrmUnsaved : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  TfrmUnsaved() {
    setObjectName("frmUnsaved");
    setWindowTitle("Картка учня");
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  }
  bool IsShowConfirmSaveDlg() override { return true; }
};

// An MDI child that may give itself a title as it comes up (its first activation).
class SelfTitled : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  QString titleOnActivation;

 protected:
  void FormActivate() override {
    forms::TfrmTemplatePBOk::FormActivate();
    if (!titleOnActivation.isEmpty()) setWindowTitle(std::exchange(titleOnActivation, {}));
  }
};

} // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    makeDataModules();
    users();
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey(kProgramKey);
    rememberLogon("", testServer());
  }

  // The window comes up disconnected; its start message opens the logon only once the event
  // loop runs.
  void startsDisconnectedAndLogsOnFromItsStartMessage() {
    MainWindow main(true);
    QVERIFY(!main->IsConnected());
    QCOMPARE(statusUser(*main), QString("Користувач: ???"));
    QVERIFY(main->biUserConnect->isEnabled());
    QVERIFY(main->biUserLogon->isEnabled());
    QVERIFY(!main->biUserDisconnect->isEnabled());
    QVERIFY(!main->biUserLogoff->isEnabled());
    QVERIFY(!main->biUserChangePassword->isEnabled());
    QCOMPARE(main->biUserLogon->shortcut(), QKeySequence("Ctrl+Shift+D"));
    QCOMPARE(main->StatusPanel(3)->text(), QString("АС \"Тарвін\" 1.2.3.5"));

    ScopedDialogResponder dialogs;
    answerLogon(dialogs, users().teacher, kPassword);
    QCOMPARE(dialogs.count(), 0);
    QTRY_VERIFY(main->IsConnected());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().caption, QString("Підключення"));
    QVERIFY(dialogs.problems().isEmpty());
  }

  void logonErrors_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("isMessage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("wrong password")
        << "%teacher" << "Невірний" << "%server" << true
        << "Користувача [%teacher] не знайдено та/або введений пароль невірний. Будь ласка, "
           "спробуйте ще раз."
        << 0;
    QTest::newRow("unknown user")
        << "nobody_here" << kPassword << "%server" << true
        << "Користувача [nobody_here] не знайдено та/або введений пароль невірний. Будь ласка, "
           "спробуйте ще раз."
        << 0;
    QTest::newRow("role without login")
        << "%locked" << kPassword << "%server" << true
        << "Користувач [%locked] у не активному станi." << 0;
    QTest::newRow("unknown database")
        << "%teacher" << kPassword << "127.0.0.1:%port/no_such_school" << false
        << "Помилка підключення. Можливі причини:\n - на сервері бази даних немає вказаної "
           "бази даних\n"
        << 12514;
    QTest::newRow("stopped server")
        << "%teacher" << kPassword << "127.0.0.1:%free/tavn" << false
        << "Помилка підключення. Можливі причини:\n - на сервері не запущений сервер бази "
           "даних\n"
        << 12541;
  }

  void logonErrors() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, server);
    QFETCH(bool, isMessage);
    QFETCH(QString, text);
    QFETCH(int, code);
    const auto fill = [](QString value) {
      return value.replace("%teacher", users().teacher)
          .replace("%locked", users().locked)
          .replace("%server", testServer())
          .replace("%port", QString::number(TestDatabase::instance().port()))
          .replace("%free", QString::number(freePort()));
    };
    user = fill(user);
    rememberLogon("", fill(server));
    MainWindow main;
    ScopedDialogResponder dialogs;
    answerLogon(dialogs, user, password, true).answer(klarn::mrOk);
    main->aUserLogOnExecute();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 2);
    const klarn::ShownDialog& error = dialogs.last();
    QCOMPARE(error.text, fill(text));
    if (isMessage) {
      QCOMPARE(error.kind, klarn::DialogKind::Message);
      QCOMPARE(error.type, klarn::mtError);
    } else {
      QCOMPARE(error.kind, klarn::DialogKind::Error);
      QCOMPARE(error.caption, QString("АС \"Тарвін\""));
      QVERIFY2(error.details.contains(QString("ORA-%1").arg(code)), qPrintable(error.details));
    }
    QVERIFY(!main->IsConnected());
    QCOMPARE(statusUser(*main), QString("Користувач: ???"));
    // Nothing is remembered of a logon that failed, ticked box or not.
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kProgramKey, "USER_NAME"), QString());
  }

  void logonTurnsTheInterfaceConnected() {
    MainWindow main;
    logOn(*main, users().admin, true);
    const QString userText = users().admin + "@" + testServer();
    QCOMPARE(statusUser(*main), "Користувач: " + userText + " Схема: TAVN");
    QCOMPARE(QGuiApplication::applicationDisplayName(), "АС \"Тарвін\", " + userText);
    QCOMPARE(main->windowTitle(), QGuiApplication::applicationDisplayName());
    QVERIFY(!main->biUserConnect->isEnabled());
    QVERIFY(main->biUserDisconnect->isEnabled());
    QVERIFY(main->biUserChangePassword->isEnabled());
    QCOMPARE(main->biUserLogoff->shortcut(), QKeySequence("Ctrl+Shift+D"));
    QVERIFY(main->biUserLogon->shortcut().isEmpty());
    // Remembered: the name as typed (upper case) and the connection; never a password.
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kProgramKey, "USER_NAME"),
             users().admin.toUpper());
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kProgramKey, "SERVER"), testServer());
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    QVERIFY(registry.OpenKeyReadOnly(kProgramKey));
    QVERIFY(!registry.ValueExists("PASSWORD"));
    // The server keeps a journal of the logon, with the user it saw.
    QCOMPARE(TestDatabase::instance().value(
                 QString("select count(*) from tavn.log_logons where user_name = '%1' "
                         "and program_version = '1.2.3.5'")
                     .arg(users().admin)),
             QString("1"));

    // "Відключитися": the title no longer names the user.
    main->biUserDisconnect->trigger();
    QVERIFY(!main->IsConnected());
    QCOMPARE(statusUser(*main), QString("Користувач: ???"));
    QVERIFY(main->biUserConnect->isEnabled());
    QCOMPARE(main->windowTitle(), QString("АС \"Тарвін\""));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("АС \"Тарвін\""));
  }

  void uncheckedRememberStoresNothing() {
    rememberLogon("", testServer());
    MainWindow main;
    logOn(*main, users().teacher, false);
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kProgramKey, "USER_NAME"), QString());
  }

  void secondLogonKeepsTheUserOnceInTheTitle() {
    MainWindow main;
    logOn(*main, users().admin);
    logOn(*main, users().teacher);
    QCOMPARE(QGuiApplication::applicationDisplayName(),
             "АС \"Тарвін\", " + users().teacher + "@" + testServer());
  }

  // A maximised child's title joins the main window's. The window system adds the program's
  // name to a title that does not end with it: the program and its user stand once, last.
  void maximisedChildNamesTheProgramOnceInTheTitle() {
    QVERIFY(shell::InstallQtTranslations());
    MainWindow main;
    logOn(*main, users().teacher);
    main->show();
    const QString program = QGuiApplication::applicationDisplayName();
    QCOMPARE(main->windowTitle(), program);
    auto* child = forms::CreateForm<forms::TfrmTemplatePBOk>();
    child->setWindowTitle("Учні");
    child->SetFormStyle(forms::fsMDIChild);
    // A window without a picture of its own shows the program's, not the toolkit's.
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(child->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    child->MdiSubWindow()->showMaximized();
    QTRY_COMPARE(main->windowTitle(), "[Учні] - " + program);
    child->MdiSubWindow()->showNormal();
    QTRY_COMPARE(main->windowTitle(), program);
    child->MdiSubWindow()->close();
  }

  // A child's sub-window bears its title from the moment it is shown, opened alone or beside a
  // maximised child (the area maximises it as it is added: the title joins the main
  // window's), also one the window gives itself as it comes up, and follows the child's title
  // when that changes.
  void childTitleStandsOnItsSubWindow_data() {
    QTest::addColumn<bool>("besideMaximised");
    QTest::addColumn<bool>("titledOnActivation");
    QTest::newRow("alone") << false << false;
    QTest::newRow("beside a maximised child") << true << false;
    QTest::newRow("titled as it comes up") << false << true;
    QTest::newRow("titled as it comes up, beside a maximised child") << true << true;
  }
  void childTitleStandsOnItsSubWindow() {
    QFETCH(bool, besideMaximised);
    QFETCH(bool, titledOnActivation);
    QVERIFY(shell::InstallQtTranslations());
    MainWindow main;
    logOn(*main, users().teacher);
    main->show();
    const QString program = QGuiApplication::applicationDisplayName();
    forms::TfrmTemplatePBOk* first = nullptr;
    if (besideMaximised) {
      first = forms::CreateForm<forms::TfrmTemplatePBOk>();
      first->setWindowTitle("Накази");
      first->SetFormStyle(forms::fsMDIChild);
      first->MdiSubWindow()->showMaximized();
      QTRY_COMPARE(main->windowTitle(), "[Накази] - " + program);
    }
    auto* child = forms::CreateForm<SelfTitled>();
    child->setWindowTitle("Учні");
    if (titledOnActivation) child->titleOnActivation = "Учні 5-А класу";
    child->SetFormStyle(forms::fsMDIChild);
    QMdiSubWindow* sub = child->MdiSubWindow();
    const QString shown = titledOnActivation ? "Учні 5-А класу" : "Учні";
    QCOMPARE(sub->windowTitle(), shown);
    QCOMPARE(sub->isMaximized(), besideMaximised);
    if (besideMaximised) QTRY_COMPARE(main->windowTitle(), "[" + shown + "] - " + program);
    child->setWindowTitle("Учні 6-Б класу");
    QCOMPARE(sub->windowTitle(), QString("Учні 6-Б класу"));
    if (besideMaximised) QTRY_COMPARE(main->windowTitle(), "[Учні 6-Б класу] - " + program);
    sub->close();
    if (first) first->MdiSubWindow()->close();
  }

  // A database of the server where the program was never installed.
  void databaseWithoutTheProgramIsRefused() {
    rememberLogon("", QString("127.0.0.1:%1/postgres").arg(TestDatabase::instance().port()));
    MainWindow main;
    ScopedDialogResponder dialogs;
    answerLogon(dialogs, users().teacher, kPassword).answer(klarn::mrOk);
    main->aUserLogOnExecute();
    // The message window ends every message with a full stop.
    QCOMPARE(dialogs.last().text, QString("АС \"Тарвін\" не встановлена на сервері."));
    QVERIFY(!main->IsConnected());
    QVERIFY(!dmMain->ossnMain->Connected());
  }

  void ctrlShiftDConnectsAndDisconnects() {
    MainWindow main;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*main));
    ScopedDialogResponder dialogs;
    answerLogon(dialogs, users().teacher, kPassword);
    QTest::keyClick(keyboardTarget(*main), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(main->IsConnected());
    // The logon dialog is gone: the main window is the active one again.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*main));
    QTest::keyClick(keyboardTarget(*main), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!main->IsConnected());
    QVERIFY(dialogs.problems().isEmpty());
  }

  // A window that keeps unsaved changes when the user answers "Cancel" stops the logoff.
  void logoffStopsAtAWindowThatStaysOpen() {
    MainWindow main;
    logOn(*main, users().teacher);
    auto* card = forms::CreateForm<TfrmUnsaved>();
    card->SetFormStyle(forms::fsMDIChild);
    QCOMPARE(main->MdiChildren().size(), 1);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrCancel);
      main->aUserLogOffExecute();
      QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни в [Картка учня]?"});
    }
    QVERIFY(main->IsConnected());
    QCOMPARE(main->MdiChildren().size(), 1);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      main->aUserLogOffExecute();
      QVERIFY(dialogs.problems().isEmpty());
    }
    QVERIFY(!main->IsConnected());
    QTRY_COMPARE(main->MdiChildren().size(), 0);
  }

  // An expired password is changed in the password dialog and the logon goes on with it; the
  // user and connection are remembered even without the box ticked.
  void expiredPasswordIsChangedAtLogon() {
    TestDatabase& db = TestDatabase::instance();
    const QString user = db.createUser("expired", kPassword, {"tavn_user"});
    bool expired = true;
    dmMain->ossnMain->OnCheckPasswordExpired = [&expired](ora::TOracleSession*) {
      return std::exchange(expired, false);
    };
    MainWindow main;
    ScopedDialogResponder dialogs;
    answerLogon(dialogs, user, kPassword).then([](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<TfrmChangeOraclePassword*>(shown.window);
      if (!dialog) return klarn::DialogReply::close();
      typeText(dialog->etNewPassword, "Новий 2");
      typeText(dialog->etPassConfirm, "Новий 2");
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      return klarn::DialogReply::handled();
    });
    main->aUserLogOnExecute();
    dmMain->ossnMain->OnCheckPasswordExpired = nullptr;
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().caption, "Зміна застарілого паролю користувача " + user);
    QVERIFY(main->IsConnected());
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kProgramKey, "USER_NAME"),
             user.toUpper());
    QVERIFY(CheckLogon(user, testServer(), "Новий 2"));
    QVERIFY(!CheckLogon(user, testServer(), kPassword));
  }

  // "Зміна паролю користувача...": the checks of the dialog, in their order, then the change.
  void passwordChange_data() {
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("blank at the end") << kPassword << "Новий 3 " << "Новий 3 "
                                      << "Пароль не може містити порожній символ на початку або "
                                         "в кінці."
                                      << "etNewPassword";
    QTest::newRow("confirmation differs") << kPassword << "Новий 3" << "Новий 4"
                                          << "Невірно введено новий пароль користувача."
                                          << "etPassConfirm";
    QTest::newRow("wrong old password") << "Невірний" << "Новий 3" << "Новий 3"
                                        << "Невірно введено старий пароль користувача."
                                        << "etOldPassword";
    QTest::newRow("changed") << kPassword << "Новий 3" << "Новий 3"
                             << "Пароль успішно змінено." << "";
  }

  void passwordChange() {
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const QString user = TestDatabase::instance().createUser("changing", kPassword, {"tavn_user"});
    MainWindow main;
    logOn(*main, user);
    QString focused;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<TfrmChangeOraclePassword*>(shown.window);
      if (!dialog) return klarn::DialogReply::close();
      typeText(dialog->etOldPassword, oldPassword);
      typeText(dialog->etNewPassword, newPassword);
      typeText(dialog->etPassConfirm, confirmation);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
      return klarn::DialogReply::handled();
    });
    dialogs.answer(klarn::mrOk);  // the message
    if (!focus.isEmpty()) dialogs.click("Відмінити");  // the dialog stays open: give up
    main->biUserChangePassword->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.dialogs().at(0).caption, "Зміна паролю користувача " + user);
    QCOMPARE(dialogs.dialogs().at(1).text, message);
    if (!focus.isEmpty()) QCOMPARE(focused, focus);
    QCOMPARE(CheckLogon(user, testServer(), "Новий 3"), focus.isEmpty());
  }

  // "Параметри підключення" remembers the address the dialog was given; half an address
  // (a computer without a port) is no address and changes nothing.
  void connectionParameters_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("caFile");
    QTest::newRow("computer, port, database") << "10.0.0.5" << "5433" << "academy"
                                              << "10.0.0.5:5433/academy"
                                              << "/etc/tavn/school-ca.crt";
    QTest::newRow("database of the local server") << "" << "" << "academy" << "academy" << "";
  }

  void connectionParameters() {
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, service);
    QFETCH(QString, server);
    QFETCH(QString, caFile);
    MainWindow main;
    ScopedDialogResponder dialogs;
    dialogs.then([=](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<TfrmConnParameters*>(shown.window);
      if (!dialog) return klarn::DialogReply::close();
      typeText(dialog->etHost, host);
      typeText(dialog->etPort, port);
      typeText(dialog->dbcbService->lineEdit(), service);
      typeText(dialog->etCaFile, caFile);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      return klarn::DialogReply::handled();
    });
    main->biConnParameters->trigger();
    QVERIFY(dialogs.problems().isEmpty());
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kProgramKey, "SSL_CA_FILE"), caFile);
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kProgramKey, "SERVER"), server);
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kProgramKey, "HOST"), host);
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kProgramKey, "SERVICE"), service);
  }

  void exceptionsReachingTheLoop_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("errorWindow");
    QTest::newRow("sentence for the user") << 0 << "Оберіть навчальний клас" << false;
    QTest::newRow("server error") << 1 << "Непередбачена помилка" << true;
    QTest::newRow("anything else") << 2
                                   << "Виникла непередбачена помилка. Зверніться до розробника."
                                   << true;
  }

  void exceptionsReachingTheLoop() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, errorWindow);
    MainWindow main;
    logOn(*main, users().teacher);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    const auto raise = [kind] {
      if (kind == 0) throw EUkrException("Оберіть навчальний клас");
      if (kind == 1) OraQueryGetValue("select x from no_such_table", {"X"}, dmMain->ossnMain);
      throw std::runtime_error("boom");
    };
    try {
      raise();
    } catch (const std::exception& e) {
      main->HandleAppException(&*main, e);
    }
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind == klarn::DialogKind::Error, errorWindow);
    QVERIFY2(dialogs.last().caption.startsWith(text) || dialogs.last().text.startsWith(text),
             qPrintable(dialogs.last().caption + " / " + dialogs.last().text));
    // An error of the server is no lost connection: the program goes on, still logged on.
    QVERIFY(main->IsConnected());
  }

  void developerKeysAreForAdministrators_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("admin");
    QTest::newRow("administrator") << users().admin << true;
    QTest::newRow("teacher") << users().teacher << false;
  }

  void developerKeysAreForAdministrators() {
    QFETCH(QString, user);
    QFETCH(bool, admin);
    MainWindow main;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*main));
    logOn(*main, user);
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*main));
    QCOMPARE(main->Preference()->IsAdministrator(), admin);
    const auto chord = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    ScopedDialogResponder dialogs;
    if (admin) dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    QTest::keyClick(keyboardTarget(*main), Qt::Key_F9, chord);
    const QString traced = OraQueryGetValue(
        "select current_setting('log_min_duration_statement') as v from dual", {"V"},
        dmMain->ossnMain).toString();
    QTest::keyClick(keyboardTarget(*main), Qt::Key_F9, chord);
    auto* session = static_cast<ora::TOracleSessionEx*>(dmMain->ossnMain);
    if (admin) {
      QCOMPARE(dialogs.texts(),
               (QStringList{"ossnMain - Trace включено.", "ossnMain - Trace виключено."}));
      QCOMPARE(traced, QString("0"));
    } else {
      QCOMPARE(dialogs.count(), 0);
      QCOMPARE(traced, QString("-1"));
    }
    QVERIFY(!session->SqlTrace);
  }

  // Each logon gets a new collection with every part's dictionaries; a logoff frees it.
  void dictionariesLiveFromLogonToLogoff() {
    static QStringList calls;  // the provider stays registered for the rest of the binary
    AddDictionaryProvider({[] { calls << "create"; },
                           [](dict::TDictionaryList& list) {
                             calls << "register";
                             list.AddDictionary("Стать", "SEX", nullptr, "SEX_NAME", "SEX_ID",
                                                "", dict::kIntegerIds, false, false, 0);
                           },
                           [] { calls << "free"; }});
    MainWindow main;
    QVERIFY(!main->GetDictVarCollection());
    logOn(*main, users().teacher);
    QVERIFY(main->GetDictVarCollection());
    QVERIFY(main->GetDictVarCollection()->DictionaryList().Find("SEX"));
    // A second logon registers into a new collection: no name is registered twice.
    ScopedDialogResponder noWarning;
    logOn(*main, users().teacher);
    QCOMPARE(noWarning.count(), 0);
    QVERIFY(main->GetDictVarCollection()->DictionaryList().Find("SEX"));
    main->aUserLogOffExecute();
    QVERIFY(!main->GetDictVarCollection());
    QVERIFY(!forms::GetDictVarCollection());
    // The window starts disconnected (a module to free, if any), then two logons and a logoff.
    QCOMPARE(calls.join(","), QString("free,create,register,create,register,free"));
  }

  // A server call that takes long shows the wait window while it runs, so the program does
  // not look hung.
  void longServerCallsShowTheWaitWindow() {
    MainWindow main;
    logOn(*main, users().teacher);
    ora::TOracleSession* session = dmMain->ossnMain;
    const int threshold = session->LongCallThreshold;
    session->LongCallThreshold = 50;
    bool shown = false;
    const QMetaObject::Connection watch =
        QObject::connect(session, &ora::TOracleSession::LongCallStarted, [&shown] {
          shown = forms::WaitForm() && forms::WaitForm()->isVisible();
        });
    OraQueryGetValue("select pg_sleep(0.3)::text as slept from dual", {"SLEPT"}, session);
    QObject::disconnect(watch);
    session->LongCallThreshold = threshold;
    QVERIFY(shown);
    QVERIFY(!forms::WaitForm());
  }

  void statusTextPanel() {
    MainWindow main;
    TStatusPanel* panel = main->StatusPanel(1);
    main->ShowStatusText(300, "Ініціалізується: SEX");
    QCOMPARE(panel->text(), QString("Ініціалізується: SEX"));
    QCOMPARE(panel->PanelWidth(), 300);
    main->ShowStatusText(0, "Зберігається");
    QCOMPARE(panel->PanelWidth(), 300);
    main->ShowStatusText(-1, QString());
    QCOMPARE(panel->PanelWidth(), 175);
    QVERIFY(panel->text().isEmpty());
  }
};

TAVN_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
