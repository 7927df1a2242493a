// A field of a one-row record object: its value, the value it had when the row was read, and
// the store tag that says where else the value lives.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace prefs {

class TDataSetObject;

// Where a field's value lives besides the row the select gave. Any other tag (0, 11, ...)
// means the select alone: the value is never written anywhere.
enum StoreTag : int {
  StoreNone = 0,
  StoreServer = 1,          // the server's settings, written by administrators only
  StoreIni = 2,             // the ini file next to the program
  StoreUserRegistry = 3,    // the user's registry (HKEY_CURRENT_USER)
  StoreMachineRegistry = 4, // the machine's registry (HKEY_LOCAL_MACHINE)
  StoreReadOnly = 11,
};

class TStoredField {
 public:
  enum Type { String, Integer, Float, Date, DateTime, Blob };
  // Width of a text field made without one.
  static constexpr int DefaultStringSize = 20;

  TStoredField(TDataSetObject* dataSet, const QString& fieldName, Type type, int size);
  TStoredField(const TStoredField&) = delete;
  TStoredField& operator=(const TStoredField&) = delete;

  QString FieldName;
  QString DisplayLabel;
  int Size;              // characters of a text field; longer texts are cut to it
  bool Required = false; // Post refuses an empty value
  int Tag = StoreNone;   // a StoreTag
  // Range of a number field; not checked while both are unset.
  QVariant MinValue;
  QVariant MaxValue;

  Type DataType() const { return type_; }
  TDataSetObject* DataSet() const { return dataSet_; }
  // The field named as the remembered logon password once was: no store ever reads or
  // writes it, whatever its tag.
  bool IsLogonPassword() const;
  // The display label, or the field name when there is none.
  QString DisplayName() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }

  // The value in the field's own type (QString, int, double, QDate, QDateTime, QByteArray);
  // an invalid QVariant when the field is empty.
  QVariant Value() const { return value_; }
  // The value the row had when it was read, or when its changes were last accepted.
  QVariant OldValue() const { return old_; }
  bool IsNull() const { return value_.isNull(); }

  // Converted as the program shows values: empty for an empty field, numbers with ".", dates
  // as "dd.MM.yyyy" (and "HH:mm:ss").
  QString AsString() const;
  // 0 for an empty field. A value that is not a whole number raises a conversion error.
  int AsInteger() const;
  double AsFloat() const;
  QDateTime AsDateTime() const;

  // Sets the value, converted to the field's type (texts in the program's formats); an empty
  // text is an empty value, as the database treats it. The record must be in edit state. A
  // value that does not convert or lies outside MinValue..MaxValue raises a conversion error
  // and changes nothing.
  void SetValue(const QVariant& value);
  void Clear() { SetValue(QVariant()); }

  // The value converted to this field's type, as SetValue would store it.
  QVariant Converted(const QVariant& value) const;

 private:
  friend class TDataSetObject;

  TDataSetObject* dataSet_;
  Type type_;
  QVariant value_;
  QVariant old_;    // as read, or as last accepted
  QVariant backup_; // before the edit that is under way
};

} // namespace prefs
