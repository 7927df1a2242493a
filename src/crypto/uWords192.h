#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tavn::crypto {

// The forms in which the elliptic-curve layer keeps its numbers:
//  - a 192-bit value as six 32-bit words, word 0 the most significant; its external form is 24
//    bytes big-endian. Elements of the field have bit 191 clear;
//  - a big integer as a length word n (0..13) followed by 13 words, least significant first,
//    trimmed so that word n is not zero (zero has length 0).
using Words192 = std::array<std::uint32_t, 6>;
using BigNum = std::array<std::uint32_t, 14>;
inline constexpr std::size_t kBigNumWords = 13;

Words192 BytesToWords192(std::span<const std::uint8_t, 24> bytes);
// The same, with bit 191 cleared.
Words192 BytesToFieldElement(std::span<const std::uint8_t, 24> bytes);
void WordsToBytes192(const Words192& words, std::span<std::uint8_t, 24> bytes);

// A signature of 48 bytes: s in bytes 0..23, r in bytes 24..47.
void PackSignature(const Words192& r, const Words192& s, std::span<std::uint8_t, 48> signature);
// Reads r and s back, each with bit 191 cleared.
void UnpackSignature(std::span<const std::uint8_t, 48> signature, Words192& r, Words192& s);

// The field element of a 32-byte hash value: its last 24 bytes (its least significant 192 bits)
// with bit 191 cleared. A hash id that is not registered counts as id 1.
Words192 HashToFieldElement(int hashId, std::span<const std::uint8_t, 32> hash);

// Keeps the L - 1 least significant bits of the element, L the bit length of the order
// (nothing of it for an order of 0 or 1).
Words192 TruncateToOrderBits(const Words192& element, const Words192& order);

BigNum FieldToBigNum(const Words192& words);
// The low 192 bits of a big integer.
Words192 BigNumToField(const BigNum& number);

// Index 0..31 of the highest set bit of a word; 0 for zero.
int HighestSetBit(std::uint32_t word);

} // namespace tavn::crypto
