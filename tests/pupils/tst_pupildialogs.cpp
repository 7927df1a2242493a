// The state and document dialogs of the person cards, driven as a user does: the state chosen
// from the drop-down (with the external-study question for a pupil of a class), the date that
// may not lie ahead of the server's clock, the save button that waits for both; the document's
// required date and the number that a series needs.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "PupilTestSupport.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fChangeState.h"
#include "fDocInfoEditor.h"
#include "uForms.h"
#include "uFormComponents.h"
#include "uOracleDOA.h"

using namespace pupils;
using namespace tavn::test;

namespace {

const QStringList kNames = {"невизначений", "Навчається", "Вибув в іншу школу",
                            "Навчається дистанційно", "Навчається екстерном"};
const QStringList kIds = {"0", "1", "2", "7", "15"};

// Opens the drop-down and clicks the item, as the user does.
void choose(QComboBox* box, const QString& text) {
  box->showPopup();
  QAbstractItemView* view = box->view();
  QTRY_VERIFY(view->isVisible());
  const int row = box->findText(text);
  QVERIFY2(row >= 0, qPrintable(text));
  const QModelIndex index = view->model()->index(row, box->modelColumn());
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  QTRY_VERIFY(!view->isVisible());
}

std::unique_ptr<TfrmChangeState> stateDialog(bool attached) {
  std::unique_ptr<TfrmChangeState> form(forms::CreateForm<TfrmChangeState>());
  form->SetStates(kNames, kIds);
  form->DeleteItemsByID({"2", "5"});
  form->SetAttachedToClass(attached);
  form->show();
  return form;
}

} // namespace

class TestPupilDialogs : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    preparePupilTests();
    logOnMain(pupilUsers().clerk, kSchoolPassword);
  }

  // External study takes a pupil out of the class: asked only for a pupil of a class; Cancel
  // goes back to the state shown before (for a new state "невизначений").
  void externalStudyAsksForAPupilOfAClass_data() {
    QTest::addColumn<bool>("attached");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("after");
    QTest::newRow("no class") << false << "" << "" << 0 << "Навчається екстерном";
    QTest::newRow("class, yes") << true << "" << "Так" << 1 << "Навчається екстерном";
    QTest::newRow("class, cancel, new state") << true << "" << "Відміна" << 1 << "невизначений";
    QTest::newRow("class, cancel, edited state")
        << true << "Навчається дистанційно" << "Відміна" << 1 << "Навчається дистанційно";
  }
  void externalStudyAsksForAPupilOfAClass() {
    QFETCH(bool, attached);
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(int, questions);
    QFETCH(QString, after);
    std::unique_ptr<TfrmChangeState> form(forms::CreateForm<TfrmChangeState>());
    form->SetStates(kNames, kIds);
    form->DeleteItemsByID({"2", "5"});
    QCOMPARE(form->dbcbState()->count(), 4);
    form->SetAttachedToClass(attached);
    if (!before.isEmpty()) {
      form->SetReactToStateChanges(false);
      form->SetStateText(before);
      form->SetReactToStateChanges(true);
    }
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    ScopedDialogResponder dialogs;
    if (!answer.isEmpty()) dialogs.click(answer);
    choose(form->dbcbState(), "Навчається екстерном");
    QCOMPARE(dialogs.count(), questions);
    if (questions)
      QVERIFY(dialogs.last().text.startsWith("При зміні стану на екстернат учень буде видалений"));
    QCOMPARE(form->StateText(), after);
    QCOMPARE(form->ChosenKey(), kIds[kNames.indexOf(after)]);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The save button waits for a state and a date; OK answers with the chosen values.
  void saveWaitsForStateAndDate() {
    std::unique_ptr<TfrmChangeState> form(forms::CreateForm<TfrmChangeState>());
    form->SetStates(kNames, kIds);
    QTimer::singleShot(0, [&form] {
      QVERIFY(!form->bbtnSave()->isEnabled());
      choose(form->dbcbState(), "Навчається");
      QVERIFY(!form->bbtnSave()->isEnabled());
      form->dbdtpActualFrom()->setFocus();
      form->SetActualFrom(QDateTime(QDate(2025, 9, 1), QTime(0, 0)));
      QVERIFY(form->bbtnSave()->isEnabled());
      form->dbeComments()->setFocus();
      typeText(form->dbeComments(), "Наказ № 12");
      QTest::mouseClick(form->bbtnSave(), Qt::LeftButton);
    });
    QCOMPARE(form->ShowModal(), klarn::mrOk);
    QCOMPARE(form->ChosenKey(), QString("1"));
    QCOMPARE(form->StateText(), QString("Навчається"));
    QCOMPARE(form->ActualFrom().date(), QDate(2025, 9, 1));
    QCOMPARE(form->Comments(), QString("Наказ № 12"));
  }

  // A date ahead of the server's clock is refused on leaving the box and becomes the server's
  // date; a past one stays.
  void futureDateBecomesTheServerDate_data() {
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<bool>("refused");
    QTest::newRow("tomorrow") << 1 << true;
    QTest::newRow("next year") << 400 << true;
    QTest::newRow("yesterday") << -1 << false;
  }
  void futureDateBecomesTheServerDate() {
    QFETCH(int, daysAhead);
    QFETCH(bool, refused);
    std::unique_ptr<TfrmChangeState> form = stateDialog(false);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const QDate server = GetServerDate(dmMain->ossnMain);
    const QDate typed = server.addDays(daysAhead);
    form->dbdtpActualFrom()->setFocus();
    form->SetActualFrom(QDateTime(typed, QTime(0, 0)));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->dbeComments()->setFocus();
    QApplication::processEvents();
    QTRY_COMPARE(dialogs.count(), refused ? 1 : 0);
    if (refused) {
      QVERIFY(dialogs.last().text.startsWith("Дата початку дії не може буде більшою за поточну"));
      QCOMPARE(form->ActualFrom().date(), server);
    } else {
      QCOMPARE(form->ActualFrom().date(), typed);
    }
  }

  // The document: a date is required, a series needs a number; a number alone and an empty
  // name are taken. The dialog stays open after a refusal.
  void documentRules_data() {
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("clearDate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("whole") << "АА" << "123456" << false << "Посвідчення" << "";
    QTest::newRow("number without series") << "" << "123456" << false << "" << "";
    QTest::newRow("series without number")
        << "АА" << "" << false << "Посвідчення"
        << "Поле \"Номер\" не може бути пустим, якщо заповнено \"Серію\".";
    QTest::newRow("no date") << "АА" << "1" << true << "" << "Поле \"Дата\" не може бути пустим.";
  }
  void documentRules() {
    QFETCH(QString, series);
    QFETCH(QString, number);
    QFETCH(bool, clearDate);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QString gotSeries = "незмінна", gotNumber = "незмінний", gotName = "незмінна";
    QDate gotDate(2000, 1, 1);
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfrmDocInfoEditor*>(QApplication::activeModalWidget());
      QVERIFY(form);
      QCOMPARE(form->Date(), QDate::currentDate());
      QVERIFY(!form->bbtnSelectZero()->isVisible());
      form->edtSeries()->setFocus();
      typeText(form->edtSeries(), series);
      form->edtNumber()->setFocus();
      typeText(form->edtNumber(), number);
      // The box emptied, as the user clears it.
      if (clearDate) form->SetDate(QDate());
      form->edtName()->setFocus();
      typeText(form->edtName(), name);
      // Only the refusal's message is answered; the dialog itself is driven here.
      ScopedDialogResponder dialogs;
      if (!message.isEmpty()) dialogs.answer(klarn::mrOk);
      QTest::mouseClick(form->bbtnSave(), Qt::LeftButton);
      if (message.isEmpty()) return;
      QCOMPARE(dialogs.count(), 1);
      QVERIFY(dialogs.last().text.startsWith(message.chopped(1)));
      QVERIFY(form->isVisible());
      QTest::mouseClick(form->bbtnCancel(), Qt::LeftButton);
    });
    const int result = DocInfoEditorAddExecute(gotSeries, gotNumber, gotDate, gotName);
    if (!message.isEmpty()) {
      QCOMPARE(result, int(klarn::mrCancel));
      QCOMPARE(gotSeries, QString("незмінна"));
      QCOMPARE(gotDate, QDate(2000, 1, 1));
      return;
    }
    QCOMPARE(result, int(klarn::mrOk));
    QCOMPARE(gotSeries, series);
    QCOMPARE(gotNumber, number);
    QCOMPARE(gotDate, QDate::currentDate());
    QCOMPARE(gotName, name);
  }

  // A changed document shows its values; a date left unset shows today.
  void documentEditShowsTheGivenValues_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("dated") << QDate(2020, 3, 4) << QDate(2020, 3, 4);
    QTest::newRow("no date") << QDate() << QDate::currentDate();
  }
  void documentEditShowsTheGivenValues() {
    QFETCH(QDate, date);
    QFETCH(QDate, shown);
    QString series = "ІІ", number = "42", name = "Довідка";
    QDate value = date;
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfrmDocInfoEditor*>(QApplication::activeModalWidget());
      QVERIFY(form);
      QCOMPARE(form->edtSeries()->text(), QString("ІІ"));
      QCOMPARE(form->edtNumber()->text(), QString("42"));
      QCOMPARE(form->edtName()->text(), QString("Довідка"));
      QCOMPARE(form->Date(), shown);
      form->edtNumber()->setFocus();
      typeText(form->edtNumber(), "7");
      QTest::mouseClick(form->bbtnSave(), Qt::LeftButton);
    });
    QCOMPARE(DocInfoEditorExecute(series, number, value, name), int(klarn::mrOk));
    QCOMPARE(number, QString("427"));
    QCOMPARE(value, shown);
  }
};

TAVN_TEST_MAIN(TestPupilDialogs)
#include "tst_pupildialogs.moc"
