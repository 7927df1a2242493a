#include "cStoredField.h"

#include <cmath>
#include <optional>
#include <limits>

#include "OraErrors.h"
#include "cDataSetObject.h"
#include "uUtils.h"

namespace prefs {

namespace {

bool isText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

bool isDateLike(const QVariant& value) {
  return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

// An empty text is no value, as the database takes it.
bool isEmptyValue(const QVariant& value) {
  return !value.isValid() || value.isNull() || (isText(value) && value.toString().isEmpty());
}

std::optional<double> numberOf(const QVariant& value) {
  if (isText(value) || isDateLike(value)) return std::nullopt;
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number;
}

QString textOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QDate:
      return util::DateToStr(value.toDate());
    case QMetaType::QDateTime:
      return util::DateTimeToStr(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
      return util::FloatToStr(value.toDouble());
    case QMetaType::QByteArray:
      return QString::fromUtf8(value.toByteArray());
    default:
      return value.toString();
  }
}

int wholeNumber(double number, const QString& text, const QString& fieldName) {
  const double rounded = std::round(number);
  if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
    throw ora::EConvertError::invalidInteger(text, fieldName);
  return static_cast<int>(rounded);
}

} // namespace

TStoredField::TStoredField(TDataSetObject* dataSet, const QString& fieldName, Type type, int size,
                           ora::FieldKind kind)
    : ora::TField(dataSet, fieldName, type, kind, size) {
  if (DataType == String && Size <= 0) Size = DefaultStringSize;
}

QVariant TStoredField::Convert(const QVariant& value) const {
  if (isEmptyValue(value)) return {};
  QVariant result;
  switch (DataType) {
    case ora::FieldType::String:
    case ora::FieldType::Memo: {
      QString text = textOf(value);
      if (Size > 0 && text.size() > Size) text.truncate(Size);
      return text;
    }
    case ora::FieldType::Integer:
    case ora::FieldType::LargeInt: {
      if (const auto number = numberOf(value)) {
        result = wholeNumber(*number, textOf(value), FieldName);
        break;
      }
      bool ok = false;
      const int number = value.toString().trimmed().toInt(&ok);
      if (!ok) throw ora::EConvertError::invalidInteger(textOf(value), FieldName);
      result = number;
      break;
    }
    case ora::FieldType::Float: {
      std::optional<double> number = numberOf(value);
      if (!number && isText(value)) number = util::TryStrToFloat(value.toString());
      if (!number) throw ora::EConvertError::invalidFloat(textOf(value), FieldName);
      result = *number;
      break;
    }
    case ora::FieldType::Date:
    case ora::FieldType::DateTime: {
      QDateTime moment;
      if (value.typeId() == QMetaType::QDate) {
        moment = value.toDate().startOfDay();
      } else if (value.typeId() == QMetaType::QDateTime) {
        moment = value.toDateTime();
      } else if (isText(value)) {
        moment = util::TryStrToDateTime(value.toString()).value_or(QDateTime());
      }
      if (!moment.isValid()) throw ora::EConvertError::invalidDate(textOf(value));
      if (DataType == ora::FieldType::Date) return moment.date();
      return moment;
    }
    case ora::FieldType::Blob:
      return isText(value) ? value.toString().toUtf8() : value.toByteArray();
  }
  // Numbers: the range of the field.
  const bool ranged = (MinValue.isValid() && !MinValue.isNull()) ||
                      (MaxValue.isValid() && !MaxValue.isNull());
  if (ranged) {
    const double number = result.toDouble();
    if ((MinValue.isValid() && number < MinValue.toDouble()) ||
        (MaxValue.isValid() && number > MaxValue.toDouble()))
      throw ora::EConvertError::outOfRange(result, FieldName, MinValue, MaxValue);
  }
  return result;
}

bool TStoredField::IsLogonPassword() const {
  return FieldName.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0;
}

QString TStoredField::AsString() const {
  const QVariant value = Value();
  return value.isNull() ? QString() : textOf(value);
}

int TStoredField::AsInteger() const {
  const QVariant value = Value();
  if (value.isNull()) return 0;
  switch (DataType) {
    case ora::FieldType::Integer:
    case ora::FieldType::LargeInt:
      return value.toInt();
    case ora::FieldType::Float:
      return wholeNumber(value.toDouble(), AsString(), FieldName);
    case ora::FieldType::String: {
      bool ok = false;
      const int number = value.toString().trimmed().toInt(&ok);
      if (!ok) throw ora::EConvertError::invalidInteger(AsString(), FieldName);
      return number;
    }
    default:
      throw ora::EConvertError::invalidInteger(AsString(), FieldName);
  }
}

double TStoredField::AsFloat() const {
  const QVariant value = Value();
  if (value.isNull()) return 0;
  switch (DataType) {
    case ora::FieldType::Integer:
    case ora::FieldType::LargeInt:
    case ora::FieldType::Float:
      return value.toDouble();
    case ora::FieldType::String:
      if (const auto number = util::TryStrToFloat(value.toString().trimmed())) return *number;
      [[fallthrough]];
    default:
      throw ora::EConvertError::invalidFloat(AsString(), FieldName);
  }
}

QDateTime TStoredField::AsDateTime() const {
  const QVariant value = Value();
  if (value.isNull()) return {};
  switch (DataType) {
    case ora::FieldType::Date:
      return value.toDate().startOfDay();
    case ora::FieldType::DateTime:
      return value.toDateTime();
    case ora::FieldType::String:
      if (const auto moment = util::TryStrToDateTime(value.toString())) return *moment;
      [[fallthrough]];
    default:
      throw ora::EConvertError::invalidDate(AsString());
  }
}

} // namespace prefs
