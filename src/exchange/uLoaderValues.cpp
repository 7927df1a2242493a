#include "uLoaderValues.h"

#include <QDateTime>
#include <QLocale>

namespace tavn::exchange {

TFieldType FieldTypeByName(const QString& name) {
  const QString n = name.toUpper();
  if (n == QLatin1String("FLOAT")) return TFieldType::Float;
  if (n == QLatin1String("STRING")) return TFieldType::String;
  if (n == QLatin1String("BLOB")) return TFieldType::Blob;
  if (n == QLatin1String("DATETIME")) return TFieldType::DateTime;
  return TFieldType::Unknown;
}

QString DateTimeText(const QDateTime& value, TDateTimeLayout layout) {
  const QDate date = value.date();
  const QTime time = value.time();
  if (!value.isValid() || date.year() < 1000 || date.year() > 9999) {
    switch (layout) {
      case TDateTimeLayout::Sign: return value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
      case TDateTimeLayout::Stored:
        return value.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"));
      case TDateTimeLayout::Procedure:
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
  }
  char16_t text[24];
  char16_t* p = text;
  const auto put = [&p](int number, int digits) {
    for (int d = digits - 1; d >= 0; --d) {
      p[d] = char16_t(u'0' + number % 10);
      number /= 10;
    }
    p += digits;
  };
  if (layout == TDateTimeLayout::Sign) {
    put(date.day(), 2);
    *p++ = u'.';
    put(date.month(), 2);
    *p++ = u'.';
    put(date.year(), 4);
  } else {
    put(date.year(), 4);
    *p++ = u'-';
    put(date.month(), 2);
    *p++ = u'-';
    put(date.day(), 2);
  }
  *p++ = layout == TDateTimeLayout::Stored ? u'T' : u' ';
  put(time.hour(), 2);
  *p++ = u':';
  put(time.minute(), 2);
  *p++ = u':';
  put(time.second(), 2);
  if (layout != TDateTimeLayout::Sign) {
    *p++ = u'.';
    put(time.msec(), 3);
  }
  return QString(reinterpret_cast<const QChar*>(text), p - text);
}

QString DateTimeToStored(const QDateTime& value) {
  return DateTimeText(value, TDateTimeLayout::Stored);
}

QDateTime DateTimeFromStored(const QString& text) {
  QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(text, Qt::ISODate);
  if (!d.isValid()) d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  return d;
}

QString LoaderValueText(const QVariant& value, TFieldType type) {
  if (value.isNull() || !value.isValid()) return {};
  switch (type) {
    case TFieldType::Float:
    case TFieldType::Integer: {
      bool ok = false;
      const double d = value.toDouble(&ok);
      if (!ok) return value.toString();
      if (d == 0) return QStringLiteral("0"); // no "-0"
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case TFieldType::DateTime: {
      QDateTime d;
      if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime();
      else if (value.typeId() == QMetaType::QDate)
        d = value.toDate().startOfDay();
      else
        d = DateTimeFromStored(value.toString());
      return d.isValid() ? DateTimeText(d, TDateTimeLayout::Sign) : value.toString();
    }
    case TFieldType::Blob:
    case TFieldType::OraBlob: return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    default: return value.toString();
  }
}

QString SignFormatRefusal(const QString& format) {
  const QString made = format.trimmed().isEmpty()
                           ? QStringLiteral("попередньою версією програми")
                           : QStringLiteral("у форматі підписів %1").arg(format.trimmed());
  return QStringLiteral("Пакет створено %1, а ця версія приймає лише пакети з форматом підписів "
                        "%2: попросіть заклад оновити програму й створити пакет знову.")
      .arg(made)
      .arg(kSignFormat);
}

} // namespace tavn::exchange
