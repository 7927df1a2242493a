// What the loader's tests share: a host that records what the loader shows, a dataset of
// given fields and rows, and the error text of a call.
#pragma once

#include <functional>

#include <QStringList>

#include "cLoaderDataSet.h"
#include "uLoaderTypes.h"

namespace tavn::exchange::test {

struct RecordingShowInfo : IShowInfo {
  void InfoStart(const QString& text) override { lines << text; }
  void InfoLine(const QString& text) override { lines << text; }
  void InfoError(const QString& text) override { lines << text; }
  void InfoProgress(const QString&, int, int total, bool& cancel) override {
    totals << total;
    cancel = false;
  }
  QStringList lines;
  QList<int> totals;
};

// Rows in memory, read forward.
class MemoryDataSet : public TLoaderDataSet {
 public:
  MemoryDataSet(std::vector<TLoaderField> fields, QList<QVariantList> rows)
      : fields_(std::move(fields)), rows_(std::move(rows)) {}
  void Open() override {
    active_ = true;
    row_ = 0;
  }
  void Close() override { active_ = false; }
  bool Active() const override { return active_; }
  const std::vector<TLoaderField>& Fields() const override { return fields_; }
  bool Eof() const override { return row_ >= rows_.size(); }
  void Next() override { ++row_; }
  void First() override { row_ = 0; }
  QVariant Value(int field) const override { return rows_.value(row_).value(field); }
  void Append() override {
    rows_.append(QVariantList());
    row_ = rows_.size() - 1;
  }
  void SetValue(int field, const QVariant& value) override {
    while (rows_[row_].size() <= field) rows_[row_].append(QVariant());
    rows_[row_][field] = value;
  }
  void Post() override {}

 private:
  std::vector<TLoaderField> fields_;
  QList<QVariantList> rows_;
  bool active_ = false;
  int row_ = 0;
};

inline QString errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ora::Exception& e) {
    return e.message();
  }
  return {};
}

} // namespace tavn::exchange::test
