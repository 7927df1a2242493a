#include "uRandom.h"

#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "uCryptoResult.h"
#include "uGost28147.h"
#include "uGost34311.h"
#include "uWipe.h"

namespace tavn::crypto {

namespace {

bool systemBytes(std::uint8_t* out, std::size_t count) {
  while (count > 0) {
    const ssize_t got = getrandom(out, count, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    count -= std::size_t(got);
  }
  return true;
}

std::atomic<PhysicalSource>& source() {
  static std::atomic<PhysicalSource> current{&systemBytes};
  return current;
}

// A uniform index 0..bound-1 (bound at most 256), by rejection so that no index is favoured.
bool randomIndex(unsigned bound, unsigned& index) {
  const unsigned limit = 256 - 256 % bound;
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::uint8_t byte = 0;
    if (!PhysicalBytes(&byte, 1)) return false;
    if (byte < limit) {
      index = byte % bound;
      return true;
    }
  }
  return false;
}

// --- The statistical tests --------------------------------------------------------------------

constexpr int kLongRun = 25;
constexpr int kOnesLow = 9726, kOnesHigh = 10274;
// Poker: X = 0.0032·S - 5000 with S the sum of the squared counts of the 16 half-byte values;
// 2.16 < X < 46.17, compared exactly as 32·S against ten thousand times the bounds.
constexpr std::uint64_t kPokerLow = 50021600, kPokerHigh = 50461700;
// Runs of lengths 1..5 and 6 or more: the count must lie within the two bounds, both
// included, as FIPS 140-2 gives them.
constexpr std::array<std::array<int, 2>, 6> kRunBounds = {
    {{2315, 2685}, {1114, 1386}, {527, 723}, {240, 384}, {103, 209}, {103, 209}}};

bool runsWithin(const std::array<int, 6>& runs) { return FipsRunCountsWithin(runs); }

// --- The pseudo-random generator --------------------------------------------------------------

struct PrngState {
  std::array<std::uint8_t, 8> i;
  std::array<std::uint8_t, 8> v;
  std::array<std::uint8_t, 32> key;
  GostSBoxRows table;
};

// The state before the first seeding: fixed values of the program's own. Every use of the
// generator follows a seeding; these only make it defined.
PrngState defaultPrngState() {
  PrngState s{};
  for (std::size_t k = 0; k < 8; ++k) {
    s.i[k] = std::uint8_t(0x5A + 17 * k);
    s.v[k] = std::uint8_t(0xC3 ^ (29 * k));
  }
  for (std::size_t k = 0; k < 32; ++k) s.key[k] = std::uint8_t(0x3C + 53 * k);
  s.table = kGost28147CryptoProASBox;
  GostEncryptBlock(s.i, s.key, s.table);
  return s;
}

std::mutex& prngMutex() {
  static std::mutex m;
  return m;
}

PrngState& prng() {
  static PrngState state = defaultPrngState();
  return state;
}

// Called with the mutex held.
int nextBitLocked() {
  PrngState& s = prng();
  std::array<std::uint8_t, 8> r;
  for (std::size_t k = 0; k < 8; ++k) r[k] = s.i[k] ^ s.v[k];
  GostEncryptBlock(r, s.key, s.table);
  const int bit = r[7] & 1;
  for (std::size_t k = 0; k < 8; ++k) s.v[k] = r[k] ^ s.i[k];
  GostEncryptBlock(s.v, s.key, s.table);
  SecureWipe(r);
  return bit;
}

template <std::size_t N>
bool allZero(std::span<const std::uint8_t, N> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace

bool PhysicalBytes(std::uint8_t* out, std::size_t count) {
  if (count == 0) return true;
  if (out == nullptr) return false;
  return source().load()(out, count);
}

void SetPhysicalSource(PhysicalSource s) { source().store(s != nullptr ? s : &systemBytes); }

bool RandomSBox(GostSBoxRows& table) {
  for (std::size_t row = 0; row < 8; ++row) {
    std::uint8_t* r = table.data() + 16 * row;
    for (std::uint8_t k = 0; k < 16; ++k) r[k] = k;
    for (unsigned i = 16; i >= 1; --i) {
      unsigned j = 0;
      if (!randomIndex(i, j)) return false;
      std::swap(r[i - 1], r[j]);
    }
  }
  return true;
}

std::uint8_t RandomKey(std::array<std::uint8_t, 32>& key) {
  std::uint8_t b[64];
  GostHashParams params; // A (the starting value) followed by the table T
  GostSBoxRows table;
  GostHashValue value{};
  bool ok = PhysicalBytes(params.data(), 32) && PhysicalBytes(b, sizeof b) && RandomSBox(table);
  if (ok) {
    std::copy(table.begin(), table.end(), params.begin() + 32);
    ok = Gost34311Hash(b, sizeof b, 0, value, params) == crOk;
    if (ok) key = value;
  }
  SecureWipe(b);
  SecureWipe(params);
  SecureWipe(table);
  SecureWipe(value);
  return ok ? crOk : crUnknown;
}

std::uint8_t RandomBlock(std::array<std::uint8_t, 8>& block) {
  std::array<std::uint8_t, 32> key{};
  GostSBoxRows table;
  std::array<std::uint8_t, 8> bytes{};
  bool ok = PhysicalBytes(bytes.data(), bytes.size()) && RandomKey(key) == crOk &&
            RandomSBox(table);
  if (ok) {
    GostEncryptBlock(bytes, key, table);
    block = bytes;
  }
  SecureWipe(key);
  SecureWipe(table);
  SecureWipe(bytes);
  return ok ? crOk : crUnknown;
}

bool FipsRunCountsWithin(const std::array<int, 6>& runs) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i] < kRunBounds[i][0] || runs[i] > kRunBounds[i][1]) return false;
  }
  return true;
}

std::uint8_t TestRandomSample(std::span<const std::uint8_t, kRandomSampleBytes> sample) {
  int ones = 0;
  std::array<int, 6> runsOfOnes{}, runsOfZeros{};
  std::array<std::uint64_t, 16> poker{};
  int current = -1, length = 0;
  for (const std::uint8_t byte : sample) {
    ++poker[byte >> 4];
    ++poker[byte & 0x0F];
    for (int k = 7; k >= 0; --k) {
      const int bit = (byte >> k) & 1;
      ones += bit;
      if (bit == current) {
        ++length;
      } else {
        if (current == 1) ++runsOfOnes[std::size_t(std::min(length, 6) - 1)];
        if (current == 0) ++runsOfZeros[std::size_t(std::min(length, 6) - 1)];
        current = bit;
        length = 1;
      }
      if (length > kLongRun) return bit == 1 ? crRngLongRunOnes : crRngLongRunZeros;
    }
  }
  if (ones < kOnesLow || ones > kOnesHigh) return crRngFrequency;
  std::uint64_t squares = 0;
  for (const std::uint64_t f : poker) squares += f * f;
  if (32 * squares <= kPokerLow || 32 * squares >= kPokerHigh) return crRngPoker;
  if (!runsWithin(runsOfOnes)) return crRngRunsOnes;
  if (!runsWithin(runsOfZeros)) return crRngRunsZeros;
  return crOk;
}

std::uint8_t TestPhysicalGenerator() {
  std::array<std::uint8_t, kRandomSampleBytes> sample;
  if (!PhysicalBytes(sample.data(), sample.size())) return crUnknown;
  const std::uint8_t code = TestRandomSample(sample);
  SecureWipe(sample);
  return code;
}

std::uint8_t InitPrng(std::span<const std::uint8_t, 8> d, std::span<const std::uint8_t, 8> s,
                      std::span<const std::uint8_t, 32> key,
                      std::span<const std::uint8_t, 128> table) {
  if (allZero(s)) return crPrngSeed;
  if (allZero(d)) return crPrngD;
  if (allZero(key)) return crPrngKey;
  if (allZero(table)) return crPrngSBox;
  std::lock_guard lock(prngMutex());
  PrngState& state = prng();
  std::copy(s.begin(), s.end(), state.i.begin());
  std::copy(d.begin(), d.end(), state.v.begin());
  std::copy(key.begin(), key.end(), state.key.begin());
  std::copy(table.begin(), table.end(), state.table.begin());
  GostEncryptBlock(state.i, state.key, state.table);
  return crOk;
}

int PrngNextBit() {
  std::lock_guard lock(prngMutex());
  return nextBitLocked();
}

void PrngBytes192(int firstByteBits, std::array<std::uint8_t, 24>& out) {
  std::lock_guard lock(prngMutex());
  firstByteBits = std::clamp(firstByteBits, 0, 8);
  for (std::size_t k = 0; k < out.size(); ++k) {
    const int bits = k == 0 ? firstByteBits : 8;
    unsigned byte = 0;
    for (int b = 0; b < bits; ++b) byte = (byte << 1 | unsigned(nextBitLocked())) & 0xFF;
    out[k] = std::uint8_t(byte);
  }
}

void ResetPrng() {
  std::lock_guard lock(prngMutex());
  prng() = defaultPrngState();
}

} // namespace tavn::crypto
