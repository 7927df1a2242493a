// The dataset's editing: a record edited, inserted or deleted, the log of cached changes, and
// the statements that write them (the window's own or built from the table's key).
#include "OracleDataSet.h"

#include "OracleDataSetPrivate.h"

namespace ora {

// ---- editing -----------------------------------------------------------------------------

void TOracleDataSet::CheckOperation(QChar) const {}

void TOracleDataSet::Edit() {
  checkActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (order_.isEmpty()) {
    Insert();
    return;
  }
  if (ReadOnly) throw EDatabaseError(QStringLiteral("Набір даних лише для читання"));
  CheckOperation('U');
  if (BeforeEdit) BeforeEdit(this);
  const qint64 id = order_[current_];
  d->editId = id;
  if (const auto it = d->buffers.constFind(id); it != d->buffers.constEnd()) {
    d->edit = *it;
  } else {
    d->edit = Buffer{};
    d->edit.values.resize(fields_.size());
    for (int f = 0; f < fields_.size(); ++f)
      if (fields_[f]->Kind == FieldKind::Data) d->edit.values[f] = storedValue(id, f);
    if (d->rowIdColumn >= 0) {
      d->edit.rowId = resultValue(id, d->rowIdColumn).toString();
      d->edit.hasRowId = true;
    }
  }
  d->editCalcValid = false;
  editModified_ = false;
  state_ = dsEdit;
  if (AfterEdit) AfterEdit(this);
  emit StateChanged(this);
}

void TOracleDataSet::Insert() {
  checkBrowse();
  insertRecord(false);
}

void TOracleDataSet::Append() {
  checkBrowse();
  FetchAll();
  if (!order_.isEmpty()) {
    current_ = int(order_.size()) - 1;
    if (loud()) emit CurrentChanged(current_);
  }
  insertRecord(true);
}

void TOracleDataSet::insertRecord(bool atEnd) {
  if (ReadOnly) throw EDatabaseError(QStringLiteral("Набір даних лише для читання"));
  CheckOperation('I');
  if (BeforeInsert) BeforeInsert(this);
  // Taken after BeforeInsert: its handler may move the current record.
  const int at = atEnd ? int(order_.size()) : (order_.isEmpty() ? 0 : current_);
  const qint64 id = d->nextInsertId--;
  if (filterOn()) {
    // In the whole list the new record stands before the one it is shown before.
    const qsizetype before = at < order_.size() ? all_.indexOf(order_[at]) : -1;
    all_.insert(before >= 0 ? before : all_.size(), id);
  }
  if (loud()) emit RecordsAboutToBeInserted(at, at);
  order_.insert(at, id);
  current_ = at;
  d->editId = id;
  d->edit = Buffer{};
  d->edit.values.resize(fields_.size());
  d->edit.status = 'I';
  d->editCalcValid = false;
  editModified_ = false;
  state_ = dsInsert;
  bof_ = eof_ = false;
  touched();
  if (loud()) emit RecordInserted(at);
  emit StateChanged(this);
  if (OnNewRecord) {
    try {
      OnNewRecord(this);
    } catch (...) {
      Cancel();
      throw;
    }
  }
  if (AfterInsert) AfterInsert(this);
}

void TOracleDataSet::writeAtOnce(qint64 id, QChar action, const std::optional<Buffer>& before) {
  const bool wasOpen = Session && Session->InTransaction();
  try {
    writeRecord(id, action);
    if (CommitOnPost) Session->Commit();
  } catch (...) {
    undoWrite(wasOpen);
    if (before)
      d->buffers.insert(id, *before);
    else
      d->buffers.remove(id);
    throw;
  }
}

void TOracleDataSet::logChange(qint64 id) {
  if (!log_.contains(id)) log_ << id;
}

void TOracleDataSet::Post() {
  checkActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  if (BeforePost) BeforePost(this);
  CheckRequired();
  const qint64 id = d->editId;
  const bool inserting = state_ == dsInsert;
  const bool changed = inserting || editModified_;
  if (changed) {
    std::optional<Buffer> before;
    if (const auto it = d->buffers.constFind(id); it != d->buffers.constEnd()) before = *it;
    Buffer stored = d->edit;
    if (inserting)
      stored.status = 'I';
    else if (stored.status != 'I')
      stored.status = 'U';
    d->buffers.insert(id, stored);
    if (CachedUpdates) {
      logChange(id);
    } else {
      writeAtOnce(id, stored.status, before);
      Buffer& saved = d->buffers[id];
      saved.original = saved.values;
      saved.hasOriginal = true;
      saved.status = ' ';
      saved.applied = 0;
    }
  }
  state_ = dsBrowse;
  d->editId = kNoRecord;
  editModified_ = false;
  touched();
  if (AfterPost) AfterPost(this);
  emit StateChanged(this);
  if (loud()) emit RecordChanged(current_);
  if (changed) DataEdited();
  if (filterOn()) hideIfFilteredOut(id);
}

void TOracleDataSet::CheckRequired() {
  for (const TField* f : std::as_const(fields_)) {
    if (f->Required && f->Kind == FieldKind::Data && d->edit.values.value(f->Index()).isNull())
      throw EDatabaseError(
          QStringLiteral("Поле '%1' повинно мати значення").arg(f->displayName()));
  }
}

void TOracleDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  if (BeforeCancel) BeforeCancel(this);
  const bool inserting = state_ == dsInsert;
  state_ = dsBrowse;
  d->editId = kNoRecord;
  editModified_ = false;
  if (inserting) {
    const int at = current_;
    if (filterOn() && at < order_.size()) all_.removeOne(order_[at]);
    if (loud()) emit RecordAboutToBeRemoved(at);
    order_.removeAt(at);
    current_ = qBound(0, at, qMax(0, int(order_.size()) - 1));
    eof_ = order_.isEmpty();
    touched();
    if (loud()) emit RecordRemoved(at);
  } else if (loud()) {
    emit RecordChanged(current_);
  }
  if (AfterCancel) AfterCancel(this);
  emit StateChanged(this);
}

void TOracleDataSet::Delete() {
  checkActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (state_ == dsEdit) Cancel();
  if (order_.isEmpty()) throw EDatabaseError(QStringLiteral("Набір даних порожній"));
  if (ReadOnly) throw EDatabaseError(QStringLiteral("Набір даних лише для читання"));
  CheckOperation('D');
  if (BeforeDelete) BeforeDelete(this);
  const int at = current_;
  const qint64 id = order_[at];
  Buffer b;
  if (const auto it = d->buffers.constFind(id); it != d->buffers.constEnd()) {
    b = *it;
  } else {
    b.values.resize(fields_.size());
    for (int f = 0; f < fields_.size(); ++f)
      if (fields_[f]->Kind == FieldKind::Data) b.values[f] = storedValue(id, f);
    if (d->rowIdColumn >= 0) {
      b.rowId = resultValue(id, d->rowIdColumn).toString();
      b.hasRowId = true;
    }
  }
  if (CachedUpdates) {
    if (b.status == 'I' && b.applied == 0) {
      // Never written: nothing to delete on the server.
      d->buffers.remove(id);
      log_.removeOne(id);
    } else {
      b.deleted = true;
      // Where it goes back to when the change is undone: its place in the whole list.
      b.position = filterOn() ? int(all_.indexOf(id)) : at;
      d->buffers.insert(id, b);
      logChange(id);
    }
  } else {
    const std::optional<Buffer> before =
        d->buffers.contains(id) ? std::optional<Buffer>(d->buffers.value(id)) : std::nullopt;
    b.deleted = true;
    d->buffers.insert(id, b);
    writeAtOnce(id, 'D', before);
    d->buffers.remove(id);
  }
  if (loud()) emit RecordAboutToBeRemoved(at);
  order_.removeAt(at);
  all_.removeOne(id);
  current_ = qBound(0, at, qMax(0, int(order_.size()) - 1));
  eof_ = order_.isEmpty() || at >= order_.size();
  touched();
  if (loud()) emit RecordRemoved(at);
  if (AfterDelete) AfterDelete(this);
  if (AfterScroll) AfterScroll(this);
  DataEdited();
}

QChar TOracleDataSet::UpdateStatus() const {
  if (order_.isEmpty()) return ' ';
  return RecordStatus(current_);
}

int TOracleDataSet::AllRecordsCount() const {
  if (state_ == dsInactive) return 0;
  return int(filterOn() ? all_.size() : order_.size());
}

QVariant TOracleDataSet::AllRecordValue(int index, int field) const {
  const QVector<qint64>& all = filterOn() ? all_ : order_;
  if (state_ == dsInactive || index < 0 || index >= all.size() || field < 0 ||
      field >= fields_.size())
    return QVariant();
  const qint64 id = all[index];
  const bool editing =
      (state_ == dsEdit || state_ == dsInsert) && !order_.isEmpty() && order_[current_] == id;
  return valueOf(id, field, editing);
}

TOracleDataSet::Bookmark TOracleDataSet::AllBookmarkAt(int index) const {
  const QVector<qint64>& all = filterOn() ? all_ : order_;
  if (state_ == dsInactive || index < 0 || index >= all.size()) return 0;
  constexpr qint64 kBias = qint64(1) << 39;
  return (Bookmark(d->generation & 0xffffff) << 40) | Bookmark(all[index] + kBias);
}

QChar TOracleDataSet::RecordStatus(int index) const {
  if (index < 0 || index >= order_.size()) return ' ';
  const auto it = d->buffers.constFind(order_[index]);
  return it == d->buffers.constEnd() ? QChar(' ') : it->status;
}

QString TOracleDataSet::RowId() const {
  if (state_ == dsInactive || order_.isEmpty()) return QString();
  if ((state_ == dsEdit || state_ == dsInsert) && d->edit.hasRowId) return d->edit.rowId;
  return RecordRowId(current_);
}

QString TOracleDataSet::RecordRowId(int index) const {
  if (state_ == dsInactive || index < 0 || index >= order_.size()) return QString();
  const qint64 id = order_[index];
  if (const auto it = d->buffers.constFind(id); it != d->buffers.constEnd() && it->hasRowId)
    return it->rowId;
  return d->rowIdColumn >= 0 ? resultValue(id, d->rowIdColumn).toString() : QString();
}

QVariant TOracleDataSet::RecordValue(int index, int field) const {
  if (state_ == dsInactive || index < 0 || index >= order_.size() || field < 0 ||
      field >= fields_.size())
    return QVariant();
  const bool editing = (state_ == dsEdit || state_ == dsInsert) && index == current_;
  return valueOf(order_[index], field, editing);
}

// ---- cached updates ----------------------------------------------------------------------

void TOracleDataSet::CancelUpdates() {
  if (state_ == dsEdit || state_ == dsInsert) Cancel();
  restoreLog();
}

void TOracleDataSet::restoreLog() {
  if (log_.isEmpty()) return;
  const qint64 currentId = order_.isEmpty() ? kNoRecord : order_[current_];
  // The records come back into the whole list; the filter then chooses again.
  const bool filtering = filterOn();
  if (filtering) order_ = all_;
  for (int i = int(log_.size()) - 1; i >= 0; --i) {
    const qint64 id = log_[i];
    Buffer& b = d->buffers[id];
    if (b.status == 'I' && !b.hasOriginal) {
      order_.removeOne(id);
      d->buffers.remove(id);
      continue;
    }
    if (b.deleted) order_.insert(qBound(0, b.position, int(order_.size())), id);
    if (b.hasOriginal) {
      b.values = b.original;
      b.status = ' ';
      b.deleted = false;
      b.applied = 0;
    } else {
      d->buffers.remove(id);
    }
  }
  log_.clear();
  if (filtering) {
    all_ = order_;
    QVector<qint64> shown;
    for (const qint64 id : std::as_const(all_))
      if (passes(id)) shown << id;
    order_ = shown;
  }
  const int at = indexOfId(currentId);
  current_ = at >= 0 ? at : qBound(0, current_, qMax(0, int(order_.size()) - 1));
  eof_ = order_.isEmpty();
  touched();
  signalReset();
}

// ---- applying cached updates ------------------------------------------------------------

void TOracleDataSet::ApplyCachedUpdates() {
  if (state_ == dsEdit || state_ == dsInsert) Post();
  const int generation = ++d->applyGeneration;
  const QVector<qint64> log = log_;
  for (const qint64 id : log) {
    Buffer& b = d->buffers[id];
    if (b.applied) continue;
    writeRecord(id, b.deleted ? QChar('D') : b.status);
    d->buffers[id].applied = generation;
  }
  d->appliedSession = Session;
}

void TOracleDataSet::CommitCachedUpdates() {
  for (const qint64 id : std::as_const(log_)) {
    auto it = d->buffers.find(id);
    if (it == d->buffers.end()) continue;
    if (it->deleted) {
      d->buffers.erase(it);
      continue;
    }
    it->original = it->values;
    it->hasOriginal = true;
    it->status = ' ';
    it->applied = 0;
  }
  log_.clear();
  d->appliedSession = nullptr;
  touched();
  signalReset();
}

void TOracleDataSet::RollbackCachedUpdates() {
  for (auto it = d->buffers.begin(); it != d->buffers.end();) {
    it->applied = 0;
    // Inserted and deleted again before the insert was kept: nothing left to write.
    if (it->deleted && it->status == 'I' && !it->hasOriginal) {
      log_.removeOne(it.key());
      it = d->buffers.erase(it);
    } else {
      ++it;
    }
  }
  d->appliedSession = nullptr;
}

void TOracleDataSet::UndoFailedApply() {
  for (Buffer& b : d->buffers)
    if (b.applied == d->applyGeneration) b.applied = 0;
}

void TOracleDataSet::CancelCachedUpdates() { CancelUpdates(); }

// ---- writing a record --------------------------------------------------------------------

QString TOracleDataSet::StatementFor(QChar) const { return QString(); }

// Builds and runs the statement of one change, bound from the record's values.
struct TOracleDataSet::Writer {
  TOracleDataSet& ds;
  qint64 id;
  QChar action;

  Buffer& buffer() { return ds.d->buffers[id]; }

  QVariant oldValue(int field) {
    const Buffer& b = buffer();
    if (b.hasOriginal) return b.original.value(field);
    if (id < 0) return QVariant();
    return ds.resultValue(id, ds.fields_[field]->column_);
  }

  ResultSet run(const SqlStatement& st, VariableSet& vars) {
    BoundStatement bound = st.bind(vars);
    bound.trace = ds.Debug;
    try {
      ResultSet result = ds.Session->Run(bound);
      st.storeOutputs(result, vars);
      return result;
    } catch (const EOracleError& e) {
      if (!ds.OnTranslateMessage) throw;
      QString message = e.message();
      ds.OnTranslateMessage(&ds, e, message);
      if (message == e.message()) throw;
      throw TOracleErrorEx(message, e.ErrorCode(), e.serverFields());
    }
  }

  void byStatement(const QString& sql) {
    std::shared_ptr<SqlStatement>& st = ds.d->writes[sql];
    if (!st) st = std::make_shared<SqlStatement>(sql);
    VariableSet vars;
    QList<QPair<QString, int>> fieldOutputs;
    for (const QString& name : st->variables()) {
      if (name.compare(QLatin1StringView("o_doa__rowid"), Qt::CaseInsensitive) == 0) {
        vars.DeclareVariable(name, VarType::String);
        continue;
      }
      if (const TField* f = ds.FindField(name)) {
        const QVariant v = ds.valueOf(id, f->Index(), false);
        vars.DeclareVariable(name, v.isNull() ? VarType::String : VarTypeToOraType(v));
        vars.SetVariable(name, v);
        if (f->Kind == FieldKind::Data) fieldOutputs << qMakePair(name, f->Index());
        continue;
      }
      if (name.startsWith(QLatin1StringView("OLD_"), Qt::CaseInsensitive)) {
        if (const TField* f = ds.FindField(name.mid(4)); f && f->Kind == FieldKind::Data) {
          const QVariant v = oldValue(f->Index());
          vars.DeclareVariable(name, v.isNull() ? VarType::String : VarTypeToOraType(v));
          vars.SetVariable(name, v);
          continue;
        }
      }
      if (const VariableSet::Variable* own = ds.FindVariable(name)) {
        vars.DeclareVariable(name, own->type);
        if (own->lob)
          vars.SetComplexVariable(name, own->lob);
        else
          vars.SetVariable(name, own->value);
      }
    }
    run(*st, vars);
    Buffer& b = buffer();
    if (vars.VariableIndex(QStringLiteral("o_doa__rowid")) >= 0) {
      const QVariant rowId = vars.GetVariable(QStringLiteral("o_doa__rowid"));
      if (!rowId.isNull()) {
        b.rowId = rowId.toString();
        b.hasRowId = true;
      }
    }
    // OUT values passed to a field's name (a new key) land in the record.
    if (st->isCall()) {
      for (const auto& [name, field] : fieldOutputs) {
        const QVariant v = vars.GetVariable(name);
        if (!(v == b.values.value(field)) && field < b.values.size())
          b.values[field] = ds.fields_[field]->Convert(v);
      }
    }
  }

  void byKey() {
    const AutoTable& t = table();
    const Buffer& b = buffer();
    VariableSet vars;
    int n = 0;
    const auto bindValue = [&vars, &n](const QVariant& v) {
      const QString name = QStringLiteral("p") + QString::number(++n);
      vars.DeclareVariable(name, v.isNull() ? VarType::String : VarTypeToOraType(v));
      vars.SetVariable(name, v);
      return QStringLiteral(":") + name;
    };
    // The row is found by its key, and counts as changed by someone else unless every
    // column still holds what was read.
    const auto where = [&] {
      QStringList terms;
      for (const AutoTable::Column& c : t.columns) {
        if (c.blob) continue;
        const QVariant old = oldValue(c.field);
        if (c.key) {
          terms << c.name + QStringLiteral(" = ") + bindValue(old);
        } else {
          const QString column =
              c.dateTime ? QStringLiteral("date_trunc('milliseconds', ") + c.name + ')' : c.name;
          terms << column + QStringLiteral(" is not distinct from ") + bindValue(old);
        }
      }
      return QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
    };
    QString sql;
    if (action == 'I') {
      QStringList names, values;
      for (const AutoTable::Column& c : t.columns) {
        const QVariant v = b.values.value(c.field);
        if (c.generated || v.isNull()) continue;
        names << c.name;
        values << bindValue(v);
      }
      sql = QStringLiteral("insert into ") + t.name + QStringLiteral(" (") +
            names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
            values.join(QStringLiteral(", ")) + ')';
    } else if (action == 'U') {
      QStringList sets;
      for (const AutoTable::Column& c : t.columns) {
        const QVariant now = b.values.value(c.field), old = oldValue(c.field);
        if (c.generated || (now == old && now.isNull() == old.isNull())) continue;
        sets << c.name + QStringLiteral(" = ") + bindValue(now);
      }
      if (sets.isEmpty()) return;
      sql = QStringLiteral("update ") + t.name + QStringLiteral(" set ") +
            sets.join(QStringLiteral(", ")) + where();
    } else {
      sql = QStringLiteral("delete from ") + t.name + where();
    }
    const ResultSet result = run(SqlStatement(sql), vars);
    if (action != 'I' && result.rowsProcessed() == 0) throw ERecordChanged();
  }

  const AutoTable& table() {
    if (ds.d->table) return *ds.d->table;
    const ResultSet& columns = ds.d->chunks.first();
    AutoTable t;
    VariableSet vars;
    if (!ds.UpdatingTable.isEmpty()) {
      vars.DeclareVariable(QStringLiteral("name"), VarType::String);
      vars.SetVariable(QStringLiteral("name"), ds.UpdatingTable);
      const ResultSet r = ds.Session->Run(
          SqlStatement(QStringLiteral("select to_regclass(:name)::oid as oid")).bind(vars));
      t.oid = r.rowCount() && !r.isNull(0, 0) ? r.value(0, 0).toUInt() : 0;
    } else {
      for (int c = 0; c < columns.columnCount() && !t.oid; ++c) t.oid = columns.column(c).tableOid;
    }
    if (!t.oid)
      developerError(
          QStringLiteral("невідомо, в яку таблицю писати зміни %1").arg(ds.objectName()));
    VariableSet tableVars;
    tableVars.DeclareVariable(QStringLiteral("oid"), VarType::Integer);
    tableVars.SetVariable(QStringLiteral("oid"), qlonglong(t.oid));
    const ResultSet r = ds.Session->Run(
        SqlStatement(
            QStringLiteral("select a.attnum, quote_ident(a.attname) as quoted, a.attname,"
                           "       coalesce(a.attnum = any(i.indkey), false) as is_key,"
                           "       a.attidentity = 'a' or a.attgenerated <> '' as is_generated,"
                           "       format('%I.%I', n.nspname, c.relname) as table_name"
                           "  from pg_attribute a"
                           "  join pg_class c on c.oid = a.attrelid"
                           "  join pg_namespace n on n.oid = c.relnamespace"
                           "  left join pg_index i on i.indrelid = a.attrelid and i.indisprimary"
                           " where a.attrelid = :oid and a.attnum > 0 and not a.attisdropped"
                           " order by a.attnum"))
            .bind(tableVars));
    bool hasKey = false;
    for (int row = 0; row < r.rowCount(); ++row) {
      t.name = r.value(row, 5).toString();
      const int attnum = r.value(row, 0).toInt();
      const QString plain = r.value(row, 2).toString();
      int field = -1;
      for (const TField* f : std::as_const(ds.fields_)) {
        if (f->Kind != FieldKind::Data || f->column_ < 0) continue;
        const ColumnInfo& col = columns.column(f->column_);
        const bool sameColumn = col.tableOid == t.oid && col.tableColumn == attnum;
        const bool sameName =
            col.tableOid != t.oid && f->FieldName.compare(plain, Qt::CaseInsensitive) == 0;
        if (sameColumn || sameName) {
          field = f->Index();
          break;
        }
      }
      const bool key = r.value(row, 3).toInt() != 0;
      if (key && field < 0)
        developerError(QStringLiteral("ключове поле %1 таблиці %2 не прочитане запитом %3")
                           .arg(plain, t.name, ds.objectName()));
      if (field < 0) continue;
      AutoTable::Column c;
      c.field = field;
      c.name = r.value(row, 1).toString();
      c.key = key;
      c.generated = r.value(row, 4).toInt() != 0;
      c.blob = ds.fields_[field]->DataType == FieldType::Blob;
      c.dateTime = ds.fields_[field]->DataType == FieldType::DateTime;
      hasKey = hasKey || key;
      t.columns << c;
    }
    if (!hasKey)
      developerError(
          QStringLiteral("у таблиці %1 немає первинного ключа, за яким писати зміни").arg(t.name));
    ds.d->table = t;
    return *ds.d->table;
  }
};

// A write of its own that failed leaves no transaction behind (one that was open stays: the
// failed statement undid only itself).
void TOracleDataSet::undoWrite(bool transactionWasOpen) {
  if (transactionWasOpen || !Session || !Session->InTransaction()) return;
  try {
    Session->Rollback();
  } catch (const EOracleError&) {
  }
}

void TOracleDataSet::writeRecord(qint64 id, QChar action) {
  if (!Session) throw ClientError(code::NotLoggedOn);
  ReadContext context(d->readId, d->readUsesEdit, id, false);
  Writer writer{*this, id, action};
  if (OnApplyRecord) {
    bool applied = false;
    QString newRowId;
    OnApplyRecord(this, action, applied, newRowId);
    if (!newRowId.isEmpty()) {
      Buffer& b = d->buffers[id];
      b.rowId = newRowId;
      b.hasRowId = true;
    }
    if (applied) return;
  }
  const QString sql = StatementFor(action);
  if (sql.trimmed().isEmpty())
    writer.byKey();
  else
    writer.byStatement(sql);
}

} // namespace ora
