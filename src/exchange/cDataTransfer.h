// The row transfer: the rows of every table of the package structure moved between the
// school's database (IBaseTable, the program's session) and the temporary tables (ITmpTable).
// On export the pre-export procedure runs, each temporary table is made from the structure and
// the base rows copied into it; on import the rows of the unpacked package go into the
// database through each table's insert procedure, and the post-import procedure records the
// package. The run ends with a commit or a rollback of the program's session.
//
// One transfer is current in a process, from Prepare to Finish; every TDataTransfer works on
// it (the signer reaches the prepared datasets through one).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QSet>
#include <QString>

#include "cLoaderDataSet.h"
#include "cStructureDoc.h"
#include "uLoaderTypes.h"

namespace tavn::exchange {

class IBaseTable;
class ITmpTable;
struct TProcParam;
struct TProcedureRows;

enum TTransferDirection : unsigned char { tdImport = 0, tdExport = 1 };

class IDataTransfer {
 public:
  virtual ~IDataTransfer() = default;
  virtual bool Prepare(unsigned char direction) = 0;
  // The prepared dataset of that name ("src" or "trg" and the table's name), opened; nullptr
  // when no transfer is current.
  virtual TLoaderDataSet* GetDataSet(const QString& name) = 0;
  virtual void Transfer() = 0;
  virtual void GetFieldName(const TPSColumn& column, const QString& dataSetName,
                            QString& fieldName) = 0;
  virtual void Finish(bool success) = 0;
  // Writes the rows appended so far on the database's side (the signer's signatures) now
  // rather than with the transfer; raises ELoaderError when the database refuses them.
  virtual void WriteAppended() {}
  virtual void SetOnImportStart(TLoaderPackEvent event) = 0;
  virtual void SetOnImportFinish(TLoaderPackEvent event) = 0;
  virtual void SetOnImportRowError(TLoaderRowErrorEvent event) = 0;
  virtual void SetOnExportStart(TLoaderPackEvent event) = 0;
  virtual void SetOnExportFinish(TLoaderPackEvent event) = 0;
  virtual void SetOnExportRowError(TLoaderRowErrorEvent event) = 0;
};

// (Percent, Direction)
using TLoaderProgressEvent = std::function<void(int percent, unsigned char direction)>;

class TDataTransfusion {
 public:
  TDataTransfusion(std::shared_ptr<IDataStructure> structure, unsigned char direction,
                   std::shared_ptr<IBaseTable> baseTable, std::shared_ptr<ITmpTable> tmpTable);
  ~TDataTransfusion();

  bool InsertProcRunning = false;
  TLoaderPackEvent OnStart, OnFinish;
  TLoaderRowErrorEvent OnRowError;
  TLoaderProgressEvent OnPrepareProgress, OnTransferProgress;

  unsigned char Direction() const { return direction_; }
  // IDataTransfer::WriteAppended; the caller ends the transfer when it raises.
  void WriteAppendedNow();
  const TPSTables& Tables() const { return tables_; }

  // Reads the tables, runs the pre-export procedure (export), makes and checks every table's
  // datasets, and reads the package id (import).
  void PrepareTables();
  void Transfer();
  // The finish event (on success), the commit or rollback, the datasets freed; raises the
  // finish event's text when it refused.
  void EndTransfer(bool success);
  // The signatures the check of a received package used: of the package's signatures table
  // only those rows reach the database (given once the check has run).
  void SetAcceptedSignatures(const QSet<QString>& ids) { acceptedSignatures_ = ids; }
  TLoaderDataSet* GetDataSet(const QString& name);
  void GetFieldName(const TPSColumn& column, const QString& dataSetName, QString& fieldName) const;

 private:
  struct TableSets {
    std::unique_ptr<TLoaderDataSet> source, destination;
  };
  void callPreExport();
  void callPostImport();
  void createDataSets();
  void createDataSetsForTable(std::size_t index, bool withData);
  void checkFields(TLoaderDataSet& dataSet, const QString& dataSetName, const TPSTable& table);
  void createTmpTable(std::size_t index);
  void readPackId();
  // One table's rows from the source to the destination. With `quiet` (a worker thread's
  // run) it neither lets the window through, nor reports progress other than into
  // quietPercent_, nor tells the host of a refused row: it raises, and stops when *quiet is set.
  void transferTable(std::size_t index, const std::atomic<bool>* quiet = nullptr);
  // An export's tables written to the temporary tables on a worker thread while this thread
  // writes the signer's signatures to the database. Returns the first table the worker did not
  // finish (a row it could not write is written again, and told, by the caller).
  std::size_t transferAlongsideAppended();
  // An import's rows through the table's insert procedure, many calls at a time.
  void insertRowsByProcedure(std::size_t index, TLoaderDataSet& source,
                             const std::vector<int>& sourceFields, TLoaderDataSet& destination,
                             int count);
  void letMessagesThrough(int row);
  void transferProgress(int done, int count);
  // The rows appended on the database's side (the signer's signatures), written at once
  // through their tables' insert procedures.
  void writeAppended();
  // The same without ending the transfer: the error's text, empty when all were written.
  QString writeAppendedRows();
  // The procedure of that logical name with the values of its parameters by logical name;
  // a parameter the structure does not declare is left out when it is optional.
  void callStructureProcedure(const QString& name,
                              const std::vector<std::pair<QString, QString>>& values,
                              const QStringList& optional = {});
  void freeDataSets();
  bool hasInsertProcedure(const TPSTable& table) const;

  std::shared_ptr<IDataStructure> structure_;
  std::shared_ptr<IBaseTable> baseTable_;
  std::shared_ptr<ITmpTable> tmpTable_;
  unsigned char direction_;
  TPSTables tables_;
  std::vector<TPSColumns> columns_;
  std::vector<TableSets> sets_;
  std::map<std::size_t, QList<QStringList>> appended_;
  std::optional<QSet<QString>> acceptedSignatures_;
  qint64 lastPump_ = -1;
  int progressBase_ = 0;
  int lastProgress_ = -1;
  double progressShare_ = 0;
  std::atomic<int> quietPercent_{-1};
};

class TDataTransfer : public TInterfacedBase, public IDataTransfer {
 public:
  explicit TDataTransfer(std::shared_ptr<IShowInfo> showInfo);
  bool Prepare(unsigned char direction) override;
  TLoaderDataSet* GetDataSet(const QString& name) override;
  void Transfer() override;
  void GetFieldName(const TPSColumn& column, const QString& dataSetName,
                    QString& fieldName) override;
  void Finish(bool success) override;
  void WriteAppended() override;
  void SetOnImportStart(TLoaderPackEvent event) override { onImportStart_ = std::move(event); }
  void SetOnImportFinish(TLoaderPackEvent event) override { onImportFinish_ = std::move(event); }
  void SetOnImportRowError(TLoaderRowErrorEvent event) override {
    onImportRowError_ = std::move(event);
  }
  void SetOnExportStart(TLoaderPackEvent event) override { onExportStart_ = std::move(event); }
  void SetOnExportFinish(TLoaderPackEvent event) override { onExportFinish_ = std::move(event); }
  void SetOnExportRowError(TLoaderRowErrorEvent event) override {
    onExportRowError_ = std::move(event);
  }
  bool HasRules() const { return hasRules_; }

 private:
  TLoaderPackEvent onImportStart_, onImportFinish_, onExportStart_, onExportFinish_;
  TLoaderRowErrorEvent onImportRowError_, onExportRowError_;
  bool hasRules_ = false;
};

std::shared_ptr<IDataTransfer> CreateDataTransfer(std::shared_ptr<IShowInfo> showInfo);
// The current transfer of the process, nullptr when none is.
TDataTransfusion* CurrentDataTransfusion();

} // namespace tavn::exchange
