#include "OracleScript.h"

#include "OracleQuery.h"
#include "OracleSession.h"
#include "SqlText.h"

namespace ora {

TOracleScript::TOracleScript(TOracleSession* session, QObject* owner)
    : QObject(owner), Session(session) {}

QStringList TOracleScript::Statements() const { return SplitStatements(Lines.join('\n')); }

QStringList TOracleScript::SplitStatements(const QString& text) {
  QStringList statements;
  int start = 0;
  bool first = true;      // no significant token yet in this statement
  bool block = false;     // the statement is a PL/SQL block
  int depth = 0;          // open BEGIN/CASE of the block
  bool afterEnd = false;  // the previous word was END (END IF / END LOOP close no BEGIN)
  bool declaring = false; // DECLARE opened the block; its BEGIN shares DECLARE's END

  const auto finish = [&](int end, int next) {
    const QString statement = text.mid(start, end - start).trimmed();
    if (!statement.isEmpty()) statements << statement;
    start = next;
    first = true;
    block = false;
    depth = 0;
    afterEnd = false;
    declaring = false;
  };

  SqlLexer lexer(text);
  for (SqlToken t = lexer.next(); t.kind != SqlToken::End; t = lexer.next()) {
    if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment) continue;
    // A "/" alone on its line ends the statement before it.
    if (t.isOperator(text, QLatin1StringView("/"))) {
      const int lineStart = text.lastIndexOf('\n', t.pos - 1) + 1;
      int lineEnd = text.indexOf('\n', t.pos);
      if (lineEnd < 0) lineEnd = text.size();
      if (text.mid(lineStart, lineEnd - lineStart).trimmed() == QLatin1StringView("/")) {
        finish(t.pos, t.pos + 1);
        continue;
      }
    }
    if (first) {
      first = false;
      if (t.isWord(text, QLatin1StringView("declare"))) {
        block = declaring = true;
        depth = 1;
        continue;
      }
      block = t.isWord(text, QLatin1StringView("begin"));
    }
    if (block && t.kind == SqlToken::Word) {
      // BEGIN and CASE open, END closes; END IF and END LOOP close what was never counted.
      const bool isEnd = t.isWord(text, QLatin1StringView("end"));
      if (t.isWord(text, QLatin1StringView("begin")))
        depth += std::exchange(declaring, false) ? 0 : 1;
      else if (t.isWord(text, QLatin1StringView("case")) && !afterEnd)
        ++depth;
      else if (afterEnd && (t.isWord(text, QLatin1StringView("if")) ||
                            t.isWord(text, QLatin1StringView("loop"))))
        ++depth;
      else if (isEnd)
        --depth;
      afterEnd = isEnd;
      continue;
    }
    afterEnd = false;
    if (t.isOperator(text, QLatin1StringView(";")) && (!block || depth <= 0)) {
      finish(block ? t.pos + 1 : t.pos, t.pos + 1);
    }
  }
  finish(text.size(), text.size());
  return statements;
}

void TOracleScript::Execute() {
  TOracleQuery query(Session);
  for (const QString& statement : Statements()) {
    query.SQL = QStringList{statement};
    query.DeleteVariables();
    query.Execute();
  }
}

} // namespace ora
