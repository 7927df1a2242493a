// A connection the server ends while the user works: the first call that notices it reaches
// the application's handler through the event loop, the user is told, and the program ends in
// order (the event loop returns 0); the windows still open then go with the main window.
#include <QPointer>
#include <QtTest>

#include "MainWindowSupport.h"
#include "OraErrors.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fTempl.h"
#include "fMainTavn.h"
#include "uApplication.h"
#include "uOracleDOA.h"

using namespace tavn::test;

class TestLostConnection : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    makeDataModules();
  }

  void killedBackendEndsTheProgram() {
    TestDatabase& db = TestDatabase::instance();
    const QString user = db.createUser("lost", "Втрата 1", {"tavn_user"});
    rememberLogon("", testServer());
    MainWindow main;
    main->show();
    ScopedDialogResponder dialogs;
    answerLogon(dialogs, user, "Втрата 1").answer(klarn::mrOk);
    main->aUserLogOnExecute();
    QVERIFY(main->IsConnected());
    // The user has windows of his own open, each with a card it opened (a window owned by
    // it); several, so that the card comes after its list among the program's windows.
    QList<QPointer<QWidget>> windows;
    for (int i = 0; i < 8; ++i) {
      auto* list = forms::CreateForm<forms::TfrmAnyForm>();
      list->setObjectName(QString("frmList%1").arg(i));
      list->show();
      auto* card = forms::CreateForm<forms::TfrmAnyForm>(list);
      card->setObjectName(QString("frmCard%1").arg(i));
      card->show();
      windows << list << card;
    }
    const int pid =
        OraQueryGetValue("select pg_backend_pid() as pid from dual", {"PID"}, dmMain->ossnMain)
            .toInt();
    QCOMPARE(db.value(QString("select pg_terminate_backend(%1)").arg(pid)), QString("t"));

    // Any work of the user after that: here a timer of a window reading the database.
    bool called = false;
    QTimer::singleShot(0, &*main, [&called] {
      called = true;
      OraQueryGetValue("select 1 as x from dual", {"X"}, dmMain->ossnMain);
    });
    const int exitCode = QCoreApplication::exec();
    QVERIFY(called);
    QCOMPARE(exitCode, 0);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().text, QString("Підключення скасоване. Програму буде закрито."));
    QCOMPARE(dialogs.last().type, klarn::mtError);
    QVERIFY(!dmMain->ossnMain->Connected());
    // The program ends: its main window goes, and the user's windows with it.
    main.form.reset();
    for (const QPointer<QWidget>& window : std::as_const(windows)) QVERIFY(!window);
  }
};

int main(int argc, char** argv) {
  tavn::test::prepareTestEnvironment();
  shell::TApplication app(argc, argv);
  QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
  TestLostConnection test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lostconnection.moc"
