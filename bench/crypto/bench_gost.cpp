// Throughput of our GOST primitives and of OpenSSL's GOST engine on the same data, in one run,
// with the ratio ours / engine per operation (above 1: we are faster): medians of five
// repetitions interleaved at random.
//
//   build/bin/bench_gost [Google Benchmark options]
//
// The engine meshes the key every 1024 bytes in its gamma, feedback and MAC modes (a few block
// operations per 128 blocks); it has no plain simple-replacement mode, so single blocks are
// set beside its CBC mode, which does one block encryption per block as well.
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "GostBenchKit.h"
#include "GostEngine.h"
#include "GostTestKit.h"
#include "uGost28147.h"
#include "uGost34311.h"
#include "uGostParams.h"

namespace {

using namespace tavn::crypto;
using tavn::crypto::test::Bytes;
using namespace tavn::crypto::bench;

constexpr const char* kParamSet = "id-Gost28147-89-CryptoPro-A-ParamSet";
const std::array<std::uint8_t, 32> kKey = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                           23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const std::array<std::uint8_t, 8> kIv = {8, 7, 6, 5, 4, 3, 2, 1};

// --- ours -----------------------------------------------------------------------------------

void oursGamma(benchmark::State& state, std::size_t n) {
  Bytes buf = data(n);
  std::array<std::uint8_t, 8> counter = kIv, gamma{};
  GostEncryptBlock(counter, kKey, kGost28147CryptoProASBox);
  int remaining = 0;
  for (auto _ : state) {
    GostGammaCrypt(buf.data(), n, kKey, remaining, gamma, counter, kGost28147CryptoProASBox);
    benchmark::DoNotOptimize(buf.data());
  }
  finish(state, n);
}

void oursFeedback(benchmark::State& state, std::size_t n) {
  Bytes buf = data(n);
  std::array<std::uint8_t, 8> feedback = kIv;
  int position = 0;
  for (auto _ : state) {
    GostCfbDecrypt(buf.data(), n, feedback, position, kGost28147CryptoProASBox, kKey);
    benchmark::DoNotOptimize(buf.data());
  }
  finish(state, n);
}

// Simple replacement as its callers run it: the blocks handed over together.
void oursBlocks(benchmark::State& state, std::size_t n) {
  Bytes buf = data(n);
  for (auto _ : state) {
    GostEncryptBlocks(buf.data(), n / 8, kKey, kGost28147CryptoProASBox);
    benchmark::DoNotOptimize(buf.data());
  }
  finish(state, n);
}

// One block per call, the chain of 32 rounds of each block alone.
void oursBlockByBlock(benchmark::State& state, std::size_t n) {
  Bytes buf = data(n);
  for (auto _ : state) {
    for (std::size_t at = 0; at < n; at += 8) {
      GostEncryptBlock(std::span<std::uint8_t, 8>(buf.data() + at, 8), kKey,
                       kGost28147CryptoProASBox);
    }
    benchmark::DoNotOptimize(buf.data());
  }
  finish(state, n);
}

void oursMac(benchmark::State& state, std::size_t n) {
  const Bytes buf = data(n);
  std::array<std::uint8_t, 8> mac{};
  for (auto _ : state) {
    GostMac(buf.data(), n, kKey, mac, kGost28147CryptoProASBox);
    benchmark::DoNotOptimize(mac.data());
  }
  finish(state, n);
}

void oursHash(benchmark::State& state, std::size_t n) {
  const Bytes buf = data(n);
  const GostHashParams params =
      MakeGostHashParams(std::array<std::uint8_t, 32>{}, kGostR3411CryptoProSBox);
  GostHashValue h{};
  for (auto _ : state) {
    Gost34311Hash(buf.data(), n, 0, h, params);
    benchmark::DoNotOptimize(h.data());
  }
  finish(state, n);
}

// --- the engine -----------------------------------------------------------------------------

void engineCipher(benchmark::State& state, const char* cipher, bool encrypt, std::size_t n) {
  Bytes in = data(n), out(n);
  test::EngineCipher c(cipher, kParamSet, encrypt, kKey, kIv);
  for (auto _ : state) {
    c.update(in.data(), out.data(), n);
    benchmark::DoNotOptimize(out.data());
  }
  finish(state, n);
}

void engineMac(benchmark::State& state, std::size_t n) {
  const Bytes buf = data(n);
  test::EngineMac mac(kParamSet, kKey);
  for (auto _ : state) benchmark::DoNotOptimize(mac.compute(buf));
  finish(state, n);
}

void engineHash(benchmark::State& state, std::size_t n) {
  const Bytes buf = data(n);
  test::EngineDigest digest;
  for (auto _ : state) benchmark::DoNotOptimize(digest.compute(buf));
  finish(state, n);
}

struct Pair {
  std::string operation;
  std::function<void(benchmark::State&)> ours;
  std::function<void(benchmark::State&)> engine;
};

} // namespace

int main(int argc, char** argv) {
  // Each operation five times, ours and the engine's interleaved at random, so that a change in
  // the shared machine's load falls on both alike; the table takes the medians. A flag given on
  // the command line comes later and wins.
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions, interleave});
  int count = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (!test::GostEngine::instance().available()) {
    std::fprintf(stderr, "%s\n", test::GostEngine::instance().error().c_str());
    return 1;
  }
  constexpr std::size_t kLong = 64 * 1024;
  constexpr std::size_t kPool = 260; // the pool of the record-key generator
  const std::vector<Pair> pairs = {
      {"gamma (counter) 64 KiB", [](auto& s) { oursGamma(s, kLong); },
       [](auto& s) { engineCipher(s, "gost89-cnt", true, kLong); }},
      {"feedback decryption 64 KiB", [](auto& s) { oursFeedback(s, kLong); },
       [](auto& s) { engineCipher(s, "gost89", false, kLong); }},
      {"single blocks 64 KiB (engine: CBC)", [](auto& s) { oursBlocks(s, kLong); },
       [](auto& s) { engineCipher(s, "gost89-cbc", true, kLong); }},
      {"block by block 64 KiB (engine: CBC)", [](auto& s) { oursBlockByBlock(s, kLong); },
       [](auto& s) { engineCipher(s, "gost89-cbc", true, kLong); }},
      {"imitation insert 64 KiB", [](auto& s) { oursMac(s, kLong); },
       [](auto& s) { engineMac(s, kLong); }},
      {"hash 64 KiB", [](auto& s) { oursHash(s, kLong); }, [](auto& s) { engineHash(s, kLong); }},
      {"hash 260 B", [](auto& s) { oursHash(s, kPool); }, [](auto& s) { engineHash(s, kPool); }},
  };
  for (const Pair& p : pairs) {
    benchmark::RegisterBenchmark(("ours/" + p.operation).c_str(), p.ours);
    benchmark::RegisterBenchmark(("engine/" + p.operation).c_str(), p.engine);
  }
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-36s %12s %12s %8s\n", "operation", "ours MB/s", "engine MB/s", "ratio");
  for (const Pair& p : pairs) {
    const double ours = reporter.rate("ours/" + p.operation);
    const double engine = reporter.rate("engine/" + p.operation);
    if (ours == 0 || engine == 0) continue;
    std::printf("%-36s %12.1f %12.1f %8.2f\n", p.operation.c_str(), ours / 1e6, engine / 1e6,
                ours / engine);
  }
  benchmark::Shutdown();
  return 0;
}
