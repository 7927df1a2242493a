#pragma once

#include <QString>
#include <QVector>

namespace ora {

// PostgreSQL runs no anonymous block with bind variables, so the windows' PL/SQL blocks are
// limited to the two shapes that map onto one server call:
//   [declare <unused declarations>] begin :r := pck_x.f(<args>); end;  ->  select pck_x.f(...)
//   [declare <unused declarations>] begin pck_x.p(<args>); end;        ->  call pck_x.p(...)
// and "begin null; end;" (nothing to run). An argument is :variable, a number, a quoted
// string, null, true or false, positional or named (i_a => :a). Anything else (several
// calls, loops, conditions, select into, commit) raises EStatementRefused: such logic
// belongs in a server routine that the block then calls.
struct CallOutput {
  int columnIndex = -1; // the function's value: column 0
  QString column;       // a procedure's OUT parameter: the result column of that name
  QString variable;     // the variable that receives it
};

struct TranslatedCall {
  enum Kind { NoOp, Function, Procedure };
  Kind kind = NoOp;
  QString sql; // select/call text; :variables still in it, bound as in any statement
  QVector<CallOutput> outputs;
};

// True when the text's first word is BEGIN or DECLARE (comments and blanks skipped).
bool IsPlsqlBlock(const QString& sql);

TranslatedCall TranslatePlsqlBlock(const QString& sql);

} // namespace ora
