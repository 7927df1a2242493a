#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "uGostParams.h"

namespace tavn::crypto {

// Byte layouts of this layer (all big-endian):
//  - block, 8 bytes: N2 (the half that does not enter the first round) in bytes 0..3, N1 in
//    bytes 4..7, each a big-endian 32-bit number: the block is the 64-bit number N2·2^32 + N1;
//  - key, 32 bytes: key word K0 in bytes 28..31, K1 in 24..27, …, K7 in 0..3: the key is the
//    256-bit number whose least significant 32 bits are K0;
//  - substitution table, 128 bytes: see GostSBoxRows. The caller always supplies it.
using GostBlockRef = std::span<std::uint8_t, 8>;
using GostKeyRef = std::span<const std::uint8_t, 32>;
using GostSBoxRef = std::span<const std::uint8_t, 128>;

using GostKeyWords = std::array<std::uint32_t, 8>; // K0..K7

constexpr std::uint32_t LoadBE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
constexpr void StoreBE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24);
  p[1] = std::uint8_t(v >> 16);
  p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

GostKeyWords GostKeyFromBytes(GostKeyRef key);

// The substitution table spread over four byte-wide lookup tables: each folds two rows of the
// table, the place of their byte in the round value and the rotation by 11 bits, so that a
// round costs four lookups instead of eight substitutions and a rotation.
class GostSubstitution {
 public:
  explicit GostSubstitution(GostSBoxRef rows);

  std::uint32_t operator()(std::uint32_t x) const {
    return lookup_[0][x & 0xff] ^ lookup_[1][(x >> 8) & 0xff] ^ lookup_[2][(x >> 16) & 0xff] ^
           lookup_[3][x >> 24];
  }
  const GostSBoxRows& rows() const { return rows_; }

 private:
  std::array<std::array<std::uint32_t, 256>, 4> lookup_;
  GostSBoxRows rows_;
};

// The expanded form of a table for code that receives only the 128 bytes with every call: the
// last few tables used by this thread are kept, so repeated calls do not expand again. The
// reference stays valid until this thread asks for a fifth different table.
const GostSubstitution& CachedGostSubstitution(GostSBoxRef rows);

namespace gost_detail {

// Key word of each of the 32 rounds.
inline constexpr std::array<std::uint8_t, 32> kEncryptOrder = {
    0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
inline constexpr std::array<std::uint8_t, 32> kDecryptOrder = {
    0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1, 0};

// Rounds on N independent blocks at once, block i under keys[i]. The halves are not exchanged:
// the rounds write into a and b in turn, so after an even number of rounds a holds the half
// that enters the next round. Running the blocks side by side lets the processor overlap
// their table lookups, which a single block's chain of rounds cannot.
template <std::size_t Rounds, std::size_t N>
inline void RunRounds(const GostSubstitution& s, const std::array<std::uint8_t, 32>& order,
                      const GostKeyWords* const (&keys)[N], std::uint32_t (&a)[N],
                      std::uint32_t (&b)[N]) {
#pragma GCC unroll 16
  for (std::size_t r = 0; r < Rounds; r += 2) {
#pragma GCC unroll 8
    for (std::size_t i = 0; i < N; ++i) b[i] ^= s(a[i] + (*keys[i])[order[r]]);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < N; ++i) a[i] ^= s(b[i] + (*keys[i])[order[r + 1]]);
  }
}

} // namespace gost_detail

// The cipher on the halves of blocks, with an expanded table the caller keeps alive.
class Gost28147 {
 public:
  Gost28147(const GostKeyWords& key, const GostSubstitution& s) : key_(key), s_(&s) {}

  // 32 rounds: K0..K7 three times, then K7..K0; no exchange after the last round.
  void encrypt(std::uint32_t& n1, std::uint32_t& n2) const { encrypt<1>(&n1, &n2); }
  // The same on N blocks side by side.
  template <std::size_t N>
  void encrypt(std::uint32_t* n1, std::uint32_t* n2) const {
    run<32, N>(gost_detail::kEncryptOrder, n1, n2, true);
  }
  // 32 rounds: K0..K7 once, then K7..K0 three times.
  void decrypt(std::uint32_t& n1, std::uint32_t& n2) const { decrypt<1>(&n1, &n2); }
  template <std::size_t N>
  void decrypt(std::uint32_t* n1, std::uint32_t* n2) const {
    run<32, N>(gost_detail::kDecryptOrder, n1, n2, true);
  }
  // The 16 rounds of the imitation insert (K0..K7 twice), each followed by the exchange.
  void macRounds(std::uint32_t& n1, std::uint32_t& n2) const {
    run<16, 1>(gost_detail::kEncryptOrder, &n1, &n2, false);
  }

  const GostKeyWords& key() const { return key_; }
  const GostSubstitution& substitution() const { return *s_; }

 private:
  template <std::size_t Rounds, std::size_t N>
  void run(const std::array<std::uint8_t, 32>& order, std::uint32_t* n1, std::uint32_t* n2,
           bool lastWithoutExchange) const {
    std::uint32_t a[N], b[N];
    const GostKeyWords* keys[N];
    for (std::size_t i = 0; i < N; ++i) {
      a[i] = n1[i];
      b[i] = n2[i];
      keys[i] = &key_;
    }
    gost_detail::RunRounds<Rounds, N>(*s_, order, keys, a, b);
    // After an even number of rounds a is N1 of a cipher whose halves were exchanged after
    // every round; without the last exchange the halves swap places.
    for (std::size_t i = 0; i < N; ++i) {
      n1[i] = lastWithoutExchange ? b[i] : a[i];
      n2[i] = lastWithoutExchange ? a[i] : b[i];
    }
  }

  GostKeyWords key_;
  const GostSubstitution* s_;
};

// Simple replacement of one block in place.
void GostEncryptBlock(GostBlockRef block, GostKeyRef key, GostSBoxRef sbox);
std::uint8_t GostEncryptBlockCode(GostBlockRef block, GostKeyRef key, GostSBoxRef sbox);
void GostDecryptBlock(GostBlockRef block, GostKeyRef key, GostSBoxRef sbox);
// Simple replacement of count consecutive blocks (8 * count bytes) in place, the same as one
// call per block. Use these where blocks come in numbers: independent blocks run side by side,
// while one block is a chain of 32 dependent rounds.
void GostEncryptBlocks(std::uint8_t* blocks, std::size_t count, GostKeyRef key, GostSBoxRef sbox);
void GostDecryptBlocks(std::uint8_t* blocks, std::size_t count, GostKeyRef key, GostSBoxRef sbox);
// The 16 rounds of the imitation insert on one block in place.
void GostMacRounds(GostBlockRef block, GostKeyRef key, GostSBoxRef sbox);

// One step of the gamma: C1 = 0x01010104 is added to bytes 0..3 of the counter modulo 2^32 - 1
// and C2 = 0x01010101 to bytes 4..7 modulo 2^32; gamma = the encrypted counter. The caller
// encrypts the synchro once with GostEncryptBlock before the first step.
void GostGammaNext(GostBlockRef counter, GostBlockRef gamma, GostKeyRef key, GostSBoxRef sbox);
// The counter moved on by `blocks` steps of the gamma without making their gamma, so a stream
// can start at any block.
void GostGammaSkip(GostBlockRef counter, std::uint64_t blocks);

// XORs data of any length with the gamma stream (the same call encrypts and decrypts). The
// stream state lives with the caller, so a file can be processed in pieces of any size:
// `remaining` (0..8) gamma bytes not yet used wait at the front of `gammaBuffer`. Returns crOk.
std::uint8_t GostGammaCrypt(std::uint8_t* data, std::size_t length, GostKeyRef key, int& remaining,
                            GostBlockRef gammaBuffer, GostBlockRef counter, GostSBoxRef sbox);

// Decryption in the gamma-with-feedback mode, across calls: `position` (0..7) is the place in
// the feedback block. Returns crOk.
std::uint8_t GostCfbDecrypt(std::uint8_t* data, std::size_t length, GostBlockRef feedback,
                            int& position, GostSBoxRef sbox, GostKeyRef key);

// The imitation insert over the data: the whole 8-byte final state (callers take the part they
// need). Below 16 bytes of data: crMessageLength; no data: crNilData.
std::uint8_t GostMac(const std::uint8_t* data, std::size_t length, GostKeyRef key,
                     GostBlockRef mac, GostSBoxRef sbox);

} // namespace tavn::crypto
