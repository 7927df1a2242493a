#include "uOracleDOA.h"

#include "OraErrors.h"

using namespace ora;

namespace {

[[noreturn]] void getValueError(const QString& what) {
  throw Exception(QStringLiteral("Помилка в функції OraQueryGetValue модуля uOracleDOA: ") + what);
}

} // namespace

std::unique_ptr<TOracleQuery> OraQueryOpen(const QString& sql, const QStringList& names,
                                           TOracleSession* session, const QVariantList& values) {
  auto query = std::make_unique<TOracleQuery>(session);
  query->SQL = QStringList{sql};
  if (auto* extended = qobject_cast<TOracleSessionEx*>(session)) query->Debug = extended->Debug;
  if (!names.isEmpty() && !names.first().isEmpty()) {
    for (int i = 0; i < names.size(); ++i) {
      const QVariant value = values.value(i);
      query->DeclareVariable(names[i], VarTypeToOraType(value));
      query->SetVariable(names[i], value);
    }
  }
  query->Execute();
  return query;
}

void OraQueryExecute(const QString& sql, const QStringList& names, TOracleSession* session,
                     const QVariantList& values) {
  OraQueryOpen(sql, names, session, values);
}

QVariant OraQueryGetValue(const QString& sql, const QStringList& fields, TOracleSession* session,
                          const QVariantList& values, const QStringList& names) {
  const std::unique_ptr<TOracleQuery> query = OraQueryOpen(sql, names, session, values);
  if (!query) getValueError(QStringLiteral("відсутня TOracleQuery"));
  if (query->Eof()) getValueError(QStringLiteral("запит не повертає жодного рядка"));
  QVariant result;
  if (fields.size() == 1) {
    result = query->Field(fields.first());
  } else {
    QVariantList list;
    for (const QString& field : fields) list << query->Field(field);
    result = list;
  }
  query->Next();
  if (!query->Eof()) getValueError(QStringLiteral("запит повертає більше одного рядка"));
  return result;
}

QDate GetServerDate(TOracleSession* session) {
  return OraQueryGetValue(QStringLiteral("select trunc(sysdate()) as d from dual "), {"D"},
                          session)
      .toDate();
}

QDateTime GetServerDateTime(TOracleSession* session) {
  return OraQueryGetValue(QStringLiteral("select sysdate() as d from dual "), {"D"}, session)
      .toDateTime();
}

bool CheckLogon(const QString& userName, const QString& database, const QString& password) {
  TOracleSession session;
  session.LogonUsername = userName;
  session.LogonDatabase = database;
  session.setLogonPassword(password);
  try {
    session.LogOn();
    session.LogOff();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool IsOracleReady(const QString& logonDatabase) {
  return TOracleSession::Ping(logonDatabase) != PingResult::Rejected;
}
