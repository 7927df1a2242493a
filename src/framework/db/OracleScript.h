#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace ora {

class TOracleSession;

// A text of several statements run one after the other on a session. Statements end at a
// ";" outside quotes, comments and PL/SQL blocks; a block (begin/declare ... end;) ends at
// its own END, and a line holding only "/" also ends a statement. Blocks run through the same
// translation as in a query. The first error stops the script and passes on.
class TOracleScript : public QObject {
  Q_OBJECT
 public:
  explicit TOracleScript(TOracleSession* session = nullptr, QObject* owner = nullptr);

  TOracleSession* Session;
  QStringList Lines;

  void Execute();
  // The statements of the text, without their final ";" (blocks keep "end;").
  QStringList Statements() const;

  static QStringList SplitStatements(const QString& text);
};

} // namespace ora
