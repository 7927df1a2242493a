#pragma once
// What the GOST throughput benchmarks share: their input and their byte count; their table of
// ratios comes from the rate reporter.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "GostTestKit.h"
#include "RateReporter.h"

namespace tavn::crypto::bench {

inline test::Bytes data(std::size_t n) {
  test::Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 131 + 7);
  return b;
}

inline void finish(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

} // namespace tavn::crypto::bench
