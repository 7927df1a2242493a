// The name lists the person cards offer: their sizes, first and last names, the order of the
// Windows-1251 bytes, each list built on its first need, and the targets' content replaced.
// And the edit checks of the cards: allowed characters with a length, a numeric range.
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include "OraErrors.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestMain.h"
#include "uCp1251.h"
#include "uEditValidators.h"
#include "uNames.h"

using namespace pupils;
using namespace tavn::test;

class TestNameLists : public QObject {
  Q_OBJECT

 private slots:
  // Runs first: nothing has built a list before it in this process.
  void firstFemaleCallBuildsOnlyTheFemaleLists() {
    QVERIFY(!IsNameListBuilt(TNameListKind::FemaleFirstNames));
    QStringList first{"старе"}, patronymics{"старе", "ще"};
    FillNameLists(first, patronymics, true);
    QVERIFY(IsNameListBuilt(TNameListKind::FemaleFirstNames));
    QVERIFY(IsNameListBuilt(TNameListKind::FemalePatronymics));
    QVERIFY(!IsNameListBuilt(TNameListKind::MaleFirstNames));
    QVERIFY(!IsNameListBuilt(TNameListKind::MalePatronymics));
    QCOMPARE(first, BuildFemaleFirstNames());
    QCOMPARE(patronymics, BuildFemalePatronymics());
    // The same sex again: the same names, nothing appended.
    FillNameLists(first, patronymics, true);
    QCOMPARE(first.size(), 499);
    QCOMPARE(patronymics.size(), 687);
    FillNameLists(first, patronymics, false);
    QCOMPARE(first.size(), 365);
    QCOMPARE(patronymics.size(), 648);
    QVERIFY(IsNameListBuilt(TNameListKind::MaleFirstNames));
  }

  void listsHoldTheirNamesInCodePageOrder_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("beforeA");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("last");
    QTest::newRow("male first names")
        << BuildMaleFirstNames() << 365 << 19
        << QStringList{"Євген", "Євгеній", "Єгор", "Єлісей", "Ібраім"}
        << QStringList{"Яніс", "Янош", "Ярема", "Ярослав"};
    QTest::newRow("male patronymics")
        << BuildMalePatronymics() << 648 << 43
        << QStringList{"Євгенійович", "Євгенович", "Євгеньович", "Євстафійович"}
        << QStringList{"Яношович", "Яремович", "Ярославович", "Яшарович"};
    QTest::newRow("female first names")
        << BuildFemaleFirstNames() << 499 << 38
        << QStringList{"Єва", "Євгенія", "Євгена", "Євдокія", "Єлена"}
        << QStringList{"Янина", "Ярина", "Ярослава", "Ярославна"};
    QTest::newRow("female patronymics")
        << BuildFemalePatronymics() << 687 << 48
        << QStringList{"Євгеніївна", "Євгенівна", "Євдокимівна", "Євстафіївна"}
        << QStringList{"Яромирівна", "Ярополківна", "Ярославівна", "Яшарівна"};
  }
  void listsHoldTheirNamesInCodePageOrder() {
    QFETCH(QStringList, names);
    QFETCH(int, size);
    QFETCH(int, beforeA);
    QFETCH(QStringList, first);
    QFETCH(QStringList, last);
    QCOMPARE(names.size(), size);
    QCOMPARE(names.mid(0, first.size()), first);
    QCOMPARE(names.mid(size - last.size()), last);
    QCOMPARE(names.indexOf(QRegularExpression("А.*")), beforeA);
    for (int i = 0; i < names.size(); ++i) {
      bool encoded = false;
      util::ToCp1251(names[i], &encoded);
      QVERIFY2(encoded, qPrintable(names[i]));
      // Strictly ascending: ordered and no name twice.
      if (i > 0) QVERIFY2(util::Cp1251Less(names[i - 1], names[i]), qPrintable(names[i]));
    }
  }

  // Within a name "і" sorts before "а", and variant spellings stay side by side.
  void codePageOrderInsideNames() {
    const QStringList male = BuildMaleFirstNames();
    QVERIFY(male.indexOf("Ібраім") < male.indexOf("Ібрагім"));
    QVERIFY(male.indexOf("Акім") >= 0 && male.indexOf("Акім") < male.indexOf("Аким"));
    QVERIFY(male.contains("Федір") && male.contains("Федор"));
    QVERIFY(male.contains("Яків") && male.contains("Яков"));
  }

  // The drop-downs get the names; what the user typed stays in the edit.
  void dropDownsGetTheNamesAndKeepTheText() {
    QComboBox first, patronymics;
    first.setEditable(true);
    patronymics.setEditable(true);
    first.addItems({"Іван", "Петро"});
    first.setEditText("Марічка");
    FillNameLists(&first, &patronymics, true);
    QCOMPARE(first.count(), 499);
    QCOMPARE(patronymics.count(), 687);
    QCOMPARE(first.currentText(), QString("Марічка"));
    QCOMPARE(first.findText("Іван"), -1);
    FillNameLists(&first, &patronymics, false);
    QCOMPARE(first.count(), 365);
    QVERIFY(first.findText("Іван") >= 0);
  }

  void editCharsFollowTheSetAndTheLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("passes");
    const QString digits = "0123456789";
    QTest::newRow("empty box") << "" << digits << 10 << true << true;
    QTest::newRow("exact length") << "1234567890" << digits << 10 << true << true;
    QTest::newRow("one short") << "123456789" << digits << 10 << true << false;
    QTest::newRow("length 0 checks only characters") << "123" << digits << 0 << true << true;
    QTest::newRow("longer, exact off") << "12345678901" << digits << 10 << false << true;
    QTest::newRow("letter among digits") << "12а45" << digits << 0 << false << false;
    QTest::newRow("Cyrillic set") << "ІЄЇҐ" << "АБВГҐДЕЄІЇ" << 0 << false << true;
    QTest::newRow("not in the set") << "ІЯ" << "АБВГҐДЕЄІЇ" << 0 << false << false;
    QTest::newRow("outside the code page") << "Ř" << "ŘR" << 0 << false << false;
  }
  void editCharsFollowTheSetAndTheLength() {
    QFETCH(QString, text);
    QFETCH(QString, allowed);
    QFETCH(int, length);
    QFETCH(bool, exact);
    QFETCH(bool, passes);
    QTabWidget pages;
    auto* other = new QWidget;
    auto* page = new QWidget;
    pages.addTab(other, "Головне");
    pages.addTab(page, "Документи");
    auto* edit = new QLineEdit(page);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    pages.setCurrentIndex(0);
    edit->setFocus();
    typeText(edit, text);
    QCOMPARE(edit->text(), text);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QCOMPARE(forms::ValidateEditChars(edit, forms::CharSetOf(allowed), length,
                                      "Невірний ідентифікаційний код", exact),
             passes);
    QCOMPARE(dialogs.count(), passes ? 0 : 1);
    if (!passes) {
      // The message box may end the text with its own full stop.
      QVERIFY(dialogs.last().text.startsWith("Невірний ідентифікаційний код"));
      // The box is shown and focused for the correction.
      QCOMPARE(pages.currentIndex(), 1);
      QCOMPARE(pages.focusWidget(), edit);
    }
  }

  void editRangeTakesNumbersBetweenTheBounds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty box") << "" << true;
    QTest::newRow("lower bound") << "0" << true;
    QTest::newRow("upper bound") << "99" << true;
    QTest::newRow("fraction") << "12.5" << true;
    QTest::newRow("above") << "100" << false;
    QTest::newRow("below") << "-1" << false;
  }
  void editRangeTakesNumbersBetweenTheBounds() {
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QLineEdit edit;
    edit.show();
    typeText(&edit, text);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QCOMPARE(forms::ValidateEditRange(&edit, 0, 99), passes);
    QCOMPARE(dialogs.count(), passes ? 0 : 1);
    if (!passes)
      QVERIFY(dialogs.last().text.startsWith(
          "Введене значення має бути в діапазоні від \"0\" до \"99\""));
  }

  // A text that is no number is the caller's error, not a failed check.
  void editRangeRaisesOnText() {
    QLineEdit edit;
    typeText(&edit, "десять");
    ScopedDialogResponder dialogs;
    QVERIFY_THROWS_EXCEPTION(ora::EConvertError, forms::ValidateEditRange(&edit, 0, 99));
    QCOMPARE(dialogs.count(), 0);
  }
};

TAVN_TEST_MAIN(TestNameLists)
#include "tst_namelists.moc"
