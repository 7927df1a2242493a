// A field of the record object (TDataSetObject): a dataset field whose store tag says where else
// its value lives, and whose values convert by the program's own formats (the texts the ini
// file and the registry keep).
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "Fields.h"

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

class TStoredField : public ora::TField {
  Q_OBJECT

 public:
  using Type = ora::FieldType;
  static constexpr Type String = ora::FieldType::String;
  static constexpr Type Integer = ora::FieldType::Integer;
  static constexpr Type Float = ora::FieldType::Float;
  static constexpr Type Date = ora::FieldType::Date;
  static constexpr Type DateTime = ora::FieldType::DateTime;
  static constexpr Type Blob = ora::FieldType::Blob;
  // Width of a text field made without one.
  static constexpr int DefaultStringSize = 20;

  TStoredField(TDataSetObject* dataSet, const QString& fieldName, Type type, int size,
               ora::FieldKind kind = ora::FieldKind::Data);

  // The field named as the remembered logon password once was: no store ever reads or
  // writes it, whatever its tag.
  bool IsLogonPassword() const;
  // The display label, or the field name when there is none.
  QString DisplayName() const { return displayName(); }

  // As the program writes values: empty for an empty field, numbers with ".", dates as
  // "dd.MM.yyyy" (date-times with "HH:mm:ss").
  QString AsString() const;
  // 0 for an empty field. A value that is not a whole number raises a conversion error.
  int AsInteger() const;
  double AsFloat() const;
  QDateTime AsDateTime() const;

  // Texts in the program's formats ("." in numbers, "dd.MM.yyyy" dates); an empty text is no
  // value, as the database takes it; a text longer than the field is cut to it; numbers are
  // checked against MinValue..MaxValue. A value that does not convert raises a conversion
  // error.
  QVariant Convert(const QVariant& value) const override;

 protected:
  // Every value read goes through the program's conversion (a text is cut to the field).
  bool ConvertsColumnValues() const override { return true; }
};

} // namespace prefs
