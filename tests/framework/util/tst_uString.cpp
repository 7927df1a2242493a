#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QTest>

#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "uString.h"

using namespace util;

class TestUString : public QObject {
  Q_OBJECT

 private slots:
  void testTextRoutines_data();
  void testTextRoutines();
  void testPosFrom_data();
  void testPosFrom();
  void testStrToOemWritesUkrainianIAsLatin();
  void testMaskToLikePattern_data();
  void testMaskToLikePattern();
  void testIsFloatInRange_data();
  void testIsFloatInRange();
  void testIsFloatInRangeRejectsNonNumbers_data();
  void testIsFloatInRangeRejectsNonNumbers();
  void testIsStrOfChars_data();
  void testIsStrOfChars();
  void testStrToFontAppliesCompleteFields();
  void testStrToFontBadFields_data();
  void testStrToFontBadFields();
  void testStrToFontSafeShowsTheError();
};

// One row per routine call: the routine, its arguments, the expected text.
void TestUString::testTextRoutines_data() {
  QTest::addColumn<QString>("actual");
  QTest::addColumn<QString>("expected");
  QTest::newRow("StrInArray exact") << QString::number(StrInArray("Дім", {"дім", "Дім"})) << "1";
  QTest::newRow("StrInArray case matters")
      << QString::number(StrInArray("ДІМ", {"дім", "Дім"})) << "0";
  QTest::newRow("StrInArray empty list") << QString::number(StrInArray("", {})) << "0";
  QTest::newRow("ReplaceChar every") << ReplaceChar("a.b.c", ".", "::") << "a::b::c";
  QTest::newRow("ReplaceChar cyrillic") << ReplaceChar("п'ять", "'", "’") << "п’ять";
  QTest::newRow("ReplaceChar empty char") << ReplaceChar("abc", "", "x") << "abc";
  QTest::newRow("ReplaceChar to nothing") << ReplaceChar("a b c", " ", "") << "abc";
  QTest::newRow("RepeatString 3") << RepeatString("ab", 3) << "ababab";
  QTest::newRow("RepeatString 0") << RepeatString("ab", 0) << "";
  QTest::newRow("RepeatString negative") << RepeatString("ab", -2) << "";
  QTest::newRow("CapitalizeStr") << CapitalizeStr("іВАНЕНКО") << "Іваненко";
  QTest::newRow("CapitalizeStr ґ") << CapitalizeStr("ґАНОК") << "Ґанок";
  QTest::newRow("CapitalizeStr one") << CapitalizeStr("є") << "Є";
  QTest::newRow("CapitalizeStr empty") << CapitalizeStr("") << "";
}

void TestUString::testTextRoutines() {
  QFETCH(QString, actual);
  QFETCH(QString, expected);
  QCOMPARE(actual, expected);
}

void TestUString::testPosFrom_data() {
  QTest::addColumn<QString>("sub");
  QTest::addColumn<QString>("text");
  QTest::addColumn<qsizetype>("start");
  QTest::addColumn<qsizetype>("expected");
  QTest::newRow("first") << "ab" << "abcab" << qsizetype(1) << qsizetype(1);
  QTest::newRow("after start") << "ab" << "abcab" << qsizetype(2) << qsizetype(4);
  QTest::newRow("at start") << "ab" << "abcab" << qsizetype(4) << qsizetype(4);
  QTest::newRow("past last") << "ab" << "abcab" << qsizetype(5) << qsizetype(0);
  QTest::newRow("start beyond text") << "ab" << "abcab" << qsizetype(50) << qsizetype(0);
  QTest::newRow("start zero") << "ab" << "abcab" << qsizetype(0) << qsizetype(0);
  QTest::newRow("start negative") << "ab" << "abcab" << qsizetype(-3) << qsizetype(0);
  QTest::newRow("absent") << "x" << "abcab" << qsizetype(1) << qsizetype(0);
  QTest::newRow("empty sub") << "" << "abc" << qsizetype(1) << qsizetype(0);
  QTest::newRow("cyrillic") << "ї" << "їжак і їжа" << qsizetype(2) << qsizetype(8);
}

void TestUString::testPosFrom() {
  QFETCH(QString, sub);
  QFETCH(QString, text);
  QFETCH(qsizetype, start);
  QFETCH(qsizetype, expected);
  QCOMPARE(PosFrom(sub, text, start), expected);
}

void TestUString::testStrToOemWritesUkrainianIAsLatin() {
  QCOMPARE(StrToOem("Інформація: і є ї"), QByteArray("Iнформацiя: i є ї"));
  // Long texts are converted whole, not cut at a buffer size.
  const QString longText = QString("Ірина ").repeated(100);
  QCOMPARE(StrToOem(longText), QString("Iрина ").repeated(100).toLocal8Bit());
  QCOMPARE(StrToOem(""), QByteArray());
}

void TestUString::testMaskToLikePattern_data() {
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QString>("pattern");
  QTest::newRow("wildcards") << "Іван*ко?" << "Іван%ко_";
  QTest::newRow("blanks dropped") << " Петр енко " << "Петренко";
  QTest::newRow("apostrophe kept single") << "Дем'ян*" << "Дем'ян%";
  QTest::newRow("typographic apostrophe") << "Дем’ян" << "Дем’ян";
  QTest::newRow("modifier apostrophe") << "Демʼян" << "Демʼян";
  QTest::newRow("ukrainian letters") << "ҐґЄєІіЇї" << "ҐґЄєІіЇї";
  QTest::newRow("latin digits punctuation") << "AbC-1,2.3" << "AbC-1,2.3";
  QTest::newRow("sql specials dropped") << "a%b_c;d\\e\"f)" << "abcdef";
  QTest::newRow("like wildcards typed by user dropped") << "100%" << "100";
  QTest::newRow("other scripts dropped") << "Ёё€ß" << "";
  QTest::newRow("only dropped characters") << "  ;; ()" << "";
  QTest::newRow("empty") << "" << "";
}

void TestUString::testMaskToLikePattern() {
  QFETCH(QString, mask);
  QFETCH(QString, pattern);
  QCOMPARE(MaskToLikePattern(mask), pattern);
}

void TestUString::testIsFloatInRange_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("max");
  QTest::addColumn<double>("min");
  QTest::addColumn<bool>("expected");
  QTest::newRow("lower bound") << "0.5" << 99.5 << 0.5 << true;
  QTest::newRow("upper bound") << "99.5" << 99.5 << 0.5 << true;
  QTest::newRow("inside") << "18" << 99.5 << 0.5 << true;
  QTest::newRow("below") << "0.49" << 99.5 << 0.5 << false;
  QTest::newRow("above") << "99.51" << 99.5 << 0.5 << false;
  QTest::newRow("blanks around") << " 12.25 " << 99.5 << 0.5 << true;
  QTest::newRow("negative") << "-1" << 0.0 << -2.0 << true;
  QTest::newRow("exponent") << "1e1" << 99.5 << 0.5 << true;
}

void TestUString::testIsFloatInRange() {
  QFETCH(QString, text);
  QFETCH(double, max);
  QFETCH(double, min);
  QFETCH(bool, expected);
  QCOMPARE(IsFloatInRange(text, max, min), expected);
}

void TestUString::testIsFloatInRangeRejectsNonNumbers_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << "";
  QTest::newRow("comma decimals") << "0,5";
  QTest::newRow("letters") << "пів";
  QTest::newRow("group separator") << "1,000";
  QTest::newRow("not a number") << "nan";
  QTest::newRow("infinity") << "inf";
}

void TestUString::testIsFloatInRangeRejectsNonNumbers() {
  QFETCH(QString, text);
  try {
    IsFloatInRange(text, 1e300, -1e300);
    QFAIL("no conversion error");
  } catch (const ora::EConvertError& error) {
    QCOMPARE(error.kind(), ora::EConvertError::Float);
    QVERIFY(error.message().contains("'" + text + "'"));
  }
}

void TestUString::testIsStrOfChars_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("length");
  QTest::addColumn<bool>("exact");
  QTest::addColumn<bool>("expected");
  QTest::newRow("all allowed") << "0123" << 0 << false << true;
  QTest::newRow("one not allowed") << "01a3" << 0 << false << false;
  QTest::newRow("exact length met") << "0123" << 4 << true << true;
  QTest::newRow("exact length missed") << "012" << 4 << true << false;
  QTest::newRow("length without exact") << "012" << 4 << false << true;
  QTest::newRow("exact with zero length") << "012" << 0 << true << true;
  QTest::newRow("empty text") << "" << 0 << false << true;
  QTest::newRow("empty text exact") << "" << 2 << true << false;
}

void TestUString::testIsStrOfChars() {
  QFETCH(QString, text);
  QFETCH(int, length);
  QFETCH(bool, exact);
  QFETCH(bool, expected);
  QCOMPARE(IsStrOfChars(text, "0123456789", length, exact), expected);
}

void TestUString::testStrToFontAppliesCompleteFields() {
  const QString family = QFontDatabase::families().value(0);
  QVERIFY2(!family.isEmpty(), "no font installed");
  QFont font;
  QColor color;
  // charset; colour (blue 255, green 128, red 0); height; name; size; style bold+underline;
  // then an incomplete field that must be ignored.
  StrToFont("204;8421376;-11;" + family + ";10;5;7", font, &color);
  QCOMPARE(color, QColor(0, 128, 128));
  QCOMPARE(font.family(), family);
  QCOMPARE(font.pointSize(), 10);
  QVERIFY(font.bold());
  QVERIFY(!font.italic());
  QVERIFY(font.underline());
  QVERIFY(!font.strikeOut());

  // Only the height: it becomes the pixel size.
  QFont small;
  StrToFont("204;0;-13;", small);
  QCOMPARE(small.pixelSize(), 13);

  // A system colour (window text) takes the palette's colour.
  StrToFont("0;-16777208;", font, &color);
  QCOMPARE(color, QGuiApplication::palette().color(QPalette::Active, QPalette::Text));
}

void TestUString::testStrToFontBadFields_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  // What the fields before the bad one left: point size, pixel size (-1: not set).
  QTest::addColumn<int>("pointSize");
  QTest::addColumn<int>("pixelSize");
  const QString bad = "Модуль uString.StrToFont: параметр (%1) має невiдповiдний тип";
  QTest::newRow("charset") << "x;0;" << bad.arg("Charset") << 7 << -1;
  QTest::newRow("colour") << "0;red;" << bad.arg("Color") << 7 << -1;
  QTest::newRow("height") << "0;0;;" << bad.arg("Height") << 7 << -1;
  QTest::newRow("size") << "0;0;-11;%1;big;" << bad.arg("Size") << -1 << 11;
  QTest::newRow("style") << "0;0;-11;%1;9;b;" << bad.arg("Style") << 9 << -1;
  QTest::newRow("font not installed")
      << "0;0;-11;Шрифт Якого Немає;9;0;"
      << "Модуль uString.StrToFont: шрифт \"Шрифт Якого Немає\" не встановлений в системі" << -1
      << 11;
}

void TestUString::testStrToFontBadFields() {
  QFETCH(QString, text);
  QFETCH(QString, message);
  QFETCH(int, pointSize);
  QFETCH(int, pixelSize);
  const QString family = QFontDatabase::families().value(0);
  QFont font;
  font.setPointSize(7);
  try {
    StrToFont(text.contains("%1") ? text.arg(family) : text, font);
    QFAIL("no conversion error");
  } catch (const EFontConvertError& error) {
    QCOMPARE(error.message(), message);
  }
  QCOMPARE(font.pointSize(), pointSize);
  QCOMPARE(font.pixelSize(), pixelSize);
}

void TestUString::testStrToFontSafeShowsTheError() {
  QFont font;
  font.setPointSize(7);
  tavn::test::ScopedDialogResponder dialogs;
  dialogs.click("ОК");
  StrToFontSafe("0;0;-11;Шрифт Якого Немає;9;0;", font);
  QCOMPARE(dialogs.count(), 1);
  QCOMPARE(dialogs.last().type, klarn::mtInformation);
  QCOMPARE(dialogs.last().text,
           "Модуль uString.StrToFont: шрифт \"Шрифт Якого Немає\" не встановлений в системі.");
  QCOMPARE(font.pixelSize(), 11);
  // A good text shows nothing.
  StrToFontSafe("0;0;-12;", font);
  QCOMPARE(dialogs.count(), 1);
  QCOMPARE(font.pixelSize(), 12);
  QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
}

TAVN_TEST_MAIN(TestUString)
#include "tst_uString.moc"
