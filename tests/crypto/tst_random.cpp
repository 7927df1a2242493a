// The random generators: the statistical tests of FIPS 140-2 on crafted samples at their
// bounds, the physical source and what is made of it, and the pseudo-random generator.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "GostTestKit.h"
#include "uCryptoResult.h"
#include "uGostParams.h"
#include "uRandom.h"

namespace tavn::crypto::test {
namespace {

using Sample = std::array<std::uint8_t, kRandomSampleBytes>;
constexpr int kBits = 8 * int(kRandomSampleBytes);

int bitAt(const Sample& s, int i) { return (s[std::size_t(i / 8)] >> (7 - i % 8)) & 1; }
void setBit(Sample& s, int i, int v) {
  const std::uint8_t mask = std::uint8_t(1u << (7 - i % 8));
  s[std::size_t(i / 8)] = std::uint8_t(v ? s[std::size_t(i / 8)] | mask : s[std::size_t(i / 8)] & ~mask);
}
int onesOf(const Sample& s) {
  int n = 0;
  for (int i = 0; i < kBits; ++i) n += bitAt(s, i);
  return n;
}

// A sample whose bits are ones with the chance ones/20000 (so that its runs and half-bytes are
// those of such a source), then brought to exactly that many ones by flipping scattered bits.
Sample withOnes(int ones, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const std::uint64_t threshold = std::uint64_t(ones) * 0x100000000ull / kBits;
  Sample s{};
  for (int i = 0; i < kBits; ++i) setBit(s, i, rng() < threshold);
  int have = onesOf(s);
  while (have != ones) {
    const int i = int(rng() % kBits);
    if (bitAt(s, i) == (have > ones ? 1 : 0)) {
      setBit(s, i, have > ones ? 0 : 1);
      have += have > ones ? -1 : 1;
    }
  }
  return s;
}

// A sample whose half-bytes have counts f with the sum of squares exactly `squares`, in a
// shuffled order. The counts move away from 312.5 by +d for the values of one and three ones
// and -d for the others, which keeps the number of ones near 10 000; single moves between two
// values then hit the sum exactly.
Sample withPokerSquares(std::uint64_t squares, std::uint32_t seed) {
  std::array<int, 16> f{};
  auto sum = [&f] {
    std::uint64_t s = 0;
    for (int v : f) s += std::uint64_t(v) * std::uint64_t(v);
    return s;
  };
  const std::set<int> up = {1, 2, 4, 8, 7, 11, 13, 14};
  for (int d = 40; d >= 0; --d) {
    for (int v = 0; v < 16; ++v) f[std::size_t(v)] = (v % 2 ? 313 : 312) + (up.count(v) ? d : -d);
    if (sum() <= squares) break;
  }
  // Moving one from a to b adds 2·(f_b - f_a + 1).
  for (int guard = 0; sum() < squares && guard < 10000; ++guard) {
    const std::uint64_t left = squares - sum();
    std::uint64_t best = 0;
    int from = -1, to = -1;
    for (int a = 0; a < 16; ++a) {
      for (int b = 0; b < 16; ++b) {
        const long long inc = 2LL * (f[std::size_t(b)] - f[std::size_t(a)] + 1);
        if (a != b && inc > 0 && std::uint64_t(inc) <= left && std::uint64_t(inc) > best) {
          best = std::uint64_t(inc);
          from = a;
          to = b;
        }
      }
    }
    if (from < 0) break;
    --f[std::size_t(from)];
    ++f[std::size_t(to)];
  }
  EXPECT_EQ(sum(), squares);
  std::vector<std::uint8_t> nibbles;
  for (int v = 0; v < 16; ++v) nibbles.insert(nibbles.end(), std::size_t(f[std::size_t(v)]), std::uint8_t(v));
  std::mt19937 rng(seed);
  for (std::size_t i = nibbles.size(); i > 1; --i) std::swap(nibbles[i - 1], nibbles[rng() % i]);
  Sample s{};
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::uint8_t(nibbles[2 * i] << 4 | nibbles[2 * i + 1]);
  return s;
}

// A good sample with bits [at, at + length) set to v and the bits around them to the other.
Sample withRun(int v, int length, int at) {
  Sample s = withOnes(10000, 7);
  for (int i = at; i < at + length; ++i) setBit(s, i, v);
  setBit(s, at - 1, !v);
  setBit(s, at + length, !v);
  return s;
}

struct SampleCase {
  const char* name;
  Sample sample;
  std::uint8_t code;
};

TEST(FipsTests, cratedSamplesAtTheBounds) {
  Sample zeros{}, ones;
  ones.fill(0xFF);
  // 32·S against 50 021 600 and 50 461 700; S is always even (the counts add up to 5000).
  const std::vector<SampleCase> cases = {
      {"a plain sample", withOnes(10000, 7), crOk},
      {"all zeros: the long run decides before the monobit test", zeros, crRngLongRunZeros},
      {"all ones", ones, crRngLongRunOnes},
      {"a run of 26 ones", withRun(1, 26, 9000), crRngLongRunOnes},
      {"a run of 26 zeros", withRun(0, 26, 9000), crRngLongRunZeros},
      {"a run of 25 ones", withRun(1, 25, 9000), crOk},
      {"a run of 25 zeros", withRun(0, 25, 9000), crOk},
      {"9725 ones", withOnes(9725, 11), crRngFrequency},
      {"9726 ones", withOnes(9726, 11), crOk},
      {"10274 ones", withOnes(10274, 12), crOk},
      {"10275 ones", withOnes(10275, 12), crRngFrequency},
      {"poker S = 1 563 174 (X = 2.1568)", withPokerSquares(1563174, 3), crRngPoker},
      {"poker S = 1 563 176 (X = 2.1632)", withPokerSquares(1563176, 3), crOk},
      {"poker S = 1 576 928 (X = 46.1696)", withPokerSquares(1576928, 4), crOk},
      {"poker S = 1 576 930 (X = 46.176)", withPokerSquares(1576930, 4), crRngPoker},
      {"poker: every half-byte as often (X = 0.0128)", withPokerSquares(1562504, 5), crRngPoker},
  };
  for (const SampleCase& c : cases) {
    EXPECT_EQ(int(TestRandomSample(c.sample)), int(c.code)) << c.name;
  }
}

// A sample built run by run, the runs alternating between ones and zeros. Runs of `skewed`
// have too few of length 1 and too many of length 2 (chances 0.455, 0.3, 0.135, 0.06, 0.025
// and 0.025 for 6 or more, against 1/2, 1/4, …: the same mean of 2), the others the lengths
// of a fair source.
Sample fromRuns(int skewed, std::uint32_t seed) {
  std::mt19937 rng(seed);
  auto fair = [&rng] {
    int k = 1;
    while (rng() & 1) ++k;
    return k;
  };
  auto skewedLength = [&rng, &fair] {
    const double u = double(rng()) / 4294967296.0;
    if (u < 0.455) return 1;
    if (u < 0.755) return 2;
    if (u < 0.89) return 3;
    if (u < 0.95) return 4;
    if (u < 0.975) return 5;
    return 5 + fair();
  };
  Sample s{};
  int bit = int(rng() & 1), at = 0;
  while (at < kBits) {
    const int length = bit == skewed ? skewedLength() : fair();
    for (int i = 0; i < length && at < kBits; ++i) setBit(s, at++, bit);
    bit = !bit;
  }
  return s;
}

// Skewed runs also disturb the half-bytes, so such a sample fails the poker test (checked
// before the runs) as often as not: these seeds give samples that pass it.
TEST(FipsTests, runCountsOutOfBounds) {
  const Sample ones = fromRuns(1, 21), zeros = fromRuns(0, 22);
  EXPECT_EQ(int(TestRandomSample(ones)), int(crRngRunsOnes));
  EXPECT_EQ(int(TestRandomSample(zeros)), int(crRngRunsZeros));
  EXPECT_EQ(int(TestRandomSample(fromRuns(2, 23))), int(crOk)); // no skewed runs
}

// FIPS 140-2 gives the intervals of the run counts with both bounds included.
TEST(FipsTests, runCountBoundsAreIncluded) {
  const std::array<int, 6> typical = {2500, 1250, 625, 312, 156, 156};
  EXPECT_TRUE(FipsRunCountsWithin(typical));
  const std::array<std::array<int, 2>, 6> bounds = {
      {{2315, 2685}, {1114, 1386}, {527, 723}, {240, 384}, {103, 209}, {103, 209}}};
  for (std::size_t i = 0; i < 6; ++i) {
    for (int side = 0; side < 2; ++side) {
      std::array<int, 6> runs = typical;
      runs[i] = bounds[i][std::size_t(side)];
      EXPECT_TRUE(FipsRunCountsWithin(runs)) << "length " << i + 1 << " at " << runs[i];
      runs[i] += side == 0 ? -1 : 1;
      EXPECT_FALSE(FipsRunCountsWithin(runs)) << "length " << i + 1 << " at " << runs[i];
    }
  }
}

// --- The physical source ----------------------------------------------------------------------

struct SourceGuard {
  ~SourceGuard() { SetPhysicalSource(nullptr); }
};

TEST(PhysicalSource, passesItsTestsAndFeedsKeysBlocksAndTables) {
  // A good source fails the tests now and then (about once in a few thousand); the program
  // allows three attempts, so does this test.
  std::uint8_t code = crUnknown;
  for (int attempt = 0; attempt < 3 && code != crOk; ++attempt) code = TestPhysicalGenerator();
  EXPECT_EQ(code, crOk) << GetDstuErrorText(code);

  GostSBoxRows table;
  ASSERT_TRUE(RandomSBox(table));
  for (std::size_t row = 0; row < 8; ++row) {
    std::array<std::uint8_t, 16> sorted;
    std::copy_n(table.begin() + std::ptrdiff_t(16 * row), 16, sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    for (std::uint8_t v = 0; v < 16; ++v) EXPECT_EQ(sorted[v], v) << "row " << row;
  }
  std::array<std::uint8_t, 32> k1{}, k2{};
  std::array<std::uint8_t, 8> b1{}, b2{};
  EXPECT_EQ(RandomKey(k1), crOk);
  EXPECT_EQ(RandomKey(k2), crOk);
  EXPECT_EQ(RandomBlock(b1), crOk);
  EXPECT_EQ(RandomBlock(b2), crOk);
  EXPECT_NE(k1, k2);
  EXPECT_NE(b1, b2);
}

TEST(PhysicalSource, aFailingSourceIsReportedNotUsed) {
  SourceGuard guard;
  SetPhysicalSource([](std::uint8_t*, std::size_t) { return false; });
  EXPECT_EQ(TestPhysicalGenerator(), crUnknown);
  std::array<std::uint8_t, 32> key{};
  std::array<std::uint8_t, 8> block{};
  GostSBoxRows table{};
  EXPECT_EQ(RandomKey(key), crUnknown);
  EXPECT_EQ(RandomBlock(block), crUnknown);
  EXPECT_FALSE(RandomSBox(table));
  EXPECT_EQ(key, (std::array<std::uint8_t, 32>{}));
}

TEST(PhysicalSource, aStuckSourceFailsTheTests) {
  SourceGuard guard;
  SetPhysicalSource([](std::uint8_t* out, std::size_t n) {
    std::memset(out, 0x55, n); // 0101…: no long run, exact monobit, one half-byte value
    return true;
  });
  EXPECT_EQ(TestPhysicalGenerator(), crRngPoker);
}

// --- The pseudo-random generator --------------------------------------------------------------

struct Seed {
  std::array<std::uint8_t, 8> d{1, 2, 3, 4, 5, 6, 7, 8};
  std::array<std::uint8_t, 8> s{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  std::array<std::uint8_t, 32> k{};
  GostSBoxRows table = kGost28147CryptoProASBox;
  Seed() {
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = std::uint8_t(0xA0 + i);
  }
};

TEST(Prng, initialisationCodesInTheirOrder) {
  struct Case {
    const char* name;
    bool zeroD, zeroS, zeroK, zeroTable;
    std::uint8_t code;
  };
  const std::vector<Case> cases = {
      {"all given", false, false, false, false, crOk},
      {"s zero", false, true, false, false, crPrngSeed},
      {"s and D zero: s first", true, true, false, false, crPrngSeed},
      {"D zero", true, false, false, false, crPrngD},
      {"D and K zero", true, false, true, false, crPrngD},
      {"K zero", false, false, true, false, crPrngKey},
      {"K and table zero", false, false, true, true, crPrngKey},
      {"table zero", false, false, false, true, crPrngSBox},
  };
  for (const Case& c : cases) {
    Seed seed;
    if (c.zeroD) seed.d.fill(0);
    if (c.zeroS) seed.s.fill(0);
    if (c.zeroK) seed.k.fill(0);
    if (c.zeroTable) seed.table.fill(0);
    EXPECT_EQ(int(InitPrng(seed.d, seed.s, seed.k, seed.table)), int(c.code)) << c.name;
  }
}

TEST(Prng, fixedSeedGivesFixedBytes) {
  const Seed seed;
  ASSERT_EQ(InitPrng(seed.d, seed.s, seed.k, seed.table), crOk);
  std::array<std::uint8_t, 24> out{};
  PrngBytes192(8, out);
  const std::string first = ToHex(out);
  // Recomputed by a separate small implementation of the cipher and the generator.
  EXPECT_EQ(first, "0db02d918811430b1ffa4f39441bc5ce375574fd2ed8a883");
  // A refused seeding leaves the state alone; a new seeding starts the same stream again.
  std::array<std::uint8_t, 8> zero{};
  EXPECT_EQ(InitPrng(zero, seed.s, seed.k, seed.table), crPrngD);
  PrngBytes192(8, out);
  EXPECT_NE(ToHex(out), first);
  ASSERT_EQ(InitPrng(seed.d, seed.s, seed.k, seed.table), crOk);
  PrngBytes192(8, out);
  EXPECT_EQ(ToHex(out), first);
}

TEST(Prng, firstByteTakesTheGivenBits) {
  const Seed seed;
  for (int bits : {0, 1, 6, 8}) {
    ASSERT_EQ(InitPrng(seed.d, seed.s, seed.k, seed.table), crOk);
    std::array<std::uint8_t, 24> out{};
    out.fill(0xFF);
    PrngBytes192(bits, out);
    EXPECT_LT(out[0], 1u << bits) << bits;
    // The bits drawn for byte 0 come first: the rest shifts along with their number.
    ASSERT_EQ(InitPrng(seed.d, seed.s, seed.k, seed.table), crOk);
    std::vector<int> stream;
    for (int i = 0; i < bits + 8; ++i) stream.push_back(PrngNextBit());
    unsigned b0 = 0, b1 = 0;
    for (int i = 0; i < bits; ++i) b0 = b0 << 1 | unsigned(stream[std::size_t(i)]);
    for (int i = 0; i < 8; ++i) b1 = b1 << 1 | unsigned(stream[std::size_t(bits + i)]);
    EXPECT_EQ(out[0], b0) << bits;
    EXPECT_EQ(out[1], b1) << bits;
  }
  // Its bits are balanced enough to pass the same statistical tests.
  Sample sample;
  for (std::size_t i = 0; i < sample.size(); i += 24) {
    std::array<std::uint8_t, 24> out;
    PrngBytes192(8, out);
    std::copy_n(out.begin(), std::min<std::size_t>(24, sample.size() - i), sample.begin() + std::ptrdiff_t(i));
  }
  EXPECT_EQ(TestRandomSample(sample), crOk);
}

} // namespace
} // namespace tavn::crypto::test
