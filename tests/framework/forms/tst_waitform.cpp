// The wait window of long server calls.
#include <QLineEdit>
#include <QtTest>

#include "FakeMainForm.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "TPOK.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fFormThread.h"

using namespace forms;
using tavn::test::FakeMainForm;

namespace {

// Counts the paintings of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// A session of a program user of the test database, logged on.
std::unique_ptr<ora::TOracleSession> logOn() {
  auto& db = tavn::test::TestDatabase::instance();
  static const QString password = "Зачекайте 1";
  static const QString user = db.createUser("waitform", password, {"tavn_user"});
  auto session = std::make_unique<ora::TOracleSession>();
  session->LogonUsername = user;
  session->setLogonPassword(password);
  session->LogonDatabase = QString("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
  session->LogOn();
  return session;
}

void run(ora::TOracleSession& session, const QString& sql) {
  ora::TOracleQuery query(&session);
  query.SQL = QStringList{sql};
  query.Execute();
}

} // namespace

class TestWaitForm : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { CloseWaitForm(); }

  void showsAndClosesDisablingTheOtherWindows() {
    QWidget window;
    window.show();
    QVERIFY(WaitForm() == nullptr);
    ShowWaitForm();
    QPointer<TfrmThread> wait = WaitForm();
    QVERIFY(wait && wait->isVisible());
    QCOMPARE(wait->lbMessage()->text(), QString("Зачекайте, задача виконується..."));
    QVERIFY(!window.isEnabled());
    QVERIFY(wait->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    CloseWaitForm();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(wait.isNull());
    QVERIFY(window.isEnabled());
    CloseWaitForm();  // harmless without a wait window
  }

  void textBecomesCaptionAndMessage() {
    ShowWaitForm("Перенесення класів...");
    QCOMPARE(WaitForm()->windowTitle(), QString("Перенесення класів..."));
    QCOMPARE(WaitForm()->lbMessage()->text(), QString("Перенесення класів..."));
    SetWaitFormMessage("Крок 2");
    QCOMPARE(WaitForm()->lbMessage()->text(), QString("Крок 2"));
    CloseWaitForm();
    SetWaitFormMessage("після закриття");  // nothing to change
    QVERIFY(WaitForm() == nullptr);
  }

  void altF4DoesNotCloseIt() {
    ShowWaitForm();
    TfrmThread* wait = WaitForm();
    QTest::keyClick(wait, Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(wait, Qt::Key_Escape);
    QVERIFY(!wait->close());
    QCloseEvent systemClose;
    QApplication::sendEvent(wait->windowHandle(), &systemClose);
    QVERIFY(wait->isVisible());
    CloseWaitForm();
  }

  void animationRunsWhileTheEventLoopTurns() {
    TWaitFormScope scope;
    PaintCounter paints(WaitForm()->findChild<QWidget*>("aniWait"));
    // Its frames come from its own timer: three of them painted while only the event loop
    // turns (however slow the machine; a still animation never gets there and the test's
    // own timeout ends it).
    while (paints.count < 3)
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::WaitForMoreEvents);
    QVERIFY(paints.count >= 3);
  }

  void keptPaintedDuringALongServerCall() {
    TAVN_REQUIRE_DATABASE();
    auto session = logOn();
    QWidget window;
    window.show();
    int paintsDuringCall = 0;
    bool shownDuringCall = false;
    // The call waits for a lock another session holds until the animation has been painted
    // twenty times during it: a window not painted meanwhile keeps the call (and the test)
    // waiting, however fast or slow the machine.
    auto holder = logOn();
    run(*holder, "select pg_advisory_lock(424242)");
    {
      TWaitFormScope wait("Обчислення...");
      PaintCounter paints(WaitForm()->findChild<QWidget*>("aniWait"));
      const int before = paints.count;
      QObject::connect(session.get(), &ora::TOracleSession::LongCallStarted, [&] {
        shownDuringCall = WaitForm() && WaitForm()->isVisible() && !window.isEnabled();
      });
      QTimer release;
      QObject::connect(&release, &QTimer::timeout, [&] {
        if (paints.count - before < 20) return;
        release.stop();
        run(*holder, "select pg_advisory_unlock(424242)");
      });
      release.start(10);
      run(*session, "select pg_advisory_lock(424242)");
      paintsDuringCall = paints.count - before;
      run(*session, "select pg_advisory_unlock(424242)");
    }
    QVERIFY(shownDuringCall);
    // The animation ticks every 50 ms: the window was painted all along the call.
    QVERIFY2(paintsDuringCall >= 20, qPrintable(QString::number(paintsDuringCall)));
    QVERIFY(WaitForm() == nullptr);
    QVERIFY(window.isEnabled());
  }

  void closedAfterAFailedServerCall() {
    TAVN_REQUIRE_DATABASE();
    auto session = logOn();
    int code = 0;
    try {
      TWaitFormScope wait;
      // Fails after half a second, once the wait window has been up.
      run(*session, "select 1 / (extract(epoch from clock_timestamp() - statement_timestamp())"
                    " * 0)::int from (select pg_sleep(0.5)) s");
    } catch (const ora::EOracleError& error) {
      code = error.ErrorCode();
    }
    QCOMPARE(code, 1476);
    QVERIFY(WaitForm() == nullptr);
  }

  void longCallsOfAWatchedSessionShowIt() {
    TAVN_REQUIRE_DATABASE();
    auto session = logOn();
    session->LongCallThreshold = 50;
    ShowWaitFormDuringLongCalls(session.get());
    bool shown = false;
    QObject::connect(session.get(), &ora::TOracleSession::LongCallStarted,
                     [&] { shown = WaitForm() && WaitForm()->isVisible(); });
    run(*session, "select pg_sleep(0.3)");
    QVERIFY(shown);
    QVERIFY(WaitForm() == nullptr);
    run(*session, "select 1");  // a short call shows nothing
    // A window the caller showed stays until the caller closes it.
    ShowWaitForm("Перенесення");
    run(*session, "select pg_sleep(0.3)");
    QVERIFY(WaitForm());
    QCOMPARE(WaitForm()->lbMessage()->text(), QString("Перенесення"));
    CloseWaitForm();
  }

  void scopeClosesItAlsoWhenTheCallFails() {
    try {
      TWaitFormScope scope("Зачекайте");
      QVERIFY(WaitForm());
      throw std::runtime_error("збій");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(WaitForm() == nullptr);
  }

  void activeChildKeepsItsToolbarsWhileWaiting() {
    FakeMainForm mainForm;
    mainForm.show();
    QApplication::setActiveWindow(&mainForm);
    auto* child = CreateForm<TfrmTemplatePBOk>();
    child->SetFormStyle(fsMDIChild);
    mainForm.area()->setActiveSubWindow(child->MdiSubWindow());
    ShowWaitForm();
    mainForm.calls.clear();
    mainForm.area()->setActiveSubWindow(nullptr);  // activation moves while it is shown
    QVERIFY(!mainForm.calls.contains("MergeActiveChild(false)"));
    CloseWaitForm();
    mainForm.area()->setActiveSubWindow(child->MdiSubWindow());
    mainForm.calls.clear();
    mainForm.area()->setActiveSubWindow(nullptr);
    QVERIFY(mainForm.calls.contains("MergeActiveChild(false)"));
  }

  void theChildTheUserWasInStaysActive() {
    // The user works in the second of two child windows; a long call shows the wait window,
    // then a window of its own (a protocol, a wizard) comes up and is closed. The main window
    // comes back with the child he was in, not with the one opened first.
    FakeMainForm mainForm;
    mainForm.show();
    QApplication::setActiveWindow(&mainForm);
    QVERIFY(QTest::qWaitForWindowActive(&mainForm));
    auto* first = CreateForm<TfrmTemplatePBOk>();
    first->SetFormStyle(fsMDIChild);
    auto* second = CreateForm<TfrmTemplatePBOk>();
    auto* edit = new QLineEdit(second->ClientArea());
    edit->setGeometry(10, 10, 120, 22);
    second->SetFormStyle(fsMDIChild);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_COMPARE(mainForm.area()->activeSubWindow(), second->MdiSubWindow());
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    ShowWaitForm();
    CloseWaitForm();
    QCOMPARE(mainForm.area()->activeSubWindow(), second->MdiSubWindow());
    QCOMPARE(mainForm.focusWidget(), edit);

    QDialog protocol(&mainForm);
    protocol.show();
    QApplication::setActiveWindow(&protocol);
    QVERIFY(QTest::qWaitForWindowActive(&protocol));
    ShowWaitForm();  // the protocol's reading
    CloseWaitForm();
    protocol.close();
    QApplication::setActiveWindow(&mainForm);
    QVERIFY(QTest::qWaitForWindowActive(&mainForm));
    QCOMPARE(mainForm.area()->activeSubWindow(), second->MdiSubWindow());
    QCOMPARE(QApplication::focusWidget(), edit);
  }
};

TAVN_TEST_MAIN(TestWaitForm)
#include "tst_waitform.moc"
