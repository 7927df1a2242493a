// The base side's dataset: a dataset of the data-access layer on the program's session.
#pragma once

#include "cLoaderDataSet.h"

namespace ora {
class TOracleDataSet;
class TOracleSession;
} // namespace ora

namespace tavn::exchange {

// A dataset of the data-access layer on a session of the program.
class TOraLoaderDataSet : public TLoaderDataSet {
 public:
  TOraLoaderDataSet(ora::TOracleSession* session, const QString& select);
  ~TOraLoaderDataSet() override;
  void Open() override;
  void Close() override;
  bool Active() const override;
  const std::vector<TLoaderField>& Fields() const override { return fields_; }
  bool Eof() const override;
  void Next() override;
  void First() override;
  QVariant Value(int field) const override;
  void Append() override;
  void SetValue(int field, const QVariant& value) override;
  void Post() override;
  ora::TOracleDataSet& DataSet() const { return *ds_; }

 private:
  std::unique_ptr<ora::TOracleDataSet> ds_;
  std::vector<TLoaderField> fields_;
};

} // namespace tavn::exchange
