// Odd jobs shared by the whole program: its own date and number formats, numbers in words,
// the remembered logon and connection values, texts kept in the program's resources.
#pragma once

#include <optional>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace ora {
class TOracleSession;
}  // namespace ora

namespace util {

// ---- the program's formats ----------------------------------------------------------------
// The program writes and reads dates, times and numbers in these formats itself, whatever the
// user's locale says; it never changes the user's locale settings.
inline constexpr char ShortDateFormat[] = "dd.MM.yyyy";
inline constexpr char LongTimeFormat[] = "HH:mm:ss";
inline constexpr char DateSeparator = '.';
inline constexpr char DecimalSeparator = '.';

QString DateToStr(const QDate& date);              // "" for a null date
QString TimeToStr(const QTime& time);
QString DateTimeToStr(const QDateTime& dateTime);  // "dd.MM.yyyy HH:mm:ss"
QString FloatToStr(double value);                  // shortest text, "." decimals

// "d.M.yyyy", "d.M.yy" (a year within fifty years of today) or "d.M" (this year), blanks
// around allowed.
std::optional<QDate> TryStrToDate(const QString& text);
// A date as above, optionally followed by "H:m" or "H:m:s".
std::optional<QDateTime> TryStrToDateTime(const QString& text);
// A decimal number with "." (an exponent allowed, no group separators); never NaN or infinity.
std::optional<double> TryStrToFloat(const QString& text);

// True when the text is a date in the program's date format.
bool IsValidDateStr(const QString& text);

// ---- numbers in words -----------------------------------------------------------------------
enum NumberLanguage { LanguageRussian = 0, LanguageUkrainian = 1 };

// The counted nouns; each has a gender and three forms (one; two to four; five and more).
enum CountedNoun {
  NounKopeck = 0,    // копійка
  NounPoint = 1,     // бал
  NounHryvnia = 2,   // гривня
  NounThousand = 3,  // тисяча
  NounMillion = 4,   // мільйон
  NounBillion = 5,   // мільярд
  NounDay = 6,       // день
  NounMonth = 7,     // місяць
  NounRecord = 8     // запис
};

// The number in words followed by the noun in the matching form ("двадцять одна гривня",
// "одна тисяча двісті записів"); with onlyNoun the noun form alone ("записів" for 25).
// Zero gives the noun form alone. Numbers from a thousand up are spoken in thousands, millions
// and billions. A negative number, one above 999 999 999 999, or a noun or language outside
// the tables raises an error.
QString NumberToWords(qint64 number, int noun, bool onlyNoun, int language = LanguageUkrainian);

// ---- remembered logon and connection values ------------------------------------------------
// Text values directly under `key` (the preferences' registry key) of the user's registry:
// USER_NAME, SERVER, HOST, PORT, SERVICE. A password is never read or written.
bool SaveLogonSettings(const QString& key, const QString& userName, const QString& server);
void LoadLogonSettings(const QString& key, QString& userName, QString& server);
bool SaveConnParameters(const QString& key, const QString& server, const QString& host,
                        const QString& port, const QString& service);
void LoadConnParameters(const QString& key, QString& host, QString& port, QString& service);

// ---- resources -----------------------------------------------------------------------------
// A resource of the program, named by its kind and name as "<kind>/<name>", is the Qt resource
// ":/<kind>/<name>" compiled into the program.
QString ResourcePath(const QString& kind, const QString& name);
// The bytes of a resource; a missing resource raises an error.
QByteArray ReadResource(const QString& kind, const QString& name);

// Clears `list` and fills it with the lines of the raw-data resource ":/RCDATA/<name>".
// A missing resource raises an error.
void LoadStringsFromResource(const QString& resourceName, QStringList& list);

// ---- database --------------------------------------------------------------------------
// The text shown as the details of a database error: the message itself.
QString GetOraErrorText(const QString& message);

// Has the server compute the optimizer statistics of every table of the schema `owner`
// ("TAVN" is the application schema). Errors pass to the caller.
void AnalyzeSchemaTables(ora::TOracleSession* session, const QString& owner);

// ---- the process -----------------------------------------------------------------------------
// What the program holds in memory (the school's data, the session's password) stays out of
// core files and away from other processes of the same user: the process is made not dumpable
// (no core file, no debugger attaching without root) and its core files are limited to
// nothing. The program calls it first thing.
void ProtectProcessMemory();

}  // namespace util
