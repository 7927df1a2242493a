#include "uGf2m.h"

#include <atomic>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVN_HAVE_CLMUL 1
#endif

#include "uWipe.h"

namespace tavn::crypto {

namespace {

// --- Carry-less products of 64-bit words ------------------------------------------------------

// The low 64 bits of the carry-less product by ordinary multiplications of masked words: the
// bits of each operand are taken four apart, so the carries of a product stay inside the gaps
// and the masks at the end drop them.
std::uint64_t bmul64(std::uint64_t x, std::uint64_t y) {
  constexpr std::uint64_t m0 = 0x1111111111111111ull, m1 = m0 << 1, m2 = m0 << 2, m3 = m0 << 3;
  const std::uint64_t x0 = x & m0, x1 = x & m1, x2 = x & m2, x3 = x & m3;
  const std::uint64_t y0 = y & m0, y1 = y & m1, y2 = y & m2, y3 = y & m3;
  std::uint64_t z0 = (x0 * y0) ^ (x1 * y3) ^ (x2 * y2) ^ (x3 * y1);
  std::uint64_t z1 = (x0 * y1) ^ (x1 * y0) ^ (x2 * y3) ^ (x3 * y2);
  std::uint64_t z2 = (x0 * y2) ^ (x1 * y1) ^ (x2 * y0) ^ (x3 * y3);
  std::uint64_t z3 = (x0 * y3) ^ (x1 * y2) ^ (x2 * y1) ^ (x3 * y0);
  return (z0 & m0) | (z1 & m1) | (z2 & m2) | (z3 & m3);
}

std::uint64_t reverseBits(std::uint64_t x) {
  x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
  x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
  x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
  return __builtin_bswap64(x);
}

// The full 128-bit product: the high half is the low half of the product of the reversed
// words, reversed and shifted by one.
void clmulSoft(std::uint64_t a, std::uint64_t b, std::uint64_t& lo, std::uint64_t& hi) {
  lo = bmul64(a, b);
  hi = reverseBits(bmul64(reverseBits(a), reverseBits(b))) >> 1;
}

template <typename Clmul>
void mul3(const std::uint64_t* a, const std::uint64_t* b, std::uint64_t (&c)[6], Clmul clmul) {
  // Three-term Karatsuba: six products instead of nine.
  std::uint64_t p00[2], p11[2], p22[2], p01[2], p02[2], p12[2];
  clmul(a[0], b[0], p00[0], p00[1]);
  clmul(a[1], b[1], p11[0], p11[1]);
  clmul(a[2], b[2], p22[0], p22[1]);
  clmul(a[0] ^ a[1], b[0] ^ b[1], p01[0], p01[1]);
  clmul(a[0] ^ a[2], b[0] ^ b[2], p02[0], p02[1]);
  clmul(a[1] ^ a[2], b[1] ^ b[2], p12[0], p12[1]);
  // The coefficients of X^0..X^4 (X = 2^64), each 128 bits:
  //   C0 = P00, C1 = P01 + P00 + P11, C2 = P02 + P00 + P22 + P11, C3 = P12 + P11 + P22, C4 = P22.
  std::uint64_t k[5][2];
  for (int h = 0; h < 2; ++h) {
    k[0][h] = p00[h];
    k[1][h] = p01[h] ^ p00[h] ^ p11[h];
    k[2][h] = p02[h] ^ p00[h] ^ p22[h] ^ p11[h];
    k[3][h] = p12[h] ^ p11[h] ^ p22[h];
    k[4][h] = p22[h];
  }
  c[0] = k[0][0];
  c[1] = k[0][1] ^ k[1][0];
  c[2] = k[1][1] ^ k[2][0];
  c[3] = k[2][1] ^ k[3][0];
  c[4] = k[3][1] ^ k[4][0];
  c[5] = k[4][1];
}

#ifdef TAVN_HAVE_CLMUL
__attribute__((target("pclmul,sse2"))) inline void clmulHw(std::uint64_t a, std::uint64_t b,
                                                            std::uint64_t& lo,
                                                            std::uint64_t& hi) {
  const __m128i r = _mm_clmulepi64_si128(_mm_cvtsi64_si128(std::int64_t(a)),
                                         _mm_cvtsi64_si128(std::int64_t(b)), 0x00);
  lo = std::uint64_t(_mm_cvtsi128_si64(r));
  hi = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(r, r)));
}

__attribute__((target("pclmul,sse2"))) void mul3Hw(const std::uint64_t* a,
                                                    const std::uint64_t* b,
                                                    std::uint64_t (&c)[6]) {
  mul3(a, b, c, clmulHw);
}

__attribute__((target("pclmul,sse2"))) void sqr3Hw(const std::uint64_t* a,
                                                    std::uint64_t (&c)[6]) {
  clmulHw(a[0], a[0], c[0], c[1]);
  clmulHw(a[1], a[1], c[2], c[3]);
  clmulHw(a[2], a[2], c[4], c[5]);
}

bool cpuHasClmul() { return __builtin_cpu_supports("pclmul"); }
#else
bool cpuHasClmul() { return false; }
#endif

void mul3Soft(const std::uint64_t* a, const std::uint64_t* b, std::uint64_t (&c)[6]) {
  mul3(a, b, c, clmulSoft);
}

// Squaring spreads the bits apart: bit i goes to bit 2i.
std::uint64_t spread32(std::uint64_t x) {
  x &= 0xFFFFFFFFull;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
  x = (x | (x << 2)) & 0x3333333333333333ull;
  x = (x | (x << 1)) & 0x5555555555555555ull;
  return x;
}

void sqr3Soft(const std::uint64_t* a, std::uint64_t (&c)[6]) {
  for (int i = 0; i < 3; ++i) {
    c[2 * i] = spread32(a[i]);
    c[2 * i + 1] = spread32(a[i] >> 32);
  }
}

std::atomic<bool>& hardwareFlag() {
  static std::atomic<bool> flag{cpuHasClmul()};
  return flag;
}

} // namespace

// --- The polynomial ---------------------------------------------------------------------------

std::optional<Gf2mPolynomial> Gf2mPolynomial::FromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != 24) return std::nullopt;
  std::array<int, 5> bits{};
  int count = 0;
  for (int bit = 191; bit >= 0; --bit) {
    if ((bytes[23 - bit / 8] >> (bit % 8)) & 1) {
      if (count == 5) return std::nullopt;
      bits[count++] = bit;
    }
  }
  if (count != 3 && count != 5) return std::nullopt;
  Gf2mPolynomial p;
  p.m = bits[0];
  p.middleCount = count - 2;
  for (int i = 0; i < p.middleCount; ++i) p.middle[i] = bits[1 + i];
  // The reduction folds whole words: the middle terms must lie in the lowest word and at
  // least a word below the degree, and the constant term must be there.
  if (bits[count - 1] != 0 || p.m < 128 || p.middle[0] >= 64 || p.m - p.middle[0] < 64) {
    return std::nullopt;
  }
  return p;
}

Bytes24 Gf2mPolynomial::ToBytes() const {
  Bytes24 out{};
  if (m <= 0 || m > 191) return out;
  auto set = [&out](int bit) { out[23 - bit / 8] |= std::uint8_t(1u << (bit % 8)); };
  set(m);
  for (int i = 0; i < middleCount; ++i) set(middle[i]);
  set(0);
  return out;
}

// --- The field --------------------------------------------------------------------------------

Gf2mField::Gf2mField(const Gf2mPolynomial& polynomial) : poly_(polynomial) {
  // Tr(x^j) are the power sums of the roots of the field polynomial, so Newton's identities
  // give them from its few coefficients: s_j = sum over the terms c_(m-i) of s_(j-i), plus
  // c_(m-j) when j is odd.
  const int m = poly_.m;
  std::array<std::uint8_t, 192> s{};
  s[0] = std::uint8_t(m & 1);
  auto isTerm = [this](int exponent) {
    if (exponent == 0) return true;
    for (int i = 0; i < poly_.middleCount; ++i) {
      if (poly_.middle[i] == exponent) return true;
    }
    return false;
  };
  for (int j = 1; j < m && j < 192; ++j) {
    std::uint8_t v = 0;
    for (int t = 0; t < poly_.middleCount; ++t) {
      const int i = m - poly_.middle[t];
      if (i <= j - 1) v ^= s[j - i];
    }
    if ((j & 1) && isTerm(m - j)) v ^= 1;
    s[j] = v;
  }
  for (int j = 0; j < m && j < 192; ++j) {
    if (s[j]) traceMask_[j / 64] |= 1ull << (j % 64);
  }
}

Gf2mField::Element Gf2mField::FromBytes(std::span<const std::uint8_t, 24> bytes) const {
  Element a{};
  for (int limb = 0; limb < 3; ++limb) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | bytes[std::size_t(8 * (2 - limb) + i)];
    a[limb] = v;
  }
  const int m = poly_.m;
  for (int limb = 0; limb < 3; ++limb) {
    const int low = 64 * limb;
    if (m <= low) {
      a[limb] = 0;
    } else if (m < low + 64) {
      a[limb] &= (1ull << (m - low)) - 1;
    }
  }
  return a;
}

void Gf2mField::ToBytes(const Element& a, std::span<std::uint8_t, 24> bytes) {
  for (int limb = 0; limb < 3; ++limb) {
    std::uint64_t v = a[limb];
    for (int i = 7; i >= 0; --i) {
      bytes[std::size_t(8 * (2 - limb) + i)] = std::uint8_t(v);
      v >>= 8;
    }
  }
}

namespace {

// The reduction below for one trinomial x^M + x^K + 1 known when compiling: the same steps with
// constant shifts, which the compiler keeps in registers. The program's own field is such a
// one, and its reductions are most of the time a signature takes.
template <int M, int K>
void reduceTrinomial(std::uint64_t (&c)[6], Gf2mField::Element& out) {
  constexpr int top = M / 64;
  // x^(64j) goes down by M and by M - K.
  constexpr int w0 = M / 64, s0 = M % 64, wk = (M - K) / 64, sk = (M - K) % 64;
  constexpr int shift = M % 64;
  static_assert(s0 != 0 && sk != 0 && shift != 0 && K < 64);
#pragma GCC unroll 6
  for (int j = 5; j > top; --j) {
    const std::uint64_t z = c[j];
    c[j] = 0;
    c[j - wk] ^= z >> sk;
    c[j - wk - 1] ^= z << (64 - sk);
    c[j - w0] ^= z >> s0;
    c[j - w0 - 1] ^= z << (64 - s0);
  }
  const std::uint64_t z = c[top] >> shift;
  c[top] &= (1ull << shift) - 1;
  c[0] ^= z ^ (z << K);
  c[1] ^= z >> (64 - K);
  out = {c[0], c[1], c[2]};
}

} // namespace

void Gf2mField::reduce(std::uint64_t (&c)[6], Element& out) const {
  if (poly_ == kDstuField191) {
    reduceTrinomial<191, 9>(c, out);
    return;
  }
  const int m = poly_.m;
  const int top = m / 64; // the word that holds bit m
  // Words wholly above the word of bit m: x^m = x^k1 (+ x^k2 + x^k3) + 1, so a word at bit
  // position 64j goes back down by m - k for every term k.
  for (int j = 5; j > top; --j) {
    const std::uint64_t z = c[j];
    c[j] = 0;
    for (int t = 0; t <= poly_.middleCount; ++t) {
      const int k = t < poly_.middleCount ? poly_.middle[t] : 0;
      const int n = m - k, w = n / 64, s = n % 64;
      c[j - w] ^= z >> s;
      if (s != 0) c[j - w - 1] ^= z << (64 - s);
    }
  }
  // The bits from m on in the word of bit m.
  const int shift = m % 64;
  const std::uint64_t z = shift == 0 ? c[top] : c[top] >> shift;
  c[top] = shift == 0 ? 0 : c[top] & ((1ull << shift) - 1);
  for (int t = 0; t <= poly_.middleCount; ++t) {
    const int k = t < poly_.middleCount ? poly_.middle[t] : 0;
    c[k / 64] ^= z << (k % 64);
    if (k % 64 != 0) c[k / 64 + 1] ^= z >> (64 - k % 64);
  }
  out = {c[0], c[1], c[2]};
}

Gf2mField::Element Gf2mField::Mul(const Element& a, const Element& b) const {
  std::uint64_t c[6];
#ifdef TAVN_HAVE_CLMUL
  if (hardwareFlag().load(std::memory_order_relaxed)) {
    mul3Hw(a.data(), b.data(), c);
  } else {
    mul3Soft(a.data(), b.data(), c);
  }
#else
  mul3Soft(a.data(), b.data(), c);
#endif
  Element r;
  reduce(c, r);
  return r;
}

Gf2mField::Element Gf2mField::Sqr(const Element& a) const {
  std::uint64_t c[6];
#ifdef TAVN_HAVE_CLMUL
  if (hardwareFlag().load(std::memory_order_relaxed)) {
    sqr3Hw(a.data(), c);
  } else {
    sqr3Soft(a.data(), c);
  }
#else
  sqr3Soft(a.data(), c);
#endif
  Element r;
  reduce(c, r);
  return r;
}

Gf2mField::Element Gf2mField::SqrTimes(const Element& a, int k) const {
  Element r = a;
  for (int i = 0; i < k; ++i) r = Sqr(r);
  return r;
}

Gf2mField::Element Gf2mField::Inv(const Element& a) const {
  // a^(2^m - 2) = (a^(2^(m-1) - 1))^2 by the chain of Itoh and Tsujii over the bits of m - 1:
  // r = a^(2^k - 1) doubles k by r^(2^k)·r and adds one by r^2·a.
  const int e = poly_.m - 1;
  Element r = a;
  int k = 1;
  for (int i = std::bit_width(unsigned(e)) - 2; i >= 0; --i) {
    r = Mul(SqrTimes(r, k), r);
    k *= 2;
    if ((e >> i) & 1) {
      r = Mul(Sqr(r), a);
      k += 1;
    }
  }
  return Sqr(r);
}

Gf2mField::Element Gf2mField::Sqrt(const Element& a) const { return SqrTimes(a, poly_.m - 1); }

std::uint64_t Gf2mField::Trace(const Element& a) const {
  const std::uint64_t v = (a[0] & traceMask_[0]) ^ (a[1] & traceMask_[1]) ^
                          (a[2] & traceMask_[2]);
  return std::uint64_t(std::popcount(v) & 1);
}

bool Gf2mField::SolveQuadratic(const Element& c, Element& z) const {
  // With m odd the half-trace c + c^4 + c^16 + … + c^(4^((m-1)/2)) solves z^2 + z = c
  // whenever the trace of c is 0.
  z = {};
  if ((poly_.m & 1) == 0) return false;
  Element t = c, h = c;
  for (int i = 0; i < (poly_.m - 1) / 2; ++i) {
    t = Sqr(Sqr(t));
    h = Add(h, t);
  }
  const Element check = Add(Sqr(h), h);
  if (check != c) return false;
  z = h;
  return true;
}

std::uint64_t Gf2mField::ZeroMask(const Element& a) {
  const std::uint64_t v = a[0] | a[1] | a[2];
  // (v | -v) has its top bit set exactly when v is not zero.
  return ((v | (0 - v)) >> 63) - 1;
}

void Gf2mField::Wipe(Element& a) { SecureWipe(a); }

bool Gf2mField::HardwareMultiplication() { return hardwareFlag().load(); }

void Gf2mField::UseHardwareMultiplication(bool on) { hardwareFlag().store(on && cpuHasClmul()); }

} // namespace tavn::crypto
