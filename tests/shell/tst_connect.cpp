// The logon dialog and the connection-parameters dialog, driven as a user would.
#include <QtTest>

#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestMain.h"
#include "fConnParameters.h"
#include "fConnect.h"
#include "uLocalServer.h"
#include "uIniFile.h"
#include "uRegistry.h"

using namespace shell;
using tavn::test::ScopedDialogResponder;

namespace {

TfrmConnect* connectDialog(const klarn::ShownDialog& shown) {
  return qobject_cast<TfrmConnect*>(shown.window);
}

// What the user typed and did in the dialog, then the button or key that ended it.
struct LogonInput {
  QString user;
  QString password;
  bool tick = false;
  int endKey = Qt::Key_Return;  // 0: click "Підключити"
};

klarn::DialogReply typeInto(const klarn::ShownDialog& shown, const LogonInput& input) {
  TfrmConnect* dialog = connectDialog(shown);
  if (!dialog) return klarn::DialogReply::close();
  dialog->etUserName->clear();
  tavn::test::typeText(dialog->etUserName, input.user);
  tavn::test::typeText(dialog->etUserPassword, input.password);
  if (input.tick) QTest::mouseClick(dialog->cbPasswordSave, Qt::LeftButton, {},
                                    QPoint(6, dialog->cbPasswordSave->height() / 2));
  if (input.endKey == 0) {
    QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
  } else {
    QTest::keyClick(dialog->etUserPassword, Qt::Key(input.endKey));
  }
  // An Enter that did nothing leaves the dialog open: the next answer closes it.
  return klarn::DialogReply::handled();
}

} // namespace

class TestConnect : public QObject {
  Q_OBJECT

 private slots:
  void confirmNeedsUserAndPassword_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("both") << "admin" << "secret" << true;
    QTest::newRow("no password") << "admin" << "" << false;
    QTest::newRow("blank password") << "admin" << "   " << false;
    QTest::newRow("blank user") << "   " << "secret" << false;
    QTest::newRow("nothing") << "" << "" << false;
  }

  void confirmNeedsUserAndPassword() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, enabled);
    std::unique_ptr<TfrmConnect> dialog(forms::CreateForm<TfrmConnect>());
    QVERIFY(!dialog->bbtnSave()->isEnabled());
    QTest::keyClicks(dialog->etUserName, user);
    QTest::keyClicks(dialog->etUserPassword, password);
    QCOMPARE(dialog->bbtnSave()->isEnabled(), enabled);
    QCOMPARE(dialog->bbtnSave()->ModalResult(), enabled ? klarn::mrOk : klarn::mrNone);
    QCOMPARE(dialog->bbtnSave()->text(), QString("Підключити"));
    QCOMPARE(dialog->bbtnCancel()->text(), QString("Відмінити"));
    QCOMPARE(dialog->windowTitle(), QString("Підключення"));
  }

  // Enter, the button, Esc and the close box, with what the caller gets back.
  void executeReturnsTheValues_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("userBack");
    QTest::addColumn<QString>("passwordBack");
    QTest::addColumn<bool>("rememberBack");
    QTest::newRow("enter: upper case, trimmed")
        << "  іван.петренко " << " Пароль 1 " << true << int(Qt::Key_Return) << 0
        << "ІВАН.ПЕТРЕНКО" << "Пароль 1" << true;
    QTest::newRow("button") << "admin" << "secret" << false << 0 << 0 << "ADMIN" << "secret"
                            << false;
    QTest::newRow("esc leaves everything") << "admin" << "secret" << true
                                           << int(Qt::Key_Escape) << 1 << "old" << "" << false;
  }

  void executeReturnsTheValues() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, tick);
    QFETCH(int, endKey);
    QFETCH(int, result);
    QFETCH(QString, userBack);
    QFETCH(QString, passwordBack);
    QFETCH(bool, rememberBack);
    ScopedDialogResponder dialogs;
    dialogs.then([=](const klarn::ShownDialog& shown) {
      return typeInto(shown, {user, password, tick, endKey});
    });
    QString userName = "old";
    QString pass;
    QString database = "  server:5432/tavn ";
    bool remember = false;
    QCOMPARE(ConnectDialogExecute(userName, pass, database, 0, remember), result);
    QCOMPARE(userName, userBack);
    QCOMPARE(pass, passwordBack);
    QCOMPARE(remember, rememberBack);
    QCOMPARE(database, result == 0 ? QString("server:5432/tavn") : QString("  server:5432/tavn "));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void enterWithoutPasswordDoesNothing() {
    ScopedDialogResponder dialogs;
    dialogs.then([](const klarn::ShownDialog& shown) {
             return typeInto(shown, {"   ", "secret", false, Qt::Key_Return});
           })
        .close();
    QString user;
    QString password;
    QString database;
    bool remember = false;
    QCOMPARE(ConnectDialogExecute(user, password, database, 0, remember), 1);
    QCOMPARE(dialogs.count(), 1);  // the same window, open after Enter, then closed
    QVERIFY(dialogs.problems().isEmpty());
  }

  void connectionStringIsShownReadOnlyOnDemand() {
    std::unique_ptr<TfrmConnect> dialog(forms::CreateForm<TfrmConnect>());
    dialog->etServer->setText("server:5432/tavn");
    dialog->show();
    QVERIFY(!dialog->etServer->isVisible());
    QCOMPARE(dialog->bbtnSelectZero()->text(), QString("Параметри >>"));
    const int height = dialog->height();
    const int boxTop = dialog->cbPasswordSave->y();
    QTest::mouseClick(dialog->bbtnSelectZero(), Qt::LeftButton);
    QVERIFY(dialog->etServer->isVisible());
    QVERIFY(dialog->lblServerName->isVisible());
    QVERIFY(dialog->etServer->isReadOnly());
    QCOMPARE(dialog->etServer->x(), dialog->etUserName->x());
    QCOMPARE(dialog->bbtnSelectZero()->text(), QString("Параметри <<"));
    QCOMPARE(dialog->height(), height + 30);
    QCOMPARE(dialog->cbPasswordSave->y(), boxTop + 30);
    QVERIFY(dialog->isVisible());  // the third button never closes the dialog
    QTest::mouseClick(dialog->bbtnSelectZero(), Qt::LeftButton);
    QVERIFY(!dialog->etServer->isVisible());
    QCOMPARE(dialog->bbtnSelectZero()->text(), QString("Параметри>>"));
    QCOMPARE(dialog->height(), height);
    QCOMPARE(dialog->cbPasswordSave->y(), boxTop);
  }

  // The captions must be readable whatever the screen's font: no button cuts its caption.
  void captionsFitTheirButtons() {
    std::unique_ptr<TfrmConnect> dialog(forms::CreateForm<TfrmConnect>());
    dialog->show();
    for (QPushButton* button : {static_cast<QPushButton*>(dialog->bbtnSave()),
                                static_cast<QPushButton*>(dialog->bbtnCancel()),
                                static_cast<QPushButton*>(dialog->bbtnSelectZero())}) {
      QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
      QVERIFY(button->geometry().right() < dialog->width());
    }
    QVERIFY(dialog->cbPasswordSave->geometry().right() < dialog->width());
  }

  void filledUserSendsFocusToPassword() {
    ScopedDialogResponder dialogs;
    QString focused;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      focused = shown.window->focusWidget() ? shown.window->focusWidget()->objectName() : "";
      return klarn::DialogReply::close();
    });
    QString user = "ADMIN";
    QString password;
    QString database;
    bool remember = false;
    ConnectDialogExecute(user, password, database, 0, remember);
    QCOMPARE(focused, QString("etUserPassword"));
  }

  // ---- connection parameters ---------------------------------------------------------------

  void saveButtonFollowsTheFields_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("localServer");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all three") << "server" << "5432" << "tavn" << false << true;
    QTest::newRow("service alone") << "" << "" << "tavn" << false << true;
    QTest::newRow("no port") << "server" << "" << "tavn" << false << false;
    QTest::newRow("no service") << "server" << "5432" << "" << false << false;
    QTest::newRow("nothing, no local server") << "" << "" << "" << false << false;
    QTest::newRow("nothing, local server") << "" << "" << "" << true << true;
  }

  void saveButtonFollowsTheFields() {
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, service);
    QFETCH(bool, localServer);
    QFETCH(bool, enabled);
    const QString key = "SOFTWARE\\Kovrel\\InstalledComponents\\SERVER";
    util::RegWriteString(util::HKEY_LOCAL_MACHINE, key, "PATH", localServer ? "/srv/tavn" : "",
                         true);
    QTemporaryDir folder;
    std::unique_ptr<TfrmConnParameters> dialog(
        forms::CreateForm<TfrmConnParameters>(folder.filePath("TAVN.ini")));
    QTest::keyClicks(dialog->etHost, host);
    QTest::keyClicks(dialog->etPort, port);
    QTest::keyClicks(dialog->dbcbService->lineEdit(), service);
    QCOMPARE(dialog->bbtnSave()->isEnabled(), enabled);
    util::RegWriteString(util::HKEY_LOCAL_MACHINE, key, "PATH", "", true);
  }

  void serviceListIsKeptSortedInTheIniFile() {
    QTemporaryDir folder;
    const QString iniName = folder.filePath("TAVN.ini");
    util::TIniFile ini(iniName);
    ini.WriteString("PREFERENCE", "PARALLEL", "1");
    ini.WriteString("TNSNAMES", "SCHEMA1", "school");
    ScopedDialogResponder dialogs;
    dialogs.then([](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<TfrmConnParameters*>(shown.window);
      for (const char* name : {"gymnasium", "academy", "gymnasium"}) {
        dialog->dbcbService->setEditText(QString());
        QTest::keyClicks(dialog->dbcbService->lineEdit(), name);
        QTest::mouseClick(dialog->btnAddService, Qt::LeftButton);
      }
      dialog->dbcbService->setEditText("school");
      QTest::mouseClick(dialog->btnDeleteService, Qt::LeftButton);
      QTest::keyClicks(dialog->etHost, " 10.0.0.5 ");
      QTest::keyClicks(dialog->etPort, "5433");
      QTest::keyClicks(dialog->dbcbService->lineEdit(), "academy");
      dialog->dbcbService->setFocus();
      QTest::keyClick(dialog->dbcbService->lineEdit(), Qt::Key_Return);
      return klarn::DialogReply::handled();
    });
    QString host;
    QString port;
    QString service;
    QCOMPARE(ConnParametersExecute(host, port, service, iniName), 0);
    QCOMPARE(host, QString("10.0.0.5"));
    QCOMPARE(port, QString("5433"));
    QCOMPARE(service, QString("academy"));
    QCOMPARE(TfrmConnParameters::LoadServices(iniName),
             (QStringList{"academy", "gymnasium"}));
    QCOMPARE(ini.ReadSection("TNSNAMES"), (QStringList{"SCHEMA1", "SCHEMA2"}));
    QCOMPARE(ini.ReadString("PREFERENCE", "PARALLEL"), QString("1"));
    QVERIFY(dialogs.problems().isEmpty());
  }

  // What the session connects to for a remembered connection string, with and without a local
  // server recorded in the machine's settings.
  void connectionStrings_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("localServer");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("full address") << "10.0.0.5:5433/academy" << true << "10.0.0.5:5433/academy";
    QTest::newRow("libpq string") << "host=/run/postgresql dbname=tavn" << true
                                  << "host=/run/postgresql dbname=tavn";
    // The local server through its socket, never its TCP port, which anybody may take while
    // the server is down.
    QTest::newRow("database of the local server") << "gymnasium" << true
                                                  << "[/tmp/sock]:54321/gymnasium";
    QTest::newRow("nothing: the local default") << "" << true << "[/tmp/sock]:54321/tavn";
    QTest::newRow("no local server: libpq's defaults") << "" << false << "/tavn";
    QTest::newRow("database, no local server") << " gymnasium " << false << "/gymnasium";
  }

  void connectionStrings() {
    QFETCH(QString, stored);
    QFETCH(bool, localServer);
    QFETCH(QString, resolved);
    QTemporaryDir cluster;
    QFile pid(cluster.filePath("postmaster.pid"));
    QVERIFY(pid.open(QIODevice::WriteOnly));
    pid.write("4242\n" + cluster.path().toUtf8() +
              "\n1700000000\n54321\n/tmp/sock\n127.0.0.1\n");
    pid.close();
    const QString key = "SOFTWARE\\Kovrel\\InstalledComponents\\SERVER";
    util::RegWriteString(util::HKEY_LOCAL_MACHINE, key, "PATH",
                         localServer ? cluster.path() : QString(), true);
    QCOMPARE(IsServerInstalled(), localServer);
    QCOMPARE(ResolveConnectString(stored, "tavn"), resolved);
    // A stopped cluster keeps its port and socket folder in its configuration.
    if (localServer && stored.isEmpty()) {
      pid.remove();
      QFile config(cluster.filePath("postgresql.conf"));
      QVERIFY(config.open(QIODevice::WriteOnly));
      config.write("port = 5432\nport = 61000\n"
                   "unix_socket_directories = '/srv/it''s here/sock, /tmp' # the first\n");
      config.close();
      QCOMPARE(ResolveConnectString(stored, "tavn"), QString("[/srv/it's here/sock]:61000/tavn"));
    }
    util::RegWriteString(util::HKEY_LOCAL_MACHINE, key, "PATH", "", true);
  }

  void cancelKeepsTheValues() {
    ScopedDialogResponder dialogs;
    dialogs.click("Відмінити");
    QString host = "server";
    QString port = "5432";
    QString service = "tavn";
    QTemporaryDir folder;
    QCOMPARE(ConnParametersExecute(host, port, service, folder.filePath("TAVN.ini")), 1);
    QCOMPARE(host + port + service, QString("server5432tavn"));
  }
};

TAVN_TEST_MAIN(TestConnect)
#include "tst_connect.moc"
