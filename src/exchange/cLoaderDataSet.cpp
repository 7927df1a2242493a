#include "cLoaderDataSet.h"
#include "uLoaderValues.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>

#include "uLoaderTypes.h"

namespace tavn::exchange {

int TLoaderDataSet::FieldIndex(const QString& name) const {
  const auto& fields = Fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

QString TLoaderDataSet::ValueText(int field) const {
  return LoaderValueText(Value(field), Fields().at(size_t(field)).DataType);
}

void TLoaderDataSet::Edit() {
  throw ELoaderError(QStringLiteral("Рядки цієї вибірки змінювати не можна."));
}

void TLoaderDataSet::DeleteAll() {
  throw ELoaderError(QStringLiteral("Рядки цієї вибірки видаляти не можна."));
}

// ---- rows in memory -----------------------------------------------------------------------

TMemoryLoaderDataSet::TMemoryLoaderDataSet(std::vector<TLoaderField> fields,
                                           std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

void TMemoryLoaderDataSet::Open() {
  active_ = true;
  row_ = 0;
  pending_ = Pending::None;
}

void TMemoryLoaderDataSet::Next() {
  if (row_ < rows_.size()) ++row_;
}

QVariant TMemoryLoaderDataSet::Value(int field) const {
  if (pending_ != Pending::None) return values_.value(field);
  if (row_ >= rows_.size()) return {};
  return rows_[row_].value(field);
}

void TMemoryLoaderDataSet::Append() {
  values_ = QVariantList(qsizetype(fields_.size()));
  pending_ = Pending::Appending;
}

void TMemoryLoaderDataSet::Edit() {
  if (row_ >= rows_.size()) throw ELoaderError(QStringLiteral("Поточного рядка немає."));
  values_ = rows_[row_];
  values_.resize(qsizetype(fields_.size()));
  pending_ = Pending::Editing;
}

void TMemoryLoaderDataSet::SetValue(int field, const QVariant& value) {
  if (pending_ == Pending::None) Append();
  if (field < 0 || field >= values_.size())
    throw ELoaderError(QStringLiteral("Поля %1 у вибірці немає.").arg(field));
  values_[field] = value;
}

void TMemoryLoaderDataSet::Post() {
  switch (pending_) {
    case Pending::None: return;
    case Pending::Appending:
      PostAppended(values_);
      rows_.push_back(values_);
      row_ = rows_.size() - 1;
      break;
    case Pending::Editing: rows_[row_] = values_; break;
  }
  pending_ = Pending::None;
  values_.clear();
}

void TMemoryLoaderDataSet::Cancel() {
  pending_ = Pending::None;
  values_.clear();
}

void TMemoryLoaderDataSet::DeleteAll() {
  rows_.clear();
  row_ = 0;
}

bool TMemoryLoaderDataSet::Locate(int field, const QString& text) {
  if (field < 0 || field >= int(fields_.size())) return false;
  const TFieldType type = fields_[std::size_t(field)].DataType;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (LoaderValueText(rows_[i].value(field), type) == text) {
      row_ = i;
      return true;
    }
  }
  return false;
}

// ---- temporary tables ---------------------------------------------------------------------

QString SqliteDeclaredType(TFieldType type) {
  switch (type) {
    case TFieldType::Integer: return QStringLiteral("INTEGER");
    case TFieldType::Float: return QStringLiteral("REAL");
    case TFieldType::DateTime: return QStringLiteral("DATETIME");
    case TFieldType::Blob:
    case TFieldType::OraBlob: return QStringLiteral("BLOB");
    // "TEXT" in the declared type keeps the text as it is: a bare "MEMO" column has numeric
    // affinity, under which SQLite stores "02000" as the number 2000.
    case TFieldType::Memo:
    case TFieldType::OraClob: return QStringLiteral("MEMO TEXT");
    default: return QStringLiteral("TEXT");
  }
}

TFieldType FieldTypeOfDeclared(const QString& declared) {
  const QString d = declared.toUpper();
  if (d == QLatin1String("INTEGER")) return TFieldType::Integer;
  if (d == QLatin1String("REAL")) return TFieldType::Float;
  if (d == QLatin1String("DATETIME")) return TFieldType::DateTime;
  if (d == QLatin1String("BLOB")) return TFieldType::Blob;
  if (d == QLatin1String("MEMO TEXT") || d == QLatin1String("MEMO")) return TFieldType::Memo;
  if (d == QLatin1String("TEXT")) return TFieldType::String;
  return TFieldType::Unknown;
}

QString SqliteQuoted(const QString& name) {
  QString q = name;
  q.replace('"', QLatin1String("\"\""));
  return '"' + q + '"';
}

namespace {

QString sqliteError(sqlite3* db) {
  return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

[[noreturn]] void refuseFile(const QString& table, const QString& path, const QString& why) {
  throw ELoaderError(QStringLiteral("Тимчасова таблиця %1 (файл %2) пошкоджена або не відповідає "
                                    "опису структури пакету: %3")
                         .arg(table, path, why));
}

// Runs a statement and answers its rows as texts (a null as "<null>").
QList<QStringList> textRows(sqlite3* db, const char* sql, QString* error) {
  QList<QStringList> rows;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    *error = sqliteError(db);
    return rows;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    QStringList cells;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      cells << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
    }
    rows << cells;
  }
  if (rc != SQLITE_DONE) *error = sqliteError(db);
  sqlite3_finalize(stmt);
  return rows;
}

} // namespace

void TSqliteTableFile::open(bool create) {
  const int flags = create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  const int rc = sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_,
                                 flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) refuseFile(table_, path_, sqliteError(db_));
  // A file from a package may have been made to harm its reader: nothing stored in it may
  // run (triggers, views, functions in its schema), and it may not be written behind the
  // program's back.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_exec(db_, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
}

TSqliteTableFile::~TSqliteTableFile() {
  if (writing_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
}

std::shared_ptr<TSqliteTableFile> TSqliteTableFile::OpenChecked(const QString& path,
                                                                const QString& table,
                                                                const QStringList& columns) {
  std::shared_ptr<TSqliteTableFile> file(new TSqliteTableFile(path, table));
  if (!QFile::exists(path)) refuseFile(table, path, QStringLiteral("файл відсутній"));
  file->open(false);
  sqlite3* db = file->db_;
  QString error;
  const QList<QStringList> check = textRows(db, "PRAGMA quick_check", &error);
  if (!error.isEmpty()) refuseFile(table, path, error);
  if (check != QList<QStringList>{{QStringLiteral("ok")}})
    refuseFile(table, path, check.value(0).value(0));
  // One plain table of that name, with at most the indexes SQLite makes for its keys.
  const QList<QStringList> schema =
      textRows(db, "select type, name, tbl_name, coalesce(sql, '') from sqlite_schema", &error);
  if (!error.isEmpty()) refuseFile(table, path, error);
  int tables = 0;
  for (const QStringList& c : schema) {
    const bool autoIndex = c.value(0) == QLatin1String("index") && c.value(3).isEmpty() &&
                           c.value(2).compare(table, Qt::CaseInsensitive) == 0;
    const bool ownTable =
        c.value(0) == QLatin1String("table") &&
        c.value(1).compare(table, Qt::CaseInsensitive) == 0 &&
        c.value(3).trimmed().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive);
    if (ownTable) ++tables;
    if (!ownTable && !autoIndex)
      refuseFile(table, path, QStringLiteral("у файлі є зайвий об'єкт %1").arg(c.value(1)));
  }
  if (tables != 1) refuseFile(table, path, QStringLiteral("таблицю не знайдено"));
  // The table's real name in the file, then its columns (hidden and generated ones too).
  const QString sql = QStringLiteral("PRAGMA table_xinfo(%1)").arg(SqliteQuoted(table));
  const QList<QStringList> info = textRows(db, sql.toUtf8().constData(), &error);
  if (!error.isEmpty()) refuseFile(table, path, error);
  QStringList found;
  for (const QStringList& c : info) {
    if (c.value(6) != QLatin1String("0"))
      refuseFile(table, path, QStringLiteral("стовпець %1 обчислюваний").arg(c.value(1)));
    found << c.value(1).toUpper();
  }
  if (!columns.isEmpty()) {
    QStringList wanted;
    for (const QString& c : columns) wanted << c.toUpper();
    wanted.sort();
    QStringList have = found;
    have.sort();
    // A package of a version before the sign format: told as such, not as a damaged file.
    if (wanted.contains(QLatin1String(kSignFormatColumn)) &&
        !have.contains(QLatin1String(kSignFormatColumn))) {
      QStringList withFormat = have;
      withFormat << QLatin1String(kSignFormatColumn);
      withFormat.sort();
      if (withFormat == wanted) throw ELoaderError(SignFormatRefusal(QString()));
    }
    if (have != wanted)
      refuseFile(table, path,
                 QStringLiteral("стовпці %1 замість %2")
                     .arg(have.join(QStringLiteral(", ")), wanted.join(QStringLiteral(", "))));
  }
  return file;
}

std::shared_ptr<TSqliteTableFile> TSqliteTableFile::Create(
    const QString& path, const QString& table, const std::vector<TLoaderField>& fields) {
  std::shared_ptr<TSqliteTableFile> file(new TSqliteTableFile(path, table));
  file->open(true);
  // A work file of one run: no journal and no waiting for the disk.
  file->Exec("PRAGMA journal_mode = OFF");
  file->Exec("PRAGMA synchronous = OFF");
  QStringList columns;
  for (const TLoaderField& f : fields)
    columns << SqliteQuoted(f.Name) + ' ' + SqliteDeclaredType(f.DataType);
  const QString sql = QStringLiteral("create table %1 (%2)")
                          .arg(SqliteQuoted(table), columns.join(QStringLiteral(", ")));
  file->Exec(sql.toUtf8().constData());
  return file;
}

void TSqliteTableFile::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const QString text = message ? QString::fromUtf8(message) : sqliteError(db_);
    sqlite3_free(message);
    throw ELoaderError(text);
  }
}

void TSqliteTableFile::BeginWrite() {
  if (writing_) return;
  // Outside a transaction SQLite's savepoint begins one; COMMIT ends it.
  Exec("SAVEPOINT table_write");
  writing_ = true;
}

void TSqliteTableFile::Commit() {
  if (!writing_) return;
  writing_ = false;
  Exec("COMMIT");
}

// ---- dataset of a temporary table ---------------------------------------------------------

TSqliteDataSet::TSqliteDataSet(std::shared_ptr<TSqliteTableFile> file, const QString& select)
    : file_(std::move(file)), select_(select) {}

TSqliteDataSet::~TSqliteDataSet() {
  Close();
}

void TSqliteDataSet::Open() {
  Close();
  const QString sql =
      IsTable() ? QStringLiteral("select * from %1").arg(SqliteQuoted(file_->Table())) : select_;
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(file_->Db(), text.constData(), int(text.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    const QString error = sqliteError(file_->Db());
    stmt_ = nullptr;
    throw ELoaderError(error);
  }
  fields_.clear();
  for (int i = 0; i < sqlite3_column_count(stmt_); ++i) {
    const char* declared = sqlite3_column_decltype(stmt_, i);
    fields_.push_back({QString::fromUtf8(sqlite3_column_name(stmt_, i)),
                       FieldTypeOfDeclared(declared ? QString::fromUtf8(declared) : QString())});
  }
  step();
}

void TSqliteDataSet::Close() {
  if (stmt_) sqlite3_finalize(stmt_);
  if (insert_) sqlite3_finalize(insert_);
  stmt_ = nullptr;
  insert_ = nullptr;
  eof_ = true;
  appending_ = false;
  if (file_) file_->Commit();
}

void TSqliteDataSet::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    eof_ = false;
    return;
  }
  eof_ = true;
  if (rc != SQLITE_DONE) refuseFile(file_->Table(), file_->Path(), sqliteError(file_->Db()));
}

void TSqliteDataSet::Next() {
  if (!stmt_ || eof_) return;
  step();
}

void TSqliteDataSet::First() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  step();
}

QVariant TSqliteDataSet::Value(int field) const {
  if (!stmt_ || eof_ || field < 0 || field >= int(fields_.size())) return {};
  const TFieldType type = fields_[size_t(field)].DataType;
  switch (sqlite3_column_type(stmt_, field)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
      const qint64 v = sqlite3_column_int64(stmt_, field);
      if (type == TFieldType::Float) return double(v);
      return v;
    }
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, field);
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt_, field);
      return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, field));
    }
    default: {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, field));
      const QString text = QString::fromUtf8(t, sqlite3_column_bytes(stmt_, field));
      if (type == TFieldType::DateTime) {
        const QDateTime d = DateTimeFromStored(text);
        if (d.isValid()) return d;
      }
      return text;
    }
  }
}

int TSqliteDataSet::RecordCount() {
  const QString sql = IsTable() ? QStringLiteral("select count(*) from %1").arg(SqliteQuoted(file_->Table()))
                                : QStringLiteral("select count(*) from (%1)").arg(select_);
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* count = nullptr;
  if (sqlite3_prepare_v2(file_->Db(), text.constData(), int(text.size()), &count, nullptr) !=
      SQLITE_OK) {
    const QString error = sqliteError(file_->Db());
    sqlite3_finalize(count);
    throw ELoaderError(error);
  }
  const int rc = sqlite3_step(count);
  const int rows = rc == SQLITE_ROW ? sqlite3_column_int(count, 0) : 0;
  sqlite3_finalize(count);
  if (rc != SQLITE_ROW) refuseFile(file_->Table(), file_->Path(), sqliteError(file_->Db()));
  return rows;
}

void TSqliteDataSet::DeleteAll() {
  if (!IsTable())
    throw ELoaderError(
        QStringLiteral("Вибірка з тимчасової таблиці %1 лише для читання.").arg(file_->Table()));
  const bool wasOpen = Active();
  if (wasOpen) Close();
  file_->BeginWrite();
  file_->Exec(QStringLiteral("delete from %1").arg(SqliteQuoted(file_->Table())).toUtf8().constData());
  if (wasOpen) Open();
}

void TSqliteDataSet::Append() {
  if (!IsTable())
    throw ELoaderError(
        QStringLiteral("Вибірка з тимчасової таблиці %1 лише для читання.").arg(file_->Table()));
  if (!stmt_) Open();
  pending_.assign(fields_.size(), QVariant());
  appending_ = true;
}

void TSqliteDataSet::SetValue(int field, const QVariant& value) {
  if (!appending_) Append();
  if (field < 0 || field >= int(pending_.size()))
    throw ELoaderError(
        QStringLiteral("Поля %1 в таблиці %2 немає.").arg(field).arg(file_->Table()));
  pending_[size_t(field)] = value;
}

void TSqliteDataSet::Post() {
  if (!appending_) return;
  sqlite3* db = file_->Db();
  file_->BeginWrite();
  if (!insert_) {
    QStringList names, marks;
    for (const TLoaderField& f : fields_) {
      names << SqliteQuoted(f.Name);
      marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(SqliteQuoted(file_->Table()), names.join(','), marks.join(','))
                               .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &insert_, nullptr) != SQLITE_OK) {
      insert_ = nullptr;
      throw ELoaderError(sqliteError(db));
    }
  }
  sqlite3_stmt* insert = insert_;
  sqlite3_reset(insert);
  sqlite3_clear_bindings(insert);
  for (size_t i = 0; i < pending_.size(); ++i) {
    const QVariant& v = pending_[i];
    const int at = int(i) + 1;
    if (v.isNull() || !v.isValid()) {
      sqlite3_bind_null(insert, at);
      continue;
    }
    switch (fields_[i].DataType) {
      case TFieldType::Float: sqlite3_bind_double(insert, at, v.toDouble()); break;
      case TFieldType::Integer: sqlite3_bind_int64(insert, at, v.toLongLong()); break;
      case TFieldType::Blob:
      case TFieldType::OraBlob: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob64(insert, at, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
      }
      case TFieldType::DateTime: {
        const QDateTime d =
            v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        const QByteArray t = (d.isValid() ? DateTimeToStored(d) : v.toString()).toUtf8();
        sqlite3_bind_text64(insert, at, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        break;
      }
      default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text64(insert, at, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
      }
    }
  }
  const int rc = sqlite3_step(insert);
  sqlite3_reset(insert);
  appending_ = false;
  if (rc != SQLITE_DONE) throw ELoaderError(sqliteError(db));
}

} // namespace tavn::exchange
