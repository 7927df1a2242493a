#pragma once
// Prints the benchmarks as usual and keeps one counter of every benchmark (throughput or items per
// second), so that a benchmark program can print the table of ratios between implementations at
// the end.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace tavn::crypto::bench {

class RateReporter : public benchmark::ConsoleReporter {
 public:
  explicit RateReporter(std::string counter = "bytes_per_second") : counter_(std::move(counter)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find(counter_);
      if (it == run.counters.end()) continue;
      // With repetitions the median of them stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") median_[run.run_name.str()] = it->second.value;
      } else {
        rate_[run.benchmark_name()] = it->second.value;
      }
    }
  }
  double rate(const std::string& name) const {
    if (const auto m = median_.find(name); m != median_.end()) return m->second;
    const auto it = rate_.find(name);
    return it == rate_.end() ? 0 : it->second;
  }

 private:
  std::string counter_;
  std::map<std::string, double> rate_;
  std::map<std::string, double> median_;
};

} // namespace tavn::crypto::bench
