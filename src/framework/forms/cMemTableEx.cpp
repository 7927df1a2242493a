#include "cMemTableEx.h"

#include <QStringList>

#include "OraErrors.h"
#include "OracleDataSet.h"
#include "cExceptions.h"

namespace forms {

namespace {

constexpr int numberLimit = 99999999;

bool isNumber(ora::FieldType type) {
  return type == ora::FieldType::Integer || type == ora::FieldType::LargeInt ||
         type == ora::FieldType::Float;
}

} // namespace

TMemTableEx::TMemTableEx(ora::TOracleDataSet* provider) : QObject(provider), provider_(provider) {}

TMemTableEx::Field& TMemTableEx::AddField(const QString& fieldName, ora::FieldType type, int size,
                                          const QString& displayLabel) {
  TAVN_DEVELOPER_CHECK(!active_, "Розробнику, поля таблиці в пам'яті додаються до її відкриття");
  Field field;
  field.FieldName = fieldName;
  field.DisplayLabel = displayLabel;
  field.DataType = type;
  field.Size = size;
  if (isNumber(type)) {
    field.MinValue = -numberLimit;
    field.MaxValue = numberLimit;
  }
  fields_.append(field);
  return fields_.last();
}

int TMemTableEx::FieldIndex(const QString& fieldName) const {
  for (int i = 0; i < fields_.size(); ++i) {
    if (fields_[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void TMemTableEx::Open() {
  if (KeyFields.isEmpty() && provider_ && provider_->FieldCount() > 0) {
    QStringList names;
    for (const ora::TField* field : provider_->Fields()) names << field->FieldName;
    KeyFields = names.join(';');
  }
  records_.clear();
  active_ = true;
}

void TMemTableEx::Close() {
  records_.clear();
  fields_.clear();
  active_ = false;
}

void TMemTableEx::Append() {
  TAVN_DEVELOPER_CHECK(active_, "Розробнику, таблиця в пам'яті не відкрита");
  records_.append(QVariantList(fields_.size()));
}

void TMemTableEx::SetValue(const QString& fieldName, const QVariant& value) {
  TAVN_DEVELOPER_CHECK(active_ && !records_.isEmpty(),
                       "Розробнику, у таблиці в пам'яті немає поточного запису");
  const int index = FieldIndex(fieldName);
  TAVN_DEVELOPER_CHECK(index >= 0, QString("Розробнику, у таблиці в пам'яті немає поля %1")
                                       .arg(fieldName));
  records_.last()[index] = converted(fields_[index], value);
}

QVariant TMemTableEx::Value(int record, int field) const {
  return records_.value(record).value(field);
}

QVariant TMemTableEx::converted(const Field& field, const QVariant& value) const {
  if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
    return {};
  }
  bool ok = true;
  QVariant result;
  switch (field.DataType) {
    case ora::FieldType::Integer:
    case ora::FieldType::LargeInt:
      result = value.toLongLong(&ok);
      if (!ok) throw ora::EConvertError::invalidInteger(value.toString(), field.FieldName);
      break;
    case ora::FieldType::Float:
      result = value.toDouble(&ok);
      if (!ok) throw ora::EConvertError::invalidFloat(value.toString(), field.FieldName);
      break;
    case ora::FieldType::Date:
      result = value.toDate();
      break;
    case ora::FieldType::DateTime:
      result = value.toDateTime();
      break;
    case ora::FieldType::Blob:
      result = value.toByteArray();
      break;
    case ora::FieldType::String:
    case ora::FieldType::Memo:
      result = field.Size > 0 && field.DataType == ora::FieldType::String
                   ? value.toString().left(field.Size)
                   : value.toString();
      break;
  }
  if (isNumber(field.DataType) && field.MinValue.isValid() && field.MaxValue.isValid() &&
      (result.toDouble() < field.MinValue.toDouble() ||
       result.toDouble() > field.MaxValue.toDouble())) {
    throw ora::EConvertError::outOfRange(result, field.FieldName, field.MinValue, field.MaxValue);
  }
  return result;
}

} // namespace forms
