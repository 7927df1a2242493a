#pragma once

#include <cstddef>
#include <cstdint>

namespace tavn::crovan {

// Short file identifiers of the card's files.
enum CardFile : std::uint8_t {
  kFileKeyRecords = 0x09,
  kFileLoginDB = 0x12,
  kFilePasswordDB = 0x13,
  kFilePrivateKey = 0x14,
  kFilePublicKeySoft = 0x15,
  kFilePersonalData1 = 0x17,
  kFilePersonalData2 = 0x18,
  kFileLoginOS = 0x1A,
  kFilePasswordOS = 0x1B,
};

// The scrambler of the card's private fields, one routine for both directions: each byte is
// XORed with the high byte of a 16-bit linear congruential generator started afresh from the
// field's seed at every call, so a field is read back with the offset and count it was written
// with. It keeps the fields from being read off the card's memory at a glance; what guards them
// is the card's PIN. The values are fixed for every installation: cards written by one
// installation are read by all. `count` is at most 255; input and output may be the same.
void ScrambleCardField(std::uint8_t fileId, const std::uint8_t* input, std::uint8_t* output,
                       std::size_t count);

// The generator's values, for the notes and the tests.
inline constexpr std::uint16_t kScrambleMultiplier = 0x6A65; // ≡ 1 (mod 4): full period
inline constexpr std::uint16_t kScrambleIncrement = 0x3C3B;  // odd
inline constexpr std::uint16_t kScrambleSeedBase = 0xA5C3;
// seed = kScrambleSeedBase XOR (fileId * 0x0101)
constexpr std::uint16_t ScrambleSeed(std::uint8_t fileId) {
  return std::uint16_t(kScrambleSeedBase ^ (fileId * 0x0101u));
}

} // namespace tavn::crovan
