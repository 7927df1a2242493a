#include "OracleQuery.h"

#include "OracleSession.h"

namespace ora {

TOracleQuery::TOracleQuery(TOracleSession* session, QObject* owner)
    : QObject(owner), Session(session) {}

const SqlStatement& TOracleQuery::statement() {
  const QString text = SQL.join('\n');
  if (!statement_ || statement_->source() != text) statement_ = SqlStatement::Read(text);
  return *statement_;
}

bool TOracleQuery::IsCall() { return statement().isCall(); }

void TOracleQuery::Execute() {
  if (!Session) throw ClientError(code::NotLoggedOn, QStringLiteral("TOracleQuery без сесії"));
  Close();
  const SqlStatement& st = statement();
  if (st.isNoOp()) return;
  BoundStatement bound = st.bind(*this);
  bound.trace = Debug;
  result_ = Session->Run(bound);
  st.storeOutputs(result_, *this);
}

void TOracleQuery::Close() {
  result_ = ResultSet();
  row_ = 0;
}

bool TOracleQuery::Eof() const { return row_ >= result_.rowCount(); }

void TOracleQuery::Next() {
  if (row_ < result_.rowCount()) ++row_;
}

void TOracleQuery::First() { row_ = 0; }

void TOracleQuery::checkRow() const {
  if (Eof()) throw Exception(QStringLiteral("Розробнику, запит не стоїть на рядку"));
}

int TOracleQuery::checkedIndex(const QString& name) const {
  const int i = result_.columnIndex(name);
  if (i < 0) throw Exception(QStringLiteral("Розробнику, у запиті немає поля %1").arg(name));
  return i;
}

QVariant TOracleQuery::Field(int index) const {
  checkRow();
  return result_.value(row_, index);
}

QVariant TOracleQuery::Field(const QString& name) const { return Field(checkedIndex(name)); }

bool TOracleQuery::FieldIsNull(int index) const {
  checkRow();
  return result_.isNull(row_, index);
}

bool TOracleQuery::FieldIsNull(const QString& name) const {
  return FieldIsNull(checkedIndex(name));
}

} // namespace ora
