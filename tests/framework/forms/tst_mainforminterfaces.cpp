// The routines through which windows reach the main window, with and without one.
#include <QtTest>

#include "FakeMainForm.h"
#include "TestMain.h"
#include "uRealizeMainFormInterfaces.h"

using namespace forms;
using tavn::test::FakeMainForm;

namespace {

// A main window that offers its services but no menus.
class ServicesOnlyMainForm : public QMainWindow, public IMainFormServices {
  Q_OBJECT
  Q_INTERFACES(forms::IMainFormServices)

 public:
  ServicesOnlyMainForm() { SetApplicationMainForm(this); }
  ~ServicesOnlyMainForm() override { SetApplicationMainForm(nullptr); }
  QStringList calls;
  void ChangeImagesSize(int, int) override { calls << "ChangeImagesSize"; }
  dict::TDictVarCollection* GetDictVarCollection() override { return nullptr; }
  prefs::TPreference* GetPreference() override { return nullptr; }
  void ShowStatusText(int width, const QString& text) override {
    calls << QString("ShowStatusText(%1,%2)").arg(width).arg(text);
  }
  void ShowFormToolbar(TTBItemContainer*) override { calls << "ShowFormToolbar"; }
  QString GetDefaultServiceName() override { return {}; }
};

// A child window that takes Delete for itself while its cell editor is open.
class ShortCutChild : public QWidget, public IShortCutHandler {
  Q_OBJECT
  Q_INTERFACES(forms::IShortCutHandler)

 public:
  bool editorOpen = false;
  bool HandleShortCut(const QKeyEvent& key) override {
    return editorOpen && key.key() == Qt::Key_Delete;
  }
};

class Notifier : public QMainWindow, public IDataEventNotifier {
  Q_OBJECT
  Q_INTERFACES(forms::IDataEventNotifier)

 public:
  Notifier() { SetApplicationMainForm(this); }
  ~Notifier() override { SetApplicationMainForm(nullptr); }
  QList<util::TDataEventMessage> sent;
  void SendDataEvent(const util::TDataEventMessage& message) override { sent << message; }
};

} // namespace

class TestMainFormInterfaces : public QObject {
  Q_OBJECT

 private slots:
  void withoutMainWindowNothingHappens() {
    QVERIFY(ApplicationMainForm() == nullptr);
    QVERIFY(GetPreference() == nullptr);
    QVERIFY(GetDictVarCollection() == nullptr);
    ShowStatusText(100, "текст");
    ShowFormToolbar(nullptr);
    ShowFormReports("ABCDEFGHIJKL", nullptr);
    MergeChildToolbars(true);
    ChangeImagesSize(16, 24);
    QVERIFY(SendDataEvent({"TD", "DEPARTMENT", "DR"}));
    const QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QVERIFY(!ActiveFormShortCut(key));
  }

  void servicesWithoutMenusChangeNoMenu() {
    ServicesOnlyMainForm mainForm;
    ShowStatusText(-1, "Рядків: 5");
    ShowFormToolbar(nullptr);
    ShowFormReports("ABCDEFGHIJKL", &mainForm);  // no menus: silently nothing
    MergeChildToolbars(true);
    QCOMPARE(mainForm.calls, (QStringList{"ShowStatusText(-1,Рядків: 5)", "ShowFormToolbar"}));
  }

  void reportsTakeTheFormFirstAndTheKeySecond() {
    FakeMainForm mainForm;
    QWidget form;
    form.setObjectName("frmPupilTree");
    ShowFormReports("PUPILTREE001", &form);
    ShowFormReports("PUPILTREE001", nullptr);
    QCOMPARE(mainForm.calls, (QStringList{"ShowFormReports(frmPupilTree,PUPILTREE001)",
                                          "ShowFormReports(null,PUPILTREE001)"}));
  }

  void mainWindowIsForgottenWhenItGoes() {
    {
      FakeMainForm mainForm;
      QCOMPARE(ApplicationMainForm(), static_cast<QWidget*>(&mainForm));
    }
    QVERIFY(ApplicationMainForm() == nullptr);
    auto* mainForm = new QMainWindow;  // one that does not unregister itself
    SetApplicationMainForm(mainForm);
    delete mainForm;
    QVERIFY(ApplicationMainForm() == nullptr);
  }

  void dataEventsReachTheNotifierAndAlwaysSucceed() {
    Notifier notifier;
    QVERIFY(SendDataEvent({"TD", "STUDY_GROUP", "DR"}));
    QCOMPARE(notifier.sent.size(), 1);
    QCOMPARE(notifier.sent.first(), (util::TDataEventMessage{"TD", "STUDY_GROUP", "DR"}));
  }

  void shortcutsAskTheActiveForm() {
    FakeMainForm mainForm;
    mainForm.show();
    auto* child = new ShortCutChild;
    auto* plain = new QWidget;
    mainForm.area()->addSubWindow(plain)->show();
    mainForm.area()->addSubWindow(child)->show();
    const QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    mainForm.area()->setActiveSubWindow(mainForm.area()->subWindowList().at(1));
    QApplication::setActiveWindow(&mainForm);
    child->setFocus();
    QCOMPARE(ScreenActiveForm(), static_cast<QWidget*>(child));
    QVERIFY(!ActiveFormShortCut(del));  // no editor open: the menu runs its command
    child->editorOpen = true;
    QVERIFY(ActiveFormShortCut(del));
    mainForm.area()->setActiveSubWindow(mainForm.area()->subWindowList().at(0));
    plain->setFocus();
    QVERIFY(!ActiveFormShortCut(del));  // the active form does not handle shortcuts
  }
};

TAVN_TEST_MAIN(TestMainFormInterfaces)
#include "tst_mainforminterfaces.moc"
