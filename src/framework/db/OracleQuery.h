#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ResultSet.h"
#include "Statement.h"
#include "Variables.h"

namespace ora {

class TOracleSession;

// One statement with its variables; the rows of a select are held in the client and walked
// with Eof/Next. A PL/SQL block of the two supported shapes (PlsqlCall.h) runs as its call
// and its OUT values land in the variables.
class TOracleQuery : public QObject, public VariableSet {
  Q_OBJECT
 public:
  explicit TOracleQuery(TOracleSession* session = nullptr, QObject* owner = nullptr);

  TOracleSession* Session;
  QStringList SQL; // lines of the statement, joined with "\n"
  // All rows are held in the client, so First works whether or not this is set.
  bool Scrollable = false;
  bool Debug = false; // logs the statement like the session's Debug

  void Execute();
  void Close();

  bool Eof() const;
  void Next();
  void First();

  int FieldCount() const { return result_.columnCount(); }
  QString FieldName(int index) const { return result_.column(index).name; }
  int FieldIndex(const QString& name) const { return result_.columnIndex(name); }
  QVariant Field(int index) const;
  QVariant Field(const QString& name) const;
  bool FieldIsNull(int index) const;
  bool FieldIsNull(const QString& name) const;

  // Rows written by a write statement, or rows returned by a select.
  int RowsProcessed() const { return result_.rowsProcessed(); }
  int RowCount() const { return result_.rowCount(); }
  // True when the text is a translated PL/SQL call (it always runs in a transaction).
  bool IsCall();
  const ResultSet& Result() const { return result_; }

 private:
  const SqlStatement& statement();
  int checkedIndex(const QString& name) const;
  void checkRow() const;

  std::shared_ptr<const SqlStatement> statement_;
  ResultSet result_;
  int row_ = 0;
};

} // namespace ora
