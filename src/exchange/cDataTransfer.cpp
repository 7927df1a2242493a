#include "cDataTransfer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QElapsedTimer>

#include "cInterfacedTable.h"
#include "cOraLoaderDataSet.h"
#include "OraErrors.h"
#include "cPackParamsStorage.h"
#include "uRecordKey.h"

namespace tavn::exchange {

namespace {

const QString kNoDataCondition = QStringLiteral(":no_data_condition");

std::unique_ptr<TDataTransfusion>& current() {
  static std::unique_ptr<TDataTransfusion> transfusion;
  return transfusion;
}

QString sourceName(const TPSTable& table) {
  return QStringLiteral("src") + table.Name;
}
QString destinationName(const TPSTable& table) {
  return QStringLiteral("trg") + table.Name;
}

QString withCondition(QString select, bool withData) {
  return select.replace(kNoDataCondition,
                        withData ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0"));
}

// The type a field is checked as, and the one it may be instead.
void normalisedType(TFieldType type, TFieldType& normal, TFieldType& alternative) {
  alternative = TFieldType::Unknown;
  switch (type) {
    case TFieldType::Integer: normal = TFieldType::Float; break;
    case TFieldType::Memo:
      normal = TFieldType::String;
      alternative = TFieldType::Blob;
      break;
    case TFieldType::OraBlob:
    case TFieldType::OraClob: normal = TFieldType::Blob; break;
    default: normal = type;
  }
}

bool isLargeObject(TFieldType type) {
  return type == TFieldType::Blob || type == TFieldType::OraBlob || type == TFieldType::OraClob;
}

// A value as the text its procedure parameter is cast from on the server (docs/exchange.md).
QString procedureText(const QVariant& value, TFieldType type) {
  if (value.isNull() || !value.isValid()) return {};
  switch (type) {
    case TFieldType::Blob:
    case TFieldType::OraBlob: {
      const QByteArray bytes = value.toByteArray();
      return QStringLiteral("\\x") + QString::fromLatin1(bytes.toHex());
    }
    case TFieldType::DateTime:
      if (value.typeId() == QMetaType::QDateTime)
        return DateTimeText(value.toDateTime(), TDateTimeLayout::Procedure);
      if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
      break;
    case TFieldType::Float:
    case TFieldType::Integer:
      if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
          value.typeId() == QMetaType::LongLong)
        return LoaderValueText(value, TFieldType::Float);
      break;
    default: break;
  }
  const QString text = value.toString();
  // As everywhere in the program, an empty text is null.
  return text.isEmpty() ? QString() : text;
}

// Rows go to the database this many at a time, or this many bytes of texts.
constexpr int kBatchRows = 500;
constexpr qsizetype kBatchBytes = 4 * 1024 * 1024;

QString procParamName(const TPSParam& param) {
  return param.BaseDbName.isEmpty() ? param.Name : param.BaseDbName;
}

} // namespace

TDataTransfusion* CurrentDataTransfusion() {
  return current().get();
}

// ---- TDataTransfusion ---------------------------------------------------------------------

TDataTransfusion::TDataTransfusion(std::shared_ptr<IDataStructure> structure,
                                   unsigned char direction,
                                   std::shared_ptr<IBaseTable> baseTable,
                                   std::shared_ptr<ITmpTable> tmpTable)
    : structure_(std::move(structure)),
      baseTable_(std::move(baseTable)),
      tmpTable_(std::move(tmpTable)),
      direction_(direction) {}

TDataTransfusion::~TDataTransfusion() {
  freeDataSets();
}

void TDataTransfusion::freeDataSets() {
  sets_.clear();
  appended_.clear();
}

bool TDataTransfusion::hasInsertProcedure(const TPSTable& table) const {
  return !table.BaseDbInsProcName.trimmed().isEmpty();
}

void TDataTransfusion::GetFieldName(const TPSColumn& column, const QString& dataSetName,
                                    QString& fieldName) const {
  const bool source = dataSetName.startsWith(QLatin1String("src"), Qt::CaseInsensitive);
  const bool exporting = direction_ == tdExport;
  fieldName = source == exporting ? column.BaseDbName : column.TmpTblsDbName;
  if (fieldName.isEmpty()) fieldName = column.Name;
}

void TDataTransfusion::PrepareTables() {
  structure_->GetTables(tables_);
  columns_.assign(tables_.size(), {});
  for (std::size_t i = 0; i < tables_.size(); ++i)
    structure_->GetColumns(tables_[i].Index, columns_[i]);
  if (direction_ == tdExport) callPreExport();
  createDataSets();
  if (direction_ == tdImport) readPackId();
}

void TDataTransfusion::callStructureProcedure(
    const QString& name, const std::vector<std::pair<QString, QString>>& values,
    const QStringList& optional) {
  TPSProcedure procedure;
  structure_->GetProcedure(name, procedure);
  TLoaderProcedure call;
  call.Name = procedure.BaseDbName;
  for (const auto& [logical, value] : values) {
    if (optional.contains(logical)) {
      const bool declared = std::any_of(procedure.Params.begin(), procedure.Params.end(),
                                        [&](const TPSParam& p) { return p.Name == logical; });
      if (!declared) continue;
    }
    TPSParam param;
    structure_->GetProcedureParam(procedure, logical, param);
    TProcParam p;
    p.Name = procParamName(param);
    p.DataType = TFieldType::String;
    p.Value = value;
    call.Params.push_back(p);
  }
  baseTable_->ExecuteProcedure(call);
}

void TDataTransfusion::callPreExport() {
  const auto& params = TPackParamsStorage::CreateInstance();
  callStructureProcedure(QStringLiteral("PRE_EXPORT_DATA"),
                         {{QStringLiteral("I_KEY_VALUE"), QString::fromStdString(params.KeyValue())},
                          {QStringLiteral("I_AGENT_ID"), QString::fromStdString(params.AgentID())}});
}

void TDataTransfusion::callPostImport() {
  auto& params = TPackParamsStorage::CreateInstance();
  if (params.PackID().empty()) params.SetPackID(GenerateRecordKey(12).toStdString());
  // The agent whose signatures the check accepted: the database registers it with the first
  // package it accepts from it.
  callStructureProcedure(
      QStringLiteral("POST_IMPORT_DATA"),
      {{QStringLiteral("I_PACK_ID"), QString::fromStdString(params.PackID())},
       {QStringLiteral("I_PACK_FILE_NAME"), QString::fromStdString(params.PackFileName())},
       {QStringLiteral("I_PACK_FILE_SIZE"), QString::fromStdString(params.PackFileSize())},
       {QStringLiteral("I_AGENT_ID"), QString::fromStdString(params.PackAgentID())},
       {QStringLiteral("I_AGENT_PUBLIC_KEY"),
        QString::fromStdString(params.PackAgentPublicKey())}},
      {QStringLiteral("I_AGENT_ID"), QStringLiteral("I_AGENT_PUBLIC_KEY")});
}

void TDataTransfusion::createDataSets() {
  if (direction_ == tdExport) tmpTable_->ClearTmpDirectory();
  if (OnPrepareProgress) OnPrepareProgress(0, direction_);
  sets_.clear();
  sets_.resize(tables_.size());
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    LetWindowMessagesThrough();
    const TPSTable& table = tables_[i];
    try {
      createDataSetsForTable(i, false);
      TableSets& sets = sets_[i];
      try {
        sets.source->Open();
        checkFields(*sets.source, sourceName(table), table);
      } catch (const std::exception& e) {
        throw ELoaderError(
            QStringLiteral("Невідповідність поля таблиці-джерела опису структури таблиці: ") +
            ExceptionText(e));
      }
      try {
        if (direction_ == tdExport) {
          createTmpTable(i);
          createDataSetsForTable(i, false);
        }
        sets.destination->Open();
        if (direction_ == tdExport || !hasInsertProcedure(table))
          checkFields(*sets.destination, destinationName(table), table);
        createDataSetsForTable(i, true);
      } catch (const std::exception& e) {
        throw ELoaderError(
            QStringLiteral("Невідповідність поля таблиці-призначення опису структури таблиці: ") +
            ExceptionText(e));
      }
      sets.source->Close();
      sets.destination->Close();
    } catch (const std::exception& e) {
      const QString message = ExceptionText(e);
      EndTransfer(false);
      throw ELoaderError(message);
    }
    if (OnPrepareProgress) OnPrepareProgress(int((i + 1) * 100 / tables_.size()), direction_);
  }
}

void TDataTransfusion::createDataSetsForTable(std::size_t index, bool withData) {
  const TPSTable& table = tables_[index];
  TableSets& sets = sets_[index];
  sets.source.reset();
  sets.destination.reset();
  QString select;
  if (direction_ == tdImport) {
    if (!tmpTable_->TableExists(table.TmpTblsDbName))
      RaiseLoaderError(QStringLiteral("TDataTransfusion.CreateDataSetsForTable"),
                       QStringLiteral("Тимчасова таблиця %1 відсутня в папці тимчасових файлів! "
                                      "Неможливо продовжити імпорт.")
                           .arg(table.TmpTblsDbName));
    select = table.TmpTblsDbSql;
    if (select.isEmpty()) tmpTable_->GetDefaultSelect(table.TmpTblsDbName, select);
    sets.source = tmpTable_->CreateDataSet(table.TmpTblsDbName, withCondition(select, withData));
    QString base;
    baseTable_->GetDefaultSelect(table.BaseDbName, base);
    // The import's destination never selects a row of the database.
    sets.destination = baseTable_->CreateDataSet(table.BaseDbName, withCondition(base, false));
    return;
  }
  select = table.BaseDbSql;
  if (select.isEmpty()) baseTable_->GetDefaultSelect(table.BaseDbName, select);
  sets.source = baseTable_->CreateDataSet(table.BaseDbName, withCondition(select, withData));
  if (hasInsertProcedure(table)) {
    // A row the signer appends on this side (a signature) is written by the table's procedure.
    if (auto* base = dynamic_cast<TOraLoaderDataSet*>(sets.source.get())) {
      base->WriteAppended = [this, index](const std::vector<TLoaderField>& fields,
                                          const QVariantList& values) {
        QStringList row;
        for (const TPSColumn& c : columns_[index]) {
          QString name;
          GetFieldName(c, sourceName(tables_[index]), name);
          int field = -1;
          for (std::size_t f = 0; f < fields.size() && field < 0; ++f)
            if (fields[f].Name.compare(name, Qt::CaseInsensitive) == 0) field = int(f);
          row << (field >= 0 ? procedureText(values.value(field), fields[std::size_t(field)].DataType)
                             : QString());
        }
        appended_[index].append(row);
      };
    }
  }
  // The temporary table is made from the structure before its dataset can be.
  if (!tmpTable_->TableExists(table.TmpTblsDbName)) return;
  QString tmp;
  tmpTable_->GetDefaultSelect(table.TmpTblsDbName, tmp);
  sets.destination = tmpTable_->CreateDataSet(table.TmpTblsDbName, withCondition(tmp, false));
}

void TDataTransfusion::createTmpTable(std::size_t index) {
  const TPSTable& table = tables_[index];
  std::vector<TLoaderField> fields;
  for (const TPSColumn& c : columns_[index]) {
    QString name;
    GetFieldName(c, destinationName(table), name);
    TFieldType type = FieldTypeByName(c.Type);
    if (type == TFieldType::String) type = TFieldType::Memo;
    fields.push_back({name, type});
  }
  TMemoryLoaderDataSet definitions(std::move(fields), {});
  sets_[index].destination.reset();
  if (tmpTable_->TableExists(table.TmpTblsDbName)) tmpTable_->DeleteTable(table.TmpTblsDbName);
  tmpTable_->CreateTable(table.TmpTblsDbName, definitions);
}

void TDataTransfusion::checkFields(TLoaderDataSet& dataSet, const QString& dataSetName,
                                   const TPSTable& table) {
  TPSColumns columns;
  structure_->GetColumns(table.Index, columns);
  for (const TPSColumn& c : columns) {
    QString name;
    GetFieldName(c, dataSetName, name);
    const int field = dataSet.FieldIndex(name);
    if (field < 0) {
      EndTransfer(false);
      throw ELoaderError(
          QStringLiteral("Поле '%1' для таблиці '%2' не знайдено!").arg(name, table.Name));
    }
    TFieldType normal, alternative;
    normalisedType(dataSet.Fields()[std::size_t(field)].DataType, normal, alternative);
    const TFieldType wanted = FieldTypeByName(c.Type);
    if (wanted != normal && wanted != alternative) {
      EndTransfer(false);
      throw ELoaderError(QStringLiteral("тип поля %1 таблиці %2, описаний у файлі структури не "
                                        "співпадає \r\nз типом поля фізичної таблиці")
                             .arg(c.Name, table.Name));
    }
  }
}

void TDataTransfusion::readPackId() {
  TPSTableWithPack pack;
  structure_->GetTableWithPackInfo(pack);
  TLoaderDataSet* ds = GetDataSet(QStringLiteral("src") + pack.Name);
  QString id;
  if (ds->RecordCount() > 1) {
    EndTransfer(false);
    throw ELoaderError(QStringLiteral("В таблиці з інформацією про пакет більш ніж 1 запис — "
                                      "\r\nнезрозуміло звідки брати інформацію про пакет."));
  }
  ds->First();
  if (!ds->Eof()) {
    const int field = ds->FieldIndex(pack.PackIdColumnName);
    if (field < 0) {
      EndTransfer(false);
      throw ELoaderError(QStringLiteral("Поле '%1' для таблиці '%2' не знайдено!")
                             .arg(pack.PackIdColumnName, pack.Name));
    }
    id = ds->ValueText(field);
  }
  ds->Close();
  TPackParamsStorage::CreateInstance().SetPackID(id.toStdString());
}

TLoaderDataSet* TDataTransfusion::GetDataSet(const QString& name) {
  const QString method = QStringLiteral("TDataTransfusion.GetDataSet");
  if (sets_.empty()) {
    EndTransfer(false);
    RaiseLoaderError(method, QStringLiteral("Жодного датасету-джерела не ініціалізовано."));
  }
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    TLoaderDataSet* found = nullptr;
    if (sourceName(tables_[i]).compare(name, Qt::CaseInsensitive) == 0)
      found = sets_[i].source.get();
    else if (destinationName(tables_[i]).compare(name, Qt::CaseInsensitive) == 0)
      found = sets_[i].destination.get();
    if (found) {
      if (!found->Active()) found->Open();
      return found;
    }
  }
  EndTransfer(false);
  RaiseLoaderError(method,
                   QStringLiteral("ДатаСет з іменем %1 відсутній. Операція перервана.").arg(name));
}

void TDataTransfusion::Transfer() {
  progressBase_ = 0;
  lastProgress_ = -1;
  progressShare_ = tables_.empty() ? 0.0 : 100.0 / double(tables_.size());
  if (OnTransferProgress) OnTransferProgress(0, direction_);
  // What the signer appended (the signatures) goes to the database first; an export's own
  // rows go to the temporary tables meanwhile, on another thread.
  const bool alongside =
      direction_ == tdExport && std::any_of(appended_.begin(), appended_.end(), [](const auto& a) {
        return !a.second.isEmpty();
      });
  if (!alongside) writeAppended();
  bool ok = true;
  QString errorText;
  if (OnStart) OnStart(TPackParamsStorage::CreateInstance(), ok, errorText);
  if (!ok) {
    EndTransfer(false);
    throw ELoaderError(errorText);
  }
  const std::size_t first = alongside ? transferAlongsideAppended() : 0;
  for (std::size_t i = first; i < tables_.size(); ++i) {
    progressBase_ = int(i * 100 / tables_.size());
    transferTable(i);
  }
  if (direction_ == tdImport) callPostImport();
}

std::size_t TDataTransfusion::transferAlongsideAppended() {
  // Every source is read from the database here, before the worker starts: the worker touches
  // no database, only the rows read and the temporary tables.
  for (TableSets& sets : sets_)
    if (sets.source) sets.source->Open();
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::size_t reached = 0;
  quietPercent_ = -1;
  std::thread worker([&] {
    std::size_t i = 0;
    for (; i < tables_.size() && !stop.load(); ++i) {
      try {
        transferTable(i, &stop);
      } catch (...) {
        // Written again by the caller, which tells the host of the row.
        break;
      }
    }
    std::lock_guard lock(mutex);
    reached = i;
    done = true;
    finished.notify_all();
  });
  const auto stopWorker = [&] {
    stop = true;
    worker.join();
  };
  const QString error = writeAppendedRows();
  if (!error.isEmpty()) {
    stopWorker();
    EndTransfer(false);
    throw ELoaderError(QStringLiteral("Помилка при виконанні альтернативної процедури "
                                      "вставки. \r\nПроцедура : '") +
                       error);
  }
  // The worker's progress is shown, and the window let through, from this thread (a cancel
  // raises from the progress report).
  try {
    for (;;) {
      {
        std::unique_lock lock(mutex);
        finished.wait_for(lock, std::chrono::milliseconds(40), [&] { return done; });
        if (done) break;
      }
      const int percent = quietPercent_.load();
      if (OnTransferProgress && percent >= 0 && percent != lastProgress_) {
        lastProgress_ = percent;
        OnTransferProgress(percent, direction_);
      }
      LetWindowMessagesThrough();
    }
  } catch (...) {
    stopWorker();
    throw;
  }
  worker.join();
  return reached;
}

void TDataTransfusion::transferTable(std::size_t index, const std::atomic<bool>* quiet) {
  const TPSTable& table = tables_[index];
  const TPSColumns& columns = columns_[index];
  TLoaderDataSet& source = *sets_[index].source;
  TLoaderDataSet& destination = *sets_[index].destination;
  const bool byProcedure = direction_ == tdImport && hasInsertProcedure(table);
  destination.Open();
  if (!byProcedure) destination.DeleteAll();
  source.Open();
  std::vector<int> sourceFields, destinationFields;
  for (const TPSColumn& c : columns) {
    QString name;
    GetFieldName(c, sourceName(table), name);
    sourceFields.push_back(source.FieldIndex(name));
    GetFieldName(c, destinationName(table), name);
    destinationFields.push_back(destination.FieldIndex(name));
  }
  const int count = source.RecordCount();
  if (byProcedure) {
    insertRowsByProcedure(index, source, sourceFields, destination, count);
  } else {
    int number = 0;
    for (source.First(); !source.Eof(); source.Next()) {
      ++number;
      if (quiet && quiet->load()) return;
      if (!quiet) letMessagesThrough(number);
      try {
        destination.Append();
        for (std::size_t c = 0; c < columns.size(); ++c) {
          if (sourceFields[c] < 0 || destinationFields[c] < 0) continue;
          QVariant value = source.Value(sourceFields[c]);
          const TFieldType type = source.Fields()[std::size_t(sourceFields[c])].DataType;
          if (isLargeObject(type) && !value.isNull()) value = value.toByteArray();
          destination.SetValue(destinationFields[c], value);
        }
        destination.Post();
      } catch (const std::exception& e) {
        if (quiet) {
          destination.Cancel();
          throw;
        }
        bool skip = false;
        if (OnRowError) OnRowError(table.BaseDbName, e, skip);
        if (skip) {
          destination.Cancel();
          continue;
        }
        EndTransfer(false);
        throw;
      }
      if (!quiet) {
        transferProgress(number, count);
      } else if (count > 0) {
        quietPercent_ = int(std::trunc(number * progressShare_ / count +
                                       double(index * 100 / tables_.size())));
      }
    }
  }
  source.Close();
  destination.Close();
}

void TDataTransfusion::letMessagesThrough(int row) {
  // The window is let through every few rows, and at most every 40 ms: once a row cost as
  // much as the row itself.
  if (row % 32 != 1) return;
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  const qint64 now = clock.elapsed();
  if (lastPump_ >= 0 && now - lastPump_ < 40) return;
  lastPump_ = now;
  LetWindowMessagesThrough();
}

void TDataTransfusion::transferProgress(int done, int count) {
  if (!OnTransferProgress || count <= 0) return;
  const int percent = int(std::trunc(done * progressShare_ / count + progressBase_));
  if (percent == lastProgress_ && done != count) return;
  lastProgress_ = percent;
  OnTransferProgress(percent, direction_);
}


void TDataTransfusion::insertRowsByProcedure(std::size_t index, TLoaderDataSet& source,
                                             const std::vector<int>& sourceFields,
                                             TLoaderDataSet& destination, int count) {
  const TPSTable& table = tables_[index];
  const TPSColumns& columns = columns_[index];
  const QString procedure = table.BaseDbInsProcName.trimmed();
  // The parameters' types: the database's fields where the destination has them.
  std::vector<TFieldType> types;
  for (const TPSColumn& c : columns) {
    const QString name = c.BaseDbName.isEmpty() ? c.Name : c.BaseDbName;
    const int field = destination.FieldIndex(name);
    types.push_back(field >= 0 ? destination.Fields()[std::size_t(field)].DataType
                               : FieldTypeByName(c.Type));
  }
  TProcedureRows batch;
  batch.Name = procedure;
  qsizetype bytes = 0;
  int done = 0;
  // Of the signatures table, only the rows the signature check used.
  int signatureIdColumn = -1;
  if (acceptedSignatures_) {
    TPSTableWithSignatures signatures;
    structure_->GetTableWithSignatures(signatures);
    if (signatures.Name.compare(table.Name, Qt::CaseInsensitive) == 0)
      for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].Name.compare(signatures.SignatureIdColumnName, Qt::CaseInsensitive) == 0)
          signatureIdColumn = int(c);
  }
  const auto failed = [&](const QString& message) {
    EndTransfer(false);
    throw ELoaderError(QStringLiteral("Помилка при виконанні альтернативної процедури вставки. "
                                      "\r\nПроцедура : '") +
                       procedure + QStringLiteral("'. ") + QStringLiteral("\r\n") + message);
  };
  const auto flush = [&] {
    while (!batch.Rows.isEmpty()) {
      InsertProcRunning = true;
      try {
        baseTable_->ExecuteProcedureRows(batch);
      } catch (const std::exception& e) {
        InsertProcRunning = false;
        failed(ExceptionText(e));
      }
      InsertProcRunning = false;
      const int written = batch.FailedRow == 0 ? int(batch.Rows.size()) : batch.FailedRow - 1;
      done += written;
      transferProgress(done, count);
      if (batch.FailedRow == 0) {
        batch.Rows.clear();
        break;
      }
      // The row the procedure refused: the host may skip it; the rows after it go on.
      ora::ServerErrorFields fields;
      fields.sqlState = batch.SqlState;
      fields.primary = batch.Message;
      const ora::EOracleError error = ora::ServerError(fields);
      // As one call a row: the host that listens gets the database's own error, any other
      // the table access's text of it.
      const ELoaderError wrapped(LoaderMethodErrorText(
          QStringLiteral("TInterfacedTable.ExecuteProcedure"),
          QStringLiteral("Процедура : '") + procedure + QStringLiteral("'. ") +
              QStringLiteral("\r\n") + error.message()));
      bool skip = false;
      if (OnRowError) OnRowError(table.BaseDbName, error, skip);
      if (!skip) failed(OnRowError ? error.message() : wrapped.message());
      ++done;
      batch.Rows.erase(batch.Rows.begin(), batch.Rows.begin() + batch.FailedRow);
    }
    bytes = 0;
  };
  int number = 0;
  for (source.First(); !source.Eof(); source.Next()) {
    ++number;
    letMessagesThrough(number);
    if (signatureIdColumn >= 0 && sourceFields[std::size_t(signatureIdColumn)] >= 0 &&
        !acceptedSignatures_->contains(
            source.ValueText(sourceFields[std::size_t(signatureIdColumn)]))) {
      ++done;
      continue;
    }
    QStringList row;
    row.reserve(qsizetype(columns.size()));
    for (std::size_t c = 0; c < columns.size(); ++c) {
      row << (sourceFields[c] >= 0 ? procedureText(source.Value(sourceFields[c]), types[c])
                                   : QString());
      bytes += row.last().size();
    }
    batch.Rows.append(row);
    if (batch.Rows.size() >= kBatchRows || bytes >= kBatchBytes) flush();
  }
  flush();
}

void TDataTransfusion::WriteAppendedNow() {
  const QString error = writeAppendedRows();
  if (!error.isEmpty())
    throw ELoaderError(QStringLiteral("Помилка при виконанні альтернативної процедури "
                                      "вставки. \r\nПроцедура : '") +
                       error);
}

void TDataTransfusion::writeAppended() {
  const QString error = writeAppendedRows();
  if (!error.isEmpty()) {
    EndTransfer(false);
    throw ELoaderError(QStringLiteral("Помилка при виконанні альтернативної процедури "
                                      "вставки. \r\nПроцедура : '") +
                       error);
  }
}

QString TDataTransfusion::writeAppendedRows() {
  for (auto& [index, rows] : appended_) {
    if (rows.isEmpty()) continue;
    TProcedureRows batch;
    batch.Name = tables_[index].BaseDbInsProcName.trimmed();
    batch.Rows = std::move(rows);
    rows.clear();
    QString error;
    try {
      baseTable_->ExecuteProcedureRows(batch);
      if (batch.FailedRow != 0) {
        ora::ServerErrorFields fields;
        fields.sqlState = batch.SqlState;
        fields.primary = batch.Message;
        error = ora::ServerError(fields).message();
      }
    } catch (const std::exception& e) {
      error = ExceptionText(e);
    }
    if (!error.isEmpty())
      return batch.Name + QStringLiteral("'. ") + QStringLiteral("\r\n") + error;
  }
  return {};
}

void TDataTransfusion::EndTransfer(bool success) {
  bool ok = success;
  QString errorText;
  if (success && OnFinish) OnFinish(TPackParamsStorage::CreateInstance(), ok, errorText);
  baseTable_->EndTransaction(ok);
  tmpTable_->EndTransaction(ok);
  freeDataSets();
  if (!ok && success) {
    // A refused finish is never a success: without the host's text the run says so itself.
    throw ELoaderError(errorText.isEmpty()
                           ? QStringLiteral("Завершення передачі даних відхилено; зміни "
                                            "скасовано.")
                           : errorText);
  }
}

// ---- TDataTransfer ------------------------------------------------------------------------

TDataTransfer::TDataTransfer(std::shared_ptr<IShowInfo> showInfo)
    : TInterfacedBase(std::move(showInfo)) {}

bool TDataTransfer::Prepare(unsigned char direction) {
  const int prepareStage = direction == tdExport ? lsPrepareExport : lsPrepareImport;
  const int transferStage = direction == tdExport ? lsExportTransfer : lsImportTransfer;
  ShowInfo().InfoLine(QString::fromUtf8(LoaderStages[std::size_t(prepareStage)].Caption));
  auto structure = CreateDataStructure(ShowInfoPtr());
  auto base = CreateBaseTable(ShowInfoPtr());
  auto tmp = CreateTmpTable(ShowInfoPtr());
  if (direction == tdExport) {
    QString folder;
    tmp->GetDatabasePath(folder);
    TPackParamsStorage::CreateInstance().SetWorkDir(folder.toStdString());
  }
  current() = std::make_unique<TDataTransfusion>(structure, direction, base, tmp);
  TDataTransfusion& t = *current();
  hasRules_ = HasSignatureRules(*structure);
  // The database's own error reaches the row-error event unwrapped while a row's procedure
  // runs, when the host listens for row errors.
  const bool listens = direction == tdImport && bool(onImportRowError_);
  base->SetOnError([&t, listens](bool& reRaise) { reRaise = t.InsertProcRunning && listens; });
  const auto show = ShowInfoPtr();
  const bool rules = hasRules_;
  t.OnPrepareProgress = [show, prepareStage, rules](int percent, unsigned char) {
    ShowLoaderProgress(*show, prepareStage, percent, rules);
  };
  t.OnTransferProgress = [show, transferStage, rules](int percent, unsigned char) {
    ShowLoaderProgress(*show, transferStage, percent, rules);
  };
  if (direction == tdExport) {
    t.OnStart = onExportStart_;
    t.OnFinish = onExportFinish_;
    t.OnRowError = onExportRowError_;
  } else {
    t.OnStart = onImportStart_;
    t.OnFinish = onImportFinish_;
    t.OnRowError = onImportRowError_;
  }
  t.PrepareTables();
  return true;
}

TLoaderDataSet* TDataTransfer::GetDataSet(const QString& name) {
  TDataTransfusion* t = current().get();
  if (!t) return nullptr;
  try {
    return t->GetDataSet(name);
  } catch (const std::exception& e) {
    throw ELoaderError(ExceptionText(e));
  }
}

void TDataTransfer::Transfer() {
  TDataTransfusion* t = current().get();
  if (!t) return;
  ShowInfo().InfoLine(t->Direction() == tdImport ? QStringLiteral("Імпорт даних ...  ")
                                                 : QStringLiteral("Експорт даних ...  "));
  t->Transfer();
}

void TDataTransfer::GetFieldName(const TPSColumn& column, const QString& dataSetName,
                                 QString& fieldName) {
  fieldName.clear();
  if (TDataTransfusion* t = current().get()) t->GetFieldName(column, dataSetName, fieldName);
}

void TDataTransfer::WriteAppended() {
  if (TDataTransfusion* t = current().get()) t->WriteAppendedNow();
}

void TDataTransfer::Finish(bool success) {
  TDataTransfusion* t = current().get();
  if (!t) return;
  // A finish that raised leaves the transfer for the next Finish.
  t->EndTransfer(success);
  current().reset();
}

std::shared_ptr<IDataTransfer> CreateDataTransfer(std::shared_ptr<IShowInfo> showInfo) {
  return std::make_shared<TDataTransfer>(std::move(showInfo));
}

} // namespace tavn::exchange
