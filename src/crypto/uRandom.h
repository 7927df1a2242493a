#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "uGostParams.h"

namespace tavn::crypto {

// --- The physical source ----------------------------------------------------------------------

// Fills the buffer with random bytes; false when it cannot.
using PhysicalSource = bool (*)(std::uint8_t* out, std::size_t count);

// Random bytes of the operating system's generator (getrandom). Every random number of the
// cryptography (keys, session keys, synchros, presignatures, tables) comes from here; the
// statistical tests below check it before the cryptography starts.
bool PhysicalBytes(std::uint8_t* out, std::size_t count);
// Puts another source in place of the operating system's (nullptr: back to it). Meant for
// the tests, which feed crafted samples to the start-up tests.
void SetPhysicalSource(PhysicalSource source);

// Eight rows, each a random permutation of 0..15. False when the source fails.
bool RandomSBox(GostSBoxRows& table);
// A random 256-bit key: the hash of 64 random bytes under a random starting value and a random
// table. crOk, or crUnknown when the source fails.
std::uint8_t RandomKey(std::array<std::uint8_t, 32>& key);
// A random block: 8 random bytes encrypted under a fresh random key and table.
std::uint8_t RandomBlock(std::array<std::uint8_t, 8>& block);

// --- The statistical tests of FIPS 140-2 ------------------------------------------------------

inline constexpr std::size_t kRandomSampleBytes = 2500; // 20 000 bits

// The tests on a sample (each byte read from its most significant bit), in this order: a run
// of more than 25 equal bits (2 zeros, 3 ones) as soon as it is seen; monobit (1); poker (6);
// runs of ones (5); runs of zeros (4). crOk when all pass.
std::uint8_t TestRandomSample(std::span<const std::uint8_t, kRandomSampleBytes> sample);
// The runs test of a sample: the counts of runs of lengths 1..5 and 6 or more (of ones or of
// zeros) each within FIPS 140-2's interval, both bounds included.
bool FipsRunCountsWithin(const std::array<int, 6>& runs);
// The tests on a fresh sample of the physical source; crUnknown when it gives none.
std::uint8_t TestPhysicalGenerator();

// --- The pseudo-random generator --------------------------------------------------------------

// ANSI X9.17 on the GOST 28147-89 cipher: one process-wide state (blocks I and V, key K, table).
// Seeds it: I = E(s), V = D. Codes, tested in this order before anything is taken over:
// 7 s is all zero, 8 D is all zero, 9 K is all zero, 10 the table is all zero.
std::uint8_t InitPrng(std::span<const std::uint8_t, 8> d, std::span<const std::uint8_t, 8> s,
                      std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t, 128> table);
// R = E(I xor V); the bit is the lowest bit of R's byte 7; V = E(R xor I).
int PrngNextBit();
// 24 bytes: byte 0 from firstByteBits bits (0..8, each shifted in from the right), bytes 1..23
// from 8 bits each.
void PrngBytes192(int firstByteBits, std::array<std::uint8_t, 24>& out);
// Back to the fixed state the program starts with (for the tests).
void ResetPrng();

} // namespace tavn::crypto
