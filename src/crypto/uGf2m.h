#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tavn::crypto {

using Bytes24 = std::array<std::uint8_t, 24>;

// The field polynomial x^m + x^k1 (+ x^k2 + x^k3) + 1 of a binary field: a trinomial or a
// pentanomial whose middle terms lie below x^64, m at most 191 so that an element fits the 24
// bytes in which the signature layer passes it.
struct Gf2mPolynomial {
  int m = 0;
  std::array<int, 3> middle{}; // exponents of the middle terms, highest first
  int middleCount = 0;         // 1 (trinomial) or 3 (pentanomial)

  // From the 24-byte big-endian form (bit m set, the middle terms and bit 0). Empty when the
  // bits do not make such a polynomial (its degree above 191 cannot be written in 24 bytes).
  static std::optional<Gf2mPolynomial> FromBytes(std::span<const std::uint8_t> bytes);
  // The 24-byte big-endian form; m = 192 and above have none (all zero).
  Bytes24 ToBytes() const;

  bool operator==(const Gf2mPolynomial&) const = default;
};

// x^191 + x^9 + 1, the field of the curves the program signs on.
inline constexpr Gf2mPolynomial kDstuField191{191, {9, 0, 0}, 1};

// GF(2^m) in the polynomial basis. An element is three 64-bit limbs, limb 0 the least
// significant, with the bits from m on clear.
//
// Every operation takes the same path whatever the values: products come from the processor's
// carry-less multiplication (or, without it, from a multiplication by masks), never from a
// table indexed by the operands, and inversion is a fixed chain of squarings and products. So
// the same code serves secret values.
class Gf2mField {
 public:
  using Element = std::array<std::uint64_t, 3>;

  explicit Gf2mField(const Gf2mPolynomial& polynomial);

  const Gf2mPolynomial& polynomial() const { return poly_; }
  int degree() const { return poly_.m; }

  // 24 bytes big-endian; the bits from m on are dropped.
  Element FromBytes(std::span<const std::uint8_t, 24> bytes) const;
  static void ToBytes(const Element& a, std::span<std::uint8_t, 24> bytes);

  static Element Add(const Element& a, const Element& b) {
    return {a[0] ^ b[0], a[1] ^ b[1], a[2] ^ b[2]};
  }
  Element Mul(const Element& a, const Element& b) const;
  Element Sqr(const Element& a) const;
  // a^(2^k): k squarings.
  Element SqrTimes(const Element& a, int k) const;
  // The inverse; 0 for 0.
  Element Inv(const Element& a) const;
  Element Sqrt(const Element& a) const;
  // Trace (0 or 1).
  std::uint64_t Trace(const Element& a) const;
  // A solution z of z^2 + z = c; false (and z = 0) when there is none (trace of c is 1).
  bool SolveQuadratic(const Element& c, Element& z) const;

  static bool IsZero(const Element& a) { return (a[0] | a[1] | a[2]) == 0; }
  // All ones when a is zero, else 0, computed without a branch.
  static std::uint64_t ZeroMask(const Element& a);
  // a when mask is all ones, b when it is zero.
  static Element Select(std::uint64_t mask, const Element& a, const Element& b) {
    return {(a[0] & mask) | (b[0] & ~mask), (a[1] & mask) | (b[1] & ~mask),
            (a[2] & mask) | (b[2] & ~mask)};
  }
  static void Wipe(Element& a);

  // Which multiplication serves (the carry-less instruction where the processor has it). The
  // tests switch it to check the other path against the first.
  static bool HardwareMultiplication();
  static void UseHardwareMultiplication(bool on);

 private:
  void reduce(std::uint64_t (&c)[6], Element& out) const;

  Gf2mPolynomial poly_;
  Element traceMask_{};
};

} // namespace tavn::crypto
