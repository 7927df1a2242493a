#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <sys/prctl.h>
#include <sys/resource.h>

#include "TestMain.h"
#include "OraErrors.h"
#include "uRegistry.h"
#include "uKeptPictures.h"
#include "uUtils.h"

using namespace util;

class TestUUtils : public QObject {
  Q_OBJECT

 private slots:
  void testNumberToWordsUkrainian_data();
  void testNumberToWordsUkrainian();
  void testNumberToWordsRussian_data();
  void testNumberToWordsRussian();
  void testNounFormAlone_data();
  void testNounFormAlone();
  void testNumberToWordsRefusesWhatItCannotSay_data();
  void testNumberToWordsRefusesWhatItCannotSay();

  void testDateChecks_data();
  void testDateChecks();

  void testProcessMemoryIsProtected();
  void testTwoDigitAndMissingYears();
  void testDateTimeTexts_data();
  void testDateTimeTexts();
  void testProgramFormatsIgnoreLocale();
  void testFloatTexts_data();
  void testFloatTexts();

  void testLogonValuesRoundTripWithoutPassword();
  void testConnectionParametersRoundTrip();
  void testMissingLogonValuesReadEmpty();

  void testKeptScrollBarsLookAsTheStyleDrawsThem_data();
  void testKeptScrollBarsLookAsTheStyleDrawsThem();

  void testStringsFromResource();
  void testMissingResourceRaises();
  void testOraErrorTextIsTheMessage();
};

// ---- numbers in words -----------------------------------------------------------------------

void TestUUtils::testNumberToWordsUkrainian_data() {
  QTest::addColumn<qint64>("number");
  QTest::addColumn<int>("noun");
  QTest::addColumn<QString>("words");
  // Masculine and feminine nouns through the plural forms.
  QTest::newRow("0 records") << qint64(0) << int(NounRecord) << "записів";
  QTest::newRow("1 record") << qint64(1) << int(NounRecord) << "один запис";
  QTest::newRow("1 hryvnia") << qint64(1) << int(NounHryvnia) << "одна гривня";
  QTest::newRow("2 records") << qint64(2) << int(NounRecord) << "два записи";
  QTest::newRow("2 hryvnias") << qint64(2) << int(NounHryvnia) << "дві гривні";
  QTest::newRow("4 days") << qint64(4) << int(NounDay) << "чотири дні";
  QTest::newRow("5 hryvnias") << qint64(5) << int(NounHryvnia) << "п'ять гривень";
  QTest::newRow("10 months") << qint64(10) << int(NounMonth) << "десять місяців";
  QTest::newRow("11 points") << qint64(11) << int(NounPoint) << "одинадцять балів";
  QTest::newRow("12 kopecks") << qint64(12) << int(NounKopeck) << "дванадцять копійок";
  QTest::newRow("13 days") << qint64(13) << int(NounDay) << "тринадцять днів";
  QTest::newRow("14 hryvnias") << qint64(14) << int(NounHryvnia) << "чотирнадцять гривень";
  QTest::newRow("19 months") << qint64(19) << int(NounMonth) << "дев'ятнадцять місяців";
  QTest::newRow("20 points") << qint64(20) << int(NounPoint) << "двадцять балів";
  QTest::newRow("21 records") << qint64(21) << int(NounRecord) << "двадцять один запис";
  QTest::newRow("21 kopecks") << qint64(21) << int(NounKopeck) << "двадцять одна копійка";
  QTest::newRow("22 hryvnias") << qint64(22) << int(NounHryvnia) << "двадцять дві гривні";
  QTest::newRow("45 kopecks") << qint64(45) << int(NounKopeck) << "сорок п'ять копійок";
  QTest::newRow("99 points") << qint64(99) << int(NounPoint) << "дев'яносто дев'ять балів";
  QTest::newRow("100 records") << qint64(100) << int(NounRecord) << "сто записів";
  QTest::newRow("101 hryvnias") << qint64(101) << int(NounHryvnia) << "сто одна гривня";
  QTest::newRow("111 days") << qint64(111) << int(NounDay) << "сто одинадцять днів";
  QTest::newRow("200 records") << qint64(200) << int(NounRecord) << "двісті записів";
  QTest::newRow("342 hryvnias")
      << qint64(342) << int(NounHryvnia) << "триста сорок дві гривні";
  QTest::newRow("999 records")
      << qint64(999) << int(NounRecord) << "дев'ятсот дев'яносто дев'ять записів";
  // The counting nouns on their own.
  QTest::newRow("1 thousand") << qint64(1) << int(NounThousand) << "одна тисяча";
  QTest::newRow("2 thousand") << qint64(2) << int(NounThousand) << "дві тисячі";
  QTest::newRow("5 thousand") << qint64(5) << int(NounThousand) << "п'ять тисяч";
  QTest::newRow("1 million") << qint64(1) << int(NounMillion) << "один мільйон";
  QTest::newRow("3 billion") << qint64(3) << int(NounBillion) << "три мільярди";
  // Numbers from a thousand up.
  QTest::newRow("1000 records") << qint64(1000) << int(NounRecord) << "одна тисяча записів";
  QTest::newRow("1001 records")
      << qint64(1001) << int(NounRecord) << "одна тисяча один запис";
  QTest::newRow("2000 hryvnias") << qint64(2000) << int(NounHryvnia) << "дві тисячі гривень";
  QTest::newRow("5000 records") << qint64(5000) << int(NounRecord) << "п'ять тисяч записів";
  QTest::newRow("11000 records")
      << qint64(11000) << int(NounRecord) << "одинадцять тисяч записів";
  QTest::newRow("21022 hryvnias")
      << qint64(21022) << int(NounHryvnia) << "двадцять одна тисяча двадцять дві гривні";
  QTest::newRow("1000000 records")
      << qint64(1000000) << int(NounRecord) << "один мільйон записів";
  QTest::newRow("2001000 records")
      << qint64(2001000) << int(NounRecord) << "два мільйони одна тисяча записів";
  QTest::newRow("largest")
      << qint64(999999999999) << int(NounRecord)
      << "дев'ятсот дев'яносто дев'ять мільярдів дев'ятсот дев'яносто дев'ять мільйонів "
         "дев'ятсот дев'яносто дев'ять тисяч дев'ятсот дев'яносто дев'ять записів";
}

void TestUUtils::testNumberToWordsUkrainian() {
  QFETCH(qint64, number);
  QFETCH(int, noun);
  QFETCH(QString, words);
  QCOMPARE(NumberToWords(number, noun, false), words);
  QCOMPARE(NumberToWords(number, noun, false, LanguageUkrainian), words);
}

void TestUUtils::testNumberToWordsRussian_data() {
  QTest::addColumn<qint64>("number");
  QTest::addColumn<int>("noun");
  QTest::addColumn<QString>("words");
  QTest::newRow("1 record is feminine") << qint64(1) << int(NounRecord) << "одна запись";
  QTest::newRow("2 records") << qint64(2) << int(NounRecord) << "две записи";
  QTest::newRow("5 records") << qint64(5) << int(NounRecord) << "пять записей";
  QTest::newRow("21 points") << qint64(21) << int(NounPoint) << "двадцать один балл";
  QTest::newRow("12 days") << qint64(12) << int(NounDay) << "двенадцать дней";
  QTest::newRow("234 hryvnias")
      << qint64(234) << int(NounHryvnia) << "двести тридцать четыре гривны";
  QTest::newRow("2000 kopecks") << qint64(2000) << int(NounKopeck) << "две тысячи копеек";
}

void TestUUtils::testNumberToWordsRussian() {
  QFETCH(qint64, number);
  QFETCH(int, noun);
  QFETCH(QString, words);
  QCOMPARE(NumberToWords(number, noun, false, LanguageRussian), words);
}

void TestUUtils::testNounFormAlone_data() {
  QTest::addColumn<qint64>("number");
  QTest::addColumn<QString>("form");
  QTest::newRow("1") << qint64(1) << "запис";
  QTest::newRow("3") << qint64(3) << "записи";
  QTest::newRow("11") << qint64(11) << "записів";
  QTest::newRow("22") << qint64(22) << "записи";
  QTest::newRow("25") << qint64(25) << "записів";
  QTest::newRow("0") << qint64(0) << "записів";
  QTest::newRow("111") << qint64(111) << "записів";
  QTest::newRow("1012") << qint64(1012) << "записів";
  QTest::newRow("1021") << qint64(1021) << "запис";
  QTest::newRow("123454") << qint64(123454) << "записи";
}

void TestUUtils::testNounFormAlone() {
  QFETCH(qint64, number);
  QFETCH(QString, form);
  QCOMPARE(NumberToWords(number, NounRecord, true), form);
}

void TestUUtils::testNumberToWordsRefusesWhatItCannotSay_data() {
  QTest::addColumn<qint64>("number");
  QTest::addColumn<int>("noun");
  QTest::addColumn<int>("language");
  QTest::newRow("negative") << qint64(-1) << int(NounRecord) << int(LanguageUkrainian);
  QTest::newRow("a trillion") << qint64(1000000000000) << int(NounRecord)
                              << int(LanguageUkrainian);
  QTest::newRow("noun 9") << qint64(1) << 9 << int(LanguageUkrainian);
  QTest::newRow("noun -1") << qint64(1) << -1 << int(LanguageUkrainian);
  QTest::newRow("language 2") << qint64(1) << int(NounRecord) << 2;
}

void TestUUtils::testNumberToWordsRefusesWhatItCannotSay() {
  QFETCH(qint64, number);
  QFETCH(int, noun);
  QFETCH(int, language);
  QVERIFY_THROWS_EXCEPTION(ora::Exception, NumberToWords(number, noun, false, language));
  QVERIFY_THROWS_EXCEPTION(ora::Exception, NumberToWords(number, noun, true, language));
}

// ---- dates and numbers ----------------------------------------------------------------------

void TestUUtils::testDateChecks_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QDate>("date");  // null: not a date
  QTest::newRow("full") << "01.09.2024" << QDate(2024, 9, 1);
  QTest::newRow("short day and month") << "1.9.2024" << QDate(2024, 9, 1);
  QTest::newRow("blanks around") << " 31.12.1999 " << QDate(1999, 12, 31);
  QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29);
  QTest::newRow("no leap day") << "29.02.2023" << QDate();
  QTest::newRow("day 32") << "32.01.2024" << QDate();
  QTest::newRow("month 13") << "01.13.2024" << QDate();
  QTest::newRow("day 0") << "00.01.2024" << QDate();
  QTest::newRow("iso order") << "2024-09-01" << QDate();
  QTest::newRow("slashes") << "01/09/2024" << QDate();
  QTest::newRow("three-digit year") << "01.09.202" << QDate();
  QTest::newRow("letters") << "01.вер.2024" << QDate();
  QTest::newRow("trailing dot") << "01.09.2024." << QDate();
  QTest::newRow("signed day") << "+1.09.2024" << QDate();
  QTest::newRow("empty") << "" << QDate();
  QTest::newRow("time alone") << "12:30" << QDate();
}

// What the program holds in memory (a logon's password) never reaches a core file, nor a
// debugger of the same user.
void TestUUtils::testProcessMemoryIsProtected() {
  ProtectProcessMemory();
  QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
  rlimit core{};
  QCOMPARE(::getrlimit(RLIMIT_CORE, &core), 0);
  QCOMPARE(core.rlim_cur, rlim_t(0));
  QCOMPARE(core.rlim_max, rlim_t(0));
}

void TestUUtils::testDateChecks() {
  QFETCH(QString, text);
  QFETCH(QDate, date);
  QCOMPARE(IsValidDateStr(text), date.isValid());
  QCOMPARE(TryStrToDate(text).value_or(QDate()), date);
}

void TestUUtils::testTwoDigitAndMissingYears() {
  const int year = QDate::currentDate().year();
  // Two digits: the year within fifty years of today.
  QCOMPARE(TryStrToDate(QString("01.09.%1").arg(year % 100, 2, 10, QChar('0'))),
           QDate(year, 9, 1));
  const int past = year - 10;
  QCOMPARE(TryStrToDate(QString("01.09.%1").arg(past % 100, 2, 10, QChar('0'))),
           QDate(past, 9, 1));
  const int future = year + 10;
  QCOMPARE(TryStrToDate(QString("01.09.%1").arg(future % 100, 2, 10, QChar('0'))),
           QDate(future, 9, 1));
  // Day and month only: this year.
  QCOMPARE(TryStrToDate("15.03"), QDate(year, 3, 15));
}

void TestUUtils::testDateTimeTexts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QDateTime>("dateTime");
  QTest::newRow("date and time") << "01.09.2024 08:30:05"
                                 << QDateTime(QDate(2024, 9, 1), QTime(8, 30, 5));
  QTest::newRow("no seconds") << "01.09.2024 8:30" << QDateTime(QDate(2024, 9, 1), QTime(8, 30));
  QTest::newRow("date alone") << "01.09.2024" << QDateTime(QDate(2024, 9, 1), QTime(0, 0));
  QTest::newRow("hour 24") << "01.09.2024 24:00" << QDateTime();
  QTest::newRow("three parts of time") << "01.09.2024 1:2:3:4" << QDateTime();
  QTest::newRow("bad date") << "31.09.2024 10:00" << QDateTime();
}

void TestUUtils::testDateTimeTexts() {
  QFETCH(QString, text);
  QFETCH(QDateTime, dateTime);
  QCOMPARE(TryStrToDateTime(text).value_or(QDateTime()), dateTime);
}

void TestUUtils::testProgramFormatsIgnoreLocale() {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
  const QDateTime moment(QDate(2024, 1, 5), QTime(7, 4, 3));
  const QString date = DateToStr(moment.date());
  const QString time = TimeToStr(moment.time());
  const QString both = DateTimeToStr(moment);
  const QString number = FloatToStr(1234.5);
  QLocale::setDefault(saved);
  QCOMPARE(date, "05.01.2024");
  QCOMPARE(time, "07:04:03");
  QCOMPARE(both, "05.01.2024 07:04:03");
  QCOMPARE(number, "1234.5");
  QCOMPARE(DateToStr(QDate()), "");
  QCOMPARE(DateTimeToStr(QDateTime()), "");
}

void TestUUtils::testFloatTexts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<double>("value");
  QTest::newRow("integer") << "16" << true << 16.0;
  QTest::newRow("decimals") << "0.5" << true << 0.5;
  QTest::newRow("negative") << "-2.25" << true << -2.25;
  QTest::newRow("blanks") << " 3 " << true << 3.0;
  QTest::newRow("comma") << "0,5" << false << 0.0;
  QTest::newRow("group separator") << "1 000" << false << 0.0;
  QTest::newRow("empty") << "" << false << 0.0;
  QTest::newRow("nan") << "nan" << false << 0.0;
}

void TestUUtils::testFloatTexts() {
  QFETCH(QString, text);
  QFETCH(bool, valid);
  QFETCH(double, value);
  const auto parsed = TryStrToFloat(text);
  QCOMPARE(parsed.has_value(), valid);
  if (valid) QCOMPARE(*parsed, value);
  if (valid) QCOMPARE(TryStrToFloat(FloatToStr(value)), value);
}

// ---- logon and connection values ----------------------------------------------------------

namespace {

const QString tavnKey = ProgramRegistryKey("TAVN");

QString userStoreFile() {
  return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Kovrel/TAVN.conf";
}

}  // namespace

void TestUUtils::testLogonValuesRoundTripWithoutPassword() {
  QCOMPARE(tavnKey, "\\SOFTWARE\\Kovrel\\TAVN\\");
  // A password left in the store by someone else is never read back into the logon.
  QVERIFY(RegWriteString(HKEY_CURRENT_USER, tavnKey, "PASSWORD", "secret", true));
  QVERIFY(SaveLogonSettings(tavnKey, "director", "localhost:5432/tavn"));
  QString user, server;
  LoadLogonSettings(tavnKey, user, server);
  QCOMPARE(user, "director");
  QCOMPARE(server, "localhost:5432/tavn");
  // Nothing but the user name and the connection was written.
  QSettings store(userStoreFile(), QSettings::IniFormat);
  QCOMPARE(store.childKeys(), (QStringList{"PASSWORD", "SERVER", "USER_NAME"}));
  QCOMPARE(store.value("PASSWORD").toString(), "secret");
  RegWriteString(HKEY_CURRENT_USER, tavnKey, "PASSWORD", "", true);
}

void TestUUtils::testConnectionParametersRoundTrip() {
  QVERIFY(SaveConnParameters(tavnKey, "db.school.ua:5433/tavn", "db.school.ua", "5433", "tavn"));
  QString host, port, service, user, server;
  LoadConnParameters(tavnKey, host, port, service);
  QCOMPARE(host, "db.school.ua");
  QCOMPARE(port, "5433");
  QCOMPARE(service, "tavn");
  LoadLogonSettings(tavnKey, user, server);
  QCOMPARE(server, "db.school.ua:5433/tavn");
  // Empty host and port with a service alone: kept as empty texts.
  QVERIFY(SaveConnParameters(tavnKey, "service=tavn", "", "", "service=tavn"));
  LoadConnParameters(tavnKey, host, port, service);
  QCOMPARE(host, "");
  QCOMPARE(port, "");
  QCOMPARE(service, "service=tavn");
}

void TestUUtils::testMissingLogonValuesReadEmpty() {
  QString user = "x", server = "x", host = "x", port = "x", service = "x";
  LoadLogonSettings("\\SOFTWARE\\Kovrel\\NOBODY\\", user, server);
  LoadConnParameters("\\SOFTWARE\\Kovrel\\NOBODY\\", host, port, service);
  QVERIFY(user.isEmpty() && server.isEmpty());
  QVERIFY(host.isEmpty() && port.isEmpty() && service.isEmpty());
}

// ---- resources and errors -------------------------------------------------------------------

void TestUUtils::testStringsFromResource() {
  QStringList lines{"old"};
  LoadStringsFromResource("TEST_LINES", lines);
  QCOMPARE(lines, (QStringList{"перший рядок", "", "третій; рядок"}));
  QCOMPARE(ResourcePath("RCDATA", "TEST_LINES"), ":/RCDATA/TEST_LINES");
}

void TestUUtils::testMissingResourceRaises() {
  QStringList lines{"old"};
  try {
    LoadStringsFromResource("NO_SUCH", lines);
    QFAIL("no error");
  } catch (const ora::Exception& error) {
    QCOMPARE(error.message(), "Ресурс NO_SUCH не знайдено");
  }
  QVERIFY(lines.isEmpty());
}

void TestUUtils::testOraErrorTextIsTheMessage() {
  const QString message = "ORA-00001: unique constraint (TAVN.AK_PUPIL) violated\nDETAIL: x";
  QCOMPARE(GetOraErrorText(message), message);
}

// A kept bar is the picture the application's style draws: made and then copied, along either
// length, at either end, pressed; the rows share the pictures kept, so a bar that took another
// row's picture for its own differs.
void TestUUtils::testKeptScrollBarsLookAsTheStyleDrawsThem_data() {
  QTest::addColumn<int>("orientation");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("value");
  QTest::addColumn<bool>("pressed");
  QTest::newRow("upright, at the top") << int(Qt::Vertical) << QSize(16, 653) << 0 << false;
  QTest::newRow("upright, further") << int(Qt::Vertical) << QSize(16, 653) << 37 << false;
  QTest::newRow("upright, pressed") << int(Qt::Vertical) << QSize(16, 653) << 37 << true;
  QTest::newRow("upright, at the end") << int(Qt::Vertical) << QSize(16, 653) << 300 << false;
  QTest::newRow("upright, shorter") << int(Qt::Vertical) << QSize(16, 300) << 300 << false;
  QTest::newRow("across, at the start") << int(Qt::Horizontal) << QSize(880, 14) << 0 << false;
  QTest::newRow("across, further") << int(Qt::Horizontal) << QSize(880, 14) << 123 << false;
}

void TestUUtils::testKeptScrollBarsLookAsTheStyleDrawsThem() {
  QFETCH(int, orientation);
  QFETCH(QSize, size);
  QFETCH(int, value);
  QFETCH(bool, pressed);
  QVERIFY(KeptScrollBarStyle());
  const auto picture = [&](QStyle* style) {
    QScrollBar bar{static_cast<Qt::Orientation>(orientation)};
    if (style) bar.setStyle(style);
    bar.resize(size);
    bar.setRange(0, 300);
    bar.setPageStep(40);
    bar.setValue(value);
    bar.setSliderDown(pressed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    bar.render(&image);
    return image;
  };
  const QImage drawn = picture(nullptr);
  const QImage made = picture(KeptScrollBarStyle());
  const QImage copied = picture(KeptScrollBarStyle());
  QCOMPARE(made.size(), size);
  QVERIFY(made == drawn);
  QVERIFY(copied == drawn);
}

TAVN_TEST_MAIN(TestUUtils)
#include "tst_uUtils.moc"
