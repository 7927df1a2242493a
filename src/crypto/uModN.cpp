#include "uModN.h"

#include <bit>

namespace tavn::crypto::modn {

namespace {

using u128 = unsigned __int128;

// Four limbs: a remainder while reducing may be one bit longer than n.
using U256 = std::array<std::uint64_t, 4>;

// r - n when r >= n, else r; no branch.
void subtractIfNotBelow(U256& r, const U192& n) {
  U256 t;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint64_t ni = i < 3 ? n[i] : 0;
    const u128 d = u128(r[i]) - ni - borrow;
    t[i] = std::uint64_t(d);
    borrow = std::uint64_t(d >> 64) & 1;
  }
  const std::uint64_t keep = 0 - borrow; // all ones: r < n, keep r
  for (std::size_t i = 0; i < 4; ++i) r[i] = (r[i] & keep) | (t[i] & ~keep);
}

// The remainder of a number of `limbs` limbs modulo n, one bit at a time from the top.
U192 reduceBits(const std::uint64_t* c, int limbs, const U192& n) {
  U256 r{};
  for (int i = 64 * limbs - 1; i >= 0; --i) {
    r[3] = r[3] << 1 | r[2] >> 63;
    r[2] = r[2] << 1 | r[1] >> 63;
    r[1] = r[1] << 1 | r[0] >> 63;
    r[0] = r[0] << 1 | ((c[i / 64] >> (i % 64)) & 1);
    subtractIfNotBelow(r, n);
  }
  return {r[0], r[1], r[2]};
}

} // namespace

U192 FromBytes(std::span<const std::uint8_t, 24> bytes) {
  U192 a{};
  for (std::size_t limb = 0; limb < 3; ++limb) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i) v = v << 8 | bytes[8 * (2 - limb) + i];
    a[limb] = v;
  }
  a[2] &= ~(1ull << 63);
  return a;
}

void ToBytes(const U192& a, std::span<std::uint8_t, 24> bytes) {
  for (std::size_t limb = 0; limb < 3; ++limb) {
    std::uint64_t v = a[limb];
    for (int i = 7; i >= 0; --i) {
      bytes[8 * (2 - limb) + std::size_t(i)] = std::uint8_t(v);
      v >>= 8;
    }
  }
}

int BitLength(const U192& a) {
  for (int i = 2; i >= 0; --i) {
    if (a[std::size_t(i)] != 0) return 64 * i + std::bit_width(a[std::size_t(i)]);
  }
  return 0;
}

int Compare(const U192& a, const U192& b) {
  for (int i = 2; i >= 0; --i) {
    if (a[std::size_t(i)] != b[std::size_t(i)]) return a[std::size_t(i)] < b[std::size_t(i)] ? -1 : 1;
  }
  return 0;
}

std::uint64_t LessMask(const U192& a, const U192& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const u128 d = u128(a[i]) - b[i] - borrow;
    borrow = std::uint64_t(d >> 64) & 1;
  }
  return 0 - borrow;
}

U192 Sub(const U192& a, const U192& b) {
  U192 r;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const u128 d = u128(a[i]) - b[i] - borrow;
    r[i] = std::uint64_t(d);
    borrow = std::uint64_t(d >> 64) & 1;
  }
  return r;
}

U192 Add(const U192& a, const U192& b) {
  U192 r;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const u128 s = u128(a[i]) + b[i] + carry;
    r[i] = std::uint64_t(s);
    carry = std::uint64_t(s >> 64);
  }
  return r;
}

U192 KeepLowBits(const U192& a, int bits) {
  U192 r = a;
  for (int i = 0; i < 3; ++i) {
    const int low = 64 * i;
    if (bits <= low) {
      r[std::size_t(i)] = 0;
    } else if (bits < low + 64) {
      r[std::size_t(i)] &= (1ull << (bits - low)) - 1;
    }
  }
  return r;
}

U192 MulMod(const U192& a, const U192& b, const U192& n) {
  std::uint64_t c[6] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      const u128 t = u128(a[i]) * b[j] + c[i + j] + carry;
      c[i + j] = std::uint64_t(t);
      carry = std::uint64_t(t >> 64);
    }
    c[i + 3] = carry;
  }
  const U192 r = reduceBits(c, 6, n);
  for (auto& w : c) w = 0;
  return r;
}

U192 AddMod(const U192& a, const U192& b, const U192& n) {
  U256 s{};
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const u128 t = u128(a[i]) + b[i] + carry;
    s[i] = std::uint64_t(t);
    carry = std::uint64_t(t >> 64);
  }
  s[3] = carry;
  subtractIfNotBelow(s, n);
  return {s[0], s[1], s[2]};
}

U192 Mod(const U192& a, const U192& n) { return reduceBits(a.data(), 3, n); }

Montgomery::Montgomery(const U192& n) : n_(n) {
  // Newton's iteration for the inverse of n modulo 2^64 (n odd): each step doubles the bits.
  std::uint64_t inv = n[0];
  for (int i = 0; i < 6; ++i) inv *= 2 - n[0] * inv;
  n0inv_ = 0 - inv;
  const std::uint64_t r[4] = {0, 0, 0, 1}; // 2^192
  one_ = reduceBits(r, 4, n);
  r2_ = MulMod(one_, one_, n);
}

U192 Montgomery::Mul(const U192& a, const U192& b) const {
  std::uint64_t t[5] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      const u128 s = u128(a[j]) * b[i] + t[j] + carry;
      t[j] = std::uint64_t(s);
      carry = std::uint64_t(s >> 64);
    }
    u128 s = u128(t[3]) + carry;
    t[3] = std::uint64_t(s);
    t[4] = std::uint64_t(s >> 64);
    const std::uint64_t m = t[0] * n0inv_;
    s = u128(m) * n_[0] + t[0];
    carry = std::uint64_t(s >> 64);
    for (std::size_t j = 1; j < 3; ++j) {
      s = u128(m) * n_[j] + t[j] + carry;
      t[j - 1] = std::uint64_t(s);
      carry = std::uint64_t(s >> 64);
    }
    s = u128(t[3]) + carry;
    t[2] = std::uint64_t(s);
    t[3] = t[4] + std::uint64_t(s >> 64);
  }
  U256 r = {t[0], t[1], t[2], t[3]};
  subtractIfNotBelow(r, n_);
  return {r[0], r[1], r[2]};
}

U192 Montgomery::To(const U192& a) const { return Mul(a, r2_); }
U192 Montgomery::From(const U192& a) const { return Mul(a, U192{1, 0, 0}); }

U192 Montgomery::Pow(const U192& base, const U192& exponent) const {
  const U192 b = To(Mod(base, n_));
  U192 r = one_;
  for (int i = BitLength(exponent) - 1; i >= 0; --i) {
    r = Mul(r, r);
    if (Bit(exponent, i)) r = Mul(r, b);
  }
  return From(r);
}

} // namespace tavn::crypto::modn
