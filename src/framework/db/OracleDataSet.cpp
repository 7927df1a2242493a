#include "OracleDataSet.h"

#include <QLoggingCategory>

#include "OracleDataSetPrivate.h"

Q_LOGGING_CATEGORY(lcDataSet, "tavn.dataset", QtInfoMsg)

namespace ora {

namespace {

bool isRowIdColumn(const QString& name) {
  return name.compare(QLatin1StringView("ROWID"), Qt::CaseInsensitive) == 0;
}

QString keyText(const QVariantList& values) {
  QString key;
  for (const QVariant& v : values) {
    key += v.isNull() ? QStringLiteral("\x01") : v.toString();
    key += QChar(0x1f);
  }
  return key;
}

bool isNumber(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// Whether a record's value matches a value searched for (Locate).
bool matches(const QVariant& value, const QVariant& wanted,
             TOracleDataSet::LocateOptions options) {
  const bool valueNull = value.isNull() || !value.isValid();
  const bool wantedNull =
      wanted.isNull() || !wanted.isValid() ||
      (wanted.metaType().id() == QMetaType::QString && wanted.toString().isEmpty());
  if (valueNull || wantedNull) return valueNull && wantedNull;
  if (isNumber(value) && isNumber(wanted)) return value.toDouble() == wanted.toDouble();
  if (isNumber(value) && wanted.metaType().id() == QMetaType::QString) {
    bool ok = false;
    const double d = wanted.toString().trimmed().toDouble(&ok);
    return ok && d == value.toDouble();
  }
  const int type = value.metaType().id();
  if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
    const QDateTime a =
        type == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
    const QDateTime b = wanted.metaType().id() == QMetaType::QDate ? wanted.toDate().startOfDay()
                                                                   : wanted.toDateTime();
    return a == b;
  }
  const Qt::CaseSensitivity cs =
      options.testFlag(TOracleDataSet::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const QString text = value.toString(), w = wanted.toString();
  if (options.testFlag(TOracleDataSet::PartialKey)) return text.startsWith(w, cs);
  return text.compare(w, cs) == 0;
}

} // namespace

// ---- the dataset -----------------------------------------------------------------------

TOracleDataSet::TOracleDataSet(QObject* owner) : QObject(owner), d(std::make_unique<Private>()) {}

TOracleDataSet::~TOracleDataSet() {
  if (d->streamSession) d->streamSession->DropReceiver(this);
  if (d->appliedSession) d->appliedSession->ForgetCachedUpdates(this);
}

void TOracleDataSet::checkActive() const {
  if (state_ == dsInactive)
    throw EDatabaseError(QStringLiteral("Розробнику, набір даних закритий: %1").arg(objectName()));
}

void TOracleDataSet::touched() {
  ++changeCount_;
  d->calc.clear();
}

void TOracleDataSet::signalReset() {
  if (quiet()) {
    resetPending_ = true;
    return;
  }
  resetPending_ = false;
  emit DataSetReset(this);
}

void TOracleDataSet::DisableControls() { ++disableCount_; }

void TOracleDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  if (resetPending_) {
    currentPending_ = false;
    signalReset();
  } else if (std::exchange(currentPending_, false)) {
    emit CurrentChanged(current_);
  }
}

// ---- opening -----------------------------------------------------------------------------

BoundStatement TOracleDataSet::boundStatement() {
  const QString text = SQL.join('\n');
  if (!d->statement || d->statement->source() != text) d->statement = SqlStatement::Read(text);
  BoundStatement bound = d->statement->bind(*this);
  bound.trace = Debug;
  return bound;
}

bool TOracleDataSet::SendAhead() {
  if (Active() || !Session || QueryAllRecords) return false;
  return Session->SendAhead(boundStatement());
}

void TOracleDataSet::Open() {
  if (Active()) return;
  if (!Session) throw ClientError(code::NotLoggedOn, QStringLiteral("TOracleDataSet без сесії"));
  if (BeforeOpen) BeforeOpen(this);
  const BoundStatement bound = boundStatement();
  d->fetchError.reset();
  ResultSet result =
      QueryAllRecords ? Session->Run(bound) : Session->RunInPieces(bound, FetchFirst, this);
  d->fetching = !QueryAllRecords && Session->RowsPending(this);
  d->streamSession = d->fetching ? Session : nullptr;

  d->chunks = {result};
  d->offsets = {0};
  d->fetched = result.rowCount();
  d->buffers.clear();
  d->nextInsertId = -1;
  d->calc.clear();
  d->lookups.clear();
  d->table.reset();
  log_.clear();
  order_.resize(d->fetched);
  for (qint64 i = 0; i < d->fetched; ++i) order_[i] = i;
  ++d->generation;
  try {
    bindFields();
    all_.clear();
    if (filterOn()) {
      all_ = order_;
      QVector<qint64> shown;
      for (const qint64 id : std::as_const(all_))
        if (passes(id)) shown << id;
      order_ = shown;
    }
  } catch (...) {
    resetRecords();
    throw;
  }
  QStringList known;
  for (int i = 0; i < result.columnCount(); ++i) known << result.column(i).name;
  SetKnownColumns(known);

  state_ = dsBrowse;
  current_ = 0;
  bof_ = true;
  eof_ = order_.isEmpty();
  editModified_ = false;
  touched();
  try {
    CheckOpenedRows();
  } catch (...) {
    resetRecords();
    state_ = dsInactive;
    touched();
    throw;
  }
  if (AfterOpen) AfterOpen(this);
  emit StateChanged(this);
  signalReset();
}

void TOracleDataSet::bindFields() {
  const ResultSet& result = d->chunks.first();
  // Fields made for the columns last time go; the ones the window declared stay.
  for (TField* f : std::as_const(fields_))
    if (!d->persistent.contains(f)) delete f;
  fields_.clear();
  d->rowIdColumn = -1;
  QList<TField*> declaredData;
  for (TField* f : std::as_const(d->persistent))
    if (f->Kind == FieldKind::Data) declaredData << f;

  int no = 0;
  for (int c = 0; c < result.columnCount(); ++c) {
    const ColumnInfo& col = result.column(c);
    if (isRowIdColumn(col.name) && d->rowIdColumn < 0) {
      d->rowIdColumn = c;
      continue;
    }
    ++no;
    TField* field = nullptr;
    for (TField* f : std::as_const(declaredData)) {
      if (f->FieldName.compare(col.name, Qt::CaseInsensitive) == 0) {
        field = f;
        declaredData.removeOne(f);
        break;
      }
    }
    if (!field) {
      field = new TField(this, col.name, FieldTypeOf(col), FieldKind::Data, col.size);
      // The version of the row as read (docs/concurrent-edits.md): the program's, not the
      // user's; write statements give it back as :OLD_ROW_VERSION.
      if (col.name.compare(QLatin1StringView("ROW_VERSION"), Qt::CaseInsensitive) == 0)
        field->Visible = false;
    }
    field->column_ = c;
    field->convert_ = FieldTypeOf(col) != field->DataType || field->ConvertsColumnValues();
    field->fieldNo_ = no;
    field->index_ = int(fields_.size());
    fields_ << field;
  }
  if (!declaredData.isEmpty())
    throw EDatabaseError(
        QStringLiteral("Поле '%1' не знайдено в запиті").arg(declaredData.first()->FieldName));
  for (TField* f : std::as_const(d->persistent)) {
    if (f->Kind == FieldKind::Data) continue;
    f->column_ = -1;
    f->fieldNo_ = 0;
    f->index_ = int(fields_.size());
    fields_ << f;
  }
}

void TOracleDataSet::resetRecords() {
  if (d->streamSession) d->streamSession->DropReceiver(this);
  d->streamSession = nullptr;
  d->fetching = false;
  d->chunks.clear();
  d->offsets.clear();
  d->fetched = 0;
  d->buffers.clear();
  d->calc.clear();
  d->lookups.clear();
  d->editId = kNoRecord;
  order_.clear();
  all_.clear();
  log_.clear();
  current_ = 0;
  eof_ = bof_ = true;
}

void TOracleDataSet::Close() {
  if (!Active()) return;
  if (BeforeClose) BeforeClose(this);
  if (d->appliedSession) d->appliedSession->ForgetCachedUpdates(this);
  resetRecords();
  state_ = dsInactive;
  editModified_ = false;
  touched();
  if (AfterClose) AfterClose(this);
  emit StateChanged(this);
  signalReset();
}

bool TOracleDataSet::FetchPending() const { return d->fetching; }

void TOracleDataSet::FetchAll() {
  if (d->fetching && d->streamSession) {
    d->draining = true;
    d->streamSession->FinishPendingRows();
    d->draining = false;
  }
  // Rows that stopped coming on an error (a connection lost while the event loop read them
  // too) are not the whole list: whatever needs every row learns it, until the next Open.
  if (d->fetchError) throw *d->fetchError;
}

void TOracleDataSet::RowsArrived(const ResultSet& rows) {
  const int first = int(order_.size());
  const int n = rows.rowCount();
  if (n == 0) return;
  d->chunks << rows;
  d->offsets << d->fetched;
  QVector<qint64> arrived;
  arrived.reserve(n);
  for (int i = 0; i < n; ++i) arrived << d->fetched + i;
  d->fetched += n;
  if (filterOn()) {
    all_ += arrived;
    QVector<qint64> shown;
    for (const qint64 id : std::as_const(arrived))
      if (passes(id)) shown << id;
    arrived = shown;
    if (arrived.isEmpty()) {
      ++changeCount_;
      return;
    }
  }
  if (loud()) emit RecordsAboutToBeInserted(first, first + int(arrived.size()) - 1);
  order_ += arrived;
  if (order_.size() > first && state_ != dsInactive) eof_ = false;
  ++changeCount_;
  if (loud()) emit RowsFetched(first, int(order_.size()) - 1);
}

void TOracleDataSet::RowsEnded(const EOracleError* error) {
  d->fetching = false;
  d->streamSession = nullptr;
  if (loud()) emit FetchFinished();
  if (!error) return;
  d->fetchError = *error;
  if (d->draining) return; // FetchAll raises it to its caller
  if (OnFetchError)
    OnFetchError(this, *error);
  else
    qCWarning(lcDataSet).noquote() << objectName() << error->message();
}

// ---- values ------------------------------------------------------------------------------

QVariant TOracleDataSet::resultValue(qint64 id, int column) const {
  if (id < 0 || column < 0) return QVariant();
  int chunk = int(d->offsets.size()) - 1;
  while (chunk > 0 && d->offsets[chunk] > id) --chunk;
  return d->chunks[chunk].value(int(id - d->offsets[chunk]), column);
}

QVariant TOracleDataSet::storedValue(qint64 id, int field) const {
  if (const auto it = d->buffers.constFind(id); it != d->buffers.constEnd())
    return it->values.value(field);
  const TField* f = fields_[field];
  const QVariant raw = resultValue(id, f->column_);
  if (!f->convert_ || raw.isNull()) return raw;
  // A field the window declared with another type than the column's.
  try {
    return f->Convert(raw);
  } catch (const Exception&) {
    return QVariant();
  }
}

QVariant TOracleDataSet::valueOf(qint64 id, int field, bool useEdit) const {
  const TField* f = fields_[field];
  switch (f->Kind) {
    case FieldKind::Data:
      return useEdit ? d->edit.values.value(field) : storedValue(id, field);
    case FieldKind::Lookup:
      return lookupValue(id, f, useEdit);
    case FieldKind::Calculated:
      if (d->calcTarget && d->readId == id) return d->calcTarget->value(field);
      if (useEdit) {
        auto* self = const_cast<TOracleDataSet*>(this);
        if (!d->editCalcValid) {
          d->editCalc = QVector<QVariant>(fields_.size());
          d->editCalcValid = true;
          if (OnCalcFields) {
            ReadContext context(self->d->readId, self->d->readUsesEdit, id, true);
            d->calcTarget = &d->editCalc;
            try {
              OnCalcFields(self);
            } catch (...) {
              d->calcTarget = nullptr;
              throw;
            }
            d->calcTarget = nullptr;
          }
        }
        return d->editCalc.value(field);
      }
      return calculatedValue(id, field);
  }
  return QVariant();
}

QVariant TOracleDataSet::calculatedValue(qint64 id, int field) const {
  auto it = d->calc.find(id);
  if (it == d->calc.end()) {
    QVector<QVariant> values(fields_.size());
    if (OnCalcFields) {
      auto* self = const_cast<TOracleDataSet*>(this);
      ReadContext context(self->d->readId, self->d->readUsesEdit, id, false);
      d->calcTarget = &values;
      try {
        OnCalcFields(self);
      } catch (...) {
        d->calcTarget = nullptr;
        throw;
      }
      d->calcTarget = nullptr;
    }
    it = d->calc.insert(id, values);
  }
  return it->value(field);
}

QVariant TOracleDataSet::lookupValue(qint64 id, const TField* field, bool useEdit) const {
  TOracleDataSet* other = field->LookupDataSet;
  if (!other || !other->Active()) return QVariant();
  QVariantList keys;
  for (const QString& name : field->KeyFieldList()) {
    const TField* key = FieldByName(name);
    keys << valueOf(id, key->Index(), useEdit && key->Kind == FieldKind::Data);
  }
  Private::LookupIndex& index = d->lookups[field];
  if (index.changeCount != other->ChangeCount()) {
    index.rows.clear();
    QList<int> columns;
    for (const QString& name : field->LookupKeyFields.split(';', Qt::SkipEmptyParts))
      columns << other->FieldByName(name.trimmed())->Index();
    for (int i = other->RecordCountRead() - 1; i >= 0; --i) {
      QVariantList values;
      for (int c : columns) values << other->RecordValue(i, c);
      index.rows.insert(keyText(values), i);
    }
    index.changeCount = other->ChangeCount();
  }
  const int row = index.rows.value(keyText(keys), -1);
  if (row < 0) return QVariant();
  return other->RecordValue(row, other->FieldByName(field->LookupResultField)->Index());
}

QVariant TOracleDataSet::fieldValue(const TField* field) const {
  if (state_ == dsInactive || field->index_ < 0) return QVariant();
  if (d->readId != kNoRecord) return valueOf(d->readId, field->index_, d->readUsesEdit);
  if (order_.isEmpty()) return QVariant();
  return valueOf(order_[current_], field->index_, state_ == dsEdit || state_ == dsInsert);
}

QVariant TOracleDataSet::fieldOldValue(const TField* field) const {
  if (state_ == dsInactive || field->Kind != FieldKind::Data) return QVariant();
  const qint64 id = d->readId != kNoRecord ? d->readId
                    : order_.isEmpty()     ? kNoRecord
                                           : order_[current_];
  if (id == kNoRecord) return QVariant();
  return readValue(id, field);
}

bool TOracleDataSet::HasChangesToWrite(const QStringList& ignoredFields) const {
  for (const qint64 id : std::as_const(log_)) {
    const auto it = d->buffers.constFind(id);
    if (it == d->buffers.constEnd()) continue;
    if (it->deleted || it->status == 'I') return true;
    if (it->status != 'U') continue;
    for (const TField* field : std::as_const(fields_)) {
      if (field->Kind != FieldKind::Data ||
          ignoredFields.contains(field->FieldName, Qt::CaseInsensitive))
        continue;
      if (it->values.value(field->index_) != readValue(id, field)) return true;
    }
  }
  return false;
}

QVariant TOracleDataSet::readValue(qint64 id, const TField* field) const {
  if (const auto it = d->buffers.constFind(id); it != d->buffers.constEnd()) {
    if (it->hasOriginal) return it->original.value(field->index_);
    if (id < 0) return QVariant();
  }
  const QVariant raw = resultValue(id, field->column_);
  if (!field->convert_ || raw.isNull()) return raw;
  // Read as the value was read.
  try {
    return field->Convert(raw);
  } catch (const Exception&) {
    return QVariant();
  }
}

QVariant TOracleDataSet::ColumnValue(int index, const TField* field) const {
  if (state_ == dsInactive || !field || field->Kind != FieldKind::Data || index < 0 ||
      index >= order_.size())
    return QVariant();
  return resultValue(order_[index], field->column_);
}

void TOracleDataSet::setFieldValue(TField* field, const QVariant& value) {
  if (d->calcTarget) {
    if (field->Kind == FieldKind::Calculated) {
      (*d->calcTarget)[field->index_] = field->Convert(value);
      return;
    }
    developerError(
        QStringLiteral("у OnCalcFields змінюють лише обчислювані поля: %1").arg(field->FieldName));
  }
  checkActive();
  if (field->Kind == FieldKind::Calculated)
    developerError(
        QStringLiteral("обчислюване поле %1 заповнює OnCalcFields").arg(field->FieldName));
  if (field->Kind == FieldKind::Lookup) {
    // Choosing a lookup value sets the key fields to the key of the chosen record.
    QVariantList keys;
    const QStringList ours = field->KeyFieldList();
    const QStringList theirs = field->LookupKeyFields.split(';', Qt::SkipEmptyParts);
    if (!value.isNull() && field->LookupDataSet) {
      TOracleDataSet* other = field->LookupDataSet;
      const int result = other->FieldByName(field->LookupResultField)->Index();
      int found = -1;
      for (int i = 0; i < other->RecordCountRead() && found < 0; ++i)
        if (matches(other->RecordValue(i, result), value, {})) found = i;
      if (found < 0) throw EConvertError::invalidInteger(value.toString(), field->FieldName);
      for (const QString& name : theirs)
        keys << other->RecordValue(found, other->FieldByName(name.trimmed())->Index());
    }
    for (int i = 0; i < ours.size(); ++i) FieldByName(ours[i])->SetValue(keys.value(i));
    return;
  }
  if (ReadOnly || field->ReadOnly)
    throw EDatabaseError(QStringLiteral("Поле '%1' не можна змінювати").arg(field->displayName()));
  if (state_ == dsBrowse && !AutoEdit)
    throw EDatabaseError(QStringLiteral("Набір даних не в режимі редагування чи вставки"));
  if (state_ == dsBrowse) {
    if (order_.isEmpty())
      Insert();
    else
      Edit();
  }
  const QVariant converted = field->Convert(value);
  if (field->OnValidate) field->OnValidate(field, converted);
  QVariant& slot = d->edit.values[field->index_];
  if (slot == converted && slot.isNull() == converted.isNull()) return;
  slot = converted;
  editModified_ = true;
  d->editCalcValid = false;
  if (field->OnChange) field->OnChange(field);
  emit field->Changed(field);
  if (loud()) {
    emit FieldChanged(field);
    emit RecordChanged(current_);
  }
}

// ---- navigation --------------------------------------------------------------------------

void TOracleDataSet::checkBrowse() {
  checkActive();
  if (state_ == dsEdit || state_ == dsInsert) Post();
}

void TOracleDataSet::moveTo(int index) {
  checkBrowse();
  if (BeforeScroll) BeforeScroll(this);
  current_ = order_.isEmpty() ? 0 : qBound(0, index, int(order_.size()) - 1);
  if (AfterScroll) AfterScroll(this);
  // A move alone changes no row: views keep their selection through it.
  if (quiet())
    currentPending_ = true;
  else
    emit CurrentChanged(current_);
}

void TOracleDataSet::First() {
  checkBrowse();
  moveTo(0);
  bof_ = true;
  eof_ = order_.isEmpty();
}

void TOracleDataSet::Last() {
  checkBrowse();
  FetchAll();
  moveTo(int(order_.size()) - 1);
  eof_ = true;
  bof_ = order_.isEmpty();
}

void TOracleDataSet::Next() {
  checkBrowse();
  if (current_ + 1 >= order_.size()) FetchAll();
  if (current_ + 1 < order_.size()) {
    moveTo(current_ + 1);
    bof_ = eof_ = false;
  } else {
    eof_ = true;
  }
}

void TOracleDataSet::Prior() {
  checkBrowse();
  if (current_ > 0) {
    moveTo(current_ - 1);
    bof_ = eof_ = false;
  } else {
    bof_ = true;
  }
}

int TOracleDataSet::MoveBy(int distance) {
  checkBrowse();
  if (distance > 0 && current_ + distance >= order_.size()) FetchAll();
  const int target = qBound(0, current_ + distance, qMax(0, int(order_.size()) - 1));
  const int moved = target - current_;
  if (moved != 0) moveTo(target);
  bof_ = distance < 0 && moved != distance;
  eof_ = order_.isEmpty() || (distance > 0 && moved != distance);
  return moved;
}

int TOracleDataSet::RecNo() const { return order_.isEmpty() ? 0 : current_ + 1; }

void TOracleDataSet::SetRecNo(int recNo) { SetCurrentIndex(recNo - 1); }

void TOracleDataSet::SetCurrentIndex(int index) {
  checkBrowse();
  if (index >= order_.size()) FetchAll();
  if (order_.isEmpty() || index < 0 || index >= order_.size()) return;
  if (index != current_) moveTo(index);
  bof_ = eof_ = false;
}

int TOracleDataSet::RecordCount() {
  if (CountAllRecords) FetchAll();
  return int(order_.size());
}

int TOracleDataSet::indexOfId(qint64 id) const {
  // Fetched rows keep their order, shifted only by the inserts and deletes around them.
  const qint64 size = order_.size();
  if (id >= 0 && id < size && order_[id] == id) return int(id);
  for (qint64 i = 0; i < size; ++i)
    if (order_[i] == id) return int(i);
  return -1;
}

TOracleDataSet::Bookmark TOracleDataSet::GetBookmark() const { return BookmarkAt(current_); }

TOracleDataSet::Bookmark TOracleDataSet::BookmarkAt(int index) const {
  if (state_ == dsInactive || index < 0 || index >= order_.size()) return 0;
  constexpr qint64 kBias = qint64(1) << 39;
  return (Bookmark(d->generation & 0xffffff) << 40) | Bookmark(order_[index] + kBias);
}

static qint64 bookmarkId(TOracleDataSet::Bookmark b) {
  constexpr qint64 kBias = qint64(1) << 39;
  return qint64(b & ((quint64(1) << 40) - 1)) - kBias;
}

bool TOracleDataSet::BookmarkValid(Bookmark bookmark) const {
  if (state_ == dsInactive || bookmark == 0 ||
      quint32(bookmark >> 40) != (d->generation & 0xffffff))
    return false;
  return indexOfId(bookmarkId(bookmark)) >= 0;
}

bool TOracleDataSet::GotoBookmark(Bookmark bookmark) {
  if (!BookmarkValid(bookmark)) return false;
  checkBrowse();
  const int index = indexOfId(bookmarkId(bookmark));
  if (index < 0) return false;
  moveTo(index);
  bof_ = eof_ = false;
  return true;
}

bool TOracleDataSet::Locate(const QString& fieldNames, const QVariantList& values,
                            LocateOptions options) {
  checkBrowse();
  QList<int> fields;
  for (const QString& name : fieldNames.split(';', Qt::SkipEmptyParts))
    fields << FieldByName(name.trimmed())->Index();
  for (int i = 0;; ++i) {
    if (i >= order_.size()) {
      if (!d->fetching) return false;
      FetchAll();
      if (i >= order_.size()) return false;
    }
    bool all = true;
    for (int k = 0; k < fields.size() && all; ++k)
      all = matches(valueOf(order_[i], fields[k], false), values.value(k), options);
    if (all) {
      moveTo(i);
      bof_ = eof_ = false;
      return true;
    }
  }
}

QVariant TOracleDataSet::Lookup(const QString& keyFields, const QVariantList& values,
                                const QString& resultField) {
  checkActive();
  QList<int> fields;
  for (const QString& name : keyFields.split(';', Qt::SkipEmptyParts))
    fields << FieldByName(name.trimmed())->Index();
  const int result = FieldByName(resultField)->Index();
  FetchAll();
  for (int i = 0; i < order_.size(); ++i) {
    bool all = true;
    for (int k = 0; k < fields.size() && all; ++k)
      all = matches(valueOf(order_[i], fields[k], false), values.value(k), {});
    if (all) return valueOf(order_[i], result, false);
  }
  return QVariant();
}

// ---- local filter ------------------------------------------------------------------------

QVariant TOracleDataSet::RecordView::Value(const QString& fieldName) const {
  const TField* field = dataSet_->FieldByName(fieldName);
  const bool editing = (dataSet_->state_ == dsEdit || dataSet_->state_ == dsInsert) &&
                       dataSet_->d->editId == id_;
  return dataSet_->valueOf(id_, field->Index(), editing);
}

QString TOracleDataSet::RecordView::Text(const QString& fieldName) const {
  const QVariant value = Value(fieldName);
  return value.isNull() ? QString() : value.toString();
}

bool TOracleDataSet::passes(qint64 id) const {
  return !filterOn() || filter_(RecordView(this, id));
}

void TOracleDataSet::SetFilter(RecordFilter filter) {
  if (Active()) checkBrowse();
  const bool was = filterOn();
  std::swap(filter_, filter);
  try {
    applyFilter(was);
  } catch (...) {
    std::swap(filter_, filter);
    throw;
  }
}

void TOracleDataSet::SetFiltered(bool on) {
  if (on == filtered_) return;
  if (Active()) checkBrowse();
  const bool was = filterOn();
  filtered_ = on;
  try {
    applyFilter(was);
  } catch (...) {
    filtered_ = !on;
    throw;
  }
}

void TOracleDataSet::Refilter() {
  if (Active()) checkBrowse();
  applyFilter(filterOn());
}

void TOracleDataSet::applyFilter(bool was) {
  if (!Active()) {
    all_.clear();
    return;
  }
  const qint64 currentId = order_.isEmpty() ? kNoRecord : order_[current_];
  const QVector<qint64> whole = was ? all_ : order_;
  QVector<qint64> shown;
  if (filterOn()) {
    // Asked before anything changes: a predicate that fails leaves the records as they were.
    for (const qint64 id : whole)
      if (passes(id)) shown << id;
    all_ = whole;
  } else {
    shown = whole;
    all_.clear();
  }
  order_ = shown;
  const int at = indexOfId(currentId);
  current_ = at >= 0 ? at : 0;
  bof_ = at < 0;
  eof_ = order_.isEmpty();
  touched();
  signalReset();
}

void TOracleDataSet::hideIfFilteredOut(qint64 id) {
  const int at = indexOfId(id);
  if (at < 0 || passes(id)) return;
  if (loud()) emit RecordAboutToBeRemoved(at);
  order_.removeAt(at);
  current_ = qBound(0, at, qMax(0, int(order_.size()) - 1));
  eof_ = order_.isEmpty() || at >= order_.size();
  touched();
  if (loud()) emit RecordRemoved(at);
}

// ---- fields ------------------------------------------------------------------------------

TField* TOracleDataSet::FindField(const QString& name) const {
  for (TField* f : fields_)
    if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0) return f;
  if (!Active()) {
    for (TField* f : d->persistent)
      if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0) return f;
  }
  return nullptr;
}

TField* TOracleDataSet::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f)
    throw EDatabaseError(QStringLiteral("%1: поле '%2' не знайдено").arg(objectName(), name));
  return f;
}

TField* TOracleDataSet::AddField(const QString& name, FieldType type, FieldKind kind, int size) {
  if (Active()) developerError(QStringLiteral("поля додають до закритого набору даних"));
  auto* f = new TField(this, name, type, kind, size);
  d->persistent << f;
  return f;
}

void TOracleDataSet::AdoptField(TField* field) {
  if (Active()) developerError(QStringLiteral("поля додають до закритого набору даних"));
  d->persistent << field;
}

void TOracleDataSet::RemoveFields() {
  if (Active()) developerError(QStringLiteral("поля прибирають із закритого набору даних"));
  qDeleteAll(d->persistent);
  d->persistent.clear();
  fields_.clear();
}

// ---- the program's dataset ---------------------------------------------------------------

void TOracleDataSetEx::DataEdited() { SetModified(ChangesToSave ? ChangesToSave(this) : true); }

void TOracleDataSetEx::SetModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  if (OnIsModifiedChange) OnIsModifiedChange(this);
  emit IsModifiedChange(this);
}

QString TOracleDataSetEx::StatementFor(QChar action) const {
  if (action == 'I') return SQLInsert;
  if (action == 'U') return SQLUpdate;
  if (action == 'D') return SQLDelete;
  return QString();
}

void TOracleDataSetEx::CheckOperation(QChar action) const {
  const Operation op = action == 'I' ? OpInsert : action == 'U' ? OpUpdate : OpDelete;
  if (!AllowOperations.testFlag(op))
    throw EDatabaseError(QStringLiteral("Операцію не дозволено для %1").arg(objectName()));
}

} // namespace ora
