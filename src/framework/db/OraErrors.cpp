#include "OraErrors.h"

#include <QStringList>

namespace ora {

Exception::Exception(const QString& message) : message_(message), what_(message.toUtf8()) {}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

EConvertError::EConvertError(Kind kind, const QString& message, const QString& fieldName,
                             const QVariant& minValue, const QVariant& maxValue)
    : Exception(message), kind_(kind), fieldName_(fieldName), min_(minValue), max_(maxValue) {}

EConvertError EConvertError::invalidDate(const QString& text) {
  return EConvertError(Date, QStringLiteral("'%1' is not a valid date and time").arg(text));
}

EConvertError EConvertError::invalidInteger(const QString& text, const QString& fieldName) {
  return EConvertError(
      Integer,
      QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, fieldName),
      fieldName);
}

EConvertError EConvertError::invalidFloat(const QString& text, const QString& fieldName) {
  return EConvertError(Float,
                       QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                           .arg(text, fieldName),
                       fieldName);
}

EConvertError EConvertError::outOfRange(const QVariant& value, const QString& fieldName,
                                        const QVariant& minValue, const QVariant& maxValue) {
  return EConvertError(
      Range,
      QStringLiteral("%1 is not a valid value for field '%2'. "
                     "The allowed range is %3 to %4")
          .arg(value.toString(), fieldName, minValue.toString(), maxValue.toString()),
      fieldName, minValue, maxValue);
}

EConvertError EConvertError::overflow() {
  return EConvertError(Overflow, QStringLiteral("Floating point overflow"));
}

ERecordChanged::ERecordChanged()
    : EDatabaseError(QStringLiteral("Record has been changed by another user")) {}

EOracleError::EOracleError(int code, const QString& message, const ServerErrorFields& fields)
    : EDatabaseError(message), code_(code), fields_(fields) {}

QString EOracleError::fullText() const {
  QStringList lines{message()};
  if (!fields_.primary.isEmpty() && !message().contains(fields_.primary)) lines << fields_.primary;
  if (!fields_.detail.isEmpty()) lines << QStringLiteral("DETAIL: ") + fields_.detail;
  if (!fields_.hint.isEmpty()) lines << QStringLiteral("HINT: ") + fields_.hint;
  if (!fields_.context.isEmpty()) lines << QStringLiteral("CONTEXT: ") + fields_.context;
  if (!fields_.sqlState.isEmpty()) lines << QStringLiteral("SQLSTATE: ") + fields_.sqlState;
  return lines.join('\n');
}

// ---- the error table ------------------------------------------------------------------

namespace {

// How the text after "ORA-nnnnn: " is made.
enum class TextKind {
  Fixed,      // the row's text
  Constraint, // the row's text with "(SCHEMA.CONSTRAINT)" for %1
  NotNull,    // the row's text with ("SCHEMA"."TABLE"."COLUMN") for %1
  Server,     // the server's own first line
};

struct ErrorRow {
  const char* sqlState; // five characters, or a two-character class; "" for client-side rows
  const char* when;     // the server's first line must contain this ("" for any)
  int code;
  TextKind kind;
  const char* text;
};

// First match wins; rows of one SQLSTATE with a "when" come before the row without.
constexpr ErrorRow kRows[] = {
    {"23505", "", 1, TextKind::Constraint, "unique constraint %1 violated"},
    {"23514", "", 2290, TextKind::Constraint, "check constraint %1 violated"},
    {"23503", "insert or update on table", 2291, TextKind::Constraint,
     "integrity constraint %1 violated - parent key not found"},
    {"23503", "", 2292, TextKind::Constraint,
     "integrity constraint %1 violated - child record found"},
    {"23502", "", 1400, TextKind::NotNull, "cannot insert NULL into %1"},
    {"P0001", "", 20000, TextKind::Server, ""},
    {"P0002", "", 1403, TextKind::Fixed, "no data found"},
    {"P0003", "", 1422, TextKind::Fixed, "exact fetch returns more than requested number of rows"},
    {"21000", "", 1427, TextKind::Fixed, "single-row subquery returns more than one row"},
    {"42P01", "", 942, TextKind::Fixed, "table or view does not exist"},
    {"42703", "", 904, TextKind::Fixed, "invalid identifier"},
    {"42501", "", 1031, TextKind::Fixed, "insufficient privileges"},
    {"55P03", "", 54, TextKind::Fixed,
     "resource busy and acquire with NOWAIT specified or timeout expired"},
    {"40P01", "", 60, TextKind::Fixed, "deadlock detected while waiting for resource"},
    {"40001", "", 8177, TextKind::Fixed, "can't serialize access for this transaction"},
    {"22001", "", 12899, TextKind::Fixed, "value too large for column"},
    {"22003", "", 1438, TextKind::Fixed,
     "value larger than specified precision allowed for this column"},
    {"22P02", "", 1722, TextKind::Fixed, "invalid number"},
    {"22007", "", 1861, TextKind::Fixed, "literal does not match format string"},
    {"22012", "", 1476, TextKind::Fixed, "divisor is equal to zero"},
    {"57014", "", code::UserCancel, TextKind::Fixed, "user requested cancel of current operation"},
    {"57P01", "", code::SessionKilled, TextKind::Fixed, "your session has been killed"},
    {"57P02", "", code::EndOfFile, TextKind::Fixed, "end-of-file on communication channel"},
    {"25P03", "", code::EndOfFile, TextKind::Fixed, "end-of-file on communication channel"},
    {"57P05", "", code::EndOfFile, TextKind::Fixed, "end-of-file on communication channel"},
    {"08", "", code::EndOfFile, TextKind::Fixed, "end-of-file on communication channel"},
    {"57P03", "", code::InitOrShutdown, TextKind::Fixed,
     "database initialization or shutdown in progress"},
    {"53300", "", 18, TextKind::Fixed, "maximum number of sessions exceeded"},
    {"28P01", "", code::LogonDenied, TextKind::Fixed, "invalid username/password; logon denied"},
    {"28000", "is not permitted to log in", code::AccountLocked, TextKind::Fixed,
     "the account is locked"},
    {"28000", "", code::LogonDenied, TextKind::Fixed, "invalid username/password; logon denied"},
    {"3D000", "", code::UnknownService, TextKind::Fixed,
     "the database server does not know the database requested"},
    // Raised by the layer itself.
    {"", "", code::NotConnected, TextKind::Fixed, "not connected to the database server"},
    {"", "", code::NotLoggedOn, TextKind::Fixed, "not logged on"},
    {"", "", code::NotAllVariablesBound, TextKind::Fixed, "not all variables bound"},
    {"", "", code::OperationInProgress, TextKind::Fixed,
     "no new operations allowed until the active operation ends"},
    {"", "", code::QuoteNotTerminated, TextKind::Fixed, "quoted string not properly terminated"},
    {"", "", code::CommentNotTerminated, TextKind::Fixed, "comment not terminated properly"},
    {"", "", code::CannotResolve, TextKind::Fixed,
     "could not resolve the connect identifier specified"},
    {"", "", code::ConnectTimeout, TextKind::Fixed, "connect timeout occurred"},
    {"", "", code::NoListener, TextKind::Fixed,
     "no database server is listening at the address given"},
    {"", "", code::PasswordExpired, TextKind::Fixed, "the password has expired"},
    {"", "", code::NoMatchingAuthentication, TextKind::Fixed,
     "no matching authentication protocol"},
};

bool stateMatches(const char* rowState, const QString& sqlState) {
  const QLatin1StringView row(rowState);
  if (row.isEmpty()) return false;
  return row.size() == 2 ? sqlState.startsWith(row) : sqlState == row;
}

QString constraintPart(const ServerErrorFields& f) {
  const QString name = f.constraint.toUpper();
  return f.schema.isEmpty() ? '(' + name + ')' : '(' + f.schema.toUpper() + '.' + name + ')';
}

QString notNullPart(const ServerErrorFields& f) {
  QStringList parts;
  for (const QString& p : {f.schema, f.table, f.column})
    if (!p.isEmpty()) parts << '"' + p.toUpper() + '"';
  return '(' + parts.join('.') + ')';
}

// The first line of the server's message (an application error may span several lines; the
// rest stays in the message, as Oracle kept it).
QString serverText(const ServerErrorFields& f) { return f.primary; }

// Application errors carry their number in the SQLSTATE: U0nnn is ORA-20nnn.
bool applicationErrorCode(const QString& sqlState, int* code) {
  if (sqlState.size() != 5 || !sqlState.startsWith(QLatin1StringView("U0"))) return false;
  bool ok = false;
  const int n = sqlState.mid(2).toInt(&ok);
  if (!ok) return false;
  *code = 20000 + n;
  return true;
}

} // namespace

QString OraText(int code, const QString& text) {
  return QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text);
}

EOracleError ServerError(const ServerErrorFields& fields) {
  int appCode = 0;
  if (applicationErrorCode(fields.sqlState, &appCode))
    return EOracleError(appCode, OraText(appCode, serverText(fields)), fields);
  for (const ErrorRow& row : kRows) {
    if (!stateMatches(row.sqlState, fields.sqlState)) continue;
    if (*row.when && !fields.primary.contains(QLatin1StringView(row.when))) continue;
    QString text = QString::fromLatin1(row.text);
    switch (row.kind) {
      case TextKind::Fixed:
        break;
      case TextKind::Constraint:
        text = text.arg(constraintPart(fields));
        break;
      case TextKind::NotNull:
        text = text.arg(notNullPart(fields));
        break;
      case TextKind::Server:
        text = serverText(fields);
        break;
    }
    return EOracleError(row.code, OraText(row.code, text), fields);
  }
  return EOracleError(code::Unmapped, OraText(code::Unmapped, serverText(fields)), fields);
}

EOracleError ClientError(int code, const QString& extra) {
  ServerErrorFields fields;
  fields.detail = extra;
  for (const ErrorRow& row : kRows)
    if (row.code == code)
      return EOracleError(code, OraText(code, QString::fromLatin1(row.text)), fields);
  return EOracleError(code, OraText(code, extra));
}

bool IsConnectionLostCode(int code) {
  return code == code::SessionKilled || code == code::NotLoggedOn || code == code::EndOfFile ||
         code == code::NotConnected;
}

bool IsConstraintCode(int code) {
  return code == code::UniqueViolated || code == code::CheckViolated ||
         code == code::ParentKeyNotFound || code == code::ChildRecordFound;
}

} // namespace ora
