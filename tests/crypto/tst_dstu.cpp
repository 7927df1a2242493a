// The binary field, the curve arithmetic and DSTU 4145 signatures: the worked example of the
// standard (m = 163), the program's curve (m = 191) and every result code the layer returns.
#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GostTestKit.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"
#include "uGf2m.h"

namespace tavn::crypto::test {
namespace {

using Element = Gf2mField::Element;

Bytes24 b24(std::string_view hex) {
  // Numbers of the standard are written without leading zeros: right-align them.
  std::string padded(48 - std::min<std::size_t>(48, hex.size()), '0');
  padded += hex;
  return HexToBytes24(padded);
}

std::string hex(std::span<const std::uint8_t> bytes) { return BytesToHex(bytes); }

std::string hexNumber(const Bytes24& bytes, std::size_t digits) {
  return hex(bytes).substr(48 - digits);
}

// --- The field --------------------------------------------------------------------------------

// x^163 + x^7 + x^6 + x^3 + 1, the field of the worked example.
const Gf2mPolynomial kField163{163, {7, 6, 3}, 3};

// Bit-by-bit multiplication as the definition reads: the reference for the fast one.
Element referenceMul(const Gf2mPolynomial& p, Element a, const Element& b) {
  Element r{};
  for (int i = 0; i < p.m; ++i) {
    if ((b[std::size_t(i / 64)] >> (i % 64)) & 1) r = Gf2mField::Add(r, a);
    // a = a·x mod f
    const bool top = (a[std::size_t((p.m - 1) / 64)] >> ((p.m - 1) % 64)) & 1;
    a = {a[0] << 1, a[1] << 1 | a[0] >> 63, a[2] << 1 | a[1] >> 63};
    a[std::size_t(p.m / 64)] &= ~(1ull << (p.m % 64));
    if (top) {
      a[0] ^= 1;
      for (int t = 0; t < p.middleCount; ++t) a[std::size_t(p.middle[t] / 64)] ^= 1ull << (p.middle[t] % 64);
    }
  }
  return r;
}

Element randomElement(std::mt19937_64& rng, int m) {
  Element e{rng(), rng(), rng()};
  e[2] &= (1ull << (m - 128)) - 1;
  return e;
}

// Restores the multiplication in use when a test ends.
struct MultiplicationMode {
  bool saved = Gf2mField::HardwareMultiplication();
  ~MultiplicationMode() { Gf2mField::UseHardwareMultiplication(saved); }
};

class FieldTest : public ::testing::TestWithParam<std::tuple<Gf2mPolynomial, bool>> {};

TEST_P(FieldTest, operationsAgreeWithTheirDefinitions) {
  const auto [poly, hardware] = GetParam();
  MultiplicationMode mode;
  Gf2mField::UseHardwareMultiplication(hardware);
  const Gf2mField f(poly);
  std::mt19937_64 rng(poly.m * 7 + hardware);
  const Element one{1, 0, 0};
  // First the element with every bit set: its product reaches every word of the reduction.
  const Element ones{~0ull, ~0ull, (1ull << (poly.m - 128)) - 1};
  for (int i = 0; i < 200; ++i) {
    const Element a = i == 0 ? ones : randomElement(rng, poly.m),
                  b = i < 2 ? ones : randomElement(rng, poly.m);
    ASSERT_EQ(f.Mul(a, b), referenceMul(poly, a, b)) << i;
    ASSERT_EQ(f.Sqr(a), referenceMul(poly, a, a)) << i;
    if (!Gf2mField::IsZero(a)) {
      ASSERT_EQ(f.Mul(a, f.Inv(a)), one) << i;
    }
    ASSERT_EQ(f.Sqr(f.Sqrt(a)), a) << i;
    // The trace from the mask against its definition a + a^2 + … + a^(2^(m-1)).
    Element t = a, sum = a;
    for (int k = 1; k < poly.m; ++k) {
      t = f.Sqr(t);
      sum = Gf2mField::Add(sum, t);
    }
    ASSERT_TRUE(sum == Element{} || sum == one) << i;
    ASSERT_EQ(f.Trace(a), sum[0]) << i;
    Element z;
    const bool solved = f.SolveQuadratic(a, z);
    ASSERT_EQ(solved, f.Trace(a) == 0) << i;
    if (solved) {
      ASSERT_EQ(Gf2mField::Add(f.Sqr(z), z), a) << i;
    }
  }
  EXPECT_EQ(f.Inv(Element{}), Element{});
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldTest,
                         ::testing::Combine(::testing::Values(kDstuField191, kField163),
                                            ::testing::Bool()));

TEST(Gf2mPolynomial, readsTrinomialsAndPentanomialsOnly) {
  const auto p191 = Gf2mPolynomial::FromBytes(HexToBytes24(
      "800000000000000000000000000000000000000000000201"));
  ASSERT_TRUE(p191);
  EXPECT_EQ(*p191, kDstuField191);
  EXPECT_EQ(hex(kField163.ToBytes()), "0000000800000000000000000000000000000000000000C9");
  EXPECT_EQ(Gf2mPolynomial::FromBytes(kField163.ToBytes()), kField163);
  for (const char* bad : {
           "800000000000000000000000000000000000000000000200", // no constant term
           "800000000000000000000000000000000000000000000203", // four terms
           "800000000000000000000000000000000000000000000001", // two terms
           "800000000000000000000000000000010000000000000001", // middle term above x^63
           "000000000000000000000000000000000000000000000207", // degree 10
       }) {
    EXPECT_FALSE(Gf2mPolynomial::FromBytes(HexToBytes24(bad))) << bad;
  }
}

// --- The worked example of DSTU 4145-2002 (appendix B, m = 163) -------------------------------

DstuCurve example163() {
  DstuCurve c;
  c.field = kField163.ToBytes();
  c.a = 1;
  c.b = b24("5FF6108462A2DC8210AB403925E638A19C1455D21");
  c.n = b24("400000000000000000002BEC12BE2262D39BCF14D");
  c.p.x = b24("72D867F93A93AC27DF9FF01AFFE74885C8C540420");
  c.p.y = b24("0224A9C3947852B97C5599D5F4AB81122ADC3FD9B");
  return c;
}

const Bytes24 kExampleD = b24("183F60FDF7951FF47D67193F8D073790C1C9B5A3E");
const Bytes24 kExampleE = b24("1025E40BD97DB012B7A1D79DE8E12932D247F61C6");

Bytes32 exampleHash() {
  Bytes32 h{};
  const Bytes bytes =
      FromHex("09c9c44277910c9aaee486883a2eb95b7180166ddf73532eeb76edaef52247ff");
  std::memcpy(h.data(), bytes.data(), 32);
  return h;
}

class WorkedExample : public ::testing::TestWithParam<bool> {};

TEST_P(WorkedExample, reproducesThePublishedValues) {
  MultiplicationMode mode;
  Gf2mField::UseHardwareMultiplication(GetParam());
  const DstuCurve c = example163();
  EXPECT_EQ(CheckFieldDegree(c.field), crOk);
  EXPECT_EQ(CheckBasePointOrder(c.field, c.n), crOk);
  EXPECT_EQ(CheckBasePoint(c), crOk);

  // Public key Q = -(d·P).
  DstuPoint q;
  ASSERT_EQ(DstuMultiply(c, kExampleD, c.p, q), crOk);
  q = DstuNegate(q);
  EXPECT_EQ(hexNumber(q.x, 41), "57DE7FDE023FF929CB6AC785CE4B79CF64ABDC2DA");
  EXPECT_EQ(hexNumber(q.y, 41), "3E85444324BCF06AD85ABF6AD7B5F34770532B9AA");
  EXPECT_EQ(CheckPublicKey(c, q), crOk);
  EXPECT_EQ(CheckPrivateKey(c, kExampleD, q), crOk);

  // The hash value as a field element: its 163 low bits.
  EXPECT_EQ(hexNumber(DstuHashElement(1, exampleHash(), c), 41),
            "03A2EB95B7180166DDF73532EEB76EDAEF52247FF");

  // The presignature e, F_e = x(e·P), and the signature.
  DstuPresignature pre;
  ASSERT_EQ(DstuMakePresignature(c, kExampleE, pre), crOk);
  EXPECT_EQ(hexNumber(pre.fe, 41), "42A7D756D70E1C9BA62D2CB43707C35204EF3C67C");
  Bytes48 sig{};
  ASSERT_EQ(DstuSign(1, exampleHash(), c, kExampleD, q, &pre,
                     dsGivenPresignature | dsCheckPrivateKey | dsCheckParams, sig),
            crOk);
  const std::string s = hex(std::span(sig).first(24)), r = hex(std::span(sig).last(24));
  EXPECT_EQ(r.substr(7), "274EA2C0CAA014A0D80A424F59ADE7A93068D08A7");
  EXPECT_EQ(s.substr(7), "2100D86957331832B8E8C230F5BD6A332B3615ACA");
  EXPECT_EQ(r.substr(0, 7), "0000000");
  EXPECT_EQ(s.substr(0, 7), "0000000");

  bool valid = false;
  EXPECT_EQ(DstuVerify(1, exampleHash(), sig, c, q, dvCheckParams | dvCheckPublicKey, valid),
            crOk);
  EXPECT_TRUE(valid);
}

INSTANTIATE_TEST_SUITE_P(Multiplications, WorkedExample, ::testing::Bool());

// --- The program's curve (m = 191) ------------------------------------------------------------

Bytes32 hashOf(std::uint8_t seed) {
  Bytes32 h;
  for (std::size_t i = 0; i < h.size(); ++i) h[i] = std::uint8_t(seed * 31 + i * 7);
  return h;
}

struct KeyPair {
  Bytes24 d;
  DstuPoint q;
};

KeyPair freshKeys(const DstuCurve& c) {
  KeyPair k;
  EXPECT_EQ(DstuGenerateKeys(c, k.d, k.q), crOk);
  return k;
}

TEST(ProgramCurve, isTheRecommendedCurveAndPassesEveryCheck) {
  const DstuCurve c = ProgramDstuCurve();
  EXPECT_EQ(hex(c.field), "800000000000000000000000000000000000000000000201");
  EXPECT_EQ(c.a, 1);
  EXPECT_EQ(hex(c.n), "40000000000000000000000069A779CAC1DABC6788F7474F");
  EXPECT_EQ(CheckFieldDegree(c.field), crOk);
  EXPECT_EQ(CheckCurveCoefficients(c.a, c.b), crOk);
  EXPECT_EQ(CheckBasePointOrder(c.field, c.n), crOk);
  EXPECT_EQ(CheckBasePoint(c), crOk);
}

TEST(ProgramCurve, curveComesFromTheSettings) {
  ASSERT_TRUE(SetCryptoSetting("DSTU_CURVE_B", hex(example163().b)));
  EXPECT_EQ(ProgramDstuCurve().b, example163().b);
  EXPECT_FALSE(SetCryptoSetting("DSTU_CURVE_B", "12"));
  EXPECT_FALSE(SetCryptoSetting("DSTU_CURVE_A", "2"));
  EXPECT_FALSE(SetCryptoSetting("NO_SUCH_SETTING", "1"));
  ResetCryptoSettings();
  EXPECT_EQ(hex(ProgramDstuCurve().b), "7BC86E2102902EC4D5890E8B6B4981FF27E0482750FEFC03");
}

TEST(ProgramCurve, signaturesRoundTripAndAnyChangeBreaksThem) {
  const DstuCurve c = ProgramDstuCurve();
  const KeyPair k = freshKeys(c);
  EXPECT_EQ(CheckPrivateKey(c, k.d, k.q), crOk);
  EXPECT_EQ(CheckPublicKey(c, k.q), crOk);
  const KeyPair other = freshKeys(c);
  const unsigned all = dvCheckParams | dvCheckPublicKey;
  for (std::uint8_t m = 0; m < 4; ++m) {
    Bytes48 sig{};
    ASSERT_EQ(DstuSign(1, hashOf(m), c, k.d, k.q, nullptr, dsCheckParams | dsCheckPrivateKey,
                       sig),
              crOk);
    bool valid = false;
    EXPECT_EQ(DstuVerify(1, hashOf(m), sig, c, k.q, all, valid), crOk);
    EXPECT_TRUE(valid);
    // Another message, another key, and each byte of the signature changed.
    EXPECT_EQ(DstuVerify(1, hashOf(m + 100), sig, c, k.q, all, valid), crOk);
    EXPECT_FALSE(valid);
    EXPECT_EQ(DstuVerify(1, hashOf(m), sig, c, other.q, all, valid), crOk);
    EXPECT_FALSE(valid);
    for (std::size_t i = 0; i < sig.size(); i += 5) {
      Bytes48 bad = sig;
      bad[i] ^= 0x10;
      const std::uint8_t code = DstuVerify(1, hashOf(m), bad, c, k.q, all, valid);
      // A change that pushes r or s out of range is refused; any other is merely invalid.
      EXPECT_TRUE(code == crOk || code == crSignatureR || code == crSignatureS) << i;
      EXPECT_FALSE(valid) << i;
    }
  }
  // Two signatures of one message differ: every one has a fresh presignature.
  Bytes48 first{}, second{};
  ASSERT_EQ(DstuSign(1, hashOf(9), c, k.d, k.q, nullptr, 0, first), crOk);
  ASSERT_EQ(DstuSign(1, hashOf(9), c, k.d, k.q, nullptr, 0, second), crOk);
  EXPECT_NE(first, second);
}

TEST(ProgramCurve, hashWithZeroLowBytesSignsWithOne) {
  const DstuCurve c = ProgramDstuCurve();
  Bytes32 h{};
  h[0] = 0xAB; // only the first 8 bytes, which never reach the field element
  EXPECT_EQ(hex(DstuHashElement(1, h, c)), std::string(47, '0').append("1"));
  const KeyPair k = freshKeys(c);
  Bytes48 sig{};
  ASSERT_EQ(DstuSign(1, h, c, k.d, k.q, nullptr, 0, sig), crOk);
  bool valid = false;
  EXPECT_EQ(DstuVerify(1, h, sig, c, k.q, dvCheckParams | dvCheckPublicKey, valid), crOk);
  EXPECT_TRUE(valid);
  // The same signature holds for the hash whose element is 1 by its own bits.
  h[31] = 1;
  EXPECT_EQ(DstuVerify(1, h, sig, c, k.q, 0, valid), crOk);
  EXPECT_TRUE(valid);
}

TEST(ProgramCurve, decompressionGivesThePointBackAndTheLowBitChoosesItsNegative) {
  const DstuCurve c = ProgramDstuCurve();
  for (int i = 0; i < 8; ++i) {
    const KeyPair k = freshKeys(c);
    Bytes24 packed{};
    ASSERT_EQ(CompressPoint(c, k.q, packed), crOk);
    DstuPoint back;
    ASSERT_EQ(DecompressPoint(packed, c, back), crOk);
    EXPECT_EQ(back, k.q);
    packed[23] ^= 1;
    ASSERT_EQ(DecompressPoint(packed, c, back), crOk);
    EXPECT_EQ(back, DstuNegate(k.q));
    EXPECT_NE(back, k.q);
  }
  // The base point too, and the point with x = 0 (y^2 = B).
  Bytes24 packed{};
  ASSERT_EQ(CompressPoint(c, c.p, packed), crOk);
  DstuPoint back;
  ASSERT_EQ(DecompressPoint(packed, c, back), crOk);
  EXPECT_EQ(back, c.p);
  ASSERT_EQ(DecompressPoint(Bytes24{}, c, back), crOk);
  EXPECT_EQ(back.x, Bytes24{});
  EXPECT_TRUE(DstuOnCurve(c, back));
}

TEST(ProgramCurve, anXWithoutAPointIsRefused) {
  const DstuCurve c = ProgramDstuCurve();
  // Half of all x have no point; find one among small values.
  int refused = 0;
  for (std::uint8_t v = 2; v < 40 && refused == 0; ++v) {
    Bytes24 x{};
    x[23] = v;
    DstuPoint p;
    const std::uint8_t code = DecompressPoint(x, c, p);
    if (code == crPointDecompression) {
      ++refused;
    } else {
      EXPECT_EQ(code, crOk);
      EXPECT_TRUE(DstuOnCurve(c, p));
    }
  }
  EXPECT_EQ(refused, 1);
}

// The ladder against plain double-and-add over the affine formulas.
TEST(ProgramCurve, ladderAgreesWithDoubleAndAdd) {
  const DstuCurve c = ProgramDstuCurve();
  std::mt19937_64 rng(191);
  const std::array<std::string, 4> fixed = {"0", "1", "2",
                                            "40000000000000000000000069A779CAC1DABC6788F7474E"};
  for (int i = 0; i < 12; ++i) {
    Bytes24 k{};
    if (i < int(fixed.size())) {
      k = b24(fixed[std::size_t(i)]);
    } else {
      for (auto& byte : k) byte = std::uint8_t(rng());
      k[0] &= 0x7F;
    }
    DstuPoint expected{}; // the point at infinity
    for (int bit = 190; bit >= 0; --bit) {
      ASSERT_EQ(DstuAdd(c, expected, expected, expected), crOk);
      if ((k[std::size_t(23 - bit / 8)] >> (bit % 8)) & 1) {
        ASSERT_EQ(DstuAdd(c, expected, c.p, expected), crOk);
      }
    }
    DstuPoint got;
    ASSERT_EQ(DstuMultiply(c, k, c.p, got), crOk);
    EXPECT_EQ(got, expected) << hex(k);
  }
  // (n - 1)·P = -P, n·P = ∞.
  DstuPoint got;
  ASSERT_EQ(DstuMultiply(c, b24("40000000000000000000000069A779CAC1DABC6788F7474E"), c.p, got),
            crOk);
  EXPECT_EQ(got, DstuNegate(c.p));
  ASSERT_EQ(DstuMultiply(c, c.n, c.p, got), crOk);
  EXPECT_EQ(got, DstuPoint{});
}

// The combs (s·P + r·Q of the check, e·P of a presignature, from tables of precomputed points)
// against the ladder and the affine addition, on both curves: the edge scalars (0, 1, 2, n - 1, n, bit 191 set, every
// bit set) and random ones, with random points of the group for X1 and X2.
TEST(ProgramCurve, combsAgreeWithTheLadder) {
  std::mt19937_64 rng(4145);
  for (const DstuCurve& c : {ProgramDstuCurve(), example163()}) {
    Bytes24 nMinusOne = c.n;
    nMinusOne[23] -= 1; // n is odd
    std::vector<Bytes24> scalars = {b24("0"), b24("1"), b24("2"), nMinusOne, c.n,
                                    b24("800000000000000000000000000000000000000000000001"),
                                    b24("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")};
    for (int i = 0; i < 60; ++i) {
      Bytes24 k{};
      for (auto& byte : k) byte = std::uint8_t(rng());
      if (i % 3 == 0) k[0] &= 0x3F; // below n mostly, as the numbers of a signature are
      scalars.push_back(k);
    }
    for (int round = 0; round < 6; ++round) {
      DstuPoint x1 = c.p, x2;
      if (round > 0) {
        Bytes24 m{};
        for (auto& byte : m) byte = std::uint8_t(rng());
        m[0] &= 0x1F;
        ASSERT_EQ(DstuMultiply(c, m, c.p, x1), crOk);
      }
      Bytes24 m{};
      for (auto& byte : m) byte = std::uint8_t(rng());
      m[0] &= 0x1F;
      ASSERT_EQ(DstuMultiply(c, m, c.p, x2), crOk);
      for (std::size_t i = 0; i < scalars.size(); ++i) {
        const Bytes24& k1 = scalars[i];
        const Bytes24& k2 = scalars[(i * 7 + std::size_t(round)) % scalars.size()];
        DstuPoint a, b, expected, got;
        ASSERT_EQ(DstuMultiply(c, k1, x1, a), crOk);
        ASSERT_EQ(DstuMultiply(c, k2, x2, b), crOk);
        ASSERT_EQ(DstuAdd(c, a, b, expected), crOk);
        ASSERT_EQ(DstuCombMultiplyAdd(c, k1, x1, k2, x2, got), crOk);
        EXPECT_EQ(got, expected) << hex(k1) << " " << hex(k2) << " round " << round;
        // The comb of secret scalars (n among them: its last addition meets the point at
        // infinity, and the ladder takes over).
        ASSERT_EQ(DstuCombMultiplySecret(c, k1, x1, got), crOk);
        EXPECT_EQ(got, a) << hex(k1) << " round " << round;
      }
      // k·X + (n - k)·X = ∞ and k·X + k·X = 2k·X: the sums that meet in the middle.
      const Bytes24 k = scalars[10];
      DstuPoint got, expected;
      ASSERT_EQ(DstuCombMultiplyAdd(c, k, x1, k, DstuNegate(x1), got), crOk);
      EXPECT_EQ(got, DstuPoint{});
      ASSERT_EQ(DstuCombMultiplyAdd(c, k, x1, k, x1, got), crOk);
      ASSERT_EQ(DstuMultiply(c, k, x1, expected), crOk);
      ASSERT_EQ(DstuAdd(c, expected, expected, expected), crOk);
      EXPECT_EQ(got, expected);
    }
  }
}

// The check with the combs (a key seen often) and without them says the same of every
// signature, good or changed; signatures made with the presignatures' comb check with both.
TEST(ProgramCurve, checkWithCombsAgreesWithThePlainCheck) {
  const DstuCurve c = ProgramDstuCurve();
  const KeyPair k = freshKeys(c);
  const unsigned all = dvCheckParams | dvCheckPublicKey;
  std::mt19937_64 rng(88);
  DstuPresignature pre;
  Bytes24 e{};
  for (auto& byte : e) byte = std::uint8_t(rng());
  e[0] &= 0x1F;
  ASSERT_EQ(DstuMakePresignature(c, e, pre), crOk);
  Bytes48 withGiven{};
  ASSERT_EQ(DstuSign(1, hashOf(5), c, k.d, k.q, &pre, dsGivenPresignature, withGiven), crOk);
  for (int i = 0; i < 120; ++i) {
    Bytes48 sig{};
    DstuUseCombs(i % 4 != 0);
    ASSERT_EQ(DstuSign(1, hashOf(std::uint8_t(i)), c, k.d, k.q, nullptr, dsCheckParams, sig),
              crOk);
    if (i % 2 == 1) sig[std::size_t(rng() % 48)] ^= std::uint8_t(1u << (rng() % 8));
    bool plain = false, fast = false;
    DstuUseCombs(false);
    const std::uint8_t plainCode = DstuVerify(1, hashOf(std::uint8_t(i)), sig, c, k.q, all, plain);
    DstuUseCombs(true);
    const std::uint8_t fastCode = DstuVerify(1, hashOf(std::uint8_t(i)), sig, c, k.q, all, fast);
    EXPECT_EQ(fastCode, plainCode) << i;
    EXPECT_EQ(fast, plain) << i;
    if (i % 2 == 0) {
      EXPECT_TRUE(fast) << i;
    }
  }
  // The same presignature gives the same signature after the combs were made.
  Bytes48 again{};
  ASSERT_EQ(DstuSign(1, hashOf(5), c, k.d, k.q, &pre, dsGivenPresignature, again), crOk);
  EXPECT_EQ(again, withGiven);
  bool valid = false;
  EXPECT_EQ(DstuVerify(1, hashOf(5), again, c, k.q, all, valid), crOk);
  EXPECT_TRUE(valid);
}

// --- Every result code ------------------------------------------------------------------------

// (2^191 + 1)/3 is prime, and 2^191 = -1 modulo it, so 2^(191·2) = 1: the condition of
// Menezes, Okamoto and Vanstone fails.
constexpr const char* kMovPrime = "2AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB";

// The point of order 2: x = 0, y = √B. Added to P it gives a point of order 2n.
DstuPoint orderTwoPoint(const DstuCurve& c) {
  DstuPoint t;
  EXPECT_EQ(DecompressPoint(Bytes24{}, c, t), crOk);
  return t;
}

struct CodeCase {
  const char* name;
  std::uint8_t code;
  std::function<std::uint8_t()> run;
};

std::uint8_t signWith(const DstuCurve& c, unsigned flags, const DstuPresignature* pre = nullptr) {
  const KeyPair k = freshKeys(ProgramDstuCurve());
  Bytes48 sig{};
  return DstuSign(1, hashOf(1), c, k.d, k.q, pre, flags, sig);
}

std::uint8_t verifyWith(const DstuCurve& c, const DstuPoint& q, const Bytes48& sig,
                        unsigned flags = dvCheckParams | dvCheckPublicKey) {
  bool valid = true;
  const std::uint8_t code = DstuVerify(1, hashOf(1), sig, c, q, flags, valid);
  EXPECT_FALSE(valid);
  return code;
}

std::vector<CodeCase> codeCases() {
  const DstuCurve good = ProgramDstuCurve();
  auto with = [good](auto change) {
    DstuCurve c = good;
    change(c);
    return c;
  };
  const KeyPair k = freshKeys(good);
  const DstuPoint t = orderTwoPoint(good);
  DstuPoint pPlusT;
  DstuAdd(good, good.p, t, pPlusT);
  // s in bytes 0..23, r in bytes 24..47.
  Bytes48 rIsN{}, sIsZero{}, rIsZero{};
  std::memcpy(rIsN.data() + 24, good.n.data(), 24);
  rIsN[23] = 1;
  sIsZero[47] = 1;
  rIsZero[23] = 1;
  return {
      {"field of degree 162 (not prime)", crFieldDegree,
       [=] { return CheckFieldDegree(HexToBytes24("000000040000000000000000000000000000000000000081")); }},
      {"field polynomial of four terms", crFieldDegree,
       [=] { return signWith(with([](DstuCurve& c) { c.field[23] = 0x03; }), 0); }},
      {"A = 2", crCurveA, [=] { return CheckCurveCoefficients(2, good.b); }},
      {"A = 2 when signing", crCurveA,
       [=] { return signWith(with([](DstuCurve& c) { c.a = 2; }), dsCheckParams); }},
      {"B = 0", crCurveBZero, [=] { return CheckCurveCoefficients(1, Bytes24{}); }},
      {"B = 0 when verifying", crCurveBZero,
       [=] { return verifyWith(with([](DstuCurve& c) { c.b = {}; }), k.q, Bytes48{}); }},
      {"even n", crOrderEven,
       [=] { return CheckBasePointOrder(good.field, b24("40000000000000000000000069A779CAC1DABC6788F7474E")); }},
      {"n = 2^160: above the bound, but even", crOrderEven,
       [=] { return CheckBasePointOrder(good.field, b24("10000000000000000000000000000000000000000")); }},
      {"n = (2^61 - 1)(2^127 - 1), composite", crOrderNotPrime,
       [=] { return CheckBasePointOrder(good.field, b24("FFFFFFFFFFFFFFF7FFFFFFFFFFFFFFFE000000000000001")); }},
      {"n = 2^127 - 1 (prime, below 2^160)", crOrderTooSmall,
       [=] { return CheckBasePointOrder(good.field, b24("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")); }},
      {"n = (2^191 + 1)/3", crOrderMov,
       [=] { return CheckBasePointOrder(good.field, b24(kMovPrime)); }},
      {"base point at infinity", crBasePointInfinity,
       [=] { return CheckBasePoint(with([](DstuCurve& c) { c.p = {}; })); }},
      {"base point off the curve", crBasePointNotOnCurve,
       [=] { return CheckBasePoint(with([](DstuCurve& c) { c.p.y[23] ^= 1; })); }},
      {"base point of order 2n", crBasePointOrder,
       [=] { return CheckBasePoint(with([&](DstuCurve& c) { c.p = pPlusT; })); }},
      {"base point of order 2n when signing", crBasePointOrder,
       [=] { return signWith(with([&](DstuCurve& c) { c.p = pPlusT; }), dsCheckParams); }},
      {"wrong private key", crPrivateKey,
       [=] {
         Bytes24 d = k.d;
         d[23] ^= 1;
         Bytes48 sig{};
         return DstuSign(1, hashOf(1), good, d, k.q, nullptr, dsCheckPrivateKey, sig);
       }},
      {"public key at infinity", crPublicKeyInfinity,
       [=] { return verifyWith(good, DstuPoint{}, Bytes48{}); }},
      {"public key off the curve", crPublicKeyNotOnCurve,
       [=] {
         DstuPoint q = k.q;
         q.x[23] ^= 1;
         return verifyWith(good, q, Bytes48{});
       }},
      {"public key of order 2", crPublicKeyOrder, [=] { return CheckPublicKey(good, t); }},
      {"public key of order 2 when verifying", crPublicKeyOrder,
       [=] { return verifyWith(good, t, Bytes48{}); }},
      {"no presignature given", crPresignature,
       [=] { return signWith(good, dsGivenPresignature); }},
      {"presignature e = 0", crPresignature,
       [=] {
         DstuPresignature pre;
         return DstuMakePresignature(good, Bytes24{}, pre);
       }},
      {"given presignature with r = 0", crPresignatureRZero,
       [=] {
         DstuPresignature pre{b24("1234"), Bytes24{}}; // F_e = 0 makes h·F_e = 0
         return signWith(good, dsGivenPresignature, &pre);
       }},
      {"r = 0", crSignatureR, [=] { return verifyWith(good, k.q, rIsZero); }},
      {"r = n", crSignatureR, [=] { return verifyWith(good, k.q, rIsN); }},
      {"s = 0", crSignatureS, [=] { return verifyWith(good, k.q, sIsZero); }},
  };
}

TEST(DstuCodes, everyCodeIsReturnedWhereItBelongs) {
  for (const CodeCase& c : codeCases()) {
    EXPECT_EQ(int(c.run()), int(c.code)) << c.name << ": " << GetDstuErrorText(c.run());
  }
}

// s = 0 from a given presignature: e = n - d·r mod n makes e + d·r = 0.
TEST(DstuCodes, givenPresignatureWithZeroS) {
  const DstuCurve c = example163();
  const Bytes24 d = b24("1");
  DstuPoint q;
  ASSERT_EQ(DstuMultiply(c, d, c.p, q), crOk);
  q = DstuNegate(q);
  // With d = 1, s = e + r mod n; r is fixed by F_e, so choose e = n - r and F_e freely.
  DstuPresignature pre;
  pre.fe = b24("42A7D756D70E1C9BA62D2CB43707C35204EF3C67C");
  // e = n - r, r = 274EA2C0CAA014A0D80A424F59ADE7A93068D08A7 of this F_e and the example's
  // hash (see the worked example), n = 400000000000000000002BEC12BE2262D39BCF14D.
  pre.e = b24("18B15D3F355FEB5F27F5E99CB9103AB9A332FE8A6");
  Bytes48 sig{};
  EXPECT_EQ(DstuSign(1, exampleHash(), c, d, q, &pre, dsGivenPresignature, sig),
            crPresignatureSZero);
}

TEST(DstuCodes, everyCodeHasItsText) {
  EXPECT_EQ(GetDstuErrorText(crOrderMov),
            "Для порядку базової точки еліптичної кривої умова Менезеса-Окамото-Венстона не "
            "виконується");
  EXPECT_EQ(GetDstuErrorText(crPresignatureRZero),
            "Нульове значення r при заданому цифровому передпідписі");
}

// --- Texts --------------------------------------------------------------------------------------

TEST(DstuTexts, hexReadersAndWriter) {
  EXPECT_EQ(hex(HexToBytes24("0a0B")), std::string("0A0B").append(44, '0'));
  EXPECT_EQ(hex(HexToBytes24("ABC")), std::string("AB").append(46, '0')); // a lone digit is left
  EXPECT_EQ(hex(HexToBytes24(std::string(60, 'F'))), std::string(48, 'F'));
  EXPECT_EQ(hex(HexToBytes48(std::string(96, '1'))), std::string(96, '1'));
  EXPECT_THROW(HexToBytes24(""), EHexConvertError);
  EXPECT_THROW(HexToBytes24("0G"), EHexConvertError);
  EXPECT_THROW(HexToBytes48("12 4"), EHexConvertError);
  EXPECT_EQ(BytesToHex(std::array<std::uint8_t, 3>{0x00, 0xAB, 0x7F}), "00AB7F");
}

TEST(DstuTexts, synchroBytes) {
  const std::array<std::uint8_t, 8> s = {0x0A, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(SynchroMiddleByte(s), 4);
  // byte (10 mod 7 = 3) high, byte 7 low
  EXPECT_EQ(SynchroPairWord(s), 0x0307);
  const std::array<std::uint8_t, 8> t = {0x07, 1, 2, 3, 4, 5, 6, 0xEE};
  EXPECT_EQ(SynchroPairWord(t), 0x07EE); // index 0: never byte 7
}

} // namespace
} // namespace tavn::crypto::test
