#include "uGost28147.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>

#include "uCryptoResult.h"

namespace tavn::crypto {

namespace {

constexpr std::uint32_t kC1 = 0x01010104;
constexpr std::uint32_t kC2 = 0x01010101;

constexpr std::uint32_t rotl11(std::uint32_t x) { return x << 11 | x >> 21; }

// Gamma blocks made at once when the data is long enough; they are independent, so their
// encryptions run side by side.
constexpr std::size_t kLanes = 4;

struct Halves {
  std::uint32_t n1;
  std::uint32_t n2;
};

Halves loadBlock(const std::uint8_t* p) { return {LoadBE32(p + 4), LoadBE32(p)}; }
void storeBlock(std::uint8_t* p, Halves h) {
  StoreBE32(p, h.n2);
  StoreBE32(p + 4, h.n1);
}
void xorBlock(std::uint8_t* p, Halves h) {
  StoreBE32(p, LoadBE32(p) ^ h.n2);
  StoreBE32(p + 4, LoadBE32(p + 4) ^ h.n1);
}

// Addition modulo 2^32 - 1 as the standard defines it, with the end-around carry: a sum that
// passes 2^32 - 1 wraps to the low end, and 2^32 - 1 itself stays.
constexpr std::uint32_t addModMinusOne(std::uint32_t a, std::uint32_t b) {
  std::uint32_t s = a + b;
  return s < b ? s + 1 : s;
}

void advanceCounter(Halves& counter) {
  counter.n2 = addModMinusOne(counter.n2, kC1);
  counter.n1 += kC2;
}

} // namespace

GostKeyWords GostKeyFromBytes(GostKeyRef key) {
  GostKeyWords words;
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = LoadBE32(key.data() + 28 - 4 * i);
  return words;
}

GostSubstitution::GostSubstitution(GostSBoxRef rows) {
  std::copy(rows.begin(), rows.end(), rows_.begin());
  for (std::size_t b = 0; b < 4; ++b) {
    const std::uint8_t* low = rows_.data() + 32 * b;
    const std::uint8_t* high = low + 16;
    for (std::uint32_t x = 0; x < 256; ++x) {
      const std::uint32_t value =
          std::uint32_t((high[x >> 4] & 0x0f) << 4 | (low[x & 0x0f] & 0x0f));
      lookup_[b][x] = rotl11(value << (8 * b));
    }
  }
}

const GostSubstitution& CachedGostSubstitution(GostSBoxRef rows) {
  struct Cache {
    std::array<std::optional<GostSubstitution>, 4> entries;
    std::size_t next = 0;
  };
  // Kept in the thread's own storage, not on the heap, so that no operation can fail.
  thread_local Cache cache;
  for (const auto& entry : cache.entries) {
    if (entry && std::memcmp(entry->rows().data(), rows.data(), rows.size()) == 0) return *entry;
  }
  auto& slot = cache.entries[cache.next];
  cache.next = (cache.next + 1) % cache.entries.size();
  slot.emplace(rows);
  return *slot;
}

void GostEncryptBlock(GostBlockRef block, GostKeyRef key, GostSBoxRef sbox) {
  const Gost28147 cipher(GostKeyFromBytes(key), CachedGostSubstitution(sbox));
  Halves h = loadBlock(block.data());
  cipher.encrypt(h.n1, h.n2);
  storeBlock(block.data(), h);
}

std::uint8_t GostEncryptBlockCode(GostBlockRef block, GostKeyRef key, GostSBoxRef sbox) {
  GostEncryptBlock(block, key, sbox);
  return crOk;
}

void GostDecryptBlock(GostBlockRef block, GostKeyRef key, GostSBoxRef sbox) {
  const Gost28147 cipher(GostKeyFromBytes(key), CachedGostSubstitution(sbox));
  Halves h = loadBlock(block.data());
  cipher.decrypt(h.n1, h.n2);
  storeBlock(block.data(), h);
}

namespace {

// Blocks of simple replacement taken at once: more than the gamma's four, since nothing links
// them and eight chains of rounds keep the processor's lookup units busier.
constexpr std::size_t kBlockLanes = 8;

template <bool Encrypt>
void replaceBlocks(std::uint8_t* blocks, std::size_t count, GostKeyRef key, GostSBoxRef sbox) {
  if (count == 0) return;
  const Gost28147 cipher(GostKeyFromBytes(key), CachedGostSubstitution(sbox));
  auto run = [&cipher](auto lanes, std::uint8_t* at) {
    constexpr std::size_t N = decltype(lanes)::value;
    std::uint32_t n1[N], n2[N];
    for (std::size_t i = 0; i < N; ++i) {
      const Halves h = loadBlock(at + 8 * i);
      n1[i] = h.n1;
      n2[i] = h.n2;
    }
    if constexpr (Encrypt)
      cipher.template encrypt<N>(n1, n2);
    else
      cipher.template decrypt<N>(n1, n2);
    for (std::size_t i = 0; i < N; ++i) storeBlock(at + 8 * i, {n1[i], n2[i]});
  };
  for (; count >= kBlockLanes; count -= kBlockLanes, blocks += 8 * kBlockLanes)
    run(std::integral_constant<std::size_t, kBlockLanes>{}, blocks);
  if (count >= 4) {
    run(std::integral_constant<std::size_t, 4>{}, blocks);
    count -= 4;
    blocks += 32;
  }
  if (count >= 2) {
    run(std::integral_constant<std::size_t, 2>{}, blocks);
    count -= 2;
    blocks += 16;
  }
  if (count == 1) run(std::integral_constant<std::size_t, 1>{}, blocks);
}

} // namespace

void GostEncryptBlocks(std::uint8_t* blocks, std::size_t count, GostKeyRef key,
                       GostSBoxRef sbox) {
  replaceBlocks<true>(blocks, count, key, sbox);
}

void GostDecryptBlocks(std::uint8_t* blocks, std::size_t count, GostKeyRef key,
                       GostSBoxRef sbox) {
  replaceBlocks<false>(blocks, count, key, sbox);
}

void GostMacRounds(GostBlockRef block, GostKeyRef key, GostSBoxRef sbox) {
  const Gost28147 cipher(GostKeyFromBytes(key), CachedGostSubstitution(sbox));
  Halves h = loadBlock(block.data());
  cipher.macRounds(h.n1, h.n2);
  storeBlock(block.data(), h);
}

void GostGammaNext(GostBlockRef counter, GostBlockRef gamma, GostKeyRef key, GostSBoxRef sbox) {
  const Gost28147 cipher(GostKeyFromBytes(key), CachedGostSubstitution(sbox));
  Halves c = loadBlock(counter.data());
  advanceCounter(c);
  storeBlock(counter.data(), c);
  cipher.encrypt(c.n1, c.n2);
  storeBlock(gamma.data(), c);
}

void GostGammaSkip(GostBlockRef counter, std::uint64_t blocks) {
  if (blocks == 0) return;
  Halves c = loadBlock(counter.data());
  c.n1 += std::uint32_t(blocks) * kC2;
  // After a step the end-around carry keeps the half in 1 .. 2^32 - 1, where each residue
  // modulo 2^32 - 1 has one value: 2^32 - 1 stands for 0.
  constexpr std::uint64_t m = 0xFFFFFFFFu;
  const std::uint64_t r = (c.n2 % m + blocks % m * kC1 % m) % m;
  c.n2 = std::uint32_t(r == 0 ? m : r);
  storeBlock(counter.data(), c);
}

std::uint8_t GostGammaCrypt(std::uint8_t* data, std::size_t length, GostKeyRef key, int& remaining,
                            GostBlockRef gammaBuffer, GostBlockRef counter, GostSBoxRef sbox) {
  if (remaining < 0 || remaining > 8) remaining = 0;
  if (length == 0) return crOk;
  std::size_t left = static_cast<std::size_t>(remaining);
  std::uint8_t* buffer = gammaBuffer.data();
  if (length <= left) {
    for (std::size_t i = 0; i < length; ++i) data[i] ^= buffer[i];
    std::memmove(buffer, buffer + length, left - length);
    remaining = static_cast<int>(left - length);
    return crOk;
  }
  for (std::size_t i = 0; i < left; ++i) data[i] ^= buffer[i];
  data += left;
  length -= left;

  const Gost28147 cipher(GostKeyFromBytes(key), CachedGostSubstitution(sbox));
  Halves c = loadBlock(counter.data());
  while (length >= 8 * kLanes) {
    std::uint32_t n1[kLanes], n2[kLanes];
    for (std::size_t i = 0; i < kLanes; ++i) {
      advanceCounter(c);
      n1[i] = c.n1;
      n2[i] = c.n2;
    }
    cipher.encrypt<kLanes>(n1, n2);
    for (std::size_t i = 0; i < kLanes; ++i) xorBlock(data + 8 * i, {n1[i], n2[i]});
    data += 8 * kLanes;
    length -= 8 * kLanes;
  }
  for (; length >= 8; data += 8, length -= 8) {
    advanceCounter(c);
    Halves g = c;
    cipher.encrypt(g.n1, g.n2);
    xorBlock(data, g);
  }
  remaining = 0;
  if (length > 0) {
    advanceCounter(c);
    Halves g = c;
    cipher.encrypt(g.n1, g.n2);
    std::uint8_t gamma[8];
    storeBlock(gamma, g);
    for (std::size_t i = 0; i < length; ++i) data[i] ^= gamma[i];
    std::memcpy(buffer, gamma + length, 8 - length);
    remaining = static_cast<int>(8 - length);
  }
  storeBlock(counter.data(), c);
  return crOk;
}

std::uint8_t GostCfbDecrypt(std::uint8_t* data, std::size_t length, GostBlockRef feedback,
                            int& position, GostSBoxRef sbox, GostKeyRef key) {
  if (length == 0) return crOk;
  std::size_t pos = static_cast<std::size_t>(position) & 7;
  std::uint8_t* fb = feedback.data();
  const Gost28147 cipher(GostKeyFromBytes(key), CachedGostSubstitution(sbox));
  auto byteByByte = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (pos == 0) {
        Halves h = loadBlock(fb);
        cipher.encrypt(h.n1, h.n2);
        storeBlock(fb, h);
      }
      const std::uint8_t c = data[i];
      data[i] = fb[pos] ^ c;
      fb[pos] = c;
      pos = (pos + 1) & 7;
    }
    data += count;
    length -= count;
  };
  if (pos != 0) byteByByte(std::min(length, 8 - pos));
  // Whole blocks from the start of the feedback block: the gamma of a block is the encrypted
  // cipher block before it, all known in advance, so several are encrypted side by side.
  if (pos == 0 && length >= 8) {
    Halves previous = loadBlock(fb);
    while (length >= 8) {
      const std::size_t lanes = std::min(kLanes, length / 8);
      std::uint32_t n1[kLanes], n2[kLanes];
      n1[0] = previous.n1;
      n2[0] = previous.n2;
      for (std::size_t i = 1; i < lanes; ++i) {
        const Halves h = loadBlock(data + 8 * (i - 1));
        n1[i] = h.n1;
        n2[i] = h.n2;
      }
      previous = loadBlock(data + 8 * (lanes - 1));
      if (lanes == kLanes) {
        cipher.encrypt<kLanes>(n1, n2);
      } else {
        for (std::size_t i = 0; i < lanes; ++i) cipher.encrypt(n1[i], n2[i]);
      }
      for (std::size_t i = 0; i < lanes; ++i) xorBlock(data + 8 * i, {n1[i], n2[i]});
      data += 8 * lanes;
      length -= 8 * lanes;
    }
    storeBlock(fb, previous);
  }
  byteByByte(length);
  position = static_cast<int>(pos);
  return crOk;
}

std::uint8_t GostMac(const std::uint8_t* data, std::size_t length, GostKeyRef key,
                     GostBlockRef mac, GostSBoxRef sbox) {
  if (length < 16) return crMessageLength;
  if (data == nullptr) return crNilData;
  const Gost28147 cipher(GostKeyFromBytes(key), CachedGostSubstitution(sbox));
  Halves state{0, 0};
  for (; length >= 8; data += 8, length -= 8) {
    const Halves block = loadBlock(data);
    state.n1 ^= block.n1;
    state.n2 ^= block.n2;
    cipher.macRounds(state.n1, state.n2);
  }
  if (length > 0) {
    std::uint8_t last[8] = {};
    std::memcpy(last, data, length);
    const Halves block = loadBlock(last);
    state.n1 ^= block.n1;
    state.n2 ^= block.n2;
    cipher.macRounds(state.n1, state.n2);
  }
  storeBlock(mac.data(), state);
  return crOk;
}

} // namespace tavn::crypto
