// The responder that answers the library's windows in tests: what later window tests rely on.
#include <QtTest>

#include "Klarn.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"

using namespace klarn;
using tavn::test::ScopedDialogResponder;

class TestDialogResponder : public QObject {
  Q_OBJECT

 private slots:
  void answersInTurnAndRecordsEveryWindow() {
    ScopedDialogResponder dialogs;
    dialogs.click("Так").answer(mrNo).click("Від&міна").type(u'а');
    QCOMPARE(ConfirmDeleteDlg("клас 5-А"), mrYes);
    QCOMPARE(ConfirmDeleteDlg("клас 5-Б"), mrNo);
    QCOMPARE(ConfirmSaveDlg("Учень"), mrCancel);
    QCOMPARE(MessageDlg("Перенести", mtConfirmation, {mbYes, mbNo}), mrYes);
    QCOMPARE(dialogs.texts(), QStringList({"Видалити клас 5-А?", "Видалити клас 5-Б?",
                                           "Зберегти зміни в [Учень]?", "Перенести."}));
    QCOMPARE(dialogs.pendingAnswers(), 0);
    QVERIFY(dialogs.problems().isEmpty());
  }

  void everyWindowKindIsSeen() {
    ScopedDialogResponder dialogs;
    dialogs.click("Ok").click("Ok").click("&Ні").answer(mrOk);
    ShowError("Помилка", "Текст", "Деталі");
    ShowMessageMemo("Пам'ятка", "Текст");
    QCOMPARE(MessageDlgEx("Питання", mtWarning, {mbNo}), mrNo);
    QCOMPARE(ShowMessage("Готово"), mrOk);
    QList<DialogKind> kinds;
    for (const ShownDialog& shown : dialogs.dialogs()) kinds << shown.kind;
    QCOMPARE(kinds, QList<DialogKind>({DialogKind::Error, DialogKind::Memo,
                                       DialogKind::Question, DialogKind::Message}));
    QCOMPARE(dialogs.dialogs().first().details, QString("Деталі"));
    QVERIFY(dialogs.problems().isEmpty());
  }

  void unexpectedWindowIsClosedAndReported() {
    ScopedDialogResponder dialogs;
    QCOMPARE(MessageDlg("Несподівано", mtWarning, {mbOK, mbRetry}), mrCancel);
    QCOMPARE(dialogs.problems().size(), 1);
    QVERIFY(dialogs.problems().first().contains("Несподівано."));
  }

  void missingButtonIsReported() {
    ScopedDialogResponder dialogs;
    dialogs.click("Повторити").answer(mrAll);
    QCOMPARE(MessageDlg("Текст", mtWarning, {mbYes, mbNo}), mrCancel);
    QCOMPARE(MessageDlg("Текст", mtWarning, {mbYes, mbNo}), mrCancel);
    QCOMPARE(dialogs.problems().size(), 2);
  }

  void windowStillOpenTakesTheNextAnswer() {
    ScopedDialogResponder dialogs;
    // Esc does nothing here, so the window asks again and "П&овторити" answers it.
    dialogs.press(Qt::Key_Escape).click("Повторити");
    QCOMPARE(MessageDlg("Текст", mtWarning, {mbOK, mbRetry}), mrRetry);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.problems().isEmpty());
  }

  void leftOpenWindowIsDrivenByTheTest() {
    ScopedDialogResponder dialogs;
    dialogs.leaveOpen();
    QTimer::singleShot(0, [] {
      QWidget* modal = QApplication::activeModalWidget();
      QVERIFY(modal);
      QTest::keyClick(modal->focusWidget(), Qt::Key_S);
    });
    QCOMPARE(MessageDlg("Текст", mtWarning, {mbYes, mbNo}), mrNo);
  }

  void nestedRespondersRestoreTheOuterOne() {
    ScopedDialogResponder outer;
    outer.answer(mrYes);
    {
      ScopedDialogResponder inner;
      inner.answer(mrNo);
      QCOMPARE(MessageDlg("Внутрішній", mtWarning, {mbYes, mbNo}), mrNo);
    }
    QCOMPARE(MessageDlg("Зовнішній", mtWarning, {mbYes, mbNo}), mrYes);
    QCOMPARE(outer.texts(), QStringList({"Зовнішній."}));
  }

  void nestedWindowTakesTheNextAnswer() {
    // Work done while a window is open (a button's own action) may open another window: it
    // is answered from the same queue, before the first window's answer takes effect.
    ScopedDialogResponder dialogs;
    dialogs
        .then([](const ShownDialog&) {
          ShowError("Помилка", "Вкладене вікно", "");
          return DialogReply::click(0);
        })
        .click("Ok");
    QCOMPARE(MessageDlg("Зовнішнє", mtError, {mbClose, mbDetail}), mrOk);
    QCOMPARE(dialogs.texts(), QStringList({"Зовнішнє.", "Вкладене вікно"}));
    QVERIFY(dialogs.problems().isEmpty());
  }
};

TAVN_TEST_MAIN(TestDialogResponder)
#include "tst_dialogresponder.moc"
