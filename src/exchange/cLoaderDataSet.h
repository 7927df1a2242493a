// The loader's datasets: the rows of one table or select on either side, read forward and
// appended to. The temporary side is one SQLite file per table (here); the base side is a
// dataset of the data-access layer on the main session (cOraLoaderDataSet.h).
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "uLoaderValues.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tavn::exchange {

struct TLoaderField {
  QString Name;
  TFieldType DataType = TFieldType::Unknown;
};

class TLoaderDataSet {
 public:
  virtual ~TLoaderDataSet() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Active() const = 0;
  // The fields of the open dataset.
  virtual const std::vector<TLoaderField>& Fields() const = 0;
  int FieldIndex(const QString& name) const; // -1 when there is none (letter case ignored)
  virtual bool Eof() const = 0;
  virtual void Next() = 0;
  virtual void First() = 0;
  virtual QVariant Value(int field) const = 0;
  // A new row: set its values, then Post.
  virtual void Append() = 0;
  virtual void SetValue(int field, const QVariant& value) = 0;
  virtual void Post() = 0;
  // The rows of the open dataset.
  virtual int RecordCount() = 0;
  // The current row changed: set its values, then Post. Datasets that cannot refuse.
  virtual void Edit();
  // Drops a row being appended or edited.
  virtual void Cancel() {}
  // Deletes every row; datasets that cannot refuse.
  virtual void DeleteAll();
  // The value's text form (LoaderValueText) by the field's type.
  QString ValueText(int field) const;
};

// Rows held in memory: read forward, appended to, edited, located.
class TMemoryLoaderDataSet : public TLoaderDataSet {
 public:
  TMemoryLoaderDataSet() = default;
  TMemoryLoaderDataSet(std::vector<TLoaderField> fields, std::vector<QVariantList> rows);
  void Open() override;
  void Close() override { active_ = false; }
  bool Active() const override { return active_; }
  const std::vector<TLoaderField>& Fields() const override { return fields_; }
  bool Eof() const override { return row_ >= rows_.size(); }
  void Next() override;
  void First() override { row_ = 0; }
  QVariant Value(int field) const override;
  void Append() override;
  void Edit() override;
  void SetValue(int field, const QVariant& value) override;
  void Post() override;
  void Cancel() override;
  int RecordCount() override { return int(rows_.size()); }
  void DeleteAll() override;
  // Moves to the first row whose field has that text (ValueText); false, staying where it
  // was, when there is none.
  bool Locate(int field, const QString& text);

 protected:
  // A new row is about to be kept (the base side writes it through its table's procedure).
  virtual void PostAppended(const QVariantList& /*values*/) {}

  std::vector<TLoaderField> fields_;
  std::vector<QVariantList> rows_;
  std::size_t row_ = 0;
  bool active_ = false;

 private:
  enum class Pending { None, Appending, Editing };
  Pending pending_ = Pending::None;
  QVariantList values_;
};

// An open SQLite file of one temporary table.
class TSqliteTableFile {
 public:
  // Opens an existing file defensively (defensive mode, trusted_schema, triggers and views
  // off) and checks it: quick_check, one plain table named `table` and nothing else, and,
  // when `columns` is not empty, exactly those columns (letter case ignored). Raises
  // ELoaderError with a Ukrainian text for anything else; nothing of the file is run.
  static std::shared_ptr<TSqliteTableFile> OpenChecked(const QString& path, const QString& table,
                                                       const QStringList& columns);
  // Creates a new file with the table (declared column types by field type).
  static std::shared_ptr<TSqliteTableFile> Create(const QString& path, const QString& table,
                                                  const std::vector<TLoaderField>& fields);
  ~TSqliteTableFile();

  sqlite3* Db() const { return db_; }
  const QString& Table() const { return table_; }
  const QString& Path() const { return path_; }
  void Exec(const char* sql);
  // Writes go in one transaction per file, committed by Commit and when the file is closed.
  void BeginWrite();
  void Commit();

 private:
  TSqliteTableFile(const QString& path, const QString& table) : path_(path), table_(table) {}
  void open(bool create);
  QString path_, table_;
  sqlite3* db_ = nullptr;
  bool writing_ = false;
};

// The rows of a temporary table, or of a select on its file.
class TSqliteDataSet : public TLoaderDataSet {
 public:
  // select empty: the table itself (rows can be appended); otherwise a read-only select.
  TSqliteDataSet(std::shared_ptr<TSqliteTableFile> file, const QString& select);
  ~TSqliteDataSet() override;
  void Open() override;
  void Close() override;
  bool Active() const override { return stmt_ != nullptr; }
  const std::vector<TLoaderField>& Fields() const override { return fields_; }
  bool Eof() const override { return eof_; }
  void Next() override;
  void First() override;
  QVariant Value(int field) const override;
  void Append() override;
  void SetValue(int field, const QVariant& value) override;
  void Post() override;
  void Cancel() override { appending_ = false; }
  int RecordCount() override;
  void DeleteAll() override;
  bool IsTable() const { return select_.isEmpty(); }

 private:
  void step();
  std::shared_ptr<TSqliteTableFile> file_;
  QString select_;
  sqlite3_stmt* stmt_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool eof_ = true;
  std::vector<TLoaderField> fields_;
  std::vector<QVariant> pending_;
  bool appending_ = false;
};

// The SQLite declared type of a field type, and back.
QString SqliteDeclaredType(TFieldType type);
TFieldType FieldTypeOfDeclared(const QString& declared);
// A name quoted for SQLite.
QString SqliteQuoted(const QString& name);

} // namespace tavn::exchange
