#include "cDataTransfer.h"

#include <algorithm>
#include <cmath>

#include "cInterfacedTable.h"
#include "cOraLoaderDataSet.h"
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
        TMemoryLoaderDataSet row(fields, {values});
        row.Open();
        std::vector<int> indexes;
        for (const TPSColumn& c : columns_[index]) {
          QString name;
          GetFieldName(c, sourceName(tables_[index]), name);
          indexes.push_back(row.FieldIndex(name));
        }
        TMemoryLoaderDataSet none(fields, {});
        none.Open();
        try {
          insertByProcedure(tables_[index], columns_[index], row, indexes, none);
        } catch (...) {
          InsertProcRunning = false;
          throw;
        }
        InsertProcRunning = false;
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
  progressShare_ = tables_.empty() ? 0.0 : 100.0 / double(tables_.size());
  if (OnTransferProgress) OnTransferProgress(0, direction_);
  bool ok = true;
  QString errorText;
  if (OnStart) OnStart(TPackParamsStorage::CreateInstance(), ok, errorText);
  if (!ok) {
    EndTransfer(false);
    throw ELoaderError(errorText);
  }
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    progressBase_ = int(i * 100 / tables_.size());
    transferTable(i);
  }
  if (direction_ == tdImport) callPostImport();
}

void TDataTransfusion::transferTable(std::size_t index) {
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
  int number = 0;
  for (source.First(); !source.Eof(); source.Next()) {
    ++number;
    LetWindowMessagesThrough();
    try {
      if (byProcedure) {
        insertByProcedure(table, columns, source, sourceFields, destination);
      } else {
        destination.Append();
        for (std::size_t c = 0; c < columns.size(); ++c) {
          if (sourceFields[c] < 0 || destinationFields[c] < 0) continue;
          QVariant value = source.Value(sourceFields[c]);
          const TFieldType type = source.Fields()[std::size_t(sourceFields[c])].DataType;
          if (isLargeObject(type) && !value.isNull()) value = value.toByteArray();
          destination.SetValue(destinationFields[c], value);
        }
        destination.Post();
      }
      InsertProcRunning = false;
    } catch (const std::exception& e) {
      const bool procedureRunning = InsertProcRunning;
      InsertProcRunning = false;
      bool skip = false;
      if (OnRowError) OnRowError(table.BaseDbName, e, skip);
      if (skip) {
        destination.Cancel();
        continue;
      }
      const QString message = ExceptionText(e);
      EndTransfer(false);
      if (procedureRunning)
        throw ELoaderError(QStringLiteral("Помилка при виконанні альтернативної процедури "
                                          "вставки. \r\nПроцедура : '") +
                           table.BaseDbInsProcName + QStringLiteral("'. ") +
                           QStringLiteral("\r\n") + message);
      throw;
    }
    if (OnTransferProgress && count > 0)
      OnTransferProgress(int(std::trunc(number * progressShare_ / count + progressBase_)),
                         direction_);
  }
  source.Close();
  destination.Close();
}

void TDataTransfusion::insertByProcedure(const TPSTable& table, const TPSColumns& columns,
                                         TLoaderDataSet& source,
                                         const std::vector<int>& sourceFields,
                                         TLoaderDataSet& destination) {
  InsertProcRunning = true;
  TLoaderProcedure call;
  call.Name = table.BaseDbInsProcName.trimmed();
  call.Params.reserve(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    TProcParam p;
    // On import the destination is the database; on export (a row the signer appended) the
    // procedure's parameters are the database's names all the same.
    p.Name = columns[c].BaseDbName.isEmpty() ? columns[c].Name : columns[c].BaseDbName;
    const int field = destination.FieldIndex(p.Name);
    p.DataType = field >= 0 ? destination.Fields()[std::size_t(field)].DataType
                            : FieldTypeByName(columns[c].Type);
    const QVariant value = sourceFields[c] >= 0 ? source.Value(sourceFields[c]) : QVariant();
    if (isLargeObject(p.DataType))
      p.Stream = value.isNull() ? QByteArray() : value.toByteArray();
    else
      p.Value = value;
    call.Params.push_back(std::move(p));
  }
  baseTable_->ExecuteProcedure(call);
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
