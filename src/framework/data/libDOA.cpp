#include "libDOA.h"

#include <QAbstractItemView>
#include <QMetaProperty>

#include "Klarn.h"
#include "OraErrors.h"
#include "OrderBy.h"
#include "SqlText.h"
#include "dmMain.h"
#include "uOraExceptions.h"
#include "uTypesShared.h"

using namespace ora;

namespace {

const QString kOrderBy = QStringLiteral("order_by");

enum class PropertyRead { Missing, Value, Substitution, Failed };

// Reads the instance's Qt property of that name (any case).
PropertyRead readProperty(QObject* instance, const QString& name, QVariant& value) {
  const QMetaObject* meta = instance->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (QString::fromLatin1(property.name()).compare(name, Qt::CaseInsensitive) != 0) continue;
    try {
      value = property.read(instance);
      return PropertyRead::Value;
    } catch (const util::TSubstituteException& e) {
      value = QVariant::fromValue(e.fragment());
      return PropertyRead::Substitution;
    } catch (...) {
      return PropertyRead::Failed;
    }
  }
  return PropertyRead::Missing;
}

const QVariant* findPair(const Pairs& pairs, const QString& name) {
  for (const auto& pair : pairs)
    if (pair.first.compare(name, Qt::CaseInsensitive) == 0) return &pair.second;
  return nullptr;
}

bool isEmptyValue(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return true;
  if (value.metaType() == QMetaType::fromType<SqlFragment>())
    return value.value<SqlFragment>().text.isEmpty();
  return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

QList<ICachedUpdates*> updatesOf(const QList<TOracleDataSet*>& dataSets) {
  QList<ICachedUpdates*> list;
  for (TOracleDataSet* ds : dataSets)
    if (ds) list << ds;
  return list;
}

TOracleSession* sessionOf(const QList<TOracleDataSet*>& dataSets) {
  for (TOracleDataSet* ds : dataSets)
    if (ds) return ds->Session;
  return nullptr;
}

// The server's first application error number (raise_application_error -20000).
constexpr int kFirstApplicationError = 20000;
constexpr int kLastApplicationError = 20999;

void rollbackQuietly(TOracleSession* session) {
  if (!session) return;
  try {
    session->Rollback();
  } catch (const Exception&) {
    // The error that led here is the one the user must see.
  }
}

} // namespace

void SetDataSetsModified(const QList<TOracleDataSet*>& dataSets, bool value) {
  for (TOracleDataSet* ds : dataSets)
    if (auto* ex = qobject_cast<TOracleDataSetEx*>(ds); ex && ex->IsModified() != value)
      ex->SetModified(value);
}

void SetQueryVariables(TOracleQuery* query, const Pairs& pairs, QObject* instance) {
  QStringList names = FindVariables(query->SQL.join('\n'));
  for (const auto& [name, value] : pairs) {
    const int at = int(names.indexOf(
        QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(name)),
                           QRegularExpression::CaseInsensitiveOption)));
    if (at < 0) continue;
    query->DeclareVariable(name, VarTypeToOraType(value));
    query->SetVariable(name, value);
    names.removeAt(at);
  }
  if (query->VariableIndex(QStringLiteral("Result")) >= 0)
    query->DeclareVariable(QStringLiteral("Result"), VarType::String);
  if (!instance) return;
  for (int i = int(names.size()) - 1; i >= 0; --i) {
    QVariant value;
    const PropertyRead read = readProperty(instance, names[i], value);
    if (read == PropertyRead::Missing || read == PropertyRead::Failed) {
      klarn::MessageDlg(QStringLiteral("Параметр \"з програми\" %1 не визначено").arg(names[i]),
                        klarn::mtWarning, {klarn::mbOK});
      continue;
    }
    if (isEmptyValue(value)) continue;
    query->DeclareVariable(names[i], read == PropertyRead::Substitution ? VarType::Substitution
                                                                        : VarTypeToOraType(value));
    query->SetVariable(names[i], value);
    names.removeAt(i);
  }
}

void SetDataSetVariables(TOracleDataSet* dataSet, const Pairs& pairs) {
  for (const auto& [name, value] : pairs) {
    if (dataSet->VariableIndex(name) < 0) dataSet->DeclareVariable(name, VarTypeToOraType(value));
    const QVariant present = dataSet->GetVariable(name);
    if (!isEmptyValue(present) && present == value) continue;
    dataSet->SetVariable(name, value);
    dataSet->Close();
  }
}

void BindDataSetVariables(TOracleDataSet* dataSet, const Pairs& pairs, bool useInstance,
                          QObject* instance, Pairs& applied) {
  applied.clear();
  for (const QString& name : FindVariables(dataSet->SQL.join('\n'))) {
    if (const QVariant* value = findPair(pairs, name)) {
      const bool declared = dataSet->VariableIndex(name) >= 0;
      if (!declared || dataSet->GetVariable(name).metaType() != value->metaType())
        dataSet->DeclareVariable(name, VarTypeToOraType(*value));
      applied.append({name, *value});
      continue;
    }
    if (useInstance && instance) {
      QVariant value;
      const PropertyRead read = readProperty(instance, name, value);
      if (read == PropertyRead::Value || read == PropertyRead::Substitution) {
        dataSet->DeclareVariable(name, read == PropertyRead::Substitution
                                           ? VarType::Substitution
                                           : VarTypeToOraType(value));
        applied.append({name, value});
        continue;
      }
    }
    // A variable the window declared itself (order_by) keeps its type.
    if (dataSet->VariableIndex(name) < 0) dataSet->DeclareVariable(name, VarType::String);
    applied.append({name, QVariant()});
  }
}

void SetDataSetOrderBy(TOracleDataSet* dataSet, const QString& orderBy) {
  if (!dataSet || orderBy.isEmpty() || dataSet->VariableIndex(kOrderBy) < 0 || !dataSet->Active())
    return;
  const QString clause = orderBy.contains(QLatin1StringView("order by"), Qt::CaseInsensitive)
                             ? orderBy
                             : QStringLiteral("order by ") + orderBy;
  // A clause the dataset would refuse leaves it as it was: open, in its old order.
  ValidateOrderBy(clause, dataSet->KnownColumns());
  TOracleDataSet::ControlsGuard quiet(dataSet);
  const QVariant previous = dataSet->GetVariable(kOrderBy);
  dataSet->Close();
  dataSet->SetVariable(kOrderBy, QVariant::fromValue(SqlFragment{clause}));
  try {
    dataSet->Open();
  } catch (...) {
    dataSet->SetVariable(kOrderBy, previous);
    dataSet->Open();
    throw;
  }
}

QString GridSortClause(const TDataSetModel& grid) {
  QStringList terms;
  for (int column : grid.SortMarkedColumns()) {
    const TField* field = grid.ColumnField(column);
    if (!field) continue;
    QStringList names;
    if (field->Kind == FieldKind::Lookup) {
      const QString component =
          field->ComponentName.isEmpty() ? field->FieldName : field->ComponentName;
      if (component.endsWith(QLatin1StringView("_LOOKUP"), Qt::CaseInsensitive))
        names << field->LookupResultField;
      else
        names = field->KeyFieldList(); // "A;B" sorts by A, then by B
    } else {
      bool plain = true;
      for (const QChar c : field->FieldName) plain = plain && c.unicode() < 128;
      names << (plain ? field->FieldName : QString::number(field->FieldNo()));
    }
    const QString direction = grid.Columns()[column].sortMarker == SortMarker::Down
                                  ? QStringLiteral(" NULLS FIRST")
                                  : QStringLiteral(" DESC NULLS LAST");
    for (const QString& name : std::as_const(names)) terms << name + direction;
  }
  return terms.isEmpty() ? QString()
                         : QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

void ApplyGridSortOrder(TDataSetModel* grid) {
  if (!grid) return;
  TOracleDataSet* ds = grid->DataSet();
  if (!ds || !ds->Active() || ds->VariableIndex(kOrderBy) < 0) return;
  const QString clause = GridSortClause(*grid);
  QList<QPair<QString, SortMarker>> markers;
  for (int column : grid->SortMarkedColumns())
    markers.append({grid->Columns()[column].fieldName, grid->Columns()[column].sortMarker});
  const bool sums = grid->SumsActive();
  grid->SetSumsActive(false);
  try {
    TOracleDataSet::ControlsGuard quiet(ds);
    ds->Close();
    ds->SetVariable(kOrderBy,
                    clause.isEmpty() ? QVariant() : QVariant::fromValue(SqlFragment{clause}));
    ds->Open();
  } catch (...) {
    grid->SetSumsActive(sums);
    throw;
  }
  grid->SetSumsActive(sums);
  grid->ClearSortMarkers();
  for (const auto& [fieldName, marker] : markers)
    grid->SetSortMarker(grid->FindColumn(fieldName), marker);
}

void ApplyGridSortOrder(QAbstractItemView* grid) {
  if (grid) ApplyGridSortOrder(qobject_cast<TDataSetModel*>(grid->model()));
}

bool ApplyDataSetUpdates(const QList<TOracleDataSet*>& dataSets, bool commit, bool clearModified) {
  const QList<ICachedUpdates*> updates = updatesOf(dataSets);
  TOracleSession* session = sessionOf(dataSets);
  if (updates.isEmpty()) return false;
  if (!session) throw ClientError(code::NotLoggedOn);
  try {
    session->ApplyUpdates(updates, commit);
  } catch (...) {
    // Whatever stopped the save, nothing of it may stay in the transaction for the next
    // window's commit to keep.
    rollbackQuietly(session);
    throw;
  }
  if (clearModified) SetDataSetsModified(dataSets, false);
  return true;
}

void ShowSaveError(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  const QString message = own ? own->message() : QString::fromUtf8(e.what());
  // The errors the program has a sentence for (a row another user changed or holds locked,
  // a value longer than its column) come first: their server text is not the user's.
  if (HandleCommonExceptions(nullptr, e)) return;
  if (!IsOraErrorText(message)) {
    klarn::MessageDlg(message, klarn::mtError, {klarn::mbOK});
    return;
  }
  const auto* server = dynamic_cast<const EOracleError*>(&e);
  const QString details = server ? server->fullText() : message;
  int number = 0;
  GetOraErrorCode(e, number);
  // A rule of the data refused the save: the rule's own words, under what did not happen.
  const QString caption = number == code::ChildRecordFound ? QStringLiteral("Запис не видалено")
                                                           : QStringLiteral("Запис не збережено");
  if (IsConstraintErrorCode(number)) {
    QString text;
    bool translated = false;
    // Asking the server for the words must leave no transaction behind the message.
    TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;
    const bool inTransaction = session && session->InTransaction();
    try {
      if (session && session->Connected()) translated = TranslateConstraintError(message, text);
    } catch (const Exception&) {
      // No words from the server: the general message below.
    }
    if (session && !inTransaction && session->InTransaction()) rollbackQuietly(session);
    if (translated) {
      klarn::ShowError(caption, text, details);
      return;
    }
  } else if (number >= kFirstApplicationError && number <= kLastApplicationError) {
    // The server's package said why (a row another user deleted meanwhile, a rule of the
    // school): its sentence is the message.
    klarn::ShowError(caption, GetOraExceptMessage(message), details);
    return;
  }
  klarn::ShowError(QStringLiteral("Помилка"),
                   QStringLiteral("ZLV-0002. Помилка збереження в базу даних."), details);
}

bool ApplyUpdatesWithMessage(const QList<TOracleDataSet*>& dataSets, bool commit,
                             bool clearModified) {
  try {
    return ApplyDataSetUpdates(dataSets, commit, clearModified);
  } catch (const EAbort&) {
    throw;
  } catch (const EOracleError& e) {
    // A lost connection is no failed save the user could mend: it takes the program's own
    // path (the application's handler ends the program).
    if (IsConnectionLostCode(e.ErrorCode())) throw;
    ShowSaveError(e);
  } catch (const std::exception& e) {
    ShowSaveError(e);
  }
  // ApplyDataSetUpdates has rolled the save back.
  return false;
}

void CancelDataSetUpdates(const QList<TOracleDataSet*>& dataSets, bool clearModified) {
  TOracleSession* session =
      dataSets.isEmpty() || !dataSets.first() ? nullptr : dataSets.first()->Session;
  if (!session) return;
  session->CancelUpdates(updatesOf(dataSets));
  if (clearModified) SetDataSetsModified(dataSets, false);
}

int ExecDetailSQL(TOracleDataSetEx* dataSet, bool isDetail) {
  if (!dataSet || dataSet->SQLCheck.trimmed().isEmpty()) return 0;
  TOracleQuery query(dataSet->Session);
  query.Debug = dataSet->Debug;
  query.SQL = QStringList{dataSet->SQLCheck};
  query.CopyFrom(*dataSet);
  // The check is about the current row: a variable the dataset does not declare takes the
  // value of the row's field of that name.
  for (const QString& name : FindVariables(dataSet->SQLCheck)) {
    const TField* field = dataSet->Active() ? dataSet->FindField(name) : nullptr;
    if (query.VariableIndex(name) >= 0 || !field || field->Kind != FieldKind::Data) continue;
    const QVariant value = field->Value();
    query.DeclareVariable(name, value.isNull() ? VarType::String : VarTypeToOraType(value));
    query.SetVariable(name, value);
  }
  query.DeclareVariable(QStringLiteral("IS_DETAIL"), VarType::Integer);
  query.SetVariable(QStringLiteral("IS_DETAIL"), isDetail ? 1 : 0);
  query.Execute();
  return 0;
}

bool IsOraErrorText(const QString& text) { return text.startsWith(QLatin1StringView("ORA-")); }

QString GetOraExceptMessage(const QString& text) {
  if (!IsOraErrorText(text))
    throw ora::Exception(
        QStringLiteral("Помилка функції GetOraExceptMessage модуля libDOA.\n\r"
                       "Даний текст повідомлення не належить помилці сервера "
                       "бази даних!"));
  QString message = text.mid(11);
  const int next = message.indexOf(QLatin1StringView("ORA-"));
  if (next > 0) message = message.left(next - 1);
  return message;
}
