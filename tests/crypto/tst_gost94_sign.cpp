// GOST R 34.10-94 of the hex-text family: the standard's worked example through a given nonce,
// the default parameter set, round trips, refusals, and the big-number arithmetic under it
// against OpenSSL's BIGNUM.
#include <memory>
#include <random>
#include <string>

#include <openssl/bn.h>
#include <gtest/gtest.h>

#include "uBigNum.h"
#include "uGost94.h"
#include "uGost94Sign.h"
#include "uRandom.h"

namespace tavn::crypto::test {
namespace {

// --- OpenSSL's BIGNUM as the reference ------------------------------------------------------

struct BnFree {
  void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
struct CtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

BN_CTX* ctx() {
  static std::unique_ptr<BN_CTX, CtxFree> c(BN_CTX_new());
  return c.get();
}

Bn bn(std::string_view hex) {
  BIGNUM* b = nullptr;
  const std::string text(hex);
  if (BN_hex2bn(&b, text.c_str()) == 0) throw std::runtime_error("not hex: " + text);
  return Bn(b);
}

// Upper-case text of exactly `digits` digits.
std::string hexOf(const BIGNUM* b, std::size_t digits) {
  char* raw = BN_bn2hex(b);
  std::string text = raw;
  OPENSSL_free(raw);
  if (text == "0") text.clear();
  return std::string(digits - text.size(), '0') + text;
}

Bn modExp(const BIGNUM* base, const BIGNUM* e, const BIGNUM* m) {
  Bn r(BN_new());
  BN_mod_exp(r.get(), base, e, m, ctx());
  return r;
}

std::string padded(std::string_view text, std::size_t digits) {
  return std::string(digits - text.size(), '0') + std::string(text);
}

// A nonce source that gives one fixed k.
Gost94Nonce fixedNonce(std::string_view kText) {
  const std::string k(kText);
  return [k](const Gost94Small&, Gost94Small& out) {
    Gost94Words words;
    if (!HexToWords(words, k)) return false;
    out = {};
    for (std::size_t i = 0; i < words.size() && i < 8; ++i) {
      out[i / 2] |= std::uint64_t(words[i]) << (32 * (i % 2));
    }
    return true;
  };
}

struct KeyPair {
  std::string x, y;
};

// x random in 1..q - 1, y = a^x mod p computed by OpenSSL.
KeyPair keyPair(std::mt19937_64& rng, std::string_view p = kGost94DefaultP,
                std::string_view q = kGost94DefaultQ, std::string_view a = kGost94DefaultA) {
  const Bn qn = bn(q);
  Bn x(BN_new());
  do {
    std::string text;
    for (int i = 0; i < 64; ++i) text += "0123456789ABCDEF"[rng() % 16];
    BN_mod(x.get(), bn(text).get(), qn.get(), ctx());
  } while (BN_is_zero(x.get()));
  const Bn y = modExp(bn(a).get(), x.get(), bn(p).get());
  return {hexOf(x.get(), 64), hexOf(y.get(), 256)};
}

std::string randomHash(std::mt19937_64& rng) {
  std::string text;
  for (int i = 0; i < 64; ++i) text += "0123456789ABCDEF"[rng() % 16];
  return text;
}

bool verifies(std::string_view hash, std::string_view y, std::string_view signature,
              std::string_view p = "", std::string_view q = "", std::string_view a = "") {
  bool valid = true;
  EXPECT_TRUE(Gost94Verify(hash, y, signature, p, q, a, valid)) << signature;
  return valid;
}

// --- The parameters -------------------------------------------------------------------------

TEST(Gost94Params, defaultsAreAValidSetOf1024And256Bits) {
  const Bn p = bn(kGost94DefaultP), q = bn(kGost94DefaultQ), a = bn(kGost94DefaultA);
  EXPECT_EQ(BN_num_bits(p.get()), 1024);
  EXPECT_EQ(BN_num_bits(q.get()), 256);
  EXPECT_EQ(BN_check_prime(p.get(), ctx(), nullptr), 1);
  EXPECT_EQ(BN_check_prime(q.get(), ctx(), nullptr), 1);
  Bn pMinusOne(BN_dup(p.get())), rem(BN_new());
  BN_sub_word(pMinusOne.get(), 1);
  BN_mod(rem.get(), pMinusOne.get(), q.get(), ctx());
  EXPECT_TRUE(BN_is_zero(rem.get())) << "q does not divide p - 1";
  EXPECT_TRUE(BN_is_one(modExp(a.get(), q.get(), p.get()).get())) << "a is not of order q";
  EXPECT_FALSE(BN_is_one(a.get()));

  Gost94SignParams params;
  ASSERT_TRUE(SetSignParams("", "", "", params));
  Gost94SignParams explicitParams;
  ASSERT_TRUE(SetSignParams(kGost94DefaultP, kGost94DefaultQ, kGost94DefaultA, explicitParams));
  EXPECT_EQ(params.p, explicitParams.p);
  EXPECT_EQ(params.q, explicitParams.q);
  EXPECT_EQ(params.a, explicitParams.a);
}

TEST(Gost94Params, unusableSetsAreRefused) {
  const std::string p(kGost94DefaultP), q(kGost94DefaultQ), a(kGost94DefaultA);
  std::string evenP = p, evenQ = q, otherA = a;
  evenP.back() = 'E';
  evenQ.back() = 'E';
  otherA.back() = otherA.back() == '1' ? '2' : '1';
  const std::string one = padded("1", 256), pItself = p;
  struct Case {
    const char* name;
    std::string p, q, a;
  } cases[] = {
      {"p of 255 digits", p.substr(1), "", ""},
      {"q of 65 digits", "", q + "0", ""},
      {"a with G", "", "", "G" + a.substr(1)},
      {"even p", evenP, "", ""},
      {"even q", "", evenQ, ""},
      {"q not dividing p - 1", "", padded("65", 64), ""},
      {"a = 1", "", "", one},
      {"a = p", "", "", pItself},
      {"a not of order q", "", "", otherA},
  };
  for (const Case& c : cases) {
    Gost94SignParams params;
    EXPECT_FALSE(SetSignParams(c.p, c.q, c.a, params)) << c.name;
    std::string signature = "untouched";
    EXPECT_FALSE(
        Gost94Sign(std::string(64, '1'), std::string(64, '2'), c.p, c.q, c.a, signature))
        << c.name;
    EXPECT_EQ(signature, "untouched") << c.name;
  }
}

// --- The standard's worked example ------------------------------------------------------------

// GOST R 34.10-94, its example: the 512-bit test parameters (id-GostR3410-94-TestParamSet),
// written in the family's 256-digit form with leading zeros, the private key x, the secret
// number k and the hash h(M) it prints; the signature (r, s) must come out as printed.
TEST(Gost94Sign, theStandardsWorkedExampleThroughAGivenNonce) {
  const std::string p = padded(
      "EE8172AE8996608FB69359B89EB82A69854510E2977A4D63BC97322CE5DC3386"
      "EA0A12B343E9190F23177539845839786BB0C345D165976EF2195EC9B1C379E3",
      256);
  const std::string q = "98915E7EC8265EDFCDA31E88F24809DDB064BDC7285DD50D7289F0AC6F49DD2D";
  const std::string a = padded(
      "9E96031500C8774A869582D4AFDE2127AFAD2538B4B6270A6F7C8837B50D50F2"
      "06755984A49E509304D648BE2AB5AAB18EBE2CD46AC3D8495B142AA6CE23E21C",
      256);
  const std::string x = "3036314538303830343630454235324435324234314132373832433138443046";
  const std::string k = "90F3A564439242F5186EBB224C8E223811B7105C64E4F5390807E6362DF4C72A";
  const std::string h = "3534454132454236443134453437313943363345374143423445413631454230";
  const std::string r = "3E5F895E276D81D2D52C0763270A458157B784C57ABDBD807BC44FD43A32AC06";
  const std::string s = "3F0DD5D4400D47C08E4CE505FF7434B6DBF729592E37C74856DAB85115A60955";

  std::string signature;
  ASSERT_TRUE(Gost94Sign(h, x, p, q, a, signature, fixedNonce(k)));
  EXPECT_EQ(signature, r + s);

  const std::string y = hexOf(modExp(bn(a).get(), bn(x).get(), bn(p).get()).get(), 256);
  EXPECT_TRUE(verifies(h, y, signature, p, q, a));
  EXPECT_FALSE(verifies(h, y, signature, "", "", "")) << "checked under other parameters";
  std::string otherHash = h;
  otherHash.back() = '1';
  EXPECT_FALSE(verifies(otherHash, y, signature, p, q, a));
}

// --- Signing and verifying on the default set -------------------------------------------------

TEST(Gost94Sign, roundTripsOnTheDefaultSetAndFreshNonces) {
  std::mt19937_64 rng(341094);
  for (int i = 0; i < 4; ++i) {
    const KeyPair keys = keyPair(rng);
    const std::string hash = randomHash(rng);
    std::string first, second;
    ASSERT_TRUE(Gost94Sign(hash, keys.x, "", "", "", first));
    ASSERT_TRUE(Gost94Sign(hash, keys.x, "", "", "", second));
    EXPECT_EQ(first.size(), 128u);
    EXPECT_NE(first, second) << "the same nonce twice";
    EXPECT_TRUE(verifies(hash, keys.y, first));
    EXPECT_TRUE(verifies(hash, keys.y, second));
    EXPECT_TRUE(verifies(hash, keys.y, first, kGost94DefaultP, kGost94DefaultQ, kGost94DefaultA));

    const KeyPair other = keyPair(rng);
    EXPECT_FALSE(verifies(hash, other.y, first)) << "another key";
    EXPECT_FALSE(verifies(randomHash(rng), keys.y, first)) << "another hash";
    for (const std::size_t at : {0u, 63u, 64u, 127u}) {
      std::string changed = first;
      changed[at] = changed[at] == '1' ? '2' : '1';
      bool valid = true;
      // A change may push r or s past q: still well-formed, still invalid.
      ASSERT_TRUE(Gost94Verify(hash, keys.y, changed, "", "", "", valid)) << at;
      EXPECT_FALSE(valid) << "digit " << at << " changed";
    }
  }
}

// Signatures made with chosen nonces are those of the formulas, computed by OpenSSL.
TEST(Gost94Sign, signaturesMatchTheFormulasComputedIndependently) {
  std::mt19937_64 rng(2814);
  const Bn p = bn(kGost94DefaultP), q = bn(kGost94DefaultQ), a = bn(kGost94DefaultA);
  for (int i = 0; i < 6; ++i) {
    const KeyPair keys = keyPair(rng);
    const KeyPair nonce = keyPair(rng); // its x serves as k
    std::string hash = randomHash(rng);
    if (i == 0) hash = std::string(kGost94DefaultQ); // h ≡ 0 (mod q) is taken as 1
    if (i == 1) hash = std::string(64, 'F');          // h above q

    std::string signature;
    ASSERT_TRUE(Gost94Sign(hash, keys.x, "", "", "", signature, fixedNonce(nonce.x)));

    Bn m(BN_new()), r(BN_new()), s(BN_new()), t(BN_new());
    BN_mod(m.get(), bn(hash).get(), q.get(), ctx());
    if (BN_is_zero(m.get())) BN_one(m.get());
    BN_mod(r.get(), modExp(a.get(), bn(nonce.x).get(), p.get()).get(), q.get(), ctx());
    BN_mod_mul(s.get(), bn(keys.x).get(), r.get(), q.get(), ctx());
    BN_mod_mul(t.get(), bn(nonce.x).get(), m.get(), q.get(), ctx());
    BN_mod_add(s.get(), s.get(), t.get(), q.get(), ctx());
    EXPECT_EQ(signature, hexOf(r.get(), 64) + hexOf(s.get(), 64)) << "case " << i;
    EXPECT_TRUE(verifies(hash, keys.y, signature)) << "case " << i;
  }
}

TEST(Gost94Sign, badTextsAreRefused) {
  std::mt19937_64 rng(7);
  const KeyPair keys = keyPair(rng);
  const std::string hash = randomHash(rng);
  std::string signature;
  ASSERT_TRUE(Gost94Sign(hash, keys.x, "", "", "", signature));

  struct Case {
    const char* name;
    std::string hash, x, y, signature;
  } cases[] = {
      {"hash of 63 digits", hash.substr(1), keys.x, keys.y, signature},
      {"hash of 65 digits", hash + "0", keys.x, keys.y, signature},
      {"hash with G", "G" + hash.substr(1), keys.x, keys.y, signature},
      {"key of 63 digits", hash, keys.x.substr(1), keys.y.substr(1), signature},
      {"key of 65 digits", hash, keys.x + "0", keys.y + "0", signature},
      {"key with G", hash, "G" + keys.x.substr(1), "G" + keys.y.substr(1), signature},
      {"signature of 127 digits", hash, keys.x, keys.y, signature.substr(1)},
      {"signature of 129 digits", hash, keys.x, keys.y, signature + "0"},
      {"signature with G", hash, keys.x, keys.y, signature.substr(0, 127) + "G"},
  };
  for (const Case& c : cases) {
    bool valid = true;
    const bool wellFormed = Gost94Verify(c.hash, c.y, c.signature, "", "", "", valid);
    EXPECT_FALSE(wellFormed && valid) << c.name;
    if (std::string(c.name).starts_with("signature")) continue;
    std::string out = "untouched";
    EXPECT_FALSE(Gost94Sign(c.hash, c.x, "", "", "", out)) << c.name;
    EXPECT_EQ(out, "untouched") << c.name;
  }
}

TEST(Gost94Sign, signatureValuesOutsideTheRangeAreInvalid) {
  std::mt19937_64 rng(11);
  const KeyPair keys = keyPair(rng);
  const std::string hash = randomHash(rng);
  std::string signature;
  ASSERT_TRUE(Gost94Sign(hash, keys.x, "", "", "", signature));
  const std::string r = signature.substr(0, 64), s = signature.substr(64);
  const std::string q(kGost94DefaultQ), zero(64, '0');
  struct Case {
    const char* name;
    std::string signature;
  } cases[] = {
      {"s = q", r + q},
      {"r = q", q + s},
      {"s = 0", r + zero},
      {"r = 0", zero + s},
      {"s all F", r + std::string(64, 'F')},
  };
  for (const Case& c : cases) {
    bool valid = true;
    EXPECT_TRUE(Gost94Verify(hash, keys.y, c.signature, "", "", "", valid)) << c.name;
    EXPECT_FALSE(valid) << c.name;
  }
  // A public key outside 2..p - 1 is not one.
  for (const std::string& y :
       {padded("1", 256), std::string(kGost94DefaultP), std::string(256, 'F')}) {
    bool valid = true;
    EXPECT_FALSE(Gost94Verify(hash, y, signature, "", "", "", valid));
    EXPECT_FALSE(valid);
  }
}

TEST(Gost94Sign, nonceOutsideTheRangeOrNoRandomNumbersRefuseToSign) {
  std::mt19937_64 rng(13);
  const KeyPair keys = keyPair(rng);
  const std::string hash = randomHash(rng);
  for (const std::string& k : {std::string(64, '0'), std::string(kGost94DefaultQ),
                               std::string(64, 'F')}) {
    std::string out = "untouched";
    EXPECT_FALSE(Gost94Sign(hash, keys.x, "", "", "", out, fixedNonce(k))) << k;
    EXPECT_EQ(out, "untouched");
  }
  std::string out = "untouched";
  EXPECT_FALSE(Gost94Sign(hash, std::string(64, '0'), "", "", "", out)) << "private key 0";
  EXPECT_FALSE(Gost94Sign(hash, std::string(kGost94DefaultQ), "", "", "", out)) << "x = q";

  SetPhysicalSource([](std::uint8_t*, std::size_t) { return false; });
  EXPECT_FALSE(Gost94Sign(hash, keys.x, "", "", "", out));
  SetPhysicalSource(nullptr);
  EXPECT_EQ(out, "untouched");

  // The system's nonces stay below q for a q of any bit length.
  Gost94Small q{}, k{};
  q[0] = 0x1D; // 29
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(Gost94SystemNonce(q, k));
    EXPECT_GE(k[0], 1u);
    EXPECT_LT(k[0], 29u);
    EXPECT_EQ(k[1] | k[2] | k[3], 0u);
  }
}

// --- The arithmetic under it ------------------------------------------------------------------

template <std::size_t N>
bignum::Num<N> numOf(std::string_view hex) {
  Gost94Words words;
  const std::string text = padded(hex, 16 * N);
  if (!HexToWords(words, text)) throw std::runtime_error("bad hex");
  bignum::Num<N> n{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    n[i / 2] |= std::uint64_t(words[i]) << (32 * (i % 2));
  }
  return n;
}
template <std::size_t N>
std::string textOf(const bignum::Num<N>& n) {
  std::array<std::uint32_t, 2 * N> words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = std::uint32_t(n[i / 2] >> (32 * (i % 2)));
  }
  return WordsToHex(words.data(), words.size());
}

TEST(Gost94Arithmetic, powersAndRemaindersAgreeWithOpenSsl) {
  std::mt19937_64 rng(1024);
  auto randomHex = [&](std::size_t digits) {
    std::string text;
    for (std::size_t i = 0; i < digits; ++i) text += "0123456789ABCDEF"[rng() % 16];
    return text;
  };
  for (int i = 0; i < 20; ++i) {
    // Moduli of full and of shorter length, odd; bases above the modulus too.
    std::string n = randomHex(i % 3 == 0 ? 128 : 256);
    if (i == 1) n = std::string(256, 'F');
    n.back() = "13579BDF"[rng() % 8];
    const std::string base = randomHex(256), e = randomHex(64);
    const bignum::Montgomery<16> m(numOf<16>(n));
    const Bn nn = bn(n);
    EXPECT_EQ(textOf(m.Pow(numOf<16>(base), numOf<4>(e))),
              hexOf(modExp(bn(base).get(), bn(e).get(), nn.get()).get(), 256))
        << "power, case " << i;

    Bn rem(BN_new());
    const std::string q = randomHex(i % 2 == 0 ? 64 : 17);
    BN_mod(rem.get(), bn(base).get(), bn(q).get(), ctx());
    if (!BN_is_zero(bn(q).get())) {
      EXPECT_EQ(textOf(bignum::Reduce(numOf<16>(base), numOf<4>(q))), hexOf(rem.get(), 64))
          << "remainder, case " << i;
    }
    Bn prod(BN_new());
    const std::string b = randomHex(256);
    BN_mod_mul(prod.get(), bn(base).get(), bn(b).get(), nn.get(), ctx());
    Bn bReduced(BN_new());
    BN_mod(bReduced.get(), bn(b).get(), nn.get(), ctx());
    EXPECT_EQ(textOf(m.MulMod(numOf<16>(base), numOf<16>(hexOf(bReduced.get(), 256)))),
              hexOf(prod.get(), 256))
        << "product, case " << i;
  }
}

} // namespace
} // namespace tavn::crypto::test
