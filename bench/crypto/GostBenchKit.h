#pragma once
// What the GOST throughput benchmarks share: their input, their byte count and the reporter that
// keeps every benchmark's throughput for the table of ratios printed at the end.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "GostTestKit.h"

namespace tavn::crypto::bench {

inline test::Bytes data(std::size_t n) {
  test::Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 131 + 7);
  return b;
}

inline void finish(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) speed_[run.benchmark_name()] = it->second.value;
    }
  }
  double speed(const std::string& name) const {
    const auto it = speed_.find(name);
    return it == speed_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> speed_;
};

} // namespace tavn::crypto::bench
