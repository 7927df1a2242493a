#include "SqlText.h"

#include <QSet>

#include "OraErrors.h"

namespace ora {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == '_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }
// Oracle bind names may also hold '#'.
bool isBindChar(QChar c) { return isIdentChar(c) || c == '#'; }
bool isAsciiIdentStart(QChar c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isOperatorChar(QChar c) { return QStringView(u"+-*/<>=~!@%^&|`?").contains(c); }

} // namespace

bool SqlToken::isWord(const QString& sql, QLatin1StringView word) const {
  return kind == Word && text(sql).compare(word, Qt::CaseInsensitive) == 0;
}

bool SqlToken::isOperator(const QString& sql, QLatin1StringView op) const {
  return kind == Operator && text(sql) == op;
}

void SqlLexer::skipString(int start, bool backslashEscapes) {
  // pos_ stands on the opening quote.
  ++pos_;
  while (pos_ < sql_.size()) {
    const QChar c = sql_[pos_];
    if (backslashEscapes && c == '\\') {
      pos_ += 2;
      continue;
    }
    if (c == '\'') {
      if (pos_ + 1 < sql_.size() && sql_[pos_ + 1] == '\'') {
        pos_ += 2;
        continue;
      }
      ++pos_;
      return;
    }
    ++pos_;
  }
  throw ClientError(code::QuoteNotTerminated, sql_.mid(start, 40));
}

bool SqlLexer::tryDollarString(int start) {
  // $tag$ opens a dollar-quoted string when tag is empty or an identifier; "$1" is a
  // parameter and stays an operator-like token.
  int p = start + 1;
  if (p < sql_.size() && sql_[p] != '$') {
    if (!isIdentStart(sql_[p])) return false;
    while (p < sql_.size() && sql_[p] != '$') {
      if (!(sql_[p].isLetterOrNumber() || sql_[p] == '_')) return false;
      ++p;
    }
  }
  if (p >= sql_.size()) return false;
  const QStringView tag = QStringView(sql_).mid(start, p - start + 1);
  const int close = sql_.indexOf(tag, p + 1);
  if (close < 0) throw ClientError(code::QuoteNotTerminated, sql_.mid(start, 40));
  pos_ = close + tag.size();
  return true;
}

SqlToken SqlLexer::next() {
  const int n = sql_.size();
  if (pos_ >= n) return {SqlToken::End, n, 0};
  const int start = pos_;
  const QChar c = sql_[pos_];
  const QChar c1 = pos_ + 1 < n ? sql_[pos_ + 1] : QChar();

  if (c.isSpace()) {
    while (pos_ < n && sql_[pos_].isSpace()) ++pos_;
    return make(SqlToken::Space, start);
  }
  if (c == '-' && c1 == '-') {
    while (pos_ < n && sql_[pos_] != '\n' && sql_[pos_] != '\r') ++pos_;
    return make(SqlToken::Comment, start);
  }
  if (c == '/' && c1 == '*') {
    int depth = 0;
    while (pos_ < n) {
      if (sql_[pos_] == '/' && pos_ + 1 < n && sql_[pos_ + 1] == '*') {
        ++depth;
        pos_ += 2;
      } else if (sql_[pos_] == '*' && pos_ + 1 < n && sql_[pos_ + 1] == '/') {
        pos_ += 2;
        if (--depth == 0) return make(SqlToken::Comment, start);
      } else {
        ++pos_;
      }
    }
    throw ClientError(code::CommentNotTerminated, sql_.mid(start, 40));
  }
  if (c == '\'') {
    skipString(start, false);
    return make(SqlToken::String, start);
  }
  if ((c == 'E' || c == 'e') && c1 == '\'') {
    ++pos_;
    skipString(start, true);
    return make(SqlToken::String, start);
  }
  if (c == '"') {
    ++pos_;
    while (true) {
      if (pos_ >= n) throw ClientError(code::QuoteNotTerminated, sql_.mid(start, 40));
      if (sql_[pos_] == '"') {
        if (pos_ + 1 < n && sql_[pos_ + 1] == '"') {
          pos_ += 2;
          continue;
        }
        ++pos_;
        return make(SqlToken::QuotedIdent, start);
      }
      ++pos_;
    }
  }
  if (c == '$' && tryDollarString(start)) return make(SqlToken::DollarString, start);
  if (isIdentStart(c)) {
    while (pos_ < n && isIdentChar(sql_[pos_])) ++pos_;
    return make(SqlToken::Word, start);
  }
  if (c.isDigit() || (c == '.' && c1.isDigit())) {
    while (pos_ < n && sql_[pos_].isDigit()) ++pos_;
    if (pos_ < n && sql_[pos_] == '.' && !(pos_ + 1 < n && sql_[pos_ + 1] == '.')) {
      ++pos_;
      while (pos_ < n && sql_[pos_].isDigit()) ++pos_;
    }
    if (pos_ < n && (sql_[pos_] == 'e' || sql_[pos_] == 'E')) {
      int p = pos_ + 1;
      if (p < n && (sql_[p] == '+' || sql_[p] == '-')) ++p;
      if (p < n && sql_[p].isDigit()) {
        pos_ = p;
        while (pos_ < n && sql_[pos_].isDigit()) ++pos_;
      }
    }
    return make(SqlToken::Number, start);
  }
  if (c == ':') {
    if (c1 == ':' || c1 == '=') {
      pos_ += 2;
      return make(SqlToken::Operator, start);
    }
    if (isAsciiIdentStart(c1)) {
      pos_ += 2;
      while (pos_ < n && isBindChar(sql_[pos_])) ++pos_;
      return make(SqlToken::Bind, start);
    }
    ++pos_;
    return make(SqlToken::Operator, start);
  }
  if (c == '=' && c1 == '>') {
    pos_ += 2;
    return make(SqlToken::Operator, start);
  }
  if (isOperatorChar(c)) {
    // A run of operator characters is one operator, but a comment start ends it.
    ++pos_;
    while (pos_ < n && isOperatorChar(sql_[pos_])) {
      const QChar a = sql_[pos_];
      const QChar b = pos_ + 1 < n ? sql_[pos_ + 1] : QChar();
      if ((a == '-' && b == '-') || (a == '/' && b == '*')) break;
      ++pos_;
    }
    return make(SqlToken::Operator, start);
  }
  ++pos_; // ( ) , ; . [ ] and anything else: one character each
  return make(SqlToken::Operator, start);
}

SqlToken SqlLexer::nextSignificant() {
  SqlToken t;
  do {
    t = next();
  } while (t.kind == SqlToken::Space || t.kind == SqlToken::Comment);
  return t;
}

QVector<SqlToken> SignificantTokens(const QString& sql) {
  QVector<SqlToken> tokens;
  SqlLexer lexer(sql);
  for (SqlToken t = lexer.nextSignificant(); t.kind != SqlToken::End; t = lexer.nextSignificant())
    tokens << t;
  return tokens;
}

QStringList FindVariables(const QString& sql) {
  QStringList names;
  QSet<QString> seen;
  SqlLexer lexer(sql);
  for (SqlToken t = lexer.next(); t.kind != SqlToken::End; t = lexer.next()) {
    if (t.kind != SqlToken::Bind) continue;
    const QString name = t.name(sql).toString();
    const QString key = name.toLower();
    if (seen.contains(key)) continue;
    seen.insert(key);
    names << name;
  }
  return names;
}

StatementKind ClassifyStatement(const QString& sql) {
  const QVector<SqlToken> tokens = SignificantTokens(sql);
  int first = 0;
  while (first < tokens.size() && tokens[first].isOperator(sql, QLatin1StringView("("))) ++first;
  if (first >= tokens.size()) return StatementKind::Empty;
  const SqlToken& head = tokens[first];
  if (head.kind != SqlToken::Word) return StatementKind::Write;
  const QString word = head.text(sql).toString().toLower();

  static const QSet<QString> reads{"select", "with", "values", "table", "show", "explain"};
  static const QSet<QString> settings{"set", "reset", "discard"};
  static const QSet<QString> ddl{"create",  "alter",    "drop",    "grant",   "revoke",
                                 "comment", "truncate", "vacuum",  "analyze", "reindex",
                                 "cluster", "refresh",  "security"};
  static const QSet<QString> control{"begin",   "start", "savepoint", "release",
                                     "prepare", "end",   "abort"};
  // Words that make a read statement lock or change rows.
  static const QSet<QString> writing{"insert", "update", "delete", "merge", "share"};

  if (reads.contains(word)) {
    for (int i = first + 1; i < tokens.size(); ++i)
      if (tokens[i].kind == SqlToken::Word &&
          writing.contains(tokens[i].text(sql).toString().toLower()))
        return StatementKind::Write;
    return StatementKind::Read;
  }
  if (settings.contains(word)) return StatementKind::SessionSetting;
  if (ddl.contains(word)) return StatementKind::Ddl;
  if (word == QLatin1StringView("commit")) return StatementKind::Commit;
  if (word == QLatin1StringView("rollback")) {
    // "rollback to savepoint" is transaction control the session keeps to itself.
    return tokens.size() > first + 1 && tokens[first + 1].isWord(sql, QLatin1StringView("to"))
               ? StatementKind::TransactionControl
               : StatementKind::Rollback;
  }
  if (control.contains(word)) return StatementKind::TransactionControl;
  return StatementKind::Write;
}

} // namespace ora
