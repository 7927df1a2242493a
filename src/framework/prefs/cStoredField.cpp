#include "cStoredField.h"

#include <cmath>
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

TStoredField::TStoredField(TDataSetObject* dataSet, const QString& fieldName, Type type, int size)
    : FieldName(fieldName), Size(size), dataSet_(dataSet), type_(type) {
  if (type_ == String && Size <= 0) Size = DefaultStringSize;
}

QVariant TStoredField::Converted(const QVariant& value) const {
  if (isEmptyValue(value)) return {};
  QVariant result;
  switch (type_) {
    case String: {
      QString text = textOf(value);
      if (Size > 0 && text.size() > Size) text.truncate(Size);
      return text;
    }
    case Integer: {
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
    case Float: {
      std::optional<double> number = numberOf(value);
      if (!number && isText(value)) number = util::TryStrToFloat(value.toString());
      if (!number) throw ora::EConvertError::invalidFloat(textOf(value), FieldName);
      result = *number;
      break;
    }
    case Date:
    case DateTime: {
      QDateTime moment;
      if (value.typeId() == QMetaType::QDate) {
        moment = value.toDate().startOfDay();
      } else if (value.typeId() == QMetaType::QDateTime) {
        moment = value.toDateTime();
      } else if (isText(value)) {
        moment = util::TryStrToDateTime(value.toString()).value_or(QDateTime());
      }
      if (!moment.isValid()) throw ora::EConvertError::invalidDate(textOf(value));
      if (type_ == Date) return moment.date();
      return moment;
    }
    case Blob:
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

QString TStoredField::AsString() const { return IsNull() ? QString() : textOf(value_); }

int TStoredField::AsInteger() const {
  if (IsNull()) return 0;
  switch (type_) {
    case Integer:
      return value_.toInt();
    case Float:
      return wholeNumber(value_.toDouble(), AsString(), FieldName);
    case String: {
      bool ok = false;
      const int number = value_.toString().trimmed().toInt(&ok);
      if (!ok) throw ora::EConvertError::invalidInteger(AsString(), FieldName);
      return number;
    }
    default:
      throw ora::EConvertError::invalidInteger(AsString(), FieldName);
  }
}

double TStoredField::AsFloat() const {
  if (IsNull()) return 0;
  switch (type_) {
    case Integer:
    case Float:
      return value_.toDouble();
    case String:
      if (const auto number = util::TryStrToFloat(value_.toString().trimmed())) return *number;
      [[fallthrough]];
    default:
      throw ora::EConvertError::invalidFloat(AsString(), FieldName);
  }
}

QDateTime TStoredField::AsDateTime() const {
  if (IsNull()) return {};
  switch (type_) {
    case Date:
      return value_.toDate().startOfDay();
    case DateTime:
      return value_.toDateTime();
    case String:
      if (const auto moment = util::TryStrToDateTime(value_.toString())) return *moment;
      [[fallthrough]];
    default:
      throw ora::EConvertError::invalidDate(AsString());
  }
}

void TStoredField::SetValue(const QVariant& value) {
  dataSet_->storeValue(this, Converted(value));
}

} // namespace prefs
