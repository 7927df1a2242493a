#pragma once

#include <memory>

#include <QString>
#include <QVariant>
#include <QVector>

struct pg_result;

namespace ora {

// How a column's text is turned into a value.
enum class ColumnKind {
  Integer,  // int2, int4, numeric(p<=9, 0), bool as 1/0
  LargeInt, // int8, oid, numeric(p<=18, 0)
  Float,    // float4, float8, any other numeric
  Date,     // date
  DateTime, // timestamp, timestamptz
  Time,     // time
  Blob,     // bytea
  String,   // everything else
};

struct ColumnInfo {
  QString name; // as the client sees it: all-lower-case ASCII names upper-cased
  unsigned typeOid = 0;
  int typeModifier = -1;
  ColumnKind kind = ColumnKind::String;
  int size = 0;      // characters of varchar(n)/char(n), else 0
  int precision = 0; // numeric(p, s)
  int scale = 0;
  unsigned tableOid = 0; // the table a column was read from (0 for expressions)
  int tableColumn = 0;   // its attribute number in that table
};

// The rows of one statement, held in the client. Copies share the rows.
class ResultSet {
 public:
  ResultSet() = default;
  explicit ResultSet(pg_result* result); // takes ownership

  bool isValid() const { return d_ != nullptr; }
  int rowCount() const;
  int columnCount() const;
  const ColumnInfo& column(int index) const;
  int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
  bool isNull(int row, int column) const;
  QVariant value(int row, int column) const;
  // Rows changed by a write statement (or returned by a read).
  int rowsProcessed() const;

 private:
  struct Data;
  std::shared_ptr<const Data> d_;
};

ColumnKind ColumnKindOf(unsigned typeOid, int typeModifier);

// Converts a column's text as the server sends it (dates in ISO or German style).
QVariant DecodeValue(ColumnKind kind, const char* text, int length);

// Fixes the local time zone that timestamps are read in until the next call (a session calls
// it at each logon). Every local QDateTime asks the C library for the zone, and without TZ in
// the environment the library looks at /etc/localtime again on each such call: for a result of
// 100 000 timestamps that was most of the reading. The zone is the one the library would have
// read then; a TZ of the user's own is left as it is.
void TakeLocalTimeZone();

// The text (or, for a BLOB, the raw bytes) of a bound value and the type the server is told.
// An empty string is SQL NULL, as Oracle treats it.
struct EncodedValue {
  bool isNull = true;
  QByteArray bytes;
  unsigned typeOid = 0; // 0: the server infers the type from the statement
  int format = 0;       // 1: binary (bytea)
};
EncodedValue EncodeValue(const QVariant& value, bool asBlob);

} // namespace ora
