// The demonstration school as its users meet it: every pupil's and every employee's card opens,
// takes a changed phone and saves through the card's own save item, as a user would: every
// demonstration record passes the card's checks (its documents, its unique card code) and the
// server's. A pupil who left the school opens only to be looked at and is not saved.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include "OracleDataSet.h"
#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fEmployeeAnketa.h"
#include "fMainTavn.h"
#include "fPupilAnketa.h"
#include "uStaffParts.h"
#include "uToolbar.h"

using namespace tavn::test;

namespace {

// Types a new phone into the edit as the user does and leaves it with Tab.
void retypePhone(QLineEdit* edit, const QString& phone) {
  QWidget* window = edit->window();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, phone);
  QTest::keyClick(edit, Qt::Key_Tab);
}

QString phoneOf(int n) { return QString("+38044%1").arg(2000000 + n, 7, 10, QChar('0')); }

} // namespace

class TestDemoCards : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
    staff::RegisterStaffParts();
    const QDir demo(TAVN_DEMO_DIR);
    for (const QString& file : demo.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
      QFile sql(demo.filePath(file));
      QVERIFY(sql.open(QIODevice::ReadOnly));
      setUp(QString::fromUtf8(sql.readAll()));
    }
    QCOMPARE(TestDatabase::instance().exec("select pck_um_admin_shared.sync_admin_role()"),
             QString());
    main_ = newMainWindow(QString());
    (*main_)->resize(1280, 860);
    (*main_)->show();
    logOn(**main_, pupilUsers().admin);
  }

  void cleanupTestCase() { main_.reset(); }

  void everyPupilCardSaves() {
    const QStringList ids = TestDatabase::instance().rows(
        "select pupil_id from tavn.pupil where pupil_id like 'DEMO%' order by pupil_id");
    QVERIFY(ids.size() > 300);
    QStringList failed;
    int saved = 0;
    for (const QString& id : ids) {
      pupils::TfrmPupilAnketa* card = pupils::PupilAnketaExecute(id, nullptr);
      if (!card) {
        failed << id + ": not opened";
        continue;
      }
      if (!card->ViewOnly()) {
        retypePhone(card->dbePhone, phoneOf(saved));
        ScopedDialogResponder dialogs;
        dialogs.answer(klarn::mrNo);
        card->biSavePupil->trigger();
        if (card->biSavePupil->isEnabled() || dialogs.count() > 0)
          failed << id + ": " + dialogs.texts().join(" / ");
        else
          ++saved;
      }
      card->ConfirmSave = false;
      card->close();
      QApplication::processEvents();
      // The closed card goes now: processEvents outside an event loop leaves a window's
      // deferred deletion pending, and hundreds of closed cards kept the main window's
      // sub-windows and their datasets for every card after them.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
    QVERIFY(saved > 250);
    QCOMPARE(TestDatabase::instance().value(
                 QString("select count(*) from tavn.pupil where phone = '%1'").arg(phoneOf(0))),
             QString("1"));
  }

  void everyEmployeeCardSaves() {
    const QStringList ids = TestDatabase::instance().rows(
        "select employee_id from tavn.employee where employee_id like 'DEMO%' "
        "order by employee_id");
    QVERIFY(ids.size() > 10);
    QStringList failed;
    int n = 0;
    for (const QString& id : ids) {
      staff::EmployeeAnketaExecute(id, QString(), nullptr);
      staff::TfrmEmployeeAnketa* card = nullptr;
      for (QWidget* child : (*main_)->MdiChildren())
        if (auto* found = qobject_cast<staff::TfrmEmployeeAnketa*>(child)) card = found;
      if (!card) {
        failed << id + ": not opened";
        continue;
      }
      retypePhone(card->dbePhone, phoneOf(1000 + n++));
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      card->biSaveAnketa->trigger();
      if (card->biSaveAnketa->isEnabled() || dialogs.count() > 0)
        failed << id + ": " + dialogs.texts().join(" / ");
      card->ConfirmSave = false;
      card->close();
      QApplication::processEvents();
      // The closed card goes now: processEvents outside an event loop leaves a window's
      // deferred deletion pending, and hundreds of closed cards kept the main window's
      // sub-windows and their datasets for every card after them.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
  }
};

TAVN_TEST_MAIN(TestDemoCards)
#include "tst_democards.moc"
