#include "OrderBy.h"

#include "OraErrors.h"
#include "SqlText.h"

namespace ora {

namespace {

class OrderByParser {
 public:
  OrderByParser(const QString& text, const QStringList& known)
      : text_(text), known_(known), tokens_(tokensOf(text)) {}

  // Returns whether the clause began with ORDER BY.
  bool parse() {
    bool hasPrefix = false;
    if (word("order")) {
      expectWord("by");
      hasPrefix = true;
    }
    do {
      term();
    } while (op(","));
    if (pos_ != tokens_.size()) fail();
    return hasPrefix;
  }

 private:
  static QVector<SqlToken> tokensOf(const QString& text) {
    // Comments are refused rather than skipped: a sort clause has no use for them.
    QVector<SqlToken> tokens;
    SqlLexer lexer(text);
    for (SqlToken t = lexer.next(); t.kind != SqlToken::End; t = lexer.next()) {
      if (t.kind == SqlToken::Comment)
        throw EStatementRefused(
            QStringLiteral("Розробнику, недопустимий вираз сортування: %1").arg(text));
      if (t.kind != SqlToken::Space) tokens << t;
    }
    return tokens;
  }

  [[noreturn]] void fail() const {
    throw EStatementRefused(
        QStringLiteral("Розробнику, недопустимий вираз сортування: %1").arg(text_));
  }

  const SqlToken* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }

  bool word(const char* w) {
    const SqlToken* t = peek();
    if (!t || !t->isWord(text_, QLatin1StringView(w))) return false;
    ++pos_;
    return true;
  }
  void expectWord(const char* w) {
    if (!word(w)) fail();
  }
  bool op(const char* o) {
    const SqlToken* t = peek();
    if (!t || !t->isOperator(text_, QLatin1StringView(o))) return false;
    ++pos_;
    return true;
  }

  static bool isKeyword(const QString& w) {
    static const QStringList keywords{"asc", "desc", "nulls", "first", "last", "order", "by"};
    return keywords.contains(w.toLower());
  }

  QString name() {
    const SqlToken* t = peek();
    if (!t) fail();
    QString n;
    if (t->kind == SqlToken::Word) {
      n = t->text(text_).toString();
      if (isKeyword(n)) fail();
    } else if (t->kind == SqlToken::QuotedIdent) {
      n = t->text(text_).mid(1, t->length - 2).toString().replace("\"\"", "\"");
    } else {
      fail();
    }
    ++pos_;
    return n;
  }

  void term() {
    const SqlToken* t = peek();
    if (!t) fail();
    if (t->kind == SqlToken::Number) {
      const QString digits = t->text(text_).toString();
      bool ok = false;
      if (digits.toInt(&ok) <= 0 || !ok) fail();
      ++pos_;
    } else {
      QString column = name();
      if (op(".")) column = name();
      checkKnown(column);
    }
    if (!word("asc")) word("desc");
    if (word("nulls")) {
      if (!word("first")) expectWord("last");
    }
  }

  void checkKnown(const QString& column) const {
    if (known_.isEmpty()) return;
    if (!known_.contains(column, Qt::CaseInsensitive))
      throw EStatementRefused(
          QStringLiteral("Розробнику, у виразі сортування невідоме поле %1: %2")
              .arg(column, text_));
  }

  const QString& text_;
  const QStringList& known_;
  QVector<SqlToken> tokens_;
  int pos_ = 0;
};

} // namespace

QString ValidateOrderBy(const QString& clause, const QStringList& knownColumns) {
  if (clause.trimmed().isEmpty()) return QString();
  try {
    OrderByParser parser(clause, knownColumns);
    return parser.parse() ? clause : QStringLiteral(" order by ") + clause;
  } catch (const EOracleError&) { // a quote left open
    throw EStatementRefused(
        QStringLiteral("Розробнику, недопустимий вираз сортування: %1").arg(clause));
  }
}

} // namespace ora
