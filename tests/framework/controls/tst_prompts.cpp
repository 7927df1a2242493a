// The prompts for strings and dates and the file field, driven by keys as a user drives them.
#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "Klarn.h"
#include "ScopedDialogResponder.h"
#include "TPOK.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "cisFileEdit.h"
#include "fAskDate.h"
#include "fAskString.h"
#include "uToolbar.h"

using namespace controls;
using tavn::test::ScopedDialogResponder;

namespace {

// Types any letters key by key, Cyrillic too, as a Ukrainian keyboard sends them.
void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const int key = c.unicode() < 128 && c.isLetterOrNumber() ? c.toUpper().unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// The user clears an edit of the prompt, types text and, when asked, presses a key there.
ScopedDialogResponder::Answer typeInto(const QString& edit, const QString& text,
                                       int key = 0) {
  return [=](const klarn::ShownDialog& shown) {
    auto* field = shown.window->findChild<QLineEdit*>(edit);
    if (!field) return klarn::DialogReply::close();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, text);
    if (key) QTest::keyClick(field, Qt::Key(key));
    return klarn::DialogReply::handled();
  };
}

// What the prompt showed: title | label(s) | footer buttons.
struct Seen {
  QString title, labels, buttons, text2, echo;
};

ScopedDialogResponder::Answer look(Seen& seen) {
  return [&seen](const klarn::ShownDialog& shown) {
    seen.title = shown.caption;
    QStringList labels;
    for (auto* label : shown.window->findChildren<QLabel*>())
      if (label->objectName().startsWith("lbl")) labels << label->text();
    seen.labels = labels.join('|');
    QStringList buttons;
    for (const auto& button : shown.buttons) buttons << button.caption;
    seen.buttons = buttons.join('|');
    if (auto* second = shown.window->findChild<QLineEdit*>("edStringToInput2"))
      seen.text2 = second->text();
    if (auto* first = shown.window->findChild<QLineEdit*>("etStringToInput"))
      seen.echo = first->echoMode() == QLineEdit::Password ? "masked" : "plain";
    return klarn::DialogReply::handled();
  };
}

} // namespace

class TestPrompts : public QObject {
  Q_OBJECT

 private slots:
  void askString_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");  // pressed in the edit after typing
    QTest::addColumn<QString>("result");
    QTest::newRow("Enter answers") << "" << 0 << "5-А" << int(Qt::Key_Return) << "5-А";
    QTest::newRow("keypad Enter answers") << "" << 0 << "5-Б" << int(Qt::Key_Enter) << "5-Б";
    QTest::newRow("Esc gives nothing") << "5-А" << 0 << "6-В" << int(Qt::Key_Escape) << "";
    QTest::newRow("typing stops at the maximum")
        << "" << 4 << "абвгґд" << int(Qt::Key_Return) << "абвг";
    QTest::newRow("no maximum") << QString(300, 'x') << 0 << QString(300, 'y')
                                << int(Qt::Key_Return) << QString(300, 'y');
  }
  void askString() {
    QFETCH(QString, initial);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, result);
    Seen seen;
    ScopedDialogResponder dialogs;
    dialogs.then(look(seen)).then(typeInto("etStringToInput", typed, key));
    QCOMPARE(AskString("Назва посади:", initial, "Нова посада", maxLength), result);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(seen.title, "Нова посада");
    QCOMPARE(seen.labels, "Назва посади:");
    QCOMPARE(seen.buttons, "Так|Відмінити");
  }

  void askStringShowsInitialTextAndOkKeepsIt() {
    ScopedDialogResponder dialogs;
    QString shown;
    dialogs.then([&](const klarn::ShownDialog& dialog) {
      shown = dialog.window->findChild<QLineEdit*>("etStringToInput")->text();
      return klarn::DialogReply::handled();
    });
    dialogs.click("Так");
    QCOMPARE(AskString("Кабінет:", "101", "Кабінет", 3), "101");
    QCOMPARE(shown, "101");
  }

  void askStringRefusesInitialTextLongerThanMaximum() {
    ScopedDialogResponder dialogs;
    try {
      AskString("Кабінет:", "1011", "Кабінет", 3);
      QFAIL("no assertion");
    } catch (const EAssertionFailed& error) {
      QVERIFY(error.message().contains(
          "Довжина рядку, що передається, більша за максимальну довжину."));
    }
    QCOMPARE(dialogs.count(), 0);
  }

  void askTwoStrings_data() {
    QTest::addColumn<int>("lastKey");
    QTest::addColumn<QChar>("passwordChar");
    QTest::addColumn<bool>("result");
    QTest::newRow("Enter in the second edit") << int(Qt::Key_Return) << QChar() << true;
    QTest::newRow("masked") << int(Qt::Key_Return) << QChar('*') << true;
    QTest::newRow("Esc: values still returned") << int(Qt::Key_Escape) << QChar() << false;
  }
  void askTwoStrings() {
    QFETCH(int, lastKey);
    QFETCH(QChar, passwordChar);
    QFETCH(bool, result);
    forms::TImageList pictures("ilOwn", 16, 16, nullptr);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    pictures.Add(red);
    forms::TTBItem item("biPassword", "Змінити пароль", 0, nullptr);
    item.SetImages(&pictures);
    Seen seen;
    QIcon windowIcon;
    ScopedDialogResponder dialogs;
    dialogs.then(look(seen))
        .then([&](const klarn::ShownDialog& shown) {
          windowIcon = shown.window->windowIcon();
          return klarn::DialogReply::handled();
        })
        .then(typeInto("etStringToInput", "Тарас"))
        .then(typeInto("edStringToInput2", "Шевченко", lastKey));
    QString first = "x", second = "y";
    QCOMPARE(AskTwoStrings("Користувач", "Ім'я:", "Прізвище:", first, second, "", "Петренко",
                           &item, passwordChar),
             result);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(first, "Тарас");
    QCOMPARE(second, "Шевченко");
    QCOMPARE(seen.title, "Користувач");
    QCOMPARE(seen.labels, "Ім'я:|Прізвище:");
    QCOMPARE(seen.text2, "Петренко");
    QCOMPARE(seen.echo, passwordChar.isNull() ? "plain" : "masked");
    QCOMPARE(windowIcon.pixmap(16, 16).toImage().pixelColor(5, 5), QColor(Qt::red));
  }

  void askDate_data() {
    QTest::addColumn<QString>("typed");  // typed over the whole date
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<QDate>("date");
    QTest::newRow("typed and saved")
        << "15.09.2024" << "Зберегти" << int(klarn::mrOk) << QDate(2024, 9, 15);
    QTest::newRow("today saved") << "" << "Зберегти" << int(klarn::mrOk)
                                 << QDate::currentDate();
    QTest::newRow("cancelled, the date still given")
        << "01.06.2023" << "Відмінити" << int(klarn::mrCancel) << QDate(2023, 6, 1);
  }
  void askDate() {
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(QDate, date);
    Seen seen;
    QDate started;
    ScopedDialogResponder dialogs;
    dialogs.then(look(seen)).then([&](const klarn::ShownDialog& shown) {
      auto* picker = shown.window->findChild<QDateEdit*>("dcbDate");
      started = picker->date();
      picker->setFocus();
      // Day, month and year typed each into its own part of the date.
      const QStringList parts = typed.split('.', Qt::SkipEmptyParts);
      const QDateTimeEdit::Section sections[] = {QDateTimeEdit::DaySection,
                                                 QDateTimeEdit::MonthSection,
                                                 QDateTimeEdit::YearSection};
      for (int i = 0; i < parts.size(); ++i) {
        picker->setSelectedSection(sections[i]);
        QTest::keyClicks(picker, parts[i]);
      }
      return klarn::DialogReply::handled();
    });
    dialogs.click(button);
    QDate answered;
    QCOMPARE(AskDate("Дата наказу", "Дата:", answered), result);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(started, QDate::currentDate());
    QCOMPARE(answered, date);
    QCOMPARE(seen.title, "Дата наказу");
    QCOMPARE(seen.labels, "Дата:");
    QCOMPARE(seen.buttons, "Зберегти|Відмінити");
  }

  // The file field opens the system's dialog from its button and from Alt+Down.
  void fileEdit_data() {
    QTest::addColumn<bool>("saveDialog");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("choose");
    QTest::newRow("save dialog from the button") << true << false << true;
    QTest::newRow("open dialog from Alt+Down") << false << true << true;
    QTest::newRow("cancelled keeps the text") << true << true << false;
  }
  void fileEdit() {
    QFETCH(bool, saveDialog);
    QFETCH(bool, byKey);
    QFETCH(bool, choose);
    QTemporaryDir folder;
    QFile existing(folder.filePath("school.csv"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    forms::TfrmTemplatePBOk window;
    auto* edit = new TisFileEdit(window.ClientArea());
    edit->ODDefaultExt = "csv";
    edit->ODFilter = "CSV|*.csv|Усі файли|*.*";
    edit->ODTitle = "Файл експорту";
    edit->IsSaveDialog = saveDialog;
    edit->setText(folder.filePath("school.csv"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString title, startName;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown.window.data());
      if (!dialog) return klarn::DialogReply::close();
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      mode = dialog->acceptMode();
      startName = dialog->selectedFiles().value(0);
      if (!choose) return klarn::DialogReply::close();
      dialog->selectFile(folder.filePath(saveDialog ? "new" : "school.csv"));
      QMetaObject::invokeMethod(dialog, "accept");
      return klarn::DialogReply::handled();
    });
    if (byKey)
      QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    else
      edit->ButtonAction()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(title, "Файл експорту");
    QCOMPARE(filters, (QStringList{"CSV (*.csv)", "Усі файли (*)"}));
    QCOMPARE(mode, saveDialog ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(startName, folder.filePath("school.csv"));
    const QString expected =
        choose && saveDialog ? folder.filePath("new.csv") : folder.filePath("school.csv");
    QCOMPARE(edit->text(), expected);
  }
};

TAVN_TEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
