#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace ora {

// One lexical piece of an SQL text as PostgreSQL reads it. Everything the layer needs to know
// about a statement text (its bind variables, its first keyword, where a script's statements
// end, what a PL/SQL block calls) is read from these tokens, so quotes, comments and dollar
// quotes are skipped the same way everywhere.
struct SqlToken {
  enum Kind {
    End,
    Space,
    Comment,      // -- to the end of the line, or /* */ (nested, as PostgreSQL allows)
    Word,         // identifier or keyword
    QuotedIdent,  // "..."
    String,       // '...', E'...' and the like
    DollarString, // $tag$...$tag$
    Number,
    Bind,     // :name (text without the colon in name())
    Operator, // one or more operator characters: ::  :=  =>  ,  (  ;  ...
  };
  Kind kind = End;
  int pos = 0;
  int length = 0;

  QStringView text(const QString& sql) const { return QStringView(sql).mid(pos, length); }
  // For Bind tokens: the variable name without the colon.
  QStringView name(const QString& sql) const { return QStringView(sql).mid(pos + 1, length - 1); }
  bool isWord(const QString& sql, QLatin1StringView word) const;
  bool isOperator(const QString& sql, QLatin1StringView op) const;
};

// Splits an SQL text into tokens. A string, quoted name or comment left open at the end of the
// text is a programming error and raises EOracleError 1756 or 1742, as the Oracle client did.
class SqlLexer {
 public:
  explicit SqlLexer(const QString& sql) : sql_(sql) {}
  SqlToken next();
  // The next token that is not blank space or a comment.
  SqlToken nextSignificant();

 private:
  SqlToken make(SqlToken::Kind kind, int start) const { return {kind, start, pos_ - start}; }
  void skipString(int start, bool backslashEscapes);
  bool tryDollarString(int start);

  const QString& sql_;
  int pos_ = 0;
};

// Every significant token of a text (no blanks, no comments).
QVector<SqlToken> SignificantTokens(const QString& sql);

// The bind variables of a text in order of first occurrence, each name once (compared without
// regard to case), as written at its first occurrence.
QStringList FindVariables(const QString& sql);

// What a statement does to the session's transaction.
enum class StatementKind {
  Read,           // select / with / values / show ... without locking or data-modifying clauses
  Write,          // DML, call, do, lock, select ... for update: needs a transaction
  SessionSetting, // set / reset / discard: runs where it stands (autocommit at logon)
  Ddl,            // create / alter / drop / grant / ...: Oracle commits around these
  Commit,         // commit [work]
  Rollback,       // rollback [work]
  TransactionControl, // begin / savepoint / release ...: the session manages these itself
  Empty,
};
StatementKind ClassifyStatement(const QString& sql);

} // namespace ora
