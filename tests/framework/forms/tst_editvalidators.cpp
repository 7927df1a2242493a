// The edit checks of the person cards and the school passport, on a box the user typed into:
// the allowed characters (given by their Windows-1251 bytes) with an exact length or none, the
// rules of the pupil card's documents built on them, and the numeric range. A failure shows its
// message and brings the box forward on its tab page.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include "OraErrors.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "libDialogs.h"
#include "uEditValidators.h"

using tavn::test::ScopedDialogResponder;

namespace {

// Types the text key by key, Cyrillic too, as a Ukrainian keyboard sends it.
void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const int key = c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

// The character sets of the card's document rules.
const QString kCyrillicCapitals = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁЄЇІ"; // "Ґ" is not in it
const QString kLatinCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const QString kDigits = "0123456789";
const QString kDocument = "-" + kDigits + kLatinCapitals + kCyrillicCapitals;

// A box on the second page of a tab control, the first page shown: a failed check must bring
// the box's page forward and focus it.
struct PagedBox {
  QTabWidget pages;
  QLineEdit* edit = nullptr;

  explicit PagedBox(const QString& text) {
    auto* first = new QWidget;
    auto* second = new QWidget;
    pages.addTab(first, "Головне");
    pages.addTab(second, "Документи");
    edit = new QLineEdit(second);
    pages.show();
    pages.setCurrentIndex(1);
    edit->setFocus();
    typeText(edit, text);
    pages.setCurrentIndex(0);
  }
};

} // namespace

class TestEditValidators : public QObject {
  Q_OBJECT

 private slots:
  void charsFollowTheSetAndTheLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty box") << "" << kDigits << 10 << true << true;
    QTest::newRow("exact length") << "1234567890" << kDigits << 10 << true << true;
    QTest::newRow("one short") << "123456789" << kDigits << 10 << true << false;
    QTest::newRow("one long") << "12345678901" << kDigits << 10 << true << false;
    QTest::newRow("length 0 checks only characters") << "123" << kDigits << 0 << true << true;
    QTest::newRow("longer, exact off") << "12345678901" << kDigits << 10 << false << true;
    QTest::newRow("shorter, exact off") << "1" << kDigits << 10 << false << true;
    QTest::newRow("letter among digits") << "12а45" << kDigits << 0 << false << false;
    QTest::newRow("blank among digits") << "12 45" << kDigits << 0 << false << false;
    QTest::newRow("Ukrainian letters of the set") << "ІЄЇҐ" << "АБВГҐДЕЄІЇ" << 0 << false << true;
    QTest::newRow("letter not in the set") << "ІЯ" << "АБВГҐДЕЄІЇ" << 0 << false << false;
    QTest::newRow("small letter of a capital") << "і" << "І" << 0 << false << false;
    // A character outside the code page is in no set, even one made from it.
    QTest::newRow("outside the code page") << "Ř" << "ŘR" << 0 << false << false;
  }
  void charsFollowTheSetAndTheLength() {
    QFETCH(QString, text);
    QFETCH(QString, allowed);
    QFETCH(int, length);
    QFETCH(bool, exact);
    QFETCH(bool, passes);
    PagedBox box(text);
    QVERIFY(QTest::qWaitForWindowExposed(&box.pages));
    QCOMPARE(box.edit->text(), text);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QCOMPARE(forms::ValidateEditChars(box.edit, forms::CharSetOf(allowed), length,
                                      "Невірний ідентифікаційний код", exact),
             passes);
    QCOMPARE(dialogs.count(), passes ? 0 : 1);
    if (passes) {
      QCOMPARE(box.pages.currentIndex(), 0);
      return;
    }
    // The message box may end the text with its own full stop.
    QVERIFY(dialogs.last().text.startsWith("Невірний ідентифікаційний код"));
    QCOMPARE(box.pages.currentIndex(), 1);
    QCOMPARE(box.pages.focusWidget(), box.edit);
    QCOMPARE(box.edit->text(), text);
  }

  // The pupil card's document rules: each set, length and message as the card calls them.
  void documentRules_data() {
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    const QString uaSeries = "Серія українського паспорта має бути довжиною 2 символи\r\n"
                             "і містити лише великі літери кирилиці";
    const QString uaNumber = "Номер українського паспорта має бути довжиною 6 символів\r\n"
                             "і містити лише цифри";
    const QString series = "Серія паспорта має складатися з великих літер і не може бути "
                           "довшою за 10 символів";
    const QString ticket = "Серія учнівського має бути довжиною 2 символи і містити лише "
                           "великі літери латинського алфавіту";
    const QString postal = "Поштовий індекс складається з 5 цифр";
    const QString taxNumber =
        "Ідентифікаційний код має бути довжиною 10 символів і містити лише цифри";
    const QString birthSeries =
        "Серія свідоцтва про народження має містити лише великі літери, цифри та знак \"-\"";
    QTest::newRow("Ukrainian series") << kCyrillicCapitals << 2 << uaSeries << "КМ" << true;
    QTest::newRow("Ukrainian series І and Ї") << kCyrillicCapitals << 2 << uaSeries << "ІЇ"
                                              << true;
    QTest::newRow("Ukrainian series in Latin") << kCyrillicCapitals << 2 << uaSeries << "KM"
                                               << false;
    QTest::newRow("Ukrainian series with Ґ") << kCyrillicCapitals << 2 << uaSeries << "ҐА"
                                             << false;
    QTest::newRow("Ukrainian series small") << kCyrillicCapitals << 2 << uaSeries << "км"
                                            << false;
    QTest::newRow("Ukrainian series of 3") << kCyrillicCapitals << 2 << uaSeries << "КМН"
                                           << false;
    QTest::newRow("Ukrainian number") << kDigits << 6 << uaNumber << "123456" << true;
    QTest::newRow("Ukrainian number of 5") << kDigits << 6 << uaNumber << "12345" << false;
    QTest::newRow("other series Latin, hyphen, digits")
        << kDocument << 0 << series << "AB-12" << true;
    QTest::newRow("other series small Latin") << kDocument << 0 << series << "ab" << false;
    QTest::newRow("ticket series") << kLatinCapitals << 2 << ticket << "AB" << true;
    QTest::newRow("ticket series in Cyrillic") << kLatinCapitals << 2 << ticket << "АВ" << false;
    QTest::newRow("ticket series of 1") << kLatinCapitals << 2 << ticket << "A" << false;
    QTest::newRow("postal code") << kDigits << 5 << postal << "01001" << true;
    QTest::newRow("postal code of 4") << kDigits << 5 << postal << "0100" << false;
    QTest::newRow("tax number") << kDigits << 10 << taxNumber << "1234567890" << true;
    QTest::newRow("tax number with a letter") << kDigits << 10 << taxNumber << "123456789O"
                                              << false;
    QTest::newRow("birth series") << kDocument << 0 << birthSeries << "І-АБ" << true;
    QTest::newRow("birth series with a blank") << kDocument << 0 << birthSeries << "І АБ"
                                               << false;
    QTest::newRow("empty field") << kCyrillicCapitals << 2 << uaSeries << "" << true;
  }
  void documentRules() {
    QFETCH(QString, allowed);
    QFETCH(int, length);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    PagedBox box(text);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    const forms::TCharSet set = allowed == kDigits ? forms::DigitSet() : forms::CharSetOf(allowed);
    QCOMPARE(forms::ValidateEditChars(box.edit, set, length, message, length > 0), passes);
    QCOMPARE(dialogs.count(), passes ? 0 : 1);
    if (!passes) {
      QVERIFY2(dialogs.last().text.startsWith(message.section("\r\n", 0, 0)),
               qPrintable(dialogs.last().text));
      QCOMPARE(box.pages.focusWidget(), box.edit);
    }
  }

  // The digit set is the ten digits and nothing else.
  void digitSetHoldsTheTenDigits() {
    const forms::TCharSet digits = forms::DigitSet();
    QCOMPARE(int(digits.count()), 10);
    for (char c = '0'; c <= '9'; ++c) QVERIFY(digits.test(size_t(c)));
    QCOMPARE(forms::CharSetOf("ІІі"), forms::CharSetOf("Іі"));
    QVERIFY(forms::CharSetOf("Ґ").test(0xA5));
    QVERIFY(forms::CharSetOf("Ř").none());
  }

  void rangeTakesNumbersBetweenTheBounds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("message");
    const QString to99 = "Введене значення має бути в діапазоні від \"0\" до \"99\"";
    QTest::newRow("empty box") << "" << 0.0 << 99.0 << true << "";
    QTest::newRow("lower bound") << "0" << 0.0 << 99.0 << true << "";
    QTest::newRow("upper bound") << "99" << 0.0 << 99.0 << true << "";
    QTest::newRow("fraction") << "12.5" << 0.0 << 99.0 << true << "";
    QTest::newRow("above") << "100" << 0.0 << 99.0 << false << to99;
    QTest::newRow("just above") << "99.01" << 0.0 << 99.0 << false << to99;
    QTest::newRow("below") << "-1" << 0.0 << 99.0 << false << to99;
    QTest::newRow("fractional bounds") << "2" << 0.5 << 1.5 << false
                                       << "Введене значення має бути в діапазоні від \"0.5\" до "
                                          "\"1.5\"";
  }
  void rangeTakesNumbersBetweenTheBounds() {
    QFETCH(QString, text);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(bool, passes);
    QFETCH(QString, message);
    PagedBox box(text);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QCOMPARE(forms::ValidateEditRange(box.edit, minimum, maximum), passes);
    QCOMPARE(dialogs.count(), passes ? 0 : 1);
    if (!passes) {
      QVERIFY2(dialogs.last().text.startsWith(message), qPrintable(dialogs.last().text));
      QCOMPARE(box.pages.currentIndex(), 1);
      QCOMPARE(box.pages.focusWidget(), box.edit);
    }
  }

  // A text that is no number is the caller's error, not a failed check.
  void rangeRaisesOnText() {
    QLineEdit edit;
    typeText(&edit, "десять");
    ScopedDialogResponder dialogs;
    QVERIFY_THROWS_EXCEPTION(ora::EConvertError, forms::ValidateEditRange(&edit, 0, 99));
    QCOMPARE(dialogs.count(), 0);
  }
};

TAVN_TEST_MAIN(TestEditValidators)
#include "tst_editvalidators.moc"
