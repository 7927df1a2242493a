// The wizard template: the pages and buttons a user meets step by step, the finish and result
// pages after success and after failure, the cancel question, the two sizes and the marking
// of all records.
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cPictures.h"
#include "fTemplateWizardLarge.h"
#include "fTemplateWizardSmall.h"

using namespace wizards;
using tavn::test::ScopedDialogResponder;

namespace {

// A wizard with some pages of its own whose operation succeeds or fails as told.
class TfrmTestWizard : public TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  explicit TfrmTestWizard(const QStringList& pages = {}) {
    setWindowTitle("Переведення класів");
    for (const QString& page : pages) AddPage(page);
  }
  bool fail = false;
  QString skipPage;                    // a page the steps pass over
  std::function<void()> operation;     // runs before the outcome
  int runs = 0;

  void FinishWizard() override {
    ++runs;
    if (operation) operation();
    if (fail) throw ora::Exception("Клас 5-А вже переведено.");
    IsFinished = true;
    if (!UseResultPage()) CompleteWizard();
  }
  int GetNextPage(int index) override {
    int next = TfrmTemplateWizardSmall::GetNextPage(index);
    if (pcWizard()->widget(next)->objectName() == skipPage) next = GetNextPage(next);
    return next;
  }
  int GetPreviousPage(int index) override {
    int previous = TfrmTemplateWizardSmall::GetPreviousPage(index);
    if (pcWizard()->widget(previous)->objectName() == skipPage)
      previous = GetPreviousPage(previous);
    return previous;
  }
};

// page|caption of "Далі >" (off when disabled)|back or not|cancel or not
QString state(TfrmTemplateWizard& wizard) {
  return QString("%1|%2%3|%4|%5")
      .arg(wizard.ActivePage()->objectName(), wizard.btnNext()->text(),
           wizard.btnNext()->isEnabled() ? "" : "(off)",
           wizard.btnPrevious()->isEnabled() ? "back" : "no back",
           wizard.bbtnCancel()->isEnabled() ? "cancel" : "no cancel");
}

void showWizard(QWidget& wizard) {
  wizard.show();
  QVERIFY(QTest::qWaitForWindowExposed(&wizard));
}

} // namespace

class TestTemplateWizard : public QObject {
  Q_OBJECT

 private slots:
  // The user clicks "Далі >" (N) and "< Повернутися" (P); what the wizard shows after each.
  void buttonsAndPages_data() {
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("skip");
    QTest::addColumn<bool>("useResult");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QStringList>("states");  // at the start, then after each click
    const QString start = "tsStart|Далі >|no back|cancel";
    const QString finish = "tsFinish|Виконати|back|cancel";
    QTest::newRow("template pages only")
        << QStringList{} << "" << false << false << "NPN"
        << QStringList{start, finish, start, finish};
    QTest::newRow("own pages between")
        << QStringList{"tsClass", "tsPupils"} << "" << false << false << "NNNPP"
        << QStringList{start, "tsClass|Далі >|back|cancel", "tsPupils|Далі >|back|cancel",
                       finish, "tsPupils|Далі >|back|cancel", "tsClass|Далі >|back|cancel"};
    QTest::newRow("a page skipped both ways")
        << QStringList{"tsClass", "tsPupils"} << "tsClass" << false << false << "NNPP"
        << QStringList{start, "tsPupils|Далі >|back|cancel", finish,
                       "tsPupils|Далі >|back|cancel", start};
    QTest::newRow("without result page the finish page stays after success")
        << QStringList{} << "" << false << false << "NN" << QStringList{start, finish, finish};
    QTest::newRow("result page after success")
        << QStringList{"tsClass"} << "" << true << false << "NNN"
        << QStringList{start, "tsClass|Далі >|back|cancel", finish,
                       "tsResult|Завершити|no back|no cancel"};
    QTest::newRow("result page after failure, back and again")
        << QStringList{} << "" << true << true << "NNPN"
        << QStringList{start, finish, "tsResult|Завершити(off)|back|cancel", finish,
                       "tsResult|Завершити(off)|back|cancel"};
    QTest::newRow("failure without result page stays on the finish page")
        << QStringList{} << "" << false << true << "NN" << QStringList{start, finish, finish};
  }
  void buttonsAndPages() {
    QFETCH(QStringList, pages);
    QFETCH(QString, skip);
    QFETCH(bool, useResult);
    QFETCH(bool, fail);
    QFETCH(QString, clicks);
    QFETCH(QStringList, states);
    std::unique_ptr<TfrmTestWizard> wizard(forms::CreateForm<TfrmTestWizard>(pages));
    wizard->skipPage = skip;
    wizard->fail = fail;
    wizard->SetUseResultPage(useResult);
    showWizard(*wizard);
    ScopedDialogResponder dialogs;
    QStringList seen{state(*wizard)};
    QStringList pagesAtErrors;
    for (QChar click : clicks) {
      if (fail && click == 'N' && wizard->IsFinishPage()) {
        dialogs.then([&](const klarn::ShownDialog& shown) {
          pagesAtErrors << wizard->ActivePage()->objectName() + ": " + shown.text;
          return klarn::DialogReply::click(0);
        });
      }
      QTest::mouseClick(click == 'N' ? wizard->btnNext() : wizard->btnPrevious(),
                        Qt::LeftButton);
      seen << state(*wizard);
    }
    QCOMPARE(seen, states);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    // A failure is shown after the wizard has moved on, and never counts as success.
    for (const QString& shown : pagesAtErrors)
      QCOMPARE(shown, QString("%1: Клас 5-А вже переведено.")
                          .arg(useResult ? "tsResult" : "tsFinish"));
    QCOMPARE(pagesAtErrors.size(), fail ? wizard->runs : 0);
    QCOMPARE(wizard->IsFinished, !fail && wizard->runs > 0);
    QCOMPARE(wizard->result(), !fail && !useResult && wizard->runs > 0 ? int(klarn::mrOk) : 0);
  }

  // The callers' switch of the result page: with it the wizard goes on from the finish page
  // to the result page; switched on the finish page, the buttons follow at once.
  void showResultPageSwitchesTheResultPage_data() {
    QTest::addColumn<bool>("show");
    QTest::addColumn<QStringList>("states");  // at the start, on the finish page, after it
    const QString start = "tsStart|Далі >|no back|cancel";
    const QString finish = "tsFinish|Виконати|back|cancel";
    QTest::newRow("shown") << true
                           << QStringList{start, finish, "tsResult|Завершити|no back|no cancel"};
    QTest::newRow("not shown") << false << QStringList{start, finish, finish};
  }
  void showResultPageSwitchesTheResultPage() {
    QFETCH(bool, show);
    QFETCH(QStringList, states);
    std::unique_ptr<TfrmTestWizard> wizard(forms::CreateForm<TfrmTestWizard>());
    wizard->SetShowResultPage(!show);
    showWizard(*wizard);
    QStringList seen{state(*wizard)};
    QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    wizard->SetShowResultPage(show);
    seen << state(*wizard);
    QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    seen << state(*wizard);
    QCOMPARE(seen, states);
    QVERIFY(wizard->IsFinished);
    QCOMPARE(wizard->result(), show ? 0 : int(klarn::mrOk));
  }

  void modalWizardEndsWithFinishOk() {
    std::unique_ptr<TfrmTestWizard> wizard(forms::CreateForm<TfrmTestWizard>());
    wizard->SetUseResultPage(true);
    ScopedDialogResponder dialogs;
    dialogs.click("Далі >").click("Виконати").click("Завершити");
    QCOMPARE(wizard->ShowModal(), int(klarn::mrOk));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(wizard->runs, 1);
    QVERIFY(wizard->IsFinished);
  }

  void cancelAsksFirst_data() {
    QTest::addColumn<bool>("byKey");  // Esc instead of the button
    QTest::newRow("button") << false;
    QTest::newRow("Esc") << true;
  }
  void cancelAsksFirst() {
    QFETCH(bool, byKey);
    std::unique_ptr<TfrmTestWizard> wizard(forms::CreateForm<TfrmTestWizard>(QStringList{"tsClass"}));
    showWizard(*wizard);
    QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    const auto cancel = [&] {
      if (byKey)
        QTest::keyClick(wizard->btnNext(), Qt::Key_Escape);
      else
        QTest::mouseClick(wizard->bbtnCancel(), Qt::LeftButton);
    };
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    cancel();
    QCOMPARE(dialogs.texts(), QStringList{"Ви впевнені, що хочете перервати роботу майстра?"});
    QCOMPARE(dialogs.last().type, klarn::mtWarning);
    QVERIFY(wizard->isVisible());
    QCOMPARE(state(*wizard), "tsClass|Далі >|back|cancel");
    dialogs.click("Так");
    cancel();
    QVERIFY(!wizard->isVisible());
    QCOMPARE(wizard->runs, 0);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void sizes_data() {
    QTest::addColumn<bool>("large");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QList<int>>("buttons");  // designed left, width of back, next, cancel
    QTest::newRow("small") << false << QSize(470, 331) << QSize(140, 280)
                           << QList<int>{192, 91, 288, 89, 387, 75};
    QTest::newRow("large") << true << QSize(670, 431) << QSize(190, 380)
                           << QList<int>{384, 90, 479, 90, 573, 90};
  }
  void sizes() {
    QFETCH(bool, large);
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(QList<int>, buttons);
    struct Large : TfrmTemplateWizardLarge {
      void FinishWizard() override {}
    };
    std::unique_ptr<TfrmTemplateWizard> wizard(
        large ? static_cast<TfrmTemplateWizard*>(forms::CreateForm<Large>())
              : forms::CreateForm<TfrmTestWizard>());
    showWizard(*wizard);
    QCOMPARE(wizard->size(), client);
    QCOMPARE(wizard->minimumSize(), client);
    QCOMPARE(wizard->maximumSize(), client);
    QCOMPARE(wizard->imgWizard()->size(), picture);
    QVERIFY(!wizard->imgWizard()->Picture().isNull());
    QCOMPARE(wizard->pnlFooter()->height(), 45);
    // Each button at least as wide as designed and as its caption needs (every caption of
    // "Далі >" on the way included), its right edge where designed or left of it, the three
    // in a row right of the picture without overlapping.
    const QList<forms::TBitBtn*> order{wizard->btnPrevious(), wizard->btnNext(),
                                       wizard->bbtnCancel()};
    int previousRight = wizard->imgWizard()->geometry().right();
    for (int i = 0; i < order.size(); ++i) {
      forms::TBitBtn* button = order[i];
      const QRect place = button->geometry();
      QCOMPARE(place.top(), 12);
      QCOMPARE(place.height(), 25);
      QVERIFY2(place.width() >= buttons[2 * i + 1], qPrintable(button->text()));
      QVERIFY2(place.right() <= buttons[2 * i] + buttons[2 * i + 1] - 1,
               qPrintable(button->text()));
      QVERIFY2(place.left() > previousRight, qPrintable(button->text()));
      previousRight = place.right();
      const QStringList captions = button == wizard->btnNext()
                                       ? QStringList{"Далі >", "Виконати", "Завершити"}
                                       : QStringList{button->text()};
      const QString shown = button->text();
      for (const QString& caption : captions) {
        button->setText(caption);
        QVERIFY2(place.width() >= button->sizeHint().width(), qPrintable(caption));
      }
      button->setText(shown);
      QVERIFY(button->isVisible());
    }
    QVERIFY(previousRight < wizard->width());
    QVERIFY(!wizard->bbtnSave()->isVisible() && !wizard->bbtnSave()->isEnabled());
    QVERIFY(!wizard->bbtnSelectZero()->isVisible());
    QCOMPARE(wizard->pcWizard()->count(), 3);
    QCOMPARE(wizard->pcWizard()->widget(1), wizard->tsFinish());
  }

  // What the failed operation wrote is undone, and the wizard says it did not finish.
  void failedOperationRollsBack() {
    TAVN_REQUIRE_DATABASE();
    auto& db = tavn::test::TestDatabase::instance();
    QCOMPARE(db.exec("create table if not exists public.wizard_probe (n integer); "
                     "grant insert, select on public.wizard_probe to public"),
             QString());
    auto session = tavn::test::logOn();
    std::unique_ptr<TfrmTestWizard> wizard(forms::CreateForm<TfrmTestWizard>());
    wizard->Session = session.get();
    wizard->SetUseResultPage(true);
    wizard->fail = true;
    wizard->operation = [&] { session->ExecSQL("insert into public.wizard_probe values (1)"); };
    showWizard(*wizard);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    QVERIFY(!session->InTransaction());
    QCOMPARE(db.value("select count(*) from public.wizard_probe"), "0");
    QCOMPARE(state(*wizard), "tsResult|Завершити(off)|back|cancel");
  }

  void setFlagForAllRecords() {
    TAVN_REQUIRE_DATABASE();
    auto session = tavn::test::logOn();
    ora::TOracleDataSet choices;
    choices.Session = session.get();
    choices.CachedUpdates = true;
    choices.SQL = QStringList{
        "select ID, IS_CHOSEN from (values (1, 1), (2, 0), (3, null), (4, 1)) c(ID, IS_CHOSEN) "
        "order by ID"};
    std::unique_ptr<TfrmTestWizard> wizard(forms::CreateForm<TfrmTestWizard>());
    // Closed: nothing happens.
    wizard->SetFlagForAllRecords(&choices, true, "IS_CHOSEN");
    QVERIFY(!choices.Active());
    choices.Open();
    choices.SetRecNo(3);
    wizard->SetFlagForAllRecords(&choices, true, "IS_CHOSEN");
    QCOMPARE(choices.RecNo(), 3);
    QStringList flags, statuses;
    for (int i = 0; i < choices.RecordCount(); ++i) {
      flags << choices.RecordValue(i, 1).toString();
      statuses << QString(choices.RecordStatus(i));
    }
    QCOMPARE(flags, (QStringList{"1", "1", "1", "1"}));
    // Only the records that differed were changed.
    QCOMPARE(statuses, (QStringList{" ", "U", "U", " "}));
    wizard->SetFlagForAllRecords(&choices, false, "IS_CHOSEN");
    flags.clear();
    for (int i = 0; i < choices.RecordCount(); ++i) flags << choices.RecordValue(i, 1).toString();
    QCOMPARE(flags, (QStringList{"0", "0", "0", "0"}));
    // An empty dataset: nothing happens.
    ora::TOracleDataSet none;
    none.Session = session.get();
    none.SQL = QStringList{"select 1 ID, 0 IS_CHOSEN from dual where 1 = 0"};
    none.Open();
    wizard->SetFlagForAllRecords(&none, true, "IS_CHOSEN");
    QVERIFY(none.IsEmpty());
  }
};

TAVN_TEST_MAIN(TestTemplateWizard)
#include "tst_templatewizard.moc"
