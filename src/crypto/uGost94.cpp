#include "uGost94.h"

#include <algorithm>

#include "uGost34311.h"
#include "uRandom.h"
#include "uWipe.h"

namespace tavn::crypto {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::uint32_t loadLE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
void storeLE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

// A text of exactly `digits` digits into words.
template <std::size_t Words>
bool fixedWords(std::string_view text, std::array<std::uint32_t, Words>& out) {
  if (text.size() != 8 * Words) return false;
  Gost94Words words;
  if (!HexToWords(words, text)) return false;
  std::copy(words.begin(), words.end(), out.begin());
  SecureWipe(words.data(), words.size() * sizeof(std::uint32_t));
  return true;
}

bool tableOf(std::string_view text, GostSBoxRows& table) {
  if (text.empty()) {
    table = kGostR3411TestSBox;
    return true;
  }
  if (text.size() != table.size()) return false;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int d = hexDigit(text[i]);
    if (d < 0) return false;
    table[i] = std::uint8_t(d);
  }
  return true;
}

bool synchroOf(std::string_view text, std::array<std::uint32_t, 2>& synchro) {
  return fixedWords<2>(text.empty() ? kGost94DefaultSynchro : text, synchro);
}

struct Block {
  std::uint32_t n1;
  std::uint32_t n2;
};
Block load(const std::uint8_t* p) { return {loadLE32(p), loadLE32(p + 4)}; }
void store(std::uint8_t* p, Block b) {
  storeLE32(p, b.n1);
  storeLE32(p + 4, b.n2);
}

enum class Direction { encrypt, decrypt };

bool ecb(Direction direction, std::size_t count, const std::uint8_t* in, std::uint8_t* out,
         std::string_view tableText, std::string_view keyText) {
  if (count == 0 || in == nullptr || out == nullptr) return false;
  GostKeyWords key{};
  GostSBoxRows table{};
  if (!SetKeyAndSBox(keyText, tableText, key, table)) return false;
  const Gost28147 cipher(key, CachedGostSubstitution(table));
  SecureWipe(key);
  // From the last block to the first, a group at a time, each group read whole before it is
  // written: an output that starts at or after the input is never overwritten before it is read.
  // The blocks of a group are independent, so their rounds run side by side.
  constexpr std::size_t kLanes = 8;
  std::uint32_t n1[kLanes], n2[kLanes];
  while (count > 0) {
    const std::size_t lanes = std::min(count, kLanes);
    count -= lanes;
    for (std::size_t i = 0; i < lanes; ++i) {
      const Block b = load(in + 8 * (count + i));
      n1[i] = b.n1;
      n2[i] = b.n2;
    }
    if (lanes == kLanes) {
      if (direction == Direction::encrypt)
        cipher.encrypt<kLanes>(n1, n2);
      else
        cipher.decrypt<kLanes>(n1, n2);
    } else {
      for (std::size_t i = 0; i < lanes; ++i) {
        if (direction == Direction::encrypt)
          cipher.encrypt(n1[i], n2[i]);
        else
          cipher.decrypt(n1[i], n2[i]);
      }
    }
    for (std::size_t i = 0; i < lanes; ++i) store(out + 8 * (count + i), {n1[i], n2[i]});
  }
  return true;
}

} // namespace

// --- Texts ------------------------------------------------------------------------------------

bool HexToInt(std::string_view text, std::uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  std::uint32_t v = 0;
  for (const char c : text) {
    const int d = hexDigit(c);
    if (d < 0) return false;
    v = v << 4 | std::uint32_t(d);
  }
  value = v;
  return true;
}

bool HexToWords(Gost94Words& words, std::string_view text) {
  words.clear();
  if (text.size() % 8 != 0) return false;
  const std::size_t count = text.size() / 8;
  words.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!HexToInt(text.substr(8 * (count - 1 - i), 8), words[i])) {
      words.clear();
      return false;
    }
  }
  return true;
}

std::string WordsToHex(const std::uint32_t* words, std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8 * count, '0');
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t w = words[count - 1 - i];
    for (std::size_t d = 0; d < 8; ++d) text[8 * i + d] = kDigits[(w >> (28 - 4 * d)) & 0xF];
  }
  return text;
}

// --- The cipher -------------------------------------------------------------------------------

bool SetKeyAndSBox(std::string_view keyText, std::string_view tableText, GostKeyWords& key,
                   GostSBoxRows& table) {
  GostKeyWords k{};
  GostSBoxRows t{};
  if (!fixedWords<8>(keyText, k) || !tableOf(tableText, t)) {
    SecureWipe(k);
    return false;
  }
  key = k;
  table = t;
  SecureWipe(k);
  return true;
}

bool SetCipherParams(std::string_view keyText, std::string_view tableText,
                     std::string_view synchroText, Gost94CipherParams& params) {
  Gost94CipherParams p;
  if (!SetKeyAndSBox(keyText, tableText, p.key, p.table) || !synchroOf(synchroText, p.synchro)) {
    SecureWipe(p.key);
    return false;
  }
  params = p;
  SecureWipe(p.key);
  return true;
}

bool Gost94EncryptECB(std::size_t count, const std::uint8_t* in, std::uint8_t* out,
                      std::string_view tableText, std::string_view keyText) {
  return ecb(Direction::encrypt, count, in, out, tableText, keyText);
}

bool Gost94DecryptECB(std::size_t count, const std::uint8_t* in, std::uint8_t* out,
                      std::string_view tableText, std::string_view keyText) {
  return ecb(Direction::decrypt, count, in, out, tableText, keyText);
}

bool Gost94GammaFeedbackEncrypt(std::size_t count, const std::uint8_t* in, std::uint8_t* out,
                                std::string_view synchroText, std::string_view tableText,
                                std::string_view keyText) {
  if (count == 0 || in == nullptr || out == nullptr) return false;
  Gost94CipherParams params;
  if (!SetCipherParams(keyText, tableText, synchroText, params)) return false;
  const Gost28147 cipher(params.key, CachedGostSubstitution(params.table));
  SecureWipe(params.key);
  // Each gamma block is the encryption of the cipher block made just before, so the blocks
  // follow one another.
  Block gamma{params.synchro[0], params.synchro[1]};
  for (std::size_t i = count; i-- > 0;) {
    cipher.encrypt(gamma.n1, gamma.n2);
    const Block plain = load(in + 8 * i);
    gamma = {plain.n1 ^ gamma.n1, plain.n2 ^ gamma.n2};
    store(out + 8 * i, gamma);
  }
  return true;
}

bool Gost94GammaFeedbackDecrypt(std::size_t count, const std::uint8_t* in, std::uint8_t* out,
                                std::string_view synchroText, std::string_view tableText,
                                std::string_view keyText) {
  if (count == 0 || in == nullptr || out == nullptr) return false;
  Gost94CipherParams params;
  if (!SetCipherParams(keyText, tableText, synchroText, params)) return false;
  const Gost28147 cipher(params.key, CachedGostSubstitution(params.table));
  SecureWipe(params.key);
  // The gamma of block i is the encryption of cipher block i + 1, which is at hand: four blocks
  // are decrypted side by side. Walking from the last block down, the cipher block above is
  // read before its place in the output is written, so in and out may be one buffer.
  constexpr std::size_t kLanes = 4;
  Block above{params.synchro[0], params.synchro[1]}; // what the last block's gamma comes from
  std::size_t i = count;
  while (i >= kLanes) {
    std::uint32_t n1[kLanes], n2[kLanes];
    Block cipherBlocks[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
      const std::size_t block = i - 1 - l;
      cipherBlocks[l] = load(in + 8 * block);
      const Block source = l == 0 ? above : cipherBlocks[l - 1];
      n1[l] = source.n1;
      n2[l] = source.n2;
    }
    cipher.encrypt<kLanes>(n1, n2);
    for (std::size_t l = 0; l < kLanes; ++l) {
      store(out + 8 * (i - 1 - l), {cipherBlocks[l].n1 ^ n1[l], cipherBlocks[l].n2 ^ n2[l]});
    }
    above = cipherBlocks[kLanes - 1];
    i -= kLanes;
  }
  while (i-- > 0) {
    const Block c = load(in + 8 * i);
    Block gamma = above;
    cipher.encrypt(gamma.n1, gamma.n2);
    store(out + 8 * i, {c.n1 ^ gamma.n1, c.n2 ^ gamma.n2});
    above = c;
  }
  return true;
}

// --- The hash ---------------------------------------------------------------------------------

const GostHashParams& Gost94DefaultHashParams() {
  static const GostHashParams params =
      MakeGostHashParams(std::array<std::uint8_t, 32>{}, kGostR3411TestSBox);
  return params;
}

bool Gost94HashParamsOf(std::string_view tableText, std::string_view startText,
                        GostHashParams& params) {
  GostSBoxRows table{};
  if (!tableOf(tableText, table)) return false;
  std::array<std::uint32_t, 8> start{};
  if (!startText.empty() && !fixedWords<8>(startText, start)) return false;
  std::array<std::uint8_t, 32> h0{};
  for (std::size_t i = 0; i < 8; ++i) StoreBE32(h0.data() + 28 - 4 * i, start[i]);
  params = MakeGostHashParams(h0, table);
  return true;
}

bool Gost94Hash(std::uint64_t bitLength, const std::uint8_t* message,
                std::array<std::uint32_t, 8>& hash, const GostHashParams& params) {
  if (bitLength == 0 || message == nullptr) return false;
  GostHashValue h{};
  Gost34311HashLEBits(message, bitLength, h, params);
  for (std::size_t i = 0; i < 8; ++i) hash[i] = loadLE32(h.data() + 4 * i);
  return true;
}

bool Gost94HashHex(std::uint64_t bitLength, const std::uint8_t* message, std::string& hash,
                   std::string_view tableText, std::string_view startText) {
  GostHashParams params{};
  if (!Gost94HashParamsOf(tableText, startText, params)) return false;
  std::array<std::uint32_t, 8> h{};
  if (!Gost94Hash(bitLength, message, h, params)) return false;
  hash = WordsToHex(h.data(), h.size());
  return true;
}

// --- Random numbers ---------------------------------------------------------------------------

bool RandomHex64(std::string& text) {
  std::array<std::uint32_t, 8> words{};
  if (!PhysicalBytes(reinterpret_cast<std::uint8_t*>(words.data()), sizeof(words))) return false;
  text = WordsToHex(words.data(), words.size());
  SecureWipe(words);
  return true;
}

} // namespace tavn::crypto
