#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tavn::crypto::modn {

// Integers below 2^192 as three 64-bit limbs, limb 0 the least significant: the order of the
// base point and the numbers reduced by it. Routines that take secrets (MulMod, AddMod and the
// comparisons they use) run the same steps whatever the values.
using U192 = std::array<std::uint64_t, 3>;

// 24 bytes big-endian, with bit 191 dropped.
U192 FromBytes(std::span<const std::uint8_t, 24> bytes);
void ToBytes(const U192& a, std::span<std::uint8_t, 24> bytes);

inline bool IsZero(const U192& a) { return (a[0] | a[1] | a[2]) == 0; }
int BitLength(const U192& a);
inline int Bit(const U192& a, int i) { return int((a[std::size_t(i / 64)] >> (i % 64)) & 1); }
// -1, 0 or 1 (not for secrets).
int Compare(const U192& a, const U192& b);
// All ones when a < b, else 0; no branch.
std::uint64_t LessMask(const U192& a, const U192& b);
// a - b modulo 2^192 and a + b modulo 2^192.
U192 Sub(const U192& a, const U192& b);
U192 Add(const U192& a, const U192& b);
U192 KeepLowBits(const U192& a, int bits);

// (a·b) mod n for any n > 0.
U192 MulMod(const U192& a, const U192& b, const U192& n);
// (a + b) mod n for a, b < n.
U192 AddMod(const U192& a, const U192& b, const U192& n);
// a mod n.
U192 Mod(const U192& a, const U192& n);

// Montgomery arithmetic modulo an odd n, for the powers of the primality test.
class Montgomery {
 public:
  explicit Montgomery(const U192& n);
  U192 To(const U192& a) const;   // a·R mod n (a < n)
  U192 From(const U192& a) const; // a·R^-1 mod n
  U192 Mul(const U192& a, const U192& b) const;
  U192 One() const { return one_; }
  // base^exponent mod n, in the ordinary form.
  U192 Pow(const U192& base, const U192& exponent) const;

 private:
  U192 n_;
  std::uint64_t n0inv_; // -n^-1 mod 2^64
  U192 r2_;             // R^2 mod n, R = 2^192
  U192 one_;            // R mod n
};

} // namespace tavn::crypto::modn
