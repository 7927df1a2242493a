// How the loader reaches its two databases: IBaseTable (the school's database, through the
// program's own session) and ITmpTable (the package's temporary tables, one SQLite file per
// table in the run's work folder). Both are TInterfacedTable objects that choose their access
// class by the structure's access component: "DOA" the data-access layer, "BDE" the SQLite
// files, "ODAC" refused.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "cLoaderDataSet.h"
#include "uLoaderTypes.h"

namespace ora {
class TOracleSession;
}

namespace tavn::exchange {

struct TDbParams {
  QString AccessComponent, DbName, UserName, Password, SessionName;
};

struct TProcParam {
  QString Name; // the bind name (a plain identifier)
  TFieldType DataType = TFieldType::Unknown;
  QVariant Value;
  QByteArray Stream; // the value of a large-object parameter
};
using TProcParams = std::vector<TProcParam>;

struct TFunctionResult {
  bool IsFunction = false;
  QString Value;
};

struct TLoaderProcedure {
  QString Name; // the database procedure or function: a plain [schema.]name
  TProcParams Params;
  TFunctionResult Result;
};

// The rows of one insert procedure's calls, each the texts of its parameters in order (a null
// QString for null). What came back: the number of the first row that failed (from 1; 0 when
// every row was written) and the database's error of it.
struct TProcedureRows {
  QString Name;
  QList<QStringList> Rows;
  int FailedRow = 0;
  QString SqlState, Message;
};

// The rows as the JSON text the batch procedures read: an array of arrays of strings, a null
// QString as null.
QString ProcedureRowsJson(const QList<QStringList>& rows);

// (ReRaise arrives false): true passes the database's error on unwrapped.
using TProcErrorEvent = std::function<void(bool& reRaise)>;

// The columns each temporary table must have, by table name (upper case).
using TTmpTableColumns = std::map<QString, QStringList>;

class TTableTempl {
 public:
  virtual ~TTableTempl() = default;
  virtual void GetDatabasePath(const QString& alias, QString& path) = 0;
  virtual std::unique_ptr<TLoaderDataSet> CreateDataSet(const QString& tableName,
                                                        const QString& select) = 0;
  virtual void CreateTable(const QString& tableName, TLoaderDataSet& dataSet) = 0;
  virtual bool TableExists(const QString& tableName) = 0;
  virtual void DeleteTable(const QString& tableName) = 0;
  virtual void ClearTmpDirectory() = 0;
  virtual void ExecuteProcedure(TLoaderProcedure& proc) = 0;
  // Many calls of one procedure at once; the rows after a failed one are not called. Only the
  // database side has it.
  virtual void ExecuteProcedureRows(TProcedureRows& rows);
  virtual void EndTransaction(bool commit) = 0;
  virtual void CloseConnection(const QString& sessionName) = 0;
  virtual bool InTransaction() = 0;
  virtual void GetDefaultSelect(const QString& tableName, QString& select) = 0;
  virtual void GetFileExtensions(QStringList& list) = 0;
  QString DatabasePath;
};

// The base database over the data-access layer: always the program's session named by the
// parameters (the main session); no connection is ever made from a structure's values.
class TDOATable : public TTableTempl {
 public:
  explicit TDOATable(const TDbParams& params);
  void GetDatabasePath(const QString&, QString& path) override { path.clear(); }
  std::unique_ptr<TLoaderDataSet> CreateDataSet(const QString& tableName,
                                                const QString& select) override;
  void CreateTable(const QString&, TLoaderDataSet&) override {}
  bool TableExists(const QString&) override { return false; }
  void DeleteTable(const QString&) override {}
  void ClearTmpDirectory() override {}
  void ExecuteProcedure(TLoaderProcedure& proc) override;
  void ExecuteProcedureRows(TProcedureRows& rows) override;
  void EndTransaction(bool commit) override;
  void CloseConnection(const QString&) override {}
  bool InTransaction() override;
  void GetDefaultSelect(const QString& tableName, QString& select) override;
  void GetFileExtensions(QStringList&) override {}
  ora::TOracleSession* Session() const { return session_; }

 private:
  ora::TOracleSession* session_ = nullptr;
};

// The temporary tables: "<work folder>/<table>.sqlite", the folder the database set-up made
// for the structure's alias.
class TBDETable : public TTableTempl {
 public:
  TBDETable(const TDbParams& params, TTmpTableColumns columns);
  void GetDatabasePath(const QString& alias, QString& path) override;
  std::unique_ptr<TLoaderDataSet> CreateDataSet(const QString& tableName,
                                                const QString& select) override;
  void CreateTable(const QString& tableName, TLoaderDataSet& dataSet) override;
  bool TableExists(const QString& tableName) override;
  void DeleteTable(const QString& tableName) override;
  void ClearTmpDirectory() override;
  void ExecuteProcedure(TLoaderProcedure&) override {}
  void EndTransaction(bool commit) override;
  void CloseConnection(const QString&) override;
  bool InTransaction() override { return false; }
  void GetDefaultSelect(const QString& tableName, QString& select) override;
  void GetFileExtensions(QStringList& list) override;
  QString DatabaseName;

  // The table's name without ".sqlite", refused when it is not a plain file name.
  static QString TableBaseName(const QString& tableName);
  QString TableFile(const QString& tableName) const;

 private:
  std::shared_ptr<TSqliteTableFile> file(const QString& tableName);
  TTmpTableColumns columns_;
  std::map<QString, std::shared_ptr<TSqliteTableFile>> files_; // by upper-case base name
};

class TODACTable : public TTableTempl {
 public:
  explicit TODACTable(const TDbParams& params); // always refuses
  // Never reached: no object is ever made.
  void GetDatabasePath(const QString&, QString&) override {}
  std::unique_ptr<TLoaderDataSet> CreateDataSet(const QString&, const QString&) override {
    return nullptr;
  }
  void CreateTable(const QString&, TLoaderDataSet&) override {}
  bool TableExists(const QString&) override { return false; }
  void DeleteTable(const QString&) override {}
  void ClearTmpDirectory() override {}
  void ExecuteProcedure(TLoaderProcedure&) override {}
  void EndTransaction(bool) override {}
  void CloseConnection(const QString&) override {}
  bool InTransaction() override { return false; }
  void GetDefaultSelect(const QString&, QString&) override {}
  void GetFileExtensions(QStringList&) override {}
};

// The table access behind both interfaces.
class IInterfacedTable {
 public:
  virtual ~IInterfacedTable() = default;
  virtual std::unique_ptr<TLoaderDataSet> CreateDataSet(const QString& tableName,
                                                        const QString& select) = 0;
  virtual void ExecuteProcedure(TLoaderProcedure& proc) = 0;
  virtual void ExecuteProcedureRows(TProcedureRows& rows) = 0;
  virtual void CreateTable(const QString& tableName, TLoaderDataSet& dataSet) = 0;
  virtual bool TableExists(const QString& tableName) = 0;
  virtual void DeleteTable(const QString& tableName) = 0;
  virtual void ClearTmpDirectory() = 0;
  virtual void GetDatabasePath(QString& path) = 0;
  virtual void GetFileExtensions(QStringList& list) = 0;
  virtual void EndTransaction(bool commit) = 0;
  virtual void CloseConnection(const QString& sessionName) = 0;
  virtual bool InTransaction() = 0;
  virtual void GetDefaultSelect(const QString& tableName, QString& select) = 0;
  virtual void SetOnError(TProcErrorEvent event) = 0;
};
class IBaseTable : public virtual IInterfacedTable {};
class ITmpTable : public virtual IInterfacedTable {};

enum TAccessKind : unsigned char { akODAC = 0, akBDE = 1, akDOA = 2 };
extern const QStringList DbAccessComponents; // "ODAC", "BDE", "DOA"

class TInterfacedTable : public TInterfacedBase, public virtual IInterfacedTable {
 public:
  TInterfacedTable(std::shared_ptr<IShowInfo> showInfo, const TDbParams& params,
                   TTmpTableColumns columns = {});
  std::unique_ptr<TLoaderDataSet> CreateDataSet(const QString& tableName,
                                                const QString& select) override;
  void ExecuteProcedure(TLoaderProcedure& proc) override;
  void ExecuteProcedureRows(TProcedureRows& rows) override;
  void CreateTable(const QString& tableName, TLoaderDataSet& dataSet) override;
  bool TableExists(const QString& tableName) override;
  void DeleteTable(const QString& tableName) override;
  void ClearTmpDirectory() override;
  void GetDatabasePath(QString& path) override;
  void GetFileExtensions(QStringList& list) override;
  void EndTransaction(bool commit) override;
  void CloseConnection(const QString& sessionName) override;
  bool InTransaction() override;
  void GetDefaultSelect(const QString& tableName, QString& select) override;
  void SetOnError(TProcErrorEvent event) override { onError_ = std::move(event); }

  TAccessKind AccessKind() const { return accessKind_; }
  TTableTempl& Access() const { return *access_; }
  // The index of the access component (trimmed, letter case ignored); raises for others.
  static TAccessKind GetComponentName(const QString& component);

 private:
  TAccessKind accessKind_ = akODAC;
  std::unique_ptr<TTableTempl> access_;
  TProcErrorEvent onError_;
};

class TBaseTableMethod : public TInterfacedTable, public IBaseTable {
 public:
  explicit TBaseTableMethod(std::shared_ptr<IShowInfo> showInfo);
  static TDbParams Params();
};

class TTmpTableMethod : public TInterfacedTable, public ITmpTable {
 public:
  explicit TTmpTableMethod(std::shared_ptr<IShowInfo> showInfo);
  static TDbParams Params();
  static TTmpTableColumns StructureColumns();
};

} // namespace tavn::exchange
