// The error, memo and question windows, driven as a user drives them.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include "Klarn.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"

using namespace klarn;
using tavn::test::ScopedDialogResponder;

Q_DECLARE_METATYPE(klarn::TMsgDlgType)

namespace {

template <typename T>
T* child(const ShownDialog& shown, const char* name) {
  return shown.window->findChild<T*>(name);
}

// Runs the main loop the way the program does and tells how it ended: 0 when something asked
// the application to quit, 99 when nothing did within a few rounds of the loop (a quit request
// travels through the window system's queue, so it gets several rounds).
void exitUnlessQuit(int roundsLeft) {
  QMetaObject::invokeMethod(
      qApp,
      [roundsLeft] {
        if (roundsLeft == 0) {
          QCoreApplication::exit(99);
        } else {
          exitUnlessQuit(roundsLeft - 1);
        }
      },
      Qt::QueuedConnection);
}

int mainLoopExitCode() {
  exitUnlessQuit(3);
  const int code = QCoreApplication::exec();
  QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
  return code;
}

QStringList captions(const ShownDialog& shown) {
  QStringList all;
  for (const ShownButton& button : shown.buttons) all << button.caption;
  return all;
}

} // namespace

class TestKlarnWindows : public QObject {
  Q_OBJECT

 private slots:
  void errorWithoutDetailsHasDetailsDisabled() {
    bool detailsShown = true;
    ScopedDialogResponder dialogs;
    dialogs
        .then([&](const ShownDialog& shown) {
          detailsShown = child<QPlainTextEdit>(shown, "memErrorDetail")->isVisible();
          return DialogReply::click(0);  // "Детальніше" does nothing while disabled
        })
        .click("Ok");
    ShowError("Помилка", "Не вдалося зберегти запис.", "");
    QVERIFY(!detailsShown);
    QCOMPARE(dialogs.count(), 1);
    const ShownDialog& shown = dialogs.last();
    QCOMPARE(shown.kind, DialogKind::Error);
    QCOMPARE(shown.caption, QString("Помилка"));
    QCOMPARE(shown.text, QString("Не вдалося зберегти запис."));
    QCOMPARE(captions(shown), QStringList({"Детальніше", "Ok"}));
    QVERIFY(!shown.buttons.at(0).enabled);
    QVERIFY(dialogs.problems().isEmpty());
  }

  void errorDetailsToggle() {
    QList<bool> visible;
    QList<int> memoHeights;
    QList<QSize> sizes;
    auto look = [&](const ShownDialog& shown) {
      visible << child<QPlainTextEdit>(shown, "memErrorDetail")->isVisible();
      memoHeights << child<QPlainTextEdit>(shown, "memDetail")->height();
      sizes << shown.window->size();
    };
    ScopedDialogResponder dialogs;
    for (int i = 0; i < 2; ++i) {
      dialogs.then([&](const ShownDialog& shown) {
        look(shown);
        return DialogReply::click(0);
      });
    }
    dialogs.then([&](const ShownDialog& shown) {
      look(shown);
      return DialogReply::click(1);
    });
    ShowError("Непередбачена помилка", "Збій під час читання.",
              "ORA-00942: table or view does not exist\r\nрядок 2");
    QCOMPARE(visible, QList<bool>({false, true, false}));
    QCOMPARE(memoHeights.at(0) - memoHeights.at(1), 124);
    QCOMPARE(memoHeights.at(2), memoHeights.at(0));
    QCOMPARE(sizes.at(1), sizes.at(0));
    QCOMPARE(dialogs.last().details,
             QString("ORA-00942: table or view does not exist\nрядок 2"));
    QVERIFY(dialogs.last().buttons.at(0).enabled);
  }

  void errorIgnoresEscapeAndEnterOutsideButtons() {
    bool openAfterEsc = false;
    ScopedDialogResponder dialogs;
    dialogs.press(Qt::Key_Escape)
        .then([&](const ShownDialog& shown) {
          openAfterEsc = shown.window->isVisible();
          // Enter on the focused Ok closes the window.
          QTest::keyClick(shown.window->focusWidget(), Qt::Key_Return);
          return DialogReply::handled();
        });
    ShowError("Помилка", "Текст", "Деталі");
    QVERIFY(openAfterEsc);
    QCOMPARE(dialogs.pendingAnswers(), 0);
    QVERIFY(dialogs.problems().isEmpty());
  }

  void errorTerminateEndsTheProgramOnlyThroughOk_data() {
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("ticked, Ok") << true << false << 0;
    QTest::newRow("ticked, close box") << true << true << 99;
    QTest::newRow("not ticked, Ok") << false << false << 99;
  }
  void errorTerminateEndsTheProgramOnlyThroughOk() {
    QFETCH(bool, tick);
    QFETCH(bool, closeBox);
    QFETCH(int, exitCode);
    ScopedDialogResponder dialogs;
    if (tick) dialogs.tick("Припинити роботу");
    if (closeBox) {
      dialogs.close();
    } else {
      dialogs.click("Ok");
    }
    ShowError("Помилка", "Зв'язок із сервером бази даних втрачено.", "");
    QCOMPARE(dialogs.pendingAnswers(), 0);
    QVERIFY(dialogs.problems().isEmpty());
    QCOMPARE(mainLoopExitCode(), exitCode);
  }

  void ctrlASelectsAllOfTheMemo_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("selected");
    QTest::newRow("message memo") << "memDetail" << "memDetail";
    QTest::newRow("details memo") << "memErrorDetail" << "memErrorDetail";
    QTest::newRow("a button") << "btnOk" << "memDetail";
  }
  void ctrlASelectsAllOfTheMemo() {
    QFETCH(QString, from);
    QFETCH(QString, selected);
    QString selection;
    QString whole;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const ShownDialog& shown) {
      QTest::mouseClick(shown.window->findChild<QPushButton*>("btnDetail"), Qt::LeftButton);
      auto* source = shown.window->findChild<QWidget*>(from);
      QTest::keyClick(source, Qt::Key_A, Qt::ControlModifier);
      auto* memo = shown.window->findChild<QPlainTextEdit*>(selected);
      selection = memo->textCursor().selectedText();
      whole = memo->toPlainText();
      return DialogReply::close();
    });
    ShowError("Помилка", "Повідомлення", "Деталі помилки");
    QVERIFY(!whole.isEmpty());
    QCOMPARE(selection, whole);
  }

  void memoKeepsLinesAndCloses_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
  }
  void memoKeepsLinesAndCloses() {
    QFETCH(int, key);
    QStringList lines;
    for (int i = 1; i <= 200; ++i) lines << QString("Властивість %1 = значення").arg(i);
    bool scrolls = false;
    bool resizable = false;
    int blocks = 0;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const ShownDialog& shown) {
      auto* memo = child<QPlainTextEdit>(shown, "memDetail");
      scrolls = memo->verticalScrollBar()->maximum() > 0;
      blocks = memo->blockCount();
      resizable = shown.window->minimumSize() != shown.window->maximumSize();
      QTest::keyClick(shown.window->focusWidget(), Qt::Key(key));
      return DialogReply::handled();
    });
    ShowMessageMemo("Властивості вікна", lines.join("\r\n"));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.pendingAnswers(), 0);
    QVERIFY(dialogs.problems().isEmpty());  // the key closed it: no second round
    QCOMPARE(blocks, 200);
    QVERIFY(scrolls);
    QVERIFY(resizable);
    QCOMPARE(dialogs.last().caption, QString("Властивості вікна"));
    QCOMPARE(dialogs.last().text, lines.join('\n'));
  }

  void questionButtonsAndTitles_data() {
    QTest::addColumn<TMsgDlgType>("type");
    QTest::addColumn<quint16>("set");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("enter");
    QTest::addColumn<int>("esc");  // -1: the window stays open
    auto row = [](const char* name, TMsgDlgType type, TMsgDlgButtons set, QString title,
                  QStringList buttons, int enter, int esc) {
      QTest::newRow(name) << type << set.bits() << title << buttons << enter << esc;
    };
    // Enter answers the focused button, the first one shown.
    row("yes no shows only no", mtWarning, {mbYes, mbNo}, "Попередження", {"&Ні"}, 7, 7);
    row("all three", mtConfirmation, {mbOK, mbNo, mbCancel}, "Підтвердження",
        {"&Так", "&Ні", "&Відмова"}, 1, 2);
    row("ok alone", mtInformation, {mbOK}, "Повідомлення", {"&Так"}, 1, -1);
    row("ok no", mtError, {mbOK, mbNo}, "Помилка", {"&Так", "&Ні"}, 1, 7);
    row("custom keeps its title", mtCustom, {mbCancel}, "Питання", {"&Відмова"}, 2, 2);
  }
  void questionButtonsAndTitles() {
    QFETCH(TMsgDlgType, type);
    QFETCH(quint16, set);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(int, enter);
    QFETCH(int, esc);
    const TMsgDlgButtons asked = TMsgDlgButtons::fromBits(set);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      const int expected = key == Qt::Key_Return ? enter : esc;
      bool stayedOpen = false;
      ScopedDialogResponder dialogs;
      dialogs.press(key).then([&](const ShownDialog&) {
        stayedOpen = true;
        return DialogReply::close();
      });
      const int result = MessageDlgEx("Продовжити перенесення", type, asked);
      QCOMPARE(stayedOpen, expected == -1);
      QCOMPARE(result, expected == -1 ? mrCancel : expected);
      const ShownDialog& shown = dialogs.dialogs().first();
      QCOMPARE(shown.caption, title);
      QCOMPARE(shown.type, type);
      QCOMPARE(shown.text, QString("Продовжити перенесення"));  // no full stop added
      QCOMPARE(captions(shown), buttons);
    }
  }

  void questionWindowLayout() {
    ScopedDialogResponder dialogs;
    QRect row;
    int width = 0;
    bool onTop = false;
    QStringList pictures;
    dialogs.then([&](const ShownDialog& shown) {
      width = shown.window->width();
      onTop = shown.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      for (const char* name : {"imError", "imInform", "imWarning", "imConfirm"}) {
        if (child<QLabel>(shown, name)->isVisible()) pictures << name;
      }
      for (const ShownButton& button : shown.buttons) {
        row |= QRect(button.widget->parentWidget()->mapTo(shown.window, QPoint(0, 0)),
                     button.widget->parentWidget()->size());
      }
      return DialogReply::close();
    });
    const int result = ShowQuestion("Перевірка розкладу", "Зберегти розклад?",
                                    {qbOK, qbCancel}, qpError);
    QCOMPARE(result, mrCancel);
    QCOMPARE(dialogs.last().caption, QString("Перевірка розкладу"));
    QCOMPARE(captions(dialogs.last()), QStringList({"&Так", "&Відмова"}));
    QCOMPARE(pictures, QStringList({"imError"}));
    QVERIFY(onTop);
    QCOMPARE(width, 317);
    // The hidden "Ні" leaves no gap: the shown buttons stand together at the right edge.
    QCOMPARE(row.right(), width - 1);
    QCOMPARE(row.width(), 72 + 77);
  }

  void questionGrowsForALongText() {
    ScopedDialogResponder dialogs;
    QSize size;
    bool fits = false;
    dialogs.then([&](const ShownDialog& shown) {
      size = shown.window->size();
      auto* label = child<QLabel>(shown, "lblText");
      fits = label->height() >= label->heightForWidth(label->width());
      return DialogReply::close();
    });
    ShowQuestion("Питання", QString("Дуже довге питання про перенесення учнів. ").repeated(8),
                 {qbOK, qbNo}, qpConfirm);
    QCOMPARE(size.width(), 317);
    QVERIFY(size.height() > 96);
    QVERIFY(fits);
  }
};

TAVN_TEST_MAIN(TestKlarnWindows)
#include "tst_klarnwindows.moc"
