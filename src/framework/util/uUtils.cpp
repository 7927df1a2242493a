#include "uUtils.h"

#include <array>
#include <cmath>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <QFile>
#include <QLocale>

#include "OraErrors.h"
#include "OracleQuery.h"
#include "uRegistry.h"

namespace util {

// ---- the program's formats ----------------------------------------------------------------

QString DateToStr(const QDate& date) { return date.toString(ShortDateFormat); }

QString TimeToStr(const QTime& time) { return time.toString(LongTimeFormat); }

QString DateTimeToStr(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return {};
  return DateToStr(dateTime.date()) + ' ' + TimeToStr(dateTime.time());
}

QString FloatToStr(double value) { return QString::number(value, 'g', 15); }

namespace {

std::optional<int> digits(const QString& text, int maxLength) {
  if (text.isEmpty() || text.size() > maxLength) return std::nullopt;
  for (const QChar c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return text.toInt();
}

// A two-digit year is taken within fifty years of today, as users of the old program knew.
int fullYear(int year, int length) {
  if (length > 2) return year;
  const int base = QDate::currentDate().year() - 50;
  year += base / 100 * 100;
  if (year < base) year += 100;
  return year;
}

std::optional<QTime> tryStrToTime(const QString& text) {
  const QStringList parts = text.split(':');
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  const auto hour = digits(parts[0], 2);
  const auto minute = digits(parts[1], 2);
  const auto second = parts.size() == 3 ? digits(parts[2], 2) : std::optional<int>(0);
  if (!hour || !minute || !second) return std::nullopt;
  const QTime time(*hour, *minute, *second);
  if (!time.isValid()) return std::nullopt;
  return time;
}

}  // namespace

std::optional<QDate> TryStrToDate(const QString& text) {
  const QStringList parts = text.trimmed().split(DateSeparator);
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  const auto day = digits(parts[0], 2);
  const auto month = digits(parts[1], 2);
  if (!day || !month) return std::nullopt;
  int year = QDate::currentDate().year();
  if (parts.size() == 3) {
    const qsizetype length = parts[2].size();
    const auto written = digits(parts[2], 4);
    if (!written || (length != 2 && length != 4)) return std::nullopt;
    year = fullYear(*written, int(length));
  }
  const QDate date(year, *month, *day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

std::optional<QDateTime> TryStrToDateTime(const QString& text) {
  const QStringList parts = text.trimmed().split(' ', Qt::SkipEmptyParts);
  if (parts.isEmpty() || parts.size() > 2) return std::nullopt;
  const auto date = TryStrToDate(parts[0]);
  if (!date) return std::nullopt;
  if (parts.size() == 1) return QDateTime(*date, QTime(0, 0));
  const auto time = tryStrToTime(parts[1]);
  if (!time) return std::nullopt;
  return QDateTime(*date, *time);
}

std::optional<double> TryStrToFloat(const QString& text) {
  QLocale locale = QLocale::c();
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = locale.toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool IsValidDateStr(const QString& text) { return TryStrToDate(text).has_value(); }

// ---- numbers in words -----------------------------------------------------------------------

namespace {

struct NounForms {
  bool feminine;
  std::array<const char*, 3> forms;  // one; two to four; five and more
};

struct WordTable {
  std::array<const char*, 10> hundreds;  // [0] unused
  std::array<const char*, 10> tens;      // [0], [1] unused
  std::array<const char*, 10> teens;     // ten to nineteen
  std::array<const char*, 10> unitsMasculine;
  std::array<const char*, 10> unitsFeminine;
  std::array<NounForms, 9> nouns;
};

const std::array<WordTable, 2> wordTables = {{
    {// Russian
     {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот", "восемьсот",
      "девятьсот"},
     {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят",
      "восемьдесят", "девяносто"},
     {"десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать", "пятнадцать",
      "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"},
     {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"},
     {"", "одна", "две", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"},
     {{{true, {"копейка", "копейки", "копеек"}},
       {false, {"балл", "балла", "баллов"}},
       {true, {"гривна", "гривны", "гривен"}},
       {true, {"тысяча", "тысячи", "тысяч"}},
       {false, {"миллион", "миллиона", "миллионов"}},
       {false, {"миллиард", "миллиарда", "миллиардов"}},
       {false, {"день", "дня", "дней"}},
       {false, {"месяц", "месяца", "месяцев"}},
       {true, {"запись", "записи", "записей"}}}}},
    {// Ukrainian
     {"", "сто", "двісті", "триста", "чотириста", "п'ятсот", "шістсот", "сімсот", "вісімсот",
      "дев'ятсот"},
     {"", "", "двадцять", "тридцять", "сорок", "п'ятдесят", "шістдесят", "сімдесят",
      "вісімдесят", "дев'яносто"},
     {"десять", "одинадцять", "дванадцять", "тринадцять", "чотирнадцять", "п'ятнадцять",
      "шістнадцять", "сімнадцять", "вісімнадцять", "дев'ятнадцять"},
     {"", "один", "два", "три", "чотири", "п'ять", "шість", "сім", "вісім", "дев'ять"},
     {"", "одна", "дві", "три", "чотири", "п'ять", "шість", "сім", "вісім", "дев'ять"},
     {{{true, {"копійка", "копійки", "копійок"}},
       {false, {"бал", "бали", "балів"}},
       {true, {"гривня", "гривні", "гривень"}},
       {true, {"тисяча", "тисячі", "тисяч"}},
       {false, {"мільйон", "мільйони", "мільйонів"}},
       {false, {"мільярд", "мільярди", "мільярдів"}},
       {false, {"день", "дні", "днів"}},
       {false, {"місяць", "місяці", "місяців"}},
       {false, {"запис", "записи", "записів"}}}}},
}};

constexpr qint64 largestNumber = 999'999'999'999;

QString nounForm(const NounForms& noun, qint64 number) {
  const qint64 units = number % 10;
  const qint64 tens = number / 10 % 10;
  if (tens == 1 || units == 0 || units > 4) return QString::fromUtf8(noun.forms[2]);
  return QString::fromUtf8(noun.forms[units == 1 ? 0 : 1]);
}

// The words of 1..999 in the gender of the noun.
void appendHundreds(QStringList& words, const WordTable& table, int number, bool feminine) {
  const int hundreds = number / 100;
  const int tens = number / 10 % 10;
  const int units = number % 10;
  if (hundreds > 0) words << QString::fromUtf8(table.hundreds[hundreds]);
  if (tens == 1) {
    words << QString::fromUtf8(table.teens[units]);
    return;
  }
  if (tens > 1) words << QString::fromUtf8(table.tens[tens]);
  const auto& unitWords = feminine ? table.unitsFeminine : table.unitsMasculine;
  if (units > 0) words << QString::fromUtf8(unitWords[units]);
}

}  // namespace

QString NumberToWords(qint64 number, int noun, bool onlyNoun, int language) {
  if (language < 0 || language >= int(wordTables.size()))
    throw ora::Exception(QString("Розробнику, NumberToWords: невідома мова %1").arg(language));
  const WordTable& table = wordTables[language];
  if (noun < 0 || noun >= int(table.nouns.size()))
    throw ora::Exception(QString("Розробнику, NumberToWords: невідомий іменник %1").arg(noun));
  if (number < 0 || number > largestNumber)
    throw ora::Exception(
        QString("Число %1 не можна записати словами: воно поза межами від 0 до %2")
            .arg(number)
            .arg(largestNumber));
  const NounForms& counted = table.nouns[noun];
  if (onlyNoun) return nounForm(counted, number);

  QStringList words;
  const std::array<std::pair<qint64, int>, 3> scales = {
      {{1'000'000'000, NounBillion}, {1'000'000, NounMillion}, {1'000, NounThousand}}};
  for (const auto& [scale, scaleNoun] : scales) {
    const int group = int(number / scale % 1000);
    if (group == 0) continue;
    appendHundreds(words, table, group, table.nouns[scaleNoun].feminine);
    words << nounForm(table.nouns[scaleNoun], group);
  }
  appendHundreds(words, table, int(number % 1000), counted.feminine);
  words << nounForm(counted, number);
  return words.join(' ');
}

// ---- remembered logon and connection values ------------------------------------------------

namespace {

constexpr char userNameValue[] = "USER_NAME";
constexpr char serverValue[] = "SERVER";
constexpr char hostValue[] = "HOST";
constexpr char portValue[] = "PORT";
constexpr char serviceValue[] = "SERVICE";

bool writeValues(const QString& key, const QList<std::pair<QString, QString>>& values) {
  TRegistry registry(HKEY_CURRENT_USER);
  if (!registry.OpenKey(key, true)) return false;
  bool written = true;
  for (const auto& [name, value] : values) written = registry.WriteString(name, value) && written;
  return written;
}

}  // namespace

bool SaveLogonSettings(const QString& key, const QString& userName, const QString& server) {
  return writeValues(key, {{userNameValue, userName}, {serverValue, server}});
}

void LoadLogonSettings(const QString& key, QString& userName, QString& server) {
  TRegistry registry(HKEY_CURRENT_USER);
  registry.OpenKeyReadOnly(key);
  userName = registry.ReadString(userNameValue);
  server = registry.ReadString(serverValue);
}

bool SaveConnParameters(const QString& key, const QString& server, const QString& host,
                        const QString& port, const QString& service) {
  return writeValues(key, {{serverValue, server},
                           {hostValue, host},
                           {portValue, port},
                           {serviceValue, service}});
}

void LoadConnParameters(const QString& key, QString& host, QString& port, QString& service) {
  TRegistry registry(HKEY_CURRENT_USER);
  registry.OpenKeyReadOnly(key);
  host = registry.ReadString(hostValue);
  port = registry.ReadString(portValue);
  service = registry.ReadString(serviceValue);
}

// ---- resources -----------------------------------------------------------------------------

QString ResourcePath(const QString& kind, const QString& name) {
  return ":/" + kind + "/" + name;
}

QByteArray ReadResource(const QString& kind, const QString& name) {
  QFile resource(ResourcePath(kind, name));
  if (!resource.open(QIODevice::ReadOnly))
    throw ora::Exception(QString("Ресурс %1 не знайдено").arg(name));
  return resource.readAll();
}

void LoadStringsFromResource(const QString& resourceName, QStringList& list) {
  list.clear();
  QString text = QString::fromUtf8(ReadResource("RCDATA", resourceName));
  text.replace("\r\n", "\n");
  if (text.endsWith('\n')) text.chop(1);
  if (!text.isEmpty()) list = text.split('\n');
}

// ---- database --------------------------------------------------------------------------

QString GetOraErrorText(const QString& message) { return message; }

void AnalyzeSchemaTables(ora::TOracleSession* session, const QString& owner) {
  // A select runs outside a transaction, so the statistics are kept at once, as the
  // statement that gathered them on the old server committed by itself.
  ora::TOracleQuery query(session);
  query.SQL << "select pck_admin.analyze_schema(i_owner => :owner)";
  query.DeclareVariable("owner", ora::VarType::String);
  query.SetVariable("owner", owner);
  query.Execute();
}

void ProtectProcessMemory() {
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace util
