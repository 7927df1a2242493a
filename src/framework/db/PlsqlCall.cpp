#include "PlsqlCall.h"

#include <QRegularExpression>

#include "OraErrors.h"
#include "SqlText.h"

namespace ora {

namespace {

class BlockParser {
 public:
  explicit BlockParser(const QString& sql) : sql_(sql), tokens_(SignificantTokens(sql)) {}

  TranslatedCall parse() {
    if (word("declare")) declarations();
    expectWord("begin", "блок не починається з BEGIN");
    TranslatedCall call;
    if (word("null")) {
      expectOp(";", "після NULL очікується \";\"");
    } else {
      call = routineCall();
    }
    expectWord("end", "після виклику очікується END: дозволено лише один виклик");
    op(";");
    op("/");
    if (pos_ != tokens_.size()) refuse("після END є ще текст");
    return call;
  }

 private:
  [[noreturn]] void refuse(const QString& why) const {
    throw EStatementRefused(
        QStringLiteral("Розробнику, блок PL/SQL не можна виконати на сервері бази даних (%1). "
                       "Дозволено лише виклик однієї функції чи процедури пакета, з "
                       "аргументами-змінними чи сталими; решту логіки перенесіть у "
                       "серверну процедуру. Текст: %2")
            .arg(why, sql_.simplified().left(300)));
  }

  const SqlToken* peek(int ahead = 0) const {
    return pos_ + ahead < tokens_.size() ? &tokens_[pos_ + ahead] : nullptr;
  }
  bool word(const char* w) {
    const SqlToken* t = peek();
    if (!t || !t->isWord(sql_, QLatin1StringView(w))) return false;
    ++pos_;
    return true;
  }
  bool op(const char* o) {
    const SqlToken* t = peek();
    if (!t || !t->isOperator(sql_, QLatin1StringView(o))) return false;
    ++pos_;
    return true;
  }
  void expectWord(const char* w, const char* why) {
    if (!word(w)) refuse(QString::fromUtf8(why));
  }
  void expectOp(const char* o, const char* why) {
    if (!op(o)) refuse(QString::fromUtf8(why));
  }
  QString text(const SqlToken& t) const { return t.text(sql_).toString(); }

  // Declarations the block never uses ("declare v_err_msg varchar2(200);") are accepted and
  // dropped: names, type names, sizes and nothing else.
  void declarations() {
    while (true) {
      const SqlToken* t = peek();
      if (!t) refuse("немає BEGIN");
      if (t->isWord(sql_, QLatin1StringView("begin"))) return;
      if (t->kind != SqlToken::Word) refuse("в оголошеннях дозволено лише імена й типи");
      ++pos_;
      while (!op(";")) {
        const SqlToken* p = peek();
        if (!p) refuse("оголошення без \";\"");
        const bool allowed = p->kind == SqlToken::Word || p->kind == SqlToken::Number ||
                             p->isOperator(sql_, QLatin1StringView("(")) ||
                             p->isOperator(sql_, QLatin1StringView(")")) ||
                             p->isOperator(sql_, QLatin1StringView(",")) ||
                             p->isOperator(sql_, QLatin1StringView(".")) ||
                             p->isOperator(sql_, QLatin1StringView("%"));
        if (!allowed || p->isWord(sql_, QLatin1StringView("begin")))
          refuse("в оголошеннях дозволено лише імена й типи");
        ++pos_;
      }
    }
  }

  QString routineName() {
    const SqlToken* t = peek();
    if (!t || t->kind != SqlToken::Word) refuse("очікується ім'я процедури чи функції");
    QString name = text(*t);
    ++pos_;
    if (op(".")) {
      const SqlToken* member = peek();
      if (!member || member->kind != SqlToken::Word) refuse("неповне ім'я процедури");
      name += '.' + text(*member);
      ++pos_;
    }
    static const QRegularExpression valid(
        QStringLiteral("^[a-z_][a-z0-9_]*(\\.[a-z_][a-z0-9_]*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!valid.match(name).hasMatch()) refuse("недопустиме ім'я " + name);
    return name;
  }

  // One argument value: a variable or a constant written in the code.
  QString value(QString* variable) {
    const SqlToken* t = peek();
    if (!t) refuse("аргумент обірвано");
    switch (t->kind) {
      case SqlToken::Bind:
        *variable = t->name(sql_).toString();
        ++pos_;
        return text(*t);
      case SqlToken::Number:
      case SqlToken::String:
        ++pos_;
        return text(*t);
      case SqlToken::Word:
        if (t->isWord(sql_, QLatin1StringView("null")) ||
            t->isWord(sql_, QLatin1StringView("true")) ||
            t->isWord(sql_, QLatin1StringView("false"))) {
          ++pos_;
          return text(*t).toLower();
        }
        break;
      case SqlToken::Operator:
        if (t->isOperator(sql_, QLatin1StringView("-")) && peek(1) &&
            peek(1)->kind == SqlToken::Number) {
          pos_ += 2;
          return '-' + text(tokens_[pos_ - 1]);
        }
        break;
      default:
        break;
    }
    refuse("аргумент має бути змінною чи сталою: " + text(*t));
  }

  TranslatedCall routineCall() {
    TranslatedCall call;
    QString result;
    if (peek() && peek()->kind == SqlToken::Bind && peek(1) &&
        peek(1)->isOperator(sql_, QLatin1StringView(":="))) {
      result = peek()->name(sql_).toString();
      pos_ += 2;
    }
    const QString name = routineName();
    QStringList args;
    if (op("(") && !op(")")) {
      do {
        QString param;
        if (peek() && peek()->kind == SqlToken::Word && peek(1) &&
            peek(1)->isOperator(sql_, QLatin1StringView("=>"))) {
          param = text(*peek());
          pos_ += 2;
        }
        QString variable;
        const QString arg = value(&variable);
        args << (param.isEmpty() ? arg : param + QStringLiteral(" => ") + arg);
        if (!variable.isEmpty() && result.isEmpty())
          call.outputs << CallOutput{-1, (param.isEmpty() ? variable : param).toLower(), variable};
      } while (op(","));
      expectOp(")", "очікується \")\"");
    }
    expectOp(";", "після виклику очікується \";\"");

    if (result.isEmpty()) {
      call.kind = TranslatedCall::Procedure;
      call.sql = QStringLiteral("call %1(%2)").arg(name, args.join(QStringLiteral(", ")));
    } else {
      call.kind = TranslatedCall::Function;
      call.sql = QStringLiteral("select %1(%2)").arg(name, args.join(QStringLiteral(", ")));
      call.outputs = {CallOutput{0, QString(), result}};
    }
    return call;
  }

  const QString& sql_;
  QVector<SqlToken> tokens_;
  int pos_ = 0;
};

} // namespace

bool IsPlsqlBlock(const QString& sql) {
  SqlLexer lexer(sql);
  const SqlToken first = lexer.nextSignificant();
  return first.isWord(sql, QLatin1StringView("begin")) ||
         first.isWord(sql, QLatin1StringView("declare"));
}

TranslatedCall TranslatePlsqlBlock(const QString& sql) { return BlockParser(sql).parse(); }

} // namespace ora
