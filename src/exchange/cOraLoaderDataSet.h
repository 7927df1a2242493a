// The base side's dataset: the rows of a select on the program's session, read once and kept
// in memory for the run. The loader changes rows of the school's database only through the
// procedures its structure names: a row appended here is written by the table's insert
// procedure (WriteAppended) and kept; an edited row (the signature id the signer puts into a
// signed row) changes only what the run carries into the package.
#pragma once

#include <functional>

#include "cLoaderDataSet.h"

namespace ora {
class TOracleSession;
} // namespace ora

namespace tavn::exchange {

class TOraLoaderDataSet : public TMemoryLoaderDataSet {
 public:
  TOraLoaderDataSet(ora::TOracleSession* session, const QString& select);
  ~TOraLoaderDataSet() override;
  // Reads the select the first time; later openings go over the rows read (with what the run
  // appended and changed).
  void Open() override;
  // The database's rows are never deleted by the loader: only a selection that holds none
  // passes.
  void DeleteAll() override;
  const QString& Select() const { return select_; }

  // Writes an appended row into the database (the table's insert procedure); without it the
  // row stays with the run.
  std::function<void(const std::vector<TLoaderField>& fields, const QVariantList& values)>
      WriteAppended;

 protected:
  void PostAppended(const QVariantList& values) override;

 private:
  ora::TOracleSession* session_;
  QString select_;
  bool read_ = false;
};

} // namespace tavn::exchange
