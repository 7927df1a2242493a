#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavn::crypto::bignum {

// Unsigned integers of N 64-bit limbs, limb 0 the least significant, for the signatures of
// GOST R 34.10-94 (1024-bit p, 256-bit q). The routines that can see secrets (the private key,
// the nonce) run the same steps whatever the values: no branch and no memory index depends on
// them.
template <std::size_t N>
using Num = std::array<std::uint64_t, N>;

using u128 = unsigned __int128;

template <std::size_t N>
bool IsZero(const Num<N>& a) {
  std::uint64_t any = 0;
  for (const std::uint64_t l : a) any |= l;
  return any == 0;
}

// -1, 0 or 1; for public values only.
template <std::size_t N>
int Compare(const Num<N>& a, const Num<N>& b) {
  for (std::size_t i = N; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

template <std::size_t N>
int BitLength(const Num<N>& a) {
  for (std::size_t i = N; i-- > 0;) {
    if (a[i] != 0) return int(64 * i) + 64 - __builtin_clzll(a[i]);
  }
  return 0;
}

// r = a - b modulo 2^(64N); the borrow out (0 or 1).
template <std::size_t N>
std::uint64_t Sub(Num<N>& r, const Num<N>& a, const Num<N>& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const u128 d = u128(a[i]) - b[i] - borrow;
    r[i] = std::uint64_t(d);
    borrow = std::uint64_t(d >> 64) & 1;
  }
  return borrow;
}

// r = a + b modulo 2^(64N); the carry out.
template <std::size_t N>
std::uint64_t Add(Num<N>& r, const Num<N>& a, const Num<N>& b) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const u128 s = u128(a[i]) + b[i] + carry;
    r[i] = std::uint64_t(s);
    carry = std::uint64_t(s >> 64);
  }
  return carry;
}

// r = mask ? a : b, for a mask of all ones or zero.
template <std::size_t N>
void Select(Num<N>& r, std::uint64_t mask, const Num<N>& a, const Num<N>& b) {
  for (std::size_t i = 0; i < N; ++i) r[i] = (a[i] & mask) | (b[i] & ~mask);
}

// The value of a shorter or longer number in N limbs (the high limbs of a longer one must be
// zero for the value to survive).
template <std::size_t N, std::size_t M>
Num<N> Resize(const Num<M>& a) {
  Num<N> r{};
  for (std::size_t i = 0; i < N && i < M; ++i) r[i] = a[i];
  return r;
}

// x mod n for any n > 0, one bit of x at a time with a masked subtraction: slow, but it reduces
// numbers of any size by any modulus and does the same work for every x.
template <std::size_t N, std::size_t M>
Num<N> Reduce(const Num<M>& x, const Num<N>& n) {
  Num<N + 1> rem{}, wideN = Resize<N + 1>(n), diff;
  for (std::size_t bit = 64 * M; bit-- > 0;) {
    std::uint64_t in = (x[bit / 64] >> (bit % 64)) & 1;
    for (std::size_t i = 0; i < N + 1; ++i) {
      const std::uint64_t out = rem[i] >> 63;
      rem[i] = rem[i] << 1 | in;
      in = out;
    }
    const std::uint64_t borrow = Sub(diff, rem, wideN);
    Select(rem, borrow - 1, diff, rem); // rem >= n: take the difference
  }
  return Resize<N>(rem);
}

// The full product.
template <std::size_t N, std::size_t M>
Num<N + M> Mul(const Num<N>& a, const Num<M>& b) {
  Num<N + M> r{};
  for (std::size_t i = 0; i < N; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < M; ++j) {
      const u128 t = u128(a[i]) * b[j] + r[i + j] + carry;
      r[i + j] = std::uint64_t(t);
      carry = std::uint64_t(t >> 64);
    }
    r[i + M] = carry;
  }
  return r;
}

// Montgomery arithmetic modulo an odd n > 1 (R = 2^(64N)).
template <std::size_t N>
class Montgomery {
 public:
  explicit Montgomery(const Num<N>& n) : n_(n) {
    // -n^-1 mod 2^64 by Newton's iteration: each step doubles the correct low bits.
    std::uint64_t inv = n[0];
    for (int i = 0; i < 6; ++i) inv *= 2 - n[0] * inv;
    n0inv_ = ~inv + 1;
    Num<2 * N + 1> r2{};
    r2[2 * N] = 1;
    r2_ = Reduce(r2, n);
    Num<N + 1> r{};
    r[N] = 1;
    one_ = Reduce(r, n);
  }

  const Num<N>& modulus() const { return n_; }
  // a·b·R^-1 mod n, for a < R and b < n (or a < n and b < R).
  Num<N> Mul(const Num<N>& a, const Num<N>& b) const {
    std::uint64_t t[N + 2] = {};
    for (std::size_t i = 0; i < N; ++i) {
      std::uint64_t c = 0;
      for (std::size_t j = 0; j < N; ++j) {
        const u128 s = u128(a[j]) * b[i] + t[j] + c;
        t[j] = std::uint64_t(s);
        c = std::uint64_t(s >> 64);
      }
      u128 s = u128(t[N]) + c;
      t[N] = std::uint64_t(s);
      t[N + 1] = std::uint64_t(s >> 64);
      const std::uint64_t m = t[0] * n0inv_;
      s = u128(m) * n_[0] + t[0];
      c = std::uint64_t(s >> 64);
      for (std::size_t j = 1; j < N; ++j) {
        s = u128(m) * n_[j] + t[j] + c;
        t[j - 1] = std::uint64_t(s);
        c = std::uint64_t(s >> 64);
      }
      s = u128(t[N]) + c;
      t[N - 1] = std::uint64_t(s);
      t[N] = t[N + 1] + std::uint64_t(s >> 64);
    }
    // t < 2n: subtract n unless that borrows.
    Num<N> low, diff;
    for (std::size_t i = 0; i < N; ++i) low[i] = t[i];
    const std::uint64_t borrow = Sub(diff, low, n_);
    const std::uint64_t keep = std::uint64_t(0) - ((borrow & ~t[N]) & 1); // t < n
    Num<N> r;
    Select(r, keep, low, diff);
    return r;
  }
  Num<N> To(const Num<N>& a) const { return Mul(a, r2_); }  // a < R
  Num<N> From(const Num<N>& a) const {
    Num<N> one{};
    one[0] = 1;
    return Mul(a, one);
  }
  // a·b mod n for a < R, b < n.
  Num<N> MulMod(const Num<N>& a, const Num<N>& b) const { return Mul(Mul(a, b), r2_); }
  Num<N> One() const { return one_; }

  // base^e mod n in the ordinary form, for base < R; the exponent's E limbs are all walked,
  // four bits at a time, with the table entry picked by masks.
  template <std::size_t E>
  Num<N> Pow(const Num<N>& base, const Num<E>& e) const {
    std::array<Num<N>, 16> table;
    table[0] = one_;
    table[1] = To(base);
    for (std::size_t i = 2; i < 16; ++i) table[i] = Mul(table[i - 1], table[1]);
    Num<N> acc = one_;
    for (std::size_t nibble = 16 * E; nibble-- > 0;) {
      for (int s = 0; s < 4; ++s) acc = Mul(acc, acc);
      const std::uint64_t w = (e[nibble / 16] >> (4 * (nibble % 16))) & 0xF;
      Num<N> pick{};
      for (std::uint64_t i = 0; i < 16; ++i) {
        const std::uint64_t mask = std::uint64_t(0) - std::uint64_t(((i ^ w) - 1) >> 63);
        for (std::size_t l = 0; l < N; ++l) pick[l] |= table[i][l] & mask;
      }
      acc = Mul(acc, pick);
    }
    return From(acc);
  }

 private:
  Num<N> n_;
  std::uint64_t n0inv_ = 0;
  Num<N> r2_{};
  Num<N> one_{};
};

} // namespace tavn::crypto::bignum
