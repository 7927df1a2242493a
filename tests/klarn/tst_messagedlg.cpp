// The message dialog as a user meets it: which buttons stand where, what they answer, how the
// keyboard answers them, how wide the dialog grows, and the self-closing information message.
#include <dlfcn.h>

#include <QClipboard>
#include <QtTest>

#include "Klarn.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"

using namespace klarn;
using tavn::test::ScopedDialogResponder;

Q_DECLARE_METATYPE(klarn::TMsgDlgType)

namespace {

// What a user finds in a shown message dialog, and what Esc does to it.
struct Observed {
  QStringList captions;
  QList<int> results;
  QList<int> lefts;
  QList<int> widths;
  int dialogWidth = 0;
  bool pictureShown = false;
  bool escCloses = false;
  int escResult = -1;
};

Observed observe(TMsgDlgType type, TMsgDlgButtons buttons) {
  Observed seen;
  ScopedDialogResponder dialogs;
  dialogs
      .then([&seen](const ShownDialog& shown) {
        for (const ShownButton& button : shown.buttons) {
          seen.captions << button.caption;
          seen.results << button.modalResult;
          seen.lefts << button.widget->x();
          seen.widths << button.widget->width();
        }
        seen.dialogWidth = shown.window->width();
        seen.pictureShown = shown.window->findChild<QLabel*>("imgMain")->isVisible();
        QTest::keyClick(shown.window->focusWidget() ? shown.window->focusWidget()
                                                    : shown.window.data(),
                        Qt::Key_Escape);
        seen.escCloses = !shown.window->isVisible();
        return DialogReply::handled();
      })
      .close();
  const int result = MessageDlg("Повідомлення", type, buttons);
  if (seen.escCloses) seen.escResult = result;
  return seen;
}

TMsgBtnInfoArray rows(std::initializer_list<TMsgDlgBtn> kinds) {
  TMsgBtnInfoArray infos;
  for (TMsgDlgBtn kind : kinds) infos << cnstMessageButtonInfoArray[kind];
  return infos;
}

QString clipboardText() {
  return QGuiApplication::clipboard()->text();
}

} // namespace

class TestMessageDlg : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
  }

  void buttonSets_data() {
    QTest::addColumn<TMsgDlgType>("type");
    QTest::addColumn<quint16>("set");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<int>("esc");  // -1: Esc leaves the dialog open

    auto row = [](const char* name, TMsgDlgType type, TMsgDlgButtons set, QString captions,
                  QList<int> results, int esc) {
      QTest::newRow(name) << type << set.bits() << captions << results << esc;
    };
    row("ok", mtWarning, {mbOK}, "О&К", {1}, 1);
    row("yes no", mtConfirmation, {mbYes, mbNo}, "Т&ак|Н&і", {6, 7}, 7);
    row("ok cancel", mtWarning, {mbOK, mbCancel}, "О&К|Від&міна", {1, 2}, 2);
    row("yes cancel", mtWarning, {mbYes, mbCancel}, "Т&ак|Від&міна", {6, 2}, 2);
    row("cancel yes keeps table order", mtWarning, {mbCancel, mbYes}, "Т&ак|Від&міна", {6, 2},
        2);
    row("yes no cancel", mtConfirmation, {mbYes, mbNo, mbCancel}, "Т&ак|Н&і|Від&міна",
        {6, 7, 2}, 2);
    row("no ok", mtWarning, {mbNo, mbOK}, "Н&і|О&К", {7, 1}, 7);
    row("details close", mtError, {mbClose, mbDetail}, "Де&тальніше|За&крити", {1, 7}, 7);
    row("ok retry has no esc", mtWarning, {mbOK, mbRetry}, "О&К|П&овторити", {1, 4}, -1);
    row("ok retry custom", mtCustom, {mbOK, mbRetry}, "О&К|П&овторити", {1, 4}, 2);
    row("abort alone", mtWarning, {mbAbort}, "П&рипинити", {3}, 2);
    row("ignore no", mtInformation, {mbIgnore, mbNo}, "Н&і|Про&пустити", {7, 5}, 7);
    row("all kinds of all", mtWarning, {mbAll, mbNoToAll, mbYesToAll},
        "В&сі|Ні &для всіх|Так для &всіх", {8, 9, 10}, -1);
    row("help alone", mtInformation, {mbHelp}, "Допомо&га", {0}, 2);
    row("no buttons", mtWarning, {}, "", {}, -1);
    row("no buttons custom", mtCustom, {}, "", {}, 2);
    row("every button", mtWarning,
        TMsgDlgButtons::fromBits(0xFFFF),
        "Т&ак|Н&і|О&К|Від&міна|П&рипинити|П&овторити|Про&пустити|В&сі|Ні &для всіх|"
        "Так для &всіх|Де&тальніше|За&крити|Допомо&га",
        {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 1, 7, 0}, 2);
  }
  void buttonSets() {
    QFETCH(TMsgDlgType, type);
    QFETCH(quint16, set);
    QFETCH(QString, captions);
    QFETCH(QList<int>, results);
    QFETCH(int, esc);

    const Observed seen = observe(type, TMsgDlgButtons::fromBits(set));
    QCOMPARE(seen.captions.join('|'), captions);
    QCOMPARE(seen.results, results);
    // Left to right, 8 apart, none narrower than 75 (a long caption widens its button), all
    // inside the dialog.
    for (qsizetype i = 0; i < seen.lefts.size(); ++i) {
      QVERIFY(seen.widths.at(i) >= 75);
      if (i > 0) QCOMPARE(seen.lefts.at(i), seen.lefts.at(i - 1) + seen.widths.at(i - 1) + 8);
    }
    if (!seen.lefts.isEmpty()) {
      QVERIFY(seen.lefts.first() >= 12);
      QVERIFY(seen.lefts.last() + seen.widths.last() + 12 <= seen.dialogWidth);
    }
    QCOMPARE(seen.escCloses, esc != -1);
    QCOMPARE(seen.escResult, esc);
    QCOMPARE(seen.pictureShown, type != mtCustom);
  }

  void routinesAskTheirQuestion_data() {
    QTest::addColumn<int>("routine");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("esc");
    QTest::newRow("delete") << 0 << "Увага" << "Видалити Іваненко Петро?" << "Т&ак|Н&і" << 7;
    QTest::newRow("save") << 1 << "Підтвердження" << "Зберегти зміни в [Учні 5-А]?"
                          << "Т&ак|Н&і|Від&міна" << 2;
    QTest::newRow("message") << 2 << "АС \"Тарвін\"" << "Дані збережено." << "О&К" << 1;
  }
  void routinesAskTheirQuestion() {
    QFETCH(int, routine);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, buttons);
    QFETCH(int, esc);
    ScopedDialogResponder dialogs;
    dialogs.press(Qt::Key_Escape);
    const int result = routine == 0   ? ConfirmDeleteDlg("Іваненко Петро")
                       : routine == 1 ? ConfirmSaveDlg("Учні 5-А")
                                      : ShowMessage("Дані збережено!");
    QCOMPARE(result, esc);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().caption, caption);
    QCOMPARE(dialogs.last().text, text);
    QStringList shown;
    for (const ShownButton& button : dialogs.last().buttons) shown << button.caption;
    QCOMPARE(shown.join('|'), buttons);
    QVERIFY(dialogs.problems().isEmpty());
  }

  void callerCaptionAndCustomButtons() {
    ScopedDialogResponder dialogs;
    dialogs.press(Qt::Key_Escape).press(Qt::Key_Return);
    const TMsgBtnInfoArray own = {GetNewMsgButtonInfo(mbNo, "Н&і", 'S', mrNo),
                                  GetNewMsgButtonInfo(mbYes, "&Далі", 'L', mrYes)};
    // The caller's order stands; Esc answers the No button wherever it is.
    QCOMPARE(ShowCustomMessageDlg("Продовжити", mtConfirmation, own, 0, "Перенесення"), mrNo);
    QCOMPARE(dialogs.last().caption, QString("Перенесення"));
    QCOMPARE(dialogs.last().buttons.at(0).caption, QString("Н&і"));
    QCOMPARE(dialogs.last().buttons.at(1).caption, QString("&Далі"));
    // Enter answers the focused button, the first one.
    QCOMPARE(MessageDlg("Так чи ні", mtWarning, {mbYes, mbNo}), mrYes);
  }

  void closeBoxAnswersCancel() {
    ScopedDialogResponder dialogs;
    dialogs.close();
    QCOMPARE(MessageDlg("Текст", mtWarning, {mbOK, mbRetry}), mrCancel);
  }

  void correctMessage_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << ".";
    QTest::newRow("letter") << "Запис збережено" << "Запис збережено.";
    QTest::newRow("full stop") << "Запис збережено." << "Запис збережено.";
    QTest::newRow("question") << "Видалити?" << "Видалити?";
    QTest::newRow("question and exclamation") << "Видалити?!" << "Видалити?";
    QTest::newRow("two exclamations and a blank") << "Увага!! " << "Увага.";
    QTest::newRow("question among dots") << "Так?.. " << "Так?";
    QTest::newRow("question after a full stop") << "Далі.?!" << "Далі?";
    QTest::newRow("only marks") << ". ! ." << ".";
    QTest::newRow("only a question") << "?" << "?";
    QTest::newRow("inner marks stay") << "Клас 5-А! Учнів: 3" << "Клас 5-А! Учнів: 3.";
    QTest::newRow("line break is not trimmed") << "Рядок\r\n" << "Рядок\r\n.";
  }
  void correctMessage() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(GetCorrectMessage(message), shown);
  }

  void lineBreaksShownWithoutChangingTheText() {
    TfrmMessageDlg dialog(nullptr, "Перший\r\nДругий\n\rТретій\rЧетвертий", mtWarning,
                          rows({mbOK}), 0, {});
    auto* label = dialog.findChild<QLabel*>("lblMessage");
    QCOMPARE(label->text(), QString("Перший\nДругий\nТретій\nЧетвертий."));
    TfrmMessageDlg single(nullptr, "Перший", mtWarning, rows({mbOK}), 0, {});
    QVERIFY(label->height() > 3 * single.findChild<QLabel*>("lblMessage")->height());
  }

  void displayText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("crlf") << "a\r\nb" << "a\nb";
    QTest::newRow("lfcr") << "a\n\rb" << "a\nb";
    QTest::newRow("lone cr") << "a\rb" << "a\nb";
    QTest::newRow("two crlf") << "a\r\n\r\nb" << "a\n\nb";
    QTest::newRow("cr lf cr") << "a\r\n\rb" << "a\n\nb";
    QTest::newRow("two lf") << "a\n\nb" << "a\n\nb";
    QTest::newRow("none") << "abc" << "abc";
  }
  void displayText() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(klarn::displayText(stored), shown);
  }

  void shortMessageRowFromTheLeft() {
    TfrmMessageDlg dialog(nullptr, "Так?", mtConfirmation, rows({mbYes, mbNo}), 0, {});
    const QList<MessageButton*> buttons = dialog.buttons();
    QCOMPARE(dialog.width(), 2 * 75 + 8 + 24);
    QCOMPARE(buttons.at(0)->geometry(), QRect(12, dialog.height() - 36, 75, 25));
    QCOMPARE(buttons.at(1)->x(), 12 + 83);
    const int labelHeight = dialog.findChild<QLabel*>("lblMessage")->height();
    QCOMPARE(dialog.height(), labelHeight + 78);
  }

  void longMessageWidensAndCentres_data() {
    QTest::addColumn<TMsgDlgType>("type");
    QTest::addColumn<int>("labelLeft");
    QTest::addColumn<int>("extra");
    QTest::newRow("with picture") << mtWarning << 56 << 70;
    QTest::newRow("custom") << mtCustom << 12 << 38;
  }
  void longMessageWidensAndCentres() {
    QFETCH(TMsgDlgType, type);
    QFETCH(int, labelLeft);
    QFETCH(int, extra);
    const QString text = "Неможливо видалити клас, поки в ньому є учні та групи";
    TfrmMessageDlg dialog(nullptr, text, type, rows({mbYes, mbNo, mbCancel}), 0, {});
    auto* label = dialog.findChild<QLabel*>("lblMessage");
    const int rowWidth = 3 * 75 + 2 * 8;
    QVERIFY(label->width() + extra > rowWidth + 24);
    QCOMPARE(label->x(), labelLeft);
    QCOMPARE(dialog.width(), label->width() + extra);
    const QList<MessageButton*> buttons = dialog.buttons();
    QCOMPARE(buttons.at(0)->x(), (dialog.width() - rowWidth) / 2);
    QCOMPARE(buttons.at(2)->x(), buttons.at(0)->x() + 2 * 83);
  }

  void endlessLineWrapsWithinTheScreen() {
    const QString text = QString("Помилка сервера бази даних ").repeated(80);
    TfrmMessageDlg dialog(nullptr, text, mtError, rows({mbOK}), 0, {});
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    QVERIFY2(dialog.width() <= screenWidth, qPrintable(QString::number(dialog.width())));
    auto* label = dialog.findChild<QLabel*>("lblMessage");
    QVERIFY(label->wordWrap());
    QVERIFY(label->geometry().bottom() < dialog.buttons().at(0)->y());
  }

  void acceleratorKeys_data() {
    QTest::addColumn<quint16>("set");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("result");  // -1: the dialog stays open
    const quint16 yesNo = TMsgDlgButtons{mbYes, mbNo}.bits();
    const quint16 allYes = TMsgDlgButtons{mbYes, mbAll}.bits();
    QTest::newRow("F") << yesNo << int(Qt::Key_F) << "f" << 0 << 6;
    QTest::newRow("Cyrillic а") << yesNo << 0x0410 << "а" << 0 << 6;
    QTest::newRow("S") << yesNo << int(Qt::Key_S) << "s" << 0 << 7;
    QTest::newRow("Cyrillic і") << yesNo << 0x0406 << "і" << 0 << 7;
    QTest::newRow("shift F") << yesNo << int(Qt::Key_F) << "F" << int(Qt::ShiftModifier) << 6;
    QTest::newRow("alt F") << yesNo << int(Qt::Key_F) << "" << int(Qt::AltModifier) << 6;
    QTest::newRow("ctrl F") << yesNo << int(Qt::Key_F) << "" << int(Qt::ControlModifier) << -1;
    QTest::newRow("other letter") << yesNo << int(Qt::Key_Q) << "q" << 0 << -1;
    QTest::newRow("C is All") << allYes << int(Qt::Key_C) << "c" << 0 << 8;
    QTest::newRow("Cyrillic с is All") << allYes << 0x0421 << "с" << 0 << 8;
    QTest::newRow("ctrl C is no click") << allYes << int(Qt::Key_C) << ""
                                        << int(Qt::ControlModifier) << -1;
    QTest::newRow("ctrl insert") << allYes << int(Qt::Key_Insert) << ""
                                 << int(Qt::ControlModifier) << -1;
    QTest::newRow("same key twice: first button") << TMsgDlgButtons{mbOK, mbDetail}.bits()
                                                  << int(Qt::Key_R) << "r" << 0 << 1;
  }
  void acceleratorKeys() {
    QFETCH(quint16, set);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(int, result);
    bool stayedOpen = false;
    ScopedDialogResponder dialogs;
    dialogs
        .then([&](const ShownDialog& shown) {
          QTest::sendKeyEvent(QTest::Click, shown.window->focusWidget(), Qt::Key(key), text,
                              Qt::KeyboardModifiers(modifiers));
          return DialogReply::handled();
        })
        .then([&](const ShownDialog&) {
          stayedOpen = true;
          return DialogReply::close();
        });
    const int answer = MessageDlg("Усі учні", mtConfirmation, TMsgDlgButtons::fromBits(set));
    QCOMPARE(stayedOpen, result == -1);
    if (result != -1) QCOMPARE(answer, result);
  }

  void ctrlCCopiesTheShownMessage_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("C") << int(Qt::Key_C);
    QTest::newRow("Cyrillic с") << 0x0421;
    QTest::newRow("Insert") << int(Qt::Key_Insert);
  }
  void ctrlCCopiesTheShownMessage() {
    QFETCH(int, key);
    QGuiApplication::clipboard()->setText("інше");
    ScopedDialogResponder dialogs;
    dialogs.press(key, Qt::ControlModifier).answer(mrNo);
    QCOMPARE(MessageDlg("Видалити всіх!!", mtWarning, {mbAll, mbNo}), mrNo);
    QCOMPARE(clipboardText(), QString("Видалити всіх."));
  }

  void timedMessageCountsDown_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QStringList>("captions");  // after each tick until it closes
    QTest::newRow("five") << 5 << QStringList{"O&K(4)", "O&K(3)", "O&K(2)", "O&K(1)", "O&K(0)"};
    QTest::newRow("zero") << 0 << QStringList{};
    QTest::newRow("negative") << -3 << QStringList{};
  }
  void timedMessageCountsDown() {
    QFETCH(int, seconds);
    QFETCH(QStringList, captions);
    QStringList seen;
    QString firstCaption;
    int ticks = 0;
    int result = -1;
    bool timerRuns = false;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const ShownDialog& shown) {
      auto* dialog = qobject_cast<TfrmMessageDlg*>(shown.window);
      auto* timer = dialog->findChild<QTimer*>("timTimeOut");
      timerRuns = timer->isActive() && timer->interval() == 1000;
      firstCaption = shown.buttons.at(0).caption;
      // The timer's own ticks, without waiting a second for each.
      while (dialog->isVisible() && ticks < 10) {
        dialog->timTimeOutTimer();
        ++ticks;
        if (dialog->isVisible()) seen << dialog->buttons().at(0)->text();
      }
      result = dialog->result();
      return DialogReply::handled();
    });
    ShowTimingMessage("Копію створено", seconds);
    QVERIFY(timerRuns);
    QCOMPARE(firstCaption, QString("O&K(%1)").arg(seconds));
    QCOMPARE(seen, captions);
    QCOMPARE(ticks, captions.size() + 1);
    QCOMPARE(result, mrOk);
    QCOMPARE(dialogs.last().type, mtInformation);
    QCOMPARE(dialogs.last().caption, QString("Інформація"));
  }

  void createMessageButtonOnAnyWindow() {
    QDialog owner;
    const int next = CreateMessageButton("&Далі", &owner, 10, 20, mrYes, 'L');
    QCOMPARE(next, 10 + 83);
    auto* button = owner.findChild<MessageButton*>();
    QCOMPARE(button->geometry(), QRect(10, 20, 75, 25));
    owner.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(owner.result(), mrYes);
    QVERIFY(!owner.isVisible());
  }

  void escButtonChosenAgainOnRequest() {
    TfrmMessageDlg dialog;
    dialog.SetDlgType(mtWarning);
    dialog.SetMessageCaption("Текст");
    dialog.AddButtons(rows({mbOK, mbRetry}));
    QVERIFY(!dialog.escapeButton());
    CreateMessageButton("Н&і", &dialog, 0, 0, mrNo, 'S');
    SetCancelToNoOrCancel(&dialog);
    QVERIFY(dialog.escapeButton());
    QCOMPARE(dialog.escapeButton()->text(), QString("Н&і"));
    QWidget other;
    SetCancelToNoOrCancel(&other);  // not a message dialog: left alone
    SetCancelToNoOrCancel(nullptr);
  }

  void buttonTable() {
    QCOMPARE(int(cnstMessageButtonInfoArray.size()), 13);
    for (int kind = 0; kind < msgDlgBtnCount; ++kind) {
      const TMsgButtonInfo& row = cnstMessageButtonInfoArray[kind];
      QCOMPARE(int(row.Kind), kind);
      // The key of each caption is the key that carries its underlined letter.
      const qsizetype amp = row.Caption.indexOf('&');
      QVERIFY(amp >= 0);
      QCOMPARE(virtualKeyOfCharacter(row.Caption.at(amp + 1)), int(row.KeyCode));
    }
  }

  void physicalKeys_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("key");
    QTest::newRow("а") << "а" << int('F');
    QTest::newRow("А") << "А" << int('F');
    QTest::newRow("f") << "f" << int('F');
    QTest::newRow("й") << "й" << int('Q');
    QTest::newRow("ї") << "ї" << 221;
    QTest::newRow("ґ") << "ґ" << 220;
    QTest::newRow("є") << "є" << 222;
    QTest::newRow("ж") << "ж" << 186;
    QTest::newRow("ю") << "ю" << 190;
    QTest::newRow("[") << "[" << 219;
    QTest::newRow("digit") << "7" << int('7');
    QTest::newRow("russian ы") << "ы" << 0;
    QTest::newRow("sign") << "!" << 0;
  }
  void physicalKeys() {
    QFETCH(QString, character);
    QFETCH(int, key);
    QCOMPARE(virtualKeyOfCharacter(character.front()), key);
  }

  void loadedLibraryReportsItsVersion() {
    QCOMPARE(QByteArray(KlarnVersion()), QByteArray("1.0.0.0"));
    // The start-up check finds the version by name in the library the program loaded.
    void* library = dlopen("libKlarn.so.1", RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(library);
    using Version = const char* (*)();
    auto version = reinterpret_cast<Version>(dlsym(library, "KlarnVersion"));
    QVERIFY(version);
    QCOMPARE(QByteArray(version()), QByteArray("1.0.0.0"));
    dlclose(library);
  }
};

TAVN_TEST_MAIN(TestMessageDlg)
#include "tst_messagedlg.moc"
