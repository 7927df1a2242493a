// The loader's field types and the one text form of a value, the same whichever side the value
// was read from (the server's numeric or a temporary table's REAL, a server timestamp or a
// temporary table's date-time text), so that rows signed on one side check on the other.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tavn::exchange {

enum class TFieldType { Unknown, String, Integer, Float, DateTime, Blob, Memo, OraBlob, OraClob };

// "Float", "String", "Blob", "DateTime" (any letter case); anything else is Unknown.
TFieldType FieldTypeByName(const QString& name);

// Float and Integer: the shortest decimal that reads back to the same double, with "."
// ("0.1", "5", "-2.5", "1e+20"); DateTime: "dd.MM.yyyy hh:mm:ss"; Blob: upper-case hex;
// texts as they are; null: empty.
QString LoaderValueText(const QVariant& value, TFieldType type);

// A date-time in one of the loader's fixed layouts, the same text QDateTime::toString makes of
// the layout's pattern (written digit by digit for the years 1000-9999: an exchange formats
// some 60 000 of them, and the pattern's formatting was a tenth of a run's time).
enum class TDateTimeLayout {
  Sign,      // "dd.MM.yyyy hh:mm:ss"
  Stored,    // "yyyy-MM-ddThh:mm:ss.zzz"
  Procedure, // "yyyy-MM-dd HH:mm:ss.zzz"
};
QString DateTimeText(const QDateTime& value, TDateTimeLayout layout);

// How a temporary table keeps a date-time ("yyyy-MM-ddThh:mm:ss.zzz") and reads it back.
QString DateTimeToStored(const QDateTime& value);
QDateTime DateTimeFromStored(const QString& text);

// The format of the row signatures' sign strings this program makes and checks, and the
// pack-info column that names it in a package. A package without it was made by a version
// whose sign strings could be misread; it is refused with SignFormatRefusal.
inline constexpr int kSignFormat = 2;
inline constexpr char kSignFormatColumn[] = "SIGN_FORMAT";
QString SignFormatRefusal(const QString& format);

} // namespace tavn::exchange
