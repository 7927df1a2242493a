#include "cInterfacedTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "cOraLoaderDataSet.h"
#include "cPackParamsStorage.h"
#include "cStructureDoc.h"
#include "dmMain.h"
#include "uDbInitialization.h"
#include "uLoaderUtils.h"

namespace tavn::exchange {

namespace {

const QString noDataCondition = QStringLiteral(":no_data_condition");

// Names that a structure puts into a statement: a plain identifier, with a schema for routines
// and tables. The layer calls routines by such names only, so nothing a structure holds can
// change what a call does.
bool isPlainName(const QString& name, bool withSchema) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
  static const QRegularExpression qualified(
      QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
  return (withSchema ? qualified : plain).match(name).hasMatch();
}

ora::TOracleSession* findSession(const QString& name) {
  if (dmMain && dmMain->ossnMain && dmMain->ossnMain->objectName() == name) return dmMain->ossnMain;
  if (QCoreApplication* app = QCoreApplication::instance())
    return app->findChild<ora::TOracleSession*>(name, Qt::FindChildrenRecursively);
  return nullptr;
}

} // namespace

// ---- TDOATable ----------------------------------------------------------------------------

TDOATable::TDOATable(const TDbParams& params) {
  session_ = findSession(params.SessionName);
  QString problem;
  if (!session_)
    problem = QStringLiteral("сеанс програми %1 не знайдено").arg(params.SessionName);
  else if (!session_->Connected())
    problem = QStringLiteral("сеанс програми %1 не підключено").arg(params.SessionName);
  if (!problem.isEmpty())
    throw ELoaderError(QStringLiteral("Неможливо під'єднатись до бази даних : %1.\r\nНевірні "
                                      "параметри з'єднання.\r\nПомилка : %2")
                           .arg(params.DbName, problem));
}

void TDOATable::GetDefaultSelect(const QString& tableName, QString& select) {
  if (!isPlainName(tableName, true))
    throw ELoaderError(QStringLiteral("Недопустима назва таблиці: %1").arg(tableName));
  select = QStringLiteral(" select t.* from %1 t where %2").arg(tableName, noDataCondition);
}

std::unique_ptr<TLoaderDataSet> TDOATable::CreateDataSet(const QString& tableName,
                                                         const QString& select) {
  QString text = select;
  if (text.isEmpty()) GetDefaultSelect(tableName, text);
  return std::make_unique<TOraLoaderDataSet>(session_, text);
}

void TDOATable::ExecuteProcedure(TLoaderProcedure& proc) {
  if (!isPlainName(proc.Name, true))
    throw ELoaderError(QStringLiteral("Недопустима назва процедури: %1").arg(proc.Name));
  QStringList args;
  for (const TProcParam& p : proc.Params) {
    if (!isPlainName(p.Name, false) ||
        p.Name.compare(QLatin1String("RESULT"), Qt::CaseInsensitive) == 0)
      throw ELoaderError(QStringLiteral("Недопустима назва параметра: %1").arg(p.Name));
    args << ':' + p.Name;
  }
  ora::TOracleQuery query(session_);
  // A function is read as a row: its value, or, for one with OUT parameters, a column of each
  // of them (and RESULT for the value), so that a function can answer keys besides its result.
  const QString call = proc.Name + '(' + args.join(QStringLiteral(", ")) + ')';
  query.SQL = proc.Result.IsFunction
                  ? QStringList{QStringLiteral("select * from ") + call}
                  : QStringList{QStringLiteral(" begin "), call + QStringLiteral(";"),
                                QStringLiteral(" end; ")};
  for (const TProcParam& p : proc.Params) {
    switch (p.DataType) {
      case TFieldType::Float:
        query.DeclareVariable(p.Name, ora::VarType::Float);
        query.SetVariable(p.Name, p.Value);
        break;
      case TFieldType::DateTime:
        query.DeclareVariable(p.Name, ora::VarType::Date);
        query.SetVariable(p.Name, p.Value);
        break;
      case TFieldType::Blob:
      case TFieldType::OraBlob:
        query.DeclareVariable(p.Name, ora::VarType::Blob);
        query.SetVariable(p.Name, p.Stream.isNull() ? p.Value : QVariant(p.Stream));
        break;
      case TFieldType::OraClob:
        query.DeclareVariable(p.Name, ora::VarType::Clob);
        query.SetVariable(p.Name,
                          p.Stream.isNull() ? p.Value : QVariant(QString::fromUtf8(p.Stream)));
        break;
      default:
        query.DeclareVariable(p.Name, ora::VarType::String);
        query.SetVariable(p.Name, p.Value);
    }
  }
  query.Execute();
  if (!proc.Result.IsFunction) {
    for (TProcParam& p : proc.Params) p.Value = query.GetVariable(p.Name);
    return;
  }
  proc.Result.Value.clear();
  if (query.Eof()) return;
  const int result = query.FieldIndex(QStringLiteral("RESULT"));
  for (TProcParam& p : proc.Params) {
    const int column = query.FieldIndex(p.Name.toUpper());
    if (column >= 0) p.Value = query.Field(column);
  }
  if (result >= 0)
    proc.Result.Value = query.Field(result).toString();
  else if (query.FieldCount() == 1)
    proc.Result.Value = query.Field(0).toString();
}

void TDOATable::ExecuteProcedureRows(TProcedureRows& rows) {
  rows.FailedRow = 0;
  rows.SqlState.clear();
  rows.Message.clear();
  if (rows.Rows.isEmpty()) return;
  if (!isPlainName(rows.Name, true))
    throw ELoaderError(QStringLiteral("Недопустима назва процедури: %1").arg(rows.Name));
  ora::TOracleQuery query(session_);
  query.SQL = QStringList{QStringLiteral(
      " begin pck_exchange.call_rows(:i_procedure, :i_rows, :o_failed_row, :o_sqlstate, "
      ":o_message); end; ")};
  query.DeclareVariable(QStringLiteral("i_procedure"), ora::VarType::String);
  query.DeclareVariable(QStringLiteral("i_rows"), ora::VarType::String);
  query.DeclareVariable(QStringLiteral("o_failed_row"), ora::VarType::Integer);
  query.DeclareVariable(QStringLiteral("o_sqlstate"), ora::VarType::String);
  query.DeclareVariable(QStringLiteral("o_message"), ora::VarType::String);
  query.SetVariable(QStringLiteral("i_procedure"), rows.Name);
  query.SetVariable(QStringLiteral("i_rows"), ProcedureRowsJson(rows.Rows));
  query.Execute();
  rows.FailedRow = query.GetVariable(QStringLiteral("o_failed_row")).toInt();
  rows.SqlState = query.GetVariable(QStringLiteral("o_sqlstate")).toString();
  rows.Message = query.GetVariable(QStringLiteral("o_message")).toString();
}

void TDOATable::EndTransaction(bool commit) {
  if (commit)
    session_->Commit();
  else
    session_->Rollback();
}

bool TDOATable::InTransaction() {
  return session_->InTransaction();
}

QString ProcedureRowsJson(const QList<QStringList>& rows) {
  // Written out by hand: a document of QJsonArray values cost ten times the text itself (an
  // import's 40 000 rows and signatures took half a second).
  static const char hex[] = "0123456789abcdef";
  qsizetype size = 2;
  for (const QStringList& row : rows)
    for (const QString& value : row) size += value.size() + 3;
  QString out;
  out.reserve(size + size / 8);
  out += u'[';
  for (qsizetype r = 0; r < rows.size(); ++r) {
    if (r > 0) out += u',';
    out += u'[';
    const QStringList& row = rows[r];
    for (qsizetype v = 0; v < row.size(); ++v) {
      if (v > 0) out += u',';
      const QString& value = row[v];
      if (value.isNull()) {
        out += QLatin1String("null");
        continue;
      }
      out += u'"';
      for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
          out += u'\\';
          out += c;
        } else if (u < 0x20) {
          out += QLatin1String("\\u00");
          out += QLatin1Char(hex[u >> 4]);
          out += QLatin1Char(hex[u & 15]);
        } else {
          out += c;
        }
      }
      out += u'"';
    }
    out += u']';
  }
  out += u']';
  return out;
}

// ---- TTableTempl ---------------------------------------------------------------------------

void TTableTempl::ExecuteProcedureRows(TProcedureRows& rows) {
  throw ELoaderError(
      QStringLiteral("Процедура %1 викликається лише в базі даних.").arg(rows.Name));
}

// ---- TBDETable ----------------------------------------------------------------------------

TBDETable::TBDETable(const TDbParams& params, TTmpTableColumns columns)
    : DatabaseName(params.DbName), columns_(std::move(columns)) {
  GetDatabasePath(DatabaseName, DatabasePath);
}

void TBDETable::GetDatabasePath(const QString& alias, QString& path) {
  const QString folder = BdeAliasFolder(alias);
  if (folder.isEmpty() || !QDir(folder).exists())
    throw ELoaderError(QStringLiteral("Каталог '%1' відсутній і створити його неможливо!")
                           .arg(folder.isEmpty() ? alias : folder));
  path = folder.endsWith('/') ? folder : folder + '/';
}

QString TBDETable::TableBaseName(const QString& tableName) {
  QString base = tableName;
  if (base.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive)) base.chop(7);
  if (base.isEmpty() || base.startsWith('.') || base.contains('/') || base.contains('\\') ||
      base.contains(QChar(0)))
    throw ELoaderError(QStringLiteral("Недопустима назва тимчасової таблиці: %1").arg(tableName));
  return base;
}

QString TBDETable::TableFile(const QString& tableName) const {
  return DatabasePath + TableBaseName(tableName) + QStringLiteral(".sqlite");
}

std::shared_ptr<TSqliteTableFile> TBDETable::file(const QString& tableName) {
  const QString base = TableBaseName(tableName);
  const auto found = files_.find(base.toUpper());
  if (found != files_.end()) return found->second;
  // A file this object did not make came with a package: it must be the structure's table.
  const auto columns = columns_.find(base.toUpper());
  auto opened = TSqliteTableFile::OpenChecked(
      TableFile(tableName), base, columns == columns_.end() ? QStringList() : columns->second);
  files_[base.toUpper()] = opened;
  return opened;
}

void TBDETable::GetDefaultSelect(const QString& tableName, QString& select) {
  select = QStringLiteral(" select t.* from %1 t where %2")
               .arg(TableBaseName(tableName), noDataCondition);
}

std::unique_ptr<TLoaderDataSet> TBDETable::CreateDataSet(const QString& tableName,
                                                         const QString& select) {
  QString defaultSelect;
  GetDefaultSelect(tableName, defaultSelect);
  const QString all = QString(defaultSelect).replace(noDataCondition, QStringLiteral("1 = 1"));
  const QString none = QString(defaultSelect).replace(noDataCondition, QStringLiteral("1 = 0"));
  // The default select with either condition is the table itself, all its rows.
  if (select.toUpper() == all.toUpper() || select.toUpper() == none.toUpper())
    return std::make_unique<TSqliteDataSet>(file(tableName), QString());
  return std::make_unique<TSqliteDataSet>(file(tableName),
                                          select.isEmpty() ? defaultSelect : select);
}

void TBDETable::CreateTable(const QString& tableName, TLoaderDataSet& dataSet) {
  const QString title =
      QStringLiteral("Помилка при створенні тимчасової таблиці <%1>!").arg(tableName);
  const QString path = TableFile(tableName);
  if (QFile::exists(path))
    throw ELoaderError(title + QStringLiteral("Таблиця з таким іменем вже існує"));
  const bool wasOpen = dataSet.Active();
  try {
    if (!wasOpen) dataSet.Open();
    const std::vector<TLoaderField> fields = dataSet.Fields();
    if (!wasOpen) dataSet.Close();
    files_[TableBaseName(tableName).toUpper()] =
        TSqliteTableFile::Create(path, TableBaseName(tableName), fields);
  } catch (const std::exception& e) {
    QFile::remove(path);
    const QString message = dynamic_cast<const ora::Exception*>(&e)
                                ? static_cast<const ora::Exception&>(e).message()
                                : QString::fromUtf8(e.what());
    throw ELoaderError(title +
                       QStringLiteral("\r\nМожливо таблиця невірно описана в файлі опису "
                                      "структури.\r\n") +
                       message);
  }
}

bool TBDETable::TableExists(const QString& tableName) {
  return QFile::exists(TableFile(tableName));
}

void TBDETable::DeleteTable(const QString& tableName) {
  files_.erase(TableBaseName(tableName).toUpper());
  QFile::remove(TableFile(tableName));
}

void TBDETable::ClearTmpDirectory() {
  files_.clear();
  try {
    if (DatabasePath.isEmpty()) throw ELoaderError(QStringLiteral("каталог не задано"));
    QStringList list;
    GetFileList(DatabasePath + QStringLiteral("*.*"), list);
    for (const QString& name : list) {
      const QString path = DatabasePath + name;
      if (QFile::exists(path) && !QFile::remove(path))
        throw ELoaderError(QStringLiteral("Помилка при спробі видалити файл : ") + path);
    }
  } catch (const ora::Exception& e) {
    throw ELoaderError(
        QStringLiteral("Помилка при спробі очистити директорію тимчасових таблиць: ") +
        e.message());
  }
}

void TBDETable::EndTransaction(bool) {
  for (auto& [name, f] : files_) f->Commit();
}

void TBDETable::CloseConnection(const QString&) {
  files_.clear();
}

void TBDETable::GetFileExtensions(QStringList& list) {
  list = QStringList{QStringLiteral("sqlite")};
}

// ---- TODACTable ---------------------------------------------------------------------------

TODACTable::TODACTable(const TDbParams& params) {
  throw ELoaderError(
      QStringLiteral("'Неможливо під'єднатись до бази даних :  %1\r\nНевірно заданий "
                     "компонент доступу - %2")
          .arg(params.DbName, params.AccessComponent));
}

// ---- TInterfacedTable ---------------------------------------------------------------------

const QStringList DbAccessComponents = {QStringLiteral("ODAC"), QStringLiteral("BDE"),
                                        QStringLiteral("DOA")};

TAccessKind TInterfacedTable::GetComponentName(const QString& component) {
  const int index = DbAccessComponents.indexOf(component.trimmed().toUpper());
  if (index < 0)
    RaiseLoaderError(QStringLiteral("TInterfacedTable.GetComponentName"),
                     QStringLiteral("Назва компонента : %1 в файлі опису структури даних є "
                                    "некоректною!")
                         .arg(component));
  return TAccessKind(index);
}

TInterfacedTable::TInterfacedTable(std::shared_ptr<IShowInfo> showInfo, const TDbParams& params,
                                   TTmpTableColumns columns)
    : TInterfacedBase(std::move(showInfo)) {
  accessKind_ = GetComponentName(params.AccessComponent);
  switch (accessKind_) {
    case akODAC: access_ = std::make_unique<TODACTable>(params); break;
    case akBDE: access_ = std::make_unique<TBDETable>(params, std::move(columns)); break;
    case akDOA: access_ = std::make_unique<TDOATable>(params); break;
  }
}

namespace {
QString tableErrorText(const std::exception& e) {
  if (const auto* own = dynamic_cast<const ora::Exception*>(&e)) return own->message();
  return QString::fromUtf8(e.what());
}
} // namespace

std::unique_ptr<TLoaderDataSet> TInterfacedTable::CreateDataSet(const QString& tableName,
                                                                const QString& select) {
  try {
    return access_->CreateDataSet(tableName, select);
  } catch (const std::exception& e) {
    RaiseLoaderError(QStringLiteral("CreateDataSet"), tableErrorText(e));
  }
}

void TInterfacedTable::ExecuteProcedure(TLoaderProcedure& proc) {
  try {
    access_->ExecuteProcedure(proc);
  } catch (const std::exception& e) {
    bool reRaise = false;
    if (onError_) onError_(reRaise);
    if (reRaise) throw;
    RaiseLoaderError(QStringLiteral("TInterfacedTable.ExecuteProcedure"),
                     QStringLiteral("Процедура : '") + proc.Name + QStringLiteral("'. ") +
                         QStringLiteral("\r\n") + tableErrorText(e));
  }
}

void TInterfacedTable::ExecuteProcedureRows(TProcedureRows& rows) {
  try {
    access_->ExecuteProcedureRows(rows);
  } catch (const std::exception& e) {
    RaiseLoaderError(QStringLiteral("TInterfacedTable.ExecuteProcedure"),
                     QStringLiteral("Процедура : '") + rows.Name + QStringLiteral("'. ") +
                         QStringLiteral("\r\n") + ExceptionText(e));
  }
}

void TInterfacedTable::CreateTable(const QString& tableName, TLoaderDataSet& dataSet) {
  access_->CreateTable(tableName, dataSet);
}
bool TInterfacedTable::TableExists(const QString& tableName) {
  return access_->TableExists(tableName);
}
void TInterfacedTable::DeleteTable(const QString& tableName) {
  access_->DeleteTable(tableName);
}
void TInterfacedTable::ClearTmpDirectory() {
  access_->ClearTmpDirectory();
}
void TInterfacedTable::GetDatabasePath(QString& path) {
  path = access_->DatabasePath;
}
void TInterfacedTable::GetFileExtensions(QStringList& list) {
  access_->GetFileExtensions(list);
}
void TInterfacedTable::EndTransaction(bool commit) {
  access_->EndTransaction(commit);
}
void TInterfacedTable::CloseConnection(const QString& sessionName) {
  access_->CloseConnection(sessionName);
}
bool TInterfacedTable::InTransaction() {
  return access_->InTransaction();
}
void TInterfacedTable::GetDefaultSelect(const QString& tableName, QString& select) {
  access_->GetDefaultSelect(tableName, select);
}

// ---- the two sides ------------------------------------------------------------------------

TDbParams TBaseTableMethod::Params() {
  const auto& pack = TPackParamsStorage::CreateInstance();
  TPSDataBases databases;
  CreateDataStructure()->GetDataBases(databases);
  TDbParams p;
  p.AccessComponent = databases.Base.DbAccessComponent;
  p.SessionName = pack.BaseDbSessionName().empty()
                      ? QStringLiteral("BaseDbSession")
                      : QString::fromStdString(pack.BaseDbSessionName());
  if (!pack.BaseDbName().empty() || !pack.BaseDbUserName().empty()) {
    p.DbName = QString::fromStdString(pack.BaseDbName());
    p.UserName = QString::fromStdString(pack.BaseDbUserName());
  } else {
    p.DbName = databases.Base.DbName;
    p.UserName = databases.Base.UserName;
  }
  // The password of a structure or of the parameters is never used: the base side is
  // always the program's own session.
  return p;
}

TBaseTableMethod::TBaseTableMethod(std::shared_ptr<IShowInfo> showInfo)
    : TInterfacedTable(std::move(showInfo), Params()) {}

TDbParams TTmpTableMethod::Params() {
  TPSDataBases databases;
  CreateDataStructure()->GetDataBases(databases);
  TDbParams p;
  p.AccessComponent = databases.Tmp.DbAccessComponent;
  p.DbName = databases.Tmp.DbName;
  p.UserName = databases.Tmp.UserName;
  p.SessionName = QStringLiteral("TmpTableDbSession");
  return p;
}

TTmpTableColumns TTmpTableMethod::StructureColumns() {
  auto structure = CreateDataStructure();
  TPSTables tables;
  structure->GetTables(tables);
  TTmpTableColumns result;
  for (const TPSTable& t : tables) {
    const QString name = t.TmpTblsDbName.isEmpty() ? t.Name : t.TmpTblsDbName;
    if (name.isEmpty()) continue;
    TPSColumns columns;
    structure->GetColumns(t.Index, columns);
    QStringList names;
    for (const TPSColumn& c : columns)
      names << (c.TmpTblsDbName.isEmpty() ? c.Name : c.TmpTblsDbName);
    QString base = name;
    if (base.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive)) base.chop(7);
    result[base.toUpper()] = names;
  }
  return result;
}

TTmpTableMethod::TTmpTableMethod(std::shared_ptr<IShowInfo> showInfo)
    : TInterfacedTable(std::move(showInfo), Params(), StructureColumns()) {}

std::shared_ptr<IBaseTable> CreateBaseTable(std::shared_ptr<IShowInfo> showInfo) {
  try {
    return std::make_shared<TBaseTableMethod>(std::move(showInfo));
  } catch (const ora::Exception& e) {
    throw ELoaderError(e.message());
  }
}

std::shared_ptr<ITmpTable> CreateTmpTable(std::shared_ptr<IShowInfo> showInfo) {
  try {
    return std::make_shared<TTmpTableMethod>(std::move(showInfo));
  } catch (const ora::Exception& e) {
    throw ELoaderError(e.message());
  }
}

} // namespace tavn::exchange
