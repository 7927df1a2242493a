#include "Fields.h"

#include <cmath>

#include "OraErrors.h"
#include "OracleDataSet.h"

namespace ora {

namespace {

bool isBlank(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  if (value.metaType().id() == QMetaType::QString) return value.toString().isEmpty();
  return false;
}

QString plainText(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return DateValueText(value);
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(value.toDouble(), 'g', 15);
    default:
      return value.toString();
  }
}

QDateTime parseDateTime(const QString& text) {
  const QString t = text.trimmed();
  for (const QString& format :
       {QStringLiteral("dd.MM.yyyy HH:mm:ss"), QStringLiteral("dd.MM.yyyy HH:mm"),
        QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy")}) {
    const QDateTime dt = QDateTime::fromString(t, format);
    if (dt.isValid()) return dt;
  }
  QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
  if (!iso.isValid()) iso = QDate::fromString(t, Qt::ISODate).startOfDay();
  return iso;
}

} // namespace

QString DateValueText(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::QDate:
      return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
      return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    default:
      return QString();
  }
}

FieldType FieldTypeOf(const ColumnInfo& column) {
  switch (column.kind) {
    case ColumnKind::Integer:
      return FieldType::Integer;
    case ColumnKind::LargeInt:
      return FieldType::LargeInt;
    case ColumnKind::Float:
      return FieldType::Float;
    case ColumnKind::Date:
      return FieldType::Date;
    case ColumnKind::DateTime:
      return FieldType::DateTime;
    case ColumnKind::Blob:
      return FieldType::Blob;
    case ColumnKind::Time:
    case ColumnKind::String:
      break;
  }
  constexpr unsigned kText = 25;
  return column.typeOid == kText ? FieldType::Memo : FieldType::String;
}

TField::TField(TOracleDataSet* dataSet, const QString& fieldName, FieldType type, FieldKind kind,
               int size)
    : QObject(dataSet),
      FieldName(fieldName),
      DataType(type),
      Kind(kind),
      Size(size),
      dataSet_(dataSet) {}

QVariant TField::Value() const { return dataSet_->fieldValue(this); }

QVariant TField::OldValue() const { return dataSet_->fieldOldValue(this); }

QString TField::AsString() const { return plainText(Value()); }

QDate TField::AsDate() const {
  const QVariant v = Value();
  return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime TField::AsDateTime() const {
  const QVariant v = Value();
  return v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

void TField::SetValue(const QVariant& value) { dataSet_->setFieldValue(this, value); }

QVariant TField::Convert(const QVariant& value) const {
  if (isBlank(value)) return QVariant();
  const int type = value.metaType().id();
  const bool text = type == QMetaType::QString;
  QVariant result;
  switch (DataType) {
    case FieldType::String:
    case FieldType::Memo:
      return plainText(value);
    case FieldType::Integer:
    case FieldType::LargeInt: {
      qint64 n = 0;
      if (text) {
        bool ok = false;
        n = value.toString().trimmed().toLongLong(&ok);
        if (!ok) throw EConvertError::invalidInteger(value.toString(), FieldName);
      } else if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::abs(d) > 9.2e18) throw EConvertError::overflow();
        n = qRound64(d);
      } else {
        bool ok = false;
        n = value.toLongLong(&ok);
        if (!ok) throw EConvertError::invalidInteger(value.toString(), FieldName);
      }
      if (DataType == FieldType::Integer) {
        if (n < INT_MIN || n > INT_MAX)
          throw EConvertError::outOfRange(n, FieldName, INT_MIN, INT_MAX);
        result = int(n);
      } else {
        result = n;
      }
      break;
    }
    case FieldType::Float: {
      bool ok = true;
      double d = 0;
      if (text)
        d = value.toString().trimmed().replace(',', '.').toDouble(&ok);
      else
        d = value.toDouble(&ok);
      if (!ok) throw EConvertError::invalidFloat(value.toString(), FieldName);
      if (!std::isfinite(d)) throw EConvertError::overflow();
      result = d;
      break;
    }
    case FieldType::Date: {
      QDate date;
      if (type == QMetaType::QDate)
        date = value.toDate();
      else if (type == QMetaType::QDateTime)
        date = value.toDateTime().date();
      else
        date = parseDateTime(value.toString()).date();
      if (!date.isValid()) throw EConvertError::invalidDate(value.toString());
      return date;
    }
    case FieldType::DateTime: {
      QDateTime dt;
      if (type == QMetaType::QDateTime)
        dt = value.toDateTime();
      else if (type == QMetaType::QDate)
        dt = value.toDate().startOfDay();
      else
        dt = parseDateTime(value.toString());
      if (!dt.isValid()) throw EConvertError::invalidDate(value.toString());
      return dt;
    }
    case FieldType::Blob:
      return value.toByteArray();
  }
  const bool belowMin = MinValue.isValid() && result.toDouble() < MinValue.toDouble();
  const bool aboveMax = MaxValue.isValid() && result.toDouble() > MaxValue.toDouble();
  if (belowMin || aboveMax) throw EConvertError::outOfRange(result, FieldName, MinValue, MaxValue);
  return result;
}

QStringList TField::KeyFieldList() const {
  QStringList names;
  for (const QString& name : KeyFields.split(';', Qt::SkipEmptyParts)) names << name.trimmed();
  return names;
}

QList<TField::LookupItem> TField::LookupItems() const {
  QList<LookupItem> items;
  if (Kind != FieldKind::Lookup || !LookupDataSet || !LookupDataSet->Active()) return items;
  QList<int> keys;
  for (const QString& name : LookupKeyFields.split(';', Qt::SkipEmptyParts))
    keys << LookupDataSet->FieldByName(name.trimmed())->Index();
  const int result = LookupDataSet->FieldByName(LookupResultField)->Index();
  const int count = LookupDataSet->RecordCountRead();
  items.reserve(count);
  for (int i = 0; i < count; ++i) {
    LookupItem item;
    for (int k : keys) item.keys << LookupDataSet->RecordValue(i, k);
    item.result = LookupDataSet->RecordValue(i, result);
    items << item;
  }
  return items;
}

} // namespace ora
