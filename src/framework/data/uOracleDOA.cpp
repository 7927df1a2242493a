#include "uOracleDOA.h"

#include "OraErrors.h"
#include "libDOA.h"
#include "uDB.h"

using namespace ora;

namespace {

[[noreturn]] void getValueError(const QString& what) {
  throw Exception(QStringLiteral("Помилка в функції OraQueryGetValue модуля uOracleDOA: ") + what);
}

template <typename DataSet>
DataSet* createDataSet(TOracleSession* session, const QString& sql, const Pairs& pairs,
                       QObject* owner) {
  auto* ds = new DataSet(owner);
  ds->Session = session;
  if (auto* extended = qobject_cast<TOracleSessionEx*>(session)) ds->Debug = extended->Debug;
  ds->SQL = QStringList{sql};
  Pairs applied;
  BindDataSetVariables(ds, pairs, false, nullptr, applied);
  SetDataSetVariables(ds, applied);
  return ds;
}

} // namespace

TOracleDataSet* CreateOraDataSet(TOracleSession* session, const QString& sql, const Pairs& pairs,
                                 QObject* owner) {
  TOracleDataSet* ds = createDataSet<TOracleDataSet>(session, sql, pairs, owner);
  ds->ReadOnly = true;
  return ds;
}

TOracleDataSetEx* CreateOraDataSetEx(TOracleSession* session, const QString& sql,
                                     const Pairs& pairs, QObject* owner) {
  return createDataSet<TOracleDataSetEx>(session, sql, pairs, owner);
}

void FillDictionaryStrings(TOracleDataSet* dataSet, TStrings& strings, const QString& nameField,
                           const QString& idField, const QString& orderBy) {
  strings.Clear();
  try {
    SetDataSetOrderBy(dataSet, orderBy.isEmpty() ? nameField : orderBy);
    ReopenDataSet(dataSet);
    const TField* name = dataSet->FieldByName(nameField);
    const TField* id = dataSet->FieldByName(idField);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
      strings.Add(name->AsString(), int(id->AsInteger()));
    dataSet->Close();
  } catch (const Exception& e) {
    throw Exception(QStringLiteral("Помилка при ініціалізації довідника ") +
                    dataSet->objectName() + '\r' + e.message());
  }
}

std::unique_ptr<TStrings> CreateDictionaryStrings(TOracleDataSet* dataSet,
                                                  const QString& nameField, const QString& idField,
                                                  const QString& orderBy) {
  auto strings = std::make_unique<TStrings>();
  FillDictionaryStrings(dataSet, *strings, nameField, idField, orderBy);
  return strings;
}

bool IsSingleRow(TOracleDataSet* dataSet) {
  if (!dataSet || !dataSet->Active()) return false;
  TOracleDataSet::ControlsGuard quiet(dataSet);
  const auto before = std::exchange(dataSet->BeforeScroll, nullptr);
  const auto after = std::exchange(dataSet->AfterScroll, nullptr);
  bool single = true;
  try {
    dataSet->First();
    dataSet->Next();
    single = dataSet->Eof();
    dataSet->First();
  } catch (...) {
    dataSet->BeforeScroll = before;
    dataSet->AfterScroll = after;
    throw;
  }
  dataSet->BeforeScroll = before;
  dataSet->AfterScroll = after;
  return single;
}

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
