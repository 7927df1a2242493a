#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "uGf2m.h"

namespace tavn::crypto {

// Digital signatures of DSTU 4145-2002 on an elliptic curve y^2 + xy = x^3 + A·x^2 + B over a
// binary field. Every number travels as 24 bytes big-endian; bit 191 of an input is dropped
// (and, on a field of a smaller degree m, every bit from m on). Operations return the result
// codes of uCryptoResult.h and never raise, except the hexadecimal readers.
//
// Scalar multiplications with a secret (keys, presignatures) run the same steps for every
// scalar, so they leave no trace in time or memory access: a ladder over all 191 bits with
// swaps by masks, or, for the fresh presignatures of a signature on a checked curve, a comb of
// precomputed multiples of the base point read whole for every column and added by masks.
// The check of a signature, whose numbers are all public, computes s·P + r·Q by combs for a
// checked curve and a checked key it sees often.

using Bytes48 = std::array<std::uint8_t, 48>;
using Bytes32 = std::array<std::uint8_t, 32>;

struct DstuPoint {
  Bytes24 x{};
  Bytes24 y{};
  bool operator==(const DstuPoint&) const = default;
};

// The curve of a signature: the field polynomial (24-byte form, see Gf2mPolynomial), the
// coefficients A (0 or 1) and B, the base point P and its order n.
struct DstuCurve {
  Bytes24 field = kDstuField191.ToBytes();
  int a = 0;
  Bytes24 b{};
  Bytes24 n{};
  DstuPoint p;
};

// A presignature: the random number e and F_e, the x coordinate of e·P.
struct DstuPresignature {
  Bytes24 e{};
  Bytes24 fe{};
};

enum DstuSignFlags : unsigned {
  dsGivenPresignature = 1, // sign with the presignature given instead of a fresh one
  dsCheckPrivateKey = 2,   // check that Q = -(d·P) first
  dsCheckParams = 4,       // check the field, the coefficients, the order and the base point
};
enum DstuVerifyFlags : unsigned {
  dvCheckParams = 1,    // the checks of dsCheckParams
  dvCheckPublicKey = 2, // Q on the curve, not the point at infinity, n·Q the point at infinity
};

// 0 when the field's degree is one of the 60 primes from 163 to 509 and its polynomial one
// this layer computes with (trinomial or pentanomial of degree at most 191); else 15.
std::uint8_t CheckFieldDegree(std::span<const std::uint8_t, 24> field);
// 18 when A is neither 0 nor 1; 19 when B is 0; else 0.
std::uint8_t CheckCurveCoefficients(int a, std::span<const std::uint8_t, 24> b);
// 20 even, 21 not prime, 22 below 2^160, 23 the condition of Menezes, Okamoto and Vanstone
// fails (2^(m·k) = 1 modulo n for some k from 1 to 32); else 0.
std::uint8_t CheckBasePointOrder(std::span<const std::uint8_t, 24> field,
                                 std::span<const std::uint8_t, 24> n);
// 24 P is the point at infinity, 25 P is not on the curve, 26 n·P is not the point at
// infinity; else 0.
std::uint8_t CheckBasePoint(const DstuCurve& curve);
// 28, 29 and 30 in the same way for a public key Q.
std::uint8_t CheckPublicKey(const DstuCurve& curve, const DstuPoint& q);
// 27 when -(d·P) is not Q; else 0.
std::uint8_t CheckPrivateKey(const DstuCurve& curve, std::span<const std::uint8_t, 24> d,
                             const DstuPoint& q);

// A fresh private key d (1 <= d < 2^(L-1), L the bit length of n) and its public key
// Q = -(d·P). 32 when no random bytes could be had; the checks of a curve that cannot be
// computed with (15, 18, 20) come first.
std::uint8_t DstuGenerateKeys(const DstuCurve& curve, Bytes24& d, DstuPoint& q);

// e·P for a presignature e (a point with x = 0 gives nothing to sign with).
std::uint8_t DstuMakePresignature(const DstuCurve& curve, std::span<const std::uint8_t, 24> e,
                                  DstuPresignature& presignature);

// Signs a 32-byte hash value with the private key d. Without dsGivenPresignature a fresh
// presignature is drawn for every signature (and for every retry), from the operating
// system's random source; with it, r = 0 gives 35 and s = 0 gives 36.
std::uint8_t DstuSign(int hashId, std::span<const std::uint8_t, 32> hash, const DstuCurve& curve,
                      std::span<const std::uint8_t, 24> d, const DstuPoint& q,
                      const DstuPresignature* given, unsigned flags, Bytes48& signature);

// Checks a signature (s in bytes 0..23, r in 24..47). The code tells whether the check could
// run (37: r is 0 or not below n; 38 the same for s; the codes of the checks of the flags);
// `valid` whether the signature holds.
std::uint8_t DstuVerify(int hashId, std::span<const std::uint8_t, 32> hash,
                        std::span<const std::uint8_t, 48> signature, const DstuCurve& curve,
                        const DstuPoint& q, unsigned flags, bool& valid);

// The compressed form of a point: its x coordinate whose lowest bit is the trace of y/x (0 for
// the point with x = 0).
std::uint8_t CompressPoint(const DstuCurve& curve, const DstuPoint& point, Bytes24& compressed);
// The point of a compressed form; 40 when no point of the curve has that x.
std::uint8_t DecompressPoint(std::span<const std::uint8_t, 24> compressed, const DstuCurve& curve,
                             DstuPoint& point);

// Point arithmetic for the tests and the cryptographers: k·P (any point and scalar), P + Q,
// -P and the curve equation. The point at infinity is (0, 0).
std::uint8_t DstuMultiply(const DstuCurve& curve, std::span<const std::uint8_t, 24> k,
                          const DstuPoint& point, DstuPoint& result);
std::uint8_t DstuAdd(const DstuCurve& curve, const DstuPoint& a, const DstuPoint& b,
                     DstuPoint& result);
// k1·X1 + k2·X2 by the combs that the check of signatures uses for a checked curve and key
// (bits 0..190 of each scalar); crUnknown when a point has no comb (a small multiple of it is
// the point at infinity). For the tests, which compare it with DstuMultiply and DstuAdd.
// e·X by the comb of secret scalars, or the ladder where its formulas do not serve (as the
// presignatures of DstuSign take it); crUnknown when X has no comb.
std::uint8_t DstuCombMultiplySecret(const DstuCurve& curve, std::span<const std::uint8_t, 24> e,
                                    const DstuPoint& x, DstuPoint& result);
std::uint8_t DstuCombMultiplyAdd(const DstuCurve& curve, std::span<const std::uint8_t, 24> k1,
                                const DstuPoint& x1, std::span<const std::uint8_t, 24> k2,
                                const DstuPoint& x2, DstuPoint& result);
// Whether DstuSign and DstuVerify may use the combs (on by default); the tests switch them off
// to check the plain path against them.
void DstuUseCombs(bool on);
DstuPoint DstuNegate(const DstuPoint& point);
bool DstuOnCurve(const DstuCurve& curve, const DstuPoint& point);

// The hash value as a field element: its last 24 bytes with every bit from the field's degree
// on dropped; 0 becomes 1.
Bytes24 DstuHashElement(int hashId, std::span<const std::uint8_t, 32> hash,
                        const DstuCurve& curve);

// --- Hexadecimal texts ------------------------------------------------------------------------

// A text that is not hexadecimal where a number is read.
class EHexConvertError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads the text two characters at a time, first pair to byte 0, up to 24 (48) bytes or until
// fewer than two characters remain; the bytes not reached are zero. A pair that is not
// hexadecimal, and an empty text, raise EHexConvertError.
Bytes24 HexToBytes24(std::string_view text);
Bytes48 HexToBytes48(std::string_view text);
// Upper-case hex, two digits per byte in order.
std::string BytesToHex(std::span<const std::uint8_t> bytes);
// The one text of numbers of the program's curve that signatures and keys travel as: groups
// of 48 upper-case hex digits (24 bytes, a coordinate or r or s), each below 2^191 (its first
// digit 0..7: the field has 191 bits, so a set bit 191 would be dropped and give one number
// several texts). True for such a text of `groups` groups.
bool IsCanonicalDstuHex(std::string_view text, std::size_t groups);

// --- The synchro ------------------------------------------------------------------------------

// Byte (k + 1) div 2 of bytes 0..k.
std::uint8_t SynchroMiddleByte(std::span<const std::uint8_t> bytes);
// Byte (byte 0 mod k) as the high byte and byte k as the low byte, k the last index.
std::uint16_t SynchroPairWord(std::span<const std::uint8_t> bytes);

} // namespace tavn::crypto
