#include "uGost34311.h"

#include <cstring>

#include "uCryptoResult.h"
#include "uGost28147.h"

namespace tavn::crypto {

namespace {

// A 256-bit number as eight 32-bit words, least significant first.
using Words = std::array<std::uint32_t, 8>;

constexpr std::uint32_t loadLE32(const std::uint8_t* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
constexpr void storeLE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

// A 32-byte string read as a big-endian number.
Words wordsFromBE(const std::uint8_t* p) {
  Words w;
  for (std::size_t i = 0; i < 8; ++i) w[i] = LoadBE32(p + 28 - 4 * i);
  return w;
}

// The constant C3 of the key generation (C2 = C4 = 0).
constexpr Words kC3 = {0xff00ff00, 0xff00ff00, 0x00ff00ff, 0x00ff00ff,
                       0x00ffff00, 0xff0000ff, 0x000000ff, 0xff00ffff};

// A(y4||y3||y2||y1) = (y1 ^ y2)||y4||y3||y2 on 64-bit parts.
void transformA(Words& y) { y = {y[2], y[3], y[4], y[5], y[6], y[7], y[0] ^ y[2], y[1] ^ y[3]}; }

// P: byte i + 4k of the result is byte 8i + k of the argument (i = 0..3, k = 0..7); its words
// are the cipher key words K0..K7.
GostKeyWords transformP(const Words& w) {
  GostKeyWords k;
#pragma GCC unroll 8
  for (std::size_t j = 0; j < 8; ++j) {
    const std::size_t q = j >> 2, shift = 8 * (j & 3);
    k[j] = (w[q] >> shift & 0xff) | (w[q + 2] >> shift & 0xff) << 8 |
           (w[q + 4] >> shift & 0xff) << 16 | (w[q + 6] >> shift & 0xff) << 24;
  }
  return k;
}

// ψ is linear on the sixteen 16-bit words of a number, so any power of it is a fixed choice of
// input words XORed into each output word: bit j of mask[k] says that input word j goes into
// output word k. The step needs ψ^61(H) ^ ψ^62(M) ^ ψ^74(S), which is
// ψ^61(H ^ ψ(M ^ ψ^12(S))) written out.
using PsiMasks = std::array<std::uint16_t, 16>;

constexpr PsiMasks psiPower(int n) {
  PsiMasks m{};
  for (std::size_t k = 0; k < 16; ++k) m[k] = std::uint16_t(1u << k);
  for (int t = 0; t < n; ++t) {
    PsiMasks next{};
    for (std::size_t k = 0; k < 15; ++k) next[k] = m[k + 1];
    next[15] = std::uint16_t(m[0] ^ m[1] ^ m[2] ^ m[3] ^ m[12] ^ m[15]);
    m = next;
  }
  return m;
}

inline constexpr PsiMasks kPsi61 = psiPower(61);
inline constexpr PsiMasks kPsi62 = psiPower(62);
inline constexpr PsiMasks kPsi74 = psiPower(74);

using Halfwords = std::array<std::uint16_t, 16>;

Halfwords halfwords(const Words& w) {
  Halfwords y;
  for (std::size_t i = 0; i < 8; ++i) {
    y[2 * i] = std::uint16_t(w[i]);
    y[2 * i + 1] = std::uint16_t(w[i] >> 16);
  }
  return y;
}

template <const PsiMasks& Masks>
inline void xorPsiPower(const Halfwords& y, Halfwords& out) {
#pragma GCC unroll 16
  for (std::size_t k = 0; k < 16; ++k) {
    std::uint16_t sum = 0;
#pragma GCC unroll 16
    for (std::size_t j = 0; j < 16; ++j) {
      if (Masks[k] >> j & 1) sum ^= y[j];
    }
    out[k] ^= sum;
  }
}

// The step function: key generation, the four encryptions and the mixing.
void step(Words& h, const Words& m, const GostSubstitution& s) {
  GostKeyWords keys[4];
  Words u = h, v = m;
  for (std::size_t j = 0; j < 4; ++j) {
    if (j > 0) {
      transformA(u);
      if (j == 2) {
        for (std::size_t i = 0; i < 8; ++i) u[i] ^= kC3[i];
      }
      transformA(v);
      transformA(v);
    }
    Words w;
    for (std::size_t i = 0; i < 8; ++i) w[i] = u[i] ^ v[i];
    keys[j] = transformP(w);
  }

  // s_i = E(K_i, h_i), h_1 the least significant 64 bits; N1 is the low half of each.
  std::uint32_t a[4] = {h[0], h[2], h[4], h[6]};
  std::uint32_t b[4] = {h[1], h[3], h[5], h[7]};
  const GostKeyWords* const keyRefs[4] = {&keys[0], &keys[1], &keys[2], &keys[3]};
  gost_detail::RunRounds<32, 4>(s, gost_detail::kEncryptOrder, keyRefs, a, b);
  Words encrypted;
  for (std::size_t i = 0; i < 4; ++i) {
    encrypted[2 * i] = b[i];
    encrypted[2 * i + 1] = a[i];
  }

  Halfwords mixed{};
  xorPsiPower<kPsi61>(halfwords(h), mixed);
  xorPsiPower<kPsi62>(halfwords(m), mixed);
  xorPsiPower<kPsi74>(halfwords(encrypted), mixed);
  for (std::size_t i = 0; i < 8; ++i) {
    h[i] = std::uint32_t(mixed[2 * i]) | std::uint32_t(mixed[2 * i + 1]) << 16;
  }
}

// The working state of one hash: H, the control sum and the length in bits.
class HashState {
 public:
  explicit HashState(GostHashParamsRef params)
      : h_(wordsFromBE(params.data())), s_(CachedGostSubstitution(params.subspan<32, 128>())) {}

  void absorb(const Words& m) {
    step(h_, m, s_);
    addToSum(m);
    bits_ += 256;
  }

  // The last (possibly empty) part of the message, zero-padded to a block, then the length and
  // the control sum.
  const Words& finish(const Words& last, std::uint64_t lastBits) {
    bits_ += lastBits;
    addToSum(last);
    step(h_, last, s_);
    const Words length = {std::uint32_t(bits_), std::uint32_t(bits_ >> 32), 0, 0, 0, 0, 0, 0};
    step(h_, length, s_);
    step(h_, sum_, s_);
    return h_;
  }

 private:
  void addToSum(const Words& m) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      carry += std::uint64_t(sum_[i]) + m[i];
      sum_[i] = std::uint32_t(carry);
      carry >>= 32;
    }
  }

  Words h_;
  Words sum_{};
  std::uint64_t bits_ = 0;
  const GostSubstitution& s_;
};

// Full blocks before the last part: ⌈n/32⌉ - 1 of them, none for an empty message.
std::size_t fullBlocks(std::size_t n) { return n == 0 ? 0 : (n - 1) / 32; }

const GostHashParams& defaultParams() { return kGost34311DefaultParams; }

} // namespace

std::uint8_t Gost34311Hash(const std::uint8_t* data, std::size_t length, int extraBits,
                           GostHashRef hash, GostHashParamsRef params) {
  if (extraBits < 0 || extraBits > 7) return crExtraBits;
  const std::size_t n = length + (extraBits > 0 ? 1 : 0);
  if (data == nullptr && n > 0) return crNilData;

  HashState state(params);
  const std::size_t full = fullBlocks(n);
  for (std::size_t k = 1; k <= full; ++k) state.absorb(wordsFromBE(data + n - 32 * k));

  const std::size_t lead = n - 32 * full;
  std::uint8_t last[32] = {};
  if (lead > 0) std::memcpy(last + 32 - lead, data, lead);
  std::uint64_t lastBits = 8 * std::uint64_t(lead);
  if (extraBits > 0) {
    last[32 - lead] &= std::uint8_t((1u << extraBits) - 1);
    lastBits -= 8 - extraBits;
  }
  const Words& h = state.finish(wordsFromBE(last), lastBits);
  for (std::size_t i = 0; i < 8; ++i) StoreBE32(hash.data() + 28 - 4 * i, h[i]);
  return crOk;
}

void Gost34311HashLE(const std::uint8_t* data, std::size_t length, GostHashRef hash,
                     GostHashParamsRef params) {
  Gost34311HashLEBits(data, 8 * std::uint64_t(length), hash, params);
}

void Gost34311HashLEBits(const std::uint8_t* data, std::uint64_t bitLength, GostHashRef hash,
                         GostHashParamsRef params) {
  if (data == nullptr) bitLength = 0;
  const std::size_t length = std::size_t((bitLength + 7) / 8);
  HashState state(params);
  const std::size_t full = fullBlocks(length);
  Words m;
  for (std::size_t k = 0; k < full; ++k, data += 32) {
    for (std::size_t i = 0; i < 8; ++i) m[i] = loadLE32(data + 4 * i);
    state.absorb(m);
  }
  const std::size_t lead = length - 32 * full;
  std::uint8_t last[32] = {};
  if (lead > 0) std::memcpy(last, data, lead);
  const unsigned partial = unsigned(bitLength % 8);
  if (partial != 0) last[lead - 1] &= std::uint8_t((1u << partial) - 1);
  for (std::size_t i = 0; i < 8; ++i) m[i] = loadLE32(last + 4 * i);
  const Words& h = state.finish(m, bitLength - 256 * std::uint64_t(full));
  for (std::size_t i = 0; i < 8; ++i) storeLE32(hash.data() + 4 * i, h[i]);
}

std::span<const HashRegistryEntry> HashRegistry() {
  static const HashRegistryEntry entries[] = {
      {kHashGost34311, 256, defaultParams(), 0xFFFFFFFEu, 7, &Gost34311Hash},
  };
  return entries;
}

std::uint8_t CalcHash(int hashId, const void* data, std::size_t length, GostHashRef hash,
                      const GostHashParams* params, int extraBits) {
  try {
    const HashRegistryEntry* entry = nullptr;
    for (const HashRegistryEntry& e : HashRegistry()) {
      if (e.id == hashId) entry = &e;
    }
    if (entry == nullptr) return crHashId;
    if (data == nullptr) return crNilData;
    if (length > entry->maxLength) return crMessageLength;
    if (extraBits < 0 || extraBits > entry->maxExtraBits ||
        (extraBits > 0 && length == entry->maxLength)) {
      return crExtraBits;
    }
    GostHashValue value;
    const std::uint8_t code =
        entry->routine(static_cast<const std::uint8_t*>(data), length, extraBits, value,
                       params != nullptr ? *params : entry->defaultParams);
    if (code == crOk) std::memcpy(hash.data(), value.data(), value.size());
    return code;
  } catch (...) {
    return crUnknown;
  }
}

} // namespace tavn::crypto
