#pragma once

#include <memory>

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "PlsqlCall.h"
#include "ResultSet.h"
#include "SqlText.h"

namespace ora {

class VariableSet;

// A statement ready to send: $n placeholders, one value per placeholder.
struct BoundStatement {
  QString source;  // the text as the program wrote it, for errors and the trace
  QByteArray text; // what the server gets (UTF-8)
  QVector<EncodedValue> params;
  StatementKind kind = StatementKind::Write;
  bool isCall = false; // a translated PL/SQL block: always runs in a transaction
  QChar action;        // 'I', 'U' or 'D' when the statement inserts, updates or deletes
  bool trace = false;  // log it even when the session's Debug is off
};

// The same reads in the same order: each the very same text with the very same values (the
// reads of two openings of a window, compared to know whether the next may go ahead).
bool SameReads(const QList<BoundStatement>& a, const QList<BoundStatement>& b);

// A statement text read once: PL/SQL blocks translated to their call, bind variables and
// substitutions located, the transaction kind known. bind() then makes the text to send from
// the variables' current values; queries and datasets keep one per SQL text.
class SqlStatement {
 public:
  explicit SqlStatement(const QString& sql);
  // The text read once for the program: every query and dataset of the same text shares it
  // (the least recently used of many texts are read again when needed).
  static std::shared_ptr<const SqlStatement> Read(const QString& sql);

  const QString& source() const { return source_; }
  bool isNoOp() const { return call_.kind == TranslatedCall::NoOp && isBlock_; }
  bool isCall() const { return isBlock_ && call_.kind != TranslatedCall::NoOp; }
  StatementKind kind() const { return kind_; }
  // The bind variables of the text (after translation), in order, each once.
  const QStringList& variables() const { return variables_; }

  // Raises EOracleError 1008 for a variable that is not declared, EStatementRefused for a
  // substitution that breaks its rules.
  BoundStatement bind(const VariableSet& vars) const;
  // Copies a call's OUT values (function value, OUT parameters) into the variables.
  void storeOutputs(const ResultSet& result, VariableSet& vars) const;

 private:
  struct Piece {
    int start = 0;
    int length = 0;
    QString bind; // empty for literal text
  };

  QString source_;
  QString sql_; // after translation
  bool isBlock_ = false;
  TranslatedCall call_;
  StatementKind kind_ = StatementKind::Write;
  QChar action_;
  QVector<Piece> pieces_;
  QStringList variables_;
};

} // namespace ora
