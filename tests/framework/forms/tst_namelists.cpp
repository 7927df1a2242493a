// The name lists the person cards offer: their sizes, first and last names, the order of the
// Windows-1251 bytes, each list built on its first need, and the targets' content replaced.
#include <QComboBox>
#include <QRegularExpression>
#include <QtTest>

#include "TestMain.h"
#include "uCp1251.h"
#include "uNames.h"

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
};

TAVN_TEST_MAIN(TestNameLists)
#include "tst_namelists.moc"
