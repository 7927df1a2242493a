#include "ResultSet.h"

#include <cmath>
#include <ctime>

#include <QDateTime>

#include "OraErrors.h"

#include <libpq-fe.h>

namespace ora {

namespace {

// Type OIDs of the built-in types the layer converts (pg_type.dat).
enum : unsigned {
  kBool = 16,
  kBytea = 17,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kOid = 26,
  kFloat4 = 700,
  kFloat8 = 701,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTime = 1083,
  kTimestamp = 1114,
  kTimestampTz = 1184,
  kNumeric = 1700,
};

// PostgreSQL folds unquoted names to lower case where Oracle folded them to upper case, and
// the windows compare column names as Oracle gave them.
QString clientColumnName(const char* raw) {
  const QString name = QString::fromUtf8(raw);
  bool letter = false;
  for (const QChar c : name) {
    if (c >= 'a' && c <= 'z') {
      letter = true;
    } else if (!(c == '_' || c == '$' || (c >= '0' && c <= '9'))) {
      return name;
    }
  }
  return letter ? name.toUpper() : name;
}

QByteArrayView tail(QByteArrayView s, qsizetype from) { return s.sliced(qMin(from, s.size())); }

int digitsAt(QByteArrayView s, qsizetype from, qsizetype count, bool* ok) {
  int v = 0;
  if (from + count > s.size()) {
    *ok = false;
    return 0;
  }
  for (qsizetype i = from; i < from + count; ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') {
      *ok = false;
      return 0;
    }
    v = v * 10 + (c - '0');
  }
  return v;
}

// "2024-01-31" (ISO) or "31.01.2024" (German); *rest is what follows.
QDate parseDate(QByteArrayView s, QByteArrayView* rest) {
  bool ok = true;
  QDate d;
  if (s.size() >= 10 && s[4] == '-') {
    d = QDate(digitsAt(s, 0, 4, &ok), digitsAt(s, 5, 2, &ok), digitsAt(s, 8, 2, &ok));
  } else if (s.size() >= 10 && s[2] == '.') {
    d = QDate(digitsAt(s, 6, 4, &ok), digitsAt(s, 3, 2, &ok), digitsAt(s, 0, 2, &ok));
  } else {
    return QDate();
  }
  *rest = tail(s, 10);
  if (!ok || rest->endsWith(" BC")) return QDate();
  return d;
}

// "10:20:30[.123456]"; *rest is what follows (a zone).
QTime parseTime(QByteArrayView s, QByteArrayView* rest) {
  bool ok = true;
  if (s.size() < 8 || s[2] != ':' || s[5] != ':') return QTime();
  const int h = digitsAt(s, 0, 2, &ok), m = digitsAt(s, 3, 2, &ok), sec = digitsAt(s, 6, 2, &ok);
  qsizetype p = 8;
  int ms = 0;
  if (p < s.size() && s[p] == '.') {
    ++p;
    int scale = 100;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
      ms += (s[p] - '0') * scale;
      scale /= 10;
      ++p;
    }
  }
  *rest = tail(s, p);
  return ok ? QTime(h, m, sec, ms) : QTime();
}

// An ISO zone offset "+02", "-03:30" after a timestamptz.
bool parseOffset(QByteArrayView s, int* seconds) {
  if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return false;
  bool ok = true;
  int total = digitsAt(s, 1, 2, &ok) * 3600;
  if (s.size() >= 6 && s[3] == ':') total += digitsAt(s, 4, 2, &ok) * 60;
  *seconds = s[0] == '-' ? -total : total;
  return ok;
}

QVariant decodeDateTime(QByteArrayView s) {
  QByteArrayView rest;
  const QDate date = parseDate(s, &rest);
  if (!date.isValid()) return QVariant(QMetaType::fromType<QDateTime>());
  QTime time(0, 0);
  if (rest.startsWith(' ')) {
    QByteArrayView zone;
    time = parseTime(tail(rest, 1), &zone);
    int offset = 0;
    if (parseOffset(zone, &offset))
      return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
  }
  return QDateTime(date, time);
}

} // namespace

ColumnKind ColumnKindOf(unsigned typeOid, int typeModifier) {
  switch (typeOid) {
    case kBool:
    case kInt2:
    case kInt4:
      return ColumnKind::Integer;
    case kInt8:
    case kOid:
      return ColumnKind::LargeInt;
    case kFloat4:
    case kFloat8:
      return ColumnKind::Float;
    case kNumeric: {
      if (typeModifier < 4) return ColumnKind::Float;
      const int precision = ((typeModifier - 4) >> 16) & 0xffff;
      const int scale = (typeModifier - 4) & 0xffff;
      if (scale != 0) return ColumnKind::Float;
      if (precision <= 9) return ColumnKind::Integer;
      return precision <= 18 ? ColumnKind::LargeInt : ColumnKind::Float;
    }
    case kDate:
      return ColumnKind::Date;
    case kTimestamp:
    case kTimestampTz:
      return ColumnKind::DateTime;
    case kTime:
      return ColumnKind::Time;
    case kBytea:
      return ColumnKind::Blob;
    default:
      return ColumnKind::String;
  }
}

QVariant DecodeValue(ColumnKind kind, const char* text, int length) {
  const QByteArrayView s(text, length);
  switch (kind) {
    case ColumnKind::Integer:
      if (length == 1 && (text[0] == 't' || text[0] == 'f')) return text[0] == 't' ? 1 : 0;
      return s.toInt();
    case ColumnKind::LargeInt:
      return s.toLongLong();
    case ColumnKind::Float:
      return s.toDouble();
    case ColumnKind::Date: {
      QByteArrayView rest;
      return parseDate(s, &rest);
    }
    case ColumnKind::DateTime:
      return decodeDateTime(s);
    case ColumnKind::Time: {
      QByteArrayView rest;
      return parseTime(s, &rest);
    }
    case ColumnKind::Blob: {
      size_t size = 0;
      unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
      if (!raw) return QByteArray();
      QByteArray bytes(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(size));
      PQfreemem(raw);
      return bytes;
    }
    case ColumnKind::String:
      return QString::fromUtf8(text, length);
  }
  return QVariant();
}

void TakeLocalTimeZone() {
  // TZ naming the very file that the C library reads without it: the same zone, but the
  // library compares the variable with what it read last and looks at the file no more.
  static const QByteArray kPinned = QByteArrayLiteral(":/etc/localtime");
  if (qEnvironmentVariableIsSet("TZ") && qgetenv("TZ") != kPinned) return;
  // A zone changed on the machine since the last logon is read afresh.
  qunsetenv("TZ");
  tzset();
  qputenv("TZ", kPinned);
  tzset();
}

// ---- ResultSet -----------------------------------------------------------------------------

struct ResultSet::Data {
  std::unique_ptr<PGresult, decltype(&PQclear)> result{nullptr, &PQclear};
  QVector<ColumnInfo> columns;
  QHash<QString, int> byName; // upper-case name -> first column of that name
};

ResultSet::ResultSet(pg_result* result) {
  auto d = std::make_shared<Data>();
  d->result.reset(result);
  const int n = PQnfields(result);
  d->columns.reserve(n);
  for (int i = 0; i < n; ++i) {
    ColumnInfo c;
    c.name = clientColumnName(PQfname(result, i));
    c.typeOid = PQftype(result, i);
    c.typeModifier = PQfmod(result, i);
    c.kind = ColumnKindOf(c.typeOid, c.typeModifier);
    if ((c.typeOid == kVarchar || c.typeOid == kBpchar) && c.typeModifier >= 4)
      c.size = c.typeModifier - 4;
    if (c.typeOid == kNumeric && c.typeModifier >= 4) {
      c.precision = ((c.typeModifier - 4) >> 16) & 0xffff;
      c.scale = (c.typeModifier - 4) & 0xffff;
    }
    c.tableOid = PQftable(result, i);
    c.tableColumn = PQftablecol(result, i);
    d->byName.insert(c.name.toUpper(), d->byName.value(c.name.toUpper(), i));
    d->columns << c;
  }
  d_ = std::move(d);
}

int ResultSet::columnCount() const { return d_ ? int(d_->columns.size()) : 0; }

const ColumnInfo& ResultSet::column(int index) const { return d_->columns.at(index); }

int ResultSet::rowCount() const { return d_ ? PQntuples(d_->result.get()) : 0; }

int ResultSet::columnIndex(const QString& name) const {
  return d_ ? d_->byName.value(name.toUpper(), -1) : -1;
}

bool ResultSet::isNull(int row, int column) const {
  return PQgetisnull(d_->result.get(), row, column) != 0;
}

QVariant ResultSet::value(int row, int column) const {
  PGresult* r = d_->result.get();
  const ColumnKind kind = d_->columns.at(column).kind;
  if (PQgetisnull(r, row, column)) return QVariant();
  return DecodeValue(kind, PQgetvalue(r, row, column), PQgetlength(r, row, column));
}

int ResultSet::rowsProcessed() const {
  if (!d_) return 0;
  PGresult* r = d_->result.get();
  if (PQresultStatus(r) == PGRES_TUPLES_OK) return PQntuples(r);
  return QByteArray(PQcmdTuples(r)).toInt();
}

// ---- binding -------------------------------------------------------------------------------

namespace {

QString refusedText(const QString& text) {
  QString shown;
  for (const QChar c : text.left(40)) {
    if (c.isNull() || c.isSurrogate())
      shown += QChar(0xFFFD);
    else
      shown += c;
  }
  if (text.size() > 40) shown += QStringLiteral("...");
  return QStringLiteral("Текст містить недопустимий символ (нульовий символ або половину "
                        "сурогатної пари), тому його не можна записати до бази даних%1. "
                        "Виправте текст і спробуйте ще раз.")
      .arg(shown.isEmpty() ? QString() : QStringLiteral(": \"") + shown + '"');
}

} // namespace

EncodedValue EncodeValue(const QVariant& value, bool asBlob) {
  EncodedValue e;
  if (value.isNull() || !value.isValid()) return e;
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      e.bytes = value.toBool() ? "1" : "0";
      break;
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      if (std::isnan(d))
        e.bytes = "NaN";
      else if (std::isinf(d))
        e.bytes = d > 0 ? "Infinity" : "-Infinity";
      else
        e.bytes = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
      break;
    }
    case QMetaType::QDate: {
      const QDate d = value.toDate();
      if (!d.isValid()) return e;
      e.bytes = d.toString(Qt::ISODate).toLatin1();
      break;
    }
    case QMetaType::QDateTime: {
      QDateTime dt = value.toDateTime();
      if (!dt.isValid()) return e;
      if (dt.timeSpec() != Qt::LocalTime) dt = dt.toLocalTime();
      const QString format = dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss");
      e.bytes = dt.toString(format).toLatin1();
      break;
    }
    case QMetaType::QTime: {
      const QTime t = value.toTime();
      if (!t.isValid()) return e;
      e.bytes = t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"))
                    .toLatin1();
      break;
    }
    case QMetaType::QByteArray:
      e.bytes = value.toByteArray();
      break;
    default: {
      const QString text = value.toString();
      // A text goes to the server as a C string: it would end at a NUL, and a lone half of a
      // surrogate pair would become "?". Neither is stored in another shape than the user's.
      if (!asBlob && (text.contains(QChar(0)) || !QStringView(text).isValidUtf16()))
        throw EDatabaseError(refusedText(text));
      e.bytes = text.toUtf8();
      break;
    }
  }
  if (!asBlob && e.bytes.contains('\0')) throw EDatabaseError(refusedText(QString()));
  if (e.bytes.isEmpty()) return e; // '' is NULL, as in Oracle
  e.isNull = false;
  if (asBlob) {
    e.typeOid = kBytea;
    e.format = 1;
  }
  return e;
}

} // namespace ora
