// Openers bring an open child window forward by its instance key instead of opening another.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "FakeMainForm.h"
#include "TestMain.h"
#include "fTempl.h"
#include "uForms.h"

using forms::TfrmAnyForm;
using tavn::test::FakeMainForm;

class TestShowOpenedForm : public QObject {
  Q_OBJECT

  static TfrmAnyForm* openChild(const QString& key) {
    auto* form = forms::CreateForm<TfrmAnyForm>();
    form->InstanceKey = key;
    form->SetFormStyle(forms::fsMDIChild);
    form->show();
    return form;
  }

 private slots:
  void childWithTheKeyComesForward() {
    FakeMainForm mainForm;
    mainForm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainForm));
    QVERIFY(!ShowOpenedForm("PUPIL-1")); // no child windows at all
    TfrmAnyForm* first = openChild("PUPIL-1");
    TfrmAnyForm* second = openChild("PUPIL-2");
    openChild(QString()); // a list window: no key
    first->MdiSubWindow()->showMinimized();
    mainForm.area()->setActiveSubWindow(second->MdiSubWindow());

    QVERIFY(ShowOpenedForm("PUPIL-1"));
    QCOMPARE(mainForm.area()->activeSubWindow(), first->MdiSubWindow());
    QVERIFY(!first->MdiSubWindow()->isMinimized());

    const int windows = int(mainForm.area()->subWindowList().size());
    QVERIFY(!ShowOpenedForm("PUPIL-3"));
    QVERIFY(!ShowOpenedForm(QString()));
    QCOMPARE(mainForm.area()->activeSubWindow(), first->MdiSubWindow());
    QCOMPARE(int(mainForm.area()->subWindowList().size()), windows);
  }
};

TAVN_TEST_MAIN(TestShowOpenedForm)
#include "tst_showopenedform.moc"
