// DSTU 4145 signatures on the program's curve (m = 191) beside OpenSSL's ECDSA on sect193r1, a
// binary curve of about the same size, in one run: signatures and verifications per second and
// the ratio ours / OpenSSL (above 1: we are faster).
//
//   build/bin/bench_dstu [Google Benchmark options]
//
// "checked" verification is what the cryptographers call: with the checks of the curve and of
// the public key, which a process runs once per curve and key and then remembers.
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>

#include "RateReporter.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"
#include "uGf2m.h"

namespace {

using namespace tavn::crypto;

Bytes32 digest() {
  Bytes32 h;
  for (std::size_t i = 0; i < h.size(); ++i) h[i] = std::uint8_t(i * 37 + 11);
  return h;
}

struct Ours {
  DstuCurve curve = ProgramDstuCurve();
  Bytes24 d{};
  DstuPoint q;
  Bytes48 signature{};
  Ours() {
    if (DstuGenerateKeys(curve, d, q) != crOk ||
        DstuSign(1, digest(), curve, d, q, nullptr, 0, signature) != crOk) {
      std::abort();
    }
  }
};

void oursSign(benchmark::State& state) {
  Ours o;
  Bytes48 sig{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(DstuSign(1, digest(), o.curve, o.d, o.q, nullptr, 0, sig));
  }
  state.SetItemsProcessed(state.iterations());
}

void oursVerify(benchmark::State& state, unsigned flags) {
  Ours o;
  bool valid = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DstuVerify(1, digest(), o.signature, o.curve, o.q, flags, valid));
  }
  if (!valid) state.SkipWithError("the signature does not verify");
  state.SetItemsProcessed(state.iterations());
}

struct OpenSsl {
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_sect193r1);
  std::vector<unsigned char> signature;
  OpenSsl() {
    if (key == nullptr || EC_KEY_generate_key(key) != 1) std::abort();
    signature.resize(std::size_t(ECDSA_size(key)));
    unsigned int length = 0;
    const Bytes32 h = digest();
    ECDSA_sign(0, h.data(), 24, signature.data(), &length, key);
    signature.resize(length);
  }
  ~OpenSsl() { EC_KEY_free(key); }
};

void opensslSign(benchmark::State& state) {
  OpenSsl o;
  std::vector<unsigned char> sig(std::size_t(ECDSA_size(o.key)));
  const Bytes32 h = digest();
  for (auto _ : state) {
    unsigned int length = 0;
    benchmark::DoNotOptimize(ECDSA_sign(0, h.data(), 24, sig.data(), &length, o.key));
  }
  state.SetItemsProcessed(state.iterations());
}

void opensslVerify(benchmark::State& state) {
  OpenSsl o;
  const Bytes32 h = digest();
  int result = 0;
  for (auto _ : state) {
    result = ECDSA_verify(0, h.data(), 24, o.signature.data(), int(o.signature.size()), o.key);
    benchmark::DoNotOptimize(result);
  }
  if (result != 1) state.SkipWithError("the signature does not verify");
  state.SetItemsProcessed(state.iterations());
}

struct Pair {
  std::string operation;
  std::function<void(benchmark::State&)> ours;
  std::function<void(benchmark::State&)> openssl;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("carry-less multiplication by the processor: %s\n",
              Gf2mField::HardwareMultiplication() ? "yes" : "no");
  const std::vector<Pair> pairs = {
      {"sign", oursSign, opensslSign},
      {"verify", [](auto& s) { oursVerify(s, 0); }, opensslVerify},
      {"verify, checked", [](auto& s) { oursVerify(s, dvCheckParams | dvCheckPublicKey); },
       opensslVerify},
  };
  for (const Pair& p : pairs) {
    benchmark::RegisterBenchmark(("ours/" + p.operation).c_str(), p.ours);
    benchmark::RegisterBenchmark(("openssl/" + p.operation).c_str(), p.openssl);
  }
  tavn::crypto::bench::RateReporter reporter("items_per_second");
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-20s %14s %14s %8s\n", "operation", "ours per s", "openssl per s", "ratio");
  for (const Pair& p : pairs) {
    const double ours = reporter.rate("ours/" + p.operation);
    const double openssl = reporter.rate("openssl/" + p.operation);
    if (ours == 0 || openssl == 0) continue;
    std::printf("%-20s %14.0f %14.0f %8.2f\n", p.operation.c_str(), ours, openssl,
                ours / openssl);
  }
  benchmark::Shutdown();
  return 0;
}
