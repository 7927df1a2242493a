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

QString DateTimeToStored(const QDateTime& value) {
  return value.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"));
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
      return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : value.toString();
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
