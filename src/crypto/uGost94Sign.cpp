#include "uGost94Sign.h"

#include "uGost94.h"
#include "uRandom.h"
#include "uWipe.h"

namespace tavn::crypto {

namespace {

using bignum::Num;

constexpr std::size_t kBigDigits = 256;
constexpr std::size_t kSmallDigits = 64;
constexpr int kSignAttempts = 64;

// A text of exactly 16·N digits.
template <std::size_t N>
bool numberOf(std::string_view text, Num<N>& out) {
  if (text.size() != 16 * N) return false;
  Gost94Words words;
  if (!HexToWords(words, text)) return false;
  Num<N> n{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    n[i / 2] |= std::uint64_t(words[i]) << (32 * (i % 2));
  }
  SecureWipe(words.data(), words.size() * sizeof(std::uint32_t));
  out = n;
  SecureWipe(n);
  return true;
}

template <std::size_t N>
std::string textOf(const Num<N>& n) {
  std::array<std::uint32_t, 2 * N> words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = std::uint32_t(n[i / 2] >> (32 * (i % 2)));
  }
  return WordsToHex(words.data(), words.size());
}

bool isOne(const Gost94Big& a) {
  Gost94Big one{};
  one[0] = 1;
  return bignum::Compare(a, one) == 0;
}

// (a + b) mod q for a, b < q, without a branch on the values.
Gost94Small addMod(const Gost94Small& a, const Gost94Small& b, const Gost94Small& q) {
  Gost94Small sum, diff, r;
  const std::uint64_t carry = bignum::Add(sum, a, b);
  const std::uint64_t borrow = bignum::Sub(diff, sum, q);
  // Take the difference when the sum overflowed or is at least q.
  const std::uint64_t take = std::uint64_t(0) - ((carry | (borrow ^ 1)) & 1);
  bignum::Select(r, take, diff, sum);
  return r;
}

bool checkParams(Gost94SignParams& params) {
  const Gost94Big& p = params.p;
  const Gost94Small& q = params.q;
  if ((p[0] & 1) == 0 || (q[0] & 1) == 0) return false;
  if (bignum::BitLength(q) < 2) return false; // q > 2
  if (bignum::Compare(bignum::Resize<16>(q), p) >= 0) return false;
  Gost94Big pMinusOne = p;
  pMinusOne[0] -= 1; // p is odd
  if (!bignum::IsZero(bignum::Reduce(pMinusOne, q))) return false;
  if (bignum::BitLength(params.a) < 2 || bignum::Compare(params.a, p) >= 0) return false;
  const bignum::Montgomery<16> mp(p);
  return isOne(mp.Pow(params.a, q));
}

const Gost94SignParams* defaultParams() {
  static const Gost94SignParams* params = [] {
    static Gost94SignParams p;
    const bool ok = numberOf(kGost94DefaultP, p.p) && numberOf(kGost94DefaultQ, p.q) &&
                    numberOf(kGost94DefaultA, p.a) && checkParams(p);
    return ok ? &p : nullptr;
  }();
  return params;
}

} // namespace

bool SetSignParams(std::string_view pText, std::string_view qText, std::string_view aText,
                   Gost94SignParams& params) {
  try {
    const Gost94SignParams* defaults = defaultParams();
    if (defaults == nullptr) return false;
    if (pText.empty() && qText.empty() && aText.empty()) {
      params = *defaults;
      return true;
    }
    Gost94SignParams p = *defaults;
    if ((!pText.empty() && !numberOf(pText, p.p)) || (!qText.empty() && !numberOf(qText, p.q)) ||
        (!aText.empty() && !numberOf(aText, p.a))) {
      return false;
    }
    if (!checkParams(p)) return false;
    params = p;
    return true;
  } catch (...) {
    return false;
  }
}

bool Gost94SystemNonce(const Gost94Small& q, Gost94Small& k) {
  const int bits = bignum::BitLength(q);
  if (bits < 2) return false;
  // Uniform in 1..q - 1: numbers of q's bit length drawn until one falls below q (at most half
  // of them are refused).
  for (int attempt = 0; attempt < 256; ++attempt) {
    Gost94Small candidate{};
    if (!PhysicalBytes(reinterpret_cast<std::uint8_t*>(candidate.data()), sizeof(candidate))) {
      return false;
    }
    for (std::size_t i = 0; i < candidate.size(); ++i) {
      const int low = 64 * int(i);
      if (bits <= low) {
        candidate[i] = 0;
      } else if (bits < low + 64) {
        candidate[i] &= (std::uint64_t(1) << (bits - low)) - 1;
      }
    }
    if (!bignum::IsZero(candidate) && bignum::Compare(candidate, q) < 0) {
      k = candidate;
      SecureWipe(candidate);
      return true;
    }
  }
  return false;
}

bool Gost94Sign(std::string_view hashText, std::string_view privateKeyText, std::string_view pText,
                std::string_view qText, std::string_view aText, std::string& signature,
                const Gost94Nonce& nonce) {
  Gost94Small x{}, k{}, xr{}, km{};
  AtExit wipe{[&] {
    SecureWipe(x);
    SecureWipe(k);
    SecureWipe(xr);
    SecureWipe(km);
  }};
  try {
    Gost94Small hash{};
    Gost94SignParams params;
    if (!numberOf(hashText, hash) || !numberOf(privateKeyText, x) ||
        !SetSignParams(pText, qText, aText, params) || !nonce) {
      return false;
    }
    const Gost94Small& q = params.q;
    const bignum::Montgomery<16> mp(params.p);
    const bignum::Montgomery<4> mq(q);
    Gost94Small m = bignum::Reduce(hash, q);
    if (bignum::IsZero(m)) m[0] = 1;
    x = bignum::Reduce(x, q);
    if (bignum::IsZero(x)) return false;
    for (int attempt = 0; attempt < kSignAttempts; ++attempt) {
      if (!nonce(q, k) || bignum::IsZero(k) || bignum::Compare(k, q) >= 0) return false;
      const Gost94Small r = bignum::Reduce(mp.Pow(params.a, k), q);
      if (bignum::IsZero(r)) continue;
      xr = mq.MulMod(x, r);
      km = mq.MulMod(k, m);
      const Gost94Small s = addMod(xr, km, q);
      if (bignum::IsZero(s)) continue;
      signature = textOf(r) + textOf(s);
      return true;
    }
    return false;
  } catch (...) {
    return false;
  }
}

bool Gost94Verify(std::string_view hashText, std::string_view publicKeyText,
                  std::string_view signatureText, std::string_view pText, std::string_view qText,
                  std::string_view aText, bool& valid) {
  valid = false;
  try {
    Gost94Small hash{}, r{}, s{};
    Gost94Big y{};
    Gost94SignParams params;
    if (signatureText.size() != 2 * kSmallDigits || !numberOf(hashText, hash) ||
        !numberOf(publicKeyText, y) || !numberOf(signatureText.substr(0, kSmallDigits), r) ||
        !numberOf(signatureText.substr(kSmallDigits), s) ||
        !SetSignParams(pText, qText, aText, params)) {
      return false;
    }
    const Gost94Small& q = params.q;
    if (bignum::BitLength(y) < 2 || bignum::Compare(y, params.p) >= 0) return false;
    if (bignum::IsZero(r) || bignum::IsZero(s) || bignum::Compare(r, q) >= 0 ||
        bignum::Compare(s, q) >= 0) {
      return true;
    }
    const bignum::Montgomery<16> mp(params.p);
    const bignum::Montgomery<4> mq(q);
    Gost94Small m = bignum::Reduce(hash, q);
    if (bignum::IsZero(m)) m[0] = 1;
    Gost94Small qMinusTwo{}, two{}, qMinusR{};
    two[0] = 2;
    bignum::Sub(qMinusTwo, q, two);
    bignum::Sub(qMinusR, q, r);
    const Gost94Small v = mq.Pow(m, qMinusTwo);
    const Gost94Small z1 = mq.MulMod(s, v);
    const Gost94Small z2 = mq.MulMod(qMinusR, v);
    const Gost94Big u = mp.MulMod(mp.Pow(params.a, z1), mp.Pow(y, z2));
    valid = bignum::Compare(bignum::Reduce(u, q), r) == 0;
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace tavn::crypto
