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

// Rows in memory.
class MemoryDataSet : public TMemoryLoaderDataSet {
 public:
  MemoryDataSet(std::vector<TLoaderField> fields, const QList<QVariantList>& rows)
      : TMemoryLoaderDataSet(std::move(fields), {rows.begin(), rows.end()}) {}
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
