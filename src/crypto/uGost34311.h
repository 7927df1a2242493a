#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "uGostParams.h"

namespace tavn::crypto {

using GostHashValue = std::array<std::uint8_t, 32>;
using GostHashRef = std::span<std::uint8_t, 32>;
using GostHashParamsRef = std::span<const std::uint8_t, 160>;

// The hash of GOST 34.311-95 (the same function as GOST R 34.11-94) in the byte order of this
// layer: the message is read as one big-endian number (32-byte blocks taken from its end towards
// its start) and the 256-bit result is written big-endian. With extraBits (1..7) the message has
// length whole bytes after one leading byte whose extraBits low bits are its most significant
// bits (the other bits of that byte are ignored). The empty message is hashed as the standard's
// algorithm does it: its (empty) last part is a zero block that goes through the step function
// before the length and the control sum.
// Returns crOk, crExtraBits for extraBits outside 0..7 or crNilData when bytes are missing.
std::uint8_t Gost34311Hash(const std::uint8_t* data, std::size_t length, int extraBits,
                           GostHashRef hash, GostHashParamsRef params);

// The same function in the order most other software uses (the "little-endian form"): 32-byte
// blocks from the start of the message, each a little-endian number, and the result written
// little-endian. It equals Gost34311Hash of the reversed message, reversed.
void Gost34311HashLE(const std::uint8_t* data, std::size_t length, GostHashRef hash,
                     GostHashParamsRef params);
// The little-endian form over a message of any number of bits: ⌈bits/8⌉ bytes of which the
// last holds its bits % 8 final bits in its low bits (the other bits are ignored). It equals
// Gost34311Hash of the reversed bytes with bits % 8 extra bits, reversed.
void Gost34311HashLEBits(const std::uint8_t* data, std::uint64_t bitLength, GostHashRef hash,
                         GostHashParamsRef params);

// The registry of hash functions. It has one entry: id 1, GOST 34.311-95.
using HashRoutine = std::uint8_t (*)(const std::uint8_t* data, std::size_t length, int extraBits,
                                     GostHashRef hash, GostHashParamsRef params);
struct HashRegistryEntry {
  int id;
  int bits;
  const GostHashParams& defaultParams;
  std::size_t maxLength; // bytes
  int maxExtraBits;
  HashRoutine routine;
};
inline constexpr int kHashGost34311 = 1;
std::span<const HashRegistryEntry> HashRegistry();

// The registry's entry point: hashes with the given parameter block, or with the entry's
// default block when params is nullptr. Codes: crHashId (no such id), crNilData (no data),
// crMessageLength (longer than the entry allows), crExtraBits, crUnknown (an exception).
std::uint8_t CalcHash(int hashId, const void* data, std::size_t length, GostHashRef hash,
                      const GostHashParams* params, int extraBits);

} // namespace tavn::crypto
