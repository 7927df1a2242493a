#pragma once

#include <functional>

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ResultSet.h"

namespace ora {

class TOracleDataSet;

// The value types of fields, as the windows know them.
enum class FieldType { String, Integer, LargeInt, Float, Date, DateTime, Blob, Memo };

// Data fields hold a column of the result; lookup fields show a value of another dataset
// found by key; calculated fields are filled by the dataset's OnCalcFields handler.
enum class FieldKind { Data, Lookup, Calculated };

FieldType FieldTypeOf(const ColumnInfo& column);

// Dates as the program writes them: "dd.MM.yyyy", with the time "HH:mm:ss" only when it is not
// midnight. A date or date-time value gives its text; any other value gives a null string.
QString DateValueText(const QVariant& value);

// One field of a dataset: reads and writes the value of the dataset's current record.
// Values are kept as QVariant of the field's type: QString, int, qlonglong, double, QDate,
// QDateTime, QByteArray; null is an invalid QVariant (an empty string is null, as on Oracle).
class TField : public QObject {
  Q_OBJECT
 public:
  TField(TOracleDataSet* dataSet, const QString& fieldName, FieldType type,
         FieldKind kind = FieldKind::Data, int size = 0);
  ~TField() override = default;

  TOracleDataSet* DataSet() const { return dataSet_; }

  QString FieldName;
  QString DisplayLabel;  // empty: the field name is shown
  QString ComponentName; // the name the window gave the field object ("odsPupilSEX_LOOKUP")
  FieldType DataType;
  FieldKind Kind;
  int Size = 0; // characters of a string field, 0 when unlimited
  bool Required = false;
  bool ReadOnly = false;
  bool Visible = true;
  int Tag = 0;
  QVariant MinValue, MaxValue; // checked when set, for numeric fields, when not null

  // Lookup fields: this dataset's KeyFields ("A;B") are looked up among LookupKeyFields of
  // LookupDataSet, and the value is that record's LookupResultField.
  TOracleDataSet* LookupDataSet = nullptr;
  QString KeyFields, LookupKeyFields, LookupResultField;

  // Called after the value changed / before it changes (may raise to refuse it).
  std::function<void(TField*)> OnChange;
  std::function<void(TField*, const QVariant&)> OnValidate;

  QString displayName() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }
  // The position of a data field's column in the select list, from 1; 0 for other kinds.
  int FieldNo() const { return fieldNo_; }
  // Index of the field in the dataset's list of fields.
  int Index() const { return index_; }

  QVariant Value() const;
  QVariant OldValue() const;
  bool IsNull() const { return Value().isNull(); }
  QString AsString() const;
  qint64 AsInteger() const { return Value().toLongLong(); }
  double AsFloat() const { return Value().toDouble(); }
  QDate AsDate() const;
  QDateTime AsDateTime() const;

  // Converts the value to the field's type (EConvertError when it does not convert or lies
  // outside MinValue..MaxValue) and stores it in the record being edited; a dataset that is
  // browsing goes into edit state first. Setting a lookup field sets its key fields.
  void SetValue(const QVariant& value);
  void SetAsString(const QString& text) { SetValue(text); }
  void Clear() { SetValue(QVariant()); }

  // The value converted to this field's type without storing it. A derived field may convert
  // by rules of its own (the record object's fields read texts in the program's formats).
  virtual QVariant Convert(const QVariant& value) const;

  // The list of a lookup field as (key values, result) pairs from its lookup dataset.
  struct LookupItem {
    QVariantList keys;
    QVariant result;
  };
  QList<LookupItem> LookupItems() const;
  QStringList KeyFieldList() const;

 signals:
  void Changed(TField* field);

 protected:
  // Whether the values read from the select go through Convert even when the column has the
  // field's type.
  virtual bool ConvertsColumnValues() const { return false; }

 private:
  friend class TOracleDataSet;
  TOracleDataSet* dataSet_;
  int fieldNo_ = 0;
  int index_ = -1;
  int column_ = -1;      // result column of a data field
  bool convert_ = false; // declared with another type than its column's
};

} // namespace ora
