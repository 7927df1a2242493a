// Throughput of the hex-text GOST family beside the byte-string primitives it runs on and
// beside OpenSSL's GOST engine, on the same data in one run, and the speed of its signatures.
//
//   build/bin/bench_gost94 [Google Benchmark options]
//
// The family's feedback gamma runs backwards over the blocks; the engine's runs forwards, which
// costs the same. The engine meshes its key every 1024 bytes in its feedback mode; it has no
// plain simple replacement, so single blocks are set beside its CBC mode.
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
#include "uGost94.h"
#include "uGost94Sign.h"
#include "uGostParams.h"

namespace {

using namespace tavn::crypto;
using tavn::crypto::test::Bytes;
using namespace tavn::crypto::bench;

constexpr const char* kParamSet = "id-Gost28147-89-CryptoPro-A-ParamSet";
// The same key and synchro in both forms: the text is the number, the bytes of the first family
// are it big-endian, the engine's little-endian.
const std::string kKeyText = "0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20";
const std::string kSynchroText = "0807060504030201";

Bytes fromText(const std::string& text) { return test::FromHex(text); }
Bytes engineBytes(const std::string& text) { return test::Reversed(test::FromHex(text)); }

std::string tableText(const GostSBoxRows& rows) {
  std::string text;
  for (const std::uint8_t v : rows) text += "0123456789ABCDEF"[v & 15];
  return text;
}

// --- the family -----------------------------------------------------------------------------

void familyFeedback(benchmark::State& state, bool encrypt, std::size_t n) {
  const Bytes in = data(n);
  Bytes out(n);
  const std::string table = tableText(kGost28147CryptoProASBox);
  for (auto _ : state) {
    if (encrypt) {
      Gost94GammaFeedbackEncrypt(n / 8, in.data(), out.data(), kSynchroText, table, kKeyText);
    } else {
      Gost94GammaFeedbackDecrypt(n / 8, in.data(), out.data(), kSynchroText, table, kKeyText);
    }
    benchmark::DoNotOptimize(out.data());
  }
  finish(state, n);
}

void familyBlocks(benchmark::State& state, std::size_t n) {
  Bytes buf = data(n);
  const std::string table = tableText(kGost28147CryptoProASBox);
  for (auto _ : state) {
    Gost94EncryptECB(n / 8, buf.data(), buf.data(), table, kKeyText);
    benchmark::DoNotOptimize(buf.data());
  }
  finish(state, n);
}

void familyHash(benchmark::State& state, std::size_t n) {
  const Bytes buf = data(n);
  const GostHashParams params =
      MakeGostHashParams(std::array<std::uint8_t, 32>{}, kGostR3411CryptoProSBox);
  std::array<std::uint32_t, 8> h{};
  for (auto _ : state) {
    Gost94Hash(8 * n, buf.data(), h, params);
    benchmark::DoNotOptimize(h.data());
  }
  finish(state, n);
}

// --- the first family -----------------------------------------------------------------------

void firstFeedbackDecrypt(benchmark::State& state, std::size_t n) {
  Bytes buf = data(n);
  const Bytes key = fromText(kKeyText), synchro = fromText(kSynchroText);
  std::array<std::uint8_t, 8> feedback{};
  std::copy(synchro.begin(), synchro.end(), feedback.begin());
  int position = 0;
  for (auto _ : state) {
    GostCfbDecrypt(buf.data(), n, feedback, position, kGost28147CryptoProASBox,
                   std::span<const std::uint8_t, 32>(key.data(), 32));
    benchmark::DoNotOptimize(buf.data());
  }
  finish(state, n);
}

void firstBlocks(benchmark::State& state, std::size_t n) {
  Bytes buf = data(n);
  const Bytes key = fromText(kKeyText);
  for (auto _ : state) {
    for (std::size_t at = 0; at < n; at += 8) {
      GostEncryptBlock(std::span<std::uint8_t, 8>(buf.data() + at, 8),
                       std::span<const std::uint8_t, 32>(key.data(), 32), kGost28147CryptoProASBox);
    }
    benchmark::DoNotOptimize(buf.data());
  }
  finish(state, n);
}

void firstHash(benchmark::State& state, std::size_t n) {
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
  test::EngineCipher c(cipher, kParamSet, encrypt, engineBytes(kKeyText),
                       engineBytes(kSynchroText));
  for (auto _ : state) {
    c.update(in.data(), out.data(), n);
    benchmark::DoNotOptimize(out.data());
  }
  finish(state, n);
}

void engineHash(benchmark::State& state, std::size_t n) {
  const Bytes buf = data(n);
  test::EngineDigest digest;
  for (auto _ : state) benchmark::DoNotOptimize(digest.compute(buf));
  finish(state, n);
}

// --- signatures -----------------------------------------------------------------------------

const std::string kPrivateKey = "3036314538303830343630454235324435324234314132373832433138443046";
const std::string kHash = "3534454132454236443134453437313943363345374143423445413631454230";

void familySign(benchmark::State& state) {
  std::string signature;
  for (auto _ : state) {
    Gost94Sign(kHash, kPrivateKey, "", "", "", signature);
    benchmark::DoNotOptimize(signature.data());
  }
}

void familyVerify(benchmark::State& state) {
  // y = a^x mod p, from a signature made at the start with a given nonce.
  static const std::string y = [] {
    Gost94SignParams params;
    SetSignParams("", "", "", params);
    const bignum::Montgomery<16> mp(params.p);
    Gost94Small x{};
    Gost94Words words;
    HexToWords(words, kPrivateKey);
    for (std::size_t i = 0; i < 8; ++i) x[i / 2] |= std::uint64_t(words[i]) << (32 * (i % 2));
    const Gost94Big yn = mp.Pow(params.a, x);
    std::array<std::uint32_t, 32> yw{};
    for (std::size_t i = 0; i < 32; ++i) yw[i] = std::uint32_t(yn[i / 2] >> (32 * (i % 2)));
    return WordsToHex(yw.data(), yw.size());
  }();
  std::string signature;
  Gost94Sign(kHash, kPrivateKey, "", "", "", signature);
  bool valid = false;
  for (auto _ : state) {
    Gost94Verify(kHash, y, signature, "", "", "", valid);
    benchmark::DoNotOptimize(valid);
  }
  if (!valid) state.SkipWithError("the signature did not verify");
}

using Bench = std::function<void(benchmark::State&)>;
struct Row {
  std::string operation;
  Bench family, first, engine; // first may be empty
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!test::GostEngine::instance().available()) {
    std::fprintf(stderr, "%s\n", test::GostEngine::instance().error().c_str());
    return 1;
  }
  constexpr std::size_t kLong = 64 * 1024;
  constexpr std::size_t kShort = 260;
  const std::vector<Row> rows = {
      {"feedback encryption 64 KiB", [](auto& s) { familyFeedback(s, true, kLong); }, {},
       [](auto& s) { engineCipher(s, "gost89", true, kLong); }},
      {"feedback decryption 64 KiB", [](auto& s) { familyFeedback(s, false, kLong); },
       [](auto& s) { firstFeedbackDecrypt(s, kLong); },
       [](auto& s) { engineCipher(s, "gost89", false, kLong); }},
      {"single blocks 64 KiB", [](auto& s) { familyBlocks(s, kLong); },
       [](auto& s) { firstBlocks(s, kLong); },
       [](auto& s) { engineCipher(s, "gost89-cbc", true, kLong); }},
      {"hash 64 KiB", [](auto& s) { familyHash(s, kLong); }, [](auto& s) { firstHash(s, kLong); },
       [](auto& s) { engineHash(s, kLong); }},
      {"hash 260 B", [](auto& s) { familyHash(s, kShort); }, [](auto& s) { firstHash(s, kShort); },
       [](auto& s) { engineHash(s, kShort); }},
  };
  for (const Row& r : rows) {
    benchmark::RegisterBenchmark(("family/" + r.operation).c_str(), r.family);
    if (r.first) benchmark::RegisterBenchmark(("first/" + r.operation).c_str(), r.first);
    benchmark::RegisterBenchmark(("engine/" + r.operation).c_str(), r.engine);
  }
  benchmark::RegisterBenchmark("family/GOST R 34.10-94 sign (1024/256)", familySign)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("family/GOST R 34.10-94 verify (1024/256)", familyVerify)
      ->Unit(benchmark::kMicrosecond);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-28s %11s %11s %11s %9s %9s\n", "operation", "family MB/s", "first MB/s",
              "engine MB/s", "/first", "/engine");
  for (const Row& r : rows) {
    const double family = reporter.rate("family/" + r.operation) / 1e6;
    const double first = reporter.rate("first/" + r.operation) / 1e6;
    const double engine = reporter.rate("engine/" + r.operation) / 1e6;
    if (family == 0 || engine == 0) continue;
    if (first > 0) {
      std::printf("%-28s %11.1f %11.1f %11.1f %9.2f %9.2f\n", r.operation.c_str(), family, first,
                  engine, family / first, family / engine);
    } else {
      std::printf("%-28s %11.1f %11s %11.1f %9s %9.2f\n", r.operation.c_str(), family, "-",
                  engine, "-", family / engine);
    }
  }
  benchmark::Shutdown();
  return 0;
}
