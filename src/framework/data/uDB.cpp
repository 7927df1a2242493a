#include "uDB.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QTableView>

#include "Klarn.h"
#include "OraErrors.h"
#include "cExceptions.h"
#include "libDOA.h"

using namespace ora;

namespace {

TDataSetModel* modelOf(QAbstractItemView* grid) {
  return grid ? qobject_cast<TDataSetModel*>(grid->model()) : nullptr;
}

// Negative when a is below b, by the field's type; nullopt for types that do not compare.
std::optional<int> compareAsField(const TField* field, const QVariant& a, const QString& b) {
  switch (field->DataType) {
    case FieldType::Date:
    case FieldType::DateTime: {
      const QDateTime x =
          field->DataType == FieldType::Date ? a.toDate().startOfDay() : a.toDateTime();
      const QDateTime y = field->Convert(b).toDateTime().isValid()
                              ? field->Convert(b).toDateTime()
                              : field->Convert(b).toDate().startOfDay();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case FieldType::String:
    case FieldType::Memo:
      return a.toString().compare(b);
    case FieldType::Integer:
    case FieldType::LargeInt: {
      const qint64 x = a.toLongLong(), y = field->Convert(b).toLongLong();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case FieldType::Float: {
      const double x = a.toDouble(), y = field->Convert(b).toDouble();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case FieldType::Blob:
      break;
  }
  return std::nullopt;
}

} // namespace

int FindColumnByFieldName(const TDataSetModel* grid, const QString& fieldName, int startIndex) {
  return grid ? grid->FindColumn(fieldName, qMax(0, startIndex)) : -1;
}

int FindColumnByFieldName(QAbstractItemView* grid, const QString& fieldName, int startIndex) {
  return FindColumnByFieldName(modelOf(grid), fieldName, startIndex);
}

void SetupGridColumns(TDataSetModel* grid) {
  if (!grid || grid->Columns().isEmpty()) return;
  for (int i = 0; i < grid->Columns().size(); ++i) {
    GridColumn& c = grid->Column(i);
    c.titleAlignment = Qt::AlignCenter;
    QString title = c.title.isEmpty() ? grid->headerData(i, Qt::Horizontal).toString() : c.title;
    if (title.size() > 1 && title.startsWith('#')) {
      c.title = title.mid(1);
      c.verticalTitle = true;
    }
    if (c.fieldName.startsWith(QLatin1StringView("IS_"), Qt::CaseInsensitive)) {
      c.checkBox = true;
      c.checkedKey = QStringLiteral("1");
      c.uncheckedKey = QStringLiteral("0");
    }
    if (c.width > kMaxGridColumnWidth) c.width = kMaxGridColumnWidth;
  }
  grid->ColumnsChanged();
}

void SetupGridColumns(QAbstractItemView* grid) {
  TDataSetModel* model = modelOf(grid);
  SetupGridColumns(model);
  auto* table = qobject_cast<QTableView*>(grid);
  if (!model || !table) return;
  QHeaderView* header = table->horizontalHeader();
  for (int i = 0; i < model->Columns().size(); ++i) {
    if (table->columnWidth(i) > kMaxGridColumnWidth) table->setColumnWidth(i, kMaxGridColumnWidth);
    model->Column(i).width = table->columnWidth(i);
  }
  header->setMinimumHeight(2 * header->fontMetrics().height() + 6);
}

void ReopenDataSet(TOracleDataSet* dataSet) {
  if (!dataSet) return;
  TOracleDataSet::ControlsGuard quiet(dataSet);
  const bool wasOpen = dataSet->Active();
  const QString rowId = wasOpen ? dataSet->RowId() : QString();
  const int recNo = wasOpen ? dataSet->RecNo() : 0;
  dataSet->Close();
  dataSet->Open();
  if (recNo <= 0) return;
  if (!rowId.isEmpty()) {
    dataSet->FetchAll();
    for (int i = 0; i < dataSet->RecordCountRead(); ++i) {
      if (dataSet->RecordRowId(i) == rowId) {
        dataSet->SetCurrentIndex(i);
        return;
      }
    }
    return;
  }
  dataSet->SetRecNo(recNo);
}

void CheckRequiredFields(TOracleDataSet* dataSet) {
  if (!dataSet) return;
  for (const TField* f : dataSet->Fields())
    if (f->Required && f->IsNull()) throw ECheckRequiredFields(*f);
}

bool HasDuplicateValues(TOracleDataSet* dataSet, const QString& fieldName) {
  if (!dataSet || !dataSet->Active()) return false;
  dataSet->FetchAll();
  const int field = dataSet->FieldByName(fieldName)->Index();
  QSet<QString> seen;
  for (int i = 0; i < dataSet->RecordCountRead(); ++i) {
    const QVariant v = dataSet->RecordValue(i, field);
    const QString text = v.isNull() ? QString() : v.toString();
    if (seen.contains(text)) return true;
    seen.insert(text);
  }
  return false;
}

QString GetLastValueNotLess(TOracleDataSet* dataSet, const QString& fieldName,
                            const QString& value) {
  TField* field = dataSet->FieldByName(fieldName);
  QString last;
  for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
    const std::optional<int> order = compareAsField(field, field->Value(), value);
    if (!order || *order < 0) break;
    last = field->AsString();
  }
  return last;
}

bool HasMoreRecordsThan(TOracleDataSet* dataSet, int count) {
  if (!dataSet || !dataSet->Active()) return false;
  if (dataSet->RecordCountRead() > count) return true;
  dataSet->FetchAll();
  return dataSet->RecordCountRead() > count;
}

void CopyFieldsToDataSet(TOracleDataSet* source, TOracleDataSet* target,
                         const QStringList& sourceSkip, const QStringList& targetExtra) {
  if (!source || !target) return;
  const QString head = QStringLiteral("Помилка у функції CopyFieldsToDataSet модуля uDB!\n\r");
  if (source->FieldCount() - sourceSkip.size() != target->FieldCount() - targetExtra.size())
    throw Exception(head + QStringLiteral("Невірно визначена кількість полів для копіювання."));
  for (const TField* f : source->Fields()) {
    if (sourceSkip.contains(f->FieldName, Qt::CaseInsensitive)) continue;
    TField* to = target->FindField(f->FieldName);
    if (!to)
      throw Exception(head +
                      QStringLiteral("Відсутнє поле %1 в датасеті, в який копіюємо значення.")
                          .arg(f->FieldName));
    to->SetValue(f->Value());
  }
}

void CopyFieldValues(TOracleDataSet* target, TOracleDataSet* source, const QStringList& names) {
  if (!target || !source) return;
  for (const QString& name : names) {
    TField* to = target->FindField(name);
    const TField* from = source->FindField(name);
    if (!to || !from) continue;
    if (target->state() == TOracleDataSet::dsBrowse) target->Edit();
    to->SetValue(from->Value());
  }
}

void ApplyGridSortWithConfirm(QAbstractItemView* grid) {
  TDataSetModel* model = modelOf(grid);
  TOracleDataSet* ds = model ? model->DataSet() : nullptr;
  if (!ds || !ds->Active()) return;
  const auto dropNewestMarker = [model] {
    const QList<int> marked = model->SortMarkedColumns();
    if (!marked.isEmpty()) model->SetSortMarker(marked.last(), SortMarker::None);
  };
  if (auto* ex = qobject_cast<TOracleDataSetEx*>(ds); ex && ex->IsModified()) {
    const int answer =
        klarn::MessageDlg(QStringLiteral("Зберегти зміни? (Відміна - відмінити сортування)"),
                          klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo, klarn::mbCancel});
    if (answer == klarn::mrYes) {
      ex->Post();
      // A save that failed keeps the changes: reopening now would throw them away.
      if (!ApplyUpdatesWithMessage({ex}, true, true)) {
        dropNewestMarker();
        return;
      }
      ex->SetModified(false);
    } else if (answer == klarn::mrNo) {
      CancelDataSetUpdates({ex}, true);
      ex->SetModified(false);
    } else {
      dropNewestMarker();
      return;
    }
  }
  ApplyGridSortOrder(model);
}

QList<int> GridSelectedRows(const QAbstractItemView* grid) {
  QList<int> rows;
  const QItemSelectionModel* selection = grid ? grid->selectionModel() : nullptr;
  if (!selection) return rows;
  const auto* table = qobject_cast<const QTableView*>(grid);
  for (const QItemSelectionRange& range : selection->selection())
    for (int row = range.top(); row <= range.bottom(); ++row)
      if (!table || !table->isRowHidden(row)) rows << row;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void DoForGridSelection(QAbstractItemView* grid, const std::function<void()>& method) {
  const QString check = QStringLiteral("Некоректный параметр ф-ции DoForGridSelection: %1.");
  TAVN_DEVELOPER_CHECK(grid, check.arg(QStringLiteral("AGrid")));
  TDataSetModel* model = modelOf(grid);
  TAVN_DEVELOPER_CHECK(model, check.arg(QStringLiteral("у AGrid не установлен DataSource")));
  TOracleDataSet* ds = model->DataSet();
  TAVN_DEVELOPER_CHECK(ds, check.arg(QStringLiteral("у AGrid.DataSource не установлен DataSet")));
  TAVN_DEVELOPER_CHECK(method, check.arg(QStringLiteral("AMethod")));
  TOracleDataSet::ControlsGuard quiet(ds);
  const TOracleDataSet::Bookmark back = ds->GetBookmark();
  QItemSelectionModel* selection = grid->selectionModel();
  if (selection && GridSelectedRows(grid).isEmpty() && ds->CurrentIndex() >= 0)
    selection->select(model->index(ds->CurrentIndex(), 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Bookmarks first: the method may change the records and so the rows.
  QList<TOracleDataSet::Bookmark> rows;
  for (const int row : GridSelectedRows(grid)) rows << ds->BookmarkAt(row);
  for (const TOracleDataSet::Bookmark row : std::as_const(rows)) {
    if (!ds->GotoBookmark(row)) continue;
    method();
  }
  if (ds->BookmarkValid(back)) ds->GotoBookmark(back);
}
