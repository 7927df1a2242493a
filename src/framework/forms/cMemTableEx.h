// TMemTableEx: the in-memory table into which a grid's visible columns are copied for the
// export to a workbook. Its fields are declared before it is opened; a number field gets the
// range -99999999..99999999 unless it has one; without key fields it takes every field of the
// dataset it copies (its provider) as its key.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include "Fields.h"
#include "OracleDataSet.h"

namespace forms {

class TMemTableEx : public QObject {
  Q_OBJECT

 public:
  struct Field {
    QString FieldName;
    QString DisplayLabel;
    ora::FieldType DataType = ora::FieldType::String;
    int Size = 0;  // characters of a text field; 0: no limit
    QVariant MinValue, MaxValue;
  };

  // The dataset the table copies is its owner and provider.
  explicit TMemTableEx(ora::TOracleDataSet* provider);

  bool CachedUpdates = true;
  // Names separated by ";"; taken from the provider's fields on opening when empty.
  QString KeyFields;

  // Declares a field (only while closed) and returns it for further settings.
  Field& AddField(const QString& fieldName, ora::FieldType type, int size = 0,
                  const QString& displayLabel = {});
  const QList<Field>& Fields() const { return fields_; }
  // -1 for a name the table has no field for (names compare without regard to case).
  int FieldIndex(const QString& fieldName) const;

  void Open();
  // Closing drops the records and the fields.
  void Close();
  bool Active() const { return active_; }

  // A new empty record, which becomes the current one.
  void Append();
  // Sets a field of the current record, converted to the field's type; a value that does not
  // convert or lies outside the field's range raises ora::EConvertError and changes nothing.
  void SetValue(const QString& fieldName, const QVariant& value);
  int RecordCount() const { return int(records_.size()); }
  QVariant Value(int record, int field) const;
  ora::TOracleDataSet* Provider() const { return provider_; }

 private:
  QVariant converted(const Field& field, const QVariant& value) const;

  QPointer<ora::TOracleDataSet> provider_;
  QList<Field> fields_;
  QVector<QVariantList> records_;
  bool active_ = false;
};

} // namespace forms
