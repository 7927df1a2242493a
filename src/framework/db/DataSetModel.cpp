#include "DataSetModel.h"

#include <QVariantMap>

#include "OraErrors.h"

namespace ora {

TDataSetModel::TDataSetModel(TOracleDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent) {
  SetDataSet(dataSet);
}

void TDataSetModel::SetDataSet(TOracleDataSet* dataSet) {
  if (dataSet_) disconnect(dataSet_, nullptr, this, nullptr);
  dataSet_ = dataSet;
  if (dataSet_) {
    connect(dataSet_, &TOracleDataSet::DataSetReset, this, [this] { reset(); });
    connect(dataSet_, &TOracleDataSet::RecordsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(dataSet_, &TOracleDataSet::RowsFetched, this, [this](int first, int last) {
      rows_ += last - first + 1;
      endInsertRows();
      if (!sumsActive_ || FooterRowCount <= 0) return;
      // The piece follows the rows the totals stand for with nothing changed between: add it;
      // otherwise start again from the first row.
      const quint64 now = dataSet_->ChangeCount();
      if (runningChangeCount_ + 1 != now || runningRows_ != first) {
        running_.clear();
        first = 0;
      }
      if (!addToRunningTotals(first, last)) {
        // A cell that totals another field than before: it has missed the earlier rows.
        running_.clear();
        addToRunningTotals(0, last);
      }
      runningRows_ = last + 1;
      runningChangeCount_ = now;
    });
    // Totals of a list read piece by piece are shown once its last rows are in.
    connect(dataSet_, &TOracleDataSet::FetchFinished, this, [this] {
      footers_.clear();
      if (FooterRowCount > 0 && !columns_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
    });
    connect(dataSet_, &TOracleDataSet::RecordInserted, this, [this](int) {
      ++rows_;
      endInsertRows();
    });
    connect(dataSet_, &TOracleDataSet::RecordAboutToBeRemoved, this,
            [this](int index) { beginRemoveRows({}, index, index); });
    connect(dataSet_, &TOracleDataSet::RecordRemoved, this, [this](int) {
      --rows_;
      endRemoveRows();
    });
    connect(dataSet_, &TOracleDataSet::RecordChanged, this, [this](int index) {
      if (index < 0 || index >= rows_ || columns_.isEmpty()) return;
      emit dataChanged(this->index(index, 0), this->index(index, int(columns_.size()) - 1));
      if (FooterRowCount > 0) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
    });
    connect(dataSet_, &TOracleDataSet::CurrentChanged, this,
            [this](int index) { emit CurrentRowChanged(index); });
    connect(dataSet_, &QObject::destroyed, this, [this] {
      dataSet_ = nullptr;
      reset();
    });
  }
  reset();
}

void TDataSetModel::reset() {
  beginResetModel();
  rows_ = dataSet_ && dataSet_->Active() ? dataSet_->RecordCountRead() : 0;
  rebuildColumns();
  footers_.clear();
  footerChangeCount_ = ~quint64(0);
  dropRunningTotals();
  endResetModel();
}

void TDataSetModel::rebuildColumns() {
  const bool open = dataSet_ && dataSet_->Active();
  if (!fixedColumns_ && open) {
    // Columns of fields: keep what the user chose for the ones that are still there.
    QList<GridColumn> columns;
    for (const TField* f : dataSet_->Fields()) {
      if (!f->Visible) continue;
      const int old = FindColumn(f->FieldName);
      if (old >= 0) {
        columns << columns_[old];
      } else {
        GridColumn c;
        c.fieldName = f->FieldName;
        columns << c;
      }
    }
    QList<int> order;
    for (int old : std::as_const(sortOrder_)) {
      const QString name = columns_.value(old).fieldName;
      for (int i = 0; i < columns.size(); ++i)
        if (columns[i].fieldName.compare(name, Qt::CaseInsensitive) == 0) order << i;
    }
    columns_ = columns;
    sortOrder_ = order;
  }
  fields_.clear();
  for (const GridColumn& c : std::as_const(columns_))
    fields_ << (open ? dataSet_->FindField(c.fieldName) : nullptr);
}

void TDataSetModel::SetColumns(const QList<GridColumn>& columns) {
  beginResetModel();
  columns_ = columns;
  fixedColumns_ = true;
  sortOrder_.clear();
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].sortMarker != SortMarker::None) sortOrder_ << i;
  rebuildColumns();
  footers_.clear();
  dropRunningTotals();
  endResetModel();
}

void TDataSetModel::ColumnsChanged() {
  footers_.clear();
  footerChangeCount_ = ~quint64(0);
  dropRunningTotals();
  if (!columns_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
  if (rows_ > 0 && !columns_.isEmpty())
    emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
}

void TDataSetModel::FootersChanged() {
  footers_.clear();
  footerChangeCount_ = ~quint64(0);
  dropRunningTotals();
  if (!columns_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

int TDataSetModel::FindColumn(const QString& fieldName, int start) const {
  for (int i = qMax(0, start); i < columns_.size(); ++i)
    if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TField* TDataSetModel::ColumnField(int column) const { return fields_.value(column); }

void TDataSetModel::SetSortMarker(int column, SortMarker marker) {
  if (column < 0 || column >= columns_.size()) return;
  columns_[column].sortMarker = marker;
  if (marker == SortMarker::None)
    sortOrder_.removeAll(column);
  else if (!sortOrder_.contains(column))
    sortOrder_ << column;
  emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

void TDataSetModel::ClearSortMarkers() {
  for (GridColumn& c : columns_) c.sortMarker = SortMarker::None;
  sortOrder_.clear();
  if (!columns_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

void TDataSetModel::SetSumsActive(bool active) {
  if (sumsActive_ == active) return;
  sumsActive_ = active;
  footers_.clear();
  dropRunningTotals();
  if (!columns_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

GridFooter GridColumn::FooterCell(int row) const {
  if (row == 0) return GridFooter{footer, footerText, footerField, footerAlignment, footerColor};
  return row > 0 ? footers.value(row - 1) : GridFooter();
}

void GridColumn::SetFooterCell(int row, const GridFooter& cell) {
  if (row < 0) return;
  if (row == 0) {
    footer = cell.kind;
    footerText = cell.text;
    footerField = cell.field;
    footerAlignment = cell.alignment;
    footerColor = cell.color;
    return;
  }
  while (footers.size() < row) footers.append(GridFooter());
  footers[row - 1] = cell;
}

QVariant TDataSetModel::FooterValue(int column, int row) const {
  if (column < 0 || column >= columns_.size() || row < 0) return QVariant();
  const GridFooter c = columns_[column].FooterCell(row);
  if (c.kind == FooterKind::None) return QVariant();
  if (c.kind == FooterKind::StaticText) return c.text;
  if (!sumsActive_ || !dataSet_ || !dataSet_->Active()) return QVariant();
  // A total over the rows read so far would be a wrong figure: none until all are in.
  if (c.kind != FooterKind::FieldValue && dataSet_->FetchPending()) return QVariant();
  if (footerChangeCount_ != dataSet_->ChangeCount()) {
    footers_.clear();
    footerChangeCount_ = dataSet_->ChangeCount();
  }
  const qint64 key = (qint64(row) << 32) | qint64(column);
  if (const auto it = footers_.constFind(key); it != footers_.constEnd()) return *it;
  const TField* field = c.field.isEmpty() ? fields_.value(column) : dataSet_->FindField(c.field);
  QVariant value;
  const int count = dataSet_->RecordCountRead();
  const auto running = running_.constFind(key);
  if (running != running_.constEnd() && runningChangeCount_ == dataSet_->ChangeCount() &&
      runningRows_ == count && running->kind == c.kind && field &&
      running->fieldIndex == field->Index()) {
    if (c.kind == FooterKind::Sum)
      value = running->sum;
    else if (running->values > 0)
      value = running->sum / running->values;
  } else if (c.kind == FooterKind::Count) {
    value = count;
  } else if (field && c.kind == FooterKind::FieldValue) {
    value = dataSet_->CurrentIndex() >= 0
                ? dataSet_->RecordValue(dataSet_->CurrentIndex(), field->Index())
                : QVariant();
  } else if (field) {
    double sum = 0;
    int values = 0;
    for (int r = 0; r < count; ++r) {
      const QVariant v = dataSet_->RecordValue(r, field->Index());
      if (v.isNull()) continue;
      sum += v.toDouble();
      ++values;
    }
    if (c.kind == FooterKind::Sum)
      value = sum;
    else if (values > 0)
      value = sum / values;
  }
  footers_.insert(key, value);
  return value;
}

const TField* TDataSetModel::totalledField(const GridFooter& cell, int column) const {
  if (cell.kind != FooterKind::Sum && cell.kind != FooterKind::Average) return nullptr;
  return cell.field.isEmpty() ? fields_.value(column) : dataSet_->FindField(cell.field);
}

bool TDataSetModel::addToRunningTotals(int first, int last) {
  for (int column = 0; column < columns_.size(); ++column) {
    for (int row = 0; row < FooterRowCount; ++row) {
      const GridFooter cell = columns_[column].FooterCell(row);
      const TField* field = totalledField(cell, column);
      if (!field) continue;
      RunningTotal& total = running_[(qint64(row) << 32) | qint64(column)];
      if (total.kind != cell.kind || total.fieldIndex != field->Index()) {
        if (first > 0) return false;
        total = RunningTotal{cell.kind, field->Index(), 0, 0};
      }
      // The same additions in the same order as a pass over every row: the same figure.
      for (int r = first; r <= last; ++r) {
        const QVariant v = dataSet_->RecordValue(r, field->Index());
        if (v.isNull()) continue;
        total.sum += v.toDouble();
        ++total.values;
      }
    }
  }
  return true;
}

QString TDataSetModel::FooterText(int column, int row) const {
  const QVariant v = FooterValue(column, row);
  if (v.isNull() || !v.isValid()) return QString();
  if (v.metaType().id() == QMetaType::Double)
    return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
  return v.toString();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QString TDataSetModel::display(const GridColumn& column, const TField* field,
                               const QVariant& value) const {
  if (!column.keyList.isEmpty()) {
    const int at = column.keyList.indexOf(value.toString());
    return at >= 0 ? column.pickList.value(at) : QString();
  }
  if (value.isNull()) return QString();
  switch (value.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return DateValueText(value);
    case QMetaType::Double:
      return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
      return field && field->DataType == FieldType::Blob ? QStringLiteral("(BLOB)")
                                                         : value.toString();
    default:
      return value.toString();
  }
}

QVariant TDataSetModel::choices(const GridColumn& column, const TField* field) const {
  QVariantList list;
  if (!column.keyList.isEmpty()) {
    for (int i = 0; i < column.keyList.size(); ++i)
      list << QVariantMap{{QStringLiteral("key"), column.keyList[i]},
                          {QStringLiteral("text"), column.pickList.value(i)}};
    return list;
  }
  if (field && field->Kind == FieldKind::Lookup) {
    for (const TField::LookupItem& item : field->LookupItems()) {
      const QVariant key = item.keys.size() == 1 ? item.keys.first() : QVariant(item.keys);
      list << QVariantMap{{QStringLiteral("key"), key},
                          {QStringLiteral("text"), item.result.toString()}};
    }
    return list;
  }
  return QVariant();
}

namespace {

// The roles cellData answers.
constexpr bool answersRole(int role) {
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::CheckStateRole:
    case Qt::TextAlignmentRole:
    case RawValueRole:
    case RecordStatusRole:
    case ChoicesRole:
    case IsCurrentRole:
      return true;
    default:
      return false;
  }
}

} // namespace

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  if (!cellReadable(index)) return QVariant();
  Cell cell{index.row(), columns_[index.column()], fields_.value(index.column()), {}};
  return cellData(cell, role);
}

void TDataSetModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
  if (!cellReadable(index)) {
    for (QModelRoleData& roleData : roleDataSpan) roleData.clearData();
    return;
  }
  Cell cell{index.row(), columns_[index.column()], fields_.value(index.column()), {}};
  for (QModelRoleData& roleData : roleDataSpan) {
    if (answersRole(roleData.role()))
      roleData.data() = cellData(cell, roleData.role());
    else if (roleData.data().isValid()) // the fonts and colours a painted cell asks for
      roleData.clearData();
  }
}

QVariant TDataSetModel::cellData(Cell& cell, int role) const {
  const GridColumn& column = cell.column;
  const TField* field = cell.field;
  switch (role) {
    case RecordStatusRole:
      return QString(dataSet_->RecordStatus(cell.row));
    case IsCurrentRole:
      return dataSet_->CurrentIndex() == cell.row;
    case ChoicesRole:
      return choices(column, field);
    default:
      break;
  }
  if (!field) return QVariant();
  // Only these roles need the record's value; a cell asked for several reads it once.
  const auto value = [&]() -> const QVariant& {
    if (!cell.valueRead) {
      cell.value = dataSet_->RecordValue(cell.row, field->Index());
      cell.valueRead = true;
    }
    return cell.value;
  };
  switch (role) {
    case Qt::DisplayRole:
      if (column.checkBox) return QVariant();
      return display(column, field, value());
    case Qt::EditRole:
      if (field->Kind == FieldKind::Lookup) {
        QVariantList keys;
        for (const QString& name : field->KeyFieldList())
          keys << dataSet_->RecordValue(cell.row, dataSet_->FieldByName(name)->Index());
        return keys.size() == 1 ? keys.first() : QVariant(keys);
      }
      return value();
    case RawValueRole:
      return value();
    case Qt::CheckStateRole:
      if (!column.checkBox) return QVariant();
      return value().toString() == column.checkedKey ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      if (field->DataType == FieldType::Integer || field->DataType == FieldType::LargeInt ||
          field->DataType == FieldType::Float)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      if (column.checkBox) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
      return QVariant();
    default:
      return QVariant();
  }
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  lastError_.clear();
  lastFailure_ = nullptr;
  if (!index.isValid() || !dataSet_ || !dataSet_->Active() || index.row() >= rows_) return false;
  const GridColumn& column = columns_[index.column()];
  TField* field = fields_.value(index.column());
  if (!field || column.readOnly) return false;
  if (role != Qt::EditRole && !(role == Qt::CheckStateRole && column.checkBox)) return false;
  try {
    if (dataSet_->CurrentIndex() != index.row()) dataSet_->SetCurrentIndex(index.row());
    // A cell edited is the record edited, also for a dataset that does not edit by itself.
    if (dataSet_->state() == TOracleDataSet::dsBrowse) dataSet_->Edit();
    if (role == Qt::CheckStateRole) {
      const bool checked = value.toInt() == Qt::Checked;
      field->SetValue(checked ? column.checkedKey : column.uncheckedKey);
    } else if (field->Kind == FieldKind::Lookup) {
      const QStringList keys = field->KeyFieldList();
      const QVariantList values = keys.size() == 1 ? QVariantList{value} : value.toList();
      for (int i = 0; i < keys.size(); ++i)
        dataSet_->FieldByName(keys[i])->SetValue(values.value(i));
    } else {
      field->SetValue(value);
    }
  } catch (const Exception& e) {
    lastError_ = e.message();
    lastFailure_ = std::current_exception();
    return false;
  }
  emit dataChanged(this->index(index.row(), 0),
                   this->index(index.row(), int(columns_.size()) - 1));
  return true;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  const GridColumn& column = columns_[section];
  switch (role) {
    case Qt::DisplayRole: {
      if (!column.title.isEmpty()) return column.title;
      const TField* field = fields_.value(section);
      return field ? field->displayName() : column.fieldName;
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(column.titleAlignment);
    case SortMarkerRole:
      return int(column.sortMarker);
    case SortIndexRole:
      return int(sortOrder_.indexOf(section)) + 1;
    case FooterRole:
      return FooterText(section);
    case VerticalTitleRole:
      return column.verticalTitle;
    case FieldNameRole:
      return column.fieldName;
    default:
      return QVariant();
  }
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const GridColumn& column = columns_[index.column()];
  const TField* field = fields_.value(index.column());
  const bool editable = dataSet_ && !dataSet_->ReadOnly && field && !field->ReadOnly &&
                        !column.readOnly && field->Kind != FieldKind::Calculated;
  if (editable) f |= column.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  return f;
}

} // namespace ora
