// The Windows-1251 code page: every character's byte as the system's own converter (iconv)
// gives it, the encoding of texts with the characters it lacks, and the comparison by bytes
// that puts the Ukrainian letters Ґ, Є, І, Ї (0xA5-0xBF) before "А" (0xC0), as the older
// program's orderings do.
#include <iconv.h>

#include <algorithm>

#include <QtTest>

#include "TestMain.h"
#include "uCp1251.h"

namespace {

// The byte the C library's converter gives the character; -1 when the code page has none.
int iconvByte(iconv_t cd, char16_t unit) {
  QByteArray utf8 = QString(QChar(unit)).toUtf8();
  char out[8];
  char* in = utf8.data();
  size_t inLeft = size_t(utf8.size());
  char* outPtr = out;
  size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0) return -1;
  if (outPtr - out != 1) return -1;
  return static_cast<unsigned char>(out[0]);
}

} // namespace

class TestCp1251 : public QObject {
  Q_OBJECT

 private slots:
  // Every character of the Basic Multilingual Plane, against the system's table.
  void bytesAgreeWithTheSystemConverter() {
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    QVERIFY2(cd != iconv_t(-1), "iconv has no CP1251");
    int mapped = 0;
    QStringList differences;
    for (int u = 0; u <= 0xFFFF; ++u) {
      if (u >= 0xD800 && u <= 0xDFFF) continue; // halves of surrogate pairs are no characters
      const int expected = iconvByte(cd, char16_t(u));
      const int actual = util::Cp1251Byte(QChar(char16_t(u)));
      if (expected >= 0) ++mapped;
      if (expected != actual)
        differences << QString("U+%1: %2 for %3").arg(u, 4, 16, QChar('0')).arg(actual).arg(expected);
    }
    iconv_close(cd);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.mid(0, 20).join('\n')));
    // The code page defines 255 of its 256 bytes (0x98 is unused).
    QCOMPARE(mapped, 255);
  }

  void bytesOfTheUkrainianLetters_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("byte");
    QTest::newRow("Ґ") << "Ґ" << 0xA5;
    QTest::newRow("Є") << "Є" << 0xAA;
    QTest::newRow("Ї") << "Ї" << 0xAF;
    QTest::newRow("І") << "І" << 0xB2;
    QTest::newRow("і") << "і" << 0xB3;
    QTest::newRow("ґ") << "ґ" << 0xB4;
    QTest::newRow("є") << "є" << 0xBA;
    QTest::newRow("ї") << "ї" << 0xBF;
    QTest::newRow("А") << "А" << 0xC0;
    QTest::newRow("я") << "я" << 0xFF;
    QTest::newRow("№") << "№" << 0xB9;
    QTest::newRow("apostrophe ’") << "’" << 0x92;
  }
  void bytesOfTheUkrainianLetters() {
    QFETCH(QString, letter);
    QFETCH(int, byte);
    QCOMPARE(util::Cp1251Byte(letter.at(0)), byte);
  }

  // A character the code page lacks becomes "?" and clears ok; the rest stay as they are.
  void encodingMarksWhatTheCodePageLacks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty") << "" << QByteArray() << true;
    QTest::newRow("Ukrainian") << "Їжак Ґанок" << QByteArray("\xAF\xE6\xE0\xEA \xA5\xE0\xED\xEE\xEA")
                               << true;
    QTest::newRow("Latin and digits") << "AB-12" << QByteArray("AB-12") << true;
    QTest::newRow("Czech Ř") << "ŘА" << QByteArray("?\xC0") << false;
    QTest::newRow("a real question mark") << "?" << QByteArray("?") << true;
    QTest::newRow("outside the plane") << QString::fromUtf8("А\xF0\x9F\x98\x80")
                                       << QByteArray("\xC0??") << false;
  }
  void encodingMarksWhatTheCodePageLacks() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    bool encoded = !ok;
    QCOMPARE(util::ToCp1251(text, &encoded), bytes);
    QCOMPARE(encoded, ok);
  }

  // Less by the unsigned bytes: the Ukrainian letters before "А", capitals before small
  // letters, a prefix before the longer text.
  void comparisonFollowsTheBytes_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("Ґ before А") << "Ґава" << "Андрій" << true;
    QTest::newRow("Є before А") << "Євген" << "Аарон" << true;
    QTest::newRow("Ї before А") << "Їжак" << "Абетка" << true;
    QTest::newRow("І before А") << "Іван" << "Антон" << true;
    QTest::newRow("Ґ before Є") << "Ґ" << "Є" << true;
    QTest::newRow("Є before Ї") << "Є" << "Ї" << true;
    QTest::newRow("Ї before І") << "Ї" << "І" << true;
    QTest::newRow("І not before Ї") << "І" << "Ї" << false;
    QTest::newRow("і before ґ") << "і" << "ґ" << true;
    QTest::newRow("ї after є") << "ї" << "є" << false;
    QTest::newRow("і inside a name before а") << "Ібраім" << "Ібрагім" << true;
    QTest::newRow("small і before capital А") << "і" << "А" << true;
    QTest::newRow("Я before а") << "Я" << "а" << true;
    QTest::newRow("Latin before Cyrillic") << "Z" << "А" << true;
    QTest::newRow("prefix first") << "Ан" << "Анна" << true;
    QTest::newRow("longer not first") << "Анна" << "Ан" << false;
    QTest::newRow("equal") << "Олена" << "Олена" << false;
    QTest::newRow("empty before anything") << "" << "А" << true;
    // By Unicode ґ (U+0491) follows я (U+044F); the code page puts it first.
    QTest::newRow("я before ґ by bytes") << "я" << "ґ" << false;
  }
  void comparisonFollowsTheBytes() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, less);
    QCOMPARE(util::Cp1251Less(a, b), less);
  }

  // Sorting with the comparison gives the order of the encoded bytes.
  void sortGivesTheCodePageOrder() {
    QStringList names = {"Яна", "Ірина", "Ґанна", "Олег", "Єва", "Їржі", "ігор", "Андрій",
                         "Ігор", "Zoe", "Євген"};
    std::sort(names.begin(), names.end(), util::Cp1251Less);
    QCOMPARE(names, (QStringList{"Zoe", "Ґанна", "Єва", "Євген", "Їржі", "Ігор", "Ірина", "ігор",
                                 "Андрій", "Олег", "Яна"}));
  }
};

TAVN_TEST_MAIN(TestCp1251)
#include "tst_cp1251.moc"
