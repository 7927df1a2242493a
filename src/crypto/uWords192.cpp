#include "uWords192.h"

#include <algorithm>
#include <bit>

#include "uGost28147.h"

namespace tavn::crypto {

namespace {

// Bit 191 of the value: the top bit of word 0.
constexpr std::uint32_t kTopBit = 0x80000000u;

// Bit length of a 192-bit value (0 for zero).
int bitLength(const Words192& w) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] != 0) return int(32 * (w.size() - i)) - std::countl_zero(w[i]);
  }
  return 0;
}

} // namespace

Words192 BytesToWords192(std::span<const std::uint8_t, 24> bytes) {
  Words192 words;
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = LoadBE32(bytes.data() + 4 * i);
  return words;
}

Words192 BytesToFieldElement(std::span<const std::uint8_t, 24> bytes) {
  Words192 words = BytesToWords192(bytes);
  words[0] &= ~kTopBit;
  return words;
}

void WordsToBytes192(const Words192& words, std::span<std::uint8_t, 24> bytes) {
  for (std::size_t i = 0; i < words.size(); ++i) StoreBE32(bytes.data() + 4 * i, words[i]);
}

void PackSignature(const Words192& r, const Words192& s, std::span<std::uint8_t, 48> signature) {
  WordsToBytes192(s, signature.subspan<0, 24>());
  WordsToBytes192(r, signature.subspan<24, 24>());
}

void UnpackSignature(std::span<const std::uint8_t, 48> signature, Words192& r, Words192& s) {
  s = BytesToFieldElement(signature.subspan<0, 24>());
  r = BytesToFieldElement(signature.subspan<24, 24>());
}

Words192 HashToFieldElement(int /*hashId*/, std::span<const std::uint8_t, 32> hash) {
  // Every registered hash (there is one) and every unknown id take the same 24 bytes.
  return BytesToFieldElement(hash.subspan<8, 24>());
}

Words192 TruncateToOrderBits(const Words192& element, const Words192& order) {
  const int keep = std::max(bitLength(order) - 1, 0);
  Words192 result = element;
  for (std::size_t i = 0; i < result.size(); ++i) {
    // Word i holds bits 32·(5 - i) .. 32·(5 - i) + 31.
    const int low = 32 * int(result.size() - 1 - i);
    if (keep <= low) {
      result[i] = 0;
    } else if (keep < low + 32) {
      result[i] &= (1u << (keep - low)) - 1;
    }
  }
  return result;
}

BigNum FieldToBigNum(const Words192& words) {
  BigNum number{};
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    number[1 + i] = words[words.size() - 1 - i];
    if (number[1 + i] != 0) length = std::uint32_t(i + 1);
  }
  number[0] = length;
  return number;
}

Words192 BigNumToField(const BigNum& number) {
  const std::size_t length = std::min<std::size_t>(number[0], kBigNumWords);
  Words192 words{};
  for (std::size_t i = 0; i < std::min(length, words.size()); ++i) {
    words[words.size() - 1 - i] = number[1 + i];
  }
  return words;
}

int HighestSetBit(std::uint32_t word) { return word == 0 ? 0 : 31 - std::countl_zero(word); }

} // namespace tavn::crypto
