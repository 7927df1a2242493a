#pragma once

#include <exception>

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace ora {

// Root of every error the data-access layer and the windows above it raise.
class Exception : public std::exception {
 public:
  explicit Exception(const QString& message);
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return what_.constData(); }

 private:
  QString message_;
  QByteArray what_;
};

// A silent abort: the operation stops and no handler shows anything.
class EAbort : public Exception {
 public:
  EAbort();
  explicit EAbort(const QString& message) : Exception(message) {}
};

// A value that does not convert to a field's type or range. The texts are the ones the
// program's error recognisers look for.
class EConvertError : public Exception {
 public:
  enum Kind { Date, Integer, Float, Range, Overflow };

  static EConvertError invalidDate(const QString& text);
  static EConvertError invalidInteger(const QString& text, const QString& fieldName);
  static EConvertError invalidFloat(const QString& text, const QString& fieldName);
  static EConvertError outOfRange(const QVariant& value, const QString& fieldName,
                                  const QVariant& minValue, const QVariant& maxValue);
  static EConvertError overflow();

  Kind kind() const { return kind_; }
  QString fieldName() const { return fieldName_; }
  QVariant minValue() const { return min_; }
  QVariant maxValue() const { return max_; }

 private:
  EConvertError(Kind kind, const QString& message, const QString& fieldName = {},
                const QVariant& minValue = {}, const QVariant& maxValue = {});
  Kind kind_;
  QString fieldName_;
  QVariant min_, max_;
};

// A database error that did not come from the server's error table (a client-side check).
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// An automatic update or delete found its row changed or gone.
class ERecordChanged : public EDatabaseError {
 public:
  ERecordChanged();
};

// A statement the layer refuses to send: an untranslatable PL/SQL block, a substitution value
// that is not a declared SQL fragment, a sort clause outside its grammar. Always a programming
// error, never the user's.
class EStatementRefused : public Exception {
 public:
  using Exception::Exception;
};

// What the server said about an error, kept for the details pane.
struct ServerErrorFields {
  QString sqlState;
  QString severity;
  QString primary; // the server's own first line
  QString detail, hint, context;
  QString schema, table, column, constraint;
};

// The error the layer raises for everything the server (or the connection) reports: an
// Oracle number and an Oracle-shaped first line "ORA-nnnnn: ...", built by one table
// (OraErrors.cpp) from the SQLSTATE.
class EOracleError : public EDatabaseError {
 public:
  EOracleError(int code, const QString& message, const ServerErrorFields& fields = {});

  int ErrorCode() const { return code_; }
  QString sqlState() const { return fields_.sqlState; }
  QString schemaName() const { return fields_.schema.toUpper(); }
  QString tableName() const { return fields_.table.toUpper(); }
  QString columnName() const { return fields_.column.toUpper(); }
  QString constraintName() const { return fields_.constraint.toUpper(); }
  QString detail() const { return fields_.detail; }
  QString hint() const { return fields_.hint; }
  QString context() const { return fields_.context; }
  const ServerErrorFields& serverFields() const { return fields_; }
  // The message followed by everything else the server said, for a details pane.
  QString fullText() const;

 private:
  int code_;
  ServerErrorFields fields_;
};

// A database error raised by the program itself with an Oracle number (a dataset's
// translate-message handler re-raises the translated text this way). Raised for a server
// error, it keeps what the server said (constraint, table, detail) for the error window.
class TOracleErrorEx : public EOracleError {
 public:
  TOracleErrorEx(const QString& message, int errorCode, const ServerErrorFields& fields = {})
      : EOracleError(errorCode, message, fields) {}
};

// ---- the error table -----------------------------------------------------------------

// Oracle numbers the layer gives errors that have no SQLSTATE of their own.
namespace code {
constexpr int UniqueViolated = 1;
constexpr int SessionKilled = 28;
constexpr int NotLoggedOn = 1012;
constexpr int UserCancel = 1013;
constexpr int LogonDenied = 1017;
constexpr int InitOrShutdown = 1033;
constexpr int CommentNotTerminated = 1742;
constexpr int QuoteNotTerminated = 1756;
constexpr int NotAllVariablesBound = 1008;
constexpr int CheckViolated = 2290;
constexpr int ParentKeyNotFound = 2291;
constexpr int ChildRecordFound = 2292;
constexpr int EndOfFile = 3113;
constexpr int NotConnected = 3114;
constexpr int OperationInProgress = 3127;
constexpr int CannotResolve = 12154;
constexpr int ConnectTimeout = 12170;
constexpr int UnknownService = 12514;
constexpr int NoListener = 12541;
constexpr int AccountLocked = 28000;
constexpr int PasswordExpired = 28001;
constexpr int NoMatchingAuthentication = 28040;
constexpr int Unmapped = 99999;
} // namespace code

// "ORA-nnnnn: text".
QString OraText(int code, const QString& text);

// The error for a server error report (SQLSTATE and fields as libpq gives them).
EOracleError ServerError(const ServerErrorFields& fields);

// An error raised by the layer itself with one of the numbers above and its fixed text;
// extra, when given, goes to the details.
EOracleError ClientError(int code, const QString& extra = {});

// True for the numbers after which the connection is gone (the program ends on them).
bool IsConnectionLostCode(int code);

// Constraint violations, whose name the client translates.
bool IsConstraintCode(int code);

} // namespace ora
